/*
 * Tests writeFileAtomically, which replaces a file whole by way of a temporary file in the same
 * folder. It returns a Result holding a message and an errno-style systemError. Each test works in
 * its own emptied folder under the build tree, and names() lists that folder so any leftover
 * temporary fails the check. The cases cover kept permissions, a new file's mode under the umask,
 * failed writes, and targets that cannot take a regular file. They also cover links, which are
 * followed when the user named the path but replaced under PathNamedBy::Program, and temporary
 * names that are fresh for each save.
 */
#include "engine/setup/setup_writes.h"
#include "store/atomic_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vx {
namespace {

namespace fs = std::filesystem;

class AtomicFile : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder is named after the running test so no two tests share one. It is removed
        // first so leftovers from an earlier run do not count.
        dir = fs::path(VELTRIX_BINARY_DIR) / "test_files" /
              ("atomic_" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string path(const std::string& name) const { return (dir / name).string(); }
    // Writes the text in binary mode, so CR LF is kept exactly as given.
    static void spit(const std::string& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }
    static std::string slurp(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Every name in the folder, so a temporary file left behind shows up.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename());
        std::sort(out.begin(), out.end());
        return out;
    }
    static fs::perms permissions(const std::string& path) {
        // Masks off the file type and special bits such as setuid, so only the rwx bits are
        // compared.
        return fs::status(path).permissions() & fs::perms::all;
    }

    fs::path dir;
};

using Names = std::vector<std::string>;

TEST_F(AtomicFile, ReplacesTheFileKeepingItsPermissionsAndLeavesNothingElse) {
    // Three modes, including some a default umask would not produce, show that the mode is copied
    // from the replaced file rather than worked out again.
    for (const fs::perms mode : {fs::perms(0640), fs::perms(0604), fs::perms(0600)}) {
        const std::string target = path("RUN1.RF");
        spit(target, "old");
        fs::permissions(target, mode);
        const Result<> written = writeFileAtomically(target, "new\r\n");
        EXPECT_EQ(written.reason(), "");
        EXPECT_EQ(written.systemError(), 0);
        EXPECT_EQ(slurp(target), "new\r\n");
        EXPECT_EQ(permissions(target), mode);
        EXPECT_EQ(names(), Names{"RUN1.RF"});
    }
}

TEST_F(AtomicFile, ANewFileGetsTheUsualPermissions) {
    // With umask 022, a new file's expected mode is 0666 & ~022 = 0644. The previous mask is
    // restored straight after the save.
    const mode_t mask = ::umask(022);
    const std::string target = path("new.STP");
    EXPECT_EQ(writeFileAtomically(target, "setup").reason(), "");
    ::umask(mask);
    EXPECT_EQ(slurp(target), "setup");
    EXPECT_EQ(permissions(target), fs::perms(0644));
    EXPECT_EQ(names(), Names{"new.STP"});
}

TEST_F(AtomicFile, TwoSavesInARowEachReplaceTheFileWhole) {
    const std::string target = path("Veltrix.INI");
    // A 10000-byte file is followed by a 5-byte one. No tail of the longer text is left, so the
    // file is replaced rather than overwritten in place. An empty text also succeeds.
    EXPECT_EQ(writeFileAtomically(target, std::string(10000, 'a')).reason(), "");
    // Permissions set between saves must survive the later saves.
    fs::permissions(target, fs::perms(0640));
    EXPECT_EQ(writeFileAtomically(target, "short").reason(), "");
    EXPECT_EQ(slurp(target), "short");
    EXPECT_EQ(writeFileAtomically(target, "").reason(), "");
    EXPECT_EQ(slurp(target), "");
    EXPECT_EQ(permissions(target), fs::perms(0640));
    EXPECT_EQ(names(), Names{"Veltrix.INI"});
}

TEST_F(AtomicFile, ANameAsLongAsTheSystemAllowsIsSaved) {
    // The name is 251 + 3 = 254 characters. The save still succeeds and leaves only this name, so
    // whatever temporary it uses fits the folder's name-length limit.
    const std::string name = std::string(251, 'R') + ".RF";
    spit(path(name), "old");
    EXPECT_EQ(writeFileAtomically(path(name), "new").reason(), "");
    EXPECT_EQ(slurp(path(name)), "new");
    EXPECT_EQ(names(), Names{name});
}

TEST_F(AtomicFile, AFailedWriteKeepsTheOldFileAndLeavesNoTemporary) {
    const std::string target = path("RUN1.RF");
    spit(target, "old results");
    // A file size limit makes the write fail as a full disk would, even for root.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    // The limit is 1000 bytes, so the 5000-byte text cannot fit.
    small.rlim_cur = 1000;
    setrlimit(RLIMIT_FSIZE, &small);
    const Result<> written = writeFileAtomically(target, std::string(5000, 'x'));
    // The limit is restored before the checks so the test's own reads and later writes are not
    // cut.
    setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_EQ(written.reason(), "Cannot write file \"" + target + "\": File too large");
    EXPECT_EQ(written.systemError(), EFBIG);
    EXPECT_EQ(slurp(target), "old results");
    EXPECT_EQ(names(), Names{"RUN1.RF"});
}

TEST_F(AtomicFile, PlacesThatCannotTakeTheFileAreRefusedAndLeftAsTheyWere) {
    const std::string file = path("RUN1.RF");
    spit(file, "old");
    const std::string folder = path("folder");
    fs::create_directories(folder + "/inside");
    const std::string pipe = path("pipe");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);

    const struct {
        std::string target;
        std::string error;
        int err;
    } cases[] = {
        {file + "/X.RF", "Cannot create file \"" + file + "/X.RF\": Not a directory", ENOTDIR},
        {path("none/X.RF"),
         "Cannot create file \"" + path("none/X.RF") + "\": No such file or directory", ENOENT},
        {folder, "Cannot replace file \"" + folder + "\": Is a directory", EISDIR},
        // A device or a pipe is never replaced by a plain file.
        {pipe, "Cannot replace file \"" + pipe + "\": Not a regular file", EINVAL},
    };
    // Each target fails at a different stage. A regular file used as a folder (ENOTDIR) or a
    // missing folder (ENOENT) fails while creating the temporary. A directory (EISDIR) or a fifo
    // (EINVAL) at the target is refused as something to replace.
    for (const auto& c : cases) {
        const Result<> written = writeFileAtomically(c.target, "x");
        EXPECT_EQ(written.reason(), c.error);
        EXPECT_EQ(written.systemError(), c.err) << c.target;
    }
    // No failing case created or removed anything in the folder.
    EXPECT_EQ(names(), (Names{"RUN1.RF", "folder", "pipe"}));
    EXPECT_EQ(slurp(file), "old");
    EXPECT_TRUE(fs::is_directory(folder + "/inside"));
    EXPECT_TRUE(fs::is_fifo(pipe));
}

TEST_F(AtomicFile, ALinkTheUserNamedIsFollowedAndKept) {
    const std::string target = path("cell0012.csv");
    spit(target, "old");
    fs::permissions(target, fs::perms(0640));
    const std::string link = path("link.csv");
    // The link target is relative, so it resolves against the link's own folder.
    fs::create_symlink("cell0012.csv", link);
    EXPECT_EQ(writeFileAtomically(link, "new").reason(), "");
    // A path the user named is written through: the link stays a link, and the file it names gets
    // the new text and keeps its mode.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(slurp(target), "new");
    EXPECT_EQ(permissions(target), fs::perms(0640));
    EXPECT_EQ(names(), (Names{"cell0012.csv", "link.csv"}));
}

// A name the program chose itself, in a folder others may write to, is never written through: a
// link planted there is replaced by the new file and what it pointed to stays as it was.
TEST_F(AtomicFile, ALinkPlantedAtANameTheProgramChoseIsReplacedNotFollowed) {
    const std::string victim = path("victim.txt");
    spit(victim, "precious");
    fs::permissions(victim, fs::perms(0640));
    const std::string dangling = path("nowhere.txt");
    // One round plants a link to an existing file and the other a dangling link. Neither may be
    // written through, and the dangling one must not create its target.
    for (const std::string& pointee : {victim, dangling}) {
        const std::string planted = path("tempprescan.psc");
        // The name is cleared each round because the first round leaves a regular file there.
        fs::remove(planted);
        fs::create_symlink(pointee, planted);
        const Result<> written = writeFileAtomically(planted, "drives\r\n", PathNamedBy::Program);
        EXPECT_EQ(written.reason(), "");
        EXPECT_EQ(written.systemError(), 0);
        EXPECT_FALSE(fs::is_symlink(planted)) << pointee;
        EXPECT_TRUE(fs::is_regular_file(planted)) << pointee;
        EXPECT_EQ(slurp(planted), "drives\r\n");
    }
    EXPECT_EQ(slurp(victim), "precious");
    EXPECT_EQ(permissions(victim), fs::perms(0640));
    EXPECT_FALSE(fs::exists(dangling));
    // Only the replaced name and the untouched victim remain; there is no dangling target and no
    // temporary.
    EXPECT_EQ(names(), (Names{"tempprescan.psc", "victim.txt"}));

    // A regular file at the name is replaced as ever, its permissions kept.
    fs::permissions(path("tempprescan.psc"), fs::perms(0600));
    EXPECT_EQ(writeFileAtomically(path("tempprescan.psc"), "again", PathNamedBy::Program).reason(),
              "");
    EXPECT_EQ(slurp(path("tempprescan.psc")), "again");
    EXPECT_EQ(permissions(path("tempprescan.psc")), fs::perms(0600));
}

// The names of the files created in the folder while saves run, as the system reports them.
class CreatedNames {
public:
    // Opens a non-blocking inotify watch for IN_CREATE on the folder. If any step fails, fd_ is -1
    // and watching() returns false, so the test can skip.
    explicit CreatedNames(const std::string& folder) {
        fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (fd_ >= 0 && ::inotify_add_watch(fd_, folder.c_str(), IN_CREATE) < 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~CreatedNames() {
        if (fd_ >= 0) ::close(fd_);
    }
    bool watching() const { return fd_ >= 0; }
    std::vector<std::string> take() {
        std::vector<std::string> out;
        // alignas lets the buffer be read as inotify_event records.
        alignas(inotify_event) char buffer[8192];
        // Once no events are queued, a non-blocking read returns -1 and ends the loop. A single
        // read may hold several variable-length events.
        for (ssize_t n; (n = ::read(fd_, buffer, sizeof buffer)) > 0;)
            for (ssize_t at = 0; at < n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
                // len is 0 for events on the watched folder itself, which carry no name.
                if (e->len > 0) out.emplace_back(e->name);
                // Each event is the fixed header plus len bytes of name, so the next event starts
                // that far on.
                at += ssize_t(sizeof(inotify_event) + e->len);
            }
        return out;
    }

private:
    int fd_ = -1;
};

TEST_F(AtomicFile, TemporaryNamesAreNewForEverySaveAndTellNothingOfTheProcess) {
    CreatedNames created(dir.string());
    if (!created.watching()) GTEST_SKIP() << "no inotify to watch the folder with";
    const std::string target = path("tempprescan.psc");
    std::vector<std::string> temporaries;
    for (int save = 0; save < 3; ++save) {
        ASSERT_EQ(writeFileAtomically(target, "x", PathNamedBy::Program).reason(), "");
        // Events are drained after each save, so every save's temporary is collected; the target's
        // own name is filtered out.
        for (const std::string& name : created.take())
            if (name != "tempprescan.psc") temporaries.push_back(name);
    }
    // There must be exactly one temporary per save.
    ASSERT_EQ(temporaries.size(), 3u);
    // The process id is framed by dots, the way it would appear as one part of a name.
    const std::string pid = "." + std::to_string(::getpid()) + ".";
    for (const std::string& name : temporaries) {
        // A temporary's name starts with a dot, the target name and another dot.
        EXPECT_EQ(name.rfind(".tempprescan.psc.", 0), 0u) << name;
        EXPECT_EQ(name.find(pid), std::string::npos) << name;
        // Long enough that no one guesses it before the save makes it.
        EXPECT_GE(name.size(), std::string(".tempprescan.psc..tmp").size() + 16) << name;
    }
    // Sorting lets std::unique find duplicates. unique returning end means all three names differ.
    std::sort(temporaries.begin(), temporaries.end());
    EXPECT_EQ(std::unique(temporaries.begin(), temporaries.end()), temporaries.end());
    // No temporary survives the three saves.
    EXPECT_EQ(names(), Names{"tempprescan.psc"});
}

} // namespace
} // namespace vx
