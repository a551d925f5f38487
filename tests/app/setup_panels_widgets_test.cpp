// The setup panels driven as an operator drives them: typing into the edit boxes and leaving them,
// clicking the selections, the mode buttons, the Mode menu's presets and the Configure menu.
#include "engine/run/run_writes.h"
#include "engine/setup/modes.h"
#include "engine/setup/setup_writes.h"
#include "window_fixture.h"

#include <QTest>

#include <string>
#include <vector>

namespace vx::testing {
namespace {

using Texts = std::vector<std::string>;

class SetupPanelsWidgets : public WindowTest {
protected:
    void SetUp() override {
        screen->show();
        activate(screen.get());
        // As after the start-up sequence: Standard mode, the mode buttons enabled.
        RunDisplay& w = own(station.run).display;
        w.customScanEnabled = w.singlePointEnabled = w.standardScanEnabled = true;
        selectMode(station.setup, TestMode::Standard);
        screen->refreshFromState();
    }

    static void activate(QWidget* w) {
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    }

    QLineEdit* edit(const char* name) { return find<QLineEdit>(name); }

    // Clicks into the box, replaces its text by typing, and stays in it.
    void typeInto(const char* name, const QString& text) {
        QLineEdit* e = edit(name);
        e->setFocus(Qt::MouseFocusReason);
        e->selectAll();
        QTest::keyClicks(e, text);
    }

    // Moves the focus to another control, as a click elsewhere does. The estimated time box has no
    // exit action of its own.
    void leave(const char* to = "Edit6") { edit(to)->setFocus(Qt::MouseFocusReason); }

    void typeAndLeave(const char* name, const QString& text) {
        typeInto(name, text);
        leave();
    }

    Texts shown() {
        Texts t = op.texts();
        op.clear();
        return t;
    }

    QString text(const char* name) { return edit(name)->text(); }
};

TEST_F(SetupPanelsWidgets, LeavingAnEditBoxStoresItsValueOrWarns) {
    struct Case {
        const char* edit;
        const char* typed;
        Texts messages;
        const char* boxAfter;
    } cases[] = {
        {"Edit7", "1,000", {}, "1,000"}, // the comma is dropped: 1000 s
        {"Edit5", "abc", {"Invalid String : \"abc\"", "Invalid Field Strength"}, "abc"},
        {"Edit5", "7", {}, "7"},
        {"Edit7", "1", {}, "3"}, // raised to the 3 s minimum, and the box says so
        {"Stepedit", "30", {"Invalid Step Size "}, "30"},
    };
    const uint32_t dwells[] = {1000, 1000, 1000, 3, 3};
    const float fields[] = {1, 1, 7, 7, 7};
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        typeAndLeave(c.edit, c.typed);
        EXPECT_EQ(shown(), c.messages) << c.edit << " " << c.typed;
        EXPECT_EQ(text(c.edit), c.boxAfter) << c.edit << " " << c.typed;
        EXPECT_EQ(own(station.setup).values.dwell, dwells[i]) << c.edit << " " << c.typed;
        EXPECT_EQ(own(station.setup).values.field, fields[i]) << c.edit << " " << c.typed;
        EXPECT_EQ(own(station.setup).values.step, 1) << "a rejected step keeps the stored one";
    }
}

TEST_F(SetupPanelsWidgets, EstimatedTimeFollowsTheBoxesAsTheyAreLeft) {
    typeAndLeave("Edit2", "100");
    typeAndLeave("Edit4", "200");
    typeAndLeave("Stepedit", "10");
    typeAndLeave("Edit7", "3");
    EXPECT_EQ(shown(), Texts{});
    EXPECT_EQ(text("Edit6"), "00:02:12");
    EXPECT_EQ(own(station.setup).values.estimatedTime, 132u);
}

TEST_F(SetupPanelsWidgets, EachLeaveValidatesOnceAndABoxTakingTheFocusIsNoLeave) {
    // A message box is another window that takes the focus and gives it back when it closes.
    QLineEdit box;
    op.setEcho([&](const ShownItem&) {
        box.show();
        activate(&box);
        box.setFocus();
        box.hide();
        activate(screen.get());
    });

    // Leaving the start box for the finish box: the finish box loses the focus to the box, which
    // must not validate the whole panel again and say it twice.
    typeInto("Edit2", "10");
    edit("Edit4")->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(shown(), Texts{"Invalid Start Frequency"});
    EXPECT_TRUE(edit("Edit4")->hasFocus()) << "the focus came back";

    // Going to another window and back is no leave either.
    box.show();
    activate(&box);
    activate(screen.get());
    EXPECT_EQ(shown(), Texts{});

    // Staying in the box validates nothing; each real leave validates once.
    edit("Edit4")->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(shown(), Texts{});
    leave();
    EXPECT_EQ(shown(), Texts{"Invalid Start Frequency"});
    typeInto("Edit2", "50");
    leave();
    EXPECT_EQ(shown(), Texts{});
    EXPECT_EQ(own(station.setup).values.startFrequency, 50);
    op.setEcho(nullptr);

    // A mode chosen from the menu hides the panel under the focus: that is no leave either, and
    // what was typed waits for the next one.
    typeInto("Edit5", "abc");
    find<QAction>("SingleFrequencyMode1")->trigger();
    EXPECT_TRUE(find<QWidget>("SFPanel")->isVisible());
    EXPECT_EQ(shown(), Texts{});
    EXPECT_EQ(own(station.setup).panels.fieldText, "abc");
}

TEST_F(SetupPanelsWidgets, StartFrequencyIsShownWholeAndReadBackAsShown) {
    typeAndLeave("Edit2", "80.6");
    EXPECT_FLOAT_EQ(own(station.setup).values.startFrequency, 80.6f);
    EXPECT_EQ(text("Edit2"), "80.6") << "leaving a box does not rewrite it";

    find<QPushButton>("Button6")->click(); // the active mode: its panel shows the setup again
    EXPECT_EQ(shown(), Texts{});
    EXPECT_EQ(text("Edit2"), "81");
    edit("Edit2")->setFocus(Qt::MouseFocusReason);
    leave();
    EXPECT_EQ(own(station.setup).values.startFrequency, 81);
}

TEST_F(SetupPanelsWidgets, TheActiveModeAsksNothingAnotherAsksBeforeDroppingPreScanSettings) {
    own(station.setup).state.preScanActive = true;
    own(station.setup).panels.testTypeEnabled = true;
    own(station.setup).mode = TestMode::PreScanStandard;
    find<QAction>("StandardMode1")->trigger();
    EXPECT_EQ(shown(), Texts{});
    EXPECT_EQ(find<QLabel>("Label46")->text(), "Pre Scan Standard");

    // Test type: "Normal" and back to "Pre-Scanned".
    auto* testType = find<RadioGroup>("RadioGroup1");
    testType->button(0)->click();
    EXPECT_EQ(own(station.setup).mode, TestMode::Standard);
    EXPECT_EQ(find<QLabel>("Label46")->text(), "Standard");
    testType->button(1)->click();
    EXPECT_EQ(own(station.setup).mode, TestMode::PreScanStandard);
    EXPECT_EQ(testType->itemIndex(), 1);
    EXPECT_EQ(shown(), Texts{});

    op.queueAnswer(false);
    find<QPushButton>("Button4")->click(); // SINGLE POINT
    EXPECT_EQ(shown(),
              Texts{"Changing Test Type will Disable Pre Scan Settings. Continue with Changes?"});
    EXPECT_EQ(own(station.setup).mode, TestMode::PreScanStandard) << "declined";
    EXPECT_TRUE(find<QWidget>("setuppanel")->isVisible());

    op.queueAnswer(true);
    find<QPushButton>("Button4")->click();
    EXPECT_EQ(own(station.setup).mode, TestMode::SingleFrequency);
    EXPECT_TRUE(find<QWidget>("SFPanel")->isVisible());
    EXPECT_FALSE(find<QWidget>("setuppanel")->isVisible());
    EXPECT_FALSE(find<QGroupBox>("RadioGroup1")->isEnabled());
    EXPECT_EQ(find<QLabel>("Label46")->text(), "Single Frequency");
}

TEST_F(SetupPanelsWidgets, PresetsFillThePanelAndLeaveTheShownPanel) {
    find<QPushButton>("Button4")->click();
    struct Case {
        const char* entry;
        const char* field;
        Texts messages;
    } cases[] = {{"DomesticCommercial1", "3.0", {}}, {"Industrial1", "10.0", {}}};
    for (const auto& c : cases) {
        find<QAction>(c.entry)->trigger();
        EXPECT_EQ(shown(), c.messages) << c.entry;
        EXPECT_EQ(own(station.setup).mode, TestMode::Standard) << c.entry;
        EXPECT_TRUE(find<QWidget>("SFPanel")->isVisible()) << c.entry;
        EXPECT_EQ(text("Edit2"), "80") << c.entry;
        EXPECT_EQ(text("Edit4"), "1000") << c.entry;
        EXPECT_EQ(text("Edit5"), c.field) << c.entry;
        EXPECT_EQ(find<QComboBox>("ComboBox1")->currentText(), "1 KHz AM") << c.entry;
        EXPECT_EQ(find<QComboBox>("ComboBox2")->currentText(), "1 KHz AM") << c.entry;
        EXPECT_EQ(find<QLabel>("Label28")->text(), "Modulation Depth = 80%") << c.entry;
        EXPECT_EQ(find<QLineEdit>("Edit21")->text(), "1 KHz AM") << c.entry;
        EXPECT_FALSE(text("Edit6").isEmpty()) << c.entry;
    }
    find<QAction>("StandardMode1")->trigger();
    EXPECT_TRUE(find<QWidget>("setuppanel")->isVisible());
    EXPECT_EQ(find<QLabel>("Label16")->text(), "STANDARD");
}

TEST_F(SetupPanelsWidgets, CustomGridTypedCellsAreValidatedWhenAnEditIsLeft) {
    own(station.setup).values.customPoints[0] = {100, 3};
    find<QAction>("CustomScan1")->trigger();
    auto* grid = find<QTableWidget>("StringGrid1");
    EXPECT_TRUE(find<QWidget>("Custompanel")->isVisible());
    EXPECT_EQ(find<QLabel>("Label16")->text(), "CUSTOM");
    EXPECT_EQ(grid->item(0, 0)->text(), "MHz");
    EXPECT_EQ(grid->item(1, 0)->text(), "100.000");
    EXPECT_EQ(grid->item(1, 1)->text(), "3.00");

    // The operator types a second row; the cell editor commits it into the item.
    grid->item(2, 0)->setText("200");
    grid->item(2, 1)->setText("4");
    typeAndLeave("Edit5", "5");
    EXPECT_EQ(shown(), Texts{});
    EXPECT_EQ(own(station.setup).values.customPoints[1].frequency, 200);
    EXPECT_EQ(own(station.setup).values.customPoints[1].level, 4);
    EXPECT_EQ(grid->item(2, 0)->text(), "200.000") << "the grid shows what was stored";

    // Wrong cells: the message exactly, the rows and reasons in the log, and the first wrong
    // cell to correct next.
    struct Case {
        const char* frequency;
        const char* level;
        int column;
        const char* logged;
    } cases[] = {
        {"150", "4", 0, "Custom grid row 3: frequency 150 MHz is below the row before"},
        {"300", "99", 1, "Custom grid row 3: level 99 V/m is outside 0 to 15 V/m"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logged);
        grid->item(3, 0)->setText(c.frequency);
        grid->item(3, 1)->setText(c.level);
        diag.clearLines();
        typeAndLeave("Stepedit", "2");
        processEvents();
        EXPECT_EQ(shown(), Texts{"Invalid Data. Please Correct"}) << "told once";
        EXPECT_EQ(Texts(diag.lines().begin(), diag.lines().end()), Texts{c.logged});
        EXPECT_EQ(QApplication::focusWidget(), grid);
        EXPECT_EQ(grid->currentRow(), 3);
        EXPECT_EQ(grid->currentColumn(), c.column);
        EXPECT_FALSE(own(station.setup).state.setupValid) << "such a grid is not run";
    }

    // Put right, the grid is taken and the focus stays where the operator puts it.
    grid->item(3, 1)->setText("4");
    typeAndLeave("Edit5", "5");
    processEvents();
    EXPECT_EQ(shown(), Texts{});
    EXPECT_NE(QApplication::focusWidget(), grid);
    EXPECT_TRUE(own(station.setup).state.setupValid);
}

TEST_F(SetupPanelsWidgets, SelectionsTakeEffectAndSurviveTheNextRefresh) {
    auto* combo = find<QComboBox>("ComboBox1");
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_EQ(int(own(station.setup).values.modulation), 1);
    EXPECT_EQ(find<QLabel>("Label28")->text(), "Modulation Depth = 100%");
    EXPECT_EQ(find<QLineEdit>("Edit21")->text(), "1 Hz Pulse");

    find<RadioGroup>("RadioGroup2")->button(2)->click();
    find<RadioGroup>("EUTstatus")->button(1)->click();
    find<RadioGroup>("EUTprompt")->button(2)->click();
    EXPECT_EQ(own(station.setup).values.plotRange, 2);
    EXPECT_EQ(int(own(station.setup).values.eutStatus), 1);
    EXPECT_EQ(int(own(station.setup).values.eutPrompt), 2);

    find<QPushButton>("Button4")->click();
    auto* autoIncrease = find<QCheckBox>("CheckBox2");
    autoIncrease->click();
    EXPECT_TRUE(edit("Edit17")->isEnabled());
    EXPECT_TRUE(find<QCheckBox>("CheckBox1")->isEnabled());
    find<QCheckBox>("CheckBox1")->click();
    autoIncrease->click();
    EXPECT_FALSE(edit("Edit20")->isEnabled());
    screen->refreshFromState();
    EXPECT_TRUE(find<QCheckBox>("CheckBox1")->isChecked()) << "Stop on EUT Fault is kept";
    EXPECT_TRUE(own(station.setup).panels.stopOnEutFault);
    EXPECT_EQ(find<RadioGroup>("RadioGroup2")->itemIndex(), 2);
    EXPECT_EQ(find<RadioGroup>("EUTprompt")->itemIndex(), 2);

    struct {
        const char* entry;
        int paType;
    } pa[] = {{"Tolva101", 2}, {"PAOther1", 0}, {"KXSeries1", 1}};
    for (const auto& c : pa) {
        find<QAction>(c.entry)->trigger();
        EXPECT_EQ(own(station.setup).values.paType, c.paType) << c.entry;
        for (const char* e : {"KXSeries1", "Tolva101", "PAOther1"})
            EXPECT_EQ(find<QAction>(e)->isChecked(), std::string(e) == c.entry) << c.entry;
    }
}

} // namespace
} // namespace vx::testing
