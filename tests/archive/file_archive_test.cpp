// Keeping a run's files on a disk that fills up: nothing half kept is left behind.
#include "archive/file_archive.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <sys/mount.h>

namespace vx {
namespace {

namespace fs = std::filesystem;

TEST(FileArchiveKeep, AFullDiskLeavesNoFileOfTheRunBehind) {
    const fs::path dir = fs::path(::testing::TempDir()) / "file_archive_full";
    fs::remove_all(dir);
    fs::create_directories(dir);
    if (::mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=96k") != 0)
        GTEST_SKIP() << "no small file system can be mounted here (needs root): "
                     << std::strerror(errno);
    RunToArchive run;
    run.record.kind = "run";
    run.record.started = run.record.ended = "2026-12-14T04:00:00Z";
    run.record.title = "Too big";
    run.record.source = "run";
    // The results fit; the setup after them does not.
    run.resultsText = std::string(40 * 1024, 'r');
    run.setupText = std::string(200 * 1024, 's');
    Result<KeptRun> kept = FileArchive(dir.string()).keep(run);
    EXPECT_FALSE(kept);
    EXPECT_NE(kept.reason().find("No space left on device"), std::string::npos) << kept.reason();
    size_t files = 0;
    if (fs::exists(dir / "archive"))
        for (const auto& e : fs::recursive_directory_iterator(dir / "archive"))
            if (e.is_regular_file()) ++files;
    EXPECT_EQ(files, 0u);
    ::umount(dir.c_str());
    fs::remove_all(dir);
}

} // namespace
} // namespace vx
