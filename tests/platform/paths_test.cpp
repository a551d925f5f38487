/*
 * Tests the helpers that place the settings file, documents, results and application data under
 * the user's home. They follow absolute XDG_CONFIG_HOME and XDG_DATA_HOME values and the
 * XDG_DOCUMENTS_DIR entry of user-dirs.dirs, and the file also covers joinPath and chooseFolder.
 * Each test runs against a fresh temporary home, so SetUp rewrites the process environment and
 * TearDown deletes the whole tree. chooseFolder is driven by a ScriptedOperator whose queued
 * folders are used up in order, one per call.
 */
#include "engine/setup/setup_writes.h"
#include "platform/operator.h"
#include "platform/paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using namespace vx;

namespace {

// A private home: HOME and the XDG variables point into a temporary folder for each test.
class PathsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "vx_paths_XXXXXX").string();
        // mkdtemp replaces the XXXXXX in the buffer itself, so the template has to be a writable
        // string. A null return means no folder was made, and the test stops there.
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        // HOME is pointed into this tree and the XDG variables are cleared next, so every test
        // starts from the HOME-based defaults whatever the calling environment holds.
        root = tmpl;
        ::setenv("HOME", (root + "/home").c_str(), 1);
        ::unsetenv("XDG_CONFIG_HOME");
        ::unsetenv("XDG_DATA_HOME");
    }
    void TearDown() override { fs::remove_all(root); }
    // With XDG_CONFIG_HOME unset, user-dirs.dirs is read from home/.config. Each call rewrites the
    // file, so cases cannot leak into one another.
    void userDirs(const std::string& text) {
        fs::create_directories(root + "/home/.config");
        std::ofstream(root + "/home/.config/user-dirs.dirs") << text;
    }
    std::string root;
};

} // namespace

TEST_F(PathsTest, DefaultsFollowHomeWhenNoXdgVariables) {
    const std::string home = root + "/home";
    EXPECT_EQ(settingsFilePath(), home + "/.config/Halvorn Vuvezeriziv Ltd/Veltrix.INI");
    EXPECT_EQ(documentsFolder(), home + "/Documents");
    EXPECT_EQ(defaultResultsFolder(), home + "/Documents/Halvorn Vuvezeriziv Ltd/Veltrix3/Results");
    EXPECT_EQ(defaultAppDataFolder(), home + "/.local/share/Halvorn Vuvezeriziv Ltd/Veltrix3");
    // A path passed in explicitly comes back unchanged, without regard to HOME or the XDG
    // variables.
    EXPECT_EQ(settingsFilePath("/tmp/other.ini"), "/tmp/other.ini");
}

TEST_F(PathsTest, XdgVariablesAndUserDirs) {
    ::setenv("XDG_CONFIG_HOME", (root + "/cfg").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
    fs::create_directories(root + "/cfg");
    // The file has CRLF line endings, a comment line, a $HOME prefix and escaped quotes. It passes
    // only if all of these are handled: $HOME expands to root/home and \" becomes a plain quote.
    std::ofstream(root + "/cfg/user-dirs.dirs")
        << "# written by xdg-user-dirs-update\r\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\r\n"
           "XDG_DOCUMENTS_DIR=\"$HOME/Mine \\\"Docs\\\"\"\r\n";
    EXPECT_EQ(settingsFilePath(), root + "/cfg/Halvorn Vuvezeriziv Ltd/Veltrix.INI");
    EXPECT_EQ(documentsFolder(), root + "/home/Mine \"Docs\"");
    EXPECT_EQ(defaultAppDataFolder(), root + "/data/Halvorn Vuvezeriziv Ltd/Veltrix3");

    // Relative XDG variables are to be ignored.
    ::setenv("XDG_DATA_HOME", "relative/data", 1);
    // A relative XDG_DATA_HOME falls back to HOME/.local/share, the same as when the variable is
    // unset.
    EXPECT_EQ(defaultAppDataFolder(), root + "/home/.local/share/Halvorn Vuvezeriziv Ltd/Veltrix3");
}

TEST_F(PathsTest, DocumentsFolderFromUserDirsForms) {
    struct Case {
        const char* line;
        std::string expected;
    };
    for (const auto& c : std::initializer_list<Case>{
             {"XDG_DOCUMENTS_DIR=\"/srv/lab docs\"\n", "/srv/lab docs"},
             {"XDG_DOCUMENTS_DIR=$HOME/Papers\n", root + "/home/Papers"},
             {"XDG_DOCUMENTS_DIR=\"docs\"\n", root + "/home/Documents"}, // not absolute: ignored
             {"#XDG_DOCUMENTS_DIR=\"/nowhere\"\n", root + "/home/Documents"},
             {"XDG_DOCUMENTS_DIRX=\"/nowhere\"\n", root + "/home/Documents"}}) {
        // Each case replaces the whole file, so only its own line decides the result. A relative
        // value, a commented-out key or a longer key name all leave the default HOME/Documents.
        userDirs(c.line);
        EXPECT_EQ(documentsFolder(), c.expected) << c.line;
    }
}

TEST_F(PathsTest, JoinPathDoesNotDoubleSeparators) {
    EXPECT_EQ(joinPath("/a/b", "cell0010.csv"), "/a/b/cell0010.csv");
    EXPECT_EQ(joinPath("/a/b/", "cell0010.csv"), "/a/b/cell0010.csv");
    // An empty base gives the name alone, with no leading separator.
    EXPECT_EQ(joinPath("", "x"), "x");
}

TEST_F(PathsTest, ChooseFolderGoesThroughTheOperator) {
    fs::create_directories(root + "/results");
    ScriptedOperator op;
    // The first queued answer has a trailing slash, which the returned folder drops.
    op.queueFolder(root + "/results/");
    op.queueFolder(root + "/missing");
    EXPECT_EQ(chooseFolder(op, "Veltrix Results Path", root, true), root + "/results");
    // The second queued answer names a folder that was never created, and because the last
    // argument is true the call yields an empty string.
    EXPECT_EQ(chooseFolder(op, "Veltrix Results Path", root, true), "");           // not a folder
    EXPECT_EQ(chooseFolder(op, "Veltrix Application Data Path", root, false), ""); // cancelled
    // Every call shows the folder dialog, including the ones that return empty, so three items are
    // recorded and the third carries the title passed in.
    ASSERT_EQ(op.shown().size(), 3u);
    EXPECT_EQ(op.shown()[2].type, ShownItem::Type::FolderDialog);
    EXPECT_EQ(op.shown()[2].text, "Veltrix Application Data Path");
}
