// The main window as an operator first sees it: panels at their places, controls with their
// captions, initial texts and item lists, and the menus.
#include "window_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

namespace vx::testing {
namespace {

using MainWindowLayout = WindowTest;

// Place of a widget in the client area (below the menu bar).
QRect clientRect(QWidget* w, QWidget* client) {
    // mapTo converts the widget's own origin into client coordinates, so a nested widget is
    // measured against the client area rather than its parent. For example, Custompanel at 16,32
    // of the setup panel, which sits at 108,32, comes out at 124,64. The size is taken unchanged.
    return QRect(w->mapTo(client, QPoint(0, 0)), w->size());
}

// Every expected rectangle in this test is absolute within the client area, so the checks only
// hold while that area keeps its fixed 792 x 545 size.
TEST_F(MainWindowLayout, PanelsSitAtTheirPlacesInAFixedClientArea) {
    QWidget* client = screen->centralWidget();
    EXPECT_EQ(client->size(), QSize(792, 545));
    // A minimum size equal to the maximum size means the window cannot be resized, which keeps the
    // absolute places below valid at run time.
    EXPECT_EQ(screen->minimumSize(), screen->maximumSize()) << "the window is not resizable";

    // setuppanel, SFPanel and Reportpanel share one place. Reportpanel is one pixel wider. The
    // last two entries sit inside those panels, and their client places are the panel's place plus
    // their offset.
    const struct {
        const char* name;
        QRect rect;
    } panels[] = {
        {"Panel1", {4, 4, 100, 188}},         {"Panel5", {4, 196, 100, 120}},
        {"Panel6", {4, 320, 100, 144}},       {"Panel7", {108, 4, 680, 25}},
        {"setuppanel", {108, 32, 680, 320}},  {"SFPanel", {108, 32, 680, 320}},
        {"Reportpanel", {108, 32, 681, 320}}, {"Panel4", {108, 356, 680, 108}},
        {"Panel2", {4, 468, 390, 72}},        {"Panel3", {398, 468, 390, 72}},
        {"Custompanel", {124, 64, 232, 282}}, // 16,32 of the setup panel
        {"PaintBox1", {116, 64, 665, 284}},   // 8,32 of the report panel
    };
    // ASSERT_NE ends the test at the first name that is not found, so a renamed panel fails here
    // rather than being dereferenced as null.
    for (const auto& p : panels) {
        QWidget* w = find<QWidget>(p.name);
        ASSERT_NE(w, nullptr);
        // The panel name is streamed into the failure message, because one loop covers every panel
        // and a bare rectangle mismatch would not say which one moved.
        EXPECT_EQ(clientRect(w, client), p.rect) << p.name;
    }
    // clockLabel, the clock, at x 500 of the title strip.
    EXPECT_EQ(find<QLabel>("Label14")->x(), 500);
}

// Each lamp is checked for its 12 x 12 size, its direct parent panel and the caption label beside
// it.
TEST_F(MainWindowLayout, LampsAreTwelvePixelCirclesInTheirPanels) {
    const struct {
        const char* name;
        const char* panel;
        const char* caption;
    } lamps[] = {{"Shape1", "Panel1", "Ready"},    {"shape2", "Panel1", "Running"},
                 {"Shape3", "Panel1", "Settling"}, {"Shape4", "Panel1", "Modulation"},
                 {"Shape5", "Panel1", "Standby"},  {"Shape6", "Panel5", "OK"},
                 {"Shape7", "Panel5", "Fault"},    {"Shape8", "Panel5", "Prompt"},
                 {"Shape10", "Panel6", "Synth."},  {"Shape11", "Panel6", "P. A."},
                 {"Shape9", "Panel6", "Hardware"}};
    // The lamp's direct parent must be the named panel; a lamp nested one level deeper would fail
    // the objectName check.
    for (const auto& l : lamps) {
        auto* lamp = find<LampShape>(l.name);
        ASSERT_NE(lamp, nullptr);
        EXPECT_EQ(lamp->size(), QSize(12, 12)) << l.name;
        EXPECT_EQ(lamp->parentWidget()->objectName(), l.panel) << l.name;
        // The caption is found by the naming rule name + "_label", so the lowercase "shape2" needs
        // a label called "shape2_label".
        auto* caption = find<QLabel>((std::string(l.name) + "_label").c_str());
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(caption->text(), l.caption);
        // The lamp's rectangle is moved 20 px right and must overlap the caption. Both geometries
        // are relative to their own parents, so the comparison only means something when the
        // caption sits in the lamp's panel.
        EXPECT_TRUE(caption->geometry().intersects(lamp->geometry().translated(20, 0)))
            << l.name << " caption beside its lamp";
    }
    const struct {
        const char* panel;
        const char* caption;
    } captions[] = {{"Panel1", "STATUS"},
                    {"Panel5", "EUT"},
                    {"Panel6", "FAULT"},
                    {"Panel4", "MONITOR"},
                    {"Panel10", "Engineering Access"}};
    // Panel headings are read from windowTitle, not from a label inside the panel.
    for (const auto& c : captions) EXPECT_EQ(find<QWidget>(c.panel)->windowTitle(), c.caption);
}

// One table holds the texts of labels, line edits and buttons alike; the loop below picks the
// getter by the widget's type.
TEST_F(MainWindowLayout, ControlsCarryTheirCaptionsAndInitialTexts) {
    const struct {
        const char* name;
        const char* text;
    } texts[] = {
        // setup panel
        {"Label16", "STANDARD"},
        {"Edit2", "50"},
        {"Edit4", "100"},
        {"Stepedit", "5"},
        {"Edit5", "5"},
        {"Edit7", "5.0"},
        {"Edit14", "1"},
        {"Edit22", "1"},
        {"Edit6", "0.0"},
        {"Label28", "No Modulation"},
        // single-frequency panel
        {"Edit15", "100"},
        {"Edit16", "3"},
        {"Edit1", "2.0"},
        {"Edit3", "0.1"},
        {"Edit17", "0.0"},
        {"Edit18", "0.0"},
        {"Edit19", "0.0"},
        {"Edit20", "5"},
        {"CheckBox1", "Stop on EUT Fault"},
        {"CheckBox2", "Use Auto Increase"},
        // report panel
        {"Button9", "Plot Pre-Scan"},
        {"RadioButton1", "20MHz-1GHz"},
        {"RadioButton2", "1GHz - 3GHz"},
        {"RadioButton3", "20MHz-3.0GHz"},
        // title strip, fault panel, monitor
        {"Label15", "Title :"},
        {"warnlabel", "Simulation"},
        {"Button11", "Re Connect"},
        // run and mode buttons
        {"Button2", "PRE-SCAN"},
        {"Button10", "DWELL"},
        {"Button1", "RUN"},
        {"Button7", "REPORT RESULTS"},
        {"Button6", "STANDARD SCAN"},
        {"Button3", "CUSTOM SCAN"},
        {"Button4", "SINGLE POINT"},
        {"Button5", "EXIT"},
        {"Button12", "Start run"},
        {"Button13", "Inc Phase"},
        {"Button14", "end run"},
        // engineering access and the start-position panel
        {"Button8", "GO!"},
        {"Label62", "Enter Password"},
        {"Label63", "Finding Start Position"},
        {"Label64", "Please Wait"},
    };
    for (const auto& t : texts) {
        QWidget* w = find<QWidget>(t.name);
        ASSERT_NE(w, nullptr);
        // actual stays empty for a widget that is none of the three types, so such an entry fails
        // with an empty text rather than being skipped.
        QString actual;
        // qobject_cast returns null on a type mismatch, so the first matching branch wins.
        // QAbstractButton covers push, check and radio buttons.
        if (auto* l = qobject_cast<QLabel*>(w))
            actual = l->text();
        else if (auto* e = qobject_cast<QLineEdit*>(w))
            actual = e->text();
        else if (auto* b = qobject_cast<QAbstractButton*>(w))
            actual = b->text();
        EXPECT_EQ(actual, t.text) << t.name;
    }
    // The clock label carries a tooltip but no fixed text, which is why it is checked here and not
    // in the table.
    EXPECT_EQ(find<QLabel>("Label14")->toolTip(), "Tempus Fugit");
    // Edit6 also appears in the text table with "0.0"; it is both shown with a value and not
    // editable.
    for (const char* name : {"Edit6", "Edit8", "Edit21", "Edit9", "Edit10", "Edit12", "Edit11"})
        EXPECT_TRUE(find<QLineEdit>(name)->isReadOnly()) << name;
    // Design-time hidden controls.
    for (const char* name : {"Edit14", "Edit22", "Button9", "Button12", "Button13", "Button14",
                             "Panel8", "Panel10", "SFPanel", "Reportpanel", "Custompanel"})
        EXPECT_TRUE(find<QWidget>(name)->isHidden()) << name;
    // RadioGroup1 starts disabled. The stream message ties this to there being no pre-scan data
    // yet.
    EXPECT_FALSE(find<QWidget>("RadioGroup1")->isEnabled()) << "no pre-scan data yet";
}

// Combo boxes, radio groups and the grid are compared item by item in order.
TEST_F(MainWindowLayout, ListsOfferTheirItems) {
    const QStringList modulations = {"None", "1 Hz Pulse", "20 Hz Pulse", "200 Hz Pulse",
                                     "1 KHz AM"};
    // Both combo boxes must offer the same five modulations in the same order.
    for (const char* name : {"ComboBox1", "ComboBox2"}) {
        auto* c = find<QComboBox>(name);
        ASSERT_NE(c, nullptr);
        QStringList items;
        // Collecting the texts into a QStringList makes the comparison below check the count and
        // the order, not just membership.
        for (int i = 0; i < c->count(); ++i) items << c->itemText(i);
        EXPECT_EQ(items, modulations) << name;
    }
    // Each group is checked for its caption, its items in order and its starting choice.
    const struct {
        const char* name;
        const char* caption;
        QStringList items;
    } groups[] = {
        {"EUTprompt", "EUT Prompt", {"Off", "Pulse", "On"}},
        {"EUTstatus", "EUT Status", {"Off", "Halt", "Continue"}},
        {"RadioGroup2", "Range", {"30 - 1000 MHz", "1000 - 3000 MHz", "30 - 3000 MHz"}},
        {"RadioGroup1", "Test Type", {"Normal", "Pre-Scanned"}},
    };
    for (const auto& g : groups) {
        auto* r = find<RadioGroup>(g.name);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->title(), g.caption);
        EXPECT_EQ(r->items(), g.items) << g.name;
        // Every group starts on its first item, index 0.
        EXPECT_EQ(r->itemIndex(), 0) << g.name;
    }

    auto* grid = find<QTableWidget>("StringGrid1");
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->columnCount(), 2);
    // 31 rows means heading row 0 plus data rows 1 to 30, so row 30 below is the last one.
    EXPECT_EQ(grid->rowCount(), 31);
    EXPECT_EQ(grid->item(0, 0)->text(), "MHz");
    EXPECT_EQ(grid->item(0, 1)->text(), "V/m");
    // flags() is a bitmask, so ItemIsEditable is tested with &; the heading row must lack it.
    EXPECT_FALSE(grid->item(0, 0)->flags() & Qt::ItemIsEditable) << "headings are fixed";
    EXPECT_TRUE(grid->item(30, 1)->flags() & Qt::ItemIsEditable);
    // The last data row starts blank and editable, ready for entry.
    EXPECT_EQ(grid->item(30, 0)->text(), "");
}

// Each menu action is checked for its caption, with & marking the mnemonic, for the menu that
// holds it, and for the order of the menu bar.
TEST_F(MainWindowLayout, MenusHoldEveryEntryWithItsCaption) {
    const struct {
        const char* name;
        const char* caption;
        const char* menu; // name of the entry of the menu that holds it; "" for the menu bar
    } entries[] = {
        {"File1", "&File", ""},
        {"Open1", "&Open", "File1"},
        {"Results2", "&Results + Setup...", "Open1"},
        {"SetupOnly1", "&Setup Only...", "Open1"},
        {"PreScans1", "&Pre-Scans...", "Open1"},
        {"AnalogueValues1", "Analogue Values...", "Open1"},
        {"SaveResults1", "Sa&ve Results...", "File1"},
        {"SaveAs1", "&Save As", "File1"},
        {"Results3", "&Results + Setup...", "SaveAs1"},
        {"SetupOnly2", "&Setup Only...", "SaveAs1"},
        {"PreScans2", "&Pre-Scans...", "SaveAs1"},
        {"AnalogueValues2", "Analogue Values...", "SaveAs1"},
        {"Title1", "&Title...", "File1"},
        {"Notes1", "&Notes...", "File1"},
        {"Print2", "P&rint", "File1"},
        {"Plot1", "&Plot...", "Print2"},
        {"Results1", "&Tabular...", "Print2"},
        {"PrinterSetup1", "Printer Set&up...", "File1"},
        {"Exit1", "E&xit", "File1"},
        {"Display1", "&Display", ""},
        {"Clear1", "&Clear", "Display1"},
        {"Colours2", "&Settings...", "Display1"},
        {"ShowFieldWarningMessages1", "Show &Field Warning Messages", "Display1"},
        {"Mode1", "&Mode", ""},
        {"StandardMode1", "&Standard Mode", "Mode1"},
        {"CustomScan1", "&Custom Scan", "Mode1"},
        {"SingleFrequencyMode1", "Single &Frequency Mode", "Mode1"},
        {"IECTests1", "&IEC Tests...", "Mode1"},
        {"DomesticCommercial1", "&Domestic + Commercial", "IECTests1"},
        {"Industrial1", "&Industrial", "IECTests1"},
        {"Configure1", "&Configure", ""},
        {"System1", "&System...", "Configure1"},
        {"InstallCellFile1", "&Cell Characteristics...", "Configure1"},
        {"KXSeries1", "&KX Series", "Configure1"},
        {"Tolva101", "&Tolva10", "Configure1"},
        {"PAOther1", "&PA Other", "Configure1"},
        {"Analogue1", "&Analogue", ""},
        {"PrintTables1", "&Print Graphs/Tables", "Analogue1"},
        {"DisplayGraphs1", "Display &All Graphs", "Analogue1"},
        {"DisplayOneGraph1", "Display &One Graph", "Analogue1"},
        {"DisplayTexts1", "Display &Texts", "Analogue1"},
        {"ChannelSetup1", "&Channel Setup...", "Analogue1"},
        {"Help1", "&Help", ""},
        {"About1", "&About...", "Help1"},
        {"Diagnostics1", "&Diagnostics", "Help1"},
    };
    // Entries are looked up by object name; the caption comparison includes the & characters.
    for (const auto& e : entries) {
        auto* a = find<QAction>(e.name);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->text(), e.caption) << e.name;
        // *e.menu is false only for the empty string, which selects the menu bar. Otherwise the
        // holder is the submenu of the named entry. For example, Results2 must be among the
        // actions of Open1's menu.
        const QList<QAction*> holders =
            *e.menu ? find<QAction>(e.menu)->menu()->actions() : screen->menuBar()->actions();
        EXPECT_TRUE(holders.contains(a)) << e.name << " in " << e.menu;
    }
    QStringList bar;
    for (QAction* a : screen->menuBar()->actions()) bar << a->objectName();
    // The menu bar's actions are compared as a list, so both which menus appear and their
    // left-to-right order are fixed.
    EXPECT_EQ(bar, QStringList({"File1", "Display1", "Mode1", "Configure1", "Analogue1", "Help1"}));

    // These actions exist but start invisible, including the whole Analogue1 menu.
    for (const char* hidden : {"Analogue1", "AnalogueValues1", "AnalogueValues2", "PrintTables1"})
        EXPECT_FALSE(find<QAction>(hidden)->isVisible()) << hidden;
    // Saving results starts disabled, and so does saving pre-scans.
    EXPECT_FALSE(find<QAction>("SaveResults1")->isEnabled());
    EXPECT_FALSE(find<QAction>("PreScans2")->isEnabled());
    // The PA type check marks follow the setup (KX Series by default).
    EXPECT_TRUE(find<QAction>("KXSeries1")->isChecked());
    // Exactly one PA type is checked at start: KX Series on, the other two off.
    EXPECT_FALSE(find<QAction>("Tolva101")->isChecked());
    EXPECT_FALSE(find<QAction>("PAOther1")->isChecked());
}

// Each listed button must be wide enough for its caption and lie wholly inside its parent.
TEST_F(MainWindowLayout, CaptionsFitTheirButtons) {
    for (const char* name : {"Button2", "Button10", "Button1", "Button7", "Button6", "Button3",
                             "Button4", "Button5", "Button11", "Button8"}) {
        auto* b = find<QPushButton>(name);
        ASSERT_NE(b, nullptr);
        // The caption's pixel advance in the button's own font plus an 8 px margin must not exceed
        // the width. For example, a 60 px caption needs a button at least 68 px wide.
        EXPECT_LE(b->fontMetrics().horizontalAdvance(b->text()) + 8, b->width()) << name;
        // geometry() is in parent coordinates, the same frame as the parent's rect(), so
        // containment means no part of the button is clipped by its panel.
        EXPECT_TRUE(b->parentWidget()->rect().contains(b->geometry())) << name;
    }
    // The window font is pinned to Arial at 13 px, since the caption widths measured above depend
    // on it.
    EXPECT_EQ(screen->font().family(), "Arial");
    EXPECT_EQ(screen->font().pixelSize(), 13);
}

} // namespace
} // namespace vx::testing
