#include "app/main_window.h"
#include "app/main_window_paintbox.h"
#include "engine/report/report_actions.h"
#include "engine/station.h"

#include <QAbstractButton>
#include <QAction>

namespace vx {

void MainWindow::connectReportPanel() {
    reportPanel_ = std::make_unique<ReportPanel>(
        st_,
        ReportPanelWidgets{PaintBox1, Button7, Button9, RadioButton1, RadioButton2, RadioButton3});
    static_cast<PaintBox*>(PaintBox1)->onPaint = [this](QPainter& p) { reportPanel_->paint(p); };
    // The panel's own handlers run first; then the window shows what they changed.
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{
             Button7, Button9, RadioButton1, RadioButton2, RadioButton3})
        connect(b, &QAbstractButton::clicked, this, [this] { refreshFromState(); });
    connect(ShowFieldWarningMessages1, &QAction::triggered, this, [this] {
        toggleFieldWarnings(st_.report);
        refreshFromState();
    });
}

} // namespace vx
