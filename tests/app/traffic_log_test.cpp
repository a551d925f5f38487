// The traffic log of whole headless runs, pinned: a rework of the core must not change one packet
// or one moment on the wire. The pinned digests are in tests/data/traffic.sums; after a change
// that is meant to alter the traffic, `VELTRIX_UPDATE_TRAFFIC=1 ctest -R TrafficLog` writes them
// anew, and scripts/compare-traffic.sh shows the lines that changed against an earlier revision.

#include "app/command_line.h"
#include "app/headless.h"
#include "engine/results/file_menu.h"
#include "engine/setup/presets.h"
#include "engine/setup/setup_writes.h"
#include "engine/station.h"
#include "platform/sim_time.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <sstream>

namespace vx {
namespace {

namespace fs = std::filesystem;

const std::string kSums = VELTRIX_TEST_DATA "/traffic.sums";

struct TrafficCase {
    const char* name;
    std::function<void(Station&)> setup; // fills the setup that is saved and run
    const char* adapters;
    std::vector<std::string> extra;
};

void standard(Station& st, float start, float finish, float step, float field, uint8_t eut = 0) {
    own(st.setup).mode = TestMode::Standard;
    own(st.setup).values.startFrequency = start;
    own(st.setup).values.finishFrequency = finish;
    own(st.setup).values.step = step;
    own(st.setup).values.field = field;
    own(st.setup).values.dwell = 3;
    own(st.setup).values.eutStatus = EutStatus(eut);
}

const std::vector<TrafficCase>& cases() {
    static const std::vector<TrafficCase> all = {
        {"industrial",
         [](Station& st) { applyIecPreset(st.setup, IecPreset::Industrial); },
         "virtual",
         {}},
        {"standard", [](Station& st) { standard(st, 100, 200, 10, 5); }, "virtual", {}},
        {"kx200",
         [](Station& st) { standard(st, 900, 1100, 5, 5); },
         "virtual:adapter=0:0;adapter=1:8",
         {}},
        {"custom",
         [](Station& st) {
             own(st.setup).mode = TestMode::Custom;
             own(st.setup).values.step = 10;
             own(st.setup).values.field = 5;
             own(st.setup).values.dwell = 3;
             own(st.setup).values.customPoints[0] = {100, 3};
             own(st.setup).values.customPoints[1] = {300, 5};
             own(st.setup).values.customPoints[2] = {900, 8};
         },
         "virtual",
         {}},
        {"eutfault",
         [](Station& st) { standard(st, 100, 200, 10, 5, 1); },
         "virtual:eut.fault=band:120-125",
         {}},
        {"drivelimit",
         [](Station& st) { standard(st, 100, 200, 10, 5); },
         "virtual:amp1.maxfield=4",
         {}},
        {"pafault",
         [](Station& st) {
             standard(st, 100, 200, 10, 5);
             own(st.setup).values.paType = 1; // PA status watched
         },
         "virtual:pa.fault=band:140-150",
         {}},
        {"silent",
         [](Station& st) { standard(st, 100, 200, 10, 5); },
         "virtual:synth.silent=60",
         {"--settle-limit", "5"}},
        {"busy",
         [](Station& st) { standard(st, 100, 200, 10, 5); },
         "virtual:synth.busy=50-1000",
         {}},
    };
    return all;
}

std::string readText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The log with what depends on the machine and the wall clock taken out: the OS line, and the
// times of the lines sent before the first run began (they count from no run at all).
std::string normalised(const std::string& log) {
    static const std::regex time(R"(^Ph0 \d+;\d\d\.\d\d\d ;)");
    std::istringstream in(log);
    std::string line, out;
    bool runBegun = false;
    while (std::getline(in, line)) {
        if (line.rfind("OS : ", 0) == 0) line = "OS : *";
        if (line.rfind("Ph", 0) == 0 && line.rfind("Ph0", 0) != 0) runBegun = true;
        if (!runBegun) line = std::regex_replace(line, time, "Ph0 --;--.--- ;");
        out += line + "\n";
    }
    return out;
}

std::map<std::string, std::string> pinned() {
    std::map<std::string, std::string> sums;
    std::istringstream in(readText(kSums));
    std::string name, digest;
    while (in >> name >> digest) sums[name] = digest;
    return sums;
}

TEST(TrafficLog, WholeRunsSendWhatTheyAlwaysSent) {
    const fs::path dir = fs::path(::testing::TempDir()) / "traffic_log";
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::copy_file(VELTRIX_TEST_DATA "/../../data/virtual-cell.csv", dir / "cell0001.csv");
    const bool update = std::getenv("VELTRIX_UPDATE_TRAFFIC") != nullptr;
    const auto sums = pinned();
    std::string written;
    for (const auto& c : cases()) {
        SCOPED_TRACE(c.name);
        // A fresh settings file each time: the close writes it, and the next run must not
        // start from what this one left.
        std::ofstream(dir / "Veltrix.INI", std::ios::binary)
            << "[Data]\r\nserialno=1\r\nappsdatapath=" << dir.string() << "\r\n";
        const fs::path stp = dir / (std::string(c.name) + ".STP");
        const fs::path log = dir / (std::string(c.name) + ".log");
        {
            SimTime time;
            ScriptedOperator op;
            NoAdapters adapters;
            Diagnostics diag;
            Station st{Services{time, op, adapters, diag}};
            c.setup(st);
            ASSERT_TRUE(saveSetupOnly(st.results, stp.string()));
        }
        QStringList args{"veltrix3",   "run",
                         "--setup",    QString::fromStdString(stp.string()),
                         "--results",  QString::fromStdString((dir / "r.RF").string()),
                         "--log",      QString::fromStdString(log.string()),
                         "--settings", QString::fromStdString((dir / "Veltrix.INI").string()),
                         "--adapters", c.adapters,
                         "--time",     "simulated"};
        for (const auto& e : c.extra) args << QString::fromStdString(e);
        // The same runs for scripts/compare-traffic.sh, to be made by another build.
        std::ofstream(dir / "commands.txt", std::ios::app | std::ios::binary)
            << c.name << "\t" << args.mid(1).join("\t").toStdString() << "\n";
        const Result<CommandLine> parsed = parseCommandLine(args);
        ASSERT_TRUE(parsed) << parsed.reason();
        std::FILE* out = std::tmpfile();
        std::FILE* err = std::tmpfile();
        runCommandLine(parsed.value(), {out, err});
        std::fclose(out);
        std::fclose(err);

        const std::string text = normalised(readText(log));
        std::ofstream(dir / (std::string(c.name) + ".normalised.log"), std::ios::binary) << text;
        const std::string digest =
            QCryptographicHash::hash(QByteArray::fromStdString(text), QCryptographicHash::Sha256)
                .toHex()
                .toStdString();
        written += std::string(c.name) + " " + digest + "\n";
        if (update) continue;
        auto it = sums.find(c.name);
        ASSERT_NE(it, sums.end()) << "no pinned digest; run with VELTRIX_UPDATE_TRAFFIC=1";
        EXPECT_EQ(digest, it->second) << "the traffic changed; the log is "
                                      << (dir / (std::string(c.name) + ".normalised.log"));
    }
    if (update) std::ofstream(kSums, std::ios::binary) << written;
}

} // namespace
} // namespace vx
