/*
 * Holds the station's instruments.testWindowOpen flag true from the moment the dialog shows. Both
 * done and hideEvent clear it, so the flag drops whether the dialog is closed with a result or
 * only hidden.
 */
#include "service/testunit.h"
#include "engine/station.h"

namespace vx {

TTestform::TTestform(Station& station, QWidget* parent) : QDialog(parent), st_(station) {
    setObjectName("Testform");
    setWindowTitle("Veltrix3 Test Form");
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    QFont f("Arial");
    f.setPixelSize(13);
    setFont(f);
    resize(760, 560);
}

void TTestform::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    st_.instruments.testWindowOpen = true;
}

void TTestform::done(int result) {
    st_.instruments.testWindowOpen = false;
    QDialog::done(result);
}

void TTestform::hideEvent(QHideEvent* event) {
    st_.instruments.testWindowOpen = false;
    QDialog::hideEvent(event);
}

} // namespace vx
