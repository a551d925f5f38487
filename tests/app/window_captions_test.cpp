// Window captions are exactly the program's own: nothing is added to them on their way to the
// window system, so small boxes are not cut short.
#include "app/about.h"
#include "app/application.h"
#include "app/splash.h"
#include "engine/lifecycle.h"
#include "platform/qt/qt_operator.h"
#include "window_fixture.h"

#include <QApplication>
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

// The caption of the modal box that show() opens, read while it is up; the box is then closed.
QString modalCaption(const std::function<void()>& show) {
    QString caption;
    QTimer::singleShot(0, [&caption] {
        QWidget* box = QApplication::activeModalWidget();
        if (!box) return;
        caption = captionShown(box->windowTitle());
        box->close();
    });
    show();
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

    Tsplashform splash;
    EXPECT_EQ(captionShown(splash.windowTitle()), "Halvorn Vuvezeriziv Ltd");
    station.link.appTitle = "Halvorn Vuvezeriziv Ltd - Veltrix3 v2.80g";
    screen->refreshFromState();
    EXPECT_EQ(captionShown(screen->windowTitle()), "Halvorn Vuvezeriziv Ltd - Veltrix3 v2.80g");
    EXPECT_EQ(modalCaption([&] { screen->aboutBox()->exec(); }),
              "About Halvorn Vuvezeriziv Ltd - Veltrix3 v2.80g");
}

} // namespace
} // namespace vx::testing
