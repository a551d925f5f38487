#include "service/details_window.h"
#include "engine/station.h"

#include "engine/instruments/orvid.h"
#include "engine/instruments/synth_answers.h"

#include "engine/setup/details.h"

#include <QFile>
#include <QHeaderView>

#include <optional>

namespace vx {

namespace {

QLabel* boldLabel(QWidget* parent, const char* name, const char* text, int x, int y,
                  const QColor& colour = Qt::black) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, colour);
    l->setPalette(p);
    l->move(x, y);
    l->adjustSize();
    return l;
}

QLineEdit* edit(QWidget* parent, const char* name, const char* text, const QRect& g) {
    auto* e = new QLineEdit(text, parent);
    e->setObjectName(name);
    e->setGeometry(g);
    return e;
}

QPushButton* button(QWidget* parent, const char* name, const char* text, const QRect& g) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setGeometry(g);
    b->setAutoDefault(false);
    return b;
}

// What the core keeps is 8-bit text; a box whose text has no 8-bit form gives nullopt.
std::optional<std::string> latin1(const QString& text) {
    for (const QChar c : text)
        if (c.unicode() > 0xFF) return std::nullopt;
    return text.toLatin1().toStdString();
}

QString fromLatin1(const std::string& text) {
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

// Folders are file names: the system's encoding.
std::string fileName(const QString& text) {
    return QFile::encodeName(text).toStdString();
}

QString fromFileName(const std::string& name) {
    return QFile::decodeName(QByteArray(name.data(), qsizetype(name.size())));
}

constexpr int kGridColumns = 5;
constexpr int kGridRows = int(FrontPanel::kDeviceGridRows); // one row per adapter instance

} // namespace

DetailsWindow::DetailsWindow(Station& station, QWidget* parent) : QDialog(parent), st_(station) {
    setObjectName("Hkeeping");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    QFont f("Arial");
    f.setPixelSize(13); // 10 pt at 96 dots per inch
    setFont(f);
    setFixedSize(759, 481);

    boldLabel(this, "Label8", "Current Cell Number", 24, 24);
    Edit2 = edit(this, "Edit2", "0", {200, 20, 120, 22});
    boldLabel(this, "Label1", "File Delimitor", 400, 24);
    Edit1 = edit(this, "Edit1", ";", {520, 20, 30, 22});
    Edit1->setMaxLength(1);

    boldLabel(this, "Label13", "USB Devices Detected", 24, 64, QColor(0x00, 0x80, 0x00));
    const int colX[kGridColumns] = {0, 60, 160, 248, 400};
    const char* headings[kGridColumns][2] = {{"Label9", "No."},
                                             {"Label5", "Handle"},
                                             {"Label6", "Description"},
                                             {"Label3", "Serial"},
                                             {"Label10", "Version"}};
    for (int c = 0; c < kGridColumns; ++c)
        boldLabel(this, headings[c][0], headings[c][1], 26 + colX[c], 88);

    StringGrid1 = new QTableWidget(kGridRows, kGridColumns, this);
    StringGrid1->setObjectName("StringGrid1");
    StringGrid1->horizontalHeader()->setVisible(false);
    StringGrid1->verticalHeader()->setVisible(false);
    StringGrid1->verticalHeader()->setDefaultSectionSize(24);
    StringGrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->setGeometry(24, 108, 480, 244);
    const int widths[kGridColumns] = {60, 100, 88, 152, 40};
    for (int c = 0; c < kGridColumns; ++c) {
        StringGrid1->setColumnWidth(c, widths[c]);
        for (int r = 0; r < kGridRows; ++r) StringGrid1->setItem(r, c, new QTableWidgetItem());
    }

    boldLabel(this, "Label4", "Path for Storing Results  :", 24, 372);
    Edit3 = edit(this, "Edit3", "", {24, 392, 560, 22});
    Button3 = button(this, "Button3", "Browse", {592, 390, 75, 26});
    boldLabel(this, "Label2", "Path for Application Data, Cell Files etc: ", 24, 420);
    Edit4 = edit(this, "Edit4", "", {24, 440, 560, 22});
    Button4 = button(this, "Button4", "Browse", {592, 438, 75, 26});

    Button1 = button(this, "Button1", "Accept", {676, 20, 75, 28});
    Button2 = button(this, "Button2", "Cancel", {676, 56, 75, 28});

    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
    connect(Button4, &QPushButton::clicked, this, [this] { Button4Click(); });
    connect(Button1, &QPushButton::clicked, this, [this] { OKBtnClick(); });
    connect(Button2, &QPushButton::clicked, this, [this] { done(2); });
}

void DetailsWindow::refreshFromState() {
    const auto& grid = st_.instruments.panel().deviceGrid;
    for (int r = 0; r < kGridRows; ++r)
        for (int c = 0; c < kGridColumns; ++c)
            StringGrid1->item(r, c)->setText(QString::fromLatin1(grid[size_t(r)][size_t(c)]));
}

void DetailsWindow::FormActivate() {
    const Settings& s = st_.setup.settings;
    Edit2->setText(fromLatin1(s.serialNumber));
    setWindowTitle(QString::fromStdString(st_.instruments.link().unitName()) + " Details");
    Edit3->setText(fromFileName(s.resultsPath));
    Edit4->setText(fromFileName(s.appsDataPath));
    StringGrid1->setColumnWidth(2, 88);
    StringGrid1->setColumnWidth(4, 40);
    // Asking the units for their versions refreshes the Version column.
    requestSynthVersion(st_.instruments);
    requestOrvidVersion(st_.instruments);
    refreshFromState();
}

void DetailsWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormActivate();
}

void DetailsWindow::Button3Click() {
    Edit3->setText(fromFileName(
        st_.sv.op.chooseFolder("Veltrix Results Path", st_.setup.settings.resultsPath, true)));
}

void DetailsWindow::Button4Click() {
    Edit4->setText(fromFileName(st_.sv.op.chooseFolder("Veltrix Application Data Path",
                                                       st_.setup.settings.appsDataPath, true)));
}

void DetailsWindow::OKBtnClick() {
    DetailsEntry entry;
    entry.delimiter = latin1(Edit1->text());
    entry.cellNumber = latin1(Edit2->text());
    entry.resultsPath = fileName(Edit3->text());
    entry.appsDataPath = fileName(Edit4->text());
    acceptDetails(st_.setup, entry);
    update();
    done(1);
}

} // namespace vx
