#pragma once

#include "analogue/analogue_listing.h"
#include "analogue/analogue_store.h"

#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace vx {

class Station;
class PrintDialogs;
class Printer;

// The analogue text results window: the readings of the active channels as text, exported as a
// CSV file with every channel, and printed on the tabular report's pages. Modal.
class TextResultsWindow : public QDialog {
    Q_OBJECT
public:
    TextResultsWindow(Station& station, AnalogueStore& store, PrintDialogs& printDialogs,
              QWidget* parent = nullptr);

    void Button1Click(); // "Exit"
    void Button2Click(); // "Export as .CSV File"
    void Button3Click(); // "Files"
    void Button4Click(); // "Print"

    // The analogue text print on a printer already chosen: one document, as many pages as the
    // export lines need; the pages printed, 0 after a printer error (reported in an error box).
    int printListing(Printer& printer);

    const AnalogueListing& listing() const { return listing_; }

    QLabel* Label1;
    QPlainTextEdit* Memo1;
    QPushButton *Button1, *Button2, *Button3, *Button4;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildListing();
    Station& st_;
    AnalogueStore& store_;
    PrintDialogs& printDialogs_;
    AnalogueListing listing_;
};

} // namespace vx
