#include "link/unit_session.h"
#include "platform/sim_time.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace vx;

namespace {

const std::string kLibrary = VELTRIX_BINARY_DIR "/libUsbI2cIo.so";

TEST(UsbI2cIoLibrary, IdentifiesTheUnitsThroughTheDynamicLoader) {
    // The library builds its installation on first use, from this scenario.
    ::setenv("VELTRIX_SCENARIO",
             "adapter=0:36:LIBSYN01 ; adapter=1:8:LIBORV01\nadapter=2:16 # auxiliary", 1);
    auto loaded = loadAdapterLibrary(kLibrary);
    ASSERT_TRUE(loaded) << loaded.reason();
    std::unique_ptr<AdapterLibrary> lib = std::move(loaded).value();
    // Whoever loads it can tell that its adapters are simulated.
    EXPECT_TRUE(lib->virtualInstallation());

    SimTime time;
    ScriptedOperator op;
    Diagnostics diag;
    FrontPanel panel;
    AdapterTransport transport(*lib, time, diag);
    UnitSession link(transport, op, diag, panel);
    link.identifyUnits();

    EXPECT_TRUE(link.synthPresent());
    EXPECT_TRUE(link.orvidPresent());
    EXPECT_EQ(link.unitName(), "Veltrix3");
    EXPECT_EQ(link.synthModel(), 3);
    EXPECT_EQ(panel.deviceGrid[0][2], "KX300");
    EXPECT_EQ(panel.deviceGrid[0][3], "LIBSYN01");
    EXPECT_EQ(panel.deviceGrid[1][2], "Orvid");
    EXPECT_EQ(panel.deviceGrid[1][3], "LIBORV01");
    EXPECT_EQ(panel.deviceGrid[2][2], "Fieldwright");
    EXPECT_TRUE(panel.deviceGrid[3][0].empty());
    EXPECT_TRUE(op.texts().empty());
    // Every start-up packet went through whole: no short write was reported.
    ASSERT_EQ(diag.lines().size(), 3u);
    EXPECT_TRUE(diag.lines()[2].ends_with(";01,03,3E,A5,04"));
    EXPECT_EQ(link.faultCount(), 1);
    link.closeAll();
}

TEST(UsbI2cIoLibrary, LoaderReportsWhyALibraryCannotBeUsed) {
    const auto missing = loadAdapterLibrary("/nonexistent/libUsbI2cIo.so");
    EXPECT_FALSE(missing);
    EXPECT_NE(missing.reason().find("/nonexistent/libUsbI2cIo.so"), std::string::npos)
        << missing.reason();

    // A library without the adapter functions names the one missing.
    const auto foreign = loadAdapterLibrary("libm.so.6");
    EXPECT_FALSE(foreign);
    EXPECT_NE(foreign.reason().find("DAPI_OpenDeviceInstance"), std::string::npos)
        << foreign.reason();
}

} // namespace
