/*
 * Edits each analogue channel's name, scale top and bottom, upper and lower limits and listing
 * flag in a table, and writes them to the store only when every row is accepted. showEvent
 * rebuilds the table from store_.data.channels each time the dialog appears, so edits left by
 * Cancel are gone on the next showing. takeChannels first parses every row into a local array
 * through parseChannelRow. The first refused row is reported through the operator, and the store
 * and the dialog are left as they were. Only when all rows pass are they copied into the store and
 * the dialog accepted.
 */
#include "analogue/channel_setup_window.h"
#include "platform/qt/object_names.h"

#include "platform/formats.h"
#include "platform/operator.h"
#include "store/text_file.h"

#include <QHeaderView>
#include <QShowEvent>

#include <cmath>

namespace vx {

namespace {

// These captions serve as both the table's headers and the names in error messages. Index k here
// is table column k + 1, in the order top, bottom, upper, lower.
constexpr const char* kNumberColumns[4] = {"Scale Top", "Scale Bottom", "Upper Limit",
                                           "Lower Limit"};
// The name sits in column 0, the four numbers in columns 1 to 4, and the listing check box in
// column 5.
constexpr int kNameColumn = 0, kActiveColumn = 5;
// A channel name is one caption line; the listing and the files never carry it.
constexpr size_t kMaxNameLength = 40;

} // namespace

// The name is checked first (length, then control characters), then each number in column order.
// The first problem is returned, so out is written only when everything passes. Example: numbers
// "10", "x", ... returns Scale Bottom "x" is not a number, and out is untouched.
std::string parseChannelRow(const std::string& name, const std::string (&numbers)[4], bool active,
                            ChannelSettings& out) {
    if (name.size() > kMaxNameLength)
        return "a name of at most " + std::to_string(kMaxNameLength) + " characters";
    for (char c : name)
        if (static_cast<unsigned char>(c) < 0x20) return "a name without control characters";
    float values[4];
    for (int k = 0; k < 4; ++k) {
        double v = 0;
        // Finiteness is tested after narrowing to float. A text such as 1e300 parses as a finite
        // double, becomes infinity as a float, and is refused like a non-number.
        if (!parseReal(numbers[k], v) || !std::isfinite(float(v)))
            return std::string(kNumberColumns[k]) + " \"" + numbers[k] + "\" is not a number";
        values[k] = float(v);
    }
    out = {name, values[0], values[1], values[2], values[3], active};
    return {};
}

ChannelSetupWindow::ChannelSetupWindow(AnalogueStore& store, Operator& op, QWidget* parent)
    : QDialog(parent), store_(store), op_(op) {
    setObjectName("ChannelSetup");
    setWindowTitle("Halvorn Vuvezeriziv Ltd - Veltrix - Channel Setup");
    QFont f("Arial");
    f.setPixelSize(13);
    setFont(f);
    setFixedSize(660, 340);

    // There is one row per channel and six columns: the name, four numbers and the listing flag.
    channelTable = new QTableWidget(AnalogueChannels::kChannels, 6, this);
    channelTable->setGeometry(12, 12, 636, 270);
    channelTable->setHorizontalHeaderLabels({"Name", kNumberColumns[0], kNumberColumns[1],
                                             kNumberColumns[2], kNumberColumns[3], "Listed"});
    QStringList rows;
    for (int j = 0; j < AnalogueChannels::kChannels; ++j) rows << QString("Ch%1").arg(j);
    channelTable->setVerticalHeaderLabels(rows);
    channelTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // Every column stretches except the name column, which keeps the fixed width set next.
    channelTable->horizontalHeader()->setSectionResizeMode(kNameColumn, QHeaderView::Fixed);
    channelTable->setColumnWidth(kNameColumn, 170);

    okButton = new QPushButton("OK", this);
    okButton->setGeometry(440, 296, 96, 30);
    cancelButton = new QPushButton("Cancel", this);
    cancelButton->setGeometry(552, 296, 96, 30);

    // The names the lab and the tests know the controls by.
    bindObjectNames({
        {channelTable, "Grid"},
        {okButton, "OkButton"},
        {cancelButton, "CancelButton"},
    });

    connect(okButton, &QPushButton::clicked, this, [this] { takeChannels(); });
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

// Each showing creates fresh items for every cell from the store. setItem replaces the previous
// item, so nothing edited earlier survives.
void ChannelSetupWindow::showEvent(QShowEvent* event) {
    for (int j = 0; j < AnalogueChannels::kChannels; ++j) {
        const AnalogueChannel& c = store_.data.channels[size_t(j)];
        channelTable->setItem(j, kNameColumn, new QTableWidgetItem(QString::fromStdString(c.name)));
        const float numbers[4] = {c.scaleMax, c.scaleMin, c.upperLimit, c.lowerLimit};
        for (int k = 0; k < 4; ++k)
            channelTable->setItem(
                j, k + 1,
                new QTableWidgetItem(QString::fromStdString(fmt::general15(double(numbers[k])))));
        auto* listed = new QTableWidgetItem();
        // The listing cell has no text, only a check state the user can toggle.
        listed->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        listed->setCheckState(c.active ? Qt::Checked : Qt::Unchecked);
        channelTable->setItem(j, kActiveColumn, listed);
    }
    // The dialog is centred over its parent before the base show runs.
    if (QWidget* p = parentWidget()) move(p->geometry().center() - rect().center());
    QDialog::showEvent(event);
}

void ChannelSetupWindow::takeChannels() {
    ChannelSettings rows[AnalogueChannels::kChannels];
    for (int j = 0; j < AnalogueChannels::kChannels; ++j) {
        // A cell with no item reads as empty text. Surrounding blanks are trimmed from both names
        // and numbers.
        const auto text = [&](int column) {
            const QTableWidgetItem* item = channelTable->item(j, column);
            return item ? item->text().trimmed().toStdString() : std::string();
        };
        const std::string numbers[4] = {text(1), text(2), text(3), text(4)};
        const QTableWidgetItem* listed = channelTable->item(j, kActiveColumn);
        const std::string problem = parseChannelRow(
            text(kNameColumn), numbers, listed && listed->checkState() == Qt::Checked, rows[j]);
        // Because rows is a local array, stopping at the first problem leaves every channel in the
        // store unchanged.
        if (!problem.empty()) {
            op_.message(MessageKind::Error, "Channel " + std::to_string(j) + ": " + problem);
            return;
        }
    }
    // Reached only when all rows parsed, so the copy into the store is all or nothing.
    for (int j = 0; j < AnalogueChannels::kChannels; ++j) {
        AnalogueChannel& c = store_.data.channels[size_t(j)];
        c.name = rows[j].name;
        c.scaleMax = rows[j].scaleMax;
        c.scaleMin = rows[j].scaleMin;
        c.upperLimit = rows[j].upperLimit;
        c.lowerLimit = rows[j].lowerLimit;
        c.active = rows[j].active;
    }
    accept();
}

} // namespace vx
