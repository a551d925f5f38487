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
    TestLamp(QWidget* parent, const char* name, int x, int y);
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

    void RadioGroup1Click(); // "Veltrix" / "Orvid"
    void Button3Click();     // "I2C Read"
    void Button6Click();     // "Send I2C String"
    void Button15Click();    // "Set Amplitude"
    void Button9Click();     // "Modulation 1KHz"
    void Button5Click();     // "EUT Prompt"
    void Button2Click();     // "Amp ON"
    void Button4Click();     // "Amp OFF"
    void Button11Click();    // "Force Read"
    void Button13Click();    // "Enumerate all USB Devices"
    void Button1Click();     // "Back"

    QGroupBox* RadioGroup1;
    QRadioButton *Veltrix, *Orvid;
    QLabel *Label12, *Label22, *Label7, *Label2, *Label24;
    QComboBox* ComboBox1;
    QPlainTextEdit* Memo1;
    QLineEdit *Edit7, *Edit8, *Edit10, *Edit1;
    QPushButton *Button1, *Button2, *Button3, *Button4, *Button5, *Button6, *Button9, *Button11,
        *Button13, *Button15;
    // Buttons and boxes the window has always shown without an action of their own: "Range 0",
    // "Range 1", "PLL Switch", "Reset", "Cell Range" and "Required Frequency". They are disabled.
    QPushButton *Button7, *Button8, *Button10, *Button12;
    QGroupBox* RadioGroup2;
    // Shape1 PLL Switch, Shape2 Range 0, Shape3 Range 1, Shape4 Modulation 1KHz, Shape5 EUT Prompt,
    // Shape6 EUT Status, Shape7 PA Status, Shape8 Amp ON / OFF; index k is Shape(k + 1).
    std::array<TestLamp*, 8> lamps{};

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void FormActivate();
    void showMemo();
    Station& st_;
    uint64_t memoShown_ = 0;
};

} // namespace vx
