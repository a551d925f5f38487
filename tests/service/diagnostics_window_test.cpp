/*
 * Checks that the diagnostics window shows the shared diagnostics lines and value labels after
 * refreshFromState, and that saveLog writes each line with CR LF to the file the scripted operator
 * picks. A cancelled dialog writes nothing, and an empty list gives an empty file. A file that
 * cannot be created is reported as an error in the system's own message. clearLog empties both the
 * list and the diagnostics behind it.
 */
#include "engine/setup/setup_writes.h"
#include "service/diagnostics_window.h"
#include "service_fixture.h"

#include <QLabel>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace vx::testing {
namespace {

using DiagnosticsWindowTest = ServiceTest;

// Binary mode keeps the CR LF pairs that saveLog writes.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST_F(DiagnosticsWindowTest, SaveListWritesEveryLineAndClearEmptiesIt) {
    DiagnosticsWindow form(station);
    diag.append("Time Factor: 1000");
    diag.append("OS : Linux");
    // refreshFromState copies the diagnostics into the list, so the row count then matches the two
    // appends.
    form.refreshFromState();
    ASSERT_EQ(form.logList->model()->rowCount(), 2);

    const std::string path =
        (std::filesystem::temp_directory_path() / "veltrix3_diag_test.txt").string();
    // Removes a file that an earlier run left, so the read below sees only this save.
    std::remove(path.c_str());
    op.queueFile(path);
    form.saveLog();
    ASSERT_EQ(op.dialogs().size(), 1u);
    EXPECT_EQ(op.dialogs()[0].filterName, "Report Files");
    EXPECT_EQ(op.dialogs()[0].filterPattern, "*.txt");
    EXPECT_EQ(op.dialogs()[0].defaultExtension, "TXT");
    // Every line ends in CR LF, the last one included.
    EXPECT_EQ(readFile(path), "Time Factor: 1000\r\nOS : Linux\r\n");

    form.clearLog(); // Clear List
    EXPECT_EQ(form.logList->model()->rowCount(), 0);
    EXPECT_TRUE(diag.lines().empty());

    // An empty list saves an empty file; a cancelled dialog writes nothing.
    op.queueFile(path);
    form.saveLog();
    EXPECT_EQ(readFile(path), "");
    // Removed first, so exists() after the cancel can only be true if the cancelled save wrote a
    // file.
    std::remove(path.c_str());
    op.queueFile(std::nullopt);
    form.saveLog();
    EXPECT_FALSE(std::filesystem::exists(path));
}

// A save that fails says so in the system's own words and leaves nothing behind.
TEST_F(DiagnosticsWindowTest, SaveListThatCannotBeWrittenIsToldInTheSystemsWords) {
    DiagnosticsWindow form(station);
    diag.append("OS : Linux");
    form.refreshFromState();
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / "veltrix3_diag_test_missing";
    // The folder must not exist, so the save fails when it opens the file.
    std::filesystem::remove_all(folder);
    op.queueFile((folder / "log.txt").string());
    form.saveLog();
    ASSERT_EQ(op.shown().size(), 2u); // the dialog, then the message
    EXPECT_EQ(op.shown()[1].kind, MessageKind::Error);
    EXPECT_EQ(op.shown()[1].text, "No such file or directory");
    // The failed save does not create the missing folder.
    EXPECT_FALSE(std::filesystem::exists(folder));
}

TEST_F(DiagnosticsWindowTest, SaveListWritesEveryLineOfALongLog) {
    DiagnosticsWindow form(station);
    constexpr int kLines = 70000; // more than a 16-bit line count holds
    for (int i = 0; i < kLines; ++i)
        diag.append("Ph3 00;01.234 ;01,03,22,00,04 #" + std::to_string(i));
    const std::string path =
        (std::filesystem::temp_directory_path() / "veltrix3_diag_long_test.txt").string();
    op.queueFile(path);
    form.saveLog();
    const std::string text = readFile(path);
    std::remove(path.c_str());
    size_t lines = 0;
    // Counts CR LF pairs; stepping 2 past each match counts each line once.
    for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2))
        ++lines;
    EXPECT_EQ(lines, size_t(kLines));
    // rfind from position 0 returns 0 only when the text starts with the first line.
    EXPECT_EQ(text.rfind("Ph3 00;01.234 ;01,03,22,00,04 #0\r\n", 0), 0u);
    const std::string last = "#" + std::to_string(kLines - 1) + "\r\n";
    // The file ends with the last line, so nothing was dropped at the end.
    EXPECT_EQ(text.substr(text.size() - last.size()), last);
}

TEST_F(DiagnosticsWindowTest, AFileThatCannotBeCreatedIsReported) {
    DiagnosticsWindow form(station);
    diag.append("line");
    // A folder under the root that does not exist.
    op.queueFile("/nonexistent-folder/log.txt");
    form.saveLog();
    ASSERT_EQ(op.shown().size(), 2u); // the dialog, then the error
    EXPECT_EQ(op.shown().back().kind, MessageKind::Error);
    EXPECT_EQ(op.shown().back().text, "No such file or directory");
}

TEST_F(DiagnosticsWindowTest, ValueLabelsShowTheirValuesAndKeepDesignTextsUntilThen) {
    DiagnosticsWindow form(station);
    form.refreshFromState();
    // Label14 shows 0 before any value is set.
    EXPECT_EQ(form.findChild<QLabel*>("Label14")->text(), "0");
    // Each diagnostics key is paired with the object name of the label that shows it; some keys
    // equal their label's name.
    const struct {
        const char* key;
        const char* label;
    } values[] = {
        {"TX String", "Label8"}, {"Probe Value", "Label6"}, {"DAC Value", "Label4"},
        {"Label16", "Label16"},  {"Status", "Label10"},     {"Phase", "Label14"},
        {"Pre Scan", "Label13"}, {"Probevolts", "Label15"}, {"LabelFactor", "LabelFactor"}};
    // Each value is its key with a prefix, so a label showing another key's value fails the check.
    for (const auto& v : values) diag.setValue(v.key, std::string("v-") + v.key);
    form.refreshFromState();
    for (const auto& v : values)
        EXPECT_EQ(form.findChild<QLabel*>(v.label)->text().toStdString(),
                  std::string("v-") + v.key);
}

} // namespace
} // namespace vx::testing
