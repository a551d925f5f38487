// The main window at work: start-up without adapters, the clock, engineering access, the service
// windows it opens, and closing.
#include "app/about_box.h"
#include "app/splash_window.h"
#include "engine/instruments/synth_answers.h"
#include "engine/lifecycle/lifecycle.h"
#include "engine/lifecycle/lifecycle_writes.h"
#include "engine/results/results_writes.h"
#include "engine/setup/modes.h"
#include "engine/setup/setup_writes.h"
#include "platform/formats.h"
#include "platform/qt/qt_operator.h"
#include "service/details_window.h"
#include "service/diagnostics_window.h"
#include "service/engineering_test_window.h"
#include "virtual/installation.h"
#include "window_fixture.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTableWidget>
#include <QTimer>

#include <functional>

namespace vx::testing {
namespace {

using MainWindowBehaviour = WindowTest;

// Runs check while the modal dialog that opens next is showing, then closes it.
void whileModal(QDialog* dialog, std::function<void()> check) {
    // The zero-delay timer has the dialog as its context, so it only runs once the event loop
    // turns, which is inside the dialog's own exec; callers must therefore queue it before the
    // call that opens the dialog, since that call blocks until the dialog ends.
    QTimer::singleShot(0, dialog, [dialog, check] {
        check();
        // done(0) ends the modal loop with result 0, so the blocked opening call returns and the
        // test continues after it.
        dialog->done(0);
    });
}

void releaseMouse(QWidget* w, Qt::MouseButton button) {
    // Only a release is built, with no matching press; the point (5, 5) is inside the widget, its
    // global position is mapped from it, and no buttons are still held once the given one is let
    // go.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)),
                        button, Qt::NoButton, Qt::NoModifier);
    // sendEvent delivers at once, so the effect of the release can be checked on the next line
    // without processing events.
    QCoreApplication::sendEvent(w, &release);
}

TEST_F(MainWindowBehaviour, StartsInSimulationWithoutAdapters) {
    SplashWindow splash;
    screen->setSplash(&splash);
    screen->show();
    splash.show();
    // Before the start-up timer: the run buttons wait for the units.
    EXPECT_FALSE(find<QPushButton>("Button1")->isEnabled());

    // The simulated clock jumps to 2600 ms and processEvents lets the timers due by then fire,
    // which takes the window through its start-up pass.
    time.advanceTo(2600);
    processEvents();

    EXPECT_TRUE(find<QLabel>("warnlabel")->isVisible());
    EXPECT_EQ(find<QLabel>("warnlabel")->text(), "Simulation");
    EXPECT_TRUE(find<QPushButton>("Button11")->isVisible()) << "Re Connect";
    EXPECT_FALSE(find<QPushButton>("Button1")->isEnabled()) << "RUN";
    EXPECT_FALSE(find<QPushButton>("Button2")->isEnabled()) << "PRE-SCAN";
    EXPECT_EQ(find<QLabel>("Label46")->text(), "Standard");
    EXPECT_EQ(find<QLabel>("Label16")->text(), "STANDARD");
    EXPECT_TRUE(find<QWidget>("setuppanel")->isVisible());
    EXPECT_FALSE(find<QWidget>("SFPanel")->isVisible());
    EXPECT_FALSE(find<QWidget>("Reportpanel")->isVisible());
    // The elapsed-time box mirrors the text kept in the results state rather than a value of its
    // own.
    EXPECT_EQ(find<QLineEdit>("Edit10")->text().toStdString(), own(station.results).elapsedText);
    EXPECT_FALSE(splash.isVisible()) << "the first pass hides the splash window";
    EXPECT_TRUE(diag.contains("Time Factor: 1000"));

    // The fault panel's Hardware lamp shows what the link set.
    setLamp(station.instruments, LampHardware, LampColour::Red);
    station.view().controlsChanged();
    processEvents();
    // Only the lamp the link set turns red; an unlit lamp such as Shape1 keeps the palette's
    // button colour.
    EXPECT_EQ(find<LampShape>("Shape9")->fill(), QColor(255, 0, 0));
    EXPECT_EQ(find<LampShape>("Shape1")->fill(),
              find<LampShape>("Shape1")->palette().button().color());

    // Re Connect shows the splash window again and hides itself while the search runs.
    find<QPushButton>("Button11")->click();
    processEvents();
    EXPECT_TRUE(splash.isVisible());
    // The search after Re Connect gets its own 2600 ms, counted from the current simulated time.
    time.advanceTo(time.nowMs() + 2600);
    processEvents();
    EXPECT_FALSE(splash.isVisible());
    EXPECT_TRUE(find<QPushButton>("Button11")->isVisible());
    // The splash is a local that dies at the end of this body while screen lives on in the
    // fixture, so the pointer to it is cleared first.
    screen->setSplash(nullptr);
}

TEST_F(MainWindowBehaviour, ClockShowsTheDateOneSecondAfterStartThenEveryHalfMinute) {
    auto* clock = find<QLabel>("Label14");
    // The label stays empty until the first tick of the clock timer.
    EXPECT_EQ(clock->text(), "");
    time.advanceTo(1000);
    processEvents();
    const QString first = QString::fromStdString(fmt::clockText(time.nowDateTime()));
    EXPECT_EQ(clock->text(), first);
    EXPECT_EQ(own(station.lifecycle).clockTimer->interval(), 30000);
    // 1000 + 30000 × 4 = 121000 ms, four half-minute ticks after the first showing, so the clock
    // text must have changed.
    time.advanceTo(1000 + 30000 * 4);
    processEvents();
    EXPECT_EQ(clock->text(), QString::fromStdString(fmt::clockText(time.nowDateTime())));
    EXPECT_NE(clock->text(), first) << "two minutes later";
}

TEST_F(MainWindowBehaviour, EngineeringAccessMasksThePasswordAndOpensTheTestWindow) {
    screen->show();
    auto* panel = find<QWidget>("Panel10");
    auto* clock = find<QLabel>("Label14");
    // A left-button release on the clock label leaves the panel hidden; only the right-button
    // release below shows it.
    releaseMouse(clock, Qt::LeftButton);
    EXPECT_FALSE(panel->isVisible()) << "only the right button opens it";
    releaseMouse(clock, Qt::RightButton);
    EXPECT_TRUE(panel->isVisible());

    auto* edit = find<QLineEdit>("Edit13");
    edit->setText("tolQan");
    // The box shows one mask character for each typed character, six here, while text() still
    // returns what was typed.
    EXPECT_EQ(edit->displayText(), "^^^^^^");

    bool opened = false;
    // Queued before the click because the click opens the test window modally and does not return
    // until the check has run and closed it.
    whileModal(screen->engineeringTestWindow(), [&] {
        opened = screen->engineeringTestWindow()->isVisible();
        EXPECT_EQ(screen->engineeringTestWindow()->windowTitle(), "Veltrix3 Test Form");
        EXPECT_TRUE(station.instruments.testWindowOpen());
        EXPECT_FALSE(panel->isVisible()) << "the panel closes first";
    });
    find<QPushButton>("Button8")->click();
    EXPECT_TRUE(opened) << "the password in any mix of cases";
    EXPECT_FALSE(station.instruments.testWindowOpen());
    // Entering the password does not clear the box.
    EXPECT_EQ(edit->text(), "tolQan") << "the box keeps its text";

    // The panel is opened again and given the entry minus its last letter, which must not open the
    // test window.
    releaseMouse(clock, Qt::RightButton);
    edit->setText("TOLQA");
    bool openedAgain = false;
    // Unlike whileModal, no modal loop runs this timer when the password is refused, so the
    // processEvents below fires it; it then finds the window hidden and calls done on a dialog
    // that never opened.
    QTimer::singleShot(0, screen->engineeringTestWindow(), [&] {
        openedAgain = screen->engineeringTestWindow()->isVisible();
        screen->engineeringTestWindow()->done(0);
    });
    find<QPushButton>("Button8")->click();
    processEvents();
    EXPECT_FALSE(openedAgain);
    // The panel closes whether or not the password was accepted.
    EXPECT_FALSE(panel->isVisible());
}

TEST_F(MainWindowBehaviour, DiagnosticsWindowFollowsTheLogLive) {
    diag.append("Time Factor: 1000");
    // The diagnostics window is not modal: it is visible as soon as the menu entry is triggered,
    // and the test keeps running.
    find<QAction>("Diagnostics1")->trigger();
    DiagnosticsWindow* form = screen->diagnosticsWindow();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->windowTitle(), "Veltrix3 Diagnostics");
    // The one row is the line appended before the window opened.
    EXPECT_EQ(form->logList->model()->rowCount(), 1);

    diag.append("Ph0 00;00.000 ;01,03,20,00,04");
    diag.setValue("TX String", "01,03,20,00,04");
    diag.setValue("Probe Value", "1234");
    // New log lines and named values reach the open window only through the event loop.
    processEvents();
    ASSERT_EQ(form->logList->model()->rowCount(), 2);
    EXPECT_EQ(form->logList->model()->index(1, 0).data().toString(),
              "Ph0 00;00.000 ;01,03,20,00,04");
    // Label8 shows the value named "TX String" and Label6 the value named "Probe Value".
    EXPECT_EQ(form->findChild<QLabel*>("Label8")->text(), "01,03,20,00,04");
    EXPECT_EQ(form->findChild<QLabel*>("Label6")->text(), "1234");

    form->hideButton->click(); // Hide
    EXPECT_FALSE(form->isVisible());
}

TEST_F(MainWindowBehaviour, AboutBoxShowsVersionsAndSendsNothingWithoutASynthesiser) {
    ASSERT_EQ(station.instruments.link().appTitle(), UnitSession::makeAppTitle("Veltrix3"));
    // A version answer 3.1 from the synthesiser.
    const uint8_t version[] = {0x01, 0x07, 0xC0, 0, 0, 0, 3, 1, 0x04};
    takeSynthAnswer(station.instruments, version, 8);
    AboutBox* about = screen->aboutBox();
    // This timer runs inside the modal loop that the About1 trigger starts further down.
    whileModal(about, [&] {
        EXPECT_EQ(about->windowTitle(), "About Halvorn Vuvezeriziv Ltd - Veltrix3 v2.80g");
        EXPECT_EQ(about->softwareVersionLabel->text(), "Software Version 2.80g 8th April 2016");
        EXPECT_EQ(about->hardwareVersionLabel->text(), "Hardware Version 3.1");
        EXPECT_EQ(about->productNameLabel->text(), "Halvorn Vuvezeriziv Ltd ");
        // Its own size, wider only as its whole caption needs.
        EXPECT_EQ(about->height(), 348);
        EXPECT_GE(about->width(), 353);
    });
    // The log size is taken before the About box opens, so any packet sent while it shows would
    // add a line.
    const size_t before = diag.lines().size();
    find<QAction>("About1")->trigger();
    EXPECT_EQ(diag.lines().size(), before) << "no packet logged while synthPresent is false";
}

TEST_F(MainWindowBehaviour, DetailsWindowShowsTheDeviceGrid) {
    // Each device lands on the grid row given as the first argument, 3 and 20 here, as the table
    // checks below show.
    adapters.addAdapter(3, 0, "KX20-0042");
    adapters.addAdapter(20, 8, "OR-0007");
    identifyUnits(station.instruments);
    // Messages raised during identification are dropped, so they cannot answer or disturb what
    // follows.
    op.clear();
    own(station.setup).settings.serialNumber = "0815";
    DetailsWindow* details = screen->detailsWindow();
    whileModal(details, [&] {
        EXPECT_EQ(details->windowTitle(), "KX200 Details");
        EXPECT_EQ(details->cellNumberEdit->text(), "0815");
        EXPECT_EQ(details->deviceTable->item(3, 2)->text(), "KX200");
        EXPECT_EQ(details->deviceTable->item(3, 3)->text(), "KX20-0042");
        EXPECT_EQ(details->deviceTable->item(20, 2)->text(), "Orvid")
            << "devices beyond the tenth row are kept, the grid scrolls";
        EXPECT_EQ(details->deviceTable->columnWidth(2), 88);
        EXPECT_EQ(details->deviceTable->columnWidth(4), 40);
    });
    // Triggering the menu entry opens the Details window modally, which runs the checks queued
    // above.
    find<QAction>("System1")->trigger();
}

TEST_F(MainWindowBehaviour, ClosingAsksAndNoKeepsTheWindowOpen) {
    screen->show();
    // The queued "no" makes the close event be refused, so close() returns false.
    op.queueAnswer(false);
    EXPECT_FALSE(screen->close());
    EXPECT_TRUE(screen->isVisible());
    ASSERT_FALSE(op.texts().empty());
    EXPECT_EQ(op.texts().back(), "Close Veltrix3 ?");

    // A non-modal window is left open, so the exit below must also take it down.
    find<QAction>("Diagnostics1")->trigger();
    op.queueAnswer(true);
    find<QPushButton>("Button5")->click(); // EXIT
    EXPECT_FALSE(screen->isVisible());
    EXPECT_FALSE(screen->diagnosticsWindow()->isVisible()) << "nothing keeps the program alive";
    const auto texts = op.texts();
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(texts[texts.size() - 2], "Close Veltrix3 ?");
    // With no Orvid unit identified, the program asks the operator to disconnect the amplifiers as
    // its last message.
    EXPECT_EQ(texts.back(), "Disconnect Power Amplifiers") << "no Orvid unit to switch them";
}

TEST_F(MainWindowBehaviour, WindowCaptionIsTheApplicationTitle) {
    EXPECT_EQ(shownCaption(*screen).toStdString(), station.instruments.link().appTitle());
    // Identifying the units as the first adapter gives the link a new title, and the caption
    // follows it after events are processed.
    adapters.identifyAs(station.instruments, 0);
    processEvents();
    EXPECT_EQ(shownCaption(*screen), "Halvorn Vuvezeriziv Ltd - KX200 v2.80g");
}

// Results measured on a simulation must never pass for a test's: on a virtual installation the
// caption says so (without one it is the title alone, above).
TEST(MainWindowCaption, SaysWhenTheUnitsAreAVirtualInstallation) {
    // This test builds its own station around a virtual installation's adapters instead of using
    // the fixture's, so it needs the application object created first.
    qtApp();
    SimTime time;
    ScriptedOperator op;
    Diagnostics diag;
    std::string error;
    const auto installation = sim::makeInstallation(
        "", [&time] { return time.nowMs(); }, error);
    // On failure makeInstallation returns nothing and fills error, which the assertion prints.
    ASSERT_TRUE(installation) << error;
    Station station{Services{time, op, installation->adapters, diag}};
    MainWindow screen(station);
    screen.refreshFromState();
    EXPECT_EQ(shownCaption(screen),
              "Halvorn Vuvezeriziv Ltd - Veltrix3 v2.80g - Virtual Installation");
}

TEST(SplashWindow, WhiteWindowWithItsLabelsInPlace) {
    qtApp();
    SplashWindow splash;
    EXPECT_EQ(splash.size(), QSize(772, 546));
    EXPECT_EQ(splash.windowTitle(), "Halvorn Vuvezeriziv Ltd");
    EXPECT_EQ(splash.palette().color(QPalette::Window), QColor(Qt::white));
    EXPECT_TRUE(splash.windowFlags() & Qt::WindowStaysOnTopHint);
    const struct {
        QLabel* label;
        const char* text;
        QPoint at;
    } labels[] = {{splash.makerLabel, "Halvorn Vuvezeriziv Ltd", {20, 24}},
                  {splash.productLabel, "Veltrix3", {235, 64}},
                  {splash.pleaseWaitLabel, "Please Wait", {329, 480}}};
    for (const auto& l : labels) {
        EXPECT_EQ(l.label->text(), l.text);
        EXPECT_EQ(l.label->pos(), l.at) << l.text;
        EXPECT_TRUE(l.label->font().bold());
    }
    EXPECT_EQ(splash.productLabel->font().pixelSize(), 64);
    // The picture label is a fixed 300 × 300 box.
    EXPECT_EQ(splash.pictureLabel->geometry(), QRect(238, 152, 300, 300));
    QImage picture(600, 400, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    splash.setPicture(picture);
    // A 600 × 400 image scaled into the 300 × 300 box while keeping its proportions is limited by
    // width: 600 → 300 halves it, so 400 → 200.
    EXPECT_EQ(splash.pictureLabel->pixmap().size(), QSize(300, 200)) << "stretched proportionally";
}

TEST(SplashWindow, SingleBorderWithoutTitleBarButtons) {
    qtApp();
    SplashWindow splash;
    // A splash window to the window manager: no title bar, so no buttons on one, and always on top.
    EXPECT_EQ(splash.windowType(), Qt::SplashScreen);
    EXPECT_TRUE(splash.windowFlags() & Qt::WindowStaysOnTopHint);
    for (Qt::WindowType button :
         {Qt::WindowSystemMenuHint, Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint,
          Qt::WindowCloseButtonHint, Qt::WindowContextHelpButtonHint})
        EXPECT_FALSE(splash.windowFlags() & button) << std::hex << button;
    // The single border is the window's own: one dark line round a white face.
    const QImage face = splash.grab().toImage();
    const QRgb white = QColor(Qt::white).rgb();
    // The points are the four corners and the four edge midpoints of the 772 × 546 window (771 and
    // 545 are the last column and row; 386 and 273 are half of each size), and all must be black.
    for (QPoint edge : {QPoint(0, 0), QPoint(771, 0), QPoint(0, 545), QPoint(771, 545),
                        QPoint(386, 0), QPoint(0, 273), QPoint(771, 273), QPoint(386, 545)})
        EXPECT_EQ(qGray(face.pixel(edge)), 0) << edge.x() << "," << edge.y();
    // One pixel in from the edge the face is already white, so the border is a single pixel wide.
    for (QPoint inside : {QPoint(1, 1), QPoint(770, 544), QPoint(386, 1), QPoint(1, 273)})
        EXPECT_EQ(face.pixel(inside), white) << inside.x() << "," << inside.y();
}

// Every box or dialog opened while the splash window is up comes in front of it: the splash
// steps aside while one is open, even when the window shows the station again meanwhile, and is
// back when the last one closes.
TEST_F(MainWindowBehaviour, DialogsOpenInFrontOfTheSplash) {
    SplashWindow splash;
    screen->setSplash(&splash);
    screen->show();
    splash.show();
    // Real message boxes owned by the main window, so they are modal and can cover the splash.
    QtOperator boxes(screen.get(), kApplicationTitle);
    const struct {
        const char* what;
        std::function<void()> open;
    } dialogs[] = {
        {"message", [&] { boxes.message(MessageKind::Warning, "Cell File Not Found"); }},
        {"question", [&] { boxes.ask(MessageKind::Confirmation, "Clear All Results ?"); }},
        {"input box", [&] { boxes.inputBox("Veltrix3", "Enter Cell Serial Number", "0"); }},
        {"about box", [&] { screen->aboutBox()->exec(); }},
    };
    for (const auto& d : dialogs) {
        bool dialogUp = false, splashUp = true;
        // The timer has no context object and runs inside the modal loop that d.open() starts;
        // closing the dialog lets that call return.
        QTimer::singleShot(0, [&] {
            // Refreshing while the dialog is up re-applies the station's wish to show the splash,
            // which must still be held back.
            screen->refreshFromState(); // the station still wants the splash shown
            QWidget* dialog = QApplication::activeModalWidget();
            dialogUp = dialog && dialog->isVisible();
            splashUp = splash.isVisible();
            if (dialog) dialog->close();
        });
        d.open();
        EXPECT_TRUE(dialogUp) << d.what;
        EXPECT_FALSE(splashUp) << d.what;
        // Once open() has returned, the last dialog is gone and the splash must be visible again.
        EXPECT_TRUE(splash.isVisible()) << d.what << ": back once the dialog is closed";
    }

    // A dialog inside a dialog: the splash waits for the last one. And hidden meanwhile by the
    // start-up pass, it stays hidden.
    bool splashUp = true;
    // The outer timer runs inside the outer message's loop and queues the inner timer before
    // opening the inner message, so the inner timer runs inside the innermost loop.
    QTimer::singleShot(0, [&] {
        QTimer::singleShot(0, [&] {
            splashUp = splash.isVisible();
            QApplication::activeModalWidget()->close();
        });
        boxes.message(MessageKind::Warning, "inner");
        // After the inner box closes the outer one is still open, so the splash must still be
        // hidden; OR keeps any sighting from either moment.
        splashUp = splashUp || splash.isVisible();
        // The state now asks for the splash to be hidden, so closing the last dialog must not
        // bring it back.
        own(station.lifecycle).window.splashVisible = false;
        screen->refreshFromState();
        QApplication::activeModalWidget()->close();
    });
    boxes.message(MessageKind::Warning, "outer");
    EXPECT_FALSE(splashUp);
    EXPECT_FALSE(splash.isVisible());
}

} // namespace
} // namespace vx::testing

namespace vx::testing {
namespace {

void type(QWidget* w, const QString& text) {
    for (QChar ch : text) {
        // A key press with key code 0 and only text makes the line edit insert that text; no
        // release is sent, and delivery is immediate.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QCoreApplication::sendEvent(w, &press);
    }
}

TEST_F(MainWindowBehaviour, SetupPanelsFollowTheirStateWithoutLosingTyping) {
    auto* edit2 = find<QLineEdit>("Edit2");
    // Selecting everything first makes the typed text replace the box's contents.
    edit2->selectAll();
    type(edit2, "80");
    EXPECT_EQ(own(station.setup).panels.startFrequencyText, "80")
        << "typing reaches the state at once";
    // A log line makes the window refresh through the event loop; the refresh must leave the box's
    // text as typed.
    diag.append("a line arrives while the operator types");
    processEvents();
    EXPECT_EQ(edit2->text(), "80");

    selectMode(station.setup, TestMode::Custom);
    screen->refreshFromState();
    // isVisibleTo is used because the window is never shown in this test; it checks visibility
    // relative to the main window.
    EXPECT_TRUE(find<QWidget>("Custompanel")->isVisibleTo(screen.get()));
    EXPECT_EQ(find<QLabel>("Label16")->text(), "CUSTOM");
    EXPECT_EQ(find<QLabel>("Label46")->text(), "Custom");

    selectMode(station.setup, TestMode::SingleFrequency);
    screen->refreshFromState();
    EXPECT_TRUE(find<QWidget>("SFPanel")->isVisibleTo(screen.get()));
    EXPECT_FALSE(find<QWidget>("setuppanel")->isVisibleTo(screen.get()));
    EXPECT_EQ(find<QLabel>("Label46")->text(), "Single Frequency");

    own(station.setup).panels.modulationIndex = 4;
    own(station.setup).panels.monitorModulationText = "1 KHz AM";
    own(station.setup).panels.modulationCaption = "Modulation Depth = 80%";
    // The state's cell [0][3] appears in the grid as row 3, column 0: the state's index order is
    // the reverse of the table's (row, column).
    own(station.setup).panels.customGridCells[0][3] = "500.000";
    screen->refreshFromState();
    // Setting the state alone changes nothing on screen until refreshFromState copies it into the
    // controls.
    EXPECT_EQ(find<QComboBox>("ComboBox1")->currentText(), "1 KHz AM");
    EXPECT_EQ(find<QLineEdit>("Edit21")->text(), "1 KHz AM");
    EXPECT_EQ(find<QLabel>("Label28")->text(), "Modulation Depth = 80%");
    EXPECT_EQ(find<QTableWidget>("StringGrid1")->item(3, 0)->text(), "500.000");
}

} // namespace
} // namespace vx::testing

namespace vx::testing {
namespace {

TEST_F(MainWindowBehaviour, ReportResultsShowsThePlotOfTheResults) {
    screen->show();
    time.advanceTo(2600);
    processEvents();
    // Two results are placed at indexes 1 and 2, with resultNumber set to 2.
    own(station.results).table.entries[1] = {100, 10, 1};
    own(station.results).table.entries[2] = {500, 10, 2};
    own(station.results).table.resultNumber = 2;
    find<QPushButton>("Button7")->click();
    processEvents();
    auto* box = find<QWidget>("PaintBox1");
    ASSERT_TRUE(find<QWidget>("Reportpanel")->isVisible());
    EXPECT_FALSE(find<QWidget>("setuppanel")->isVisible());
    QImage shown = box->grab().toImage();
    // The plot image sits at (1, 1): its border fill (bordercolor, cyan by default) and the EUT
    // strip under the plot area, red where the fault was recorded.
    EXPECT_EQ(shown.pixelColor(5, 5), QColor(0, 255, 255));
    const int x = 400; // between 100 and 500 MHz in range 0
    // Image coordinates are shifted by one because the image is drawn at (1, 1) in the box; this
    // point is in the EUT strip at row 278 of the image.
    EXPECT_EQ(shown.pixelColor(x + 1, 278 + 1), QColor(255, 0, 0));
}

} // namespace
} // namespace vx::testing
