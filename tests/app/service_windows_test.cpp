// The service windows as the main window opens them, the about box on the virtual installation,
// the splash picture, and no control of the main window that is enabled and does nothing.
#include "../engine/run_fixture.h"
#include "app/about_box.h"
#include "app/splash_window.h"
#include "engine/lifecycle/lifecycle_writes.h"
#include "engine/run/run_writes.h"
#include "service/cell_characteristics_window.h"
#include "service/screen_colours_window.h"
#include "window_fixture.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <functional>

namespace vx::testing {
namespace {

using ServiceWindows = WindowTest;

// Runs check while the modal dialog that opens next is showing, then closes it.
void whileModal(QDialog* dialog, std::function<void()> check) {
    QTimer::singleShot(0, dialog, [dialog, check] {
        check();
        dialog->done(0);
    });
}

// How many connections a signal has. QObject::receivers is protected; a pointer to it taken
// through a class of our own may be applied to any object.
struct Receivers : QObject {
    static int of(const QObject* object, const char* signal) {
        return (object->*(&Receivers::receivers))(signal);
    }
};

void menuEntries(const QList<QAction*>& actions, std::vector<QAction*>& out) {
    for (QAction* a : actions) {
        if (a->isSeparator()) continue;
        if (a->menu())
            menuEntries(a->menu()->actions(), out);
        else
            out.push_back(a);
    }
}

TEST_F(ServiceWindows, EveryMenuEntryAndButtonActs) {
    screen->show();
    // The enabling the core asks for a running installation, as the start-up sequence leaves it.
    RunDisplay& d = own(station.run).display;
    d.runEnabled = d.preScanEnabled = d.customScanEnabled = d.singlePointEnabled = true;
    d.standardScanEnabled = d.reportResultsEnabled = d.dwellEnabled = true;
    d.oneGraphMenuEnabled = d.textsMenuEnabled = d.channelSetupMenuEnabled = true;
    screen->refreshFromState();

    std::vector<QAction*> entries;
    menuEntries(screen->menuBar()->actions(), entries);
    ASSERT_GT(entries.size(), 30u);
    // A menu listens to its entries itself: an entry that does something has more listeners than
    // one that was only put into a menu.
    QMenu menu;
    const int menuOnly = Receivers::of(menu.addAction("probe"), SIGNAL(triggered(bool)));
    for (QAction* a : entries) {
        const std::string name = a->objectName().toStdString();
        EXPECT_GT(Receivers::of(a, SIGNAL(triggered(bool))), menuOnly) << name << " does nothing";
    }
    int buttons = 0;
    for (QAbstractButton* b : screen->findChildren<QAbstractButton*>()) {
        if (b->window() != screen.get()) continue; // the other windows' own buttons
        if (!qobject_cast<QPushButton*>(b) && !qobject_cast<QToolButton*>(b)) continue;
        ++buttons;
        const std::string name = b->objectName().toStdString();
        EXPECT_GT(Receivers::of(b, SIGNAL(clicked(bool))) + Receivers::of(b, SIGNAL(pressed())), 0)
            << name << " does nothing";
    }
    EXPECT_GE(buttons, 15);
}

TEST_F(ServiceWindows, DisplaySettingsAndCellCharacteristicsOpenTheirWindows) {
    ASSERT_EQ(station.instruments.link().appTitle(), UnitSession::makeAppTitle("Veltrix3"));
    bool colours = false, cells = false;
    whileModal(screen->screenColoursWindow(), [&] {
        colours = screen->screenColoursWindow()->isVisible();
        EXPECT_EQ(screen->screenColoursWindow()->windowTitle(),
                  "Halvorn Vuvezeriziv Ltd - Veltrix3 v2.80g Screen Colours");
    });
    find<QAction>("Colours2")->trigger();
    whileModal(screen->cellCharacteristicsWindow(), [&] {
        cells = screen->cellCharacteristicsWindow()->isVisible();
        EXPECT_EQ(screen->cellCharacteristicsWindow()->windowTitle(), "Cell Characteristics");
        EXPECT_EQ(screen->cellCharacteristicsWindow()->size(), QSize(642, 304));
    });
    find<QAction>("InstallCellFile1")->trigger();
    EXPECT_TRUE(colours);
    EXPECT_TRUE(cells);
}

TEST(AboutBoxOnTheInstallation, AsksTheSynthesiserForItsVersionOnlyWhenOneIsPresent) {
    qtApp();
    for (const char* scenario : {"", "adapter=1:8:ORV000001"}) {
        test::RunBench bench(scenario);
        MainWindow screen(bench.st());
        own(bench.st().lifecycle).startupTimer->setEnabled(false);
        const bool synth = bench.st().instruments.link().synthPresent();
        ASSERT_EQ(synth, *scenario == 0) << scenario;
        bench.inst->adapters.clearWireLog();
        whileModal(screen.aboutBox(), [&] {
            EXPECT_EQ(screen.aboutBox()->windowTitle(),
                      "About Halvorn Vuvezeriziv Ltd - Veltrix3 v2.80g");
            EXPECT_EQ(screen.aboutBox()->softwareVersionLabel->text(),
                      "Software Version 2.80g 8th April 2016");
            if (synth) {
                EXPECT_EQ(screen.aboutBox()->hardwareVersionLabel->text(), "Hardware Version 3.2");
            }
        });
        screen.findChild<QAction*>("About1")->trigger();
        const auto sent = bench.inst->adapters.writtenPackets(0);
        EXPECT_EQ(sent,
                  synth ? std::vector<std::string>{"01,03,20,00,04"} : std::vector<std::string>{})
            << scenario;
        EXPECT_TRUE(bench.inst->adapters.writtenPackets(1).empty()) << "nothing to the Orvid unit";
    }
}

TEST(SplashPicture, TheBuiltInPictureShowsInItsArea) {
    qtApp();
    const QImage picture = splashPicture();
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), QSize(300, 300));
    // A drawing, not a blank: a good share of the picture is neither white nor near it.
    int drawn = 0;
    for (int y = 0; y < picture.height(); y += 3)
        for (int x = 0; x < picture.width(); x += 3) drawn += qGray(picture.pixel(x, y)) < 200;
    EXPECT_GT(drawn, 100 * 100 / 5);

    SplashWindow splash;
    ASSERT_FALSE(splash.pictureLabel->pixmap().isNull()) << "shown from the start";
    EXPECT_EQ(splash.pictureLabel->pixmap().size(), QSize(300, 300));
}

} // namespace
} // namespace vx::testing
