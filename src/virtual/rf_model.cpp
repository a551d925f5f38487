#include "virtual/rf_model.h"

#include "platform/formats.h"

#include <algorithm>
#include <cmath>

namespace vx::sim {

namespace {

constexpr double kPi = 3.14159265358979323846;

uint64_t mix(uint64_t z) {
    z += 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

double unitInterval(uint64_t bits) {
    return (double(bits >> 11) + 0.5) * (1.0 / 9007199254740992.0);
}

// Saturated field of each amplifier in this cell, before any scenario override.
double ownSaturation(double fMHz, int amplifier) {
    const double lf = std::log(std::max(fMHz, 1.0));
    if (amplifier == 1) return 78.0 - 16.0 * fMHz / 1000.0 + 3.0 * std::sin(3.0 * lf);
    return 56.0 - 8.0 * (fMHz - 1000.0) / 2000.0 + 2.0 * std::sin(2.5 * lf + 0.7);
}

// Field per unit of drive amplitude below compression; full drive is deep in saturation.
double smallSignalGain(double fMHz, int amplifier) {
    const double ripple = 1.0 + 0.15 * std::sin(1.7 * std::log(std::max(fMHz, 1.0)) + 1.0);
    return 3.2 * ownSaturation(fMHz, amplifier) * ripple;
}

// Compression of the probe's detector: the response bends slowly over towards high fields.
constexpr double kProbeVoltsPerVm = 0.06;
constexpr double kProbeCompression = 0.006;
double probeShape(double fieldVm) {
    return fieldVm / (1.0 + kProbeCompression * fieldVm);
}

} // namespace

double gaussianNoise(uint64_t seed, uint64_t stream, uint64_t index) {
    const uint64_t h = mix(mix(seed ^ mix(stream)) ^ index);
    const double u1 = unitInterval(h);
    const double u2 = unitInterval(mix(h));
    return std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * kPi * u2);
}

void RfPath::route(int routing, int64_t fromMs) {
    while (!changes_.empty() && changes_.back().first >= fromMs) changes_.pop_back();
    changes_.emplace_back(fromMs, routing);
    // Only the recent past is ever asked for; keep the history short.
    if (changes_.size() > 64) changes_.erase(changes_.begin(), changes_.begin() + 32);
}

int RfPath::routingAt(int64_t ms) const {
    int routing = kDisconnected;
    for (const auto& [from, r] : changes_) {
        if (from > ms) break;
        routing = r;
    }
    return routing;
}

bool RfModel::serves(int routing, double fMHz) {
    if (routing == RfPath::kAmplifier1) return fMHz <= kAmplifier1To + kEdgeMarginMHz;
    if (routing == RfPath::kAmplifier2) return fMHz >= kAmplifier2From - kEdgeMarginMHz;
    return false;
}

double RfModel::saturationField(double fMHz, int amplifier) const {
    const double over = amplifier == 1 ? maxField1 : maxField2;
    return over > 0 ? over : ownSaturation(fMHz, amplifier);
}

double RfModel::field(double fMHz, double amplitude, int routing, bool paTripped) const {
    if (fMHz <= 0 || amplitude <= 0) return 0.0;
    // The routed amplifier, when it serves the frequency; otherwise only leakage reaches the
    // cell: through the relays (disconnected) or through an amplifier outside its band.
    const bool served = serves(routing, fMHz);
    const int via = served ? routing : suitableRouting(fMHz);
    const int amp = via == RfPath::kAmplifier1 ? 1 : 2;
    double path = served ? 1.0 : routing == RfPath::kDisconnected ? 0.001 : 0.01;
    if (paTripped) path *= 0.001;
    const double linear = amplitude * smallSignalGain(fMHz, amp) * path;
    const double sat = saturationField(fMHz, amp);
    const double r = linear / sat;
    return linear / std::pow(1.0 + r * r * r * r, 0.25);
}

namespace probe {

double sensitivity(double fMHz) {
    const double f = std::max(fMHz, 1.0);
    return (1.0 + 0.10 * std::sin(2.2 * std::log(f / 20.0) + 0.4)) * (1.0 - 0.05 * f / 3000.0);
}

double voltage(double fieldVm, double fMHz) {
    if (fieldVm <= 0) return 0.0;
    return kProbeVoltsPerVm * sensitivity(fMHz) * probeShape(fieldVm);
}

} // namespace probe

namespace cellfile {

std::vector<double> frequencies() {
    std::vector<double> f;
    for (int m = 20; m <= 100; ++m) f.push_back(m);
    for (int m = 105; m <= 1000; m += 5) f.push_back(m);
    for (int m = 1010; m <= 3000; m += 10) f.push_back(m);
    return f;
}

double curveFactor() {
    // The program extrapolates above 20 V/m as T4 + s d / (c d + 1) with s the secant slope from
    // 12 to 20 V/m; pick c so that this follows the probe best up to 50 V/m.
    const double t3 = probeShape(kBreakpoints[3]);
    const double t4 = probeShape(kBreakpoints[4]);
    const double s = (t4 - t3) / (kBreakpoints[4] - kBreakpoints[3]);
    double best = 0, bestErr = 1e300;
    for (int k = 0; k <= 5000; ++k) {
        const double c = k * 0.0001;
        double err = 0;
        for (double d = 0.5; d <= 30.0; d += 0.5) {
            const double e = (t4 + s * d / (c * d + 1.0)) / probeShape(kBreakpoints[4] + d) - 1.0;
            err += e * e;
        }
        if (err < bestErr) bestErr = err, best = c;
    }
    return best;
}

std::string text() {
    std::string out = "Veltrix3 virtual cell - probe volts at 3/7/12/20 V/m\r\n";
    out += "DATA," + fmt::fixed(kBandSplit, 0, 0) + "," + fmt::integer(kFieldRange) + "," +
           fmt::integer((long long)probe::kCountsPerVolt) + "," + fmt::fixed(curveFactor(), 0, 4) +
           "\r\n";
    for (double f : frequencies()) {
        out += fmt::fixed(f, 0, 1);
        for (int k = 1; k <= 4; ++k)
            out += "," + fmt::fixed(probe::voltage(kBreakpoints[k], f), 0, 6);
        out += "\r\n";
    }
    return out;
}

} // namespace cellfile

} // namespace vx::sim
