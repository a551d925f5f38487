#pragma once

#include <QStringList>

#include <cstdint>
#include <string>

namespace vx {

// What the command line asks for.
struct CommandLine {
    enum class Adapters { Default, None, Virtual, Library };
    Adapters adapters = Adapters::Default; // Default: libUsbI2cIo.so through the dynamic loader
    std::string scenario;                  // virtual:SCENARIO
    std::string libraryPath;               // library:PATH
    std::string settingsFile;
    std::string logFile;
    bool simulatedTime = false;
    // "run": a headless run of a setup file, results written to a results file.
    bool run = false;
    std::string setupFile;           // --setup
    std::string resultsFile;         // --results
    std::string title;               // --title
    std::string plotFile;            // --plot: the results plot image saved at the end of the run
    uint32_t settleLimitSeconds = 0; // --settle-limit; 0: the settings value
    bool quiet = false;              // --quiet: no progress lines
    bool help = false;
    bool version = false;
    std::string helpText;
};

constexpr const char* kDefaultAdapterLibrary = "libUsbI2cIo.so";

// Parses the arguments (program name first). False, with the reason in error, on a bad option or
// value.
bool parseCommandLine(const QStringList& arguments, CommandLine& out, std::string& error);

} // namespace vx
