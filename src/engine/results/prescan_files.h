#pragma once

#include "engine/run_state.h"
#include "platform/operator.h"

#include <string>

// The pre-scan files: File, Open, "&Pre-Scans..." and Save As, "&Pre-Scans...", and the file a
// finished acquisition leaves.
namespace vx {

struct Results;

FileDialogSpec openPreScanDialog(); // "Use Pre-Scan Values"
FileDialogSpec savePreScanDialog(); // "Save Pre-Scan Values"

// Open, "&Pre-Scans...": the pre-scan guard, the dialog, then openPreScanFile.
void chooseAndOpenPreScans(Results& results);
// Save As, "&Pre-Scans...": the dialog, then savePreScanFile.
void chooseAndSavePreScans(Results& results);

// Reads the file; only when the whole of it reads are the results cleared and its setup, drives
// and point count taken, the test made pre-scanned and the report panel shown. False (and nothing
// changed) after telling the operator why.
bool openPreScanFile(Results& results, const std::string& path);
// The setup block and a line per measured frequency (fixed 8:3); the file becomes the active one.
bool savePreScanFile(Results& results, const std::string& path);

// The end of an acquisition: "tempprescan.psc" in the application data folder, frequencies in the
// scientific form. When it cannot be written the operator is told; the acquisition stays in
// memory for Save Pre-Scans. Returns the path written, empty when none.
std::string saveAcquiredPreScan(Results& results);
constexpr const char* kAcquiredPreScanName = "tempprescan.psc";

// An acquisition that ended before its last point (or with a point it could not measure) is no
// pre-scan of its setup. The points acquired in order from the first, if any, are written in the
// same format beside the finished acquisition's file, under a name that says so, and the operator
// is told which points it holds; nothing is made active. Returns the path written, empty when
// none.
std::string saveAbandonedPreScan(Results& results);
constexpr const char* kPartialPreScanName = "tempprescan-partial.psc";
// The acquisition now ending with this code finished its sweep with every point's drive recorded.
bool acquisitionComplete(const Results& results, RunEndCode ended);

} // namespace vx
