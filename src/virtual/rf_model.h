#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The RF side of the virtual installation: amplifiers, the test cell and the field probe. Drive in,
// field in the cell out, probe voltage from field. The shipped cell characteristics file is
// generated from the same probe model, so the program's conversions agree with what the unit
// reports.
namespace vx::sim {

// Counter-based noise: one seed, stream and index always give the same value, whatever order values
// are asked in, so lazily stepped units stay repeatable.
double gaussianNoise(uint64_t seed, uint64_t stream, uint64_t index);

// Where the synthesiser's output goes, over time: the Orvid unit's relays (or the operator, when
// the installation has no Orvid unit) set it; the synthesiser reads it at each moment of its loop.
class RfPath {
public:
    static constexpr int kDisconnected = 1;
    static constexpr int kAmplifier1 = 2;
    static constexpr int kAmplifier2 = 3;

    // Routing in force from the given moment on (moments must not go backwards).
    void route(int routing, int64_t fromMs);
    int routingAt(int64_t ms) const;
    // No Orvid unit: the operator has connected the right amplifier for every frequency.
    void setSwitchedByOperator(bool on) { byOperator_ = on; }
    bool switchedByOperator() const { return byOperator_; }

private:
    std::vector<std::pair<int64_t, int>> changes_;
    bool byOperator_ = false;
};

// Amplifiers and cell: field (V/m) at the EUT position for a synthesiser output amplitude (0..1,
// 1 = full drive). Each amplifier saturates softly at its own frequency-dependent maximum field.
class RfModel {
public:
    // Amplifier 1 serves up to 1050 MHz and amplifier 2 from 1000 MHz: the program keeps
    // amplifier 1 for a scan that ends at or below 1050 MHz.
    static constexpr double kAmplifier1To = 1050.0;
    static constexpr double kAmplifier2From = 1000.0;
    // An amplifier's band does not end in a cliff: it still serves a little way past its edges,
    // more than a synthesiser step, so a frequency made a step off its nominal value is served.
    static constexpr double kEdgeMarginMHz = 0.25;
    static bool serves(int routing, double fMHz);
    // The routing an operator picks for a frequency: amplifier 1 below 1000 MHz, else amplifier 2.
    static int suitableRouting(double fMHz) { return fMHz < kAmplifier2From ? 2 : 3; }

    double field(double fMHz, double amplitude, int routing, bool paTripped) const;
    // Field at saturation of amplifier 1 or 2 at that frequency, scenario override included.
    double saturationField(double fMHz, int amplifier) const;

    // Scenario overrides of the saturation field (0: the amplifier's own).
    double maxField1 = 0;
    double maxField2 = 0;
};

// The field probe: a smooth, slightly compressive response with a frequency-dependent sensitivity.
namespace probe {
constexpr double kCountsPerVolt = 26214.0;
double sensitivity(double fMHz);
double voltage(double fieldVm, double fMHz);
} // namespace probe

// The shipped cell characteristics file (data/virtual-cell.csv): band split 200 MHz, field range 2
// (breakpoints 3, 7, 12 and 20 V/m), probe scale 26214 and a curve factor fitted to the probe above
// 20 V/m.
namespace cellfile {
constexpr double kBandSplit = 200.0;
constexpr int kFieldRange = 2;
constexpr double kBreakpoints[5] = {0.0, 3.0, 7.0, 12.0, 20.0};
std::vector<double> frequencies();
double curveFactor();
// The whole file, CR LF line ends.
std::string text();
} // namespace cellfile

} // namespace vx::sim
