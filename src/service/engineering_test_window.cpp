/*
 * Drives raw test operations on a unit from a dialog: raw I2C reads and typed packets, a drive
 * amplitude, output line toggles, amplifier enable, forced input reads and an adapter search. Each
 * button handler passes the relevant box text to an engine function on st_.lifecycle and then
 * calls refreshFromState, which copies the engineering bench's texts, packet history, new memo
 * lines and lamp states into the controls. Showing the dialog opens the bench with
 * openEngineeringTest; closing through done, or any hide while the test window is open, closes it
 * again. Back leaves only when leaveEngineeringTest accepts the probe range text. TestLamp is a
 * small round indicator filled with one colour.
 */
#include "service/engineering_test_window.h"
#include "engine/station.h"
#include "platform/qt/object_names.h"

#include "engine/lifecycle/engineering_test.h"

#include <QPainter>
#include <QScrollBar>

namespace vx {

namespace {

// Red marks an active output line or a red amplifier state, lime an active input status, and green
// a green amplifier state.
const QColor kRed(255, 0, 0), kGreen(0, 128, 0), kLime(0, 255, 0);

// toLatin1 turns any character above 0xFF into '?', so typed text reaches the engine as 8-bit text
// without being rejected.
std::string latin1(const QString& text) {
    return text.toLatin1().toStdString();
}

QString fromLatin1(const std::string& text) {
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

QPushButton* button(QWidget* parent, const char* text, const QRect& g) {
    auto* b = new QPushButton(text, parent);
    b->setGeometry(g);
    b->setAutoDefault(false);
    return b;
}

QLabel* label(QWidget* parent, const QString& text, const QRect& g) {
    auto* l = new QLabel(text, parent);
    l->setGeometry(g);
    return l;
}

QLineEdit* edit(QWidget* parent, const char* text, const QRect& g) {
    auto* e = new QLineEdit(text, parent);
    e->setGeometry(g);
    return e;
}

// The text is set only when it differs, so the frequent refreshes do not relayout or repaint
// unchanged labels.
void setText(QLabel* l, const std::string& text) {
    const QString q = fromLatin1(text);
    if (l->text() != q) l->setText(q);
}

} // namespace

// Each lamp is a fixed 16-by-16 widget that starts unlit.
TestLamp::TestLamp(QWidget* parent, int x, int y) : QWidget(parent) {
    setGeometry(x, y, 16, 16);
    setUnlit();
}

void TestLamp::setFill(const QColor& colour) {
    // An unchanged colour returns early, so repeated refreshes schedule no repaint.
    if (fill_ == colour) return;
    fill_ = colour;
    update();
}

void TestLamp::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(fill_);
    // The half-pixel inset keeps the one-pixel antialiased outline inside the widget, where it
    // would otherwise be clipped at the edges.
    p.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

EngineeringTestWindow::EngineeringTestWindow(Station& station, QWidget* parent)
    : QDialog(parent), st_(station) {
    setObjectName("Testform");
    setWindowTitle("Veltrix3 Test Form");
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    QFont f("Arial");
    f.setPixelSize(13);
    setFont(f);
    setFixedSize(930, 560);

    // The unit the raw operations go to.
    unitGroup = new QGroupBox("Unit", this);
    unitGroup->setGeometry(16, 8, 180, 52);
    veltrixRadio = new QRadioButton("Veltrix", unitGroup);
    veltrixRadio->setGeometry(10, 22, 80, 22);
    orvidRadio = new QRadioButton("Orvid", unitGroup);
    orvidRadio->setGeometry(96, 22, 70, 22);
    // Veltrix is checked at first; refreshFromState later sets the radio from the bench's target.
    veltrixRadio->setChecked(true);
    slaveAddressLabel = label(this, "I2C Slave Address = ", {212, 30, 200, 18});

    // Raw reads and writes.
    i2cReadButton = button(this, "I2C Read", {16, 72, 130, 28});
    handleLabel = label(this, "USBHandle ", {160, 77, 140, 18});
    bytesReadLabel = label(this, "", {310, 77, 140, 18});
    packetBox = new QComboBox(this);
    packetBox->setEditable(true);
    // With NoInsert, Return does not add the typed text to the list, which comes only from the
    // bench's history.
    packetBox->setInsertPolicy(QComboBox::NoInsert);
    packetBox->setMaxVisibleItems(int(EngineeringBench::kHistoryItems));
    packetBox->setGeometry(16, 112, 570, 26);
    sendPacketButton = button(this, "Send I2C String", {594, 111, 130, 28});
    responseLabel = label(this, "Response : ", {16, 144, 708, 18});
    rawPacketMemo = new QPlainTextEdit(this);
    rawPacketMemo->setReadOnly(true);
    rawPacketMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The memo keeps at most kMemoLines lines, dropping the oldest first.
    rawPacketMemo->setMaximumBlockCount(int(EngineeringBench::kMemoLines));
    QFont mono("Courier New");
    mono.setPixelSize(12);
    rawPacketMemo->setFont(mono);
    // Wide enough for a line of 32 bytes.
    rawPacketMemo->setGeometry(16, 168, 708, 196);

    // A drive command by hand, the probe scale and the boxes without an action.
    amplitudeEdit = edit(this, "0", {16, 380, 100, 24});
    setAmplitudeButton = button(this, "Set Amplitude", {124, 378, 130, 28});
    QLabel* probeRangeCaption = label(this, "Probe Range", {290, 383, 90, 18});
    probeRangeEdit = edit(this, "", {384, 380, 100, 24});
    cellRangeGroup = new QGroupBox("Cell Range", this);
    cellRangeGroup->setGeometry(16, 416, 180, 52);
    auto* low = new QRadioButton("Low", cellRangeGroup);
    low->setGeometry(10, 22, 70, 22);
    low->setChecked(true);
    auto* high = new QRadioButton("High", cellRangeGroup);
    high->setGeometry(90, 22, 70, 22);
    cellRangeGroup->setEnabled(false);
    QLabel* requiredFrequencyCaption = label(this, "Required Frequency", {212, 440, 130, 18});
    requiredFrequencyEdit = edit(this, "", {346, 437, 100, 24});
    // The cell range and required frequency controls are shown but disabled.
    requiredFrequencyEdit->setEnabled(false);

    // The wider adapter search.
    enumerateButton = button(this, "Enumerate all USB Devices", {16, 484, 200, 28});
    QLabel* delayTicksCaption = label(this, "delay Ticks", {228, 489, 80, 18});
    delayTicksEdit = edit(this, "1", {310, 486, 50, 24});
    instanceLabel = label(this, "", {372, 489, 60, 18});

    // Output lines, amplifier enable and input lines, each beside its lamp.
    const int bx = 748, lx = 900, bw = 140;
    pllSwitchButton = button(this, "PLL Switch", {bx, 12, bw, 28});
    range0Button = button(this, "Range 0", {bx, 48, bw, 28});
    range1Button = button(this, "Range 1", {bx, 84, bw, 28});
    modulationButton = button(this, "Modulation 1KHz", {bx, 120, bw, 28});
    eutPromptButton = button(this, "EUT Prompt", {bx, 156, bw, 28});
    ampOnButton = button(this, "Amp ON", {bx, 200, 66, 28});
    ampOffButton = button(this, "Amp OFF", {bx + 74, 200, 66, 28});
    QLabel* eutStatusCaption = label(this, "EUT Status", {bx + 4, 245, 120, 18});
    QLabel* paStatusCaption = label(this, "PA Status", {bx + 4, 281, 120, 18});
    forceReadButton = button(this, "Force Read", {bx, 312, bw, 28});
    resetButton = button(this, "Reset", {bx, 360, bw, 28});
    // These four buttons are shown but disabled, and none of them is connected to a handler.
    for (QPushButton* b : {range0Button, range1Button, pllSwitchButton, resetButton})
        b->setEnabled(false);
    // Lamps 0 to 4 sit 6 pixels below the five output buttons (12 → 18, 48 → 54, …), lamps 5 and 6
    // beside the EUT and PA captions, and lamp 7 beside the amplifier buttons (200 → 206);
    // refreshFromState relies on this index order.
    const int lampY[8] = {18, 54, 90, 126, 162, 246, 282, 206};
    for (int k = 0; k < 8; ++k) lamps[size_t(k)] = new TestLamp(this, lx, lampY[k]);

    backButton = button(this, "Back", {bx + 50, 520, 90, 28});

    // The names the lab and the tests know the controls by.
    bindObjectNames({
        {unitGroup, "RadioGroup1"},
        {veltrixRadio, "RadioGroup1Veltrix"},
        {orvidRadio, "RadioGroup1Orvid"},
        {slaveAddressLabel, "Label12"},
        {i2cReadButton, "Button3"},
        {handleLabel, "Label22"},
        {bytesReadLabel, "Label7"},
        {packetBox, "ComboBox1"},
        {sendPacketButton, "Button6"},
        {responseLabel, "Label2"},
        {rawPacketMemo, "Memo1"},
        {amplitudeEdit, "Edit7"},
        {setAmplitudeButton, "Button15"},
        {probeRangeCaption, "Label8"},
        {probeRangeEdit, "Edit8"},
        {cellRangeGroup, "RadioGroup2"},
        {requiredFrequencyCaption, "Label9"},
        {requiredFrequencyEdit, "Edit1"},
        {enumerateButton, "Button13"},
        {delayTicksCaption, "Label23"},
        {delayTicksEdit, "Edit10"},
        {instanceLabel, "Label24"},
        {pllSwitchButton, "Button10"},
        {range0Button, "Button7"},
        {range1Button, "Button8"},
        {modulationButton, "Button9"},
        {eutPromptButton, "Button5"},
        {ampOnButton, "Button2"},
        {ampOffButton, "Button4"},
        {eutStatusCaption, "Label5"},
        {paStatusCaption, "Label6"},
        {forceReadButton, "Button11"},
        {resetButton, "Button12"},
        {backButton, "Button1"},
        {lamps[0], "Shape1"},
        {lamps[1], "Shape2"},
        {lamps[2], "Shape3"},
        {lamps[3], "Shape4"},
        {lamps[4], "Shape5"},
        {lamps[5], "Shape6"},
        {lamps[6], "Shape7"},
        {lamps[7], "Shape8"},
    });

    connect(veltrixRadio, &QRadioButton::clicked, this, [this] { chooseTarget(); });
    connect(orvidRadio, &QRadioButton::clicked, this, [this] { chooseTarget(); });
    // Each button is paired with the member function its click calls.
    const std::pair<QPushButton*, void (EngineeringTestWindow::*)()> handlers[] = {
        {i2cReadButton, &EngineeringTestWindow::readRawBlock},
        {sendPacketButton, &EngineeringTestWindow::sendPacket},
        {setAmplitudeButton, &EngineeringTestWindow::setAmplitude},
        {modulationButton, &EngineeringTestWindow::toggleModulation},
        {eutPromptButton, &EngineeringTestWindow::toggleEutPrompt},
        {ampOnButton, &EngineeringTestWindow::switchAmplifierOn},
        {ampOffButton, &EngineeringTestWindow::switchAmplifierOff},
        {forceReadButton, &EngineeringTestWindow::forceRead},
        {enumerateButton, &EngineeringTestWindow::enumerateAdapters},
        {backButton, &EngineeringTestWindow::leaveTest}};
    for (auto [b, handler] : handlers)
        connect(b, &QPushButton::clicked, this, [this, handler = handler] { (this->*handler)(); });
    // Return in the packet box sends it, as the button beside it does.
    connect(packetBox->lineEdit(), &QLineEdit::returnPressed, this, [this] { sendPacket(); });
}

void EngineeringTestWindow::refreshFromState() {
    const EngineeringBench& b = st_.lifecycle.bench();
    setText(slaveAddressLabel, b.slaveAddressText);
    // Empty bench texts fall back to the captions set in the constructor.
    setText(handleLabel, b.handleText.empty() ? "USBHandle " : b.handleText);
    setText(bytesReadLabel, b.bytesReadText);
    setText(responseLabel, b.responseText.empty() ? "Response : " : b.responseText);
    setText(instanceLabel, b.instanceText);
    (b.orvidTarget ? orvidRadio : veltrixRadio)->setChecked(true);

    QStringList items;
    for (const auto& h : b.history) items << fromLatin1(h);
    QStringList shown;
    for (int i = 0; i < packetBox->count(); ++i) shown << packetBox->itemText(i);
    // The list is rebuilt only when the history differs, so typing in the box is not disturbed by
    // every refresh.
    if (items != shown) {
        // The list changes under the box's text, which stays as typed.
        const QString typed = packetBox->currentText();
        // Blocks the box's signals so the rebuild emits none of its change notifications.
        const QSignalBlocker block(packetBox);
        packetBox->clear();
        packetBox->addItems(items);
        // Clearing wiped the edit text, so what the user had typed is put back.
        packetBox->setEditText(typed);
    }
    showMemo();

    const EngineeringLamps l = engineeringLamps(st_.lifecycle);
    // The order matches lamps 0 to 4: PLL switch, range 0, range 1, modulation and EUT prompt.
    const bool red[5] = {l.pllSwitch, l.range0, l.range1, l.modulation, l.eutPrompt};
    for (int k = 0; k < 5; ++k)
        red[k] ? lamps[size_t(k)]->setLit(kRed) : lamps[size_t(k)]->setUnlit();
    l.eutStatus ? lamps[5]->setLit(kLime) : lamps[5]->setUnlit();
    l.paStatus ? lamps[6]->setLit(kLime) : lamps[6]->setUnlit();
    // The amplifier lamp has three states: green, red, or unlit for any other colour.
    if (l.amplifier == LampColour::Green)
        lamps[7]->setLit(kGreen);
    else if (l.amplifier == LampColour::Red)
        lamps[7]->setLit(kRed);
    else
        lamps[7]->setUnlit();
}

void EngineeringTestWindow::showMemo() {
    const EngineeringBench& b = st_.lifecycle.bench();
    // memoAdded counts every line ever added and memoShown_ the count already shown, so the
    // difference is the number of lines still to show.
    const uint64_t fresh = b.memoAdded - memoShown_;
    if (fresh == 0) return;
    // More new lines than the memo still holds means some were dropped before they were shown, so
    // the whole text is rebuilt; for example, with 200 lines held and 250 new, all 200 are set.
    if (fresh > b.memo.size()) {
        QStringList all;
        for (const auto& line : b.memo) all << fromLatin1(line);
        rawPacketMemo->setPlainText(all.join('\n'));
    } else {
        // Otherwise only the newest lines are appended; with 50 lines held and 3 new, indexes 47
        // to 49 are added.
        for (size_t i = b.memo.size() - size_t(fresh); i < b.memo.size(); ++i)
            rawPacketMemo->appendPlainText(fromLatin1(b.memo[i]));
    }
    memoShown_ = b.memoAdded;
    // Keeps the newest lines in view after each update.
    rawPacketMemo->verticalScrollBar()->setValue(rawPacketMemo->verticalScrollBar()->maximum());
}

void EngineeringTestWindow::openBench() {
    openEngineeringTest(st_.lifecycle);
    // The probe range box is filled only when the bench opens, not on refresh, so text the user
    // types there survives later refreshes.
    probeRangeEdit->setText(fromLatin1(st_.lifecycle.bench().probeRangeText));
    refreshFromState();
}

void EngineeringTestWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    openBench();
}

void EngineeringTestWindow::done(int result) {
    // The bench is closed before the base class's done hides the dialog.
    closeEngineeringTest(st_.lifecycle);
    QDialog::done(result);
}

void EngineeringTestWindow::hideEvent(QHideEvent* event) {
    // A hide that does not go through done still closes the bench, but only while the test window
    // is open.
    if (st_.instruments.testWindowOpen()) closeEngineeringTest(st_.lifecycle);
    QDialog::hideEvent(event);
}

void EngineeringTestWindow::chooseTarget() {
    // Passes the radio's new state, and the refresh then sets the radio from what the bench took.
    chooseEngineeringTarget(st_.lifecycle, orvidRadio->isChecked());
    refreshFromState();
}

void EngineeringTestWindow::readRawBlock() {
    readRawBlockOnce(st_.lifecycle);
    refreshFromState();
}

void EngineeringTestWindow::sendPacket() {
    // currentText is the box's edit text, whether typed or picked from the history.
    sendTypedPacket(st_.lifecycle, latin1(packetBox->currentText()));
    refreshFromState();
}

void EngineeringTestWindow::setAmplitude() {
    sendTestAmplitude(st_.lifecycle, latin1(amplitudeEdit->text()));
    refreshFromState();
}

void EngineeringTestWindow::toggleModulation() {
    toggleTestLine(st_.lifecycle, OutputLine::AmSelect);
    refreshFromState();
}

void EngineeringTestWindow::toggleEutPrompt() {
    toggleTestLine(st_.lifecycle, OutputLine::EutPrompt);
    refreshFromState();
}

void EngineeringTestWindow::switchAmplifierOn() {
    switchAmplifierEnable(st_.lifecycle, true);
    refreshFromState();
}

void EngineeringTestWindow::switchAmplifierOff() {
    switchAmplifierEnable(st_.lifecycle, false);
    refreshFromState();
}

void EngineeringTestWindow::forceRead() {
    forceReadInputs(st_.lifecycle);
    refreshFromState();
}

void EngineeringTestWindow::enumerateAdapters() {
    // The delay ticks text goes to the engine unparsed.
    searchAllAdapters(st_.lifecycle, latin1(delayTicksEdit->text()));
    refreshFromState();
}

void EngineeringTestWindow::leaveTest() {
    // The dialog stays open when leaveEngineeringTest returns false.
    if (leaveEngineeringTest(st_.lifecycle, latin1(probeRangeEdit->text()))) done(1);
}

} // namespace vx
