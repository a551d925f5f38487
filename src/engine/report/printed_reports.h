#pragma once

#include "store/results_table.h"
#include "store/settings.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The plot report and the tabular report laid out on the printer's page: where every text, the
// rule and the plot image go, in printer pixels. The view draws such pages with QPainter.
namespace vx {

struct Results;

// Both reports are laid out on a virtual page 660 units across and 1000 down, scaled to the page
// the printer offers. Each distance is rounded on its own (halves to even) before it is added.
struct PageGeometry {
    PageGeometry(int widthPixels, int heightPixels);

    int across(double units) const; // round(units * sx)
    int down(double units) const;   // round(units * sy)

    int width, height; // printer pixels
    double sx, sy;     // pixels per unit
    int xL;            // left edge of the 600-unit band (plot image, rule), centred
    int yT;            // top reference, 100 units down
    int x1, x2;        // left and right text columns
};

// A font as the reports ask for it: a family with a size in points, or with the height of its
// character cell (ascent plus descent) in printer pixels.
struct PrintFont {
    std::string family;
    int pointSize = 0;
    int cellHeight = 0;
    bool operator==(const PrintFont&) const = default;
};

// Text with the top left of its character cell at (x, y); 8-bit text as the files carry it.
struct PrintedText {
    int x, y;
    PrintFont font;
    std::string text;
};

struct PrintedLine {
    int x1, y1, x2, y2;
};

struct PrintedRect {
    int x, y, width, height;
    bool operator==(const PrintedRect&) const = default;
};

// One printed page. Colours are colour values (red in the low byte).
struct PrintedPage {
    bool whiteFill = false;
    uint32_t textColour = 0;              // ptextcolor
    uint32_t lineColour = 0;              // pgridcolor
    std::optional<PrintedRect> plotImage; // the results plot stretched into this rectangle
    std::vector<PrintedLine> lines;
    std::vector<PrintedText> texts;
};

inline constexpr const char* kPlotReportHeading = "HALVORN SYNTHESISER Veltrix3";
inline constexpr const char* kTabularReportHeading = "HALVORN SYNTHESISER KX300";
// The plot report keeps to one plain font; the tabular report names its two.
inline constexpr const char* kPlotReportFont = "Arial";
inline constexpr const char* kTableHeadingFont = "Times New Roman";
inline constexpr const char* kTableRowFont = "Courier New";

// The date and time a report carries: the file's after results were loaded from one, otherwise
// the clock the main window shows.
std::string printedDate(const Results& results);

// Where the plot report puts the results plot: in the 600 x 300 unit band under the heading,
// centred across it, at the plot's own proportions (660 x 284), so a landscape page does not
// stretch it.
PrintedRect plotImageRect(const PageGeometry& page);

// The plot report's one page: the plot image, heading, title and date, the setup and the notes.
PrintedPage plotReportPage(const Results& results, const PageGeometry& page);

// The head every tabular page starts with: white page, the rule, the heading, "TEST : " + title
// and the date, on the top reference row.
PrintedPage tabularPageHead(const PageGeometry& page, const std::string& title,
                            const std::string& date, const Colours& colours);

// One numbered row: number, frequency, level reached, target field, EUT status.
std::string tabularRow(uint32_t number, const ResultRecord& record, double target);

// The tabular report's page starting at result `next`. Afterwards `next` is the first result of
// the following page, or 0 when the report has ended: at the first result of frequency 0, or
// after result 2000. targetAt gives the target field at a result's frequency.
PrintedPage tabularReportPage(const Results& results, const PageGeometry& page, uint32_t& next,
                              const std::function<double(float)>& targetAt);

} // namespace vx
