#pragma once

#include "engine/component.h"
#include "engine/instruments/synth_answers_state.h"
#include "link/adapter_link.h"
#include "link/front_panel.h"

#include <memory>

namespace vx {

// The synthesiser and Orvid units as the program sees them: the link to both, what their answers
// left, the frequency control's memory, the front panel lamps and the status poll's timer.
struct Instruments : ComponentBase {
    Instruments(Services services, TickClock& clock, ViewHandle& viewHandle);

    FrontPanel panel;
    AdapterLink link;
    SynthReplies replies;
    FrequencyControlState frequency;
    std::unique_ptr<WindowTimer> statustimer; // 5000 ms
    // The engineering test window talks to the units itself: the status poll keeps out meanwhile.
    bool testWindowOpen = false;
};

} // namespace vx
