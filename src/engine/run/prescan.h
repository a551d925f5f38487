#pragma once

// PRE-SCAN / STOP: a sweep levelled point by point without the EUT's dwell, recording the drive
// and range byte each point needed, so that a pre-scanned test can replay them.
namespace vx {

struct Run;

// Starts an acquisition when none runs (asking "Overwrite Existing Pre-Scan Data ?" while pre-scan
// settings are active) and returns when it has ended; during one, stops it, discarding it.
void startOrStopPreScan(Run& run);

} // namespace vx
