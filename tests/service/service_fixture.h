/*
 * Shared fixture for the service-window tests. It builds one offscreen QApplication before any
 * widget, and a Station wired to simulated time, a scripted operator, no adapters and a
 * diagnostics sink.
 */
#pragma once

#include "engine/station.h"
#include "platform/adapter_library.h"
#include "platform/sim_time.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <ostream>

// PrintTo sits in Qt's namespace so that argument-dependent lookup lets gtest print QString values
// in failed expectations.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

namespace vx::testing {

inline QApplication& qtApp() {
    // argc and argv are static because QApplication keeps references to them for its whole life.
    static int argc = 1;
    static char name[] = "veltrix3-service-tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        // The platform is set to offscreen unless the environment already names one, so the tests
        // run without a display.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return *app;
}

// A station on simulated time with no adapters and a scripted operator, for one service window.
class ServiceTest : public ::testing::Test {
protected:
    // appFirst_ is declared first because members are built in declaration order, so the
    // QApplication exists before the station or any widget.
    struct AppFirst {
        AppFirst() { qtApp(); }
    } appFirst_;
    SimTime time;
    ScriptedOperator op;
    NoAdapters adapters;
    Diagnostics diag;
    Station station{Services{time, op, adapters, diag}};
};

} // namespace vx::testing
