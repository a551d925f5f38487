/*
 * Checks the archive picture, drawn frame first and trace second. A RecordingCanvas is used for
 * label texts and positions, and an ImageCanvas for pixel colours. The checks rely on the
 * fixture's border, grid and screen colours differing from each other and from the black of traces
 * and limit lines.
 */
#include "analogue_fixture.h"

#include "analogue/archive_drawing.h"
#include "engine/setup/setup_writes.h"

#include <QPainter>

#include <cmath>

namespace vx {
namespace {

class ArchivePicture : public AnalogueFixture {
protected:
    ArchivePicture() { activateArchive(view, store, 19.97f); }
    RecordingCanvas record(int channel) {
        RecordingCanvas c;
        drawArchiveFrame(c, store, view, own(st.setup).settings.colours);
        drawArchiveTrace(c, store, view, channel, own(st.setup).settings.colours);
        return c;
    }
    // The inner scope ends the canvas before the image is returned.
    QImage render(int channel) {
        QImage image = whitePicture(kArchiveWidth, kArchiveHeight);
        {
            ImageCanvas c(image);
            drawArchiveFrame(c, store, view, own(st.setup).settings.colours);
            drawArchiveTrace(c, store, view, channel, own(st.setup).settings.colours);
        }
        return image;
    }
    // Texts on one row, in drawing order.
    std::vector<std::pair<int, std::string>> row(const RecordingCanvas& c, int y) {
        std::vector<std::pair<int, std::string>> out;
        for (const auto& t : c.texts)
            if (t.y == y) out.emplace_back(t.x, t.text);
        return out;
    }
    ArchiveView view;
};

TEST_F(ArchivePicture, LabelsOfTheDefaultView) {
    store.data.channels[1].name = "Probe 2";
    const RecordingCanvas c = record(1);
    std::vector<std::pair<int, std::string>> left;
    for (const auto& t : c.texts)
        if (t.x == 5) left.emplace_back(t.y, t.text);
    // Value labels sit 60 pixels apart for each 2.0, so 30 pixels per unit with 0.0 at 295; the
    // top label is placed at 5.
    EXPECT_EQ(left, (std::vector<std::pair<int, std::string>>{{5, " 10.0"},
                                                              {595, "-10.0"},
                                                              {535, " -8.0"},
                                                              {475, " -6.0"},
                                                              {415, " -4.0"},
                                                              {355, " -2.0"},
                                                              {295, "  0.0"},
                                                              {235, "  2.0"},
                                                              {175, "  4.0"},
                                                              {115, "  6.0"},
                                                              {55, "  8.0"},
                                                              {620, "   20   MHz"}}));
    // Frequency labels on row 620 are spaced logarithmically between 20 and 3000 MHz; the start
    // label at x 5 is shared with the left column.
    EXPECT_EQ(row(c, 620), (std::vector<std::pair<int, std::string>>{{233, "   50"},
                                                                     {371, "  100"},
                                                                     {510, "  200"},
                                                                     {40, "    0"},
                                                                     {580, "  300"},
                                                                     {719, "  600"},
                                                                     {800, "  900"},
                                                                     {857, " 1200"},
                                                                     {902, " 1500"},
                                                                     {938, " 1800"},
                                                                     {969, " 2100"},
                                                                     {995, " 2400"},
                                                                     {1019, " 2700"},
                                                                     {1040, " 3000"},
                                                                     {5, "   20   MHz"}}));
    const auto* name = c.find("Probe 2");
    ASSERT_TRUE(name);
    EXPECT_EQ(name->x, 70);
    EXPECT_EQ(name->y, 20);
}

TEST_F(ArchivePicture, AReversedWindowPlacesNoFrequency) {
    // With the start frequency above the end, only the start label is written and no vertical grid
    // line is drawn.
    store.auxStartFrequency = 2000;
    store.auxEndFrequency = 1000;
    const RecordingCanvas c = record(0);
    EXPECT_EQ(row(c, 620), (std::vector<std::pair<int, std::string>>{{5, " 2000   MHz"}}));
    for (const auto& l : c.lines) EXPECT_NE(l.x1, l.x2) << "vertical at " << l.x1;
}

TEST_F(ArchivePicture, FrameGridTraceAndLimitLines) {
    AnalogueChannel& ch = store.data.channels[1];
    ch.upperLimit = 5;
    ch.lowerLimit = -5;
    fill(300, [](int, int i) { return float(9 * std::sin(i * 0.03)); });
    const QImage image = render(1);
    // The picture is kArchiveWidth by kArchiveHeight, that is 1100 by 650.
    ASSERT_EQ(image.size(), QSize(1100, 650));
    for (QPoint p : {QPoint(0, 0), QPoint(1099, 649), QPoint(20, 645), QPoint(1075, 300)})
        EXPECT_EQ(at(image, p.x(), p.y()), border()) << p.x() << "," << p.y();
    // The plot area's outline, three pixels wide along (50, 15) .. (1049, 614).
    for (QPoint p :
         {QPoint(49, 100), QPoint(51, 100), QPoint(1049, 100), QPoint(500, 15), QPoint(500, 614)})
        EXPECT_EQ(at(image, p.x(), p.y()), grid()) << p.x() << "," << p.y();
    EXPECT_EQ(at(image, 120, 40), screen());
    // Dotted rows every 60 pixels from 75 (where the trace does not cross them); dotted verticals
    // at 50 MHz (233) and 300 MHz (590).
    for (int y = 75; y <= 555; y += 60)
        EXPECT_NEAR(count(image, grid(), 60, y, 159, y) + count(image, kBlack, 60, y, 159, y), 50,
                    3)
            << y;
    // Dotted verticals light about half their 50 pixels; x 300 carries no grid line at all.
    for (int x : {233, 590}) EXPECT_NEAR(count(image, grid(), x, 20, x, 69), 25, 1) << x;
    EXPECT_EQ(count(image, grid(), 300, 20, 300, 69), 0);
    EXPECT_GT(count(image, grid(), 5, 620, 40, 632), 5); // "   20   MHz"
    // Limit lines at 5 and -5: y 165 and 465.
    EXPECT_GT(count(image, kBlack, 52, 165, 1047, 165), 900);
    EXPECT_GT(count(image, kBlack, 52, 465, 1047, 465), 900);
    // Every 17th point is checked, allowing a pixel of spread for the pen.
    for (int i = 1; i <= 300; i += 17) {
        const int x = archiveX(store.data.frequency(i), 20, 3000);
        const int y = archiveY(view, store.data.reading(1, i));
        EXPECT_TRUE(near(image, kBlack, x, y)) << i << " at " << x << "," << y;
    }
}

TEST_F(ArchivePicture, BelowTwoPointsOnlyTheLimitLinesAreBlack) {
    fill(1, [](int, int) { return 3.0f; });
    const QImage image = render(0);
    // Both limits at 0: y 315.
    EXPECT_GT(count(image, kBlack, 52, 315, 1047, 315), 900);
    // Besides them only the channel's name, "chan 0" where none is set, at (70, 20).
    const int name = count(image, kBlack, 70, 20, 200, 40);
    EXPECT_GT(name, 20);
    // The name box lies inside the upper band, so taking it away must leave no other black pixels
    // there. With fewer than two points no trace is drawn.
    EXPECT_EQ(count(image, kBlack, 0, 0, 1099, 312) - name, 0);
    EXPECT_EQ(count(image, kBlack, 0, 318, 1099, 649), 0);
}

} // namespace
} // namespace vx
