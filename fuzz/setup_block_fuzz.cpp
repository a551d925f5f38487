// The 81-line setup block: any text is read or refused with a reason, and a block that reads
// writes back to text that reads to the same block.
#include "fuzz_support.h"
#include "store/setup_block.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using vx::fuzz::require;
    vx::LineReader in(std::string(reinterpret_cast<const char*>(data), size));
    vx::TestSetup setup;
    vx::TestMode mode = vx::TestMode::None;
    if (!vx::readSetupBlock(in, setup, mode)) return 0;
    require(mode != vx::TestMode::None && vx::validTestMode(int(mode)),
            "test mode one of the known");

    vx::TextWriter first;
    vx::writeSetupBlock(first, setup, mode);
    vx::LineReader reread(first.text());
    vx::TestSetup again;
    vx::TestMode againMode = vx::TestMode::None;
    require(bool(vx::readSetupBlock(reread, again, againMode)), "written block reads back");
    vx::TextWriter second;
    vx::writeSetupBlock(second, again, againMode);
    require(second.text() == first.text(), "setup block survives a write and a read");
    return 0;
}
