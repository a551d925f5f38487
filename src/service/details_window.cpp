/*
 * Builds a modal dialog for the file delimiter, the cell number and two working folders, beside a
 * read-only grid of the USB devices found. On every show, loadDetails copies the settings into the
 * edit boxes, asks both units for their versions and fills the grid from the front panel's device
 * grid. Browsing only puts the chosen folder into an edit box; nothing reaches the settings until
 * Accept, which converts each box's text and hands all of it to acceptDetails before closing.
 * Cancel closes with a different result and leaves the settings as they were.
 */
#include "service/details_window.h"
#include "engine/station.h"
#include "platform/qt/object_names.h"

#include "engine/instruments/orvid.h"
#include "engine/instruments/synth_answers.h"

#include "engine/setup/details.h"

#include <QFile>
#include <QHeaderView>

#include <array>
#include <optional>

namespace vx {

namespace {

// Creates a bold label in the given colour, black by default, at a fixed position and sized to its
// text.
QLabel* boldLabel(QWidget* parent, const char* text, int x, int y,
                  const QColor& colour = Qt::black) {
    auto* l = new QLabel(text, parent);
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

QLineEdit* edit(QWidget* parent, const char* text, const QRect& g) {
    auto* e = new QLineEdit(text, parent);
    e->setGeometry(g);
    return e;
}

QPushButton* button(QWidget* parent, const char* text, const QRect& g) {
    auto* b = new QPushButton(text, parent);
    b->setGeometry(g);
    // With auto-default off, Return in an edit box does not press a button.
    b->setAutoDefault(false);
    return b;
}

// What the core keeps is 8-bit text; a box whose text has no 8-bit form gives nullopt.
std::optional<std::string> latin1(const QString& text) {
    // Checks every character first because toLatin1 would silently turn a character above 0xFF
    // into '?'; for example "5é" converts but "5€" gives nullopt.
    for (const QChar c : text)
        if (c.unicode() > 0xFF) return std::nullopt;
    return text.toLatin1().toStdString();
}

QString fromLatin1(const std::string& text) {
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

// Folders are file names: the system's encoding.
std::string fileName(const QString& text) {
    // Folders go through the system's file-name encoding so paths with non-Latin characters
    // survive the round trip.
    return QFile::encodeName(text).toStdString();
}

QString fromFileName(const std::string& name) {
    return QFile::decodeName(QByteArray(name.data(), qsizetype(name.size())));
}

// Five columns, matching the headings, their x offsets and the column widths used in the
// constructor.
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

    QLabel* cellNumberCaption = boldLabel(this, "Current Cell Number", 24, 24);
    cellNumberEdit = edit(this, "0", {200, 20, 120, 22});
    QLabel* delimiterCaption = boldLabel(this, "File Delimitor", 400, 24);
    delimiterEdit = edit(this, ";", {520, 20, 30, 22});
    // The delimiter is a single character, so the box accepts at most one.
    delimiterEdit->setMaxLength(1);

    QLabel* devicesCaption =
        boldLabel(this, "USB Devices Detected", 24, 64, QColor(0x00, 0x80, 0x00));
    // These offsets are the running sums of the column widths below (0, 60, 60+100, 160+88,
    // 248+152), so each heading sits 2 pixels inside its column at 26+offset while the table
    // starts at 24.
    const int colX[kGridColumns] = {0, 60, 160, 248, 400};
    const char* headings[kGridColumns] = {"No.", "Handle", "Description", "Serial", "Version"};
    std::array<QLabel*, kGridColumns> headingLabels{};
    for (int c = 0; c < kGridColumns; ++c)
        headingLabels[size_t(c)] = boldLabel(this, headings[c], 26 + colX[c], 88);

    deviceTable = new QTableWidget(kGridRows, kGridColumns, this);
    deviceTable->horizontalHeader()->setVisible(false);
    deviceTable->verticalHeader()->setVisible(false);
    deviceTable->verticalHeader()->setDefaultSectionSize(24);
    deviceTable->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The grid is display-only; the user cannot edit any cell.
    deviceTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    deviceTable->setGeometry(24, 108, 480, 244);
    const int widths[kGridColumns] = {60, 100, 88, 152, 40};
    for (int c = 0; c < kGridColumns; ++c) {
        deviceTable->setColumnWidth(c, widths[c]);
        // Every cell gets an item up front, so refreshFromState can set text on item(r, c) without
        // checking for a missing item.
        for (int r = 0; r < kGridRows; ++r) deviceTable->setItem(r, c, new QTableWidgetItem());
    }

    QLabel* resultsPathCaption = boldLabel(this, "Path for Storing Results  :", 24, 372);
    resultsPathEdit = edit(this, "", {24, 392, 560, 22});
    browseResultsButton = button(this, "Browse", {592, 390, 75, 26});
    QLabel* appsDataPathCaption =
        boldLabel(this, "Path for Application Data, Cell Files etc: ", 24, 420);
    appsDataPathEdit = edit(this, "", {24, 440, 560, 22});
    browseAppsDataButton = button(this, "Browse", {592, 438, 75, 26});

    acceptButton = button(this, "Accept", {676, 20, 75, 28});
    cancelButton = button(this, "Cancel", {676, 56, 75, 28});

    // The names the lab and the tests know the controls by.
    bindObjectNames({
        {cellNumberCaption, "Label8"},    {cellNumberEdit, "Edit2"},
        {delimiterCaption, "Label1"},     {delimiterEdit, "Edit1"},
        {devicesCaption, "Label13"},      {deviceTable, "StringGrid1"},
        {resultsPathCaption, "Label4"},   {resultsPathEdit, "Edit3"},
        {browseResultsButton, "Button3"}, {appsDataPathCaption, "Label2"},
        {appsDataPathEdit, "Edit4"},      {browseAppsDataButton, "Button4"},
        {acceptButton, "Button1"},        {cancelButton, "Button2"},
        {headingLabels[0], "Label9"},     {headingLabels[1], "Label5"},
        {headingLabels[2], "Label6"},     {headingLabels[3], "Label3"},
        {headingLabels[4], "Label10"},
    });

    connect(browseResultsButton, &QPushButton::clicked, this, [this] { browseResultsPath(); });
    connect(browseAppsDataButton, &QPushButton::clicked, this, [this] { browseAppsDataPath(); });
    connect(acceptButton, &QPushButton::clicked, this, [this] { acceptEntries(); });
    // Cancel closes with result 2, which callers can tell apart from Accept's result 1.
    connect(cancelButton, &QPushButton::clicked, this, [this] { done(2); });
}

void DetailsWindow::refreshFromState() {
    const auto& grid = st_.instruments.panel().deviceGrid;
    // The device grid is indexed by row, then column, with the same dimensions as the table.
    for (int r = 0; r < kGridRows; ++r)
        for (int c = 0; c < kGridColumns; ++c)
            deviceTable->item(r, c)->setText(QString::fromLatin1(grid[size_t(r)][size_t(c)]));
}

void DetailsWindow::loadDetails() {
    const Settings& s = st_.setup.settings();
    cellNumberEdit->setText(fromLatin1(s.serialNumber));
    // The title carries the unit name the link reports, read again on every load.
    setWindowTitle(QString::fromStdString(st_.instruments.link().unitName()) + " Details");
    resultsPathEdit->setText(fromFileName(s.resultsPath));
    appsDataPathEdit->setText(fromFileName(s.appsDataPath));
    // Columns 2 and 4 are set back to their constructor widths on every load.
    deviceTable->setColumnWidth(2, 88);
    deviceTable->setColumnWidth(4, 40);
    // Asking the units for their versions refreshes the Version column.
    requestSynthVersion(st_.instruments);
    requestOrvidVersion(st_.instruments);
    // The grid is filled after the version requests, so it shows whatever they left in the front
    // panel's device grid.
    refreshFromState();
}

void DetailsWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Runs on every show, so reopening the dialog replaces any unaccepted edits with the saved
    // settings.
    loadDetails();
}

void DetailsWindow::browseResultsPath() {
    resultsPathEdit->setText(fromFileName(
        st_.sv.op.chooseFolder("Veltrix Results Path", st_.setup.settings().resultsPath, true)));
}

void DetailsWindow::browseAppsDataPath() {
    appsDataPathEdit->setText(fromFileName(st_.sv.op.chooseFolder(
        "Veltrix Application Data Path", st_.setup.settings().appsDataPath, true)));
}

void DetailsWindow::acceptEntries() {
    DetailsEntry entry;
    // A delimiter or cell number with no 8-bit form is passed on as nullopt; acceptDetails decides
    // what to do with it.
    entry.delimiter = latin1(delimiterEdit->text());
    entry.cellNumber = latin1(cellNumberEdit->text());
    entry.resultsPath = fileName(resultsPathEdit->text());
    entry.appsDataPath = fileName(appsDataPathEdit->text());
    // All four entries are converted before acceptDetails runs, and the dialog closes with result
    // 1 after it.
    acceptDetails(st_.setup, entry);
    update();
    done(1);
}

} // namespace vx
