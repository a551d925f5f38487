#pragma once

#include "view/report_panel.h"

#include "analogue/analogue_store.h"
#include "app/main_window_widgets.h"
#include "engine/run_progress.h"
#include "engine/station.h"
#include "engine/station_observer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vx {

class SplashWindow;
class AboutBox;
class DiagnosticsWindow;
class EngineeringTestWindow;
class DetailsWindow;
class ScreenColoursWindow;
class CellCharacteristicsWindow;
class NotesWindow;
class TextResultsWindow;
class ChannelSetupWindow;
class GraphWindow;
class ArchiveViewer;
class FileArchive;
class TestArchiveWindow;
class TestPlanWindow;
struct ArchiveRecord;
struct PlanRunRuns;
class PrintOptionsWindow;
class PrintDialogs;
class Printer;
class QtPrintDialogs;

// Added to the main window's caption while the adapters are those of a virtual installation.
inline constexpr const char* kVirtualInstallationCaption = " - Virtual Installation";

// The main window. It owns no state of its own beyond its widgets: what it shows comes from the
// Station, and its handlers hand the operator's actions to the core.
class MainWindow : public QMainWindow, public StationObserver {
    Q_OBJECT
public:
    // Creates the main window and then, in the program's order, the service windows it owns.
    explicit MainWindow(Station& station, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The splash window lives from program start, before the main window; Re Connect shows it.
    void setSplash(SplashWindow* splash) { splash_ = splash; }

    // Shows the core's plain state: lamps, fault panel, captions, monitor, panels, enabling.
    void refreshFromState();
    // Queues one refresh for the next turn of the event loop; many requests make one refresh.
    void requestRefresh();

    // What the core tells the window.
    void controlsChanged() override {
        // Every notice counts for the progress: a point's moment may pass before a refresh.
        progress_.follow(st_);
        requestRefresh();
    }
    void plotChanged() override;
    void engineeringTestRequested() override;
    void setupCellToCorrect() override;

    Station& station() { return st_; }
    AboutBox* aboutBox() const { return aboutBox_; }
    DiagnosticsWindow* diagnosticsWindow() const { return diagnosticsWindow_; }
    EngineeringTestWindow* engineeringTestWindow() const { return engineeringTestWindow_; }
    DetailsWindow* detailsWindow() const { return detailsWindow_; }
    ScreenColoursWindow* screenColoursWindow() const { return screenColoursWindow_; }
    CellCharacteristicsWindow* cellCharacteristicsWindow() const {
        return cellCharacteristicsWindow_;
    }

    NotesWindow* notesWindow() const { return notesWindow_; }
    // Where File, Print sends the reports; without one set, the system's print dialogs and
    // printer.
    void setPrintDialogs(PrintDialogs* dialogs) { printDialogs_ = dialogs; }
    // Offers the auxiliary analogue channels: the Analogue menu and File, Analogue Values.
    void offerAnalogue(bool offered);
    AnalogueStore& analogueStore() { return analogue_; }
    TextResultsWindow* textResultsWindow();
    ChannelSetupWindow* channelSetupWindow();
    GraphWindow* graphWindow();
    ArchiveViewer* archiveViewer();
    PrintOptionsWindow* printOptionsWindow();
    // The test archive File, "Test Archive..." lists; without one the window says none is kept.
    void setArchive(FileArchive* archive) { archive_ = archive; }
    TestArchiveWindow* testArchiveWindow();
    void showTestArchive();
    // The archive window's Record...: the chosen record's Test record page saved as a PDF file.
    void saveChosenTestRecord();
    // File, "Test Plan...": the plan window, made when first opened.
    TestPlanWindow* testPlanWindow();
    void showTestPlan();
    // The plan window's Run Plan: the plan saved, then run step by step, each step's instruction
    // shown before it and the step in the status bar.
    void runPlan();
    // The plan window's Print Report and Report PDF: the report of its last plan run.
    void printPlanRunReport();
    void savePlanRunReportPdf();
    // At start-up, after the journal's points are offered back: a plan the program stopped in
    // is offered back in the plan window. True when it was taken.
    bool offerInterruptedPlan();
    // A plan run chosen in the Test Archive window: its plan shown with its steps' statuses, to be
    // resumed or reported. False when its plan file is gone or has changed since (the operator is
    // told).
    bool openArchivedPlanRun(const ArchiveRecord& planRun);
    void unitsIdentified() override;

    // Handlers.
    void runStartup();
    void updateClock();
    void reconnect();
    void clockLabelClicked(Qt::MouseButton button);
    void enterPassword();
    void exitProgram();
    void showAboutBox();
    void showDiagnostics();
    void showDetails();
    void showScreenColours();
    void showCellCharacteristics();

    // Single-frequency panel: arrow buttons.
    void arrowButtonPressed(int button);
    void arrowButtonReleased();

    // File menu: notes and printing.
    void editNotes();
    void printPlot();
    void printResults();
    void setUpPrinter();

    // Controls, by the program's names.
    QFrame *statusPanel, *eutPanel, *faultPanel, *titleStrip, *monitorPanel, *runButtonsPanel,
        *modeButtonsPanel, *findingStartPanel, *engineeringAccessPanel;
    std::array<LampShape*, LampCount> lamps{}; // indexed by vx::Lamp
    QLabel* simulationLabel;
    QPushButton* reconnectButton;
    QLabel *titleLabel, *clockLabel;

    // Standard setup panel and the custom grid over it.
    QFrame* setupPanel;
    QLabel *setupPanelTitle, *setupFileLabel, *modulationCaptionLabel;
    QLineEdit *startFrequencyEdit, *finishFrequencyEdit, *stepEdit, *fieldEdit, *dwellEdit,
        *plusToleranceEdit, *minusToleranceEdit, *estimatedTimeEdit;
    QComboBox* modulationBox;
    RadioGroup *eutPromptGroup, *eutStatusGroup, *testTypeGroup, *plotRangeGroup;
    QFrame* customPanel;
    QTableWidget* customGrid;

    // Single-frequency panel.
    QFrame* singlePanel;
    QLineEdit *singleFrequencyEdit, *frequencyStepEdit, *singleLevelEdit, *levelStepEdit,
        *autoStartLevelEdit, *autoEndLevelEdit, *autoLevelStepEdit, *autoDwellEdit;
    QToolButton *frequencyUpButton, *frequencyDownButton, *levelUpButton, *levelDownButton;
    QComboBox* singleModulationBox;
    QLabel* singleModulationCaptionLabel;
    QCheckBox *stopOnEutFaultBox, *autoIncreaseBox;

    // Report panel.
    QFrame* reportPanel;
    QWidget* resultsPlotBox;
    QPushButton* plotPreScanButton;
    QRadioButton *plotTo1GHzButton, *plot1To3GHzButton, *plotTo3GHzButton;

    // Monitor.
    QLabel *modeLabel, *resultsFileLabel;
    QLineEdit *monitorFrequencyEdit, *monitorModulationEdit, *dwellElapsedEdit, *totalElapsedEdit,
        *targetFieldEdit, *actualFieldEdit;

    // Run and mode buttons.
    QPushButton *preScanButton, *dwellButton, *runButton, *reportResultsButton,
        *engineeringStartRunButton, *engineeringIncPhaseButton, *engineeringEndRunButton;
    QPushButton *standardScanButton, *customScanButton, *singlePointButton, *exitButton;
    QProgressBar* startProgressBar;

    // Status bar: the run's progress or outcome, and the results, pre-scan and cell data in use.
    ElidingLabel *runProgressLabel, *resultsFileStatus, *preScanFileStatus, *printJobStatus;
    QLabel* planStepStatus; // "Plan step 2 of 3" while a plan runs
    QLabel *timeLeftLabel, *cellFileStatus, *installationStatus;
    QProgressBar* runProgressBar;
    // The figures the status bar shows, as the console's progress lines give them.
    const RunProgress& runProgress() const { return progress_; }

    // Engineering access.
    QLineEdit* passwordEdit;
    QPushButton* passwordGoButton;

    // Menus.
    QMenu *fileMenu, *openMenu, *saveAsMenu, *printMenu, *displayMenu, *modeMenu, *iecTestsMenu,
        *configureMenu, *analogueMenu, *helpMenu;
    QAction *openResultsAction, *openSetupOnlyAction, *openPreScansAction,
        *openAnalogueValuesAction, *saveResultsAction, *saveAsResultsAction, *saveAsSetupOnlyAction,
        *saveAsPreScansAction, *saveAsAnalogueValuesAction, *testArchiveAction, *testPlanAction,
        *titleAction, *notesAction, *printPlotAction, *printResultsAction, *printerSetupAction,
        *exitAction;
    QAction *clearAction, *screenColoursAction, *fieldWarningsAction;
    QAction *standardModeAction, *customScanAction, *singleFrequencyModeAction,
        *domesticCommercialAction, *industrialAction;
    QAction *detailsAction, *cellCharacteristicsAction, *kxSeriesAction, *tolvaAmplifierAction,
        *otherAmplifierAction;
    QAction *printTablesAction, *displayGraphsAction, *displayOneGraphAction, *displayTextsAction,
        *channelSetupAction;
    QAction *aboutAction, *diagnosticsAction;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildLayout();
    // Gives every control its name, from one table.
    void bindControlNames();
    void buildStatusPanels();
    void buildSetupPanel();
    void buildSinglePanel();
    void buildReportPanel();
    void buildMonitor();
    void buildButtons();
    void buildMenus();
    void buildStatusBar();
    void refreshStatusBar();
    // Ctrl+O, Ctrl+S and Ctrl+P on the File menu's entries.
    void addUsualShortcuts();
    // Ctrl+S on "Save Results..." or on Save As, as the results in memory have a file or not.
    void placeSaveShortcut();
    // Esc does what the STOP button does during a run; it never starts one.
    void stopRunFromKeyboard();
    void createTimers();
    void connectHandlers();
    void connectSetupMirror();
    void connectSetupHandlers();
    void connectFileHandlers();
    void connectPrintHandlers();
    void connectAnalogueHandlers();
    // The analogue entries are shown only when offered (--analogue).
    void reflectAnalogueOffer();
    // The analogue points or channel settings changed: open analogue windows show them.
    void analogueValuesChanged();
    PrintDialogs& printDialogs();
    void rememberPrinterChoice(const PrintDialogs& dialogs);
    void showPrintJobNotice(const Printer& printer);
    void connectReportPanel();
    void connectRunControls();
    void connectSingleHandlers();
    void refreshSetupPanels();
    // The setup edits and the state member each mirrors.
    std::vector<std::pair<QLineEdit*, std::string SetupPanels::*>> setupEdits() const;
    bool mayCloseWindow();
    void shutDownOnClose();
    // The plan window's last plan run read back from the archive, with its steps' runs; false
    // (the operator told why where it matters) when there is none or it cannot be made now.
    bool planRunReport(ArchiveRecord& plan, PlanRunRuns& runs);
    // The save dialog for a PDF file of the program's own (a test record, a plan report).
    std::optional<std::string> choosePdfFile(const char* title);

    Station& st_;
    SplashWindow* splash_ = nullptr;
    AboutBox* aboutBox_ = nullptr;
    DiagnosticsWindow* diagnosticsWindow_ = nullptr;
    EngineeringTestWindow* engineeringTestWindow_ = nullptr;
    DetailsWindow* detailsWindow_ = nullptr;
    ScreenColoursWindow* screenColoursWindow_ = nullptr;
    CellCharacteristicsWindow* cellCharacteristicsWindow_ = nullptr;
    NotesWindow* notesWindow_ = nullptr;
    PrintDialogs* printDialogs_ = nullptr;
    // The auxiliary analogue channels and their windows, made when first opened.
    AnalogueStore analogue_;
    bool analogueOffered_ = false;
    TextResultsWindow* textResultsWindow_ = nullptr;
    ChannelSetupWindow* channelSetupWindow_ = nullptr;
    GraphWindow* graphWindow_ = nullptr;
    ArchiveViewer* archiveViewer_ = nullptr;
    PrintOptionsWindow* printOptionsWindow_ = nullptr;
    FileArchive* archive_ = nullptr;
    TestArchiveWindow* testArchiveWindow_ = nullptr; // made when first opened
    TestPlanWindow* testPlanWindow_ = nullptr;       // made when first opened
    bool planRunning_ = false;
    std::unique_ptr<QtPrintDialogs> systemPrintDialogs_; // made when first needed
    // A tabular report lets events run between its pages; another print waits for its end.
    bool printing_ = false;
    RunProgress progress_;
    bool refreshQueued_ = false;
    bool closing_ = false; // the window has agreed to close
    // Watches the setup edits for the focus leaving them. A member, not a child, so that it is gone
    // before the widgets are torn down and no exit reaches a half-destroyed window.
    std::unique_ptr<QObject> editExits_;
    // The results plot in resultsPlotBox and the report panel's controls.
    std::unique_ptr<ReportPanel> reportPanelControls_;
};

} // namespace vx
