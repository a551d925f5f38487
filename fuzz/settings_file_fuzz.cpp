// The settings file as the program reads it at start-up, from its text: the same key walk as the
// file, without the disk (the working folders it names are not created, the user's default folders
// are looked up once). A file that reads without error is written back, its other sections and
// keys kept, to a profile that reads to the same values.
#include "fuzz_support.h"
#include "store/ini_file.h"
#include "store/settings.h"
#include "store/settings_file.h"

#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using vx::fuzz::require;
    static const vx::DefaultFolders defaults = vx::userDefaultFolders();
    vx::IniFile file =
        vx::IniFile::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    // One of each per process, as the program has: a test setup is large, and a read sets every
    // value the file holds before anything is written from it.
    static vx::Settings settings;
    static vx::TestSetup setup;
    if (!vx::readSettingsFrom(file, settings, setup, defaults, vx::WorkingFolders::Leave)) return 0;
    require(bool(vx::writeSettingsInto(file, settings, setup)), "the settings read can be written");

    // Read back from the profile as written: that its text parses to the same profile is
    // settings_ini_fuzz's to check.
    const vx::IniFile& written = file;
    static vx::Settings again;
    static vx::TestSetup againSetup;
    require(
        bool(vx::readSettingsFrom(written, again, againSetup, defaults, vx::WorkingFolders::Leave)),
        "the program's own settings file reads back");
    // What was written leads the section, in the walk's order.
    const auto rewritten = vx::settingsKeys(again, againSetup);
    size_t n = 0;
    bool same = true;
    written.forEachKey("Data", [&](std::string_view key, std::string_view value) {
        if (n < rewritten.size())
            same = same && key == rewritten[n].first && value == rewritten[n].second;
        ++n;
    });
    require(n >= rewritten.size() && same, "settings survive a write and a read");
    return 0;
}
