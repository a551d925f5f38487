#include "store/cell_characteristics.h"

#include "engine/setup/setup_writes.h"
#include "platform/diagnostics.h"
#include "platform/operator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/resource.h>

namespace vx {
namespace {

namespace fs = std::filesystem;
using Texts = std::vector<std::string>;

class CellTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("vx_cell_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
               "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string write(const std::string& name, const std::string& text) {
        const std::string path = (dir / name).string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    static std::string read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // A file the test means to be taken.
    void load(const std::string& text, float currentFrequency = 100) {
        const Result<> loaded = tryLoad(text, currentFrequency);
        EXPECT_TRUE(loaded) << loaded.reason();
    }
    Result<> tryLoad(const std::string& text, float currentFrequency = 100) {
        return cell.load(write("cell0000.csv", text), currentFrequency);
    }
    uint16_t lookup(float field, float frequency) { return cell.cellLookup(field, frequency, ctx); }

    fs::path dir;
    ScriptedOperator op;
    Diagnostics diag;
    uint16_t probeScale = 26214;
    CellCharacteristics cell{probeScale, op, diag};
    CellLookupContext ctx{19.97f, 200, 100};
};

// Field range 1 (breakpoints 0, 3, 5, 7, 10 V/m); probe scale 10000 makes counts easy to read.
const char* const kCell = "Cell 0000 characteristics\r\n"
                          "DATA,200,1,10000,0.1\r\n"
                          "100,0.5,0.8,1.2,2.0\r\n"
                          "200,1.0,1.6,2.4,4.0\r\n"
                          "300,0.5,0.8,1.2,2.0\r\n";

TEST_F(CellTest, LoadsRowsAndParameters) {
    load(kCell);
    EXPECT_EQ(cell.rowCount, 3);
    EXPECT_FLOAT_EQ(cell.maxFrequency, 300.1f);
    EXPECT_FLOAT_EQ(cell.bandSplitFrequency, 200);
    EXPECT_EQ(cell.fieldRange, 1);
    EXPECT_EQ(probeScale, 10000);
    EXPECT_DOUBLE_EQ(cell.curveFactor, 0.1f);
    EXPECT_FLOAT_EQ(cell.rows[2].volts[3], 4.0f);
    EXPECT_TRUE(op.texts().empty());
}

TEST_F(CellTest, LookupTable) {
    load(kCell);
    struct Case {
        const char* what;
        float field, frequency;
        double volts;
    } cases[] = {
        {"saturating above F4: 2 + 0.1 x 10 / (0.1 x 10 + 1)", 20, 100, 2.5},
        {"exactly F4 is the top breakpoint's voltage", 10, 100, 2.0},
        {"between F1 and F2", 4, 100, 0.65},
        {"a frequency on a row gives that row", 4, 200, 1.3},
        {"halfway between rows", 4, 150, 0.975},
        {"above maxFrequency takes the finish frequency (200)", 4, 500, 1.3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const double expectedCount = c.volts * 10000;
        EXPECT_NEAR(lookup(c.field, c.frequency), expectedCount, 1.0);
    }
    // The saturating example, as the diagnostics window shows it.
    EXPECT_EQ(lookup(20, 100), 25000);
    EXPECT_EQ(diag.value("Probevolts"), "2.5000000");
    EXPECT_EQ(diag.value("LabelProbeVolts"), "25000");
    EXPECT_TRUE(op.texts().empty());
}

TEST_F(CellTest, FieldZeroAndEmptyTableGiveCountOne) {
    EXPECT_EQ(lookup(5, 100), 1) << "nothing ever loaded";
    load(kCell);
    EXPECT_EQ(lookup(0, 100), 1);
    EXPECT_EQ(diag.value("Probevolts"), "0.0000000");
    EXPECT_TRUE(op.texts().empty());
}

TEST_F(CellTest, CountIsLimitedTo65535) {
    load(kCell);
    probeScale = 65535;
    EXPECT_EQ(lookup(14, 200), 65535);
}

TEST_F(CellTest, BelowSplitStartUsesTheUpperRow) {
    load(kCell);
    cell.belowSplitStart = true;
    EXPECT_EQ(lookup(4, 150), 13000) << "row 200 whole, not interpolated";
    EXPECT_EQ(lookup(4, 250), 9750) << "above the split + 0.5: interpolated again";
}

TEST_F(CellTest, HeadingOnlyFileKeepsPreviousRows) {
    load(kCell);
    load("heading only\r\n");
    EXPECT_EQ(cell.rowCount, 3);
    EXPECT_EQ(lookup(4, 200), 13000);
}

TEST_F(CellTest, ParameterLineRules) {
    load("h\ndata,300,2,5000\n100,1,2,3,4\n");
    EXPECT_FLOAT_EQ(cell.bandSplitFrequency, 300) << "lower case is a parameter line";
    EXPECT_EQ(cell.fieldRange, 2);
    EXPECT_FLOAT_EQ(cell.maxField, 30);
    EXPECT_EQ(probeScale, 5000);
    EXPECT_DOUBLE_EQ(cell.curveFactor, 0) << "missing field 5 counts as 0";

    load("h\nDATA,250,0,0,-1\n");
    EXPECT_EQ(probeScale, 5000) << "probe scale 0 keeps the previous one";
    EXPECT_EQ(cell.fieldRange, 1) << "range 0 is taken as 1";
    EXPECT_DOUBLE_EQ(cell.curveFactor, 0.1) << "a negative curve factor leaves 0.1";

    load("h\nDATA,250,1,70000,0\n");
    EXPECT_EQ(probeScale, 5000) << "out of range probe scale is refused";
    EXPECT_FALSE(diag.lines().empty());
    EXPECT_TRUE(op.texts().empty());
}

TEST_F(CellTest, InvalidFieldRangeWarnsAndFallsBackToRangeOne) {
    load("h\nDATA,200,7,10000,0.1\n100,1,2,3,4\n");
    EXPECT_EQ(op.texts(), Texts{"Invalid Range. 0-10 V/m Displayed. Check Calibration File"});
    EXPECT_EQ(cell.fieldRange, 1);
    EXPECT_FLOAT_EQ(cell.maxField, 15);
    EXPECT_FLOAT_EQ(cell.plotTop, 25);
}

TEST_F(CellTest, FieldCeilingTable) {
    struct Case {
        int range;
        float frequency, maxField, plotTop;
        std::array<float, 5> breakpoints;
    } cases[] = {
        {1, 100, 15, 25, {0, 3, 5, 7, 10}},   {2, 100, 30, 40, {0, 3, 7, 12, 20}},
        {3, 100, 40, 50, {0, 3, 7, 12, 20}},  {4, 999, 50, 60, {0, 3, 10, 20, 40}},
        {4, 1000, 50, 60, {0, 3, 7, 10, 20}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.range);
        cell.fieldRange = c.range;
        cell.applyFieldCeiling(c.frequency);
        EXPECT_FLOAT_EQ(cell.maxField, c.maxField);
        EXPECT_FLOAT_EQ(cell.plotTop, c.plotTop);
        EXPECT_EQ(cell.breakpoints, c.breakpoints);
    }
}

TEST_F(CellTest, RowsBeyondOneThousandAreIgnoredWithAWarning) {
    std::string text = "heading\r\n";
    for (int r = 1; r <= 1005; ++r) text += std::to_string(r) + ",1,2,3,4\r\n";
    load(text);
    EXPECT_EQ(cell.rowCount, 1000);
    EXPECT_FLOAT_EQ(cell.maxFrequency, 1000.1f);
    EXPECT_EQ(op.texts(),
              Texts{"Cell File has more than 1000 Calibration Rows. Rows after 1000 Ignored."});
    // 2000 MHz lies above the table: the finish frequency's row gives V2 = 2 V at 5 V/m.
    EXPECT_EQ(lookup(5, 2000), 2 * 26214);
}

TEST_F(CellTest, FieldSplittingAndIgnoredLines) {
    load("heading\n"
         "   150,1,2,3,4\n" // leading blanks removed
         "0,9,9,9,9\n"      // frequency 0: ignored
         "abc,9,9,9,9\n"    // not a number: ignored
         "\n"
         "250, 1.5 ,2,3,4.5,x\n"); // blanks around numbers; a sixth field is not read
    EXPECT_EQ(cell.rowCount, 2);
    EXPECT_FLOAT_EQ(cell.rows[1].frequency, 150);
    EXPECT_FLOAT_EQ(cell.rows[2].volts[0], 1.5f);
    EXPECT_FLOAT_EQ(cell.rows[2].volts[3], 4.5f);
    EXPECT_TRUE(op.texts().empty());
}

// Voltages that fall, or start at 0 V at F1, or rows out of frequency order, would turn fields
// into negative or absurd probe counts and readings: the whole file is refused, the reason names
// the file, its folder and the row, and the characteristics in memory stay.
TEST_F(CellTest, ImpossibleRowsRefuseTheFile) {
    struct Case {
        const char* what;
        const char* row;
    } cases[] = {
        {"falling", "150,0.5,0.4,1.2,2.0"},
        {"falling at the top", "150,0.5,0.8,1.2,1.1"},
        {"negative", "150,-0.5,0.8,1.2,2.0"},
        {"zero at F1", "150,0,0.8,1.2,2.0"},
        {"zero at F1 and F2", "150,0,0,1.2,2.0"},
        {"not finite", "150,0.5,0.8,1.2,inf"},
        {"not a number", "150,0.5,nan,1.2,2.0"},
        {"beyond a 32-bit float", "150,0.5,0.8,1.2,1e39"},
        {"a voltage missing", "150,0.5,0.8,1.2"},
        {"a voltage that does not convert", "150,0.5,0.8,x,2.0"},
        {"negative frequency", "-150,0.5,0.8,1.2,2.0"},
        {"frequency below the row before", "90,0.5,0.8,1.2,2.0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        probeScale = 26214;
        load(kCell);
        op.clear();
        diag.clearLines();
        const Result<> loaded =
            tryLoad(std::string("heading\nDATA,300,2,5000,0.2\n100,1,2,3,4\n") + c.row + "\n");
        ASSERT_FALSE(loaded);
        EXPECT_EQ(loaded.reason().rfind("Cell file \"cell0000.csv\" in the folder \"" +
                                            dir.string() + "\" is refused at line 4: ",
                                        0),
                  0u)
            << loaded.reason();
        EXPECT_TRUE(op.texts().empty()) << "the caller tells the operator";
        ASSERT_EQ(diag.lines().size(), 1u);
        EXPECT_NE(diag.lines()[0].find("line 4"), std::string::npos) << diag.lines()[0];
        // Nothing of the refused file is taken, its parameter line included.
        EXPECT_EQ(cell.rowCount, 3);
        EXPECT_FLOAT_EQ(cell.rows[1].volts[0], 0.5f);
        EXPECT_FLOAT_EQ(cell.maxFrequency, 300.1f);
        EXPECT_EQ(probeScale, 10000);
        EXPECT_FLOAT_EQ(cell.bandSplitFrequency, 200);
        EXPECT_EQ(cell.fieldRange, 1);
        EXPECT_EQ(lookup(4, 100), 6500);
    }
    // Two rows at one frequency (the two sides of an amplifier change) are a valid file.
    op.clear();
    load("heading\n100,1,2,3,4\n1000,1,2,3,4\n1000,2,3,4,5\n");
    EXPECT_TRUE(op.texts().empty());
    EXPECT_EQ(cell.rowCount, 3);
}

// A probe that saturates reads the same at two neighbouring breakpoints. Such a calibration loads,
// and both conversions stay finite and sound: the level target never falls as the field rises,
// and a reading on or beyond a flat part reads back as its lower breakpoint, whatever the target.
TEST_F(CellTest, EqualNeighbouringVoltagesLoadAndConvertBothWays) {
    // Field range 2: breakpoints 0, 3, 7, 12, 20 V/m; probe scale 10000.
    const std::string head = "heading\nDATA,200,2,10000,0.1\n";
    struct Case {
        const char* what;
        std::string rows;
        float frequency, field;
        uint16_t count;  // the level target for field at frequency
        double readBack; // the field that count reads back as
        bool flatTop;    // T3 = T4 at this frequency
    } cases[] = {
        {"saturated top, a field below the flat part",
         "100,0.1,0.2,0.3,0.4\n3000.0,0.152693,0.348077,0.580005,0.580005\n", 3000, 5, 2504, 5,
         true},
        {"saturated top, F4 itself", "3000.0,0.152693,0.348077,0.580005,0.580005\n", 3000, 20, 5800,
         12, true},
        {"saturated top, above F4", "3000,0.15,0.35,0.58,0.58\n", 3000, 25, 5800, 12, true},
        {"equal at F2 and F3", "100,0.5,0.8,0.8,2.0\n", 100, 10, 8000, 7, false},
        {"equal from F1 on", "100,0.5,0.5,0.5,0.5\n", 100, 10, 5000, 3, true},
        {"a flat row after a rising one", "100,0.1,0.2,0.3,0.4\n200,0.2,0.4,0.6,0.6\n", 200, 15,
         6000, 12, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CellCharacteristics fresh{probeScale, op, diag};
        const Result<> loaded = fresh.load(write("cell0000.csv", head + c.rows), 100);
        ASSERT_TRUE(loaded) << loaded.reason();
        ASSERT_TRUE(fresh.hasCalibration());
        const uint16_t count = fresh.cellLookup(c.field, c.frequency, ctx);
        EXPECT_EQ(count, c.count);
        const double back = fresh.probeToField(count, 5);
        EXPECT_TRUE(std::isfinite(back));
        EXPECT_NEAR(back, c.readBack, 0.01);
        if (c.flatTop) {
            // The curve above F4 is flat: no field can be read from it, not 0 V/m, not 50 V/m.
            EXPECT_NEAR(fresh.probeToField(count, 25), c.readBack, 0.01);
            EXPECT_NEAR(fresh.probeToField(65535, 25), 12, 0.01) << "beyond the top: F3";
            EXPECT_NEAR(fresh.probeToField(65535, 5), 12, 0.01);
        }
        // The level target never falls as the field rises.
        uint16_t previous = 0;
        for (float e = 0; e <= 40; e += 0.5f) {
            const uint16_t at = fresh.cellLookup(e, c.frequency, ctx);
            EXPECT_GE(at, previous) << e << " V/m";
            previous = at;
        }
        EXPECT_TRUE(op.texts().empty()) << "neither refused nor a lookup error";
    }
}

// A file far larger than any cell file is refused before it is read whole.
TEST_F(CellTest, OversizedFileIsRefusedUnread) {
    load(kCell);
    const std::string path = write("cell0000.csv", "");
    fs::resize_file(path, 300LL * 1024 * 1024); // sparse: costs no disk
    const Result<> loaded = cell.load(path, 100);
    ASSERT_FALSE(loaded);
    EXPECT_NE(loaded.reason().find("File too large"), std::string::npos) << loaded.reason();
    ASSERT_EQ(diag.lines().size(), 1u);
    EXPECT_NE(diag.lines()[0].find("File too large"), std::string::npos) << diag.lines()[0];
    EXPECT_EQ(cell.rowCount, 3);

    // Nor is it installed over the cell file in place.
    op.clear();
    const std::string dst = write("cell0003.csv", "previous\r\n");
    EXPECT_FALSE(CellCharacteristics::install(path, dst, "0003", op));
    EXPECT_EQ(op.texts(),
              (Texts{"Error Reading/Writing Cell Data File", "No Cell Data has been Installed"}));
    EXPECT_EQ(read(dst), "previous\r\n");
}

TEST_F(CellTest, MissingFileIsNamedWithItsFolderAndKeepsData) {
    load(kCell);
    const Result<> loaded = cell.load((dir / "nothere.csv").string(), 100);
    ASSERT_FALSE(loaded);
    EXPECT_EQ(loaded.reason(),
              "Cell file \"nothere.csv\" in the folder \"" + dir.string() + "\" does not exist");
    EXPECT_TRUE(op.texts().empty()) << "the caller tells the operator";
    EXPECT_EQ(cell.rowCount, 3);
    EXPECT_EQ(lookup(4, 200), 13000);
}

TEST_F(CellTest, ProbeToFieldBothBranches) {
    load(kCell);
    lookup(4, 100); // probe table of row 100: 0, 0.5, 0.8, 1.2, 2.0
    EXPECT_NEAR(cell.probeToField(6500, 0), 4.0, 1e-6) << "between T1 and T2";
    EXPECT_NEAR(cell.probeToField(20000, 5), 10.0, 1e-6) << "at T4";
    EXPECT_DOUBLE_EQ(cell.probeToField(0, 5), 0);
    // Target above 20 V/m: the saturating curve is searched down from 50 V/m in 0.01 steps.
    EXPECT_NEAR(cell.probeToField(25000, 25), 20.0, 0.011);
    EXPECT_DOUBLE_EQ(cell.probeToField(65535, 25), 50.0);

    probeScale = 0;
    EXPECT_DOUBLE_EQ(cell.probeToField(1000, 5), 0);
    EXPECT_FALSE(diag.lines().empty());
}

TEST_F(CellTest, FileName) {
    EXPECT_EQ(CellCharacteristics::fileNameFor("0"), "cell0000.csv");
    EXPECT_EQ(CellCharacteristics::fileNameFor("7"), "cell0007.csv");
    EXPECT_EQ(CellCharacteristics::fileNameFor("12345"), "cell12345.csv");
}

TEST_F(CellTest, InstallCopiesLinesWithCrLf) {
    const std::string src = write("source.csv", "head\nDATA,200,1\n100,1,2,3,4");
    const std::string dst = (dir / "cell0012.csv").string();
    EXPECT_TRUE(CellCharacteristics::install(src, dst, "0012", op));
    EXPECT_EQ(read(dst), "head\r\nDATA,200,1\r\n100,1,2,3,4\r\n");
    EXPECT_EQ(op.texts(), Texts{"Cell 0012 Data Successfully Installed"});

    EXPECT_TRUE(CellCharacteristics::install(write("empty.csv", ""), dst, "0012", op));
    EXPECT_EQ(read(dst), "\r\n") << "a source with no lines gives one empty line";
}

TEST_F(CellTest, FailedInstallLeavesThePreviousFile) {
    const std::string dst = write("cell0001.csv", "previous\r\n");
    EXPECT_FALSE(CellCharacteristics::install((dir / "missing.csv").string(), dst, "0001", op));
    EXPECT_EQ(op.texts(),
              (Texts{"Error Reading/Writing Cell Data File", "No Cell Data has been Installed"}));
    EXPECT_EQ(read(dst), "previous\r\n");

    // A file with impossible values would be refused by every later load: it is not installed.
    op.clear();
    const std::string falling = write("falling.csv", "h\n100,2,1,3,4\n");
    EXPECT_FALSE(CellCharacteristics::install(falling, dst, "0001", op));
    EXPECT_EQ(op.texts(),
              (Texts{"Cell file \"" + falling +
                         "\" line 2: probe voltages do not rise from 0 V through F1 "
                         "to F4 (2, 1, 3, 4)",
                     "Error Reading/Writing Cell Data File", "No Cell Data has been Installed"}));
    EXPECT_EQ(read(dst), "previous\r\n");

    // The copy cannot be written (the disk is full, as a file size limit shows it): the target
    // stays and nothing is left beside it.
    std::string rows = "h\n";
    for (int f = 100; f < 300; ++f) rows += std::to_string(f) + ",1,2,3,4\n";
    const std::string good = write("good.csv", rows);
    op.clear();
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    small.rlim_cur = 1000;
    setrlimit(RLIMIT_FSIZE, &small);
    const bool installed = bool(CellCharacteristics::install(good, dst, "0001", op));
    setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_FALSE(installed);
    EXPECT_EQ(op.texts(),
              (Texts{"Error Reading/Writing Cell Data File", "No Cell Data has been Installed"}));
    EXPECT_EQ(read(dst), "previous\r\n");
    size_t entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir)) ++entries;
    EXPECT_EQ(entries, 3u) << "the two sources and the cell file";
}

// A hostile file's long fields are shown cut, never echoed whole.
TEST_F(CellTest, LongFieldsAreCutInTheMessages) {
    const std::string big(100000, '7');
    const std::string half = "0.5" + std::string(100000, '0');
    const std::string cut = "0.5" + std::string(77, '0') + "... (100003 characters)";
    struct Case {
        std::string row, message;
    } cases[] = {
        {"150,0.5," + big + "x,1.2,2.0", "line 3: probe voltage at F2 \"" + std::string(80, '7') +
                                             "...\" (100001 characters) is not a number"},
        {"150,2," + half + ",3,4",
         "line 3: probe voltages do not rise from 0 V through F1 to F4 (2, " + cut + ", 3, 4)"},
        {"-150." + std::string(100000, '0') + ",1,2,3,4",
         "line 3: frequency -150." + std::string(75, '0') +
             "... (100005 characters) MHz is not above 0"},
    };
    for (const auto& c : cases) {
        diag.clearLines();
        const std::string path = write("cell0000.csv", "heading\n100,1,2,3,4\n" + c.row + "\n");
        EXPECT_FALSE(cell.load(path, 100));
        ASSERT_EQ(diag.lines().size(), 1u);
        EXPECT_EQ(diag.lines()[0], "Cell file \"" + path + "\" " + c.message);
    }
    diag.clearLines();
    load("heading\nDATA,200,1,70000." + std::string(100000, '0') + ",0.1\n100,1,2,3,4\n");
    ASSERT_EQ(diag.lines().size(), 1u);
    EXPECT_EQ(diag.lines()[0], "Cell file probe scale 70000." + std::string(74, '0') +
                                   "... (100006 characters) out of range, 26214 kept");
}

// The installed file's name follows from the serial number: a link found there is replaced, and
// the file it pointed to is left alone.
TEST_F(CellTest, InstallReplacesALinkAtTheCellFileNotWhatItPointsTo) {
    const std::string elsewhere = write("elsewhere.csv", "not a cell file\r\n");
    const std::string dst = (dir / "cell0001.csv").string();
    fs::create_symlink(elsewhere, dst);
    EXPECT_TRUE(CellCharacteristics::install(write("good.csv", "h\n1,2,3,4,5\n"), dst, "0001", op));
    EXPECT_FALSE(fs::is_symlink(dst));
    EXPECT_EQ(read(dst), "h\r\n1,2,3,4,5\r\n");
    EXPECT_EQ(read(elsewhere), "not a cell file\r\n");
}

TEST_F(CellTest, InstallIsNotHeldUpByAFileOfAnyFixedTemporaryName) {
    const std::string dst = write("cell0001.csv", "previous\r\n");
    fs::create_directories(dst + ".tmp/keep");
    EXPECT_TRUE(CellCharacteristics::install(write("good.csv", "h\n1,2,3,4,5\n"), dst, "0001", op));
    EXPECT_EQ(read(dst), "h\r\n1,2,3,4,5\r\n");
    EXPECT_TRUE(fs::exists(dst + ".tmp/keep"));
}

} // namespace
} // namespace vx

namespace vx {
namespace {

// The cell file shipped for the virtual installation converts both ways consistently.
TEST_F(CellTest, ShippedVirtualCellRoundTrips) {
    std::string root = VELTRIX_TEST_DATA;
    root = root.substr(0, root.rfind("/tests/data"));
    ASSERT_TRUE(cell.load(root + "/data/virtual-cell.csv", 100));
    ASSERT_TRUE(op.texts().empty());
    EXPECT_GT(cell.rowCount, 400);
    EXPECT_FLOAT_EQ(cell.maxFrequency, 3000.1f);
    EXPECT_EQ(cell.fieldRange, 2);
    EXPECT_EQ(probeScale, 26214);
    EXPECT_NEAR(cell.curveFactor, 0.0076, 1e-7);
    for (float f : {30.0f, 150.0f, 999.9f, 1000.1f, 2500.0f})
        for (float field : {1.0f, 3.0f, 10.0f, 19.0f}) {
            SCOPED_TRACE(std::to_string(f) + " MHz " + std::to_string(field) + " V/m");
            const uint16_t count = lookup(field, f);
            EXPECT_NEAR(cell.probeToField(count, field), field, 0.01);
        }
    EXPECT_TRUE(op.texts().empty());
}

} // namespace
} // namespace vx
