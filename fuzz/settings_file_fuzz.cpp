// The settings file as the program reads it at start-up, through a real file. A file that reads
// without error writes back to a file that reads to the same values.
#include "fuzz_support.h"
#include "store/ini_file.h"
#include "store/settings.h"
#include "store/settings_file.h"

#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using vx::fuzz::require;
    const std::string& scratch = vx::fuzz::scratchFolder();
    vx::IniFile ini =
        vx::IniFile::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    // The reader creates the folders the file names; keep them inside the scratch folder.
    ini.write("Data", "resultspath", scratch + "/results");
    ini.write("Data", "appsdatapath", scratch + "/appdata");
    const std::string text = ini.text();
    const std::string path = vx::fuzz::writeScratchFile(
        "Veltrix.INI", reinterpret_cast<const uint8_t*>(text.data()), text.size());

    vx::Settings settings;
    settings.path = path;
    vx::TestSetup setup;
    try {
        vx::readSettings(settings, setup);
    } catch (const vx::SettingsError&) {
        return 0;
    }
    vx::writeSettings(settings, setup);
    const std::string first = fileText(path);

    vx::Settings again;
    again.path = path;
    vx::TestSetup againSetup;
    try {
        vx::readSettings(again, againSetup);
    } catch (const vx::SettingsError&) {
        require(false, "the program's own settings file reads back");
    }
    vx::writeSettings(again, againSetup);
    require(fileText(path) == first, "settings survive a write and a read");
    return 0;
}
