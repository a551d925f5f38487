/*
 * Shows the diagnostics log and a panel of live values in a modeless window. The list view draws
 * from DiagnosticsListModel, which reads rows straight from the Diagnostics log, so
 * refreshFromState only resets the model when the row count or last line has changed, and keeps
 * the view at the bottom only if it was already there. Value labels are kept in valueLabels by key
 * and overwritten from the log's value map on each refresh. Clear empties the log and refreshes,
 * Save writes every line to a chosen file, and Hide hides the window and then calls the hidden
 * callback if one is set.
 */
#include "service/diagnostics_window.h"
#include "engine/station.h"
#include "platform/qt/object_names.h"

#include "store/atomic_file.h"

#include <QFrame>
#include <QScrollBar>

#include <array>
#include <cstring>
#include <iterator>

namespace vx {

int DiagnosticsListModel::rowCount(const QModelIndex& parent) const {
    // A flat list: only the invisible root has rows, and any valid parent index has none.
    return parent.isValid() ? 0 : int(diag_.lines().size());
}

QVariant DiagnosticsListModel::data(const QModelIndex& index, int role) const {
    // Only display text is provided; every other role gets an empty value.
    if (role != Qt::DisplayRole || !index.isValid()) return {};
    const auto& lines = diag_.lines();
    // A row outside the log's current size gives an empty value instead of reading past the end.
    if (index.row() < 0 || size_t(index.row()) >= lines.size()) return {};
    return QString::fromLatin1(lines[size_t(index.row())]);
}

void DiagnosticsListModel::reload() {
    // A reset with nothing in between makes attached views drop what they have and ask rowCount
    // and data again, which read the log as it is now.
    beginResetModel();
    endResetModel();
}

namespace {

// One row of the value panel: an optional caption, the key it is looked up by, and the text shown
// before any value arrives.
struct ValueRow {
    const char* caption; // empty: a value label with no caption of its own
    const char* key;     // the diagnostics value it shows
    const char* design;  // its text until a value arrives
};

// Values named by their captions; the ones without a caption go by their label's name.
const ValueRow kRows[] = {
    {"TX String", "TX String", ""},
    {"Probe Value", "Probe Value", "0"},
    {"DAC Value", "DAC Value", "0"},
    {"", "Label16", "0"},
    {"Status", "Status", "0"},
    {"Phase", "Phase", "0"},
    {"Pre Scan", "Pre Scan", "0"},
    {"Probevolts", "Probevolts", "0"},
    {"", "LabelProbeVolts", "0"},
    {"", "LabelFactor", "0"},
    {"", "Label12to20Step", "0"},
    {"Tx Value ", "", "0"},
    {"", "", "0"},
};
// The row count sizes both the label array and the layout loop.
constexpr size_t kRowCount = std::size(kRows);

} // namespace

DiagnosticsWindow::DiagnosticsWindow(Station& station, QWidget* parent)
    : QWidget(parent, Qt::Window), st_(station), model_(station.sv.diag) {
    setObjectName("Diagform");
    QFont f("Arial");
    f.setPixelSize(13);
    setFont(f);
    resize(760, 520);

    logList = new QListView(this);
    // Uniform item sizes let the view skip measuring each row, so a long log stays cheap to show.
    logList->setUniformItemSizes(true);
    logList->setModel(&model_);
    logList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    logList->setGeometry(8, 8, 480, 504);
    QFont mono("Courier New");
    mono.setPixelSize(12);
    logList->setFont(mono);

    auto* panel = new QFrame(this);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Raised);
    panel->setGeometry(496, 8, 256, 400);
    std::array<QLabel*, kRowCount> rowLabels{};
    // Rows sit 29 pixels apart from y 10, so the thirteenth row starts at 10 + 12 × 29 = 358,
    // inside the 400-pixel panel.
    int y = 10;
    for (size_t i = 0; i < kRowCount; ++i) {
        const ValueRow& r = kRows[i];
        if (*r.caption) {
            auto* c = new QLabel(r.caption, panel);
            c->setGeometry(8, y, 90, 18);
        }
        auto* v = new QLabel(r.design, panel);
        rowLabels[i] = v;
        v->setGeometry(104, y, 146, 18);
        v->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // Rows with an empty key, the last two, get a label but no map entry, so refreshes never
        // change their text.
        if (*r.key) valueLabels[r.key] = v;
        y += 29;
    }

    auto button = [this](const char* text, int x) {
        auto* b = new QPushButton(text, this);
        b->setGeometry(x, 480, 80, 28);
        return b;
    };
    clearButton = button("Clear List", 496);
    saveButton = button("Save List", 584);
    hideButton = button("Hide", 672);

    // The names the lab and the tests know the controls by; the value labels in the rows' order.
    bindObjectNames({
        {logList, "ListBox1"},
        {panel, "Panel1"},
        {rowLabels[0], "Label8"},
        {rowLabels[1], "Label6"},
        {rowLabels[2], "Label4"},
        {rowLabels[3], "Label16"},
        {rowLabels[4], "Label10"},
        {rowLabels[5], "Label14"},
        {rowLabels[6], "Label13"},
        {rowLabels[7], "Label15"},
        {rowLabels[8], "LabelProbeVolts"},
        {rowLabels[9], "LabelFactor"},
        {rowLabels[10], "Label12to20Step"},
        {rowLabels[11], "Label2"},
        {rowLabels[12], "Label11"},
        {clearButton, "Button3"},
        {saveButton, "Button4"},
        {hideButton, "Button1"},
    });

    connect(hideButton, &QPushButton::clicked, this, [this] { hideWindow(); });
    connect(clearButton, &QPushButton::clicked, this, [this] { clearLog(); });
    connect(saveButton, &QPushButton::clicked, this, [this] { saveLog(); });
}

void DiagnosticsWindow::refreshFromState() {
    const Diagnostics& d = st_.sv.diag;
    const auto& lines = d.lines();
    // The list only grows at its end (the oldest lines drop off past its limit), so an unchanged
    // count and last line mean nothing new.
    const std::string last = lines.empty() ? std::string() : lines.back();
    // shownRows_ starts at -1, so the first refresh always reloads the model.
    if (int(lines.size()) != shownRows_ || last != shownLast_) {
        // The view follows new lines on the first refresh or when its scroll bar was at the
        // bottom; if the user had scrolled up, the position is left alone.
        const bool atEnd = shownRows_ < 0 || logList->verticalScrollBar()->value() ==
                                                 logList->verticalScrollBar()->maximum();
        model_.reload();
        shownRows_ = int(lines.size());
        shownLast_ = last;
        if (atEnd) logList->scrollToBottom();
    }
    // Only keys present in the value map update their labels; any other label keeps its last text.
    for (auto& [key, label] : valueLabels) {
        const auto it = d.values().find(key);
        if (it != d.values().end()) label->setText(QString::fromLatin1(it->second));
    }
}

void DiagnosticsWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The title carries the unit name the link reports at the time of each show.
    setWindowTitle(QString::fromStdString(st_.instruments.link().unitName()) + " Diagnostics");
    refreshFromState();
}

void DiagnosticsWindow::hideWindow() {
    hide();
    // The callback may be empty, so it is checked before the call.
    if (hidden) hidden();
}

void DiagnosticsWindow::clearLog() {
    // Clearing changes the row count, so the refresh that follows resets the model and empties the
    // list at once.
    st_.sv.diag.clearLines();
    refreshFromState();
}

void DiagnosticsWindow::saveLog() {
    FileDialogSpec spec;
    spec.filterName = "Report Files";
    spec.filterPattern = "*.txt";
    spec.defaultExtension = "TXT";
    const auto path = st_.sv.op.saveFileName(spec);
    // A cancelled file dialog writes nothing.
    if (!path) return;
    // Every line is written, however long the log.
    std::string text;
    // Each line ends with a carriage return and line feed, including the last.
    for (const auto& line : st_.sv.diag.lines()) text.append(line).append("\r\n");
    // The system's own words, as the log's save has always said it.
    if (Result<> saved = writeFileAtomically(*path, text); !saved)
        st_.sv.op.message(MessageKind::Error, std::strerror(saved.systemError()));
}

} // namespace vx
