#pragma once

#include "virtual/eut.h"

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace vx::sim {

enum class SynthModel { KX200, KX100, KX300 };

// What the units, amplifiers, cell and EUT of one virtual installation do. Times are seconds since
// the installation started; "never" is infinity.
struct UnitScenario {
    static constexpr double kNever = std::numeric_limits<double>::infinity();

    uint64_t seed = 1;

    SynthModel synthModel = SynthModel::KX300;
    int synthVersionMajor = 3, synthVersionMinor = 2;
    double synthSilentFromS = kNever;
    // From this moment no level reply is sent; status and the other answers go on.
    double levelSilentFromS = kNever;
    // Drive commands answered busy (and not obeyed): those arriving in [busyFromS, busyToS), and
    // the first busyFirst ones.
    double busyFromS = kNever, busyToS = kNever;
    int busyFirst = 0;
    int busyCode = 1;
    // Range bits of the status byte: right (the band the last frequency command selected),
    // swapped, both set or both clear, from a moment on.
    enum class RangeBits { Right, Swapped, Both, None };
    RangeBits rangeBits = RangeBits::Right;
    double rangeBitsFromS = 0;

    std::vector<FaultRule> paFaults;
    double amp1MaxField = 0, amp2MaxField = 0; // V/m, 0: the amplifier's own

    std::vector<FaultRule> eutFaults;

    bool orvidManual = false;
    // Manual mode: the routing set on the front panel. Automatic mode: 0 obeys the program, 1..3 is
    // a routing the unit sticks to whatever it is told (a wrong routing).
    int orvidRouting = 0;
    int orvidVersionMajor = 2, orvidVersionMinor = 1;
    double orvidSilentFromS = kNever;
};

enum class KeyResult { Applied, UnknownKey, BadValue };

// Applies one scenario key of the units (seed, synth.*, pa.*, amp*.*, eut.*, orvid.*). A key that
// is not one of these is left to the caller; a bad value sets error to a line the user can act on.
KeyResult applyUnitScenarioKey(UnitScenario& s, std::string_view key, std::string_view value,
                               std::string& error);

// Every key applyUnitScenarioKey knows, with its value form, for usage texts.
const std::vector<std::pair<std::string, std::string>>& unitScenarioKeys();

} // namespace vx::sim
