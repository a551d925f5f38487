// The auxiliary analogue channels in the main window: the Analogue menu and File, Open/Save As,
// Analogue Values. The window hides them unless the program was started to offer them.
#include "analogue/archive_viewer.h"
#include "analogue/channel_setup_window.h"
#include "analogue/graph_window.h"
#include "analogue/print_options_window.h"
#include "analogue/text_results_window.h"
#include "app/main_window.h"
#include "engine/results/file_menu.h"
#include "engine/station.h"

namespace vx {

// The choice is stored because the Analogue handlers check it each time they are triggered.
void MainWindow::offerAnalogue(bool offered) {
    analogueOffered_ = offered;
    reflectAnalogueOffer();
}

void MainWindow::reflectAnalogueOffer() {
    // Hiding the menu's own action removes the whole Analogue menu from the menu bar.
    analogueMenu->menuAction()->setVisible(analogueOffered_);
    openAnalogueValuesAction->setVisible(analogueOffered_);
    saveAsAnalogueValuesAction->setVisible(analogueOffered_);
    printTablesAction->setVisible(analogueOffered_);
}

void MainWindow::unitsIdentified() {
    // The analogue store takes the lowest frequency only when the link reports a synthesiser;
    // otherwise it is left as it was.
    if (st_.instruments.link().synthPresent())
        takeIdentifiedStart(analogue_, st_.instruments.link().minFrequency());
}

TextResultsWindow* MainWindow::textResultsWindow() {
    // Each analogue window is made on first request and parented to the main window, so Qt deletes
    // it with the window. Later calls return the same object.
    if (!textResultsWindow_)
        textResultsWindow_ = new TextResultsWindow(st_, analogue_, printDialogs(), this);
    return textResultsWindow_;
}

ArchiveViewer* MainWindow::archiveViewer() {
    if (!archiveViewer_) archiveViewer_ = new ArchiveViewer(st_, analogue_, printDialogs(), this);
    return archiveViewer_;
}

GraphWindow* MainWindow::graphWindow() {
    if (!graphWindow_) {
        graphWindow_ = new GraphWindow(st_, analogue_, this);
        // Asking for the archive viewer here makes it if it does not exist yet.
        graphWindow_->setArchive(archiveViewer());
    }
    return graphWindow_;
}

PrintOptionsWindow* MainWindow::printOptionsWindow() {
    if (!printOptionsWindow_) {
        printOptionsWindow_ = new PrintOptionsWindow(
            st_, analogue_, printDialogs(),
            [this](int channel, Printer& printer) {
                return graphWindow()->printGraph(channel, printer).image;
            },
            this);
    }
    return printOptionsWindow_;
}

// Nothing is made here: a graph window that was never opened, or that is hidden, is left alone.
void MainWindow::analogueValuesChanged() {
    // An open graph window shows the new points at once.
    if (graphWindow_ && graphWindow_->isVisible()) graphWindow_->update();
}

ChannelSetupWindow* MainWindow::channelSetupWindow() {
    if (!channelSetupWindow_)
        channelSetupWindow_ = new ChannelSetupWindow(analogue_, st_.sv.op, this);
    return channelSetupWindow_;
}

void MainWindow::connectAnalogueHandlers() {
    connect(openAnalogueValuesAction, &QAction::triggered, this, [this] {
        // The windows are updated only when a file was actually read.
        if (chooseAndOpenAnalogueValues(analogue_, st_.sv.op, st_.setup.settings().fileDelimiter))
            analogueValuesChanged();
    });
    connect(saveAsAnalogueValuesAction, &QAction::triggered, this, [this] {
        // The save is given the current clock text from the results.
        chooseAndSaveAnalogueValues(analogue_, st_.sv.op, clockTextNow(st_.results));
    });
    connect(channelSetupAction, &QAction::triggered, this, [this] {
        // These handlers do nothing unless the channels are offered, whatever triggers the action.
        if (!analogueOffered_) return;
        // Cancelling the channel setup leaves the graph as it was.
        if (channelSetupWindow()->exec() == QDialog::Accepted) analogueValuesChanged();
    });
    connect(displayGraphsAction, &QAction::triggered, this, [this] {
        if (!analogueOffered_) return;
        GraphWindow* w = graphWindow();
        w->show();
        w->raise();
        // Show, raise and activate bring an existing, non-modal graph window to the front instead
        // of making a second one.
        w->activateWindow();
    });
    connect(displayOneGraphAction, &QAction::triggered, this, [this] {
        if (!analogueOffered_) return;
        // The viewer runs modally, and the graph is brought up to date after it closes, whatever
        // the operator did in it.
        archiveViewer()->exec();
        analogueValuesChanged();
    });
    connect(printTablesAction, &QAction::triggered, this, [this] {
        if (!analogueOffered_) return;
        printOptionsWindow()->exec();
    });
    connect(displayTextsAction, &QAction::triggered, this, [this] {
        if (!analogueOffered_) return;
        textResultsWindow()->exec();
        analogueValuesChanged(); // its Files may have read another file
    });
}

} // namespace vx
