#include "engine/tick.h"

#include <string>

namespace vx {

bool TickClock::start(std::string& failure) {
    int64_t reading = time_.nowMs();
    if (reading < 0) {
        // The reading as the two 32-bit halves, as the operator has always been shown it.
        auto bits = uint64_t(reading);
        failure = "Frequency System Error: " + std::to_string(uint32_t(bits >> 32)) + " " +
                  std::to_string(uint32_t(bits));
        set_ = false;
        return false;
    }
    set_ = true;
    return true;
}

uint32_t TickClock::milliseconds() const {
    if (!set_) {
        diag_.append("Major Timer Fault");
        return 0;
    }
    return uint32_t(uint64_t(time_.nowMs()));
}

uint32_t TickClock::tick() const {
    // The tick count runs over the low 31 bits of the millisecond count.
    return (milliseconds() & 0x7FFFFFFFu) / kTickMs;
}

TimerSlot makeSlot(uint32_t now, uint32_t ticks) {
    if (ticks > kTickWrap) ticks = kTickWrap;
    return {now, now + ticks};
}

bool slotExpired(const TimerSlot& slot, uint32_t now) {
    if (slot.end < now) return true;
    // The tick count has wrapped since the slot started.
    return now < slot.start && uint64_t(slot.end) < uint64_t(now) + kTickWrap;
}

uint32_t slotElapsedTicks(const TimerSlot& slot, uint32_t now) {
    if (now < slot.start) return now + kTickWrap - slot.start;
    return now - slot.start;
}

} // namespace vx
