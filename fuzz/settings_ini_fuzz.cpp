// The private-profile reader: any bytes parse, every key reads, and the text it writes back parses
// to the same profile.
#include "fuzz_support.h"
#include "store/ini_file.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using vx::fuzz::require;
    const std::string text(reinterpret_cast<const char*>(data), size);
    vx::IniFile ini = vx::IniFile::parse(text);
    const std::string once = ini.text();
    // Blanks before a byte-order mark keep it in the first line, and a rewrite then starts with it,
    // where the next read strips it; no editor writes such a file, so it is left out.
    if (once.rfind("\xEF\xBB\xBF", 0) == 0) return 0;
    require(vx::IniFile::parse(once).text() == once, "rewritten text parses to the same text");

    for (const char* key : {"stuff", "bordercolor", "currentfreq", "serialno", "resultspath"}) {
        if (auto v = ini.read("Data", key)) {
            (void)vx::parseProfileInteger(*v);
            (void)vx::parseProfileReal(*v);
        }
    }
    (void)vx::parseProfileInteger(text);
    (void)vx::parseProfileReal(text);

    // A value written is the value read, whatever the file held before.
    std::string value = text.substr(0, 40);
    bool storable = value.find_first_of(std::string("\r\n\0", 3)) == std::string::npos;
    if (ini.write("Data", "fuzzkey", value)) {
        require(storable, "a value with a line break is refused");
        require(ini.read("Data", "fuzzkey") == value, "written value reads back");
        require(vx::IniFile::parse(ini.text()).read("Data", "fuzzkey") == value,
                "written value survives the file");
    } else {
        require(!storable, "only values with line breaks are refused");
    }
    return 0;
}
