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
    // "run": a headless run of a setup file (or of a pre-scan file's pre-scanned test), results
    // written to a results file. "prescan": a headless pre-scan of a setup file, written to a
    // pre-scan file.
    bool run = false;
    bool prescan = false;
    bool headless() const { return run || prescan; }
    std::string setupFile;           // --setup
    std::string preScanFile;         // --prescan
    std::string resultsFile;         // --results
    std::string title;               // --title
    std::string plotFile;            // --plot: the results plot image saved at the end of the run
    uint32_t settleLimitSeconds = 0; // --settle-limit; 0: the settings value
    bool quiet = false;              // --quiet: no progress lines
    // "report": the reports of a results file (--results) written as PDF files.
    bool report = false;
    std::string plotReportFile; // --plot-report
    std::string tabularFile;    // --tabular
    enum class PageSize { A4, Letter };
    PageSize pageSize = PageSize::A4; // --page-size
    // "recover": the results of an interrupted run's journal written as a results file
    // (--results).
    bool recover = false;
    std::string journalFile; // --journal: a kept journal instead of the program's own
    // --analogue: the window offers the auxiliary analogue channels (menu and files).
    bool analogue = false;
    bool help = false;
    bool version = false;
    std::string helpText;
};

constexpr const char* kDefaultAdapterLibrary = "libUsbI2cIo.so";

// Parses the arguments (program name first). False, with the reason in error, on a bad option or
// value.
bool parseCommandLine(const QStringList& arguments, CommandLine& out, std::string& error);

} // namespace vx
