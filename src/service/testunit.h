#pragma once

#include "engine/station.h"

#include <QDialog>

namespace vx {

// The engineering test window, reached through the engineering password. While it is open the
// status poll keeps off the bus.
class TTestform : public QDialog {
    Q_OBJECT
public:
    explicit TTestform(Station& station, QWidget* parent = nullptr);
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    Station& st_;
};

} // namespace vx
