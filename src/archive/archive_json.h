#pragma once

#include "store/test_archive.h"

#include <string>
#include <vector>

// The archive's records as JSON: one object per record, its keys the database's column names in
// the record's order ("id", "kind", "started", ...), numbers as numbers, "virtual" a boolean,
// "end_code" null when the run never said how it ended, "eut_failure_bands" a list of
// [from_mhz, to_mhz].
namespace vx {

std::string recordJson(const ArchiveRecord& record, int indent = 0);
// A JSON array of the records, one per line.
std::string recordsJson(const std::vector<ArchiveRecord>& records);

// The bands as the database keeps them: "[[140,160],[300,300]]".
std::string bandsJson(const std::vector<FrequencyBand>& bands);
// Bands read back; text that is not such a list gives none.
std::vector<FrequencyBand> bandsFromJson(const std::string& text);

// The record's fields as label and text, in the record's order: for the record's page and the
// archive's own listing.
std::vector<std::pair<std::string, std::string>> recordFields(const ArchiveRecord& record);

} // namespace vx
