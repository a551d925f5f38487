#pragma once

#include "engine/station.h"

#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <array>

namespace vx {

// A round lamp of the test window: its colour, or the button face when unlit.
class TestLamp : public QWidget {
    Q_OBJECT
public:
    TestLamp(QWidget* parent, int x, int y);
    void setLit(const QColor& colour) { setFill(colour); }
    void setUnlit() { setFill(palette().button().color()); }
    QColor fill() const { return fill_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void setFill(const QColor& colour);
    QColor fill_;
};

// The engineering test window, reached through the engineering password. While it is open the
// status poll keeps off the bus and every raw synthesiser read shows in its memo.
class EngineeringTestWindow : public QDialog {
    Q_OBJECT
public:
    explicit EngineeringTestWindow(Station& station, QWidget* parent = nullptr);
    void done(int result) override;

    // Shows the bench's labels, history, memo and lamps.
    void refreshFromState();

    void chooseTarget();       // "Veltrix" / "Orvid"
    void readRawBlock();       // "I2C Read"
    void sendPacket();         // "Send I2C String"
    void setAmplitude();       // "Set Amplitude"
    void toggleModulation();   // "Modulation 1KHz"
    void toggleEutPrompt();    // "EUT Prompt"
    void switchAmplifierOn();  // "Amp ON"
    void switchAmplifierOff(); // "Amp OFF"
    void forceRead();          // "Force Read"
    void enumerateAdapters();  // "Enumerate all USB Devices"
    void leaveTest();          // "Back"

    QGroupBox* unitGroup;
    QRadioButton *veltrixRadio, *orvidRadio;
    QLabel *slaveAddressLabel, *handleLabel, *bytesReadLabel, *responseLabel, *instanceLabel;
    QComboBox* packetBox;
    QPlainTextEdit* rawPacketMemo;
    QLineEdit *amplitudeEdit, *probeRangeEdit, *delayTicksEdit, *requiredFrequencyEdit;
    QPushButton *backButton, *ampOnButton, *i2cReadButton, *ampOffButton, *eutPromptButton,
        *sendPacketButton, *modulationButton, *forceReadButton, *enumerateButton,
        *setAmplitudeButton;
    // Buttons and boxes the window has always shown without an action of their own: "Range 0",
    // "Range 1", "PLL Switch", "Reset", "Cell Range" and "Required Frequency". They are disabled.
    QPushButton *range0Button, *range1Button, *pllSwitchButton, *resetButton;
    QGroupBox* cellRangeGroup;
    // In order: PLL Switch, Range 0, Range 1, Modulation 1KHz, EUT Prompt, EUT Status, PA Status,
    // Amp ON / OFF.
    std::array<TestLamp*, 8> lamps{};

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void openBench();
    void showMemo();
    Station& st_;
    uint64_t memoShown_ = 0;
};

} // namespace vx
