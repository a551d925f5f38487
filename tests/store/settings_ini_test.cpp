/*
 * Checks the INI store: parse reads sections and keys case-insensitively by profile-style rules,
 * write edits the text in place and re-emits every line with CRLF ends, and load and save move
 * whole files on disk. parseProfileInteger and parseProfileReal are checked against tables of
 * accepted and refused spellings. Only the last test needs the temporary-folder fixture, so it
 * alone uses the IniFileTest alias.
 */
#include "settings_test_env.h"

#include "store/ini_file.h"

#include <filesystem>

using namespace vx;

using IniFileTest = SettingsEnv;

TEST(IniFile, ReadsLikeThePrivateProfileFunctions) {
    // Mixes LF and CRLF ends and starts with three bytes before any header. The key before the
    // first section header belongs to no section, so reading it under Data finds nothing. The line
    // without '=' must not stop the parse.
    const IniFile ini = IniFile::parse("\xEF\xBB\xBF"
                                       "orphan=1\n"
                                       "[data]\r\n"
                                       "  Stuff =  ;  \r\n"
                                       "; comment=1\n"
                                       "quoted=\"  spaced  \"\n"
                                       "single='x'\n"
                                       "half=\"x\n"
                                       "eightbit=caf\xE9\n"
                                       "dup=first\n"
                                       "DUP=second\n"
                                       "noequals\n"
                                       "[ Second ]\n"
                                       "stuff=other\n"
                                       "[DATA]\n"
                                       "late=1\n");
    // Section and key match ignoring case, and spaces round key and value are trimmed. So '  Stuff
    // =  ;  ' yields ';': a semicolon after '=' is kept as the value rather than starting a
    // comment.
    EXPECT_EQ(ini.read("DATA", "stuff"), ";");
    // Matching double or single quotes are stripped and the spaces inside them kept. A lone
    // opening quote stays part of the value, and a byte above 127 passes through unchanged.
    EXPECT_EQ(ini.read("Data", "quoted"), "  spaced  ");
    EXPECT_EQ(ini.read("Data", "single"), "x");
    EXPECT_EQ(ini.read("Data", "half"), "\"x");
    EXPECT_EQ(ini.read("Data", "eightbit"), "caf\xE9");
    // dup and DUP are the same key, and the first line wins. '[ Second ]' is found as 'second'
    // because the text between the brackets is trimmed.
    EXPECT_EQ(ini.read("Data", "dup"), "first");
    EXPECT_EQ(ini.read("second", "STUFF"), "other");
    // A line starting with ';' is a comment, so its text is never a key.
    EXPECT_EQ(ini.read("Data", "; comment"), std::nullopt);
    EXPECT_EQ(ini.read("Data", "late"), std::nullopt); // the first of duplicate sections is read
    EXPECT_EQ(ini.read("Data", "orphan"), std::nullopt);
    EXPECT_EQ(ini.read("Data", "missing"), std::nullopt);
    EXPECT_EQ(ini.read("Nope", "stuff"), std::nullopt);
}

TEST(IniFile, WritesInPlaceWithCrLfAndKeepsEverythingElse) {
    IniFile ini = IniFile::parse("# top\n[Data]\nA=1\n; note\n\n[Other]\nb=2\n");
    // Writing an existing key replaces its value on its own line and keeps the stored spelling
    // 'A'. A new key goes after the section's last non-blank line, here after '; note' and before
    // the blank line. A new section is appended at the end.
    ASSERT_TRUE(ini.write("data", "a", "10"));
    ASSERT_TRUE(ini.write("Data", "c", "3"));
    // A value with a leading space is written in double quotes so the trim on read does not lose
    // the space; the parse below reads it back to prove the round trip.
    ASSERT_TRUE(ini.write("New", "d", " padded"));
    EXPECT_EQ(ini.text(), "# top\r\n[Data]\r\nA=10\r\n; note\r\nc=3\r\n\r\n[Other]\r\nb=2\r\n"
                          "[New]\r\nd=\" padded\"\r\n");
    EXPECT_EQ(IniFile::parse(ini.text()).read("New", "d"), " padded");
    // A value holding LF or NUL could not survive on one line, so write refuses it with a reason
    // and adds no key. The length argument keeps the NUL that a plain literal would cut off.
    for (const std::string& unstorable : {std::string("two\nlines"), std::string("nul\0", 4)}) {
        EXPECT_EQ(ini.write("Data", "e", unstorable).reason(),
                  "a settings value cannot hold a line break or NUL");
        EXPECT_EQ(ini.read("Data", "e"), std::nullopt);
    }
    EXPECT_EQ(IniFile().text(), "");
}

// Integers take spaces round the number, one sign, and a 0x or 0X hex prefix after the sign.
// Anything else is refused, including a decimal point, '$' or an empty hex part. Both int64 ends
// are accepted, and one past INT64_MAX is refused rather than wrapped.
TEST(ProfileNumbers, IntegerAndRealForms) {
    struct I {
        const char* text;
        std::optional<int64_t> value;
    };
    for (auto c : std::initializer_list<I>{{"42", 42},
                                           {" -42 ", -42},
                                           {"+7", 7},
                                           {"0x1F", 31},
                                           {"0XfF", 255},
                                           {"-0x10", -16},
                                           {"0x", std::nullopt},
                                           {"0x-1", std::nullopt},
                                           {"--1", std::nullopt},
                                           {"1.0", std::nullopt},
                                           {"$FF", std::nullopt},
                                           {"", std::nullopt},
                                           {"9223372036854775807", INT64_MAX},
                                           {"9223372036854775808", std::nullopt},
                                           {"-9223372036854775808", INT64_MIN}})
        EXPECT_EQ(parseProfileInteger(c.text), c.value) << c.text;

    struct R {
        const char* text;
        std::optional<double> value;
    };
    // Reals take a sign, a leading point and an exponent. One comma with no point counts as the
    // decimal mark, so '3,25' is 3.25, while '1,000.5' and '1,2,3' are refused. Non-finite words,
    // hex, overflow to infinity and trailing text all fail.
    for (auto c : std::initializer_list<R>{{"0.100000001490116", 0.100000001490116},
                                           {"-2.5", -2.5},
                                           {"+.5", 0.5},
                                           {"1E-6", 1e-6},
                                           {"9.99999997475243E-7", 9.99999997475243e-7},
                                           {"3,25", 3.25},
                                           {"1,000.5", std::nullopt},
                                           {"1,2,3", std::nullopt},
                                           {"nan", std::nullopt},
                                           {"INF", std::nullopt},
                                           {"0x10", std::nullopt},
                                           {"1e999", std::nullopt},
                                           {"", std::nullopt},
                                           {"12 V/m", std::nullopt}})
        EXPECT_EQ(parseProfileReal(c.text), c.value) << c.text;
}

TEST_F(IniFileTest, LoadAndSaveReplaceTheFileWhole) {
    // root holds no file yet, so loading finds nothing and yields an empty file rather than a
    // failure.
    const std::string path = root + "/Veltrix.INI";
    EXPECT_EQ(IniFile::load(path).value().text(), ""); // missing: empty, not an error
    writeFile(path, "[Data]\nx=1\n");
    // Uncommon permissions let the check after save show that replacing the file keeps its mode.
    std::filesystem::permissions(path, std::filesystem::perms(0640));
    Result<IniFile> loaded = IniFile::load(path);
    ASSERT_EQ(loaded.reason(), "");
    IniFile& ini = loaded.value();
    ASSERT_TRUE(ini.write("Data", "x", "2"));
    ASSERT_EQ(ini.save(path).reason(), "");
    EXPECT_EQ(readFile(path), "[Data]\r\nx=2\r\n");
    EXPECT_EQ(std::filesystem::status(path).permissions(), std::filesystem::perms(0640));
    int entries = 0;
    // Counts everything directly in root; only the INI itself should be there after save.
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(root)) ++entries;
    EXPECT_EQ(entries, 1); // no temporary file left behind

    // Saving through a link replaces the file it points to and keeps the link.
    const std::string link = root + "/link.INI";
    std::filesystem::create_symlink(path, link);
    ASSERT_TRUE(ini.write("Data", "x", "3"));
    ASSERT_EQ(ini.save(link).reason(), "");
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(readFile(path), "[Data]\r\nx=3\r\n");

    // A parent folder that does not exist makes save fail, and the reason names the path followed
    // by the system's error text.
    const std::string nowhere = root + "/no/such/folder/Veltrix.INI";
    EXPECT_EQ(ini.save(nowhere).reason(),
              "Cannot write " + nowhere + ": No such file or directory");
}
