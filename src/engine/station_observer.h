#pragma once

namespace vx {

// The one way up from the core: what changed, told to whoever shows it (the main window, or the
// console of a command without a window). A notice carries no values; the observer reads what it
// shows from the station. Messages and questions go through the operator seam instead.
class StationObserver {
public:
    virtual ~StationObserver() = default;
    // Lamps, captions, enabling, monitor values, panels: anything the window shows as text or
    // state.
    virtual void controlsChanged() {}
    // The results plot (and the single-frequency chart) are to be drawn again from the results.
    virtual void plotChanged() {}
    // The hidden engineering test window is to open, modally.
    virtual void engineeringTestRequested() {}
    // The units were searched for and identified again (start-up, Re Connect): what depends on
    // the synthesiser's model takes it now.
    virtual void unitsIdentified() {}
    // A custom grid cell was refused (SetupPanels names the first one): the window sends the
    // keyboard focus there.
    virtual void setupCellToCorrect() {}
    // The run goes on without its journal (Results::journal.problem says why): what it measures
    // is then only in memory until saved.
    virtual void runJournalUnavailable() {}
};

} // namespace vx
