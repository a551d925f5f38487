#include "view/notes_window.h"

#include "engine/results/notes.h"
#include "engine/station.h"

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

    GroupBox1 = new QGroupBox("Enter notes here", this);
    GroupBox1->setObjectName("GroupBox1");
    GroupBox1->setGeometry(16, 8, 463, 180);

    Memo1 = new QPlainTextEdit(GroupBox1);
    Memo1->setObjectName("Memo1");
    Memo1->setGeometry(13, 28, 437, 137);
    QFont memoFont("MS Sans Serif");
    memoFont.setStyleHint(QFont::SansSerif);
    memoFont.setPixelSize(11);
    Memo1->setFont(memoFont);
    QPalette navy = Memo1->palette();
    navy.setColor(QPalette::Text, QColor(0x00, 0x00, 0x80));
    Memo1->setPalette(navy);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // A note is one line of the file and of the plot report: the memo shows the lines as they
    // will be kept, without wrapping them.
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setTabChangesFocus(true);
    connect(Memo1->document(), &QTextDocument::contentsChange, this,
            [this](int position, int, int added) { limitLength(position, added); });

    Button2 = new QPushButton("Clear", this);
    Button2->setObjectName("Button2");
    Button2->setGeometry(296, 202, 83, 28);
    Button2->setAutoDefault(false);
    Button1 = new QPushButton("Exit", this);
    Button1->setObjectName("Button1");
    Button1->setGeometry(396, 202, 83, 28);
    Button1->setAutoDefault(false);
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
}

void NotesWindow::limitLength(int position, int added) {
    if (filling_ || added <= 0) return;
    // The document counts a closing paragraph separator the text does not have.
    const int excess = Memo1->document()->characterCount() - 1 - kMemoMaxLength;
    if (excess <= 0) return;
    const int end = position + added;
    QTextCursor cut(Memo1->document());
    cut.setPosition(std::max(position, end - excess));
    cut.setPosition(end, QTextCursor::KeepAnchor);
    cut.removeSelectedText();
}

void NotesWindow::FormActivate() {
    setWindowTitle(QString::fromStdString(st_.instruments.link().appTitle()) + " Notes");
    QStringList lines;
    for (const std::string& note : notesForMemo(st_.results))
        lines << QString::fromLatin1(note.data(), qsizetype(note.size()));
    // Notes read from a file may be longer than the memo takes from the keyboard; they are shown
    // whole.
    filling_ = true;
    Memo1->setPlainText(lines.join('\n'));
    filling_ = false;
    Memo1->setFocus();
}

void NotesWindow::showEvent(QShowEvent* event) {
    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
    QDialog::showEvent(event);
    FormActivate();
}

void NotesWindow::Button2Click() {
    Memo1->clear();
}

void NotesWindow::Button1Click() {
    // The plain text has every line break as "\n"; the notes are 8-bit text as the file keeps it.
    std::vector<std::string> lines;
    for (const QString& line : Memo1->toPlainText().split('\n'))
        lines.push_back(line.toLatin1().toStdString());
    if (storeNotes(st_.results, lines)) done(1);
}

} // namespace vx
