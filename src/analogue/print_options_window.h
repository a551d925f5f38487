#pragma once

#include "analogue/analogue_store.h"

#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPushButton>

#include <array>
#include <functional>

namespace vx {

class Station;
class PrintDialogs;
class Printer;

// Draws channel j's graph at the top left of the printer's current page; the rectangle the graph
// took on the page.
using GraphPrinter = std::function<QRect(int channel, Printer& printer)>;

// The print options window: a landscape page for each channel checked under "Print Graphs", its
// graph with the memo's lines (from the second on) under it, then the readings of the channels
// checked under "Print Text" on the text results' pages. Modal.
class PrintOptionsWindow : public QDialog {
    Q_OBJECT
public:
    PrintOptionsWindow(Station& station, AnalogueStore& store, PrintDialogs& printDialogs,
                  GraphPrinter printGraph, QWidget* parent = nullptr);

    void Button1Click(); // "PRINT"
    void Button2Click(); // "Exit"

    // The checked pages on a printer already chosen, as one landscape document; the pages
    // printed, 0 after a printer error (reported in an error box).
    int printChecked(Printer& printer);

    QGroupBox *GroupBox1, *GroupBox2;
    std::array<QCheckBox*, 16> CheckBox{}; // CheckBox1..CheckBox16 at 0..15
    QPlainTextEdit* Memo1;
    QPushButton *Button1, *Button2;

protected:
    void showEvent(QShowEvent* event) override;

private:
    uint8_t checkedGraphs() const;
    uint8_t checkedTexts() const;
    Station& st_;
    AnalogueStore& store_;
    PrintDialogs& printDialogs_;
    GraphPrinter printGraph_;
};

} // namespace vx
