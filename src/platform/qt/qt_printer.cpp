#include "platform/qt/qt_printer.h"

#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QRadioButton>
#include <QStandardPaths>

namespace vx {

QtPrinter::QtPrinter() : printer_(QPrinter::HighResolution) {}

bool QtPrinter::printerInstalled() {
    return !QPrinterInfo::availablePrinters().isEmpty();
}

bool QtPrinter::begin(const QString& documentName, bool landscape) {
    printer_.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    return start(documentName);
}

bool QtPrinter::beginAsSetUp(const QString& documentName) {
    return start(documentName);
}

bool QtPrinter::start(const QString& documentName) {
    error_.clear();
    pdfFile_.clear();
    printer_.setDocName(documentName);
    printer_.setFullPage(true);
    if (printer_.outputFormat() == QPrinter::NativeFormat && !printerInstalled()) {
        QString path = pdfFallback_;
        if (path.isEmpty()) {
            QString name = documentName.isEmpty() ? QStringLiteral("Veltrix3") : documentName;
            name.replace(QLatin1Char('/'), QLatin1Char('_'));
            path = QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                       .filePath(name + QStringLiteral(".pdf"));
        }
        printer_.setOutputFormat(QPrinter::PdfFormat);
        printer_.setOutputFileName(path);
        pdfFile_ = path;
    }
    if (!painter_.begin(&printer_)) {
        error_ = pdfFile_.isEmpty() ? QStringLiteral("The printer could not be started.")
                                    : QStringLiteral("Cannot write ") + pdfFile_;
        return false;
    }
    return true;
}

QSize QtPrinter::pageSize() const {
    // The whole sheet, as every PDF of the program has it: the report's own layout leaves room.
    return printer_.pageLayout().fullRectPixels(printer_.resolution()).size();
}

bool QtPrinter::newPage() {
    if (printer_.newPage()) return true;
    error_ = QStringLiteral("The printer could not start a new page.");
    return false;
}

bool QtPrinter::end() {
    if (!painter_.isActive()) return false;
    if (!painter_.end() || printer_.printerState() == QPrinter::Error) {
        error_ = pdfFile_.isEmpty() && printer_.outputFormat() == QPrinter::NativeFormat
                     ? QStringLiteral("The document could not be finished.")
                     : QStringLiteral("Cannot write ") + printer_.outputFileName();
        return false;
    }
    return true;
}

QPageSize paperOfKey(const QString& key) {
    for (int id = 0; id <= int(QPageSize::LastPageSize); ++id)
        if (QPageSize::key(QPageSize::PageSizeId(id)).compare(key, Qt::CaseInsensitive) == 0)
            return QPageSize(QPageSize::PageSizeId(id));
    return {};
}

QPageLayout QtPrintDialogs::nextPage(const QString& queue) const {
    QPageSize paper = paperOfKey(choice_.paper);
    if (!paper.isValid() && !queue.isEmpty())
        paper = cups::defaultPaper(queue).value_or(QPageSize());
    if (!paper.isValid()) paper = printer_.printer().pageLayout().pageSize();
    if (!paper.isValid()) paper = QPageSize(QPageSize::A4);
    return QPageLayout(paper, choice_.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0));
}

QString QtPrintDialogs::queueOfNextPrint() {
    QPrinter& p = printer_.printer();
    if (p.outputFormat() != QPrinter::NativeFormat || !QtPrinter::printerInstalled()) return {};
    // The queue remembered, while it is still there.
    if (!choice_.printer.isEmpty() && choice_.printer != p.printerName() &&
        !QPrinterInfo::printerInfo(choice_.printer).isNull())
        p.setPrinterName(choice_.printer);
    return p.printerName();
}

namespace {

// Keeps a control off: the print dialog turns its page range and page set on again when its
// options are shown or another printer is picked.
class KeepDisabled : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* control = qobject_cast<QWidget*>(watched);
        if (control && event->type() == QEvent::EnabledChange && control->isEnabled())
            QMetaObject::invokeMethod(
                control, [control] { control->setEnabled(false); }, Qt::QueuedConnection);
        return false;
    }
};

// Every report prints whole: the dialog's page range and page set (odd or even pages) stay off.
void offerWholeDocumentsOnly(QPrintDialog& dialog) {
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    auto* keeper = new KeepDisabled(&dialog);
    for (const char* name : {"pagesRadioButton", "pagesLineEdit", "printRange", "from", "to",
                             "pageSetCombo", "printSelection", "printCurrentPage"})
        for (QWidget* control : dialog.findChildren<QWidget*>(QString::fromLatin1(name))) {
            control->setEnabled(false);
            control->installEventFilter(keeper);
        }
}

// On a queue with a driver the set-up dialog opens on the queue's own paper whatever the printer
// holds: its controls are set to the page chosen, so that the dialog shows it again.
void showChoice(QPageSetupDialog& dialog, const QPageLayout& page) {
    if (auto* sizes = dialog.findChild<QComboBox*>(QStringLiteral("pageSizeCombo"))) {
        // The paper of that name first: "ANSI A" is the size of "US Letter" too.
        int same = -1;
        for (int i = sizes->count() - 1; i >= 0; --i) {
            const QPageSize offered = sizes->itemData(i).value<QPageSize>();
            if (offered.id() == page.pageSize().id() ||
                (same < 0 && offered.isEquivalentTo(page.pageSize())))
                same = i;
            if (offered.id() == page.pageSize().id()) break;
        }
        if (same >= 0) sizes->setCurrentIndex(same);
    }
    const bool landscape = page.orientation() == QPageLayout::Landscape;
    if (auto* button = dialog.findChild<QRadioButton*>(landscape ? QStringLiteral("landscape")
                                                                 : QStringLiteral("portrait")))
        button->setChecked(true);
}

} // namespace

Printer* QtPrintDialogs::printDialog(const QString& documentName, QWidget* parent) {
    // The document's name is what the dialog offers as the file name when printing to a file;
    // after an earlier print to a file, in that file's folder, so one report never silently
    // replaces the other.
    QPrinter& p = printer_.printer();
    p.setDocName(documentName);
    if (p.outputFormat() == QPrinter::PdfFormat && !p.outputFileName().isEmpty())
        p.setOutputFileName(
            QFileInfo(p.outputFileName()).dir().filePath(documentName + QStringLiteral(".pdf")));
    p.setPageLayout(nextPage(queueOfNextPrint()));
    QPrintDialog dialog(&p, parent);
    offerWholeDocumentsOnly(dialog);
    if (dialog.exec() != QDialog::Accepted) return nullptr;
    p.setPrintRange(QPrinter::AllPages);
    if (p.outputFormat() == QPrinter::NativeFormat && QtPrinter::printerInstalled()) {
        // The dialog puts the queue's own paper back; the paper chosen in Printer Setup is the
        // one printed on.
        choice_.printer = p.printerName();
        const QPageLayout page = nextPage(choice_.printer);
        queuePrinter_ = std::make_unique<CupsPrinter>(choice_.printer, page.pageSize(),
                                                      page.orientation() == QPageLayout::Landscape,
                                                      p.copyCount());
        return queuePrinter_.get();
    }
    p.setPageLayout(nextPage(QString()));
    return &printer_;
}

void QtPrintDialogs::printerSetupDialog(QWidget* parent) {
    QPrinter& p = printer_.printer();
    // The dialog starts from the paper chosen, not from the queue's own.
    p.setPageLayout(nextPage(queueOfNextPrint()));
    QPageSetupDialog dialog(&p, parent);
    showChoice(dialog, p.pageLayout());
    if (dialog.exec() != QDialog::Accepted) return;
    QPageSize paper = p.pageLayout().pageSize();
    bool landscape = p.pageLayout().orientation() == QPageLayout::Landscape;
    // On a queue with a driver the dialog keeps its answer to itself (the printer is left on the
    // queue's own paper, in portrait): what the operator chose is read from its controls.
    if (auto* sizes = dialog.findChild<QComboBox*>(QStringLiteral("pageSizeCombo")))
        if (const QPageSize shown = sizes->currentData().value<QPageSize>(); shown.isValid())
            paper = shown;
    if (auto* across = dialog.findChild<QRadioButton*>(QStringLiteral("landscape")))
        landscape = across->isChecked();
    choice_.paper = paper.key();
    choice_.landscape = landscape;
    p.setPageLayout(nextPage(queueOfNextPrint()));
}

} // namespace vx
