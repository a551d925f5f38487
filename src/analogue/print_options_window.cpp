/*
 * Builds the fixed-size modal print options dialog: sixteen check boxes in two groups (0..7 for
 * graphs, 8..15 for text listings), a memo and two buttons. PRINT asks the print dialogs for a
 * printer only when something is checked, then printChecked writes one document. That document has
 * a page for each checked graph, drawn by the GraphPrinter callback with the memo's lines under
 * it, followed by the pages of the listing for the checked text channels. Any printer failure is
 * reported through the station's operator messages and yields 0 pages.
 */
#include "analogue/print_options_window.h"
#include "platform/qt/object_names.h"

#include "analogue/analogue_listing.h"
#include "engine/report/printed_reports.h"
#include "engine/results/results.h"
#include "engine/station.h"
#include "platform/qt/printer.h"
#include "view/report_printing.h"

#include <QShowEvent>

namespace vx {

namespace {

// The same document name goes to the print dialog and to printer.begin.
constexpr const char* kPrintOptionsDocument = "Veltrix3 Analogue Graphs";

// "Analogue2" is how the third box has always been captioned.
constexpr const char* kCaptions[8] = {"Analogue 0", "Analogue 1", "Analogue2",  "Analogue 3",
                                      "Analogue 4", "Analogue 5", "Analogue 6", "Analogue 7"};

// With autoDefault off, the button does not become the dialog's default when it takes focus.
QPushButton* button(QWidget* parent, const char* caption, QRect where) {
    auto* b = new QPushButton(caption, parent);
    b->setGeometry(where);
    b->setAutoDefault(false);
    return b;
}

} // namespace

PrintOptionsWindow::PrintOptionsWindow(Station& station, AnalogueStore& store,
                                       PrintDialogs& printDialogs, GraphPrinter printGraph,
                                       QWidget* parent)
    : QDialog(parent), st_(station), store_(store), printDialogs_(printDialogs),
      printGraph_(std::move(printGraph)) {
    setObjectName("printoptform");
    setWindowTitle("Halvorn Vuvezeriziv Ltd- Veltrix - Print Options");
    QFont f("Arial");
    f.setPixelSize(13);
    setFont(f);
    setFixedSize(497, 421);

    graphsGroup = new QGroupBox("Print Graphs", this);
    graphsGroup->setGeometry(16, 8, 225, 160);
    textsGroup = new QGroupBox("Print Text", this);
    textsGroup->setGeometry(256, 8, 225, 160);
    // Each group holds two columns of four: j / 4 picks the column and j % 4 the row, so j = 5
    // sits at (120, 56).
    for (int i = 0; i < 16; ++i) {
        QGroupBox* group = i < 8 ? graphsGroup : textsGroup;
        const int j = i % 8;
        auto* box = new QCheckBox(kCaptions[j], group);
        box->setGeometry(12 + 108 * (j / 4), 24 + 32 * (j % 4), 100, 24);
        pageBoxes[size_t(i)] = box;
    }

    captionMemo = new QPlainTextEdit("Memo1", this);
    captionMemo->setGeometry(32, 184, 433, 165);
    captionMemo->setLineWrapMode(QPlainTextEdit::NoWrap);

    printButton = button(this, "PRINT", {112, 372, 105, 33});
    exitButton = button(this, "Exit", {280, 372, 105, 33});

    // The names the lab and the tests know the controls by.
    bindObjectNames({
        {graphsGroup, "GroupBox1"},    {textsGroup, "GroupBox2"},     {pageBoxes[0], "CheckBox1"},
        {pageBoxes[1], "CheckBox2"},   {pageBoxes[2], "CheckBox3"},   {pageBoxes[3], "CheckBox4"},
        {pageBoxes[4], "CheckBox5"},   {pageBoxes[5], "CheckBox6"},   {pageBoxes[6], "CheckBox7"},
        {pageBoxes[7], "CheckBox8"},   {pageBoxes[8], "CheckBox9"},   {pageBoxes[9], "CheckBox10"},
        {pageBoxes[10], "CheckBox11"}, {pageBoxes[11], "CheckBox12"}, {pageBoxes[12], "CheckBox13"},
        {pageBoxes[13], "CheckBox14"}, {pageBoxes[14], "CheckBox15"}, {pageBoxes[15], "CheckBox16"},
        {captionMemo, "Memo1"},        {printButton, "Button1"},      {exitButton, "Button2"},
    });

    connect(printButton, &QPushButton::clicked, this, [this] { choosePrinterAndPrint(); });
    connect(exitButton, &QPushButton::clicked, this, [this] { closeWindow(); });
}

void PrintOptionsWindow::showEvent(QShowEvent* event) {
    // The dialog is centred over its parent, if it has one, before it shows.
    if (QWidget* p = parentWidget()) move(p->geometry().center() - rect().center());
    QDialog::showEvent(event);
}

// Bit j stands for graph box j: boxes 0 and 2 checked give 0b101 = 5.
uint8_t PrintOptionsWindow::checkedGraphs() const {
    uint8_t mask = 0;
    for (int j = 0; j < 8; ++j)
        if (pageBoxes[size_t(j)]->isChecked()) mask = uint8_t(mask | (1u << j));
    return mask;
}

uint8_t PrintOptionsWindow::checkedTexts() const {
    uint8_t mask = 0;
    // The same mask from boxes 8..15, so bit j is text channel j.
    for (int j = 0; j < 8; ++j)
        if (pageBoxes[size_t(j + 8)]->isChecked()) mask = uint8_t(mask | (1u << j));
    return mask;
}

void PrintOptionsWindow::closeWindow() {
    accept();
}

void PrintOptionsWindow::choosePrinterAndPrint() {
    // Nothing checked prints nothing, and asks for no printer either.
    if (checkedGraphs() == 0 && checkedTexts() == 0) return;
    // Only a non-null printer prints.
    if (Printer* printer = printDialogs_.printDialog(kPrintOptionsDocument, this))
        printChecked(*printer);
}

int PrintOptionsWindow::printChecked(Printer& printer) {
    const uint8_t graphs = checkedGraphs();
    const uint8_t texts = checkedTexts();
    // Checked again because printChecked can be called with a printer chosen elsewhere.
    if (graphs == 0 && texts == 0) return 0;
    // Returns 0 even when some pages have already gone out.
    const auto fail = [&] {
        st_.sv.op.message(MessageKind::Error, printer.errorText().toStdString());
        return 0;
    };
    // One document: a printer that writes a file keeps every page.
    if (!printer.begin(kPrintOptionsDocument, true)) return fail();
    int pages = 0;
    // begin opens the first page, so only later pages call newPage; before each of them, pending
    // events are handled.
    const auto startPage = [&] {
        if (pages > 0) {
            st_.sv.time.pumpEvents();
            if (!printer.newPage()) return false;
        }
        ++pages;
        return true;
    };
    const QSize size = printer.pageSize();
    const PageGeometry g(size.width(), size.height());
    const QStringList memo = captionMemo->toPlainText().split('\n');
    for (int j = 0; j < 8; ++j) {
        if (!((graphs >> j) & 1u)) continue;
        if (!startPage()) return fail();
        const QRect graph = printGraph_(j, printer);
        // The memo's lines from the second on, one under another below the graph; lines that do
        // not fit continue at the top of a following page.
        QPainter& p = printer.painter();
        p.save();
        p.setPen(Qt::black);
        p.setBackground(Qt::white);
        // The save and restore keep these settings from outliving the memo text.
        p.setFont(printFont({kPlotReportFont, 0, g.down(15)}));
        const int step = g.down(25);
        // y is the top of the next memo line, one step below the graph: a graph ending at row 700
        // with a step of 25 puts the first line at 726.
        int y = graph.bottom() + 1 + step;
        for (qsizetype line = 1; line < memo.size(); ++line) {
            if (y + step > size.height()) {
                // The state is restored before a new page and set up again after it; the text
                // resumes at the graph's top row.
                p.restore();
                if (!startPage()) return fail();
                p.save();
                p.setPen(Qt::black);
                p.setFont(printFont({kPlotReportFont, 0, g.down(15)}));
                y = graph.top();
            }
            // drawText takes a baseline, so the ascent moves the line's top to y.
            p.drawText(QPoint(graph.left(), y + p.fontMetrics().ascent()), memo[line]);
            y += step;
        }
        p.restore();
    }
    if (texts != 0) {
        const AnalogueListing listing = buildAnalogueListing(store_.data, texts);
        int next = 0;
        // The loop ends only when analogueTextPage leaves next negative; each pass prints one
        // page.
        while (next >= 0) {
            if (!startPage()) return fail();
            const PrintedPage page =
                analogueTextPage(listing.shownLines, g, next, st_.results.identity().title,
                                 printedDate(st_.results), st_.setup.settings().colours);
            // An empty QImage: the page has no picture.
            drawPrintedPage(printer.painter(), size, page, QImage());
        }
    }
    // A failure to end the document is reported like any other.
    if (!printer.end()) return fail();
    return pages;
}

} // namespace vx
