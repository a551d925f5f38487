#pragma once

#include "link/front_panel.h"
#include "link/output_line.h"

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

// The engineering test window's work, reached through the engineering password: raw blocks and
// packet strings to either unit, the synthesiser adapter's output lines, a drive command by hand,
// the input lines, the probe scale and the wider adapter search. While the window is open the
// status poll keeps off the bus and every raw synthesiser read is echoed into the window's memo.
namespace vx {

struct Lifecycle;

// What the window shows; names say what each value is.
struct EngineeringBench {
    static constexpr size_t kHistoryItems = 20; // packet strings kept in the history
    static constexpr size_t kMemoLines = 2000;  // memo lines kept, the oldest dropped first

    bool orvidTarget = false;     // raw reads, writes and the input read go to the Orvid unit
    std::string slaveAddressText; // "I2C Slave Address = 154"
    std::string probeRangeText;   // the "Probe Range" box as the window opened
    std::string handleText;       // "USBHandle " + the handle of the last raw read
    std::string bytesReadText;    // n + " Bytes Read"
    std::string responseText;     // "Response : " after a send, or why the text was not sent
    std::string instanceText;     // the instance the wider search is at
    std::array<uint8_t, 20> inputLines{};       // levels at the last "Force Read", 1 high
    std::vector<std::string> history;           // packet strings sent, at most kHistoryItems
    LampColour amplifierLamp = LampColour::Off; // green after "Amp ON", red after "Amp OFF"

    // The memo: raw blocks, two lines each. memoAdded counts every line ever added, so a window
    // can tell which lines it has not shown yet.
    std::deque<std::string> memo;
    uint64_t memoAdded = 0;
    void addMemoLine(const std::string& line);
};

// Lamps of the window, from the output line states, the EUT fault latch and the last input read.
struct EngineeringLamps {
    bool pllSwitch, range0, range1, modulation, eutPrompt; // output lines 0, 9, 10, 11, 12
    LampColour amplifier;
    bool eutStatus; // the EUT fault latch
    bool paStatus;  // input line 17 high at the last "Force Read"
};
EngineeringLamps engineeringLamps(const Lifecycle& life);

// The history rule of the packet box: a text not yet in the list is appended (an empty text counts
// as present); past kHistoryItems the second item goes, the first one stays.
void addToPacketHistory(std::vector<std::string>& history, const std::string& text);

// Opening: the status poll stops, the target is the synthesiser unit, the probe scale shows.
void openEngineeringTest(Lifecycle& life);
// Closing by any way: the status poll resumes.
void closeEngineeringTest(Lifecycle& life);
void chooseEngineeringTarget(Lifecycle& life, bool orvid);
// "I2C Read": one 64-byte block from the target into the memo.
void readRawBlockOnce(Lifecycle& life);
// A raw 64-byte block a poll read, shown in the memo as two lines of 32 bytes.
void showRawBlock(Lifecycle& life, const std::array<uint8_t, 64>& block);
// "Send I2C String": the typed packet string to the target. Text the packet-string parser refuses
// is not sent and the reason shows in the response line. False when nothing was sent.
bool sendTypedPacket(Lifecycle& life, const std::string& text);
// "Set Amplitude": the level command "82" to the probe count typed; anything but a count 0..65535
// sends nothing.
bool sendTestAmplitude(Lifecycle& life, const std::string& text);
// "Modulation 1KHz", "EUT Prompt": the output line to its other level.
void toggleTestLine(Lifecycle& life, OutputLine line);
// "Amp ON" / "Amp OFF": the amplifier enable line.
void switchAmplifierEnable(Lifecycle& life, bool on);
// "Force Read": the target's input lines, then a status poll of the synthesiser unit.
void forceReadInputs(Lifecycle& life);
// "Enumerate all USB Devices": the adapter search over instances 0 to 127 with the typed "delay
// Ticks" after each, then the units found are brought up as the start-up search does. A delay that
// is not a whole number 0..255 is refused with a message.
bool searchAllAdapters(Lifecycle& life, const std::string& delayTicksText);
// "Back": takes the probe scale typed (0..65535) and writes the settings file. A value that is not
// such a number is refused with a message and changes nothing; false then, and the window stays.
bool leaveEngineeringTest(Lifecycle& life, const std::string& probeRangeText);

} // namespace vx
