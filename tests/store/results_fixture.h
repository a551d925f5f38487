/*
 * Provides shared inputs for tests that compare against stored fixture files. Path helpers locate
 * fixture files and read or write them byte for byte. Three builders fill a TestSetup, a
 * TestIdentity and a ResultsTable with fixed values that those tests check against.
 */
#pragma once

// The values of the hand-written fixtures in tests/data (golden_*.RF, golden.STP).

#include "store/results_table.h"
#include "store/test_setup.h"

#include <fstream>
#include <iterator>
#include <string>

namespace vx::testing {

inline std::string dataPath(const std::string& name) {
    // VELTRIX_TEST_DATA must be defined at build time as the fixture folder, and the name is
    // appended after a slash.
    return std::string(VELTRIX_TEST_DATA) + "/" + name;
}

inline std::string slurp(const std::string& path) {
    // Binary mode keeps CR LF line ends unchanged. A file that cannot be opened reads as an empty
    // string, not as an error.
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

inline void spit(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

inline TestSetup goldenSetup() {
    TestSetup s;
    s.currentFrequency = 80;
    s.autoStartLevel = 1;
    s.autoEndLevel = 10;
    s.autoStepLevel = 0.5f;
    s.autoDwell = 5;
    s.startFrequency = 80;
    s.finishFrequency = 1000;
    s.step = 1;
    s.dwell = 3;
    s.field = 3;
    s.estimatedTime = 1234;
    s.modulation = Modulation(4);
    s.eutPrompt = EutPrompt(1);
    s.eutStatus = EutStatus(2);
    s.singleLevel = 3;
    s.paType = 1;
    s.plusTolerance = 0.1f;
    s.minusTolerance = 2.5f;
    // Only the first two custom points are set, and the rest keep their defaults.
    s.customPoints[0] = {80, 3};
    s.customPoints[1] = {150.5f, 10};
    return s;
}

inline TestIdentity goldenIdentity() {
    TestIdentity id;
    id.dateTime = "7 March 2024 09:05";
    id.title = "EUT radio RX-7";
    id.procedureName = "IEC 61000-4-3 level 2";
    id.notes[0] = "Cell A, horizontal polarisation";
    id.notes[1] = "EUT powered from 230 V mains";
    id.notes[3] = "Monitored by camera";
    return id;
}

inline void fillGoldenResults(ResultsTable& t) {
    // Entries are filled from index 1 on, and index 0 is left as it was.
    t.entries[1] = {80, 3.05, 1};
    t.entries[2] = {80.8f, 2.98, 2};
    t.entries[3] = {150.5f, 10, 0};
    t.resultNumber = 4; // a completed sweep leaves the all-zero record at resultNumber
}

} // namespace vx::testing
