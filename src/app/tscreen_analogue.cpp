// The auxiliary analogue channels in the main window: the Analogue menu and File, Open/Save As,
// Analogue Values. The window hides them unless the program was started to offer them.
#include "analogue/archy.h"
#include "analogue/channel_setup.h"
#include "analogue/grapho.h"
#include "analogue/print_options.h"
#include "analogue/text_results.h"
#include "app/tscreen.h"
#include "engine/results/file_menu.h"
#include "engine/station.h"

namespace vx {

// The flag is kept as well as shown: most Analogue handlers below read it again when triggered.
void TScreen::offerAnalogue(bool offered) {
    analogueOffered_ = offered;
    reflectAnalogueOffer();
}

// Hiding the menu's action hides the whole Analogue menu, so its own entries need no separate
// hiding.
void TScreen::reflectAnalogueOffer() {
    Analogue1->menuAction()->setVisible(analogueOffered_);
    AnalogueValues1->setVisible(analogueOffered_);
    AnalogueValues2->setVisible(analogueOffered_);
    PrintTables1->setVisible(analogueOffered_);
}

// Without a synthesiser on the link, analogue_ is left as it was.
void TScreen::unitsIdentified() {
    if (st_.instruments.link.synthPresent)
        takeIdentifiedStart(analogue_, st_.instruments.link.minFrequency);
}

// Made on first use and parented to this window, so Qt deletes it; every later call returns the
// same instance.
TTextform* TScreen::textform() {
    if (!Textform) Textform = new TTextform(st_, analogue_, printDialogs(), this);
    return Textform;
}

Tarchive* TScreen::archive() {
    if (!Archive) Archive = new Tarchive(st_, analogue_, printDialogs(), this);
    return Archive;
}

Tgraphform* TScreen::graphform() {
    if (!Graphform) {
        Graphform = new Tgraphform(st_, analogue_, this);
        // Calling archive() here makes the graph window share the one Tarchive instance.
        Graphform->setArchive(archive());
    }
    return Graphform;
}

Tprintoptform* TScreen::printoptform() {
    if (!Printoptform) {
        Printoptform = new Tprintoptform(
            st_, analogue_, printDialogs(),
            [this](int channel, Printer& printer) {
                return graphform()->printGraph(channel, printer).image;
            },
            this);
    }
    return Printoptform;
}

void TScreen::analogueValuesChanged() {
    // An open graph window shows the new points at once.
    if (Graphform && Graphform->isVisible()) Graphform->update();
}

TChannelSetup* TScreen::channelSetup() {
    if (!ChannelSetup) ChannelSetup = new TChannelSetup(analogue_, st_.sv.op, this);
    return ChannelSetup;
}

// The two File entries run whether or not analogue channels are offered; the Analogue menu's
// handlers return at once when they are not.
void TScreen::connectAnalogueHandlers() {
    connect(AnalogueValues1, &QAction::triggered, this, [this] {
        // The graphs are updated only when a file was actually opened.
        if (chooseAndOpenAnalogueValues(analogue_, st_.sv.op, st_.setup.settings.fileDelimiter))
            analogueValuesChanged();
    });
    connect(AnalogueValues2, &QAction::triggered, this, [this] {
        chooseAndSaveAnalogueValues(analogue_, st_.sv.op, clockTextNow(st_.results));
    });
    connect(ChannelSetup1, &QAction::triggered, this, [this] {
        if (!analogueOffered_) return;
        if (channelSetup()->exec() == QDialog::Accepted) analogueValuesChanged();
    });
    connect(DisplayGraphs1, &QAction::triggered, this, [this] {
        if (!analogueOffered_) return;
        Tgraphform* w = graphform();
        w->show();
        w->raise();
        w->activateWindow();
    });
    connect(DisplayOneGraph1, &QAction::triggered, this, [this] {
        if (!analogueOffered_) return;
        // The graph is updated whatever the dialog's outcome, since exec's result is not read.
        archive()->exec();
        analogueValuesChanged();
    });
    connect(PrintTables1, &QAction::triggered, this, [this] {
        if (!analogueOffered_) return;
        printoptform()->exec();
    });
    connect(DisplayTexts1, &QAction::triggered, this, [this] {
        if (!analogueOffered_) return;
        textform()->exec();
        analogueValuesChanged(); // its Files may have read another file
    });
}

} // namespace vx
