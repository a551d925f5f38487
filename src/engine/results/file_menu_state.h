#pragma once

#include <cstdint>
#include <string>

namespace vx {

// What the File menu shows on the main window, named after the controls.
struct FileMenuState {
    std::string titleCaption = "Title :"; // title strip: the test title
    // Monitor panel: "File : " + the name of the results file whose results are in memory.
    std::string resultsFileCaption;
    std::string setupFileCaption; // setup panel caption: path of the loaded setup-only file
    bool saveResultsEnabled = false;
    bool savePreScansEnabled = false; // Save As, "&Pre-Scans...": pre-scan data present
    // The file the results in memory were read from or last written to; empty while they are no
    // file's (a run's new results, or none).
    std::string resultsFile;
    // Results measured, recovered or retitled since they were last read or written: closing or
    // clearing now would lose them.
    bool resultsUnsaved = false;
    // The results file the test archive kept of the run whose results are in memory; empty when
    // they are not a kept run's.
    std::string resultsArchived;
    int64_t resultsArchivedRecord = 0; // its record's id; 0 when the record was not written
};

} // namespace vx
