#include "engine/results/prescan_files.h"
#include "engine/results/results.h"
#include "engine/results/results_writes.h"
#include "engine/setup/setup_writes.h"
#include "run_fixture.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace vx::test {
namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// tempprescan.psc is a name the program makes up in the application data folder: a link planted
// there is replaced by the acquisition's file, and the file it points to is left as it was.
TEST(AcquiredPreScan, ALinkPlantedAtItsNameIsReplacedNotWrittenThrough) {
    RunBench b;
    const fs::path folder = fs::path(::testing::TempDir()) / "acquired_prescan_link";
    fs::remove_all(folder);
    fs::create_directories(folder);
    own(b.st().setup).settings.appsDataPath = folder.string();
    const fs::path victim = folder / "victim.txt";
    std::ofstream(victim, std::ios::binary) << "precious";
    fs::create_symlink(victim, folder / kAcquiredPreScanName);
    own(b.st().results).table.entries[1].frequency = 100;
    own(b.st().results).preScans.entries[1] = {100, 1234, 2};

    EXPECT_EQ(saveAcquiredPreScan(b.st().results), (folder / kAcquiredPreScanName).string());
    EXPECT_FALSE(fs::is_symlink(folder / kAcquiredPreScanName));
    EXPECT_NE(slurp(folder / kAcquiredPreScanName).find(";1234;2\r\n"), std::string::npos);
    EXPECT_EQ(slurp(victim), "precious");
    fs::remove_all(folder);
}

} // namespace
} // namespace vx::test
