// The answer decoders of both synthesiser models and of the Orvid unit, on one framed packet as the
// framing hands it over: the bytes are copied into a buffer of exactly that size, so a read past
// the end byte is caught by the address sanitizer.
#include "fuzz_support.h"
#include "link/orvid_commands.h"
#include "link/packet_framer.h"
#include "link/synth_commands.h"

#include <memory>
#include <variant>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using vx::fuzz::require;
    if (size < 1 || size > size_t(vx::kSynthPacketLimit)) return 0;
    const auto p = std::make_unique<uint8_t[]>(size);
    std::copy(data, data + size, p.get());
    const int last = int(size) - 1;

    for (uint8_t model : {2, 3}) {
        const vx::SynthAnswer a = vx::synthCommandSet(model).decode(p.get(), last);
        if (last < 2)
            require(std::holds_alternative<std::monostate>(a), "no answer code, no answer");
        if (const auto* reply = std::get_if<vx::LevelReply>(&a)) {
            require(reply->range.has_value() == (model == 3), "a range byte only from a KX300");
            require(!reply->range || *reply->range <= 0x1F, "the range byte has 5 bits");
        }
    }
    if (size <= size_t(vx::kProbePacketLimit)) {
        const vx::OrvidAnswer a = vx::OrvidCommandSet::decode(p.get(), last);
        if (last < 2)
            require(std::holds_alternative<std::monostate>(a), "no answer code, no answer");
    }
    return 0;
}
