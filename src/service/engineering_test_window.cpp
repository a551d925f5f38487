#include "service/engineering_test_window.h"
#include "engine/station.h"

#include "engine/lifecycle/engineering_test.h"

#include <QPainter>
#include <QScrollBar>

namespace vx {

namespace {

const QColor kRed(255, 0, 0), kGreen(0, 128, 0), kLime(0, 255, 0);

std::string latin1(const QString& text) {
    return text.toLatin1().toStdString();
}

QString fromLatin1(const std::string& text) {
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

QPushButton* button(QWidget* parent, const char* name, const char* text, const QRect& g) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setGeometry(g);
    b->setAutoDefault(false);
    return b;
}

QLabel* label(QWidget* parent, const char* name, const QString& text, const QRect& g) {
    auto* l = new QLabel(text, parent);
    if (name) l->setObjectName(name);
    l->setGeometry(g);
    return l;
}

QLineEdit* edit(QWidget* parent, const char* name, const char* text, const QRect& g) {
    auto* e = new QLineEdit(text, parent);
    e->setObjectName(name);
    e->setGeometry(g);
    return e;
}

void setText(QLabel* l, const std::string& text) {
    const QString q = fromLatin1(text);
    if (l->text() != q) l->setText(q);
}

} // namespace

TestLamp::TestLamp(QWidget* parent, const char* name, int x, int y) : QWidget(parent) {
    setObjectName(name);
    setGeometry(x, y, 16, 16);
    setUnlit();
}

void TestLamp::setFill(const QColor& colour) {
    if (fill_ == colour) return;
    fill_ = colour;
    update();
}

void TestLamp::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(fill_);
    p.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

EngineeringTestWindow::EngineeringTestWindow(Station& station, QWidget* parent) : QDialog(parent), st_(station) {
    setObjectName("Testform");
    setWindowTitle("Veltrix3 Test Form");
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    QFont f("Arial");
    f.setPixelSize(13);
    setFont(f);
    setFixedSize(930, 560);

    // The unit the raw operations go to.
    RadioGroup1 = new QGroupBox("Unit", this);
    RadioGroup1->setObjectName("RadioGroup1");
    RadioGroup1->setGeometry(16, 8, 180, 52);
    Veltrix = new QRadioButton("Veltrix", RadioGroup1);
    Veltrix->setObjectName("RadioGroup1Veltrix");
    Veltrix->setGeometry(10, 22, 80, 22);
    Orvid = new QRadioButton("Orvid", RadioGroup1);
    Orvid->setObjectName("RadioGroup1Orvid");
    Orvid->setGeometry(96, 22, 70, 22);
    Veltrix->setChecked(true);
    Label12 = label(this, "Label12", "I2C Slave Address = ", {212, 30, 200, 18});

    // Raw reads and writes.
    Button3 = button(this, "Button3", "I2C Read", {16, 72, 130, 28});
    Label22 = label(this, "Label22", "USBHandle ", {160, 77, 140, 18});
    Label7 = label(this, "Label7", "", {310, 77, 140, 18});
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName("ComboBox1");
    ComboBox1->setEditable(true);
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ComboBox1->setMaxVisibleItems(int(EngineeringBench::kHistoryItems));
    ComboBox1->setGeometry(16, 112, 570, 26);
    Button6 = button(this, "Button6", "Send I2C String", {594, 111, 130, 28});
    Label2 = label(this, "Label2", "Response : ", {16, 144, 708, 18});
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName("Memo1");
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setMaximumBlockCount(int(EngineeringBench::kMemoLines));
    QFont mono("Courier New");
    mono.setPixelSize(12);
    Memo1->setFont(mono);
    // Wide enough for a line of 32 bytes.
    Memo1->setGeometry(16, 168, 708, 196);

    // A drive command by hand, the probe scale and the boxes without an action.
    Edit7 = edit(this, "Edit7", "0", {16, 380, 100, 24});
    Button15 = button(this, "Button15", "Set Amplitude", {124, 378, 130, 28});
    label(this, "Label8", "Probe Range", {290, 383, 90, 18});
    Edit8 = edit(this, "Edit8", "", {384, 380, 100, 24});
    RadioGroup2 = new QGroupBox("Cell Range", this);
    RadioGroup2->setObjectName("RadioGroup2");
    RadioGroup2->setGeometry(16, 416, 180, 52);
    auto* low = new QRadioButton("Low", RadioGroup2);
    low->setGeometry(10, 22, 70, 22);
    low->setChecked(true);
    auto* high = new QRadioButton("High", RadioGroup2);
    high->setGeometry(90, 22, 70, 22);
    RadioGroup2->setEnabled(false);
    label(this, "Label9", "Required Frequency", {212, 440, 130, 18});
    Edit1 = edit(this, "Edit1", "", {346, 437, 100, 24});
    Edit1->setEnabled(false);

    // The wider adapter search.
    Button13 = button(this, "Button13", "Enumerate all USB Devices", {16, 484, 200, 28});
    label(this, "Label23", "delay Ticks", {228, 489, 80, 18});
    Edit10 = edit(this, "Edit10", "1", {310, 486, 50, 24});
    Label24 = label(this, "Label24", "", {372, 489, 60, 18});

    // Output lines, amplifier enable and input lines, each beside its lamp.
    const int bx = 748, lx = 900, bw = 140;
    Button10 = button(this, "Button10", "PLL Switch", {bx, 12, bw, 28});
    Button7 = button(this, "Button7", "Range 0", {bx, 48, bw, 28});
    Button8 = button(this, "Button8", "Range 1", {bx, 84, bw, 28});
    Button9 = button(this, "Button9", "Modulation 1KHz", {bx, 120, bw, 28});
    Button5 = button(this, "Button5", "EUT Prompt", {bx, 156, bw, 28});
    Button2 = button(this, "Button2", "Amp ON", {bx, 200, 66, 28});
    Button4 = button(this, "Button4", "Amp OFF", {bx + 74, 200, 66, 28});
    label(this, "Label5", "EUT Status", {bx + 4, 245, 120, 18});
    label(this, "Label6", "PA Status", {bx + 4, 281, 120, 18});
    Button11 = button(this, "Button11", "Force Read", {bx, 312, bw, 28});
    Button12 = button(this, "Button12", "Reset", {bx, 360, bw, 28});
    for (QPushButton* b : {Button7, Button8, Button10, Button12}) b->setEnabled(false);
    const int lampY[8] = {18, 54, 90, 126, 162, 246, 282, 206};
    for (int k = 0; k < 8; ++k)
        lamps[size_t(k)] =
            new TestLamp(this, ("Shape" + std::to_string(k + 1)).c_str(), lx, lampY[k]);

    Button1 = button(this, "Button1", "Back", {bx + 50, 520, 90, 28});

    connect(Veltrix, &QRadioButton::clicked, this, [this] { RadioGroup1Click(); });
    connect(Orvid, &QRadioButton::clicked, this, [this] { RadioGroup1Click(); });
    const std::pair<QPushButton*, void (EngineeringTestWindow::*)()> handlers[] = {
        {Button3, &EngineeringTestWindow::Button3Click},   {Button6, &EngineeringTestWindow::Button6Click},
        {Button15, &EngineeringTestWindow::Button15Click}, {Button9, &EngineeringTestWindow::Button9Click},
        {Button5, &EngineeringTestWindow::Button5Click},   {Button2, &EngineeringTestWindow::Button2Click},
        {Button4, &EngineeringTestWindow::Button4Click},   {Button11, &EngineeringTestWindow::Button11Click},
        {Button13, &EngineeringTestWindow::Button13Click}, {Button1, &EngineeringTestWindow::Button1Click}};
    for (auto [b, handler] : handlers)
        connect(b, &QPushButton::clicked, this, [this, handler = handler] { (this->*handler)(); });
    // Return in the packet box sends it, as the button beside it does.
    connect(ComboBox1->lineEdit(), &QLineEdit::returnPressed, this, [this] { Button6Click(); });
}

void EngineeringTestWindow::refreshFromState() {
    const EngineeringBench& b = st_.lifecycle.bench;
    setText(Label12, b.slaveAddressText);
    setText(Label22, b.handleText.empty() ? "USBHandle " : b.handleText);
    setText(Label7, b.bytesReadText);
    setText(Label2, b.responseText.empty() ? "Response : " : b.responseText);
    setText(Label24, b.instanceText);
    (b.orvidTarget ? Orvid : Veltrix)->setChecked(true);

    QStringList items;
    for (const auto& h : b.history) items << fromLatin1(h);
    QStringList shown;
    for (int i = 0; i < ComboBox1->count(); ++i) shown << ComboBox1->itemText(i);
    if (items != shown) {
        // The list changes under the box's text, which stays as typed.
        const QString typed = ComboBox1->currentText();
        const QSignalBlocker block(ComboBox1);
        ComboBox1->clear();
        ComboBox1->addItems(items);
        ComboBox1->setEditText(typed);
    }
    showMemo();

    const EngineeringLamps l = engineeringLamps(st_.lifecycle);
    const bool red[5] = {l.pllSwitch, l.range0, l.range1, l.modulation, l.eutPrompt};
    for (int k = 0; k < 5; ++k)
        red[k] ? lamps[size_t(k)]->setLit(kRed) : lamps[size_t(k)]->setUnlit();
    l.eutStatus ? lamps[5]->setLit(kLime) : lamps[5]->setUnlit();
    l.paStatus ? lamps[6]->setLit(kLime) : lamps[6]->setUnlit();
    if (l.amplifier == LampColour::Green)
        lamps[7]->setLit(kGreen);
    else if (l.amplifier == LampColour::Red)
        lamps[7]->setLit(kRed);
    else
        lamps[7]->setUnlit();
}

void EngineeringTestWindow::showMemo() {
    const EngineeringBench& b = st_.lifecycle.bench;
    const uint64_t fresh = b.memoAdded - memoShown_;
    if (fresh == 0) return;
    if (fresh > b.memo.size()) {
        QStringList all;
        for (const auto& line : b.memo) all << fromLatin1(line);
        Memo1->setPlainText(all.join('\n'));
    } else {
        for (size_t i = b.memo.size() - size_t(fresh); i < b.memo.size(); ++i)
            Memo1->appendPlainText(fromLatin1(b.memo[i]));
    }
    memoShown_ = b.memoAdded;
    Memo1->verticalScrollBar()->setValue(Memo1->verticalScrollBar()->maximum());
}

void EngineeringTestWindow::FormActivate() {
    openEngineeringTest(st_.lifecycle);
    Edit8->setText(fromLatin1(st_.lifecycle.bench.probeRangeText));
    refreshFromState();
}

void EngineeringTestWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormActivate();
}

void EngineeringTestWindow::done(int result) {
    closeEngineeringTest(st_.lifecycle);
    QDialog::done(result);
}

void EngineeringTestWindow::hideEvent(QHideEvent* event) {
    if (st_.instruments.testWindowOpen()) closeEngineeringTest(st_.lifecycle);
    QDialog::hideEvent(event);
}

void EngineeringTestWindow::RadioGroup1Click() {
    chooseEngineeringTarget(st_.lifecycle, Orvid->isChecked());
    refreshFromState();
}

void EngineeringTestWindow::Button3Click() {
    readRawBlockOnce(st_.lifecycle);
    refreshFromState();
}

void EngineeringTestWindow::Button6Click() {
    sendTypedPacket(st_.lifecycle, latin1(ComboBox1->currentText()));
    refreshFromState();
}

void EngineeringTestWindow::Button15Click() {
    sendTestAmplitude(st_.lifecycle, latin1(Edit7->text()));
    refreshFromState();
}

void EngineeringTestWindow::Button9Click() {
    toggleTestLine(st_.lifecycle, OutputLine::AmSelect);
    refreshFromState();
}

void EngineeringTestWindow::Button5Click() {
    toggleTestLine(st_.lifecycle, OutputLine::EutPrompt);
    refreshFromState();
}

void EngineeringTestWindow::Button2Click() {
    switchAmplifierEnable(st_.lifecycle, true);
    refreshFromState();
}

void EngineeringTestWindow::Button4Click() {
    switchAmplifierEnable(st_.lifecycle, false);
    refreshFromState();
}

void EngineeringTestWindow::Button11Click() {
    forceReadInputs(st_.lifecycle);
    refreshFromState();
}

void EngineeringTestWindow::Button13Click() {
    searchAllAdapters(st_.lifecycle, latin1(Edit10->text()));
    refreshFromState();
}

void EngineeringTestWindow::Button1Click() {
    if (leaveEngineeringTest(st_.lifecycle, latin1(Edit8->text()))) done(1);
}

} // namespace vx
