/*
 * Checks the details window's acceptEntries and browse actions against the station settings, with
 * a scripted operator recording the messages. Each field is taken when valid, refused with a
 * message when invalid, or kept with a message when empty, and one bad field does not stop the
 * others. Paths gain a trailing separator and the cell number is padded to four characters.
 * Accepting a cell number and apps data folder loads that folder's cell file, so cellFolder
 * provides one; text reaches the settings as 8-bit Latin-1.
 */
#include "../engine/run_fixture.h"
#include "engine/setup/setup_writes.h"
#include "service/details_window.h"
#include "service_fixture.h"

#include <filesystem>

namespace vx::testing {
namespace {

using DetailsWindowTest = ServiceTest;
namespace fs = std::filesystem;

// A folder of its own for each test, holding the virtual cell's file as cell 0042.
std::string cellFolder(const char* name) {
    // Under the test runner's temp folder and named per test, so tests running side by side do not
    // share files. It is cleared first so an earlier run leaves nothing behind.
    const fs::path folder = fs::path(::testing::TempDir()) / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    // Stored as cell 0042, so a cell number of 42 finds a real file to load.
    fs::copy_file(test::kVirtualCell, folder / "cell0042.csv");
    return folder.string();
}

TEST_F(DetailsWindowTest, AcceptTakesTheFieldsAndLoadsTheCellFromTheFolderAccepted) {
    const std::string folder = cellFolder("hkeep_accept");
    DetailsWindow form(station);
    form.delimiterEdit->setText(",");
    form.cellNumberEdit->setText("42");
    form.resultsPathEdit->setText("/data/results");
    form.appsDataPathEdit->setText(QString::fromStdString(folder));
    // Takes all four fields at once; a result() of 1 shows the dialog was accepted.
    form.acceptEntries();
    EXPECT_EQ(form.result(), 1);
    EXPECT_EQ(own(station.setup).settings.fileDelimiter, ',');
    EXPECT_EQ(own(station.setup).settings.serialNumber, "0042") << "padded as the settings keep it";
    EXPECT_EQ(own(station.setup).settings.resultsPath, "/data/results/")
        << "the separator appended";
    EXPECT_EQ(own(station.setup).settings.appsDataPath, folder + "/");
    // Built from the accepted folder and the padded number: folder/cell0042.csv.
    EXPECT_EQ(own(station.setup).settings.cellFilePath, folder + "/cell0042.csv");
    EXPECT_GT(own(station.setup).cell.rowCount, 0) << "the new cell's characteristics are loaded";
    // No message is shown when every field is valid.
    EXPECT_TRUE(op.texts().empty());

    // A folder that already ends with the separator is kept as it is.
    form.resultsPathEdit->setText("/data/results/");
    form.acceptEntries();
    EXPECT_EQ(own(station.setup).settings.resultsPath, "/data/results/");
}

TEST_F(DetailsWindowTest, ABlankDelimiterIsRefusedAndTheRestStillApplies) {
    // Preset so the check below shows the new path replacing it.
    own(station.setup).settings.resultsPath = "/r/";
    DetailsWindow form(station);
    form.delimiterEdit->setText(" ");
    form.cellNumberEdit->setText("0815");
    form.resultsPathEdit->setText("/new/results");
    form.appsDataPathEdit->setText("/new/apps");
    form.acceptEntries();
    ASSERT_FALSE(op.texts().empty());
    EXPECT_EQ(op.texts().front(), "Invalid delimitor");
    // ';' is the starting delimiter here, and it is kept once the blank one is refused.
    EXPECT_EQ(own(station.setup).settings.fileDelimiter, ';');
    // Four digits are taken as typed, even though the delimiter was refused.
    EXPECT_EQ(own(station.setup).settings.serialNumber, "0815");
    EXPECT_EQ(own(station.setup).settings.resultsPath, "/new/results/");
    EXPECT_EQ(own(station.setup).settings.appsDataPath, "/new/apps/");
}

TEST_F(DetailsWindowTest, EmptyFieldsKeepTheirValuesAndSaySo) {
    const std::string folder = cellFolder("hkeep_empty");
    // Known values, so that each message can quote what is kept.
    own(station.setup).settings.fileDelimiter = '#';
    own(station.setup).settings.resultsPath = "/r/";
    own(station.setup).settings.appsDataPath = folder + "/";
    own(station.setup).settings.serialNumber = "0042";
    DetailsWindow form(station);
    for (QLineEdit* e :
         {form.delimiterEdit, form.cellNumberEdit, form.resultsPathEdit, form.appsDataPathEdit})
        e->setText("");
    form.acceptEntries();
    // One message per empty field, in field order, each quoting the value kept; the delimiter
    // appears in quotes.
    EXPECT_EQ(op.texts(),
              (std::vector<std::string>{"No File Delimitor given : \"#\" kept",
                                        "No Cell Number given : 0042 kept",
                                        "No Results Path given : /r/ kept",
                                        "No Application Data Path given : " + folder + "/ kept"}));
    EXPECT_EQ(own(station.setup).settings.fileDelimiter, '#');
    EXPECT_EQ(own(station.setup).settings.serialNumber, "0042");
    EXPECT_EQ(own(station.setup).settings.resultsPath, "/r/") << "never the root folder";
    EXPECT_EQ(own(station.setup).settings.appsDataPath, folder + "/");
}

TEST_F(DetailsWindowTest, TextGoesToTheCoreAsEightBitLatin1) {
    DetailsWindow form(station);
    // U+00A7 fits in one Latin-1 byte, 0xA7.
    form.delimiterEdit->setText(QString::fromUtf8("\u00a7")); // section sign
    form.cellNumberEdit->setText(QString::fromUtf8("7\u00e9"));
    form.acceptEntries();
    EXPECT_EQ(own(station.setup).settings.fileDelimiter, '\xA7');
    // "7é" is two Latin-1 bytes, padded to four with two leading zeros.
    EXPECT_EQ(own(station.setup).settings.serialNumber, "007\xE9");

    // A character with no 8-bit form, and a cell number that cannot name a file, are refused.
    op.clear();
    // Both entries are refused, so the settings keep the values from the accept above.
    form.delimiterEdit->setText(QString::fromUtf8("\u20ac"));
    form.cellNumberEdit->setText("../7");
    form.acceptEntries();
    EXPECT_EQ(own(station.setup).settings.fileDelimiter, '\xA7');
    EXPECT_EQ(own(station.setup).settings.serialNumber, "007\xE9");
    ASSERT_GE(op.texts().size(), 2u);
    EXPECT_EQ(op.texts()[0], "Invalid delimitor");
    EXPECT_EQ(op.texts()[1], "Invalid Cell Serial Number : ../7");

    // The window shows the core's text back as it was typed.
    form.show();
    // The stored bytes, decoded back from Latin-1, give the padded text with é.
    EXPECT_EQ(form.cellNumberEdit->text(), QString::fromUtf8("007\u00e9"));
    form.done(2);
}

TEST_F(DetailsWindowTest, BrowseOffersTheFolderAndACancelEmptiesTheBox) {
    DetailsWindow form(station);
    own(station.setup).settings.resultsPath = "/r/";
    // The folder the browse dialog will return.
    op.queueFolder("/chosen");
    form.browseResultsPath();
    EXPECT_EQ(form.resultsPathEdit->text(), "/chosen");
    ASSERT_FALSE(op.shown().empty());
    // The folder dialog's title is recorded as its shown text.
    EXPECT_EQ(op.shown().back().text, "Veltrix Results Path");
    // An empty answer, as from a cancelled dialog, empties the box rather than keeping the old
    // text.
    op.queueFolder("");
    form.browseAppsDataPath();
    EXPECT_EQ(form.appsDataPathEdit->text(), "");
    EXPECT_EQ(op.shown().back().text, "Veltrix Application Data Path");
}

} // namespace
} // namespace vx::testing
