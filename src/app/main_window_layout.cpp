// The main window's static layout: panels at their places, every control with its design-time text.
#include "app/main_window.h"
#include "app/main_window_paintbox.h"

#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QProxyStyle>

namespace vx {

namespace {

const QStringList kModulations = {"None", "1 Hz Pulse", "20 Hz Pulse", "200 Hz Pulse", "1 KHz AM"};
const QColor kNavy(0x00, 0x00, 0x80);
const QColor kGreen(0x00, 0x80, 0x00);
const QColor kRed(0xFF, 0x00, 0x00);

// The engineering password box shows every typed character as "^".
class CaretMaskStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* ret) const override {
        if (hint == SH_LineEdit_PasswordCharacter) return '^';
        if (hint == SH_LineEdit_PasswordMaskDelay) return 0;
        return QProxyStyle::styleHint(hint, option, widget, ret);
    }
};

QLineEdit* makeEdit(QWidget* parent, const QString& name, const QString& text, const QRect& g,
                    bool readOnly = false) {
    auto* e = new QLineEdit(text, parent);
    e->setObjectName(name);
    e->setGeometry(g);
    e->setReadOnly(readOnly);
    return e;
}

QLabel* makeSizedLabel(QWidget* parent, const QString& name, const QString& text, const QRect& g) {
    auto* l = new QLabel(text, parent);
    if (!name.isEmpty()) l->setObjectName(name);
    l->setGeometry(g);
    return l;
}

void colour(QLabel* l, const QColor& c, bool bold) {
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, c);
    l->setPalette(p);
    if (bold) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
}

QComboBox* makeModulationBox(QWidget* parent, const QString& name, const QRect& g) {
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->addItems(kModulations);
    c->setCurrentIndex(0);
    c->setGeometry(g);
    return c;
}

QToolButton* makeArrow(QWidget* parent, const QString& name, Qt::ArrowType arrow, const QRect& g) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setArrowType(arrow);
    b->setGeometry(g);
    return b;
}

QPushButton* makeButton(QWidget* parent, const QString& name, const QString& text, const QRect& g) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setGeometry(g);
    b->setAutoDefault(false);
    return b;
}

// Four buttons side by side across a 390-pixel panel, each as wide as its caption needs with the
// spare room shared out, so every caption stays whole in the 13-pixel font.
void layoutButtonRow(QWidget* panel, const std::array<QPushButton*, 4>& buttons) {
    const QFontMetrics fm(panel->font());
    const int margin = 6, gap = 4;
    const int avail = panel->width() - 2 * margin - 3 * gap;
    int textTotal = 0;
    std::array<int, 4> text{};
    for (size_t i = 0; i < 4; ++i) {
        text[i] = fm.horizontalAdvance(buttons[i]->text());
        textTotal += text[i];
    }
    const int pad = std::max(0, (avail - textTotal) / 4);
    int x = margin;
    for (size_t i = 0; i < 4; ++i) {
        int w = text[i] + pad;
        if (i == 3) w = panel->width() - margin - x;
        buttons[i]->setGeometry(x, 10, w, 52);
        x += w + gap;
    }
}

} // namespace

void MainWindow::buildLayout() {
    auto* client = new QWidget(this);
    client->setObjectName("ClientArea");
    client->setFixedSize(792, 545);
    setCentralWidget(client);

    buildStatusPanels();
    buildSetupPanel();
    buildSinglePanel();
    buildReportPanel();
    buildMonitor();
    buildButtons();
}

void MainWindow::buildStatusPanels() {
    QWidget* c = centralWidget();
    Panel1 = makePanel(c, "Panel1", "STATUS", {4, 4, 100, 188});
    Panel5 = makePanel(c, "Panel5", "EUT", {4, 196, 100, 120});
    Panel6 = makePanel(c, "Panel6", "FAULT", {4, 320, 100, 144});

    struct LampPlace {
        vx::Lamp which;
        QFrame* panel;
        const char* name;
        const char* caption;
        int row;
    };
    const LampPlace places[] = {
        {LampReady, Panel1, "Shape1", "Ready", 0},
        {LampRunning, Panel1, "shape2", "Running", 1},
        {LampSettling, Panel1, "Shape3", "Settling", 2},
        {LampModulation, Panel1, "Shape4", "Modulation", 3},
        {LampStandby, Panel1, "Shape5", "Standby", 4},
        {LampEutOk, Panel5, "Shape6", "OK", 0},
        {LampEutFault, Panel5, "Shape7", "Fault", 1},
        {LampPrompt, Panel5, "Shape8", "Prompt", 2},
        {LampSynth, Panel6, "Shape10", "Synth.", 0},
        {LampPA, Panel6, "Shape11", "P. A.", 1},
        {LampHardware, Panel6, "Shape9", "Hardware", 2},
    };
    for (const auto& p : places) {
        const int pitch = p.panel == Panel1 ? 32 : p.panel == Panel5 ? 30 : 22;
        const int y = 30 + p.row * pitch;
        lamps[p.which] = new LampShape(p.panel, p.name, 12, y);
        makeLabel(p.panel, QString(p.name) + "_label", p.caption, 32, y - 2);
    }

    warnlabel = makeSizedLabel(Panel6, "warnlabel", "Simulation", {6, 94, 88, 18});
    warnlabel->setAlignment(Qt::AlignHCenter);
    colour(warnlabel, kRed, true);
    Button11 = makeButton(Panel6, "Button11", "Re Connect", {8, 114, 84, 24});
    Button11->setVisible(false);

    Panel7 = makePanel(c, "Panel7", "", {108, 4, 680, 25});
    Label15 = makeSizedLabel(Panel7, "Label15", "Title :", {8, 4, 480, 17});
    colour(Label15, kGreen, true);
    Label14 = makeSizedLabel(Panel7, "Label14", "", {500, 4, 176, 17});
    colour(Label14, kNavy, true);
    Label14->setToolTip("Tempus Fugit");
    Label14->installEventFilter(this);

    // Engineering access, over the top right of the central area, near the clock that opens it.
    Panel10 = makePanel(c, "Panel10", "Engineering Access", {572, 32, 216, 100});
    Panel10->setAutoFillBackground(true);
    makeLabel(Panel10, "Label62", "Enter Password", 10, 30);
    Edit13 = makeEdit(Panel10, "Edit13", "", {10, 52, 120, 22});
    Edit13->setEchoMode(QLineEdit::Password);
    auto* mask = new CaretMaskStyle;
    mask->setParent(Edit13);
    Edit13->setStyle(mask);
    Button8 = makeButton(Panel10, "Button8", "GO!", {140, 50, 64, 26});
    Panel10->setVisible(false);
}

void MainWindow::buildSetupPanel() {
    setuppanel = makePanel(centralWidget(), "setuppanel", "", {108, 32, 680, 320});
    QWidget* p = setuppanel;
    Label16 = makeSizedLabel(p, "Label16", "STANDARD", {8, 8, 200, 18});
    colour(Label16, kNavy, true);
    Label43 = makeSizedLabel(p, "Label43", "", {214, 8, 460, 18});

    // Left column: the range of a standard scan, which the custom grid covers in Custom mode.
    makeLabel(p, "", "Start Frequency", 20, 46);
    Edit2 = makeEdit(p, "Edit2", "50", {134, 42, 70, 22});
    makeLabel(p, "", "MHz", 210, 46);
    makeLabel(p, "", "Finish Frequency", 20, 78);
    Edit4 = makeEdit(p, "Edit4", "100", {134, 74, 70, 22});
    makeLabel(p, "", "MHz", 210, 78);

    // Middle column: what every scan uses.
    makeLabel(p, "", "Step Size", 262, 46);
    Stepedit = makeEdit(p, "Stepedit", "5", {372, 42, 64, 22});
    makeLabel(p, "", "%", 442, 46);
    makeLabel(p, "", "Field Strength", 262, 78);
    Edit5 = makeEdit(p, "Edit5", "5", {372, 74, 64, 22});
    makeLabel(p, "", "V/m", 442, 78);
    makeLabel(p, "", "Dwell Time", 262, 110);
    Edit7 = makeEdit(p, "Edit7", "5.0", {372, 106, 64, 22});
    makeLabel(p, "", "Secs", 442, 110);
    makeLabel(p, "", "Modulation", 262, 142);
    ComboBox1 = makeModulationBox(p, "ComboBox1", {372, 138, 106, 22});
    Label28 = makeSizedLabel(p, "Label28", "No Modulation", {262, 168, 216, 18});
    colour(Label28, kNavy, false);
    // The tolerances are kept and validated but never offered to the operator.
    Edit14 = makeEdit(p, "Edit14", "1", {262, 200, 50, 22});
    Edit22 = makeEdit(p, "Edit22", "1", {320, 200, 50, 22});
    Edit14->setVisible(false);
    Edit22->setVisible(false);
    makeLabel(p, "", "Estimated Time", 262, 280);
    Edit6 = makeEdit(p, "Edit6", "0.0", {372, 276, 80, 22}, true);

    // Right column: selections.
    EUTprompt =
        new RadioGroup(p, "EUTprompt", "EUT Prompt", {"Off", "Pulse", "On"}, {490, 32, 88, 84});
    EUTstatus = new RadioGroup(p, "EUTstatus", "EUT Status", {"Off", "Halt", "Continue"},
                               {584, 32, 88, 84});
    RadioGroup2 =
        new RadioGroup(p, "RadioGroup2", "Range",
                       {"30 - 1000 MHz", "1000 - 3000 MHz", "30 - 3000 MHz"}, {490, 124, 182, 84});
    RadioGroup1 = new RadioGroup(p, "RadioGroup1", "Test Type", {"Normal", "Pre-Scanned"},
                                 {490, 216, 182, 64});
    EUTprompt->setItemIndex(0);
    EUTstatus->setItemIndex(0);
    RadioGroup2->setItemIndex(0);
    RadioGroup1->setItemIndex(0);
    RadioGroup1->setEnabled(false);

    Custompanel = makePanel(p, "Custompanel", "", {16, 32, 232, 282});
    StringGrid1 = new QTableWidget(31, 2, Custompanel);
    StringGrid1->setObjectName("StringGrid1");
    StringGrid1->setGeometry(2, 2, 228, 278);
    StringGrid1->horizontalHeader()->setVisible(false);
    StringGrid1->verticalHeader()->setVisible(false);
    StringGrid1->setColumnWidth(0, 100);
    StringGrid1->setColumnWidth(1, 100);
    StringGrid1->verticalHeader()->setDefaultSectionSize(20);
    // Row 0 is the grid's fixed heading row, as the custom points are numbered from row 1.
    const char* headings[] = {"MHz", "V/m"};
    for (int col = 0; col < 2; ++col) {
        auto* h = new QTableWidgetItem(headings[col]);
        h->setFlags(Qt::ItemIsEnabled);
        h->setBackground(palette().color(QPalette::Button));
        h->setTextAlignment(Qt::AlignCenter);
        StringGrid1->setItem(0, col, h);
        for (int row = 1; row < 31; ++row) StringGrid1->setItem(row, col, new QTableWidgetItem());
    }
    Custompanel->setVisible(false);
}

void MainWindow::buildSinglePanel() {
    SFPanel = makePanel(centralWidget(), "SFPanel", "", {108, 32, 680, 320});
    QWidget* p = SFPanel;
    auto* title = makeSizedLabel(p, "SFPanelTitle", "SINGLE FREQUENCY CONTROL", {8, 8, 300, 18});
    colour(title, kNavy, true);

    auto* freq = new QGroupBox("Frequency", p);
    freq->setObjectName("SFFrequencyGroup");
    freq->setGeometry(16, 34, 316, 104);
    Edit15 = makeEdit(freq, "Edit15", "100", {12, 40, 90, 24});
    makeLabel(freq, "", "MHz", 108, 44);
    BitBtn1 = makeArrow(freq, "BitBtn1", Qt::UpArrow, {146, 24, 30, 26});
    BitBtn2 = makeArrow(freq, "BitBtn2", Qt::DownArrow, {146, 56, 30, 26});
    makeLabel(freq, "", "Inc", 194, 44);
    Edit1 = makeEdit(freq, "Edit1", "2.0", {222, 40, 50, 24});
    makeLabel(freq, "", "MHz", 278, 44);

    auto* level = new QGroupBox("Level", p);
    level->setObjectName("SFLevelGroup");
    level->setGeometry(16, 146, 316, 104);
    Edit16 = makeEdit(level, "Edit16", "3", {12, 40, 90, 24});
    makeLabel(level, "", "V/m", 108, 44);
    BitBtn3 = makeArrow(level, "BitBtn3", Qt::UpArrow, {146, 24, 30, 26});
    BitBtn4 = makeArrow(level, "BitBtn4", Qt::DownArrow, {146, 56, 30, 26});
    makeLabel(level, "", "Inc", 194, 44);
    Edit3 = makeEdit(level, "Edit3", "0.1", {222, 40, 50, 24});
    makeLabel(level, "", "V/m", 278, 44);

    makeLabel(p, "", "Modulation", 20, 268);
    ComboBox2 = makeModulationBox(p, "ComboBox2", {104, 264, 106, 22});
    Label61 = makeSizedLabel(p, "Label61", "No Modulation", {20, 294, 300, 18});
    colour(Label61, kNavy, false);

    auto* autoGroup = new QGroupBox("Auto Increase", p);
    autoGroup->setObjectName("SFAutoGroup");
    autoGroup->setGeometry(350, 34, 318, 216);
    CheckBox2 = new QCheckBox("Use Auto Increase", autoGroup);
    CheckBox2->setObjectName("CheckBox2");
    CheckBox2->setGeometry(12, 24, 150, 20);
    CheckBox1 = new QCheckBox("Stop on EUT Fault", autoGroup);
    CheckBox1->setObjectName("CheckBox1");
    CheckBox1->setGeometry(164, 24, 150, 20);
    struct Row {
        QLineEdit** edit;
        const char* name;
        const char* caption;
        const char* text;
        const char* unit;
    };
    const Row rows[] = {{&Edit17, "Edit17", "Start Level", "0.0", "V/m"},
                        {&Edit18, "Edit18", "End Level", "0.0", "V/m"},
                        {&Edit19, "Edit19", "Step", "0.0", "V/m"},
                        {&Edit20, "Edit20", "Dwell", "5", "Secs"}};
    for (int i = 0; i < 4; ++i) {
        const int y = 60 + i * 36;
        makeLabel(autoGroup, "", rows[i].caption, 16, y + 4);
        *rows[i].edit = makeEdit(autoGroup, rows[i].name, rows[i].text, {120, y, 70, 24});
        makeLabel(autoGroup, "", rows[i].unit, 196, y + 4);
    }
    // Only auto increase uses these; the setup display enables them with "Use Auto Increase".
    for (QWidget* w : {(QWidget*)CheckBox1, (QWidget*)Edit17, (QWidget*)Edit18, (QWidget*)Edit19,
                       (QWidget*)Edit20})
        w->setEnabled(false);
    SFPanel->setVisible(false);
}

void MainWindow::buildReportPanel() {
    Reportpanel = makePanel(centralWidget(), "Reportpanel", "", {108, 32, 681, 320});
    QWidget* p = Reportpanel;
    auto* title = makeSizedLabel(p, "ReportTitle", "REPORT", {8, 8, 120, 18});
    colour(title, kNavy, true);
    RadioButton1 = new QRadioButton("20MHz-1GHz", p);
    RadioButton1->setObjectName("RadioButton1");
    RadioButton1->setGeometry(150, 6, 110, 20);
    RadioButton2 = new QRadioButton("1GHz - 3GHz", p);
    RadioButton2->setObjectName("RadioButton2");
    RadioButton2->setGeometry(270, 6, 110, 20);
    RadioButton3 = new QRadioButton("20MHz-3.0GHz", p);
    RadioButton3->setObjectName("RadioButton3");
    RadioButton3->setGeometry(390, 6, 120, 20);
    RadioButton1->setChecked(true);
    Button9 = makeButton(p, "Button9", "Plot Pre-Scan", {560, 4, 112, 24});
    Button9->setVisible(false);
    PaintBox1 = new PaintBox(p, "PaintBox1", {8, 32, 665, 284});
    Reportpanel->setVisible(false);
}

void MainWindow::buildMonitor() {
    Panel4 = makePanel(centralWidget(), "Panel4", "", {108, 356, 680, 108});
    QWidget* p = Panel4;
    auto* heading = makeSizedLabel(p, "Panel4_caption", "MONITOR", {8, 6, 150, 18});
    colour(heading, Qt::black, true);
    Panel4->setWindowTitle("MONITOR");
    Label46 = makeSizedLabel(p, "Label46", "Standard", {8, 32, 156, 18});
    colour(Label46, kNavy, true);
    Label50 = makeSizedLabel(p, "Label50", "File : ", {8, 58, 156, 40});
    Label50->setWordWrap(true);
    Label50->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    auto group = [&](const char* name, const char* caption, int x, int w) {
        auto* g = new QGroupBox(caption, p);
        g->setObjectName(name);
        g->setGeometry(x, 4, w, 98);
        return g;
    };
    auto* f = group("MonitorFrequency", "Frequency", 168, 172);
    makeLabel(f, "", "Current", 8, 28);
    Edit8 = makeEdit(f, "Edit8", "0.0", {76, 24, 58, 22}, true);
    makeLabel(f, "", "MHz", 138, 28);
    makeLabel(f, "", "Modulation", 8, 64);
    Edit21 = makeEdit(f, "Edit21", "None", {76, 60, 90, 22}, true);

    auto* t = group("MonitorElapsed", "Elapsed Time", 346, 160);
    makeLabel(t, "", "Dwell ", 8, 28);
    Edit9 = makeEdit(t, "Edit9", "0.0", {56, 24, 62, 22}, true);
    makeLabel(t, "", "Secs", 122, 28);
    makeLabel(t, "", "Total ", 8, 64);
    Edit10 = makeEdit(t, "Edit10", "00:00:00", {56, 60, 70, 22}, true);

    auto* s = group("MonitorField", "Field Strength", 512, 162);
    makeLabel(s, "", "Target", 8, 28);
    Edit12 = makeEdit(s, "Edit12", "0.0", {60, 24, 62, 22}, true);
    makeLabel(s, "", "V/M", 126, 28);
    makeLabel(s, "", "Actual", 8, 64);
    Edit11 = makeEdit(s, "Edit11", "0.0", {60, 60, 62, 22}, true);
    makeLabel(s, "", "V/M", 126, 64);
}

void MainWindow::buildButtons() {
    QWidget* c = centralWidget();
    Panel2 = makePanel(c, "Panel2", "", {4, 468, 390, 72});
    Button2 = makeButton(Panel2, "Button2", "PRE-SCAN", {});
    Button10 = makeButton(Panel2, "Button10", "DWELL", {});
    Button1 = makeButton(Panel2, "Button1", "RUN", {});
    Button7 = makeButton(Panel2, "Button7", "REPORT RESULTS", {});
    layoutButtonRow(Panel2, {Button2, Button10, Button1, Button7});
    // Engineering controls of the sequencer, never shown to the operator.
    Button12 = makeButton(Panel2, "Button12", "Start run", {6, 2, 60, 8});
    Button13 = makeButton(Panel2, "Button13", "Inc Phase", {70, 2, 60, 8});
    Button14 = makeButton(Panel2, "Button14", "end run", {134, 2, 60, 8});
    for (auto* b : {Button12, Button13, Button14}) b->setVisible(false);

    Panel3 = makePanel(c, "Panel3", "", {398, 468, 390, 72});
    Button6 = makeButton(Panel3, "Button6", "STANDARD SCAN", {});
    Button3 = makeButton(Panel3, "Button3", "CUSTOM SCAN", {});
    Button4 = makeButton(Panel3, "Button4", "SINGLE POINT", {});
    Button5 = makeButton(Panel3, "Button5", "EXIT", {});
    layoutButtonRow(Panel3, {Button6, Button3, Button4, Button5});

    // Shown by the sequencer while the first point is being found.
    Panel8 = makePanel(c, "Panel8", "", {298, 140, 300, 104});
    auto* finding = makeSizedLabel(Panel8, "Label63", "Finding Start Position", {10, 14, 280, 20});
    finding->setAlignment(Qt::AlignHCenter);
    colour(finding, kNavy, true);
    auto* wait = makeSizedLabel(Panel8, "Label64", "Please Wait", {10, 40, 280, 20});
    wait->setAlignment(Qt::AlignHCenter);
    ProgressBar1 = new QProgressBar(Panel8);
    ProgressBar1->setObjectName("ProgressBar1");
    ProgressBar1->setGeometry(20, 70, 260, 18);
    ProgressBar1->setRange(0, 10);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    // Opaque, so the setup controls under it do not show through.
    Panel8->setAutoFillBackground(true);
    Panel8->setVisible(false);
    Panel8->raise();
    Panel10->raise();
}

} // namespace vx
