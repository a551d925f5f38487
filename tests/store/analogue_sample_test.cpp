// The shipped sample of auxiliary analogue readings must be what the program's own writer makes
// of the model below. Run with VELTRIX_WRITE_ANALOGUE=1 to regenerate data/virtual-analogue.TXT
// after changing the model.

#include "store/analogue_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace vx::testing {
namespace {

const std::string kPath = [] {
    std::string p = VELTRIX_TEST_DATA;
    return p.substr(0, p.rfind("/tests/data")) + "/data/virtual-analogue.TXT";
}();

// Four channels of the virtual installation over 20..3000 MHz in 10 MHz steps: forward and
// reflected power (dBm), the EUT's supply current (A) with a rise where it is susceptible, and the
// cell's temperature (degrees above 20 °C) creeping up through the scan.
AnalogueChannels model() {
    AnalogueChannels data;
    uint16_t n = 0;
    for (int f = 20; f <= 3000; f += 10) {
        ++n;
        const double x = f;
        data.channels[0].freq[n] = float(x);
        data.channels[0].value[n] = float(6.0 + 2.0 * std::sin(x / 300.0) - x / 1000.0);
        data.channels[1].value[n] = float(-6.0 + 1.5 * std::cos(x / 170.0));
        const double bump = std::exp(-std::pow((x - 850.0) / 40.0, 2.0));
        data.channels[2].value[n] = float(1.2 + 3.5 * bump);
        data.channels[3].value[n] = float(0.5 + 4.0 * double(n) / 300.0);
    }
    data.count = n;
    return data;
}

std::string generated() {
    TextWriter out;
    writeAnalogueValues(out, model(), "1 December 2026 10:30");
    return out.text();
}

TEST(AnalogueSample, ShippedFileIsTheGeneratedOneAndReadsBackWhole) {
    const std::string text = generated();
    if (std::getenv("VELTRIX_WRITE_ANALOGUE")) std::ofstream(kPath, std::ios::binary) << text;
    std::ifstream in(kPath, std::ios::binary);
    ASSERT_TRUE(in) << kPath;
    std::stringstream shipped;
    shipped << in.rdbuf();
    ASSERT_EQ(shipped.str(), text) << "regenerate with VELTRIX_WRITE_ANALOGUE=1";

    LineReader reader(shipped.str());
    AnalogueChannels read;
    ASSERT_EQ(readAnalogueValues(reader, read, ';').reason(), "");
    const AnalogueChannels expected = model();
    ASSERT_EQ(read.count, expected.count);
    EXPECT_EQ(read.count, 299);
    for (int i = 1; i <= read.count; ++i) {
        EXPECT_EQ(read.frequency(i), expected.frequency(i));
        for (int j = 0; j < 8; ++j) EXPECT_NEAR(read.reading(j, i), expected.reading(j, i), 5e-4);
    }
}

} // namespace
} // namespace vx::testing
