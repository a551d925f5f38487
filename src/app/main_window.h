#pragma once

#include "view/report_panel.h"

#include "analogue/analogue_store.h"
#include "app/main_window_widgets.h"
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
class PrintOptionsWindow;
class PrintDialogs;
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
    void controlsChanged() override { requestRefresh(); }
    void plotChanged() override;
    void engineeringTestRequested() override;

    Station& station() { return st_; }
    AboutBox* aboutBox() const { return aboutBox_; }
    DiagnosticsWindow* diagnosticsWindow() const { return diagnosticsWindow_; }
    EngineeringTestWindow* engineeringTestWindow() const { return engineeringTestWindow_; }
    DetailsWindow* detailsWindow() const { return detailsWindow_; }
    ScreenColoursWindow* screenColoursWindow() const { return screenColoursWindow_; }
    CellCharacteristicsWindow* cellCharacteristicsWindow() const { return cellCharacteristicsWindow_; }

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
    void unitsIdentified() override;

    // Handlers.
    void starttimerTimer();
    void ClocktimerTimer();
    void Button11Click();
    void Label14MouseUp(Qt::MouseButton button);
    void Button8Click();
    void Exit1Click();
    void About1Click();
    void Diagnostics1Click();
    void System1Click();
    void Colours2Click();
    void InstallCellFile1Click();

    // Single-frequency panel: arrow buttons.
    void BitBtnMouseDown(int button);
    void BitBtnMouseUp();

    // File menu: notes and printing.
    void Notes1Click();
    void Plot1Click();
    void Results1Click();
    void PrinterSetup1Click();

    // Controls, by the program's names.
    QFrame *Panel1, *Panel5, *Panel6, *Panel7, *Panel4, *Panel2, *Panel3, *Panel8, *Panel10;
    std::array<LampShape*, LampCount> lamps{}; // indexed by vx::Lamp
    QLabel* warnlabel;
    QPushButton* Button11;
    QLabel *Label15, *Label14;

    // Standard setup panel and the custom grid over it.
    QFrame* setuppanel;
    QLabel *Label16, *Label43, *Label28;
    QLineEdit *Edit2, *Edit4, *Stepedit, *Edit5, *Edit7, *Edit14, *Edit22, *Edit6;
    QComboBox* ComboBox1;
    RadioGroup *EUTprompt, *EUTstatus, *RadioGroup1, *RadioGroup2;
    QFrame* Custompanel;
    QTableWidget* StringGrid1;

    // Single-frequency panel.
    QFrame* SFPanel;
    QLineEdit *Edit15, *Edit1, *Edit16, *Edit3, *Edit17, *Edit18, *Edit19, *Edit20;
    QToolButton *BitBtn1, *BitBtn2, *BitBtn3, *BitBtn4;
    QComboBox* ComboBox2;
    QLabel* Label61;
    QCheckBox *CheckBox1, *CheckBox2;

    // Report panel.
    QFrame* Reportpanel;
    QWidget* PaintBox1;
    QPushButton* Button9;
    QRadioButton *RadioButton1, *RadioButton2, *RadioButton3;

    // Monitor.
    QLabel *Label46, *Label50;
    QLineEdit *Edit8, *Edit21, *Edit9, *Edit10, *Edit12, *Edit11;

    // Run and mode buttons.
    QPushButton *Button2, *Button10, *Button1, *Button7, *Button12, *Button13, *Button14;
    QPushButton *Button6, *Button3, *Button4, *Button5;
    QProgressBar* ProgressBar1;

    // Engineering access.
    QLineEdit* Edit13;
    QPushButton* Button8;

    // Menus.
    QMenu *File1, *Open1, *SaveAs1, *Print2, *Display1, *Mode1, *IECTests1, *Configure1, *Analogue1,
        *Help1;
    QAction *Results2, *SetupOnly1, *PreScans1, *AnalogueValues1, *SaveResults1, *Results3,
        *SetupOnly2, *PreScans2, *AnalogueValues2, *Title1, *Notes1, *Plot1, *Results1,
        *PrinterSetup1, *Exit1;
    QAction *Clear1, *Colours2, *ShowFieldWarningMessages1;
    QAction *StandardMode1, *CustomScan1, *SingleFrequencyMode1, *DomesticCommercial1, *Industrial1;
    QAction *System1, *InstallCellFile1, *KXSeries1, *Tolva101, *PAOther1;
    QAction *PrintTables1, *DisplayGraphs1, *DisplayOneGraph1, *DisplayTexts1, *ChannelSetup1;
    QAction *About1, *Diagnostics1;

    // The window timers of the lifecycle, made through the time seam.
    std::unique_ptr<WindowTimer> starttimer, Clocktimer;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildLayout();
    void buildStatusPanels();
    void buildSetupPanel();
    void buildSinglePanel();
    void buildReportPanel();
    void buildMonitor();
    void buildButtons();
    void buildMenus();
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
    void connectReportPanel();
    void connectRunControls();
    void connectSingleHandlers();
    void refreshSetupPanels();
    // The setup edits and the state member each mirrors.
    std::vector<std::pair<QLineEdit*, std::string SetupPanels::*>> setupEdits() const;
    bool FormCloseQuery();
    void FormClose();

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
    std::unique_ptr<QtPrintDialogs> systemPrintDialogs_; // made when first needed
    // A tabular report lets events run between its pages; another print waits for its end.
    bool printing_ = false;
    bool refreshQueued_ = false;
    bool closing_ = false;
    // Watches the setup edits for the focus leaving them. A member, not a child, so that it is gone
    // before the widgets are torn down and no exit reaches a half-destroyed window.
    std::unique_ptr<QObject> editExits_;
    // The results plot in PaintBox1 and the report panel's controls.
    std::unique_ptr<ReportPanel> reportPanel_;
};

} // namespace vx
