#include "view/notes_window.h"

#include "engine/results/notes.h"
#include "engine/station.h"
#include "platform/qt/object_names.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTextCursor>
#include <QTextDocument>

#include <string>
#include <vector>

namespace vx {

NotesWindow::NotesWindow(Station& station, QWidget* parent) : QDialog(parent), st_(station) {
    setObjectName("Notebook");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    QFont f("Arial");
    f.setPixelSize(13);
    setFont(f);
    setFixedSize(495, 244);

    notesGroup = new QGroupBox("Enter notes here", this);
    notesGroup->setGeometry(16, 8, 463, 180);

    notesMemo = new QPlainTextEdit(notesGroup);
    notesMemo->setGeometry(13, 28, 437, 137);
    QFont memoFont("MS Sans Serif");
    memoFont.setStyleHint(QFont::SansSerif);
    memoFont.setPixelSize(11);
    notesMemo->setFont(memoFont);
    QPalette navy = notesMemo->palette();
    navy.setColor(QPalette::Text, QColor(0x00, 0x00, 0x80));
    notesMemo->setPalette(navy);
    notesMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // A note is one line of the file and of the plot report: the memo shows the lines as they
    // will be kept, without wrapping them.
    notesMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    notesMemo->setTabChangesFocus(true);
    connect(notesMemo->document(), &QTextDocument::contentsChange, this,
            [this](int position, int, int added) { limitLength(position, added); });

    clearButton = new QPushButton("Clear", this);
    clearButton->setGeometry(296, 202, 83, 28);
    clearButton->setAutoDefault(false);
    exitButton = new QPushButton("Exit", this);
    exitButton->setGeometry(396, 202, 83, 28);
    exitButton->setAutoDefault(false);

    // The names the lab and the tests know the controls by.
    bindObjectNames({
        {notesGroup, "GroupBox1"},
        {notesMemo, "Memo1"},
        {clearButton, "Button2"},
        {exitButton, "Button1"},
    });

    connect(clearButton, &QPushButton::clicked, this, [this] { clearNotes(); });
    connect(exitButton, &QPushButton::clicked, this, [this] { keepNotes(); });
}

void NotesWindow::limitLength(int position, int added) {
    if (filling_ || added <= 0) return;
    // The document counts a closing paragraph separator the text does not have.
    const int excess = notesMemo->document()->characterCount() - 1 - kMemoMaxLength;
    if (excess <= 0) return;
    const int end = position + added;
    QTextCursor cut(notesMemo->document());
    cut.setPosition(std::max(position, end - excess));
    cut.setPosition(end, QTextCursor::KeepAnchor);
    cut.removeSelectedText();
}

void NotesWindow::showNotes() {
    setWindowTitle(QString::fromStdString(st_.instruments.link().appTitle()) + " Notes");
    QStringList lines;
    for (const std::string& note : notesForMemo(st_.results))
        lines << QString::fromLatin1(note.data(), qsizetype(note.size()));
    // Notes read from a file may be longer than the memo takes from the keyboard; they are shown
    // whole.
    filling_ = true;
    notesMemo->setPlainText(lines.join('\n'));
    filling_ = false;
    notesMemo->setFocus();
}

void NotesWindow::showEvent(QShowEvent* event) {
    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
    QDialog::showEvent(event);
    showNotes();
}

void NotesWindow::clearNotes() {
    notesMemo->clear();
}

void NotesWindow::keepNotes() {
    // The plain text has every line break as "\n"; the notes are 8-bit text as the file keeps it.
    std::vector<std::string> lines;
    for (const QString& line : notesMemo->toPlainText().split('\n'))
        lines.push_back(line.toLatin1().toStdString());
    if (storeNotes(st_.results, lines)) done(1);
}

} // namespace vx
