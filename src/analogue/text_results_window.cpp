#include "analogue/text_results_window.h"

#include "engine/report/printed_reports.h"
#include "engine/results/results.h"
#include "engine/station.h"
#include "platform/qt/printer.h"
#include "store/atomic_file.h"
#include "view/report_printing.h"

#include <QShowEvent>

namespace vx {

namespace {

constexpr const char* kAnalogueTextDocument = "Veltrix3 Analogue Text Results";

QPushButton* button(QWidget* parent, const char* name, const char* caption, QRect where) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setGeometry(where);
    b->setAutoDefault(false);
    return b;
}

FileDialogSpec SaveDialog1() {
    FileDialogSpec spec;
    spec.title = "CSV Files";
    spec.filterName = "CSV Files";
    spec.filterPattern = "*.CSV";
    spec.defaultExtension = "CSV";
    spec.overwritePrompt = true;
    return spec;
}

} // namespace

TextResultsWindow::TextResultsWindow(Station& station, AnalogueStore& store, PrintDialogs& printDialogs,
                     QWidget* parent)
    : QDialog(parent), st_(station), store_(store), printDialogs_(printDialogs) {
    setObjectName("Textform");
    setWindowTitle("Halvorn Vuvezeriziv -Veltrix Analogue Text Results");
    QFont f("Arial");
    f.setPixelSize(13);
    setFont(f);
    setFixedSize(788, 572);

    Label1 = new QLabel(this);
    Label1->setObjectName("Label1");
    Label1->setGeometry(40, 8, 709, 20);
    QFont labelFont("Arial");
    labelFont.setPixelSize(15);
    Label1->setFont(labelFont);
    Label1->setStyleSheet("color: navy");

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName("Memo1");
    Memo1->setGeometry(40, 32, 709, 457);
    QFont memoFont("Courier New");
    memoFont.setStyleHint(QFont::Monospace);
    memoFont.setPixelSize(13);
    Memo1->setFont(memoFont);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setReadOnly(true);

    Button2 = button(this, "Button2", "Export as .CSV File", {40, 512, 161, 33});
    Button4 = button(this, "Button4", "Print", {256, 512, 121, 33});
    Button3 = button(this, "Button3", "Files", {432, 512, 121, 33});
    Button1 = button(this, "Button1", "Exit", {628, 512, 121, 33});
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
    connect(Button4, &QPushButton::clicked, this, [this] { Button4Click(); });
}

void TextResultsWindow::showEvent(QShowEvent* event) {
    if (QWidget* p = parentWidget()) move(p->geometry().center() - rect().center());
    buildListing();
    QDialog::showEvent(event);
}

void TextResultsWindow::buildListing() {
    Label1->setText(QString::fromStdString(store_.fileName));
    listing_ = buildAnalogueListing(store_.data, activeChannels(store_.data));
    QStringList lines;
    for (const std::string& line : listing_.shownLines) lines << QString::fromStdString(line);
    Memo1->setPlainText(lines.join('\n'));
}

void TextResultsWindow::Button1Click() {
    accept();
}

void TextResultsWindow::Button2Click() {
    const std::optional<std::string> path = st_.sv.op.saveFileName(SaveDialog1());
    if (!path) return;
    if (std::string error = writeFileAtomically(*path, analogueCsvText(listing_)); !error.empty())
        st_.sv.op.message(MessageKind::Error, error);
}

void TextResultsWindow::Button3Click() {
    chooseAndOpenAnalogueValues(store_, st_.sv.op, st_.setup.settings.fileDelimiter);
    // Cancelled or not, the listing shows the store as it is now.
    buildListing();
}

void TextResultsWindow::Button4Click() {
    if (Printer* printer = printDialogs_.printDialog(kAnalogueTextDocument, this))
        printListing(*printer);
}

int TextResultsWindow::printListing(Printer& printer) {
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
    while (next >= 0) {
        if (pages > 0) {
            st_.sv.time.pumpEvents();
            if (!printer.newPage()) return fail();
        }
        const PrintedPage page =
            analogueTextPage(lines, geometry, next, st_.results.identity.title,
                             printedDate(st_.results), st_.setup.settings.colours);
        drawPrintedPage(printer.painter(), size, page, QImage());
        ++pages;
    }
    if (!printer.end()) return fail();
    return pages;
}

} // namespace vx
