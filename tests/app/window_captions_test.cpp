// Window captions are exactly the program's own: nothing is added to them on their way to the
// window system, so small boxes are not cut short.
#include "analogue/archive_viewer.h"
#include "analogue/channel_setup_window.h"
#include "analogue/graph_window.h"
#include "analogue/print_options_window.h"
#include "analogue/text_results_window.h"
#include "app/about_box.h"
#include "app/application.h"
#include "app/splash_window.h"
#include "engine/lifecycle/lifecycle.h"
#include "engine/setup/setup_writes.h"
#include "platform/qt/qt_operator.h"
#include "service/cell_characteristics_window.h"
#include "service/details_window.h"
#include "service/diagnostics_window.h"
#include "service/engineering_test_window.h"
#include "service/screen_colours_window.h"
#include "view/notes_window.h"
#include "window_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QTimer>

#include <functional>

namespace vx::testing {
namespace {

// The caption the window system is given for a window titled title. Qt adds " — " and the
// application's display name, when one was set and the title does not already end with it.
QString captionShown(const QString& title) {
    const QString displayName = QGuiApplication::applicationDisplayName();
    // A display name never set follows the application name.
    const QString name = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName(name + "*");
    const bool displayNameSet = QGuiApplication::applicationDisplayName() == displayName;
    QCoreApplication::setApplicationName(name);
    if (!displayNameSet || title.endsWith(displayName)) return title;
    return title + QString::fromUtf8(" \u2014 ") + displayName;
}

// Runs look on the modal box that show() opens, while it is up; the box is then closed.
void whileUp(const std::function<void()>& show, const std::function<void(QWidget&)>& look) {
    QTimer::singleShot(0, [&look] {
        QWidget* box = QApplication::activeModalWidget();
        if (!box) return;
        look(*box);
        box->close();
    });
    show();
}

QString modalCaption(const std::function<void()>& show) {
    QString caption;
    whileUp(show, [&caption](QWidget& box) { caption = captionShown(box.windowTitle()); });
    return caption;
}

class WindowCaptions : public WindowTest {
protected:
    WindowCaptions() { setApplicationIdentity(); }
};

TEST_F(WindowCaptions, AreTheProgramsOwn) {
    QtOperator boxes(screen.get(), kApplicationTitle);
    EXPECT_EQ(modalCaption([&] { boxes.message(MessageKind::Warning, "Cell File Not Found"); }),
              kApplicationTitle);
    EXPECT_EQ(modalCaption([&] { boxes.ask(MessageKind::Confirmation, "Clear All Results ?"); }),
              kApplicationTitle);
    EXPECT_EQ(
        modalCaption([&] { boxes.inputBox("Veltrix3 Test Title", "Enter Display Title : ", ""); }),
        "Veltrix3 Test Title");

    SplashWindow splash;
    EXPECT_EQ(captionShown(splash.windowTitle()), "Halvorn Vuvezeriziv Ltd");
    screen->refreshFromState();
    EXPECT_EQ(captionShown(shownCaption(*screen)), "Halvorn Vuvezeriziv Ltd - Veltrix3 v2.80g");
    EXPECT_EQ(modalCaption([&] { screen->aboutBox()->exec(); }),
              "About Halvorn Vuvezeriziv Ltd - Veltrix3 v2.80g");
}

// A box as narrow as its text would have its caption cut short by the window manager: the box
// leaves room for the whole caption in a bold title font, with the icon and three buttons beside
// it (each about a line and a half square) and their spacing.
TEST_F(WindowCaptions, SmallBoxesHaveRoomForTheirWholeCaption) {
    QtOperator boxes(screen.get(), kApplicationTitle);
    const struct {
        const char* what;
        std::function<void()> open;
    } small[] = {
        {"message", [&] { boxes.message(MessageKind::Information, "The Run has Ended. "); }},
        {"question", [&] { boxes.ask(MessageKind::Confirmation, "Close Veltrix3 ?"); }},
        {"input box",
         [&] { boxes.inputBox("Cell Serial Number", "Enter Current Cell Serial Number", "10"); }},
    };
    for (const auto& box : small) {
        int width = 0, needed = 0;
        whileUp(box.open, [&](QWidget& w) {
            QFont bold = w.font();
            bold.setBold(true);
            const QFontMetrics m(bold);
            width = w.width();
            needed = m.horizontalAdvance(w.windowTitle()) + 7 * m.height();
        });
        EXPECT_GT(needed, 0) << box.what;
        EXPECT_GE(width, needed) << box.what;
    }
}

// Every window as it opens at its own size: the window manager has room for the whole caption
// (as the small boxes above), and no label or button text is cut short or reaches past the window.
TEST_F(WindowCaptions, EveryWindowHasRoomForItsWholeCaptionAndTexts) {
    SplashWindow splash;
    const struct {
        const char* name;
        QWidget* window;
    } windows[] = {{"AboutBox", screen->aboutBox()},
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
    for (const auto& [name, window] : windows) {
        window->show();
        processEvents();
        const std::string caption = window->windowTitle().toStdString();
        // The title bar's font is the window manager's, near the desktop's own.
        for (QFont titleFont : {window->font(), QApplication::font()}) {
            titleFont.setBold(true);
            const QFontMetrics m(titleFont);
            EXPECT_GE(window->width(), m.horizontalAdvance(window->windowTitle()) + 7 * m.height())
                << name << ": " << caption << " in " << titleFont.family().toStdString();
        }

        const auto fits = [&](QWidget* w, int textWidth) {
            const std::string what = name + std::string(", ") + w->objectName().toStdString();
            EXPECT_LE(textWidth, w->contentsRect().width()) << what;
            EXPECT_TRUE(window->rect().contains(QRect(w->mapTo(window, QPoint()), w->size())))
                << what << " reaches past the window";
        };
        for (QLabel* l : window->findChildren<QLabel*>())
            if (l->isVisibleTo(window) && !l->text().isEmpty() && !l->wordWrap())
                fits(l, l->fontMetrics().horizontalAdvance(l->text()));
        for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
            if (!b->isVisibleTo(window) || b->text().isEmpty()) continue;
            // Beside the text: a push button's frame, or a check or radio button's indicator.
            const bool indicator = qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b);
            const int beside = indicator ? b->fontMetrics().height() + 4 : 8;
            fits(b, b->fontMetrics().horizontalAdvance(b->text()) + beside);
        }
        window->hide();
    }
}

} // namespace
} // namespace vx::testing
