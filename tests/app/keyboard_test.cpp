// The keyboard as an operator uses it: menu letters that reach one entry each, the usual
// shortcuts, and Tab only through boxes that take typing.
#include "app/about_box.h"
#include "app/splash_window.h"
#include "engine/results/recording.h"
#include "platform/qt/printer.h"
#include "service/cell_characteristics_window.h"
#include "service/details_window.h"
#include "service/diagnostics_window.h"
#include "service/engineering_test_window.h"
#include "service/screen_colours_window.h"
#include "view/notes_window.h"
#include "window_fixture.h"

#include "analogue/archive_viewer.h"
#include "analogue/channel_setup_window.h"
#include "analogue/graph_window.h"
#include "analogue/print_options_window.h"
#include "analogue/text_results_window.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

#include <functional>
#include <set>
#include <vector>

namespace vx::testing {
namespace {

struct NamedWindow {
    const char* name;
    QWidget* window;
};

class Keyboard : public WindowTest {
protected:
    SplashWindow splash;

    // Every window of the program, as the main window creates them.
    std::vector<NamedWindow> everyWindow() {
        return {{"MainWindow", screen.get()},
                {"AboutBox", screen->aboutBox()},
                {"DiagnosticsWindow", screen->diagnosticsWindow()},
                {"EngineeringTestWindow", screen->engineeringTestWindow()},
                {"DetailsWindow", screen->detailsWindow()},
                {"ScreenColoursWindow", screen->screenColoursWindow()},
                {"CellCharacteristicsWindow", screen->cellCharacteristicsWindow()},
                {"NotesWindow", screen->notesWindow()},
                {"TextResultsWindow", screen->textResultsWindow()},
                {"ChannelSetupWindow", screen->channelSetupWindow()},
                {"GraphWindow", screen->graphWindow()},
                {"ArchiveViewer", screen->archiveViewer()},
                {"PrintOptionsWindow", screen->printOptionsWindow()},
                {"SplashWindow", &splash}};
    }

    // The window comes to the front with the keyboard, as a click on it would do.
    static void activate(QWidget* window) {
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window)) << window->windowTitle().toStdString();
    }
};

// Each list of entries that one key press chooses from: the menu bar, every menu and sub-menu,
// and every context menu a control offers.
std::vector<std::pair<QString, QList<QAction*>>> menusOf(QWidget* window) {
    std::vector<std::pair<QString, QList<QAction*>>> menus;
    for (QMenuBar* bar : window->findChildren<QMenuBar*>())
        menus.emplace_back("menu bar", bar->actions());
    for (QMenu* menu : window->findChildren<QMenu*>())
        menus.emplace_back(menu->title(), menu->actions());
    for (QWidget* w : window->findChildren<QWidget*>())
        if (w->contextMenuPolicy() == Qt::ActionsContextMenu)
            menus.emplace_back(w->objectName() + " context menu", w->actions());
    return menus;
}

TEST_F(Keyboard, NoTwoEntriesOfAMenuShareTheirLetter) {
    for (const auto& [name, window] : everyWindow()) {
        for (const auto& [menu, entries] : menusOf(window)) {
            QMap<int, QStringList> byLetter;
            for (QAction* a : entries) {
                if (a->isSeparator()) continue;
                const QKeySequence letter = QKeySequence::mnemonic(a->text());
                if (!letter.isEmpty()) byLetter[letter[0].toCombined()] << a->text();
            }
            for (const QStringList& captions : byLetter)
                EXPECT_EQ(captions.size(), 1) << name << ", " << menu.toStdString() << ": "
                                              << captions.join(" / ").toStdString();
        }
    }
}

// What a key press shows the operator.
class AnsweredPrintDialogs : public PrintDialogs {
public:
    QStringList documents;
    Printer* printDialog(const QString& documentName, QWidget*) override {
        documents << documentName;
        return nullptr; // Cancel
    }
    void printerSetupDialog(QWidget*) override {}
};

TEST_F(Keyboard, UsualShortcutsOpenSaveAndPrintFromAnEditBox) {
    AnsweredPrintDialogs printDialogs;
    screen->setPrintDialogs(&printDialogs);
    screen->refreshFromState();
    activate(screen.get());
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string saved = dir.filePath("keys.RF").toStdString();

    // The focus stays in a box of the setup panel, where the operator was typing.
    QLineEdit* typing = find<QLineEdit>("Edit5");
    ASSERT_TRUE(typing->isVisible());
    typing->setFocus();
    const auto press = [&](QKeyCombination key) {
        op.clear();
        printDialogs.documents.clear();
        QTest::keyClick(typing, key.key(), key.keyboardModifiers());
        processEvents();
    };
    const auto fileDialogTitle = [&] {
        return op.dialogs().empty() ? std::string() : op.dialogs().back().title;
    };

    press(Qt::CTRL | Qt::Key_O);
    EXPECT_EQ(fileDialogTitle(), "Open Existing Results Files");

    // Before the results have a file, Ctrl+S asks for one.
    ASSERT_FALSE(find<QAction>("SaveResults1")->isEnabled());
    op.queueFile(saved);
    press(Qt::CTRL | Qt::Key_S);
    EXPECT_EQ(fileDialogTitle(), "Save Results + Setup");
    screen->refreshFromState();
    ASSERT_TRUE(find<QAction>("SaveResults1")->isEnabled());

    // From then on it saves to that file, as "Save Results..." does.
    op.queueAnswer(false);
    const size_t dialogsBefore = op.dialogs().size();
    press(Qt::CTRL | Qt::Key_S);
    EXPECT_EQ(op.dialogs().size(), dialogsBefore) << "no file dialog once the results have a file";
    ASSERT_FALSE(op.texts().empty());
    EXPECT_EQ(op.texts().front(), "Overwrite " + saved + "?");

    press(Qt::CTRL | Qt::SHIFT | Qt::Key_S);
    EXPECT_EQ(fileDialogTitle(), "Save Results + Setup");

    // A new run's results are in no file yet: Ctrl+S asks for one rather than offering to
    // overwrite the last test's file.
    startRecording(station.results);
    ASSERT_TRUE(recordField(station.results, 100, 3));
    screen->refreshFromState();
    const std::string next = dir.filePath("next.RF").toStdString();
    op.queueFile(next);
    press(Qt::CTRL | Qt::Key_S);
    EXPECT_EQ(fileDialogTitle(), "Save Results + Setup");
    EXPECT_TRUE(QFile::exists(QString::fromStdString(next)));
    EXPECT_TRUE(std::none_of(op.texts().begin(), op.texts().end(),
                             [](const std::string& t) { return t.rfind("Overwrite", 0) == 0; }));

    press(Qt::CTRL | Qt::Key_P);
    EXPECT_EQ(printDialogs.documents.size(), 1) << "Ctrl+P prints the plot";
    EXPECT_EQ(typing->text(), "5") << "none of the keys typed into the box";
    screen->setPrintDialogs(nullptr);
}

// Walks the Tab chain from the window's first control until it comes round again.
std::vector<QWidget*> tabStops(QWidget* window) {
    std::vector<QWidget*> stops;
    QWidget* start = window;
    do {
        start = start->nextInFocusChain();
    } while (start != window &&
             !((start->focusPolicy() & Qt::TabFocus) && start->isVisible() && start->isEnabled()));
    if (start == window) return stops;
    start->setFocus(Qt::TabFocusReason);
    std::set<QWidget*> seen;
    for (int i = 0; i < 500; ++i) {
        QWidget* at = window->focusWidget();
        if (!at || !seen.insert(at).second) break;
        stops.push_back(at);
        QTest::keyClick(at, Qt::Key_Tab);
    }
    return stops;
}

TEST_F(Keyboard, TabNeverStopsOnABoxThatCannotBeTypedInto) {
    for (const auto& [name, window] : everyWindow()) {
        activate(window);
        for (QWidget* stop : tabStops(window)) {
            auto* edit = qobject_cast<QLineEdit*>(stop);
            EXPECT_FALSE(edit && edit->isReadOnly())
                << name << ": Tab stops on " << stop->objectName().toStdString();
        }
        window->hide();
    }
    // The boxes the main window shows values in are still selectable with the mouse.
    for (const char* shown : {"Edit6", "Edit8", "Edit9", "Edit10", "Edit11", "Edit12", "Edit21"}) {
        auto* edit = find<QLineEdit>(shown);
        ASSERT_TRUE(edit->isReadOnly()) << shown;
        EXPECT_TRUE(edit->focusPolicy() & Qt::ClickFocus) << shown;
    }
}

} // namespace
} // namespace vx::testing
