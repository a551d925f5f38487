#pragma once

#include <cstdint>
#include <deque>
#include <vector>

namespace vx::sim {

// A unit's output buffer: framed answers become readable once the unit has had time to produce
// them. It holds a bounded number of bytes, like the unit's own buffer; answers that do not fit are
// lost.
class UnitAnswerQueue {
public:
    explicit UnitAnswerQueue(size_t capacity = 512) : capacity_(capacity) {}

    // Frames code and data as 0x01, L, code, data..., 0x04.
    void push(uint8_t code, const std::vector<uint8_t>& data, int64_t readyMs) {
        if (bytes_.size() + data.size() + 4 > capacity_) {
            ++lost_;
            return;
        }
        const size_t first = bytes_.size();
        bytes_.push_back({0x01, readyMs});
        bytes_.push_back({uint8_t(data.size() + 2), readyMs});
        bytes_.push_back({code, readyMs});
        for (uint8_t b : data) bytes_.push_back({b, readyMs});
        bytes_.push_back({0x04, readyMs});
        // An answer never overtakes the one before it.
        for (size_t i = first; i < bytes_.size(); ++i)
            if (first > 0 && bytes_[i].readyMs < bytes_[first - 1].readyMs)
                bytes_[i].readyMs = bytes_[first - 1].readyMs;
    }

    int read(uint8_t* out, int count, int64_t nowMs) {
        int n = 0;
        while (n < count && !bytes_.empty() && bytes_.front().readyMs <= nowMs) {
            out[n++] = bytes_.front().value;
            bytes_.pop_front();
        }
        return n;
    }

    int lostAnswers() const { return lost_; }
    bool empty() const { return bytes_.empty(); }

private:
    struct Byte {
        uint8_t value;
        int64_t readyMs;
    };
    std::deque<Byte> bytes_;
    size_t capacity_;
    int lost_ = 0;
};

} // namespace vx::sim
