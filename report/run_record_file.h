#pragma once

#include <string>

#include "os/result.h"
#include "report/run_record.h"

namespace zundral {

// The state file of --since-last-run: one JSON object that names itself
// ("format": "zundral-state", a version) and the board's main directory it
// belongs to, and holds a RunRecord. Text of the BBS's files (code page
// 437 bytes) is kept byte for byte, each byte as the character of its
// value (U+0000 to U+00FF).
std::string RunRecordFileText(const RunRecord& record, const std::string& board_directory);

// The record of a state file's text, or why it cannot be trusted: not
// JSON, not a state file of this program or version, another board's, or
// a value out of place.
Result<RunRecord, std::string> RunRecordFromFileText(const std::string& text, const std::string& board_directory);

}  // namespace zundral
