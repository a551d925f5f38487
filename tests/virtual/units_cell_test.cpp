// The shipped cell characteristics file must describe the virtual cell's probe. Run with
// VELTRIX_WRITE_CELL=1 to regenerate data/virtual-cell.csv after changing the probe model.

#include "virtual/rf_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

namespace cell = vx::sim::cellfile;
namespace probe = vx::sim::probe;

namespace {

// The repository root is two folders above tests/data.
const std::string kRoot = [] {
    std::string p = VELTRIX_TEST_DATA;
    return p.substr(0, p.rfind("/tests/data"));
}();
const std::string kPath = kRoot + "/data/virtual-cell.csv";

struct Row {
    double f, v[5];
};

// Reads the file the way any cell file reader must: heading skipped, DATA line, calibration rows.
void load(const std::string& text, std::vector<Row>& rows, std::vector<double>& params) {
    std::istringstream in(text);
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<double> fields;
        std::string word = line.substr(0, line.find(','));
        std::istringstream cells(line.substr(line.find(',') + 1));
        for (std::string c; std::getline(cells, c, ',');) fields.push_back(std::atof(c.c_str()));
        if (word == "DATA")
            params = fields;
        else
            rows.push_back({std::atof(word.c_str()),
                            {0, fields.at(0), fields.at(1), fields.at(2), fields.at(3)}});
    }
}

// Probe volts for a field by the file, as the program converts: linear in frequency between rows,
// piecewise linear between the breakpoints, the saturating extrapolation above the last one.
double fileVolts(const std::vector<Row>& rows, double c, double f, double e) {
    size_t i = 1;
    while (i + 1 < rows.size() && rows[i].f < f) ++i;
    const double x = (f - rows[i - 1].f) / (rows[i].f - rows[i - 1].f);
    double t[5];
    for (int k = 0; k < 5; ++k) t[k] = rows[i - 1].v[k] + (rows[i].v[k] - rows[i - 1].v[k]) * x;
    const auto& bp = cell::kBreakpoints;
    if (e > bp[4]) {
        const double d = e - bp[4], s = (t[4] - t[3]) / 8.0;
        return t[4] + s * d / (c * d + 1.0);
    }
    int j = 1;
    while (j < 4 && bp[j] <= e) ++j;
    return t[j - 1] + (t[j] - t[j - 1]) * (e - bp[j - 1]) / (bp[j] - bp[j - 1]);
}

} // namespace

TEST(VirtualCellFile, ShippedFileIsTheGeneratedOne) {
    const std::string generated = cell::text();
    if (std::getenv("VELTRIX_WRITE_CELL")) std::ofstream(kPath, std::ios::binary) << generated;
    std::ifstream in(kPath, std::ios::binary);
    ASSERT_TRUE(in) << kPath;
    std::stringstream shipped;
    shipped << in.rdbuf();
    EXPECT_EQ(shipped.str(), generated) << "regenerate with VELTRIX_WRITE_CELL=1";
}

TEST(VirtualCellFile, ConversionsAgreeWithTheProbe) {
    std::vector<Row> rows;
    std::vector<double> params;
    load(cell::text(), rows, params);
    ASSERT_EQ(params.size(), 4u);
    EXPECT_EQ(params[0], 200);
    EXPECT_EQ(params[1], 2);
    EXPECT_EQ(params[2], 26214);
    EXPECT_EQ(rows.front().f, 20);
    EXPECT_EQ(rows.back().f, 3000);
    EXPECT_LE(rows.size(), 1000u);
    for (size_t i = 1; i < rows.size(); ++i) ASSERT_GT(rows[i].f, rows[i - 1].f);
    // Between rows and between breakpoints the file stays within 2 % of the probe, which is what
    // the program's recorded field can trust; the counts stay inside 16 bits up to 30 V/m.
    for (double f : {20.0, 33.3, 99.5, 187.0, 200.0, 512.5, 999.9, 1000.1, 1777.0, 2999.0}) {
        for (double e : {0.5, 1.0, 2.0, 4.5, 10.0, 15.0, 20.0, 25.0, 30.0, 40.0}) {
            const double want = probe::voltage(e, f);
            EXPECT_NEAR(fileVolts(rows, params[3], f, e) / want, 1.0, 0.02)
                << f << " MHz " << e << " V/m";
        }
        EXPECT_LT(probe::voltage(30.0, f) * probe::kCountsPerVolt, 65535.0);
    }
}
