#pragma once

#include "store/analogue_file.h"

#include <cstdint>
#include <string>

namespace vx {

// The auxiliary analogue channels for the life of the program, with what the analogue windows
// share: the file they came from, the graphs chosen and the frequency window of their X axes.
// Only an analogue values file fills the points; a test run never writes here.
struct AnalogueStore {
    AnalogueChannels data;
    std::string fileName;         // the last file read, shown as the windows' caption
    uint8_t graphMask = 1;        // bit j: channel j's graph is shown
    float auxStartFrequency = 20; // MHz
    float auxEndFrequency = 3000; // MHz
};

// The scale a channel's graph is drawn on: the one set for it or, when none is (top and bottom
// equal, as every channel starts), one from the readings held, so a file read shows its traces.
struct ChannelScale {
    float bottom = 0;
    float top = 0;
    bool fromReadings = false; // no scale was set: this one comes from the data
    friend bool operator==(const ChannelScale&, const ChannelScale&) = default;
};
// The readings' range with a twentieth of it either side; a constant reading gets a band of a
// tenth of its size (or 1.0 about 0) either side. With no points held, the band about 0.
ChannelScale channelScale(const AnalogueChannels& data, int channel);
// The name shown for a channel: the one set for it, else "chan j" as the single trace's channel
// group lists it.
std::string channelName(const AnalogueChannels& data, int channel);

// Reads an analogue values file into the store: its points replace the store's, and the file
// becomes the caption. The reason it could not be read, or empty; a failed read changes nothing.
std::string openAnalogueValues(AnalogueStore& store, const std::string& path, char delimiter);

// Writes the store's points to path (replacing a file of that name); the reason it could not be
// written, or empty.
std::string saveAnalogueValues(const AnalogueStore& store, const std::string& path,
                               const std::string& clockText);

// The start of the frequency window that unit identification gives for the synthesiser found
// (its lowest frequency, to a whole number).
void takeIdentifiedStart(AnalogueStore& store, float minFrequency);

} // namespace vx

#include "platform/operator.h"

#include <optional>

namespace vx {

// The open dialog of analogue values files (File, Open, and the analogue windows' "Files") and
// the save dialog of File, Save As.
FileDialogSpec analogueOpenDialog();
FileDialogSpec analogueSaveDialog();

// Runs the open dialog and reads the file chosen; a file that cannot be read is reported in an
// error box. True when a file was read.
bool chooseAndOpenAnalogueValues(AnalogueStore& store, Operator& op, char delimiter);
// Runs the save dialog and writes the file chosen; a failure is reported in an error box.
bool chooseAndSaveAnalogueValues(const AnalogueStore& store, Operator& op,
                                 const std::string& clockText);

} // namespace vx
