/*
 * Tests the THkeeping form against the fixture's station and scripted operator. OKBtnClick copies
 * Edit1 (delimiter), Edit2 (serial number), Edit3 (results folder) and Edit4 (application-data
 * folder) into station.setup.settings, adding a folder separator to any path that lacks one. It
 * calls reloadCell after the new serial number is stored. Button3Click and Button4Click fill Edit3
 * and Edit4 with the folder picked in a scripted dialog.
 */
#include "service/hkeep.h"
#include "service_fixture.h"

namespace vx::testing {
namespace {

using THkeepingTest = ServiceTest;

TEST_F(THkeepingTest, AcceptTakesTheFieldsAndAppendsTheFolderSeparator) {
    THkeeping form(station);
    int reloads = 0;
    std::string serialAtReload;
    // reloadCell is a hook. Recording the serial number when it runs shows the reload happens
    // after Edit2's value is stored, not before.
    form.reloadCell = [&] {
        ++reloads;
        serialAtReload = station.setup.settings.serialNumber;
    };
    form.Edit1->setText(",");
    form.Edit2->setText("0042");
    // This path has no trailing slash, so the stored path gains one. Edit4 already ends in a slash
    // and must not gain a second.
    form.Edit3->setText("/data/results");
    form.Edit4->setText("/data/apps/");
    form.OKBtnClick();
    EXPECT_EQ(form.result(), 1);
    EXPECT_EQ(station.setup.settings.fileDelimiter, ',');
    EXPECT_EQ(station.setup.settings.serialNumber, "0042");
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(serialAtReload, "0042") << "the cell of the new number is loaded";
    EXPECT_EQ(station.setup.settings.resultsPath, "/data/results/");
    EXPECT_EQ(station.setup.settings.appsDataPath, "/data/apps/");
    // op.texts() records every message shown to the operator, and a fully valid form shows none.
    EXPECT_TRUE(op.texts().empty());
}

TEST_F(THkeepingTest, ABlankDelimiterIsRefusedAndEmptyFieldsKeepTheirValues) {
    THkeeping form(station);
    station.setup.settings.resultsPath = "/r/";
    station.setup.settings.appsDataPath = "/a/";
    // A single space is refused as a delimiter, so the fixture's default ';' stays.
    form.Edit1->setText(" ");
    form.Edit3->setText("");
    form.Edit4->setText("");
    // Edit3 is cleared and then refilled, so only its last text counts.
    form.Edit3->setText("/new/results");
    form.OKBtnClick();
    EXPECT_EQ(op.texts(), std::vector<std::string>{"Invalid delimitor"});
    EXPECT_EQ(station.setup.settings.fileDelimiter, ';');
    EXPECT_EQ(station.setup.settings.resultsPath, "/new/results/")
        << "the other fields still apply";
    EXPECT_EQ(station.setup.settings.appsDataPath, "/a/") << "never the root folder";

    // An empty delimiter box also leaves the delimiter as it was.
    form.Edit1->setText("");
    form.OKBtnClick();
    EXPECT_EQ(station.setup.settings.fileDelimiter, ';');
}

TEST_F(THkeepingTest, BrowseOffersTheFolderAndACancelEmptiesTheBox) {
    THkeeping form(station);
    station.setup.settings.resultsPath = "/r/";
    // queueFolder scripts the answer to the next folder dialog. The empty answer queued further
    // down stands for a cancel, which empties the box rather than keeping its old text.
    op.queueFolder("/chosen");
    form.Button3Click();
    EXPECT_EQ(form.Edit3->text(), "/chosen");
    ASSERT_FALSE(op.shown().empty());
    // shown() records each dialog opened, and its caption tells which folder is being chosen.
    EXPECT_EQ(op.shown().back().text, "Veltrix Results Path");
    op.queueFolder("");
    form.Button4Click();
    EXPECT_EQ(form.Edit4->text(), "");
    EXPECT_EQ(op.shown().back().text, "Veltrix Application Data Path");
}

} // namespace
} // namespace vx::testing
