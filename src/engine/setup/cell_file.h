#pragma once

#include "platform/result.h"

// The current cell's characteristics file: loading it, and the cell data a run cannot do without.
namespace vx {

struct Setup;

// Loads the current cell's characteristics file. A missing or refused file shows "Cell File is
// Missing or Corrupt! Please Re-Load." with the file, the folder it was looked for in and where to
// install one, and keeps what is in memory: data loaded earlier goes on serving.
void loadCellFile(Setup& setup);

// The cell data a RUN or PRE-SCAN needs before anything is sent to the units. With calibration
// rows in memory there is nothing to check. With none, the cell file is read once more (it may
// have been put in place since); failing that the operator is shown why, and the failure says it
// naming the file.
Result<> cellDataForRun(Setup& setup);

} // namespace vx
