/*
 * Builds the main window and connects it to the Station it shows. The constructor builds the
 * layout, menus and status bar, names the controls, fixes the size, creates the service windows,
 * registers as the station's observer, wires the handlers and then draws once. Notices from the
 * core reach requestRefresh, which merges any number of requests into one queued refreshFromState.
 * The destructor removes every callback the constructor handed to the station, because the station
 * lives on after the window.
 */
#include "app/main_window.h"
#include "engine/station.h"

#include "app/about_box.h"
#include "app/splash_window.h"
#include "engine/lifecycle/lifecycle.h"
#include "engine/setup/setup_validation.h"
#include "platform/qt/qt_printer.h"
#include "service/cell_characteristics_window.h"
#include "service/details_window.h"
#include "service/diagnostics_window.h"
#include "service/engineering_test_window.h"
#include "service/screen_colours_window.h"
#include "view/notes_window.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QMouseEvent>
#include <QScreen>

namespace vx {

MainWindow::MainWindow(Station& station, QWidget* parent) : QMainWindow(parent), st_(station) {
    setObjectName("Screen");
    QFont f("Arial");
    f.setPixelSize(13);
    setFont(f);
    setWindowTitle(kApplicationTitle);

    buildLayout();
    buildMenus();
    buildStatusBar();
    bindControlNames();
    // A fixed window: the panels sit at fixed places.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    // activate() applies the fixed-size constraint now, not on a later turn of the event loop.
    layout()->activate();

    // The windows the main window opens, created once in the program's order and only shown and
    // hidden afterwards.
    screenColoursWindow_ = new ScreenColoursWindow(st_, this);
    aboutBox_ = new AboutBox(st_, this);
    notesWindow_ = new NotesWindow(st_, this);
    detailsWindow_ = new DetailsWindow(st_, this);
    diagnosticsWindow_ = new DiagnosticsWindow(st_, this);
    engineeringTestWindow_ = new EngineeringTestWindow(st_, this);
    cellCharacteristicsWindow_ = new CellCharacteristicsWindow(st_, this);
    // Hiding the diagnostics window may leave the panels it covered out of date, so it asks for a
    // redraw.
    diagnosticsWindow_->hidden = [this] { requestRefresh(); };

    // Every change of the core's plain state schedules one refresh.
    st_.setObserver(this);
    st_.sv.diag.onChange([this] { requestRefresh(); });

    connectHandlers();
    connectSetupMirror();
    connectSetupHandlers();
    connectFileHandlers();
    connectPrintHandlers();
    connectAnalogueHandlers();
    connectReportPanel();
    connectRunControls();
    connectSingleHandlers();
    // Without a primary screen the window stays where Qt places it. Otherwise its top-left corner
    // is set a fixed offset from the centre of the screen's available area.
    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - QPoint(396, 290));
    // The first drawing is done directly, so the window shows the state before any notice from the
    // core arrives.
    refreshFromState();
}

MainWindow::~MainWindow() {
    // The station outlives the window: leave it no calls into a window that is gone.
    st_.setObserver(nullptr);
    st_.sv.diag.onChange(nullptr);
    // The lifecycle's timers are detached as well, so none fires into the destroyed window.
    attachLifecycleTimers(st_.lifecycle, nullptr, nullptr);
}

void MainWindow::plotChanged() {
    if (reportPanelControls_) reportPanelControls_->updatePlot();
}

void MainWindow::engineeringTestRequested() {
    engineeringTestWindow_->exec();
}

void MainWindow::requestRefresh() {
    // Coalescing: if three notices arrive before the event loop turns, the first queues the call
    // and the other two return here, giving one refresh.
    if (refreshQueued_) return;
    refreshQueued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // The flag is cleared before drawing, so a request made during refreshFromState queues
            // a new refresh instead of being lost.
            refreshQueued_ = false;
            refreshFromState();
        },
        Qt::QueuedConnection);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    // Only a button release on the clock label is consumed. Returning true stops the event there,
    // and every other event goes on to the base filter.
    if (watched == clockLabel && event->type() == QEvent::MouseButtonRelease) {
        clockLabelClicked(static_cast<QMouseEvent*>(event)->button());
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

} // namespace vx
