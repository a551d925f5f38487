// The auxiliary analogue channels in the main window: offered only with --analogue, the values
// files through File, Open/Save As, and the analogue text results window.
#include "analogue/channel_setup_window.h"
#include "analogue/graph_window.h"
#include "analogue/print_options_window.h"
#include "analogue/text_results_window.h"
#include "platform/qt/image_printer.h"
#include "window_fixture.h"

#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTimer>

#include <fstream>
#include <sstream>

namespace vx::testing {
namespace {

const std::string kSample = std::string(VELTRIX_TEST_DATA) + "/../../data/virtual-analogue.TXT";

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class AnalogueMenu : public WindowTest {
protected:
    void trigger(const char* entry) { find<QAction>(entry)->trigger(); }
    bool visible(const char* entry) { return find<QAction>(entry)->isVisible(); }
    AnalogueStore& store() { return screen->analogueStore(); }
    // Runs the text results window until it is shown, then lets the test act and closes it.
    void withTextWindow(const std::function<void(TextResultsWindow&)>& act) {
        QTimer::singleShot(0, [&] {
            TextResultsWindow* w = screen->textResultsWindow();
            act(*w);
            w->exitButton->click();
        });
        trigger("DisplayTexts1");
    }
    QTemporaryDir dir;
};

TEST_F(AnalogueMenu, OfferedOnlyWhenAskedAndKeptOfferedOnEveryRefresh) {
    const char* entries[] = {"Analogue1", "AnalogueValues1", "AnalogueValues2", "PrintTables1"};
    screen->refreshFromState();
    for (const char* e : entries) EXPECT_FALSE(visible(e)) << e;
    screen->offerAnalogue(true);
    screen->refreshFromState();
    for (const char* e : entries) EXPECT_TRUE(visible(e)) << e;
    EXPECT_TRUE(find<QAction>("DisplayTexts1")->isEnabled());
}

TEST_F(AnalogueMenu, OpenAndSaveValuesFilesThroughTheFileMenu) {
    screen->offerAnalogue(true);
    op.queueFile(kSample);
    trigger("AnalogueValues1");
    EXPECT_EQ(op.dialogs().back().filterPattern, "*.TXT");
    EXPECT_EQ(store().data.count, 299);
    EXPECT_EQ(store().fileName, kSample);

    // A file that does not read is reported and changes nothing.
    const std::string bad = dir.filePath("none.TXT").toStdString();
    op.queueFile(bad);
    trigger("AnalogueValues1");
    ASSERT_FALSE(op.texts().empty());
    EXPECT_NE(op.texts().back().find("none.TXT"), std::string::npos);
    EXPECT_EQ(store().fileName, kSample);
    EXPECT_EQ(store().data.count, 299);

    const std::string saved = dir.filePath("copy.TXT").toStdString();
    op.queueFile(saved);
    trigger("AnalogueValues2");
    EXPECT_EQ(op.dialogs().back().title, "Auxiliary Files");
    const std::string text = slurp(saved);
    const std::string sample = slurp(kSample);
    // The same points; only the clock line differs.
    EXPECT_EQ(text.substr(text.find("Frequency")), sample.substr(sample.find("Frequency")));
}

TEST_F(AnalogueMenu, TextWindowListsExportsAndPrintsTheStore) {
    screen->offerAnalogue(true);
    const std::string csv = dir.filePath("empty.CSV").toStdString();
    withTextWindow([&](TextResultsWindow& w) {
        EXPECT_EQ(w.listingMemo->toPlainText(), "Frequency");
        op.queueFile(csv);
        w.exportButton->click();
    });
    EXPECT_EQ(slurp(csv), "Halvorn Vuvezeriziv Ltd Veltrix\r\nFrequency\r\n");

    // Files: the sample, listed at once; a cancelled Files keeps it.
    withTextWindow([&](TextResultsWindow& w) {
        op.queueFile(kSample);
        w.filesButton->click();
        EXPECT_EQ(w.fileNameLabel->text().toStdString(), kSample);
        EXPECT_EQ(w.listingMemo->document()->blockCount(), 300);
        op.queueFile(std::nullopt);
        w.filesButton->click();
        EXPECT_EQ(w.listingMemo->document()->blockCount(), 300);
        ImagePrinter printer(QSize(1240, 1754));
        EXPECT_EQ(w.printListing(printer), 8); // 40 lines a page
        EXPECT_EQ(printer.pages().size(), 8u);
    });
}

TEST_F(AnalogueMenu, IdentificationSetsTheStartOfTheGraphsWindow) {
    adapters.identifyAs(station.instruments, 0); // KX200: from 29.97 MHz
    screen->unitsIdentified();
    EXPECT_EQ(store().auxStartFrequency, 30.0f);
    adapters.identifyAs(station.instruments, 36); // KX300: from 19.97 MHz
    screen->unitsIdentified();
    EXPECT_EQ(store().auxStartFrequency, 20.0f);
}

} // namespace
} // namespace vx::testing

namespace vx::testing {
namespace {

TEST_F(AnalogueMenu, ChannelSetupTakesEveryRowOrNone) {
    screen->offerAnalogue(true);
    const auto set = [&](ChannelSetupWindow& w, int row, int column, const QString& text) {
        w.channelTable->item(row, column)->setText(text);
    };
    QTimer::singleShot(0, [&] {
        ChannelSetupWindow& w = *screen->channelSetupWindow();
        set(w, 2, 0, "EUT supply current");
        set(w, 2, 1, "5");
        set(w, 2, 2, "-1.5");
        set(w, 2, 3, "4");
        w.channelTable->item(2, 5)->setCheckState(Qt::Checked);
        set(w, 6, 4, "low");
        w.takeChannels(); // refused: row 6
        EXPECT_EQ(op.texts().back(), "Channel 6: Lower Limit \"low\" is not a number");
        EXPECT_EQ(store().data.channels[2].name, "");
        set(w, 6, 4, "0");
        w.takeChannels();
    });
    trigger("ChannelSetup1");
    const AnalogueChannel& c = store().data.channels[2];
    EXPECT_EQ(c.name, "EUT supply current");
    EXPECT_EQ(c.scaleMax, 5.0f);
    EXPECT_EQ(c.scaleMin, -1.5f);
    EXPECT_EQ(c.upperLimit, 4.0f);
    EXPECT_TRUE(c.active);
    // The text results now list channel 2.
    withTextWindow([&](TextResultsWindow& w) {
        EXPECT_EQ(w.listingMemo->toPlainText().toStdString(), "Frequency  Ch2    ");
    });
}

} // namespace
} // namespace vx::testing

namespace vx::testing {
namespace {

TEST_F(AnalogueMenu, PrintOptionsPrintsAGraphPageForEachCheckedChannelInOneDocument) {
    screen->offerAnalogue(true);
    op.queueFile(kSample);
    trigger("AnalogueValues1");
    store().data.channels[2].scaleMax = 5;
    PrintOptionsWindow& w = *screen->printOptionsWindow();
    ImagePrinter printer(QSize(1240, 1754));
    EXPECT_EQ(w.printChecked(printer), 0); // nothing checked: nothing printed
    EXPECT_TRUE(printer.pages().empty());

    w.pageBoxes[0]->setChecked(true);
    w.pageBoxes[2]->setChecked(true);
    w.captionMemo->setPlainText("not printed\nEUT: radio RX-7\nOperator: J. Smith");
    ASSERT_EQ(w.printChecked(printer), 2);
    ASSERT_EQ(printer.pages().size(), 2u);
    EXPECT_TRUE(printer.landscape());
    const QImage& page = printer.pages()[1];
    EXPECT_EQ(page.width(), 1754);
    // The graph sits at (50, 50), 600 by 600 units of the page; its frame is black.
    const QRect graph(50, 50, qRound(1754 / 660.0 * 600), qRound(1240 / 1000.0 * 600));
    EXPECT_EQ(page.pixelColor(graph.left() + 2, graph.center().y()), QColor(Qt::black));
    // The memo's second and third lines print under it, one under the other: dark pixels in
    // two bands below the graph.
    const auto inkRows = [&](int from, int to) {
        int rows = 0;
        for (int y = from; y < to; ++y)
            for (int x = graph.left(); x < graph.left() + 400; ++x)
                if (qGray(page.pixel(x, y)) < 100) {
                    ++rows;
                    break;
                }
        return rows;
    };
    const int step = qRound(25 * 1240 / 1000.0);
    EXPECT_GT(inkRows(graph.bottom() + step, graph.bottom() + 2 * step), 5);
    EXPECT_GT(inkRows(graph.bottom() + 2 * step, graph.bottom() + 3 * step), 5);
    EXPECT_EQ(inkRows(graph.bottom() + 3 * step, graph.bottom() + 4 * step), 0);

    // Print Text adds the checked channels' readings on the text pages.
    w.pageBoxes[0]->setChecked(false);
    w.pageBoxes[2]->setChecked(false);
    w.pageBoxes[8 + 1]->setChecked(true);
    ImagePrinter text(QSize(1240, 1754));
    EXPECT_GE(w.printChecked(text), 2);
}

TEST_F(AnalogueMenu, DisplayAllGraphsShowsTheGraphWindowModeless) {
    screen->offerAnalogue(true);
    trigger("DisplayGraphs1");
    ASSERT_NE(screen->graphWindow(), nullptr);
    EXPECT_TRUE(screen->graphWindow()->isVisible());
    EXPECT_FALSE(screen->graphWindow()->isModal());
    screen->graphWindow()->close();
}

} // namespace
} // namespace vx::testing
