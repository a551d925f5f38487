#pragma once

#include "analogue/analogue_store.h"

#include <QDialog>
#include <QPushButton>
#include <QTableWidget>

namespace vx {

class Operator;

// What Channel Setup edits for one channel.
struct ChannelSettings {
    std::string name;
    float scaleMax = 0, scaleMin = 0, upperLimit = 0, lowerLimit = 0;
    bool active = false;
};

// Takes the texts of one channel's row; the reason a value is refused, or empty.
std::string parseChannelRow(const std::string& name, const std::string (&numbers)[4], bool active,
                            ChannelSettings& out);

// Channel Setup: the name, the graph's scale (top and bottom), the two limit lines and the
// listing in the text results of each channel. OK takes every row or, when a value is not a
// number, none of them.
class ChannelSetupWindow : public QDialog {
    Q_OBJECT
public:
    ChannelSetupWindow(AnalogueStore& store, Operator& op, QWidget* parent = nullptr);

    void takeChannels(); // "OK"

    QTableWidget* channelTable;
    QPushButton *okButton, *cancelButton;

protected:
    void showEvent(QShowEvent* event) override;

private:
    AnalogueStore& store_;
    Operator& op_;
};

} // namespace vx
