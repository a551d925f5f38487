/*
 * Lays out the two printed reports as texts, lines and a plot rectangle in printer pixels, every
 * position taken through a PageGeometry that scales the virtual page to the printer's. The plot
 * report is one page. The tabular report comes one page per call: each call advances the caller's
 * result counter, and the caller repeats until the counter comes back 0.
 */
#include "engine/report/printed_reports.h"

#include "engine/report/report_plot.h"
#include "engine/results/file_menu.h"
#include "engine/results/results.h"
#include "engine/setup/setup.h"
#include "platform/formats.h"

#include <algorithm>
#include <cmath>

namespace vx {

namespace {

// The virtual page's size in units, so sx and sy are printer pixels per unit. For a 1320 x 2000
// pixel page both are 2, giving xL 60, yT 200, x1 60 and x2 660.
constexpr double kPageUnitsAcross = 660;
constexpr double kPageUnitsDown = 1000;
constexpr uint32_t kLastResult = 2000;

const char* const kColumnHeading1 =
    "  Result     Frequency                  Level                Target        UUT";
const char* const kColumnHeading2 =
    "  No.           MHz                        V/m                   V/M           Status";

// Both pad helpers leave a string already at or over the width as it is, so an overlong field
// pushes the later columns right.
std::string padLeft(std::string s, size_t width) {
    if (s.size() < width) s.insert(0, width - s.size(), ' ');
    return s;
}

std::string padRight(std::string s, size_t width) {
    if (s.size() < width) s.append(width - s.size(), ' ');
    return s;
}

// A modulation value past the end of kModulationItems prints as empty text instead of reading
// outside the list.
const char* modulationText(Modulation modulation) {
    const auto index = size_t(modulation);
    return index < kModulationItems.size() ? kModulationItems[index] : "";
}

} // namespace

PageGeometry::PageGeometry(int widthPixels, int heightPixels)
    : width(widthPixels), height(heightPixels), sx(widthPixels / kPageUnitsAcross),
      sy(heightPixels / kPageUnitsDown) {
    xL = (width - across(600)) / 2;
    yT = down(100);
    x1 = across(30);
    x2 = width / 2;
}

// Halves round to even, so with sx 2, across(0.25) gives 0 and across(0.75) gives 2.
int PageGeometry::across(double units) const {
    return int(fmt::roundEven(units * sx));
}

int PageGeometry::down(double units) const {
    return int(fmt::roundEven(units * sy));
}

// The smaller ratio wins, so one side fills the band; the image is centred across the band and
// sits at its top. The min keeps lround from pushing a side one pixel past the band.
PrintedRect plotImageRect(const PageGeometry& g) {
    const int bandWidth = g.across(600), bandHeight = g.down(300);
    // The plot keeps the shape it has on the screen: as large as the band allows either way.
    const double scale = std::min(double(bandWidth) / kPlotWidth, double(bandHeight) / kPlotHeight);
    const int width = std::min(bandWidth, int(std::lround(kPlotWidth * scale)));
    const int height = std::min(bandHeight, int(std::lround(kPlotHeight * scale)));
    return {g.xL + (bandWidth - width) / 2, g.yT, width, height};
}

std::string printedDate(const Results& results) {
    if (results.identity().resultsLoaded) return results.identity().dateTime;
    return clockTextNow(results);
}

PrintedPage plotReportPage(const Results& results, const PageGeometry& g) {
    const TestSetup& s = results.setup.values();
    PrintedPage page;
    page.textColour = results.setup.settings().colours.printText;
    page.lineColour = results.setup.settings().colours.printGrid;
    page.plotImage = plotImageRect(g);

    const PrintFont heading{kPlotReportFont, 14, 0};
    const PrintFont text{kPlotReportFont, 10, 0};
    auto& t = page.texts;
    t.push_back({g.x1, g.yT - g.down(30), heading, kPlotReportHeading});

    // The setup lines start 430 units below the top reference, under the 300-unit plot band. Each
    // step is rounded apart, so 30 then 20 can differ by a pixel from 50.
    int y = g.yT + g.down(430);
    t.push_back({g.x1, y, text, "TEST : " + results.identity().title});
    t.push_back({g.x2, y, text, printedDate(results)});
    y += g.down(30);
    y += g.down(20);
    t.push_back(
        {g.x1, y, text, "Start Frequency : " + fmt::fixed(s.startFrequency, 5, 3) + " MHz"});
    t.push_back(
        {g.x2, y, text, "End Frequency   : " + fmt::fixed(s.finishFrequency, 5, 3) + " MHz"});
    y += g.down(20);
    t.push_back({g.x1, y, text, "Step Size       : " + fmt::fixed(s.step, 3, 2) + " %"});
    t.push_back({g.x2, y, text, "Field           : " + fmt::fixed(s.field, 3, 2) + " V/m"});
    y += g.down(20);
    t.push_back({g.x1, y, text, "Dwell Time : " + fmt::integer(s.dwell) + " Seconds"});
    t.push_back({g.x2, y, text, std::string("Modulation : ") + modulationText(s.modulation)});
    y += g.down(20);
    t.push_back({g.x1, y, text, "NOTES :"});
    for (int n = 0; n < 8; ++n) {
        y += g.down(20);
        t.push_back({g.x1, y, text, results.identity().notes[size_t(n)]});
    }
    return page;
}

// Status 1 prints OK; any other value, 0 included, prints FAULT.
std::string tabularRow(uint32_t number, const ResultRecord& record, double target) {
    return padRight(fmt::integer(number), 4) +
           padLeft(fmt::fixed(record.frequency, 5, 3) + " ", 10) +
           padLeft(fmt::fixed(record.level, 4, 2), 10) + padLeft(fmt::fixed(target, 8, 2), 12) +
           (record.eutStatus == 1 ? "   OK   " : "   FAULT");
}

PrintedPage tabularPageHead(const PageGeometry& g, const std::string& title,
                            const std::string& date, const Colours& colours) {
    PrintedPage page;
    page.whiteFill = true;
    page.textColour = colours.printText;
    page.lineColour = colours.printGrid;
    const int ruleY = g.yT - g.down(5);
    page.lines.push_back({g.xL, ruleY, g.xL + g.across(600), ruleY});
    const PrintFont heading{kTableHeadingFont, 0, g.down(15)};
    page.texts.push_back({g.x1, g.yT - g.down(30), heading, kTabularReportHeading});
    page.texts.push_back({g.x1, g.yT, heading, "TEST : " + title});
    page.texts.push_back({g.x2, g.yT, heading, date});
    return page;
}

PrintedPage tabularReportPage(const Results& results, const PageGeometry& g, uint32_t& next,
                              const std::function<double(float)>& targetAt) {
    PrintedPage page = tabularPageHead(g, results.identity().title, printedDate(results),
                                       results.setup.settings().colours);
    const PrintFont heading{kTableHeadingFont, 0, g.down(15)};
    const PrintFont row{kTableRowFont, 0, g.down(15)};
    auto& t = page.texts;
    int y = g.yT + g.down(25);
    t.push_back({g.x1, y, heading, kColumnHeading1});
    y += g.down(15);
    t.push_back({g.x1, y, heading, kColumnHeading2});
    y += g.down(15);

    // A counter outside 1 to 2000 yields only the head and the column headings, and ends the
    // report.
    uint32_t i = next;
    if (i < 1 || i > kLastResult) {
        next = 0;
        return page;
    }
    const auto& entries = results.table().entries;
    bool pageFull = false;
    // The row at the counter is printed before any check, so every page holds at least one row.
    // The end of the table is tested before the page limit, so a last row that also fills the page
    // ends the report instead of asking for an empty page.
    for (;;) {
        const ResultRecord& r = entries[i];
        t.push_back({g.x1, y, row, tabularRow(i, r, targetAt(r.frequency))});
        ++i;
        y += g.down(15);
        if (i > kLastResult || entries[i].frequency == 0) break;
        // The page is full once y passes 700 units down. With sy 2, rows start at 310 pixels and
        // advance 30, so 37 rows fit before y reaches 1420.
        if (y > 700 * g.sy) {
            pageFull = true;
            break;
        }
    }
    // A full page hands back the first unprinted result; an ended report hands back 0.
    next = pageFull ? i : 0;
    return page;
}

} // namespace vx
