/*
 * Shows the analogue store's readings as a read-only monospaced listing in a fixed-size dialog,
 * with buttons to export, print, open another values file and close. Each showing centres the
 * dialog over its parent and rebuilds the listing from the store, and opening a values file
 * rebuilds it again. Export and print both work from that last built listing, so they use what the
 * window shows. Printing goes through the print dialog to printListing, which lays the print lines
 * out page by page in one printer document.
 */
#include "analogue/text_results_window.h"
#include "platform/qt/object_names.h"

#include "engine/report/printed_reports.h"
#include "engine/results/results.h"
#include "engine/station.h"
#include "platform/qt/printer.h"
#include "store/atomic_file.h"
#include "view/report_printing.h"

#include <QShowEvent>

namespace vx {

namespace {

// One name for the document, given both to the print dialog and to the printer when the document
// begins.
constexpr const char* kAnalogueTextDocument = "Veltrix3 Analogue Text Results";

// Buttons are made without auto-default, so Enter in the dialog does not press whichever button
// has focus.
QPushButton* button(QWidget* parent, const char* caption, QRect where) {
    auto* b = new QPushButton(caption, parent);
    b->setGeometry(where);
    b->setAutoDefault(false);
    return b;
}

// Save dialog for the CSV export: a filter for files ending .CSV, CSV as the default extension,
// and a question before an existing file is overwritten.
FileDialogSpec csvExportDialog() {
    FileDialogSpec spec;
    spec.title = "CSV Files";
    spec.filterName = "CSV Files";
    spec.filterPattern = "*.CSV";
    spec.defaultExtension = "CSV";
    spec.overwritePrompt = true;
    return spec;
}

} // namespace

TextResultsWindow::TextResultsWindow(Station& station, AnalogueStore& store,
                                     PrintDialogs& printDialogs, QWidget* parent)
    : QDialog(parent), st_(station), store_(store), printDialogs_(printDialogs) {
    setObjectName("Textform");
    setWindowTitle("Halvorn Vuvezeriziv -Veltrix Analogue Text Results");
    QFont f("Arial");
    f.setPixelSize(13);
    setFont(f);
    // The controls below sit at fixed pixel positions inside this 788 by 572 size, so the dialog
    // cannot be resized.
    setFixedSize(788, 572);

    fileNameLabel = new QLabel(this);
    fileNameLabel->setGeometry(40, 8, 709, 20);
    QFont labelFont("Arial");
    labelFont.setPixelSize(15);
    fileNameLabel->setFont(labelFont);
    fileNameLabel->setStyleSheet("color: navy");

    listingMemo = new QPlainTextEdit(this);
    listingMemo->setGeometry(40, 32, 709, 457);
    QFont memoFont("Courier New");
    memoFont.setStyleHint(QFont::Monospace);
    memoFont.setPixelSize(13);
    listingMemo->setFont(memoFont);
    listingMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // No wrapping and a monospaced font keep the listing's columns lined up; long lines scroll
    // sideways instead.
    listingMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    listingMemo->setReadOnly(true);

    exportButton = button(this, "Export as .CSV File", {40, 512, 161, 33});
    printButton = button(this, "Print", {256, 512, 121, 33});
    filesButton = button(this, "Files", {432, 512, 121, 33});
    exitButton = button(this, "Exit", {628, 512, 121, 33});

    // The names the lab and the tests know the controls by.
    bindObjectNames({
        {fileNameLabel, "Label1"},
        {listingMemo, "Memo1"},
        {exportButton, "Button2"},
        {printButton, "Button4"},
        {filesButton, "Button3"},
        {exitButton, "Button1"},
    });

    connect(exitButton, &QPushButton::clicked, this, [this] { closeWindow(); });
    connect(exportButton, &QPushButton::clicked, this, [this] { exportCsv(); });
    connect(filesButton, &QPushButton::clicked, this, [this] { openValuesFile(); });
    connect(printButton, &QPushButton::clicked, this, [this] { printResults(); });
}

void TextResultsWindow::showEvent(QShowEvent* event) {
    // Centres on the parent at each showing: the parent's centre less this dialog's own centre
    // gives the top-left corner.
    if (QWidget* p = parentWidget()) move(p->geometry().center() - rect().center());
    // Rebuilt on every showing, so a store changed while the window was hidden shows as it is now.
    buildListing();
    QDialog::showEvent(event);
}

void TextResultsWindow::buildListing() {
    fileNameLabel->setText(QString::fromStdString(store_.fileName));
    // Only the active channels are listed; the result is kept in listing_ because export and print
    // read it later.
    listing_ = buildAnalogueListing(store_.data, activeChannels(store_.data));
    QStringList lines;
    for (const std::string& line : listing_.shownLines) lines << QString::fromStdString(line);
    listingMemo->setPlainText(lines.join('\n'));
}

void TextResultsWindow::closeWindow() {
    accept();
}

void TextResultsWindow::exportCsv() {
    // An empty result means the operator cancelled the dialog, and nothing is written.
    const std::optional<std::string> path = st_.sv.op.saveFileName(csvExportDialog());
    if (!path) return;
    // The CSV text comes from the kept listing; a failed write is reported as an error with its
    // reason.
    if (Result<> saved = writeFileAtomically(*path, analogueCsvText(listing_)); !saved)
        st_.sv.op.message(MessageKind::Error, saved.reason());
}

void TextResultsWindow::openValuesFile() {
    chooseAndOpenAnalogueValues(store_, st_.sv.op, st_.setup.settings().fileDelimiter);
    // Cancelled or not, the listing shows the store as it is now.
    buildListing();
}

void TextResultsWindow::printResults() {
    // No printer from the dialog means nothing is printed; the page count printListing returns is
    // not used here.
    if (Printer* printer = printDialogs_.printDialog(kAnalogueTextDocument, this))
        printListing(*printer);
}

int TextResultsWindow::printListing(Printer& printer) {
    // Every printer failure ends the same way: the printer's own error text in an error box, and 0
    // pages.
    const auto fail = [&] {
        st_.sv.op.message(MessageKind::Error, printer.errorText().toStdString());
        return 0;
    };
    // One document of many pages: a printer that writes a file keeps every page.
    if (!printer.beginAsSetUp(kAnalogueTextDocument)) return fail();
    const QSize size = printer.pageSize();
    const PageGeometry geometry(size.width(), size.height());
    const std::vector<std::string> lines = analoguePrintLines(listing_);
    int next = 0;
    int pages = 0;
    // analogueTextPage is handed next for each page, and the loop goes on until next is below
    // zero; since next starts at 0 the body runs at least once, so even an empty listing prints
    // one page.
    while (next >= 0) {
        // A new page is started only between pages, never before the first, which beginAsSetUp
        // opened; events are let through before each further page.
        if (pages > 0) {
            st_.sv.time.pumpEvents();
            if (!printer.newPage()) return fail();
        }
        const PrintedPage page =
            analogueTextPage(lines, geometry, next, st_.results.identity().title,
                             printedDate(st_.results), st_.setup.settings().colours);
        // Each page is drawn at the printer's page size, with an empty QImage for the picture
        // argument.
        drawPrintedPage(printer.painter(), size, page, QImage());
        ++pages;
    }
    // Ending the document can fail too, and then the pages already drawn count as 0.
    if (!printer.end()) return fail();
    return pages;
}

} // namespace vx
