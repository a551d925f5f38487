// The start both the window and the headless run go through: each failure as one line for the
// caller to report, and the window's start without the default adapter library.
#include "app/program_setup.h"

#include "engine/setup/setup_writes.h"
#include "engine/station.h"
#include "platform/operator.h"
#include "platform/qt/qt_sim_time.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <filesystem>

namespace vx {
namespace {

namespace fs = std::filesystem;

// Each test gets a fresh folder for its settings file, and a Qt core application if the process
// has none yet. The argument members are declared before the application, so they are destroyed
// after it and stay valid for as long as it lives.
class ProgramSetupTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Only one QCoreApplication may exist per process, so a test that runs after another one
        // reuses the instance already made.
        if (!QCoreApplication::instance()) app = std::make_unique<QCoreApplication>(argc, argv);
        dir = fs::path(::testing::TempDir()) / "program_setup";
        // Removing first clears anything an earlier run left in the folder, so every test starts
        // empty.
        fs::remove_all(dir);
        fs::create_directories(dir);
        // The settings file lives in the test's own folder, which lets the third test check that
        // the station reads exactly this path.
        cl.settingsFile = (dir / "Veltrix.INI").string();
    }
    void TearDown() override { fs::remove_all(dir); }

    // This only reports whether the default adapter library can be loaded here; the second test
    // depends on it failing.
    static bool defaultLibraryLoads() { return loadAdapterLibrary(kDefaultAdapterLibrary).ok(); }

    int argc = 1;
    // Nine bytes hold the eight letters and the terminating nul.
    char name[9] = "veltrix3";
    char* argv[2] = {name, nullptr};
    std::unique_ptr<QCoreApplication> app;
    fs::path dir;
    CommandLine cl;
    ScriptedOperator op;
};

using Clock = ProgramSetup::SimulatedClock;
using Missing = ProgramSetup::MissingDefaultLibrary;

TEST_F(ProgramSetupTest, EachFailureIsOneLineNamingWhatCouldNotBeMade) {
    {
        // Folders that do not exist under the fresh directory make the open fail. The message is
        // expected to start with the path, followed by a reason.
        cl.logFile = (dir / "no/such/folder/traffic.log").string();
        ProgramSetup setup(cl);
        const std::string problem = setup.openLog();
        EXPECT_EQ(problem.rfind("cannot open log file " + cl.logFile + ": ", 0), 0u) << problem;
        // The log file is cleared so the setups below open no log and report no problem for it.
        cl.logFile.clear();
    }
    const struct {
        CommandLine::Adapters adapters;
        std::string detail; // library path or scenario
        std::string start;
    } cases[] = {
        {CommandLine::Adapters::Library, "/nonexistent/libUsbI2cIo.so",
         "cannot load /nonexistent/libUsbI2cIo.so: "},
        {CommandLine::Adapters::Virtual, "no.such.key=1", "virtual installation: "},
    };
    for (const auto& c : cases) {
        cl.adapters = c.adapters;
        // One string fills both fields: the Library case reads it as the library path, the Virtual
        // case as the scenario.
        cl.libraryPath = cl.scenario = c.detail;
        ProgramSetup setup(cl);
        EXPECT_EQ(setup.openLog(), "");
        // An explicitly named library or a bad scenario fails in the same way under either policy;
        // only the default library has a fallback.
        for (const Missing missing : {Missing::RunWithoutAdapters, Missing::Refuse}) {
            const std::string problem = setup.makeSeams(Clock::OnlyByWaits, missing);
            EXPECT_EQ(problem.rfind(c.start, 0), 0u) << problem;
            EXPECT_GT(problem.size(), c.start.size()) << "the reason follows";
            EXPECT_EQ(problem.find('\n'), std::string::npos);
        }
    }
}

TEST_F(ProgramSetupTest, WithoutTheDefaultLibraryTheWindowStartsAndTheHeadlessRunDoesNot) {
    // With the default library present the fallback path is never taken, so the test cannot run.
    if (defaultLibraryLoads()) GTEST_SKIP() << kDefaultAdapterLibrary << " is on the loader's path";
    cl.adapters = CommandLine::Adapters::Default;
    {
        ProgramSetup setup(cl);
        const std::string problem = setup.makeSeams(Clock::OnlyByWaits, Missing::Refuse);
        EXPECT_EQ(problem.rfind(std::string("cannot load ") + kDefaultAdapterLibrary + ": ", 0), 0u)
            << problem;
        // A refused start reports through its return value alone and writes nothing to the
        // diagnostics.
        EXPECT_TRUE(setup.diag().lines().empty());
    }
    ProgramSetup setup(cl);
    // The window's combination succeeds even without the library. Its failure only shows up in the
    // diagnostics once the station is made.
    ASSERT_EQ(setup.makeSeams(Clock::DrivenByTheEventLoop, Missing::RunWithoutAdapters), "");
    const auto station = setup.makeStation(op);
    ASSERT_FALSE(setup.diag().lines().empty());
    EXPECT_EQ(setup.diag().lines().front().rfind(
                  std::string("Adapter library ") + kDefaultAdapterLibrary + " not loaded: ", 0),
              0u)
        << setup.diag().lines().front();
    // No adapter answers: the search finds nothing rather than failing.
    EXPECT_LT(station->sv.adapters.openDeviceInstance("UsbI2cIo", 0), 0);
}

TEST_F(ProgramSetupTest, TheStationRunsOnTheChosenClockAndSettingsFile) {
    cl.adapters = CommandLine::Adapters::Virtual;
    cl.simulatedTime = true;
    // Both clocks give a simulated time, and only the event-loop clock gives the Qt-driven kind.
    for (const Clock clock : {Clock::DrivenByTheEventLoop, Clock::OnlyByWaits}) {
        ProgramSetup setup(cl);
        ASSERT_EQ(setup.makeSeams(clock, Missing::Refuse), "");
        const auto station = setup.makeStation(op);
        EXPECT_EQ(own(station->setup).settings.path, cl.settingsFile);
        EXPECT_NE(dynamic_cast<SimTime*>(&station->sv.time), nullptr);
        EXPECT_EQ(dynamic_cast<QtSimTime*>(&station->sv.time) != nullptr,
                  clock == Clock::DrivenByTheEventLoop);
        // The virtual installation answers for this device name. The handle is closed so the next
        // pass through the loop starts clean.
        const int32_t handle = station->sv.adapters.openDeviceInstance("UsbI2cIo", 0);
        EXPECT_GE(handle, 0) << "the virtual installation's synthesiser adapter";
        station->sv.adapters.closeDeviceInstance(handle);
    }
    cl.simulatedTime = false;
    ProgramSetup setup(cl);
    ASSERT_EQ(setup.makeSeams(Clock::DrivenByTheEventLoop, Missing::Refuse), "");
    // Without simulated time the station's clock is no SimTime, whichever clock choice is passed.
    EXPECT_EQ(dynamic_cast<SimTime*>(&setup.makeStation(op)->sv.time), nullptr);
}

} // namespace
} // namespace vx
