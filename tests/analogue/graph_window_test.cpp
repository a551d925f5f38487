/*
 * Tests the window that draws the auxiliary analogue channels as graphs. It covers how the graph
 * boxes are laid out for one to eight checked channels, that the window frame fits the screen, and
 * the channel name labels. It also covers the frequency edits, the mask rebuilt on Exit, the
 * pictures drawn, printing one graph, and opening the archive viewer by clicking a graph. The
 * fixture fills the store's channels, gives every channel a scale of -2 to 10 and builds the
 * window on the fixture's st and store. Tests that set store fields do so before open(), so
 * showing the window picks them up.
 */
#include "analogue_fixture.h"

#include "analogue/archive_viewer.h"
#include "analogue/graph_window.h"
#include "engine/setup/setup_writes.h"
#include "platform/qt/image_printer.h"

#include <QApplication>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <cmath>

namespace vx {
namespace {

// Gives no printer and shows no setup, so an archive viewer can be built without real dialogs.
class NoPrintDialogs : public PrintDialogs {
public:
    Printer* printDialog(const QString&, QWidget*) override { return nullptr; }
    void printerSetupDialog(QWidget*) override {}
};

class GraphWindowTest : public AnalogueFixture {
protected:
    GraphWindowTest() {
        // Each value is j plus a sine, so it stays within one of j; for j up to 7 that is inside
        // the scale of -2 to 10 set below.
        fill(100, [](int j, int i) { return float(j + std::sin(i * 0.1)); });
        for (AnalogueChannel& ch : store.data.channels) {
            ch.scaleMin = -2;
            ch.scaleMax = 10;
        }
    }
    void open() {
        form.show();
        form.activateWindow();
        // A failed ASSERT here returns only from open(); the test still records the failure.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    }
    QRect box(int j) const { return form.designBox(j); }
    QPoint label(int j) const { return form.designLabel(j); }
    // A widget's place in the window.
    QRect inWindow(const QWidget* w) const {
        // Maps the widget's origin into the form, so graphs, labels and controls nested in
        // different parents can be compared for overlap.
        return QRect(w->mapTo(&form, QPoint(0, 0)), w->size());
    }
    std::vector<int> shown() const {
        std::vector<int> out;
        // Checks the boxes in index order, so the list comes out sorted.
        for (int j = 0; j < 8; ++j)
            if (form.graphBoxes[size_t(j)]->isVisible()) out.push_back(j);
        return out;
    }
    GraphWindow form{st, store};
};

TEST_F(GraphWindowTest, ThirdChannelSwitchesToTwoByTwoAndFifthToTheGrid) {
    open();
    EXPECT_EQ(shown(), std::vector<int>{0});
    // With a single channel the box spans the full design width, and the drawing width is two less
    // than the box: 1200 gives 1198.
    EXPECT_EQ(box(0), QRect(12, 4, 1200, 400));
    EXPECT_EQ(form.geometry().graphWidth, 1198);

    // Clicking box 3 sets bit 3, giving mask 0b1001 (channels 0 and 3). Two graphs stay full width
    // and stack, the second at 452 = 4 + 400 + 48.
    form.channelBoxes[3]->click();
    EXPECT_EQ(store.graphMask, 0b1001);
    EXPECT_EQ(box(0), QRect(12, 4, 1200, 400));
    EXPECT_EQ(box(3), QRect(12, 452, 1200, 400));

    // A third channel switches to two columns of 600. The right column starts at 636 = 12 + 600 +
    // 24, and the drawing width is again 2 less than the box: 598.
    form.channelBoxes[1]->click();
    EXPECT_EQ(shown(), (std::vector<int>{0, 1, 3}));
    EXPECT_EQ(form.geometry(), (GraphGeometry{598, 520, 600}));
    EXPECT_EQ(box(0), QRect(12, 4, 600, 400));
    EXPECT_EQ(box(1), QRect(636, 4, 600, 400));
    EXPECT_EQ(box(3), QRect(12, 452, 600, 400));
    // The name label sits 12 below its box: 4 + 400 + 12 = 416.
    EXPECT_EQ(label(1), QPoint(636, 416));
    EXPECT_EQ(label(3), QPoint(12, 864));

    form.channelBoxes[6]->click();
    EXPECT_EQ(box(6), QRect(636, 452, 600, 400));
    form.channelBoxes[7]->click();
    // A fifth channel switches to four columns of 300 on two rows, with a column step of 312 = 300
    // + 12.
    EXPECT_EQ(form.geometry(), (GraphGeometry{298, 260, 300}));
    for (int j = 0; j < 8; ++j)
        EXPECT_EQ(box(j), QRect(12 + 312 * (j % 4), j < 4 ? 4 : 452, 300, 400)) << j;
    EXPECT_EQ(shown(), (std::vector<int>{0, 1, 3, 6, 7}));

    form.allButton->click(); // "All"
    EXPECT_EQ(store.graphMask, 0xFF);
    // "None" unchecks the boxes one by one, each laying the graphs out again; the last with no
    // channel moves nothing, so the width stays that of one graph.
    form.noneButton->click();
    EXPECT_EQ(store.graphMask, 0);
    EXPECT_TRUE(shown().empty());
    EXPECT_EQ(form.geometry().graphWidth, 1198);
}

TEST(GraphWindowSize, TheWholeFrameFitsTheScreen) {
    struct Case {
        QRect available;
        QMargins frame;
        QSize size;
    };
    // When the screen is too small, the size is the available rectangle less the frame: 1024 - 1 -
    // 1 = 1022 and 768 - 20 - 5 = 743, or 728 - 25 = 703 with the panel.
    const Case cases[] = {
        // A 1024 x 768 screen with a title bar of 20 and borders of 1 and 5.
        {QRect(0, 0, 1024, 768), QMargins(1, 20, 1, 5), QSize(1022, 743)},
        {QRect(0, 0, 1024, 768), QMargins(4, 30, 4, 4), QSize(1016, 734)},
        // A panel takes the top of the screen.
        {QRect(0, 40, 1024, 728), QMargins(1, 20, 1, 5), QSize(1022, 703)},
        // Room enough: the window's own size.
        {QRect(0, 0, 1920, 1080), QMargins(1, 20, 1, 5), QSize(1254, 942)},
    };
    for (const Case& c : cases) {
        const QSize size = graphWindowSize(c.available, c.frame);
        EXPECT_EQ(size, c.size);
        // Adds the frame back around the size and checks that it fits when placed at the available
        // area's top left.
        EXPECT_TRUE(c.available.contains(QRect(c.available.topLeft(), size.grownBy(c.frame))));
    }
}

TEST_F(GraphWindowTest, ItsFrameLiesOnTheScreenAndNoGraphCoversAControl) {
    open();
    const QRect screen = form.screen()->availableGeometry();
    EXPECT_TRUE(screen.contains(form.frameGeometry()))
        << form.frameGeometry().width() << "x" << form.frameGeometry().height();
    const QWidget* controls[] = {form.allButton,
                                 form.noneButton,
                                 form.exitButton,
                                 form.activeCaption,
                                 form.startFrequencyEdit,
                                 form.endFrequencyEdit,
                                 form.startFrequencyCaption,
                                 form.endFrequencyCaption,
                                 form.startUnitLabel,
                                 form.endUnitLabel,
                                 form.fileNameLabel};
    // These masks give one, two, three, four, five and eight graphs, so every layout is checked.
    for (uint8_t mask : {0b1, 0b1001, 0b111, 0b1111, 0b11111, 0xFF}) {
        store.graphMask = mask;
        form.showSettings();
        // Lets pending layout events finish before any widget geometry is measured.
        QApplication::processEvents();
        for (int j = 0; j < 8; ++j) {
            const QWidget* graph = form.graphBoxes[size_t(j)];
            const QWidget* name = form.nameLabels[size_t(j)];
            if (!graph->isVisible()) continue;
            EXPECT_TRUE(form.rect().contains(inWindow(graph))) << int(mask) << " " << j;
            for (const QWidget* c : controls) {
                EXPECT_FALSE(inWindow(graph).intersects(inWindow(c)))
                    << int(mask) << " graph " << j << " " << c->objectName().toStdString();
                EXPECT_FALSE(inWindow(name).intersects(inWindow(c)))
                    << int(mask) << " name " << j << " " << c->objectName().toStdString();
            }
            for (const QCheckBox* c : form.channelBoxes)
                EXPECT_FALSE(inWindow(graph).intersects(inWindow(c))) << int(mask) << " " << j;
        }
    }
}

TEST_F(GraphWindowTest, NamesDefaultToChanAndALongOneIsCutWithItsWholeAsTooltip) {
    // The name is far wider than any label, so it must be cut.
    store.data.channels[1].name = std::string("Forward power at the amplifier output, ") +
                                  "coupler port two, after the attenuator";
    store.graphMask = 0xFF;
    open();
    EXPECT_EQ(form.nameLabels[0]->text(), "chan 0");
    EXPECT_TRUE(form.nameLabels[0]->toolTip().isEmpty());
    const QLabel* longName = form.nameLabels[1];
    // U+2026 is the ellipsis that ends the cut text; the next line checks that the cut text fits
    // the label.
    EXPECT_TRUE(longName->text().endsWith(QChar(0x2026)));
    EXPECT_LE(longName->fontMetrics().horizontalAdvance(longName->text()), longName->width());
    EXPECT_EQ(longName->toolTip().toStdString(), store.data.channels[1].name);
}

TEST_F(GraphWindowTest, ActivationShowsTheMaskAndTheFrequencyWindow) {
    // Bits 2 and 7 are set, so exactly channels 2 and 7 are checked and shown.
    store.graphMask = 0b10000100;
    store.auxStartFrequency = 20;
    store.auxEndFrequency = 2500.5f;
    open();
    // Frequencies show three decimals right-aligned in eight characters, so 20 gains two leading
    // blanks.
    EXPECT_EQ(form.startFrequencyEdit->text(), "  20.000");
    EXPECT_EQ(form.endFrequencyEdit->text(), "2500.500");
    for (int j = 0; j < 8; ++j)
        EXPECT_EQ(form.channelBoxes[size_t(j)]->isChecked(), j == 2 || j == 7);
    EXPECT_EQ(shown(), (std::vector<int>{2, 7}));
    EXPECT_EQ(form.windowTitle(), "Halvorn Vuvezeriziv Ltd - Veltrix - Auxilary  Values");
}

TEST_F(GraphWindowTest, FrequencyEditsTakeNumbersWithinTwentyToThreeThousand) {
    open();
    struct Case {
        const char* text;
        float start;
    };
    // Values are held to 20 through 3000 (5 gives 20, 4000 gives 3000), and "1e2" reads as 100.
    // Text that is not wholly a number leaves the last value, 100, as it was.
    for (const Case& c : std::initializer_list<Case>{{"  500.000", 500},
                                                     {"5", 20},
                                                     {"4000", 3000},
                                                     {"1e2", 100},
                                                     {"abc", 100},  // not a number: unchanged
                                                     {"300 ", 100}, // a trailing blank too
                                                     {"", 100}}) {
        form.startFrequencyEdit->setText(c.text);
        form.takeStartFrequency();
        EXPECT_EQ(store.auxStartFrequency, c.start) << '"' << c.text << '"';
        EXPECT_EQ(form.startFrequencyEdit->text(), c.text); // the edit keeps what was typed
    }
    // Leaving the edit for another control of the window takes its value.
    form.endFrequencyEdit->setFocus(Qt::MouseFocusReason);
    form.endFrequencyEdit->selectAll();
    QTest::keyClicks(form.endFrequencyEdit, "1500");
    form.startFrequencyEdit->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(store.auxEndFrequency, 1500);
}

TEST_F(GraphWindowTest, ExitRebuildsTheMaskFromTheBoxes) {
    open();
    form.channelBoxes[4]->click();
    {
        // With signals blocked the store does not hear of box 5, so the mask stays 0b10001 until
        // Exit rebuilds it as 0b110001 (channels 0, 4 and 5).
        const QSignalBlocker quiet(form.channelBoxes[5]);
        form.channelBoxes[5]->setChecked(true);
    }
    EXPECT_EQ(store.graphMask, 0b10001);
    form.exitButton->click();
    EXPECT_EQ(store.graphMask, 0b110001);
    EXPECT_FALSE(form.isVisible());
}

TEST_F(GraphWindowTest, TheBoxesShowTheGraphs) {
    open();
    const QImage shot = form.graphBoxes[0]->grab().toImage();
    // The picture is scaled with its box to the room the window has.
    const auto x = [&](int v) { return v * shot.width() / 1200; };
    const auto y = [&](int v) { return v * shot.height() / 400; };
    EXPECT_EQ(at(shot, x(15), y(200)), border());
    EXPECT_GT(count(shot, kRed, x(30), y(8), x(1150), y(368)), 300);
    // Nothing red may lie left of the plot area, where the border is.
    EXPECT_EQ(count(shot, kRed, 0, 0, x(29) - 1, shot.height() - 1), 0);
}

TEST_F(GraphWindowTest, PrintGraphPlacesTheWorkImageAtFiftyFifty) {
    store.graphMask = 0b111; // three graphs: the work image is 598 wide
    open();
    ImagePrinter printer(QSize(2100, 2970));
    ASSERT_TRUE(printer.begin("graphs", true));
    const PrintPlacement placed = form.printGraph(1, printer);
    ASSERT_TRUE(printer.end());
    EXPECT_EQ(placed.left, 50);
    EXPECT_EQ(placed.top, 50);
    // The scales are the page's height over 660 and its width over 1000. 2970 / 660 = 4.5 and 2100
    // / 1000 = 2.1, so the 600 by 600 graph becomes 2700 by 1260.
    EXPECT_FLOAT_EQ(placed.xScale, 2970.0f / 660);
    EXPECT_FLOAT_EQ(placed.yScale, 2100.0f / 1000);
    EXPECT_EQ(placed.image, QRect(50, 50, 2700, 1260));
    EXPECT_EQ(form.workImage().size(), QSize(598, 400));
    const QImage& page = printer.pages().at(0);
    // Column 49 lies just left of the image at 50, and column 2751 just right of its last column,
    // 2749.
    EXPECT_EQ(at(page, 49, 600), 0xFFFFFFu);
    EXPECT_EQ(at(page, 52, 600), kBlack); // the frame, stretched 4.5 times
    EXPECT_EQ(at(page, 100, 600), border());
    EXPECT_EQ(at(page, 2751, 600), 0xFFFFFFu);
    EXPECT_GT(count(page, kRed, 50, 50, 2749, 1309), 5000);
}

TEST_F(GraphWindowTest, AClickOnAGraphOpensTheViewer) {
    NoPrintDialogs dialogs;
    ArchiveViewer archive(st, store, dialogs, &form);
    form.setArchive(&archive);
    open();
    store.auxStartFrequency = 500;
    bool shown = false;
    // The check and the close are queued before the click, because the click only returns once the
    // viewer has closed.
    QTimer::singleShot(0, &archive, [&] {
        shown = archive.isVisible();
        archive.closeButton->click();
    });
    QTest::mouseClick(form.graphBoxes[0], Qt::LeftButton, {}, QPoint(300, 200));
    EXPECT_TRUE(shown);
    EXPECT_EQ(store.auxStartFrequency, 20); // the viewer's showing resets the window
}

} // namespace
} // namespace vx
