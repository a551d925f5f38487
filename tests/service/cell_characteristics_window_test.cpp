/*
 * Drives the cell characteristics window through a scripted operator. The install button asks for
 * a serial number and a source file, copies the source into the apps data folder as
 * cell<serial>.csv with CR LF line ends, then makes that file the current cell and loads it. A
 * source that cannot be read leaves the old cell in place. cellGraphCurves is checked first on
 * rows built by hand, then against the pixels of the window's graph. Each fixture test gets a
 * folder of its own, and SetUp points the settings' apps data path and cell file at it before any
 * click.
 */
#include "../engine/run_fixture.h"
#include "engine/setup/cell_install.h"
#include "engine/setup/setup_writes.h"
#include "service/cell_characteristics_window.h"
#include "service_fixture.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace vx::testing {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the CR bytes, so comparisons see the line ends exactly as written. A file that
// cannot be opened reads as an empty string.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class TcellloadformTest : public ServiceTest {
protected:
    // A folder of each test's own: ctest runs the tests side by side.
    fs::path folder =
        fs::path(::testing::TempDir()) /
        (std::string("cellset_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Acts on the fixture's station, so the settings that SetUp writes are what the window's
    // actions read and change.
    CellCharacteristicsWindow form{station};

    void SetUp() override {
        // Clearing first removes whatever an earlier run of the same test left, so the directory
        // checks further down see only this run's files.
        fs::remove_all(folder);
        fs::create_directories(folder);
        // The trailing separator matters: installed files land at appsDataPath + cell<serial>.csv,
        // and destinationLabel shows this string unchanged.
        own(station.setup).settings.appsDataPath = folder.string() + "/";
        // Every test starts from cell 0010, so an install to 0007 can be seen to change both the
        // serial and the cell file path.
        setCellSerial("0010");
    }
    void setCellSerial(const std::string& serial) {
        own(station.setup).settings.serialNumber = serial;
        // The path follows the serial; for example, 0007 gives <folder>/cell0007.csv, the same
        // name an install writes.
        own(station.setup).settings.cellFilePath = (folder / ("cell" + serial + ".csv")).string();
    }
    // The virtual cell's file, with LF line ends: the copy is written with CR LF.
    std::string sourceWithLf() {
        std::string text = readFile(test::kVirtualCell);
        // Removes every CR so the source has LF line ends only. The install writes CR LF, so an
        // equal result shows a line-by-line conversion rather than a byte copy.
        std::erase(text, '\r');
        const fs::path source = folder / "source.csv";
        std::ofstream(source, std::ios::binary) << text;
        return source.string();
    }
};

TEST_F(TcellloadformTest, InstallingCell7WritesCell0007AndMakesItTheCurrentCell) {
    const std::string source = sourceWithLf();
    form.show();
    // Queued answers are taken in order: the serial box gets "7" and the file dialog gets the LF
    // source.
    op.queueInput("7");
    op.queueFile(source);
    form.installButton->click();

    // "7" is padded to four digits, giving cell0007.csv.
    const fs::path installed = folder / "cell0007.csv";
    ASSERT_TRUE(fs::exists(installed));
    std::string expected = readFile(source);
    size_t at = 0;
    // Builds the expected copy by putting a CR before each LF. at += 2 steps past the inserted CR
    // and the LF, so "a\nb" becomes "a\r\nb" with at at 3, and the same LF is not found again.
    while ((at = expected.find('\n', at)) != std::string::npos) {
        expected.insert(at, "\r");
        at += 2;
    }
    EXPECT_EQ(readFile(installed), expected) << "copied line by line";
    EXPECT_EQ(own(station.setup).settings.serialNumber, "0007");
    EXPECT_EQ(own(station.setup).settings.cellFilePath, installed.string());
    // More than 400 rows can only come from parsing the new file after the install, not from
    // copying it alone.
    EXPECT_GT(own(station.setup).cell.rowCount, 400) << "the installed cell is loaded";
    const auto& shown = op.shown();
    // One entry each for the serial prompt, the file dialog's title and the success note.
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].text, "Cell Data|Enter Cell Serial Number : ");
    EXPECT_EQ(shown[1].text, "Select Source File ");
    EXPECT_EQ(shown[2].text, "Cell 0007 Data Successfully Installed");
    ASSERT_EQ(op.dialogs().size(), 1u);
    EXPECT_EQ(op.dialogs()[0].filterName, "Cell Files");
    EXPECT_EQ(op.dialogs()[0].filterPattern, "*.csv");
    EXPECT_EQ(form.serialNumberLabel->text(), "Cell Serial Number : 0007");
    EXPECT_EQ(form.changePointLabel->text(), "Cell Change Frequency :    200.0MHz.");
    EXPECT_EQ(form.destinationLabel->text().toStdString(), folder.string() + "/")
        << "where the file goes";

    // Five digits are used unchanged; a cancelled input box keeps the number.
    op.queueInput("12345");
    op.queueFile(source);
    form.installButton->click();
    EXPECT_TRUE(fs::exists(folder / "cell12345.csv"));
    // Removed so that the next check can only pass if the install runs again after the cancel.
    fs::remove(folder / "cell12345.csv");
    // nullopt answers as a cancelled input box: the serial stays 12345 and the install still goes
    // on to the file dialog.
    op.queueInput(std::nullopt);
    op.queueFile(source);
    form.installButton->click();
    EXPECT_TRUE(fs::exists(folder / "cell12345.csv")) << "installed under the previous number";
}

TEST_F(TcellloadformTest, AnUnreadableSourceInstallsNothingAndLeavesTheCellFileAlone) {
    const std::string source = sourceWithLf();
    // Makes 0007 the current cell with a known copy of the source, so any change to it by the
    // failed install would show.
    setCellSerial("0007");
    fs::copy_file(source, folder / "cell0007.csv");
    const std::string before = readFile(folder / "cell0007.csv");
    // Loaded now so that rowCount has a value to compare with after the failed install.
    ASSERT_TRUE(own(station.setup).cell.load(own(station.setup).settings.cellFilePath, 100));
    const int rows = own(station.setup).cell.rowCount;

    op.queueInput("7");
    // A file that does not exist makes the copy fail.
    op.queueFile((folder / "missing.csv").string());
    form.installButton->click();
    EXPECT_EQ(op.texts(), (std::vector<std::string>{"Error Reading/Writing Cell Data File",
                                                    "No Cell Data has been Installed"}));
    EXPECT_EQ(readFile(folder / "cell0007.csv"), before);
    EXPECT_EQ(own(station.setup).cell.rowCount, rows)
        << "the current cell is loaded again as it was";
    // Only the two files made above may remain; the failed install leaves no other file in the
    // folder.
    for (const auto& entry : fs::directory_iterator(folder))
        EXPECT_TRUE(entry.path().filename() == "cell0007.csv" ||
                    entry.path().filename() == "source.csv")
            << "left behind: " << entry.path();

    // A cancelled file choice stops there.
    op.clear();
    op.queueInput("7");
    // nullopt cancels the file dialog, so neither an error nor a success message follows.
    op.queueFile(std::nullopt);
    form.installButton->click();
    EXPECT_EQ(op.shown().size(), 2u) << "the input box and the file dialog only";
}

TEST(CellGraph, FirstRowThenEveryTenthWithVoltsUpAndFrequencyAcross) {
    uint16_t scale = 26214;
    ScriptedOperator op;
    Diagnostics diag;
    // A cell built directly, with no file, so its rows can be set by hand.
    CellCharacteristics cell(scale, op, diag);

    // No rows: a move to row 1's point and nothing drawn.
    for (const auto& curve : cellGraphCurves(cell))
        EXPECT_EQ(curve, (std::vector<CellGraphPoint>{{0, 120}}));

    // Rows are indexed from 1. Row r gets frequency r*10 and the same four voltages, one per
    // curve.
    cell.rowCount = 31;
    for (int r = 1; r <= 31; ++r) cell.rows[size_t(r)] = {float(r * 10), {0.5f, 1.0f, 2.0f, 4.0f}};
    // Row 21 would sit at x 0, and points at x 0 are dropped, so each curve keeps rows 1, 11 and
    // 31 only.
    cell.rows[21].frequency = 4; // x 0: left out
    cell.rows[31].frequency = 3005;
    const auto curves = cellGraphCurves(cell);
    // The expected points fit x = frequency / 10 truncated (10→1, 110→11, 3005→300) and y = 120 −
    // 40 × volts (0.5 V→100, 1 V→80, 2 V→40).
    EXPECT_EQ(curves[0], (std::vector<CellGraphPoint>{{1, 100}, {11, 100}, {300, 100}}));
    EXPECT_EQ(curves[1], (std::vector<CellGraphPoint>{{1, 80}, {11, 80}, {300, 80}}));
    EXPECT_EQ(curves[2], (std::vector<CellGraphPoint>{{1, 40}, {11, 40}, {300, 40}}));
    EXPECT_EQ(curves[3], (std::vector<CellGraphPoint>{{1, 0}, {11, 0}, {300, 0}}))
        << "4 V is held at the top";
}

TEST_F(TcellloadformTest, TheGraphDrawsTheLoadedCurvesInTheirColours) {
    // The virtual cell file, loaded straight into the settings' cell, supplies the curves the
    // window draws.
    ASSERT_TRUE(own(station.setup).cell.load(test::kVirtualCell, 100));
    form.resize(form.size());
    const QImage graph = form.graphBox->grab().toImage();
    // 300 by 120, the same ranges the curve points use.
    EXPECT_EQ(graph.size(), QSize(300, 120));
    EXPECT_EQ(graph.pixelColor(150, 2), QColor(Qt::white));
    EXPECT_EQ(graph.pixelColor(0, 60), QColor(Qt::black)) << "the frame";
    // Where each curve meets the frequency of its first tenth row.
    const auto curves = cellGraphCurves(own(station.setup).cell);
    const QColor colours[4] = {QColor(255, 0, 0), QColor(0, 0, 255), QColor(0, 128, 0), Qt::black};
    for (size_t k = 0; k < 4; ++k) {
        // Index 1 is the point of the first tenth row. The pixel there must be that curve's
        // colour, in curve order: red, blue, green, black.
        const CellGraphPoint p = curves[k][1];
        EXPECT_EQ(graph.pixelColor(p.x, p.y), colours[k]) << k;
    }
}

} // namespace
} // namespace vx::testing
