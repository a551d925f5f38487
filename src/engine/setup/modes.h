#pragma once

#include "store/test_setup.h"

#include <cstdint>

namespace vx {

class Station;

// Shows the panel of the requested test mode, asking first when that would drop active pre-scan
// settings; declined, the current mode stays.
void selectMode(Station& st, TestMode requested);
// The mode the STANDARD SCAN and CUSTOM SCAN buttons request: the pre-scanned variant while
// pre-scan settings are active.
TestMode standardModeRequest(const Station& st);
TestMode customModeRequest(const Station& st);
// "Test Type" chosen: 0 "Normal", 1 "Pre-Scanned".
void testTypeClick(Station& st, int index);
// Writes the custom points into the grid, headings included, clearing the other rows.
void refillCustomGrid(Station& st);

} // namespace vx
