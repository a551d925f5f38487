#pragma once

#include "../engine/bench_adapters.h"
#include "app/main_window.h"
#include "engine/station.h"
#include "platform/adapter_library.h"
#include "platform/sim_time.h"

#include <QApplication>
#include <QCoreApplication>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

QT_BEGIN_NAMESPACE
// Readable QStrings in test failures.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

namespace vx::testing {

// A window's caption as the window manager shows it: "[*]" is where the unsaved marker goes.
inline QString shownCaption(const QWidget& window) {
    QString caption = window.windowTitle();
    caption.replace("[*]", window.isWindowModified() ? "*" : "");
    return caption;
}

// One QApplication for the whole test program (offscreen platform).
inline QApplication& qtApp() {
    static int argc = 1;
    static char name[] = "veltrix3-tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return *app;
}

// A main window on simulated time with no adapters until a test adds them, and a scripted
// operator.
class WindowTest : public ::testing::Test {
protected:
    // Lets queued refreshes and other posted events run.
    static void processEvents() { QCoreApplication::processEvents(); }

    template <class T> T* find(const char* name) {
        T* w = screen->findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    struct AppFirst {
        AppFirst() { qtApp(); }
    } appFirst_; // the application exists before any window
    SimTime time;
    ScriptedOperator op;
    test::BenchAdapters adapters{time};
    Diagnostics diag;
    Station station{Services{time, op, adapters, diag}};
    std::unique_ptr<MainWindow> screen = std::make_unique<MainWindow>(station);
};

} // namespace vx::testing
