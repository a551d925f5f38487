#pragma once

#include "store/test_setup.h"

#include <array>
#include <cstdint>
#include <string>

namespace vx {

struct Setup;

// Shows the panel of the requested test mode, asking first when that would drop active pre-scan
// settings; declined, the current mode stays.
void selectMode(Setup& setup, TestMode requested);

// The breakpoints a sweep of this setup takes its target field from: a standard sweep's field
// at start and finish, or a custom sweep's rows; the rest are 0.
std::array<FrequencyLevel, 30> sweepBreakpoints(const Setup& setup);
// The mode the STANDARD SCAN and CUSTOM SCAN buttons request: the pre-scanned variant while
// pre-scan settings are active.
TestMode standardModeRequest(const Setup& setup);
TestMode customModeRequest(const Setup& setup);
// "Test Type" chosen: 0 "Normal", 1 "Pre-Scanned".
void testTypeClick(Setup& setup, int index);
// A Standard or Custom test with test type "Pre-Scanned" runs as its pre-scanned variant.
void takeTestType(Setup& setup);
// Writes the custom points into the grid, headings included, clearing the other rows.
void refillCustomGrid(Setup& setup);

// The end of a pre-scan acquisition: its settings are active, test type "Pre-Scanned" selected
// and "Plot Pre-Scan" shown.
void takeAcquiredPreScan(Setup& setup);
void endPreScanAcquisition(Setup& setup);
// A results or setup file of a normal mode: test type "Normal", its group disabled, pre-scan
// settings off.
void resetTestTypeToNormal(Setup& setup);

// PRE-SCAN: a pre-scan levels the plain mode, with test type "Normal", and shows the acquisition
// caption while it runs.
void takeBaseMode(Setup& setup);
void beginPreScanAcquisition(Setup& setup);
// The pre-scan file whose setup the pre-scan settings describe.
void takePreScanFile(Setup& setup, const std::string& path);
// A pre-scan file opened: its setup displayed (validated when stored pre-scanned), test type
// "Pre-Scanned" selected, the mode made pre-scanned, the settings active and the report panel
// shown.
void activateOpenedPreScan(Setup& setup);
// The operator declined to give up the pre-scan settings: the setup of the active pre-scan file
// comes back, and the panels show it.
void rereadActivePreScan(Setup& setup);

// A setup read from a file, with its mode.
void takeLoadedSetup(Setup& setup, const TestSetup& values, TestMode mode);

} // namespace vx
