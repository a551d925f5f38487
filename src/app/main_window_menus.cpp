// The main window's menus: every entry with its caption and name, in the menu that holds it.
#include "app/main_window.h"

#include <QKeySequence>
#include <QMenuBar>

namespace vx {

namespace {

// A menu is known by its entry's name; the menu itself is "<entry>Menu".
QMenu* addMenu(QWidget*, QMenuBar* bar, QMenu* into, const char* caption) {
    QMenu* m = into ? into->addMenu(caption) : bar->addMenu(caption);
    nameAfter(m->menuAction(), m, "Menu");
    return m;
}

QAction* addEntry(QWidget* owner, QMenu* menu, const char* caption, bool checkable = false) {
    auto* a = new QAction(caption, owner);
    a->setCheckable(checkable);
    menu->addAction(a);
    return a;
}

} // namespace

void MainWindow::buildMenus() {
    QMenuBar* bar = menuBar();
    bar->setObjectName("MainMenu1");

    fileMenu = addMenu(this, bar, nullptr, "&File");
    openMenu = addMenu(this, bar, fileMenu, "&Open");
    openResultsAction = addEntry(this, openMenu, "&Results + Setup...");
    openSetupOnlyAction = addEntry(this, openMenu, "&Setup Only...");
    openPreScansAction = addEntry(this, openMenu, "&Pre-Scans...");
    openAnalogueValuesAction = addEntry(this, openMenu, "Analogue Values...");
    // Every letter is used once in its menu: a letter two entries share only moves the highlight.
    saveResultsAction = addEntry(this, fileMenu, "Sa&ve Results...");
    saveResultsAction->setEnabled(false);
    saveAsMenu = addMenu(this, bar, fileMenu, "&Save As");
    saveAsResultsAction = addEntry(this, saveAsMenu, "&Results + Setup...");
    saveAsSetupOnlyAction = addEntry(this, saveAsMenu, "&Setup Only...");
    saveAsPreScansAction = addEntry(this, saveAsMenu, "&Pre-Scans...");
    saveAsAnalogueValuesAction = addEntry(this, saveAsMenu, "Analogue Values...");
    saveAsPreScansAction->setEnabled(false);
    testArchiveAction = addEntry(this, fileMenu, "Test &Archive...");
    testPlanAction = addEntry(this, fileMenu, "Test &Plan...");
    fileMenu->addSeparator();
    titleAction = addEntry(this, fileMenu, "&Title...");
    notesAction = addEntry(this, fileMenu, "&Notes...");
    fileMenu->addSeparator();
    printMenu = addMenu(this, bar, fileMenu, "P&rint");
    printPlotAction = addEntry(this, printMenu, "&Plot...");
    printResultsAction = addEntry(this, printMenu, "&Tabular...");
    printerSetupAction = addEntry(this, fileMenu, "Printer Set&up...");
    fileMenu->addSeparator();
    exitAction = addEntry(this, fileMenu, "E&xit");

    displayMenu = addMenu(this, bar, nullptr, "&Display");
    clearAction = addEntry(this, displayMenu, "&Clear");
    screenColoursAction = addEntry(this, displayMenu, "&Settings...");
    fieldWarningsAction = addEntry(this, displayMenu, "Show &Field Warning Messages", true);

    modeMenu = addMenu(this, bar, nullptr, "&Mode");
    standardModeAction = addEntry(this, modeMenu, "&Standard Mode");
    customScanAction = addEntry(this, modeMenu, "&Custom Scan");
    singleFrequencyModeAction = addEntry(this, modeMenu, "Single &Frequency Mode");
    modeMenu->addSeparator();
    iecTestsMenu = addMenu(this, bar, modeMenu, "&IEC Tests...");
    domesticCommercialAction = addEntry(this, iecTestsMenu, "&Domestic + Commercial");
    industrialAction = addEntry(this, iecTestsMenu, "&Industrial");

    configureMenu = addMenu(this, bar, nullptr, "&Configure");
    detailsAction = addEntry(this, configureMenu, "&System...");
    cellCharacteristicsAction = addEntry(this, configureMenu, "&Cell Characteristics...");
    configureMenu->addSeparator();
    kxSeriesAction = addEntry(this, configureMenu, "&KX Series", true);
    tolvaAmplifierAction = addEntry(this, configureMenu, "&Tolva10", true);
    otherAmplifierAction = addEntry(this, configureMenu, "&PA Other", true);

    analogueMenu = addMenu(this, bar, nullptr, "&Analogue");
    printTablesAction = addEntry(this, analogueMenu, "&Print Graphs/Tables");
    displayGraphsAction = addEntry(this, analogueMenu, "Display &All Graphs");
    displayOneGraphAction = addEntry(this, analogueMenu, "Display &One Graph");
    displayTextsAction = addEntry(this, analogueMenu, "Display &Texts");
    channelSetupAction = addEntry(this, analogueMenu, "&Channel Setup...");
    printTablesAction->setVisible(false);

    helpMenu = addMenu(this, bar, nullptr, "&Help");
    aboutAction = addEntry(this, helpMenu, "&About...");
    diagnosticsAction = addEntry(this, helpMenu, "&Diagnostics");

    // The auxiliary analogue channels are kept but their menu and files are never offered.
    analogueMenu->menuAction()->setVisible(false);
    openAnalogueValuesAction->setVisible(false);
    saveAsAnalogueValuesAction->setVisible(false);

    addUsualShortcuts();
}

void MainWindow::addUsualShortcuts() {
    openResultsAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    printPlotAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    placeSaveShortcut();
}

void MainWindow::placeSaveShortcut() {
    // Ctrl+S saves again only into the file the results in memory came from or went to. "Save
    // Results..." aims at the last file written, which after an opened file or a new run holds
    // another test: there the key asks for a file instead of offering to overwrite that one.
    const FileMenuState& files = st_.results.files();
    const bool sameFile = saveResultsAction->isEnabled() && !files.resultsFile.empty() &&
                          files.resultsFile == st_.results.identity().lastResultsFile;
    const QKeySequence save(Qt::CTRL | Qt::Key_S), saveAs(Qt::CTRL | Qt::SHIFT | Qt::Key_S);
    saveResultsAction->setShortcut(sameFile ? save : QKeySequence());
    saveAsResultsAction->setShortcuts(sameFile ? QList<QKeySequence>{saveAs}
                                               : QList<QKeySequence>{saveAs, save});
}

} // namespace vx
