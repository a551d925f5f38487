#include "engine/results/file_menu.h"

#include "engine/setup/modes.h"
#include "engine/setup/setup_display.h"
#include "engine/setup/setup_validation.h"
#include "engine/station.h"
#include "platform/formats.h"
#include "store/atomic_file.h"
#include "store/results_file.h"
#include "store/setup_block.h"
#include "store/text_file.h"

namespace vx {

namespace {

// A hook the window set overrides the setup area's own operation.
// Load step 4: test type "Normal", its group disabled, pre-scan settings off.
void resetTestType(Station& st) {
    st.setup.panels.RadioGroup1 = 0;
    st.setup.panels.RadioGroup1Enabled = false;
    st.setup.state.preScanActive = false;
    st.setup.values.preScanned = false;
}

void showLoadedModePanel(Station& st) {
    selectMode(st, st.setup.mode);
}

void repaint(Station& st) {
    st.view().controlsChanged();
}

std::string fileNameOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

void showLoadError(Station& st, const std::string& path, const std::string& error) {
    st.sv.op.message(MessageKind::Error, "Cannot load \"" + path + "\"\n" + error);
}

// Load steps 4 and 5: a plain mode leaves pre-scan settings behind; then its panel shows.
void takeLoadedMode(Station& st) {
    if (!isPreScanned(st.setup.mode)) resetTestType(st);
    showLoadedModePanel(st);
}

// The clock text the main window shows is the date and time a saved file carries.
std::string clockTextNow(const Station& st) {
    return st.lifecycle.window.clockText.empty() ? fmt::clockText(st.sv.time.nowDateTime())
                                                 : st.lifecycle.window.clockText;
}

} // namespace

void clearResults(Station& st) {
    st.results.table.clear();
    st.results.elapsedText = "00:00:00";
}

FileDialogSpec OpenDialog1(const Station& st) {
    FileDialogSpec d;
    d.title = "Open Existing Results Files";
    d.filterName = "Results Files";
    d.filterPattern = "*.RF";
    d.defaultExtension = "RF";
    d.startFolder = st.setup.settings.resultsPath;
    d.hideReadOnly = true;
    d.pathMustExist = true;
    return d;
}

FileDialogSpec SaveDialog1(const Station& st) {
    FileDialogSpec d;
    d.title = "Save Results + Setup";
    d.filterName = "Results Files";
    d.filterPattern = "*.RF";
    d.defaultExtension = "RF";
    d.startFolder = st.setup.settings.resultsPath;
    d.overwritePrompt = true;
    d.hideReadOnly = true;
    d.pathMustExist = true;
    d.noReadOnlyReturn = true;
    return d;
}

FileDialogSpec OpenDialog2() {
    FileDialogSpec d;
    d.title = "Load Setup Procedure";
    d.filterName = "Test Procedures";
    d.filterPattern = "*.STP";
    d.defaultExtension = "STP";
    d.hideReadOnly = true;
    return d;
}

FileDialogSpec SaveDialog2() {
    FileDialogSpec d;
    d.title = "Save Setup Only";
    d.filterName = "Setup Procedures";
    d.filterPattern = "*.STP";
    d.defaultExtension = "STP";
    d.overwritePrompt = true;
    d.hideReadOnly = true;
    return d;
}

bool openResultsAndSetup(Station& st, const std::string& path) {
    // The whole file is read before anything is cleared, so a file that cannot be opened costs
    // no results.
    LineReader in;
    if (std::string error = in.open(path); !error.empty()) {
        st.sv.op.message(MessageKind::Error, error);
        return false;
    }
    clearResults(st);
    st.results.identity.resultsLoaded = true;
    const ResultsReadStatus status =
        readResultsFile(in, st.results.table, st.results.identity, st.setup.values, st.setup.mode,
                        st.setup.settings.fileDelimiter);
    st.results.files.Label15 = st.results.identity.title;
    if (!status.error.empty()) {
        repaint(st);
        showLoadError(st, path, status.error);
        return false;
    }
    updateModulationCaption(st);
    if (status.droppedLines > 0)
        st.sv.op.message(MessageKind::Warning,
                         "Only the first 2000 results of \"" + path + "\" were loaded; " +
                             std::to_string(status.droppedLines) + " more were left out");
    if (std::string warning = incompleteRecordsWarning(status, path); !warning.empty())
        st.sv.op.message(MessageKind::Warning, warning);

    takeLoadedMode(st);
    st.results.files.Label50 = "File : " + fileNameOf(path);
    displaySetup(st);
    st.setup.values.plotRange = uint8_t(st.setup.panels.RadioGroup2);
    if (!st.setup.panels.RadioGroup1Enabled) {
        if (st.setup.mode == TestMode::Standard) standardValidation(st);
        if (st.setup.mode == TestMode::SingleFrequency) singleFrequencyValidation(st);
        if (st.setup.mode == TestMode::Custom) customValidation(st);
    }
    auto& p = st.setup.panels;
    p.setuppanelVisible = p.SFPanelVisible = p.CustompanelVisible = false;
    p.ReportpanelVisible = true;
    repaint(st);
    return true;
}

bool openSetupOnly(Station& st, const std::string& path) {
    LineReader in;
    if (std::string error = in.open(path); !error.empty()) {
        st.sv.op.message(MessageKind::Error, error);
        return false;
    }
    if (std::string error = readSetupBlock(in, st.setup.values, st.setup.mode); !error.empty()) {
        showLoadError(st, path, error);
        return false;
    }
    updateModulationCaption(st);
    takeLoadedMode(st);
    st.results.files.Label43 = path;
    displaySetup(st);
    repaint(st);
    return true;
}

bool saveResultsFile(Station& st, const std::string& path) {
    TestIdentity identity = st.results.identity;
    identity.dateTime = clockTextNow(st);
    TextWriter out;
    // A file that could not be read back is not written at all; the one in place stays.
    if (std::string problem = writeResultsFile(out, st.results.table, identity, st.setup.values,
                                               st.setup.mode, st.setup.settings.fileDelimiter);
        !problem.empty()) {
        st.sv.op.message(MessageKind::Error, "\"" + path + "\" not saved: " + problem);
        return false;
    }
    if (std::string error = writeFileAtomically(path, out.text()); !error.empty()) {
        st.sv.op.message(MessageKind::Error, error);
        return false;
    }
    st.results.identity.dateTime = identity.dateTime;
    return true;
}

bool saveSetupOnly(Station& st, const std::string& path) {
    TextWriter out;
    writeSetupBlock(out, st.setup.values, st.setup.mode);
    if (std::string error = writeFileAtomically(path, out.text()); !error.empty()) {
        st.sv.op.message(MessageKind::Error, error);
        return false;
    }
    return true;
}

void chooseAndOpenResults(Station& st) {
    if (auto path = st.sv.op.openFileName(OpenDialog1(st))) openResultsAndSetup(st, *path);
}

void chooseAndOpenSetupOnly(Station& st) {
    if (auto path = st.sv.op.openFileName(OpenDialog2())) openSetupOnly(st, *path);
}

void chooseAndSaveResultsAs(Station& st) {
    if (auto path = st.sv.op.saveFileName(SaveDialog1(st))) {
        // Save Results aims at the last file that was really written.
        if (saveResultsFile(st, *path)) {
            st.results.identity.lastResultsFile = *path;
            st.results.files.SaveResults1Enabled = true;
        }
    }
    repaint(st);
}

void saveResultsAgain(Station& st) {
    const std::string& file = st.results.identity.lastResultsFile;
    if (file.empty()) return; // reachable only after a Save As
    if (st.sv.op.ask(MessageKind::Warning, "Overwrite " + file + "?"))
        saveResultsFile(st, file);
    else
        st.sv.op.message(MessageKind::Information, file + "    Not Affected");
    repaint(st);
}

void chooseAndSaveSetupOnly(Station& st) {
    if (auto path = st.sv.op.saveFileName(SaveDialog2())) saveSetupOnly(st, *path);
    repaint(st);
}

void clearAllResults(Station& st) {
    if (st.sv.op.ask(MessageKind::Confirmation, "Clear All Results ?")) clearResults(st);
    repaint(st);
}

void enterTestTitle(Station& st) {
    if (auto title = st.sv.op.inputBox(st.instruments.link.unitName + " Test Title",
                                       "Enter Display Title : ", st.results.identity.title)) {
        if (std::string problem = testTitleProblem(*title); !problem.empty()) {
            // The title stays as it was: this one would make the results file unreadable.
            st.sv.op.message(MessageKind::Warning, problem);
        } else {
            st.results.identity.title = *title;
            st.results.files.Label15 = *title;
        }
    }
    repaint(st);
}

} // namespace vx
