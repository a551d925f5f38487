#include "app/command_line.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

bool parse(QStringList args, CommandLine& cl, std::string& error) {
    args.prepend("veltrix3");
    return parseCommandLine(args, cl, error);
}

TEST(CommandLine, AdapterSourcesAndFiles) {
    CommandLine cl;
    std::string error;
    ASSERT_TRUE(parse({}, cl, error)) << error;
    EXPECT_EQ(cl.adapters, CommandLine::Adapters::Default);
    EXPECT_FALSE(cl.simulatedTime);

    ASSERT_TRUE(parse({"--adapters", "virtual:demo.scn", "--time", "simulated", "--settings",
                       "/tmp/V.INI", "--log", "/tmp/v.log"},
                      cl, error))
        << error;
    EXPECT_EQ(cl.adapters, CommandLine::Adapters::Virtual);
    EXPECT_EQ(cl.scenario, "demo.scn");
    EXPECT_TRUE(cl.simulatedTime);
    EXPECT_EQ(cl.settingsFile, "/tmp/V.INI");
    EXPECT_EQ(cl.logFile, "/tmp/v.log");

    ASSERT_TRUE(parse({"--adapters=library:/opt/lib/libUsbI2cIo.so"}, cl, error)) << error;
    EXPECT_EQ(cl.adapters, CommandLine::Adapters::Library);
    EXPECT_EQ(cl.libraryPath, "/opt/lib/libUsbI2cIo.so");

    ASSERT_TRUE(parse({"--adapters", "none"}, cl, error));
    EXPECT_EQ(cl.adapters, CommandLine::Adapters::None);
    EXPECT_FALSE(cl.analogue);
    ASSERT_TRUE(parse({"--analogue"}, cl, error));
    EXPECT_TRUE(cl.analogue);
    ASSERT_TRUE(parse({"--version"}, cl, error));
    EXPECT_TRUE(cl.version);
    ASSERT_TRUE(parse({"--help"}, cl, error));
    EXPECT_TRUE(cl.help);
    EXPECT_EQ(cl.helpText.rfind("Usage: veltrix3 [options] run prescan report recover\n", 0), 0u)
        << cl.helpText;
    EXPECT_NE(cl.helpText.find("--adapters"), std::string::npos);
    EXPECT_NE(cl.helpText.find("recover"), std::string::npos);

    ASSERT_TRUE(parse({"recover", "--results", "r.RF", "--journal", "kept.journal"}, cl, error))
        << error;
    EXPECT_TRUE(cl.recover);
    EXPECT_FALSE(cl.headless()); // no run: no units are searched
    EXPECT_EQ(cl.resultsFile, "r.RF");
    EXPECT_EQ(cl.journalFile, "kept.journal");
}

TEST(CommandLine, BadValuesAreRefusedWithTheReason) {
    const QStringList bad[] = {
        {"--adapters", "usb"},
        {"--adapters", "library:"},
        {"--adapters", "virtual:"},
        {"--time", "fast"},
        {"--time", "simulated"},
        {"--time", "simulated", "--adapters", "none"},
        {"--bogus"},
        {"stray"},
        {"--settings"},
        {"recover"},
        {"recover", "--results", "r.RF", "--adapters", "virtual"},
        {"run", "--setup", "s.STP", "--results", "r.RF", "--journal", "j"},
        {"run", "--setup", "s.STP", "--results", "r.RF", "--analogue"},
    };
    for (const auto& args : bad) {
        CommandLine cl;
        std::string error;
        EXPECT_FALSE(parse(args, cl, error)) << args.join(' ').toStdString();
        EXPECT_FALSE(error.empty()) << args.join(' ').toStdString();
    }
}

} // namespace
} // namespace vx
