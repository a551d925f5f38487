/*
 * Implements the program's operator dialogs with Qt widgets: message boxes, yes/no questions,
 * multi-button choices, text input, file and folder dialogs and the colour picker, plus a busy
 * cursor and a beep. Every box is parented by owner() and widened by fitCaption so that its whole
 * caption shows. Strings from the core reach Qt through q() and s(), which use the system encoding
 * with a Latin-1 fallback, while the input box converts strictly as Latin-1. Colours travel as
 * packed 32-bit values, built and split by colourValue and colourParts.
 */
#include "platform/qt/qt_operator.h"
#include "platform/qt/caption_room.h"
#include "platform/qt/file_name_icons.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QGridLayout>
#include <QGuiApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>
#include <QToolButton>

#include <algorithm>

namespace vx {

namespace {

// Plain, and any kind not listed, gets no icon.
QMessageBox::Icon iconOf(MessageKind kind) {
    switch (kind) {
    case MessageKind::Information:
        return QMessageBox::Information;
    case MessageKind::Warning:
        return QMessageBox::Warning;
    case MessageKind::Error:
        return QMessageBox::Critical;
    case MessageKind::Confirmation:
        return QMessageBox::Question;
    case MessageKind::Plain:
        break;
    }
    return QMessageBox::NoIcon;
}

// File names are in the system's encoding; the texts the core keeps (titles, notes, serial numbers)
// are 8-bit Latin-1 as the files carry them. A message can hold either, so text that is not valid
// UTF-8 is shown as Latin-1.
QString q(const std::string& s) {
    // For example, under a UTF-8 locale the single byte 0xE9 is not valid UTF-8; it decodes to a
    // replacement character and is read again as Latin-1, giving é.
    QString text = QString::fromLocal8Bit(s.data(), qsizetype(s.size()));
    if (text.contains(QChar::ReplacementCharacter))
        text = QString::fromLatin1(s.data(), qsizetype(s.size()));
    return text;
}
std::string s(const QString& q) {
    // Paths chosen in the dialogs go back in the local encoding, so the file system receives the
    // bytes it named.
    return q.toLocal8Bit().toStdString();
}
QString fromLatin1(const std::string& s) {
    return QString::fromLatin1(s.data(), qsizetype(s.size()));
}
std::string toLatin1(const QString& q) {
    // Characters outside Latin-1 cannot survive this conversion and become '?'.
    return q.toLatin1().toStdString();
}

// A small box is made wide enough for its whole caption.
void fitCaption(QDialog& box) {
    const int width = widthForCaption(box);
    // Boxes size themselves from their layouts when shown, whatever their minimum width; an input
    // box makes its layout only when first asked for its size.
    box.sizeHint();
    QLayout* layout = box.layout();
    if (!layout) {
        box.setMinimumWidth(width);
        return;
    }
    // A fixed-width spacer as wide as the caption raises the layout's minimum width; the layout
    // takes ownership of it.
    auto* room = new QSpacerItem(width, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    // Message boxes lay out in a grid, so the spacer goes into a new bottom row spanning every
    // column, leaving the existing cells where they are.
    if (auto* grid = qobject_cast<QGridLayout*>(layout))
        grid->addItem(room, grid->rowCount(), 0, 1, grid->columnCount());
    else
        layout->addItem(room);
}

} // namespace

uint32_t colourValue(int red, int green, int blue) {
    // Red sits in the low byte, green next and blue above it: (255, 128, 0) packs to 0x0080FF.
    // Only the low 8 bits of each part are kept, so 256 becomes 0.
    return uint32_t(red & 0xFF) | uint32_t(green & 0xFF) << 8 | uint32_t(blue & 0xFF) << 16;
}

void colourParts(uint32_t value, int& red, int& green, int& blue) {
    red = int(value & 0xFF);
    green = int(value >> 8 & 0xFF);
    blue = int(value >> 16 & 0xFF);
}

QtOperator::QtOperator(QWidget* parent, QString title)
    : parent_(parent), title_(std::move(title)) {}

QWidget* QtOperator::owner() const {
    // Over the window the operator is working in, so that it comes back to the front after; never
    // over the splash, which hides itself while a box is open.
    QWidget* active = QApplication::activeWindow();
    return active && active->windowType() != Qt::SplashScreen ? active : parent_;
}

QString QtOperator::title() const {
    // An operator made without a title uses the application's display name.
    return title_.isEmpty() ? QGuiApplication::applicationDisplayName() : title_;
}

void QtOperator::message(MessageKind kind, const std::string& text) {
    QMessageBox box(iconOf(kind), title(), q(text), QMessageBox::Ok, owner());
    fitCaption(box);
    box.exec();
}

void QtOperator::messageWithDetail(MessageKind kind, const std::string& text,
                                   const std::string& detail) {
    QMessageBox box(iconOf(kind), title(), q(text), QMessageBox::Ok, owner());
    box.setInformativeText(q(detail));
    fitCaption(box);
    box.exec();
}

bool QtOperator::ask(MessageKind kind, const std::string& text) {
    // A plain question still shows the question icon; Yes is the default, and any result but Yes
    // returns false.
    QMessageBox box(kind == MessageKind::Plain ? QMessageBox::Question : iconOf(kind), title(),
                    q(text), QMessageBox::Yes | QMessageBox::No, owner());
    box.setDefaultButton(QMessageBox::Yes);
    fitCaption(box);
    return box.exec() == QMessageBox::Yes;
}

int QtOperator::choose(MessageKind kind, const std::string& text, const std::string& detail,
                       const std::vector<std::string>& choices, bool enterChooses) {
    QMessageBox box(kind == MessageKind::Plain ? QMessageBox::Question : iconOf(kind), title(),
                    q(text), QMessageBox::NoButton, owner());
    if (!detail.empty()) box.setInformativeText(q(detail));
    std::vector<QPushButton*> buttons;
    for (const std::string& choice : choices)
        buttons.push_back(box.addButton(q(choice), QMessageBox::ActionRole));
    // With no choices no box is shown, and 0 is returned.
    if (buttons.empty()) return 0;
    if (enterChooses) {
        box.setDefaultButton(buttons.front());
    } else {
        // Clearing both flags keeps QMessageBox from making any button the default, so Enter picks
        // nothing.
        for (QPushButton* b : buttons) {
            b->setAutoDefault(false);
            b->setDefault(false);
        }
    }
    // Escape answers with the last choice.
    box.setEscapeButton(buttons.back());
    fitCaption(box);
    box.exec();
    const auto chosen = std::find(buttons.begin(), buttons.end(), box.clickedButton());
    // For choices Save, Discard and Cancel, clicking Discard gives 1; a close with no recognised
    // button gives 2, the last index.
    return chosen == buttons.end() ? int(buttons.size()) - 1 : int(chosen - buttons.begin());
}

std::optional<std::string> QtOperator::inputBox(const std::string& caption,
                                                const std::string& prompt,
                                                const std::string& initial) {
    QInputDialog box(owner());
    box.setInputMode(QInputDialog::TextInput);
    box.setWindowTitle(q(caption));
    box.setLabelText(q(prompt));
    // The initial text and the answer are core texts, so they convert as Latin-1 rather than
    // through q().
    box.setTextValue(fromLatin1(initial));
    fitCaption(box);
    // Cancelling gives nullopt, which is distinct from an accepted empty answer.
    if (box.exec() != QDialog::Accepted) return std::nullopt;
    return toLatin1(box.textValue());
}

std::optional<ChosenFile> QtOperator::fileDialog(const FileDialogSpec& spec, bool save) {
    // Made first: the dialog uses it until it is gone.
    FileNameIconProvider icons;
    QFileDialog dialog(owner(), q(spec.title), q(spec.startFolder));
    dialog.setIconProvider(&icons);
    QStringList filters;
    if (!spec.filterPattern.empty())
        filters << q(spec.filterName) + " (" + q(spec.filterPattern) + ")";
    for (const FileFilter& f : spec.moreFilters) filters << q(f.name) + " (" + q(f.pattern) + ")";
    // A dialog of several filters chooses between kinds of file: every choice must be one of them.
    if (spec.moreFilters.empty()) filters << QStringLiteral("All Files (*)");
    dialog.setNameFilters(filters);
    dialog.setDefaultSuffix(q(spec.defaultExtension));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // An open dialog accepts only an existing file.
    if (!save || spec.pathMustExist)
        dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // The overwrite question is suppressed when the spec asks for no prompt.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !spec.overwritePrompt);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    // The filter index is the selected filter's position in the list built above; a filter that is
    // not found (-1) becomes 0.
    return ChosenFile{s(dialog.selectedFiles().front()),
                      int(std::max<qsizetype>(0, filters.indexOf(dialog.selectedNameFilter())))};
}

std::optional<std::string> QtOperator::openFileName(const FileDialogSpec& spec) {
    std::optional<ChosenFile> chosen = fileDialog(spec, false);
    if (!chosen) return std::nullopt;
    return chosen->path;
}

std::optional<std::string> QtOperator::saveFileName(const FileDialogSpec& spec) {
    std::optional<ChosenFile> chosen = fileDialog(spec, true);
    if (!chosen) return std::nullopt;
    return chosen->path;
}

std::optional<ChosenFile> QtOperator::saveFileAndFilter(const FileDialogSpec& spec) {
    // Unlike the two calls above, this keeps the filter index, so the caller can tell which kind
    // of file was chosen.
    return fileDialog(spec, true);
}

std::string QtOperator::chooseFolder(const std::string& title, const std::string& initial,
                                     bool allowNewFolder) {
    FileNameIconProvider icons;
    // Qt's own dialog, so the new-folder button can be hidden.
    QFileDialog dialog(owner(), q(title), q(initial));
    dialog.setIconProvider(&icons);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    // The button is looked up by its object name inside Qt's dialog; if it is not found, nothing
    // is hidden.
    if (!allowNewFolder)
        if (auto* b = dialog.findChild<QToolButton*>(QStringLiteral("newFolderButton"))) b->hide();
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    QString chosen = dialog.selectedFiles().front();
    // A name typed in that is not an existing folder gives empty text, just as cancelling does.
    if (!QFileInfo(chosen).isDir()) return {};
    return s(chosen);
}

std::optional<uint32_t> QtOperator::chooseColour(uint32_t initial) {
    int r, g, b;
    colourParts(initial, r, g, b);
    QColor c = QColorDialog::getColor(QColor(r, g, b), owner());
    // An invalid colour means the picker was cancelled.
    if (!c.isValid()) return std::nullopt;
    return colourValue(c.red(), c.green(), c.blue());
}

void QtOperator::setBusyCursor(bool busy) {
    // Qt stacks override cursors, so each set needs one restore; the flag stops repeated calls
    // from stacking, and two busy calls followed by one idle call still clear the cursor.
    if (busy == busy_) return;
    busy_ = busy;
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void QtOperator::beep() {
    QApplication::beep();
}

} // namespace vx
