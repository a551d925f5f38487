/*
 * Tests reading and writing the settings file through readSettings, writeSettings and
 * loadRecoveryDefaults, using the SettingsEnv fixture's iniPath, root and default folders. Most
 * tests write raw file text, read it into a Settings and a TestSetup, and check the fields, the
 * error reason and the folders made. Round-trip tests write first and inspect the exact text
 * produced. Together the expectations pin the key order and spelling, CR LF line ends, the parse
 * rules for integers and reals, the stop at the first out-of-range key, what recovery restores and
 * asks for, and which files count as corrupt or cut short.
 */
#include "settings_test_env.h"

#include "engine/setup/setup_writes.h"
#include "platform/operator.h"
#include "store/ini_file.h"
#include "store/settings_file.h"

#include <filesystem>
#include <vector>

namespace fs = std::filesystem;
using namespace vx;

namespace {

using SettingsFile = SettingsEnv;

// A settings file holding only the given lines in section Data.
std::string dataSection(const std::string& lines) {
    // Callers end each line with its own line end, because a last line without one is not taken.
    return "[Data]\r\n" + lines;
}

// Every value differs from its default, so a key that is not written or read back shows.
void fillNonDefault(Settings& s, TestSetup& t, const std::string& root) {
    // The ten colours are set in the order border, grid, screen, eutOk, eutFail, achieve,
    // setpoint, preScan, printGrid, printText, the same order compared after read-back. For
    // example, 0x010203 is written as bordercolor=66051.
    s.colours = {0x010203, 0x040506, 0x070809, 0x0A0B0C, 0x0D0E0F,
                 0x101112, 0x131415, 0x161718, 0x191A1B, 0x1C1D1E};
    s.fileDelimiter = ',';
    // 0.1f is not exact in binary, so it is written with enough digits (0.100000001490116) for the
    // same float to come back.
    t.currentFrequency = 0.1f;
    t.autoStartLevel = 2.5f;
    t.autoEndLevel = 30;
    t.autoStepLevel = 0.3f;
    t.autoDwell = 7;
    t.startFrequency = 80;
    t.finishFrequency = 1000;
    t.step = 0.5f;
    t.dwell = 3;
    t.field = 19.97f;
    t.eutPrompt = EutPrompt(2);
    t.eutStatus = EutStatus(1);
    t.singleLevel = 12.25f;
    t.paType = 2;
    t.plotRange = 1;
    // 65535 is the largest proberange accepted, since 65536 stops the read in
    // OutOfRangeStopsAtThatKeyKeepingEarlierValues.
    s.probeScale = 65535;
    t.estimatedTime = 86400;
    t.plusTolerance = 0.75f;
    // A tiny value checks the exponent form, written as 9.99999997475243E-7.
    t.minusTolerance = 1e-6f;
    s.serialNumber = "12345";
    // Point i gets frequency 80 + 10.5 i and level 1 + 0.1 i. Index 1 gives 90.5 and 1.1, written
    // as customfreq2=90.5 and customlevel2=1.10000002384186, because the keys count from 1.
    for (int i = 0; i < 30; ++i) t.customPoints[i] = {80.0f + 10.5f * i, 1.0f + 0.1f * i};
    // A folder name with a non-ASCII letter checks that the path passes through unchanged. The
    // folder does not exist yet and must exist after the round trip.
    s.resultsPath = root + "/lab/results é/";
    s.appsDataPath = root + "/lab/appdata";
}

} // namespace

TEST_F(SettingsFile, MissingFileGivesDefaultsCreatesFoldersAndCellPath) {
    Settings s;
    TestSetup t;
    // No file exists at iniPath, so every field takes its default and the read still succeeds.
    ASSERT_EQ(readSettings(s, t).reason(), "");

    EXPECT_EQ(s.path, iniPath);
    EXPECT_FALSE(fs::exists(iniPath)); // reading never writes
    EXPECT_EQ(s.colours.border, 0xFFFF00u);
    EXPECT_EQ(s.colours.achieve, 0xFF0000u);
    EXPECT_EQ(s.colours.preScan, 0x8000u);
    EXPECT_EQ(s.fileDelimiter, ';');
    EXPECT_EQ(s.probeScale, 26214);
    EXPECT_FLOAT_EQ(t.autoStepLevel, 0.1f);
    EXPECT_EQ(t.autoDwell, 5u);
    EXPECT_FLOAT_EQ(t.finishFrequency, 200);
    EXPECT_EQ(t.paType, 1);
    EXPECT_FLOAT_EQ(t.customPoints[29].level, 0);

    // The serial defaults to 0000, and the cell file name is built as cell, the serial and .csv
    // inside the app-data folder.
    EXPECT_EQ(s.serialNumber, "0000");
    EXPECT_EQ(s.cellFileName, "cell0000.csv");
    EXPECT_EQ(s.resultsPath, resultsDefault);
    EXPECT_EQ(s.appsDataPath, appDataDefault);
    EXPECT_EQ(s.cellFilePath, appDataDefault + "/cell0000.csv");
    // Both default folders are created by the read even though there is no file.
    EXPECT_TRUE(fs::is_directory(resultsDefault));
    EXPECT_TRUE(fs::is_directory(appDataDefault));
}

TEST_F(SettingsFile, RoundTripKeepsEveryValueInTableOrder) {
    Settings s;
    TestSetup t;
    fillNonDefault(s, t, root);
    ASSERT_EQ(writeSettings(s, t).reason(), ""); // empty path: the default place, folder created

    // The expected text pins the key names and their order. Integers are written in decimal, and
    // floats with up to 15 significant digits, trailing zeros dropped and a capital E exponent for
    // small values.
    const std::string text = readFile(iniPath);
    std::string expected = "[Data]\r\n"
                           "bordercolor=66051\r\ngridcolor=263430\r\nscreencolor=460809\r\n"
                           "eutokcolor=658188\r\neutfailcolor=855567\r\nachievecolor=1052946\r\n"
                           "setpointcolor=1250325\r\npscancolor=1447704\r\npgridcolor=1645083\r\n"
                           "ptextcolor=1842462\r\nstuff=,\r\ncurrentfreq=0.100000001490116\r\n"
                           "startlevel=2.5\r\nendlevel=30\r\nsteplevel=0.300000011920929\r\n"
                           "singledwelltime=7\r\nstartfreq=80\r\nendfreq=1000\r\nstepsize=0.5\r\n"
                           "dwelltime=3\r\nsetpoint=19.9699993133545\r\npromptindex=2\r\n"
                           "statusindex=1\r\nsinglelevel=12.25\r\npastatus=2\r\nplotrange=1\r\n"
                           "proberange=65535\r\ntotaltime=86400\r\nplustol=0.75\r\n"
                           "minustol=9.99999997475243E-7\r\nserialno=12345\r\n";
    // Only the part up to serialno is compared whole, and the custom points and folders are
    // searched for separately.
    ASSERT_EQ(text.substr(0, expected.size()), expected);
    EXPECT_NE(text.find("\r\ncustomfreq1=80\r\ncustomlevel1=1\r\ncustomfreq2=90.5\r\n"
                        "customlevel2=1.10000002384186\r\n"),
              std::string::npos);
    EXPECT_NE(text.find("customlevel30=3.90000009536743\r\nresultspath=" + s.resultsPath +
                        "\r\nappsdatapath=" + s.appsDataPath +
                        "\r\nsettlelimit=60\r\nprinter=\r\npaper=\r\npaperlandscape=0\r\n"),
              std::string::npos);
    // The file ends right after paperlandscape=0: 16 characters for the key and value plus 2 for
    // CR LF.
    EXPECT_EQ(text.size(), text.rfind("paperlandscape=0") + 16 + 2);

    Settings r;
    TestSetup u;
    // r.path is empty, so the default place is read and r.path is set to iniPath.
    ASSERT_EQ(readSettings(r, u).reason(), "");
    EXPECT_EQ(r.path, iniPath);
    const Colours& a = s.colours;
    const Colours& b = r.colours;
    EXPECT_EQ(std::vector<uint32_t>({a.border, a.grid, a.screen, a.eutOk, a.eutFail, a.achieve,
                                     a.setpoint, a.preScan, a.printGrid, a.printText}),
              std::vector<uint32_t>({b.border, b.grid, b.screen, b.eutOk, b.eutFail, b.achieve,
                                     b.setpoint, b.preScan, b.printGrid, b.printText}));
    EXPECT_EQ(r.fileDelimiter, ',');
    EXPECT_EQ(r.probeScale, 65535);
    EXPECT_EQ(r.serialNumber, "12345");
    // The cell file follows the serial read back, cell12345.csv, inside the app-data folder stored
    // in the file.
    EXPECT_EQ(r.cellFilePath, root + "/lab/appdata/cell12345.csv");
    EXPECT_EQ(r.resultsPath, s.resultsPath);
    EXPECT_TRUE(fs::is_directory(s.resultsPath));
    // Floats must come back bit for bit.
    const std::vector<float> fw = {
        t.currentFrequency, t.autoStartLevel,  t.autoEndLevel,  t.autoStepLevel,
        t.startFrequency,   t.finishFrequency, t.step,          t.field,
        t.singleLevel,      t.plusTolerance,   t.minusTolerance};
    const std::vector<float> fr = {
        u.currentFrequency, u.autoStartLevel,  u.autoEndLevel,  u.autoStepLevel,
        u.startFrequency,   u.finishFrequency, u.step,          u.field,
        u.singleLevel,      u.plusTolerance,   u.minusTolerance};
    // EXPECT_EQ on float vectors compares each element with ==, with no tolerance.
    EXPECT_EQ(fw, fr);
    // Enum and integer fields are cast to uint32_t so that one vector can hold them all.
    EXPECT_EQ(
        std::vector<uint32_t>({t.autoDwell, t.dwell, uint32_t(t.eutPrompt), uint32_t(t.eutStatus),
                               t.paType, t.plotRange, uint32_t(t.estimatedTime)}),
        std::vector<uint32_t>({u.autoDwell, u.dwell, uint32_t(u.eutPrompt), uint32_t(u.eutStatus),
                               u.paType, u.plotRange, uint32_t(u.estimatedTime)}));
    for (int i = 0; i < 30; ++i) {
        EXPECT_EQ(u.customPoints[i].frequency, t.customPoints[i].frequency) << i;
        EXPECT_EQ(u.customPoints[i].level, t.customPoints[i].level) << i;
    }
}

TEST_F(SettingsFile, WriteKeepsForeignKeysAndSectionsAndReordersOurs) {
    // The input has bare LF lines, a comment, another section and a section name in upper case. It
    // also holds a foreign key and a mixed-case spelling of one of our keys.
    writeFile(iniPath, "; lab notes\n[Other]\nkeep=1\n\n[DATA]\nserialno=77\nlocalnote=x\n"
                       "BorderColor=5\n");
    Settings s;
    TestSetup t;
    s.path = iniPath;
    // s is default-constructed, so every one of our keys is written with its default, replacing
    // the file's values.
    ASSERT_EQ(writeSettings(s, t).reason(), "");
    const std::string text = readFile(iniPath);
    // Lines before our section keep their text and order but gain CR LF, and the header keeps its
    // stored case. The lengths are 13 + 9 + 8 + 2 + 8 = 40 characters.
    EXPECT_EQ(text.substr(0, 40), "; lab notes\r\n[Other]\r\nkeep=1\r\n\r\n[DATA]\r\n");
    // Our keys start at offset 40, right after the header. bordercolor comes first with its
    // default 0xFFFF00, which is 16776960.
    EXPECT_EQ(text.find("bordercolor=16776960\r\n"), 40u);
    // Keys match regardless of case, so BorderColor is replaced rather than kept as a foreign key.
    EXPECT_EQ(text.find("BorderColor"), std::string::npos);
    EXPECT_EQ(text.find("serialno=77"), std::string::npos);
    EXPECT_NE(text.find("serialno=0\r\n"), std::string::npos);
    // A foreign key in our section is moved after all of ours: localnote=x with CR LF is the last
    // 13 characters.
    EXPECT_EQ(text.substr(text.size() - 13), "localnote=x\r\n");
}

TEST_F(SettingsFile, CellSerialNumberPadding) {
    struct Case {
        const char* stored;
        const char* serial;
    };
    // Serials shorter than four characters are left-padded with zeros, so 7 becomes 0007. A longer
    // serial stays as it is, an empty value gives 0000, and letters are allowed.
    for (auto c : std::initializer_list<Case>{
             {"12345", "12345"}, {"7", "0007"}, {"10", "0010"}, {"", "0000"}, {"AB1", "0AB1"}}) {
        writeFile(iniPath, dataSection(std::string("serialno=") + c.stored + "\r\n"));
        Settings s;
        TestSetup t;
        ASSERT_EQ(readSettings(s, t).reason(), "");
        EXPECT_EQ(s.serialNumber, c.serial);
        EXPECT_EQ(s.cellFilePath, appDataDefault + "/cell" + c.serial + ".csv");
    }
}

TEST_F(SettingsFile, IntegerAndRealValueForms) {
    struct Case {
        const char* line;
        uint32_t border;
        float step;
    };
    // Integers accept a 0x or 0X hex prefix, surrounding spaces and a sign. Reals accept an
    // exponent and a comma as the decimal mark. Trailing text, an empty value, a fraction for an
    // integer, nan, inf, or a value beyond the type's range leaves the default (border 0xFFFF00,
    // step 1).
    for (auto c : std::initializer_list<Case>{
             {"bordercolor=0x00FF00\nstepsize=2.5", 0xFF00, 2.5f},
             {"bordercolor=0XfF\nstepsize=1e1", 0xFF, 10},
             {"bordercolor= +42 \nstepsize=-3.25", 42, -3.25f},
             {"bordercolor=abc\nstepsize=abc", 0xFFFF00, 1}, // not numbers: defaults
             {"bordercolor=12abc\nstepsize=1.5x", 0xFFFF00, 1},
             {"bordercolor=0x\nstepsize=", 0xFFFF00, 1},
             {"bordercolor=1.5\nstepsize=nan", 0xFFFF00, 1},
             {"bordercolor=\nstepsize=1e40", 0xFFFF00, 1}, // too large for a float
             {"bordercolor=99999999999999999999\nstepsize=inf", 0xFFFF00, 1},
             {"bordercolor=2147483647\nstepsize=2,5", 0x7FFFFFFF, 2.5f}}) { // comma locale
        // The lines are LF-terminated, and the last one gets its line end so it is not dropped as
        // cut short.
        writeFile(iniPath, std::string("[Data]\n") + c.line + "\n");
        Settings s;
        TestSetup t;
        // Unusable numbers are not errors: the read succeeds and the field keeps its default.
        ASSERT_EQ(readSettings(s, t).reason(), "");
        EXPECT_EQ(s.colours.border, c.border) << c.line;
        EXPECT_FLOAT_EQ(t.step, c.step) << c.line;
    }
}

TEST_F(SettingsFile, OutOfRangeStopsAtThatKeyKeepingEarlierValues) {
    struct Case {
        const char* lines;
        const char* key;
    };
    // Each case breaks one key's limit. 0x80000000 is refused while 0x7FFFFFFF is accepted
    // elsewhere, 65536 for proberange, 256 for statusindex, an empty or empty-quoted delimiter,
    // and a serial holding path separators.
    for (auto c : std::initializer_list<Case>{{"gridcolor=-1", "gridcolor"},
                                              {"ptextcolor=0x80000000", "ptextcolor"},
                                              {"stuff=", "stuff"},
                                              {"stuff=\"\"", "stuff"},
                                              {"singledwelltime=-5", "singledwelltime"},
                                              {"dwelltime=-1", "dwelltime"},
                                              {"promptindex=300", "promptindex"},
                                              {"statusindex=256", "statusindex"},
                                              {"pastatus=999", "pastatus"},
                                              {"plotrange=-1", "plotrange"},
                                              {"proberange=65536", "proberange"},
                                              {"totaltime=-1", "totaltime"},
                                              {"serialno=../../etc/x", "serialno"}}) {
        // Keys before and after every failing key, in file order (the file order differs).
        writeFile(iniPath, std::string("[Data]\n") + c.lines +
                               "\nbordercolor=0x0000FF\nsetpointcolor=0xFF\nserialno=42\n"
                               "customfreq1=77\nresultspath=" +
                               root + "/r\n");
        Settings s;
        TestSetup t;
        // This marker would be overwritten by the later customfreq1=77 if reading went on past the
        // failing key.
        t.customPoints[0].frequency = 5;
        const Result<> read = readSettings(s, t);
        // A Result converts to false when it holds an error.
        EXPECT_FALSE(read) << "no error for " << c.lines;
        // rfind at position 0 checks only that the reason starts with the fixed prefix followed by
        // the key and =.
        EXPECT_EQ(
            read.reason().rfind("Settings value out of range: " + std::string(c.key) + "=", 0), 0u)
            << read.reason();
        EXPECT_EQ(s.colours.border, 0x0000FFu) << c.lines;          // read before the error
        EXPECT_FLOAT_EQ(t.customPoints[0].frequency, 5) << c.lines; // never reached
        // resultspath comes after the failing key, so it is never taken and stays empty.
        EXPECT_TRUE(s.resultsPath.empty()) << c.lines;
    }
}

TEST_F(SettingsFile, RecoveryAfterAnErrorShowsTheMessageAndAsksForTheSerial) {
    // promptindex=300 is out of range, so the read stops there after taking the colours and start
    // frequency before it.
    writeFile(iniPath, dataSection("achievecolor=0xFF0000\r\nsetpointcolor=0x0000FF\r\n"
                                   "gridcolor=0x123456\r\nstuff=,\r\nstartfreq=150\r\n"
                                   "promptindex=300\r\n"));
    Settings s;
    TestSetup t;
    t.customPoints[3] = {400, 6};
    EXPECT_FALSE(readSettings(s, t));
    EXPECT_EQ(s.colours.grid, 0x123456u);
    EXPECT_FLOAT_EQ(t.startFrequency, 150);

    // queueInput supplies 7 as the answer to the serial prompt.
    ScriptedOperator op;
    op.queueInput("7");
    // Recovery replaces what the read took, such as the grid colour and start frequency, while the
    // set-point colour and the custom points survive.
    loadRecoveryDefaults(s, t, op);

    // Exactly two items are shown: the confirmation message, then the serial prompt. A third
    // appears only when the answer is refused.
    ASSERT_EQ(op.shown().size(), 2u);
    EXPECT_EQ(op.shown()[0].type, ShownItem::Type::Message);
    EXPECT_EQ(op.shown()[0].kind, MessageKind::Confirmation);
    EXPECT_EQ(op.shown()[0].text, "INI File Missing or Corrupt. Default Values Loaded");
    EXPECT_EQ(op.shown()[1].type, ShownItem::Type::Input);
    // The prompt text is compared whole, including the | between its two parts.
    EXPECT_EQ(op.shown()[1].text, "Cell Serial Number|Enter Current Cell Serial Number");

    EXPECT_EQ(s.colours.achieve, 0x0000FFu); // red, like the set-point trace kept from the file
    EXPECT_EQ(s.colours.setpoint, 0x0000FFu);
    // The grid colour falls back to 0, not to the 0x123456 read before the error.
    EXPECT_EQ(s.colours.grid, 0u);
    EXPECT_EQ(s.colours.border, 0xFFFF00u);
    EXPECT_EQ(s.fileDelimiter, ';');
    EXPECT_EQ(s.probeScale, 26214);
    // The start frequency returns to 100, the same default that a file with no usable settings
    // gives.
    EXPECT_FLOAT_EQ(t.startFrequency, 100);
    EXPECT_FLOAT_EQ(t.autoStepLevel, 0.1f);
    EXPECT_EQ(int(t.eutPrompt), 0);
    EXPECT_EQ(t.paType, 1);
    EXPECT_FLOAT_EQ(t.customPoints[3].frequency, 400); // custom points are kept
    EXPECT_FLOAT_EQ(t.customPoints[3].level, 6);

    // The read stopped before the folders: the defaults are taken so the cell file can be found.
    EXPECT_EQ(s.serialNumber, "0007");
    EXPECT_EQ(s.resultsPath, resultsDefault);
    // The answer 7 is padded to 0007, as when read from a file, and the cell file lies in the
    // default app-data folder.
    EXPECT_EQ(s.cellFilePath, appDataDefault + "/cell0007.csv");
    EXPECT_TRUE(fs::is_directory(appDataDefault));
    EXPECT_TRUE(fs::is_directory(resultsDefault));
}

TEST_F(SettingsFile, RecoverySerialAnswers) {
    struct Case {
        std::optional<std::string> answer;
        const char* serial;
        bool warned;
    };
    // No answer gives 0010. Spaces around the answer are trimmed, an empty answer gives 0000, and
    // a serial holding a slash is refused with a warning and also gives 0010.
    for (const auto& c : std::initializer_list<Case>{{std::nullopt, "0010", false},
                                                     {std::string(" 12345 "), "12345", false},
                                                     {std::string(""), "0000", false},
                                                     {std::string("a/b"), "0010", true}}) {
        Settings s;
        TestSetup t;
        // Folder paths and the set-point colour set before recovery must come through it
        // unchanged.
        s.resultsPath = root + "/kept/results";
        s.appsDataPath = root + "/kept/data/";
        s.colours.setpoint = 0x00FF00;
        ScriptedOperator op;
        op.queueInput(c.answer);
        loadRecoveryDefaults(s, t, op);
        EXPECT_EQ(s.serialNumber, c.serial);
        // The trailing slash on appsDataPath is not doubled when the cell file name is joined to
        // it.
        EXPECT_EQ(s.cellFilePath, root + "/kept/data/cell" + c.serial + ".csv");
        EXPECT_EQ(s.resultsPath, root + "/kept/results");
        EXPECT_EQ(s.colours.setpoint, 0x00FF00u);
        // Two items are shown normally, and the warning for a refused serial is the third.
        EXPECT_EQ(op.shown().size(), c.warned ? 3u : 2u);
        if (c.warned) {
            EXPECT_EQ(op.shown()[2].kind, MessageKind::Warning);
            EXPECT_EQ(op.shown()[2].text, "Invalid Cell Serial Number : a/b");
        }
    }
}

TEST_F(SettingsFile, FoldersFromTheFile) {
    struct Case {
        std::string results;
        std::string expected;
    };
    // A stored absolute folder is used as written, created with its parents and keeping a trailing
    // slash. A relative path, another system's backslash path or an empty value falls back to the
    // default folder.
    for (const auto& c : std::initializer_list<Case>{
             {root + "/deep/a/b/c", root + "/deep/a/b/c"},  // created with parents
             {root + "/trail/", root + "/trail/"},          // as stored by Details
             {"C:\\Users\\lab\\Results\\", resultsDefault}, // another system's folder
             {"Results", resultsDefault},                   // relative
             {"", resultsDefault}}) {
        writeFile(iniPath, "[Data]\nresultspath=" + c.results + "\nappsdatapath=" + root +
                               "/cells/\nserialno=3\n");
        Settings s;
        TestSetup t;
        ASSERT_EQ(readSettings(s, t).reason(), "");
        EXPECT_EQ(s.resultsPath, c.expected);
        // Whichever folder is chosen must exist after the read.
        EXPECT_TRUE(fs::is_directory(c.expected)) << c.expected;
        EXPECT_EQ(s.cellFilePath, root + "/cells/cell0003.csv");
    }
    // No folder was made under the backslash name, which here would be a relative path in the
    // working directory.
    EXPECT_FALSE(fs::exists("C:\\Users\\lab\\Results\\"));
}

TEST_F(SettingsFile, DelimiterSurvivesWhatTheFileCannotHoldPlainly) {
    struct Case {
        char delimiter;
        std::string line;
        char back;
    };
    // Tab and space are written inside double quotes. A lone double quote is written bare and
    // still reads back. A line break cannot be stored and is written as the default semicolon.
    for (const auto& c : std::initializer_list<Case>{{'\t', "stuff=\"\t\"", '\t'},
                                                     {' ', "stuff=\" \"", ' '},
                                                     {'"', "stuff=\"", '"'},
                                                     {'\n', "stuff=;", ';'}}) {
        Settings s;
        TestSetup t;
        s.path = iniPath;
        s.fileDelimiter = c.delimiter;
        ASSERT_EQ(writeSettings(s, t).reason(), "");
        // The line is searched with CR LF on both sides, so a longer value would not match.
        EXPECT_NE(readFile(iniPath).find("\r\n" + c.line + "\r\n"), std::string::npos);
        Settings r;
        r.path = iniPath;
        // t is reused because only the delimiter is checked.
        ASSERT_EQ(readSettings(r, t).reason(), "");
        EXPECT_EQ(r.fileDelimiter, c.back);
    }
}

TEST_F(SettingsFile, UnreadableOrUnwritableFileIsReported) {
    // A folder at iniPath cannot be read as a file, so the read fails with a reason naming the
    // path.
    fs::create_directories(iniPath); // a folder where the file should be
    Settings s;
    TestSetup t;
    s.path = iniPath;
    const Result<> read = readSettings(s, t);
    EXPECT_FALSE(read) << "a folder read as settings";
    EXPECT_EQ(read.reason().rfind("Cannot read " + iniPath + ": ", 0), 0u) << read.reason();
    fs::create_directories(iniPath + "/inside"); // rename over a non-empty folder fails
    // The write reports the path after its Cannot write prefix.
    const Result<> written = writeSettings(s, t);
    EXPECT_EQ(written.reason().rfind("Cannot write " + iniPath + ": ", 0), 0u) << written.reason();
    // The temporary file is gone again.
    int files = 0;
    // Only regular files are counted, so the folder at iniPath does not count but any leftover
    // temporary file beside it would.
    for (auto& e : fs::directory_iterator(fs::path(iniPath).parent_path()))
        files += e.is_regular_file();
    EXPECT_EQ(files, 0);
}

// Bytes that are no settings file give the recovery path (the caller shows "INI File Missing or
// Corrupt. Default Values Loaded") instead of defaults taken without a word; files the Windows
// program or an editor wrote still read.
TEST_F(SettingsFile, AFileThatIsNoSettingsFileIsReportedAndAFreshOneWrittenOverIt) {
    // These are 4096 repeatable pseudo-random bytes: each step multiplies and adds with 32-bit
    // wraparound and keeps the top byte of the state.
    std::string junk;
    uint32_t x = 12345;
    for (int i = 0; i < 4096; ++i) {
        x = x * 1103515245u + 12345u;
        junk += char(x >> 24);
    }
    // FF FE followed by each ASCII character paired with a zero byte is UTF-16 little-endian text
    // with its byte-order mark.
    std::string utf16 = "\xFF\xFE";
    for (char c : std::string("[Data]\r\nstartfreq=150\r\n")) utf16 += std::string{c, '\0'};
    struct Case {
        const char* what;
        std::string text;
    };
    // Each of these must fail to read: binary bytes, a NUL, UTF-16, an escape character, key lines
    // before any section, and a file whose only section is not Data.
    for (const auto& c : std::initializer_list<Case>{
             {"random bytes", junk},
             {"a NUL inside", std::string("[Data]\r\nstartfreq=150\r\n\0\0\r\n", 27)},
             {"UTF-16", utf16},
             {"an escape", "[Data]\r\nstartfreq=150\x1B[2J\r\n"},
             {"text without the section", "startfreq=150\r\nendfreq=300\r\n"},
             {"another program's file", "[Window]\r\nleft=10\r\n"}}) {
        SCOPED_TRACE(c.what);
        writeFile(iniPath, c.text);
        Settings s;
        TestSetup t;
        const Result<> read = readSettings(s, t);
        EXPECT_FALSE(read) << "read without an error";
        EXPECT_EQ(read.reason().rfind("Cannot read " + iniPath + ": ", 0), 0u) << read.reason();
        // The failed read leaves startFrequency at its default 100, not the 150 in the bytes.
        EXPECT_FLOAT_EQ(t.startFrequency, 100);

        // Closing writes a clean file over it, which the next start reads without a word.
        s.path = iniPath;
        // A value other than the default shows that the rewritten file is read back, not defaults.
        t.startFrequency = 175;
        ASSERT_EQ(writeSettings(s, t).reason(), "");
        Settings again;
        TestSetup back;
        EXPECT_EQ(readSettings(again, back).reason(), "");
        EXPECT_FLOAT_EQ(back.startFrequency, 175);
    }
    // The last case left only a [Window] section in the file, and the rewrite kept it beside the
    // new Data section.
    EXPECT_NE(readFile(iniPath).find("[Window]\r\nleft=10\r\n"), std::string::npos)
        << "a text file's own sections are kept";

    // These must read without error: an empty file, blank lines with ; or # comments, single-byte
    // text with non-ASCII bytes and a trailing 0x1A byte, and LF text with a UTF-8 byte-order mark
    // and a lower-case section name.
    for (const auto& c : std::initializer_list<Case>{
             {"empty", ""},
             {"blank lines and comments", "\r\n; settings\r\n# more\r\n\r\n"},
             {"the Windows program's file", "[Data]\r\nbordercolor=65535\r\nserialno=Z\xE9\xFC\r\n"
                                            "resultspath=C:\\Dokumente\\Ergebnisse\r\n"
                                            "[Other]\r\nkey=\xB0\xB1\r\n\x1A"},
             {"LF and a byte-order mark", "\xEF\xBB\xBF[data]\nbordercolor=65535\n"}}) {
        SCOPED_TRACE(c.what);
        writeFile(iniPath, c.text);
        Settings s;
        TestSetup t;
        EXPECT_EQ(readSettings(s, t).reason(), "");
        // Where bordercolor is present its 65535 must be taken; otherwise the default 0xFFFF00
        // stands.
        EXPECT_EQ(s.colours.border,
                  c.text.find("bordercolor") == std::string::npos ? 0xFFFF00u : 65535u);
    }
}

// A file that ends inside its last line was cut short: that line's value may be a prefix of the
// real one, and is not taken. Above all no folder is made at a cut-off path.
TEST_F(SettingsFile, ALastLineWithoutItsLineEndIsNotTaken) {
    // The complete part ends with CR LF, so its values are taken in every case and only the tail
    // varies.
    const std::string complete = "[Data]\r\nstartfreq=150\r\nserialno=42\r\n";
    struct Case {
        std::string tail;
        std::string cutFolder;
    };
    // The tails are a path cut mid-name, a path ending in CR without LF, and a whole resultspath
    // line followed by a cut appsdatapath line, once with CR LF and once with a bare LF.
    for (const auto& c : std::initializer_list<Case>{
             {"resultspath=" + root + "/lab/Resu", root + "/lab/Resu"},
             {"resultspath=" + root + "/lab/Results\r", root + "/lab/Results"},
             {"resultspath=" + root + "/lab/Results\r\nappsdatapath=" + root + "/lab/da",
              root + "/lab/da"},
             {"resultspath=" + root + "/lab/Results\nappsdatapath=" + root + "/lab/da",
              root + "/lab/da"}}) {
        // Clearing lab first means the exists check below sees only folders this read made.
        fs::remove_all(root + "/lab");
        writeFile(iniPath, complete + c.tail);
        Settings s;
        TestSetup t;
        ASSERT_EQ(readSettings(s, t).reason(), "");
        EXPECT_FALSE(fs::exists(c.cutFolder)) << c.tail;
        EXPECT_FLOAT_EQ(t.startFrequency, 150) << c.tail;
        EXPECT_EQ(s.serialNumber, "0042") << c.tail;
        // The results line is whole only when LF or CR LF follows Results; a lone CR does not
        // count.
        const bool resultsWhole = c.tail.find("Results\n") != std::string::npos ||
                                  c.tail.find("Results\r\n") != std::string::npos;
        // A cut results path falls back to the default folder, which is then created.
        EXPECT_EQ(s.resultsPath, resultsWhole ? root + "/lab/Results" : resultsDefault) << c.tail;
        // appsdatapath is either absent or cut in every case, so it always falls back to the
        // default.
        EXPECT_EQ(s.appsDataPath, appDataDefault) << c.tail;
        EXPECT_TRUE(fs::is_directory(s.resultsPath)) << c.tail;
    }
    // A cut number is not taken either: 1 s could be the start of 120 s.
    writeFile(iniPath, complete + "settlelimit=1");
    Settings s;
    TestSetup t;
    ASSERT_EQ(readSettings(s, t).reason(), "");
    // settlelimit keeps 60, the value the round trip writes when nothing is set.
    EXPECT_EQ(s.settleLimitSeconds, 60u);
}

TEST_F(SettingsFile, ALongValueIsCutInTheMessage) {
    // The value is 100000 zeros followed by 300. It parses as 300, which is out of range, and is
    // 100003 characters long.
    writeFile(iniPath, "[Data]\r\npromptindex=" + std::string(100000, '0') + "300\r\n");
    Settings s;
    TestSetup t;
    // The message quotes the first 80 characters of the value, then an ellipsis and the full
    // length.
    EXPECT_EQ(readSettings(s, t).reason(), "Settings value out of range: promptindex=" +
                                               std::string(80, '0') + "... (100003 characters)");
}

// The last printer and paper come back at the next start; a value that would break the file is
// written on one line, and a landscape flag other than 0 or 1 is refused.
TEST_F(SettingsFile, ThePrinterAndPaperAreKeptBetweenStarts) {
    Settings s;
    TestSetup t;
    // Reading first sets s.path to the default place, so the writes below go there.
    ASSERT_EQ(readSettings(s, t).reason(), "");
    s.printer = "Lab_Laser";
    s.paper = "Letter";
    s.paperLandscape = true;
    ASSERT_TRUE(writeSettings(s, t));
    Settings r;
    ASSERT_EQ(readSettings(r, t).reason(), "");
    EXPECT_EQ(r.printer, "Lab_Laser");
    EXPECT_EQ(r.paper, "Letter");
    EXPECT_TRUE(r.paperLandscape);

    // A CR LF inside a value would start a new line in the file, so each of the two characters is
    // written as a space.
    s.printer = "two\r\nlines";
    ASSERT_TRUE(writeSettings(s, t));
    ASSERT_EQ(readSettings(r, t).reason(), "");
    EXPECT_EQ(r.printer, "two  lines");
    EXPECT_EQ(r.paper, "Letter");

    // Unlike the printer and paper strings, the flag is checked on read, and a short value is
    // quoted whole in the message.
    writeFile(iniPath, "[Data]\r\npaperlandscape=2\r\n");
    EXPECT_EQ(readSettings(r, t).reason(), "Settings value out of range: paperlandscape=2");
}
