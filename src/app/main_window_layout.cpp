// The main window's static layout: panels at their places, every control with its design-time text.
#include "app/main_window.h"
#include "app/main_window_paintbox.h"

#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QProxyStyle>

namespace vx {

namespace {

// The same list fills both modulation boxes, so an index means the same modulation in Standard and
// Single Frequency mode; index 0, "None", is where each box starts.
const QStringList kModulations = {"None", "1 Hz Pulse", "20 Hz Pulse", "200 Hz Pulse", "1 KHz AM"};
const QColor kNavy(0x00, 0x00, 0x80);
const QColor kGreen(0x00, 0x80, 0x00);
const QColor kRed(0xFF, 0x00, 0x00);

// The engineering password box shows every typed character as "^".
class CaretMaskStyle : public QProxyStyle {
public:
    // Replaces two hints for the widget it is set on and passes every other hint to the base style
    // unchanged.
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* ret) const override {
        if (hint == SH_LineEdit_PasswordCharacter) return '^';
        // A delay of zero masks each character at once, so a typed character is never shown in the
        // clear, even briefly.
        if (hint == SH_LineEdit_PasswordMaskDelay) return 0;
        return QProxyStyle::styleHint(hint, option, widget, ret);
    }
};

// Every text box of the layout comes from here, so geometry and read-only handling stay the same
// everywhere.
QLineEdit* makeEdit(QWidget* parent, const QString& text, const QRect& g, bool readOnly = false) {
    auto* e = new QLineEdit(text, parent);
    e->setGeometry(g);
    e->setReadOnly(readOnly);
    // Tab goes only to boxes that take typing; a shown value can still be selected with the mouse.
    if (readOnly) e->setFocusPolicy(Qt::ClickFocus);
    return e;
}

QLabel* makeSizedLabel(QWidget* parent, const QString& text, const QRect& g) {
    auto* l = new QLabel(text, parent);
    l->setGeometry(g);
    return l;
}

// Sets the label's own palette, so the colour applies to that label alone; bold is only ever
// added, so passing false keeps whatever weight the font already has.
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

// Each call builds a separate box, so the setup and single-frequency boxes keep their own
// selections.
QComboBox* makeModulationBox(QWidget* parent, const QRect& g) {
    auto* c = new QComboBox(parent);
    c->addItems(kModulations);
    c->setCurrentIndex(0);
    c->setGeometry(g);
    return c;
}

QToolButton* makeArrow(QWidget* parent, Qt::ArrowType arrow, const QRect& g) {
    auto* b = new QToolButton(parent);
    b->setArrowType(arrow);
    b->setGeometry(g);
    return b;
}

// Without auto-default, a focused button does not take the default-button role, so Enter pressed
// in a box does not also click a button.
QPushButton* makeButton(QWidget* parent, const QString& text, const QRect& g) {
    auto* b = new QPushButton(text, parent);
    b->setGeometry(g);
    b->setAutoDefault(false);
    return b;
}

// Four buttons side by side across a 390-pixel panel, each as wide as its caption needs with the
// spare room shared out, so every caption stays whole in the 13-pixel font.
void layoutButtonRow(QWidget* panel, const std::array<QPushButton*, 4>& buttons) {
    // Widths come from the panel's own font, so the row must be laid out after that font and the
    // panel's width are final.
    const QFontMetrics fm(panel->font());
    const int margin = 6, gap = 4;
    // Room left for text and padding after two margins and the three gaps between four buttons,
    // e.g. 390 - 12 - 12 = 366.
    const int avail = panel->width() - 2 * margin - 3 * gap;
    int textTotal = 0;
    std::array<int, 4> text{};
    for (size_t i = 0; i < 4; ++i) {
        text[i] = fm.horizontalAdvance(buttons[i]->text());
        textTotal += text[i];
    }
    // Spare room is shared equally and clamped at zero. With captions measuring 60, 50, 30 and 160
    // (total 300), pad = (366 - 300) / 4 = 16, after integer division drops the half.
    const int pad = std::max(0, (avail - textTotal) / 4);
    int x = margin;
    for (size_t i = 0; i < 4; ++i) {
        int w = text[i] + pad;
        // The last button runs to the right margin and absorbs the rounding remainder. In the
        // example x reaches 206, so its width is 390 - 6 - 206 = 178, which is 160 + 16 + 2.
        if (i == 3) w = panel->width() - margin - x;
        buttons[i]->setGeometry(x, 10, w, 52);
        x += w + gap;
    }
}

} // namespace

// Fixes the client area's size, so every panel below is placed in absolute pixels against 792 x
// 545.
void MainWindow::buildLayout() {
    auto* client = new QWidget(this);
    client->setObjectName("ClientArea");
    client->setFixedSize(792, 545);
    setCentralWidget(client);

    // The order matters: buildButtons raises engineeringAccessPanel, which buildStatusPanels
    // creates, so the status panels must already exist.
    buildStatusPanels();
    buildSetupPanel();
    buildSinglePanel();
    buildReportPanel();
    buildMonitor();
    buildButtons();
}

void MainWindow::buildStatusPanels() {
    QWidget* c = centralWidget();
    statusPanel = makePanel(c, "STATUS", {4, 4, 100, 188});
    eutPanel = makePanel(c, "EUT", {4, 196, 100, 120});
    faultPanel = makePanel(c, "FAULT", {4, 320, 100, 144});

    // Ties a lamp index to its panel, caption and row, so a single loop below places all eleven
    // lamps.
    struct LampPlace {
        vx::Lamp which;
        QFrame* panel;
        const char* caption;
        int row;
    };
    const LampPlace places[] = {
        {LampReady, statusPanel, "Ready", 0},       {LampRunning, statusPanel, "Running", 1},
        {LampSettling, statusPanel, "Settling", 2}, {LampModulation, statusPanel, "Modulation", 3},
        {LampStandby, statusPanel, "Standby", 4},   {LampEutOk, eutPanel, "OK", 0},
        {LampEutFault, eutPanel, "Fault", 1},       {LampPrompt, eutPanel, "Prompt", 2},
        {LampSynth, faultPanel, "Synth.", 0},       {LampPA, faultPanel, "P. A.", 1},
        {LampHardware, faultPanel, "Hardware", 2},
    };
    for (const auto& p : places) {
        // Row pitch depends on the panel. Status rows are 32 apart, EUT rows 30 and fault rows 22,
        // e.g. Standby (row 4) sits at y = 30 + 4 * 32 = 158 and Hardware (fault row 2) at 30 + 2
        // * 22 = 74.
        const int pitch = p.panel == statusPanel ? 32 : p.panel == eutPanel ? 30 : 22;
        const int y = 30 + p.row * pitch;
        lamps[p.which] = new LampShape(p.panel, 12, y);
        // Each caption sits 20 pixels right of its lamp and 2 pixels higher, on the same row.
        nameAfter(lamps[p.which], makeLabel(p.panel, p.caption, 32, y - 2), "_label");
    }

    // Placed below the last fault lamp, which ends near y = 74, with the hidden Re Connect button
    // beneath it at y = 114.
    simulationLabel = makeSizedLabel(faultPanel, "Simulation", {6, 94, 88, 18});
    simulationLabel->setAlignment(Qt::AlignHCenter);
    colour(simulationLabel, kRed, true);
    reconnectButton = makeButton(faultPanel, "Re Connect", {8, 114, 84, 24});
    reconnectButton->setVisible(false);

    titleStrip = makePanel(c, "", {108, 4, 680, 25});
    titleLabel = makeSizedLabel(titleStrip, "Title :", {8, 4, 480, 17});
    colour(titleLabel, kGreen, true);
    clockLabel = makeSizedLabel(titleStrip, "", {500, 4, 176, 17});
    colour(clockLabel, kNavy, true);
    clockLabel->setToolTip("Tempus Fugit");
    // The window's eventFilter receives this label's events before the label does.
    clockLabel->installEventFilter(this);

    // Engineering access, over the top right of the central area, near the clock that opens it.
    engineeringAccessPanel = makePanel(c, "Engineering Access", {572, 32, 216, 100});
    // Opaque, so the setup panel created after it does not show through where the two overlap.
    engineeringAccessPanel->setAutoFillBackground(true);
    makeLabel(engineeringAccessPanel, "Enter Password", 10, 30)->setObjectName("Label62");
    passwordEdit = makeEdit(engineeringAccessPanel, "", {10, 52, 120, 22});
    passwordEdit->setEchoMode(QLineEdit::Password);
    // The style is parented to the edit so Qt deletes it along with the edit; setStyle by itself
    // does not hand over ownership.
    auto* mask = new CaretMaskStyle;
    mask->setParent(passwordEdit);
    passwordEdit->setStyle(mask);
    passwordGoButton = makeButton(engineeringAccessPanel, "GO!", {140, 50, 64, 26});
    // The panel starts hidden; it is shown only through the engineering access handling.
    engineeringAccessPanel->setVisible(false);
}

void MainWindow::buildSetupPanel() {
    // The setup, single-frequency and report panels share this rectangle and are stacked on it.
    // Only the setup panel is left visible here.
    setupPanel = makePanel(centralWidget(), "", {108, 32, 680, 320});
    QWidget* p = setupPanel;
    setupPanelTitle = makeSizedLabel(p, "STANDARD", {8, 8, 200, 18});
    colour(setupPanelTitle, kNavy, true);
    setupFileLabel = makeSizedLabel(p, "", {214, 8, 460, 18});

    // Left column: the range of a standard scan, which the custom grid covers in Custom mode.
    makeLabel(p, "Start Frequency", 20, 46);
    // Default texts are the design-time values the window starts with, before any state is shown.
    startFrequencyEdit = makeEdit(p, "50", {134, 42, 70, 22});
    makeLabel(p, "MHz", 210, 46);
    makeLabel(p, "Finish Frequency", 20, 78);
    finishFrequencyEdit = makeEdit(p, "100", {134, 74, 70, 22});
    makeLabel(p, "MHz", 210, 78);

    // Middle column: what every scan uses.
    makeLabel(p, "Step Size", 262, 46);
    stepEdit = makeEdit(p, "5", {372, 42, 64, 22});
    makeLabel(p, "%", 442, 46);
    makeLabel(p, "Field Strength", 262, 78);
    fieldEdit = makeEdit(p, "5", {372, 74, 64, 22});
    makeLabel(p, "V/m", 442, 78);
    makeLabel(p, "Dwell Time", 262, 110);
    dwellEdit = makeEdit(p, "5.0", {372, 106, 64, 22});
    makeLabel(p, "Secs", 442, 110);
    makeLabel(p, "Modulation", 262, 142);
    modulationBox = makeModulationBox(p, {372, 138, 106, 22});
    modulationCaptionLabel = makeSizedLabel(p, "No Modulation", {262, 168, 216, 18});
    colour(modulationCaptionLabel, kNavy, false);
    // The tolerances are kept and validated but never offered to the operator.
    plusToleranceEdit = makeEdit(p, "1", {262, 200, 50, 22});
    minusToleranceEdit = makeEdit(p, "1", {320, 200, 50, 22});
    plusToleranceEdit->setVisible(false);
    minusToleranceEdit->setVisible(false);
    makeLabel(p, "Estimated Time", 262, 280);
    // Read-only, so Tab skips it.
    estimatedTimeEdit = makeEdit(p, "0.0", {372, 276, 80, 22}, true);

    // Right column: selections.
    eutPromptGroup = new RadioGroup(p, "EUT Prompt", {"Off", "Pulse", "On"}, {490, 32, 88, 84});
    eutStatusGroup =
        new RadioGroup(p, "EUT Status", {"Off", "Halt", "Continue"}, {584, 32, 88, 84});
    plotRangeGroup = new RadioGroup(
        p, "Range", {"30 - 1000 MHz", "1000 - 3000 MHz", "30 - 3000 MHz"}, {490, 124, 182, 84});
    testTypeGroup = new RadioGroup(p, "Test Type", {"Normal", "Pre-Scanned"}, {490, 216, 182, 64});
    eutPromptGroup->setItemIndex(0);
    eutStatusGroup->setItemIndex(0);
    plotRangeGroup->setItemIndex(0);
    testTypeGroup->setItemIndex(0);
    // The test type starts on its first item and disabled; the operator cannot change it from this
    // layout.
    testTypeGroup->setEnabled(false);

    // The custom grid's panel sits over the left column's frequency boxes and stays hidden until
    // shown.
    customPanel = makePanel(p, "", {16, 32, 232, 282});
    // 31 rows: a heading row plus 30 rows for custom points.
    customGrid = new QTableWidget(31, 2, customPanel);
    customGrid->setGeometry(2, 2, 228, 278);
    customGrid->horizontalHeader()->setVisible(false);
    customGrid->verticalHeader()->setVisible(false);
    customGrid->setColumnWidth(0, 100);
    customGrid->setColumnWidth(1, 100);
    customGrid->verticalHeader()->setDefaultSectionSize(20);
    // Row 0 is the grid's fixed heading row, as the custom points are numbered from row 1.
    const char* headings[] = {"MHz", "V/m"};
    for (int col = 0; col < 2; ++col) {
        auto* h = new QTableWidgetItem(headings[col]);
        // Enabled only, not selectable or editable, so the headings cannot be typed over.
        h->setFlags(Qt::ItemIsEnabled);
        h->setBackground(palette().color(QPalette::Button));
        h->setTextAlignment(Qt::AlignCenter);
        customGrid->setItem(0, col, h);
        // Every point cell gets an empty item up front, so item(row, col) is never null for rows 1
        // to 30.
        for (int row = 1; row < 31; ++row) customGrid->setItem(row, col, new QTableWidgetItem());
    }
    customPanel->setVisible(false);
}

void MainWindow::buildSinglePanel() {
    singlePanel = makePanel(centralWidget(), "", {108, 32, 680, 320});
    QWidget* p = singlePanel;
    auto* title = makeSizedLabel(p, "SINGLE FREQUENCY CONTROL", {8, 8, 300, 18});
    title->setObjectName("SFPanelTitle");
    colour(title, kNavy, true);

    auto* freq = new QGroupBox("Frequency", p);
    freq->setObjectName("SFFrequencyGroup");
    freq->setGeometry(16, 34, 316, 104);
    // Both group boxes lay out alike: value, unit, up and down arrows, then the increment box.
    singleFrequencyEdit = makeEdit(freq, "100", {12, 40, 90, 24});
    makeLabel(freq, "MHz", 108, 44);
    frequencyUpButton = makeArrow(freq, Qt::UpArrow, {146, 24, 30, 26});
    frequencyDownButton = makeArrow(freq, Qt::DownArrow, {146, 56, 30, 26});
    makeLabel(freq, "Inc", 194, 44);
    frequencyStepEdit = makeEdit(freq, "2.0", {222, 40, 50, 24});
    makeLabel(freq, "MHz", 278, 44);

    auto* level = new QGroupBox("Level", p);
    level->setObjectName("SFLevelGroup");
    level->setGeometry(16, 146, 316, 104);
    singleLevelEdit = makeEdit(level, "3", {12, 40, 90, 24});
    makeLabel(level, "V/m", 108, 44);
    levelUpButton = makeArrow(level, Qt::UpArrow, {146, 24, 30, 26});
    levelDownButton = makeArrow(level, Qt::DownArrow, {146, 56, 30, 26});
    makeLabel(level, "Inc", 194, 44);
    levelStepEdit = makeEdit(level, "0.1", {222, 40, 50, 24});
    makeLabel(level, "V/m", 278, 44);

    makeLabel(p, "Modulation", 20, 268);
    singleModulationBox = makeModulationBox(p, {104, 264, 106, 22});
    singleModulationCaptionLabel = makeSizedLabel(p, "No Modulation", {20, 294, 300, 18});
    colour(singleModulationCaptionLabel, kNavy, false);

    auto* autoGroup = new QGroupBox("Auto Increase", p);
    autoGroup->setObjectName("SFAutoGroup");
    autoGroup->setGeometry(350, 34, 318, 216);
    autoIncreaseBox = new QCheckBox("Use Auto Increase", autoGroup);
    autoIncreaseBox->setGeometry(12, 24, 150, 20);
    stopOnEutFaultBox = new QCheckBox("Stop on EUT Fault", autoGroup);
    stopOnEutFaultBox->setGeometry(164, 24, 150, 20);
    // Holds the address of each window field, so the loop below both builds an edit and stores it
    // in its member.
    struct Row {
        QLineEdit** edit;
        const char* caption;
        const char* text;
        const char* unit;
    };
    const Row rows[] = {{&autoStartLevelEdit, "Start Level", "0.0", "V/m"},
                        {&autoEndLevelEdit, "End Level", "0.0", "V/m"},
                        {&autoLevelStepEdit, "Step", "0.0", "V/m"},
                        {&autoDwellEdit, "Dwell", "5", "Secs"}};
    for (int i = 0; i < 4; ++i) {
        // Rows are 36 pixels apart (60, 96, 132, 168), and each caption is set 4 pixels lower to
        // line up with its 24-pixel edit.
        const int y = 60 + i * 36;
        makeLabel(autoGroup, rows[i].caption, 16, y + 4);
        *rows[i].edit = makeEdit(autoGroup, rows[i].text, {120, y, 70, 24});
        makeLabel(autoGroup, rows[i].unit, 196, y + 4);
    }
    // Only auto increase uses these; the setup display enables them with "Use Auto Increase".
    for (QWidget* w :
         {(QWidget*)stopOnEutFaultBox, (QWidget*)autoStartLevelEdit, (QWidget*)autoEndLevelEdit,
          (QWidget*)autoLevelStepEdit, (QWidget*)autoDwellEdit})
        w->setEnabled(false);
    singlePanel->setVisible(false);
}

void MainWindow::buildReportPanel() {
    reportPanel = makePanel(centralWidget(), "", {108, 32, 681, 320});
    QWidget* p = reportPanel;
    auto* title = makeSizedLabel(p, "REPORT", {8, 8, 120, 18});
    title->setObjectName("ReportTitle");
    colour(title, kNavy, true);
    // The three radio buttons share a parent, so Qt's auto-exclusivity keeps exactly one checked,
    // starting with the first.
    plotTo1GHzButton = new QRadioButton("20MHz-1GHz", p);
    plotTo1GHzButton->setGeometry(150, 6, 110, 20);
    plot1To3GHzButton = new QRadioButton("1GHz - 3GHz", p);
    plot1To3GHzButton->setGeometry(270, 6, 110, 20);
    plotTo3GHzButton = new QRadioButton("20MHz-3.0GHz", p);
    plotTo3GHzButton->setGeometry(390, 6, 120, 20);
    plotTo1GHzButton->setChecked(true);
    plotPreScanButton = makeButton(p, "Plot Pre-Scan", {560, 4, 112, 24});
    // Hidden at build; nothing in this layout shows it.
    plotPreScanButton->setVisible(false);
    resultsPlotBox = new PaintBox(p, {8, 32, 665, 284});
    reportPanel->setVisible(false);
}

void MainWindow::buildMonitor() {
    monitorPanel = makePanel(centralWidget(), "", {108, 356, 680, 108});
    QWidget* p = monitorPanel;
    auto* heading = makeSizedLabel(p, "MONITOR", {8, 6, 150, 18});
    heading->setObjectName("Panel4_caption");
    colour(heading, Qt::black, true);
    monitorPanel->setWindowTitle("MONITOR");
    modeLabel = makeSizedLabel(p, "Standard", {8, 32, 156, 18});
    colour(modeLabel, kNavy, true);
    resultsFileLabel = makeSizedLabel(p, "File : ", {8, 58, 156, 40});
    resultsFileLabel->setWordWrap(true);
    resultsFileLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // Each monitor group has the full panel height bar the margins (y 4, height 98, inside 108);
    // only x and width vary.
    auto group = [&](const char* name, const char* caption, int x, int w) {
        auto* g = new QGroupBox(caption, p);
        g->setObjectName(name);
        g->setGeometry(x, 4, w, 98);
        return g;
    };
    // Groups sit side by side with 6-pixel gaps: 168 to 340, 346 to 506 and 512 to 674, within the
    // 680-wide panel.
    auto* f = group("MonitorFrequency", "Frequency", 168, 172);
    makeLabel(f, "Current", 8, 28);
    monitorFrequencyEdit = makeEdit(f, "0.0", {76, 24, 58, 22}, true);
    makeLabel(f, "MHz", 138, 28);
    makeLabel(f, "Modulation", 8, 64);
    monitorModulationEdit = makeEdit(f, "None", {76, 60, 90, 22}, true);

    auto* t = group("MonitorElapsed", "Elapsed Time", 346, 160);
    makeLabel(t, "Dwell ", 8, 28);
    dwellElapsedEdit = makeEdit(t, "0.0", {56, 24, 62, 22}, true);
    makeLabel(t, "Secs", 122, 28);
    makeLabel(t, "Total ", 8, 64);
    totalElapsedEdit = makeEdit(t, "00:00:00", {56, 60, 70, 22}, true);

    auto* s = group("MonitorField", "Field Strength", 512, 162);
    makeLabel(s, "Target", 8, 28);
    targetFieldEdit = makeEdit(s, "0.0", {60, 24, 62, 22}, true);
    makeLabel(s, "V/M", 126, 28);
    makeLabel(s, "Actual", 8, 64);
    actualFieldEdit = makeEdit(s, "0.0", {60, 60, 62, 22}, true);
    makeLabel(s, "V/M", 126, 64);
}

void MainWindow::buildButtons() {
    QWidget* c = centralWidget();
    runButtonsPanel = makePanel(c, "", {4, 468, 390, 72});
    // Built with empty geometry because layoutButtonRow sizes them from their captions straight
    // after.
    preScanButton = makeButton(runButtonsPanel, "PRE-SCAN", {});
    dwellButton = makeButton(runButtonsPanel, "DWELL", {});
    runButton = makeButton(runButtonsPanel, "RUN", {});
    reportResultsButton = makeButton(runButtonsPanel, "REPORT RESULTS", {});
    layoutButtonRow(runButtonsPanel, {preScanButton, dwellButton, runButton, reportResultsButton});
    // Engineering controls of the sequencer, never shown to the operator.
    engineeringStartRunButton = makeButton(runButtonsPanel, "Start run", {6, 2, 60, 8});
    engineeringIncPhaseButton = makeButton(runButtonsPanel, "Inc Phase", {70, 2, 60, 8});
    engineeringEndRunButton = makeButton(runButtonsPanel, "end run", {134, 2, 60, 8});
    for (auto* b : {engineeringStartRunButton, engineeringIncPhaseButton, engineeringEndRunButton})
        b->setVisible(false);

    modeButtonsPanel = makePanel(c, "", {398, 468, 390, 72});
    standardScanButton = makeButton(modeButtonsPanel, "STANDARD SCAN", {});
    customScanButton = makeButton(modeButtonsPanel, "CUSTOM SCAN", {});
    singlePointButton = makeButton(modeButtonsPanel, "SINGLE POINT", {});
    exitButton = makeButton(modeButtonsPanel, "EXIT", {});
    layoutButtonRow(modeButtonsPanel,
                    {standardScanButton, customScanButton, singlePointButton, exitButton});

    // Shown by the sequencer while the first point is being found.
    findingStartPanel = makePanel(c, "", {298, 140, 300, 104});
    auto* finding = makeSizedLabel(findingStartPanel, "Finding Start Position", {10, 14, 280, 20});
    finding->setObjectName("Label63");
    finding->setAlignment(Qt::AlignHCenter);
    colour(finding, kNavy, true);
    auto* wait = makeSizedLabel(findingStartPanel, "Please Wait", {10, 40, 280, 20});
    wait->setObjectName("Label64");
    wait->setAlignment(Qt::AlignHCenter);
    startProgressBar = new QProgressBar(findingStartPanel);
    startProgressBar->setGeometry(20, 70, 260, 18);
    // Range 0 to 10, starting empty; nothing in this layout advances it.
    startProgressBar->setRange(0, 10);
    startProgressBar->setValue(0);
    startProgressBar->setTextVisible(false);
    // Opaque, so the setup controls under it do not show through.
    findingStartPanel->setAutoFillBackground(true);
    findingStartPanel->setVisible(false);
    // Qt stacks later-created siblings on top. The finding panel is raised, and then the access
    // panel is raised over the panels created after it, so it stays on top.
    findingStartPanel->raise();
    engineeringAccessPanel->raise();
}

} // namespace vx
