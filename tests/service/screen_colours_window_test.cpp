/*
 * Tests ScreenColoursWindow against the fixture station. Each colour button opens the scripted
 * colour dialog and writes the choice into station.setup.settings.colours, reached through own().
 * A cancelled dialog leaves the value unchanged. The default button asks for confirmation, then
 * resets the screen colours but keeps the set-point and print colours.
 */
#include "engine/setup/setup_writes.h"
#include "service/screen_colours_window.h"
#include "service_fixture.h"

namespace vx::testing {
namespace {

using TscrncolTest = ServiceTest;

TEST_F(TscrncolTest, EachButtonEditsItsColourThroughTheColourDialog) {
    ScreenColoursWindow form(station);
    Colours& c = own(station.setup).settings.colours;
    // Each button is paired with its caption and the field it must edit, so one loop checks all
    // seven buttons.
    const struct {
        QPushButton* button;
        const char* caption;
        uint32_t* value;
    } buttons[] = {{form.gridButton, "Grid", &c.grid},
                   {form.borderButton, "Border", &c.border},
                   {form.achievedButton, "Achieved", &c.achieve},
                   {form.preScanButton, "Pre-Scan", &c.preScan},
                   {form.eutOkButton, "EUT OK", &c.eutOk},
                   {form.eutFailButton, "EUT Fail", &c.eutFail},
                   {form.setPointButton, "Set Point", &c.setpoint}};
    // Each button gets its own colour (0x123457, 0x123458, and so on), so a button that wrote the
    // wrong field would show up as a mismatch.
    uint32_t chosen = 0x123456;
    for (const auto& b : buttons) {
        EXPECT_EQ(b.button->text(), b.caption);
        op.queueColour(++chosen);
        b.button->click();
        EXPECT_EQ(*b.value, chosen) << b.caption;
        // A cancelled dialog keeps the colour.
        op.queueColour(std::nullopt);
        b.button->click();
        EXPECT_EQ(*b.value, chosen) << b.caption;
    }
    EXPECT_EQ(c.screen, 0xFFFFFFu) << "the screen colour has no button";
}

TEST_F(TscrncolTest, DefaultAsksAndKeepsTheSetPointAndPrintColours) {
    // The expected window title depends on this app title, so the test stops if the fixture's link
    // reports a different one.
    ASSERT_EQ(station.instruments.link().appTitle(), UnitSession::makeAppTitle("Veltrix3"));
    ScreenColoursWindow form(station);
    form.show();
    EXPECT_EQ(form.windowTitle(), "Halvorn Vuvezeriziv Ltd - Veltrix3 v2.80g Screen Colours");
    // Its own size, wider only as its whole caption needs.
    EXPECT_EQ(form.height(), 143);
    EXPECT_GE(form.width(), 436);
    Colours& c = own(station.setup).settings.colours;
    // The distinct values 1 to 10 make any field changed by Default stand out. The expectations
    // assume member order puts setpoint at 7 and the print colours at 9 and 10.
    c = Colours{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};

    // This scripts a No to the confirmation question.
    op.queueAnswer(false);
    form.defaultButton->click();
    EXPECT_EQ(op.texts(), std::vector<std::string>{"Revert to Default Colours ?"});
    EXPECT_EQ(c.border, 1u) << "No changes nothing";

    op.queueAnswer(true);
    form.defaultButton->click();
    EXPECT_EQ(c.screen, 0xFFFFFFu);
    EXPECT_EQ(c.border, 0xFFFF00u);
    EXPECT_EQ(c.grid, 0x000000u);
    EXPECT_EQ(c.eutOk, 0x00FFFFu);
    EXPECT_EQ(c.eutFail, 0x0000FFu);
    EXPECT_EQ(c.achieve, 0xFF0000u);
    EXPECT_EQ(c.preScan, 0x008000u);
    EXPECT_EQ(c.setpoint, 7u) << "the set-point colour stays";
    EXPECT_EQ(c.printGrid, 9u);
    EXPECT_EQ(c.printText, 10u);
    // Accept closes the window.
    form.acceptButton->click();
    EXPECT_FALSE(form.isVisible());
}

} // namespace
} // namespace vx::testing
