#include "app/tscreen.h"
#include "engine/station.h"

#include "app/about.h"
#include "app/splash.h"
#include "engine/lifecycle/lifecycle.h"
#include "engine/setup/setup_validation.h"
#include "platform/qt/qt_printer.h"
#include "service/cellset.h"
#include "service/diag.h"
#include "service/hkeep.h"
#include "service/scol.h"
#include "service/testunit.h"
#include "view/notebook.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QMouseEvent>
#include <QScreen>

namespace vx {

TScreen::TScreen(Station& station, QWidget* parent) : QMainWindow(parent), st_(station) {
    setObjectName("Screen");
    QFont f("Arial");
    f.setPixelSize(13);
    setFont(f);
    setWindowTitle(kApplicationTitle);

    buildLayout();
    buildMenus();
    // A fixed window: the panels sit at fixed places.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    layout()->activate();

    // The windows the main window opens, created once in the program's order and only shown and
    // hidden afterwards.
    Scrncol = new Tscrncol(st_, this);
    AboutBox = new TAboutBox(st_, this);
    Notebook = new TNotebook(st_, this);
    Hkeeping = new THkeeping(st_, this);
    Diagform = new TDiagform(st_, this);
    Testform = new TTestform(st_, this);
    Cellloadform = new Tcellloadform(st_, this);
    Diagform->hidden = [this] { requestRefresh(); };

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
    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - QPoint(396, 290));
    refreshFromState();
}

TScreen::~TScreen() {
    // The station outlives the window: leave it no calls into a window that is gone.
    st_.setObserver(nullptr);
    st_.sv.diag.onChange(nullptr);
    if (st_.lifecycle.starttimer) st_.lifecycle.starttimer->onTimeout(nullptr);
    if (st_.lifecycle.Clocktimer) st_.lifecycle.Clocktimer->onTimeout(nullptr);
}

void TScreen::plotChanged() {
    if (reportPanel_) reportPanel_->updatePlot();
}

void TScreen::engineeringTestRequested() {
    Testform->exec();
}

void TScreen::requestRefresh() {
    if (refreshQueued_) return;
    refreshQueued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            refreshQueued_ = false;
            refreshFromState();
        },
        Qt::QueuedConnection);
}

bool TScreen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Label14 && event->type() == QEvent::MouseButtonRelease) {
        Label14MouseUp(static_cast<QMouseEvent*>(event)->button());
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

} // namespace vx
