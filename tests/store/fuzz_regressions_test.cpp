// Inputs the fuzz targets in fuzz/ found faults with, replayed through the same readers. Each
// folder of tests/data/fuzz holds the inputs of one reader; every file in it must load as its case
// below says.
#include "store/ini_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace vx {
namespace {

std::vector<std::string> inputsOf(const std::string& reader) {
    std::vector<std::string> texts;
    const auto folder = std::filesystem::path(VELTRIX_TEST_DATA) / "fuzz" / reader;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        texts.push_back(s.str());
    }
    return texts;
}

// A settings file is rewritten at every close; the rewrite must read as the file it came from.
TEST(FuzzRegressions, SettingsTextReadsTheSameAfterARewrite) {
    const auto inputs = inputsOf("settings_ini");
    ASSERT_FALSE(inputs.empty());
    for (const auto& input : inputs) {
        const std::string once = IniFile::parse(input).text();
        EXPECT_EQ(IniFile::parse(once).text(), once);
    }
}

TEST(FuzzRegressions, RepeatedByteOrderMarksDoNotHideTheFirstSection) {
    const IniFile ini = IniFile::parse("\xEF\xBB\xBF\xEF\xBB\xBF[Data]\r\nserialno=0042\r\n");
    EXPECT_EQ(ini.read("Data", "serialno"), "0042");
    EXPECT_EQ(ini.text(), "[Data]\r\nserialno=0042\r\n");
}

} // namespace
} // namespace vx
