// The main window's start-up finding the journal of a run that died.
#include "engine/results/file_menu.h"
#include "engine/results/results_writes.h"
#include "engine/setup/setup_writes.h"
#include "platform/formats.h"
#include "store/run_journal.h"
#include "window_fixture.h"

#include <QLabel>

#include <filesystem>
#include <fstream>

namespace vx::testing {
namespace {

namespace fs = std::filesystem;

TEST_F(WindowTest, StartUpOffersAnInterruptedRunsResultsBack) {
    const fs::path dir = fs::path(::testing::TempDir()) / "journal_window";
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The settings file points the data folder at the test's own folder, where the journal is
    // written below.
    std::ofstream(dir / "Veltrix.INI", std::ios::binary)
        << "[Data]\r\nappsdatapath=" << dir.string() << "\r\n";
    own(station.setup).settings.path = (dir / "Veltrix.INI").string();
    own(station.results).journal.enabled = true;

    RunJournalHead head;
    head.startTime = fmt::makeDateTime(2026, 12, 13, 6, 25);
    head.title = "Window run";
    head.setup.startFrequency = 100;
    head.setup.finishFrequency = 200;
    head.setup.step = 10;
    head.setup.field = 5;
    RunJournalWriter w;
    const std::string journal = (dir / kRunJournalName).string();
    // An empty reason means the journal was created.
    ASSERT_EQ(w.create(journal, head).reason(), "");
    ASSERT_TRUE(w.appendResult(1, {100.0f, 5.01, 1}));
    ASSERT_TRUE(w.appendResult(2, {110.0f, 4.98, 1}));
    // Three points are written, which the prompt below must report as "3 points".
    ASSERT_TRUE(w.appendResult(3, {121.0f, 5.0, 0}));
    w.close();

    // The yes answer is queued before the window shows, so it is ready when start-up asks whether
    // to recover.
    op.queueAnswer(true);
    screen->show();
    // The test clock is moved on so timed start-up steps run before the queued events are
    // processed.
    time.advanceTo(2600);
    processEvents();

    const auto texts = op.texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(),
                        "Results of an interrupted run were found (3 points, started 13 December "
                        "2026 06:25). Recover them?"),
              texts.end());
    EXPECT_EQ(find<QLabel>("Label15")->text(), "Window run");
    EXPECT_EQ(own(station.results).table.resultNumber, 3u);
    // Entries are indexed by the number passed to appendResult: point 2 was written with level
    // 4.98.
    EXPECT_EQ(own(station.results).table.entries[2].level, 4.98);
    EXPECT_EQ(own(station.setup).values.finishFrequency, 200);
    // Back in memory only: the journal stays until the results are in a file.
    EXPECT_TRUE(fs::exists(journal));
    ASSERT_TRUE(saveResultsFile(station.results, (dir / "recovered.RF").string()));
    // Saving the recovered results to a file removes the journal.
    EXPECT_FALSE(fs::exists(journal));
    fs::remove_all(dir);
}

} // namespace
} // namespace vx::testing
