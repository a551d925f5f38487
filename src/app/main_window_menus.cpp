// The main window's menus: every entry with its caption and name, in the menu that holds it.
#include "app/main_window.h"

#include <QMenuBar>

namespace vx {

namespace {

QMenu* addMenu(QWidget*, QMenuBar* bar, QMenu* into, const char* name, const char* caption) {
    QMenu* m = into ? into->addMenu(caption) : bar->addMenu(caption);
    m->setObjectName(QString(name) + "Menu");
    m->menuAction()->setObjectName(name);
    return m;
}

QAction* addEntry(QWidget* owner, QMenu* menu, const char* name, const char* caption,
                  bool checkable = false) {
    auto* a = new QAction(caption, owner);
    a->setObjectName(name);
    a->setCheckable(checkable);
    menu->addAction(a);
    return a;
}

} // namespace

void MainWindow::buildMenus() {
    QMenuBar* bar = menuBar();
    bar->setObjectName("MainMenu1");

    File1 = addMenu(this, bar, nullptr, "File1", "&File");
    Open1 = addMenu(this, bar, File1, "Open1", "&Open");
    Results2 = addEntry(this, Open1, "Results2", "&Results + Setup...");
    SetupOnly1 = addEntry(this, Open1, "SetupOnly1", "&Setup Only...");
    PreScans1 = addEntry(this, Open1, "PreScans1", "&Pre-Scans...");
    AnalogueValues1 = addEntry(this, Open1, "AnalogueValues1", "Analogue Values...");
    SaveResults1 = addEntry(this, File1, "SaveResults1", "Save &Results...");
    SaveResults1->setEnabled(false);
    SaveAs1 = addMenu(this, bar, File1, "SaveAs1", "&Save As");
    Results3 = addEntry(this, SaveAs1, "Results3", "&Results + Setup...");
    SetupOnly2 = addEntry(this, SaveAs1, "SetupOnly2", "&Setup Only...");
    PreScans2 = addEntry(this, SaveAs1, "PreScans2", "&Pre-Scans...");
    AnalogueValues2 = addEntry(this, SaveAs1, "AnalogueValues2", "Analogue Values...");
    PreScans2->setEnabled(false);
    File1->addSeparator();
    Title1 = addEntry(this, File1, "Title1", "&Title...");
    Notes1 = addEntry(this, File1, "Notes1", "&Notes...");
    File1->addSeparator();
    Print2 = addMenu(this, bar, File1, "Print2", "P&rint");
    Plot1 = addEntry(this, Print2, "Plot1", "Plo&t...");
    Results1 = addEntry(this, Print2, "Results1", "&Tabular...");
    PrinterSetup1 = addEntry(this, File1, "PrinterSetup1", "Printer Set&up...");
    File1->addSeparator();
    Exit1 = addEntry(this, File1, "Exit1", "E&xit");

    Display1 = addMenu(this, bar, nullptr, "Display1", "&Display");
    Clear1 = addEntry(this, Display1, "Clear1", "&Clear");
    Colours2 = addEntry(this, Display1, "Colours2", "&Settings...");
    ShowFieldWarningMessages1 =
        addEntry(this, Display1, "ShowFieldWarningMessages1", "&Show Field Warning Messages", true);

    Mode1 = addMenu(this, bar, nullptr, "Mode1", "&Mode");
    StandardMode1 = addEntry(this, Mode1, "StandardMode1", "&Standard Mode");
    CustomScan1 = addEntry(this, Mode1, "CustomScan1", "&Custom Scan");
    SingleFrequencyMode1 = addEntry(this, Mode1, "SingleFrequencyMode1", "Single &Frequency Mode");
    Mode1->addSeparator();
    IECTests1 = addMenu(this, bar, Mode1, "IECTests1", "&IEC Tests...");
    DomesticCommercial1 =
        addEntry(this, IECTests1, "DomesticCommercial1", "&Domestic + Commercial");
    Industrial1 = addEntry(this, IECTests1, "Industrial1", "&Industrial");

    Configure1 = addMenu(this, bar, nullptr, "Configure1", "&Configure");
    System1 = addEntry(this, Configure1, "System1", "&System...");
    InstallCellFile1 = addEntry(this, Configure1, "InstallCellFile1", "&Cell Characteristics...");
    Configure1->addSeparator();
    KXSeries1 = addEntry(this, Configure1, "KXSeries1", "&KX Series", true);
    Tolva101 = addEntry(this, Configure1, "Tolva101", "&Tolva10", true);
    PAOther1 = addEntry(this, Configure1, "PAOther1", "&PA Other", true);

    Analogue1 = addMenu(this, bar, nullptr, "Analogue1", "&Analogue");
    PrintTables1 = addEntry(this, Analogue1, "PrintTables1", "&Print Graphs/Tables");
    DisplayGraphs1 = addEntry(this, Analogue1, "DisplayGraphs1", "Display &All Graphs");
    DisplayOneGraph1 = addEntry(this, Analogue1, "DisplayOneGraph1", "Display &One Graph");
    DisplayTexts1 = addEntry(this, Analogue1, "DisplayTexts1", "Display &Texts");
    ChannelSetup1 = addEntry(this, Analogue1, "ChannelSetup1", "&Channel Setup...");
    PrintTables1->setVisible(false);

    Help1 = addMenu(this, bar, nullptr, "Help1", "&Help");
    About1 = addEntry(this, Help1, "About1", "&About...");
    Diagnostics1 = addEntry(this, Help1, "Diagnostics1", "&Diagnostics");

    // The auxiliary analogue channels are kept but their menu and files are never offered.
    Analogue1->menuAction()->setVisible(false);
    AnalogueValues1->setVisible(false);
    AnalogueValues2->setVisible(false);
}

} // namespace vx
