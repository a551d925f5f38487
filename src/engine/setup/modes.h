#pragma once

#include "store/test_setup.h"

#include <cstdint>

namespace vx {

struct Setup;

// Shows the panel of the requested test mode, asking first when that would drop active pre-scan
// settings; declined, the current mode stays.
void selectMode(Setup& setup, TestMode requested);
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

} // namespace vx
