#include "service/diagnostics_window.h"
#include "engine/station.h"

#include "store/atomic_file.h"

#include <QFrame>
#include <QScrollBar>

#include <cstring>

namespace vx {

int DiagnosticsListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(diag_.lines().size());
}

QVariant DiagnosticsListModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid()) return {};
    const auto& lines = diag_.lines();
    if (index.row() < 0 || size_t(index.row()) >= lines.size()) return {};
    return QString::fromLatin1(lines[size_t(index.row())]);
}

void DiagnosticsListModel::reload() {
    beginResetModel();
    endResetModel();
}

namespace {

struct ValueRow {
    const char* caption; // empty: a value label with no caption of its own
    const char* label;   // the value label's name
    const char* key;     // the diagnostics value it shows
    const char* design;  // its text until a value arrives
};

// Values named by their captions; the ones without a caption go by their label's name.
const ValueRow kRows[] = {
    {"TX String", "Label8", "TX String", ""},
    {"Probe Value", "Label6", "Probe Value", "0"},
    {"DAC Value", "Label4", "DAC Value", "0"},
    {"", "Label16", "Label16", "0"},
    {"Status", "Label10", "Status", "0"},
    {"Phase", "Label14", "Phase", "0"},
    {"Pre Scan", "Label13", "Pre Scan", "0"},
    {"Probevolts", "Label15", "Probevolts", "0"},
    {"", "LabelProbeVolts", "LabelProbeVolts", "0"},
    {"", "LabelFactor", "LabelFactor", "0"},
    {"", "Label12to20Step", "Label12to20Step", "0"},
    {"Tx Value ", "Label2", "", "0"},
    {"", "Label11", "", "0"},
};

} // namespace

DiagnosticsWindow::DiagnosticsWindow(Station& station, QWidget* parent)
    : QWidget(parent, Qt::Window), st_(station), model_(station.sv.diag) {
    setObjectName("Diagform");
    QFont f("Arial");
    f.setPixelSize(13);
    setFont(f);
    resize(760, 520);

    ListBox1 = new QListView(this);
    ListBox1->setObjectName("ListBox1");
    ListBox1->setUniformItemSizes(true);
    ListBox1->setModel(&model_);
    ListBox1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListBox1->setGeometry(8, 8, 480, 504);
    QFont mono("Courier New");
    mono.setPixelSize(12);
    ListBox1->setFont(mono);

    auto* panel = new QFrame(this);
    panel->setObjectName("Panel1");
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Raised);
    panel->setGeometry(496, 8, 256, 400);
    int y = 10;
    for (const auto& r : kRows) {
        if (*r.caption) {
            auto* c = new QLabel(r.caption, panel);
            c->setGeometry(8, y, 90, 18);
        }
        auto* v = new QLabel(r.design, panel);
        v->setObjectName(r.label);
        v->setGeometry(104, y, 146, 18);
        v->setTextInteractionFlags(Qt::TextSelectableByMouse);
        if (*r.key) valueLabels[r.key] = v;
        y += 29;
    }

    auto button = [this](const char* name, const char* text, int x) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setGeometry(x, 480, 80, 28);
        return b;
    };
    Button3 = button("Button3", "Clear List", 496);
    Button4 = button("Button4", "Save List", 584);
    Button1 = button("Button1", "Hide", 672);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
    connect(Button4, &QPushButton::clicked, this, [this] { Button4Click(); });
}

void DiagnosticsWindow::refreshFromState() {
    const Diagnostics& d = st_.sv.diag;
    const auto& lines = d.lines();
    // The list only grows at its end (the oldest lines drop off past its limit), so an unchanged
    // count and last line mean nothing new.
    const std::string last = lines.empty() ? std::string() : lines.back();
    if (int(lines.size()) != shownRows_ || last != shownLast_) {
        const bool atEnd = shownRows_ < 0 || ListBox1->verticalScrollBar()->value() ==
                                                 ListBox1->verticalScrollBar()->maximum();
        model_.reload();
        shownRows_ = int(lines.size());
        shownLast_ = last;
        if (atEnd) ListBox1->scrollToBottom();
    }
    for (auto& [key, label] : valueLabels) {
        const auto it = d.values().find(key);
        if (it != d.values().end()) label->setText(QString::fromLatin1(it->second));
    }
}

void DiagnosticsWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    setWindowTitle(QString::fromStdString(st_.instruments.link().unitName()) + " Diagnostics");
    refreshFromState();
}

void DiagnosticsWindow::Button1Click() {
    hide();
    if (hidden) hidden();
}

void DiagnosticsWindow::Button3Click() {
    st_.sv.diag.clearLines();
    refreshFromState();
}

void DiagnosticsWindow::Button4Click() {
    FileDialogSpec spec;
    spec.filterName = "Report Files";
    spec.filterPattern = "*.txt";
    spec.defaultExtension = "TXT";
    const auto path = st_.sv.op.saveFileName(spec);
    if (!path) return;
    // Every line is written, however long the log.
    std::string text;
    for (const auto& line : st_.sv.diag.lines()) text.append(line).append("\r\n");
    int err = 0;
    writeFileAtomically(*path, text, &err);
    if (err != 0) st_.sv.op.message(MessageKind::Error, std::strerror(err));
}

} // namespace vx
