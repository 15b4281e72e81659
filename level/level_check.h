// Checking a level file for its author: every record as the game reads it,
// what the game does with it, and findings about what the author may not
// expect, each on the line of the field it is about. levelcheck prints this;
// the level editor shows it beside the text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "level/level_reader.h"

namespace game {

// Where soldiers stand: their feet are on this row of the walking figures'
// patterns (their lowest opaque row), and the background's grass begins at
// this row of the playfield (above it: hills and sky).
inline constexpr int kFeetRow = 96;
inline constexpr int kGrassTop = 351;

// What the game does with a record.
enum class RecordAction {
  kPlaces,     // places a soldier in the slot of its index
  kEmptyName,  // an empty name: nobody is placed, the slot stays as it was
  kIgnored,    // index 10 or more: read, and places nobody
  kStops,      // the picture is missing: the load stops here
};

struct CheckedRecord {
  LevelRecord record;
  RecordAction action = RecordAction::kPlaces;
};

enum class Severity {
  kNote,     // plain information: the game reads the file as its author meant
  kWarning,  // the game does something its author may not expect
};

struct Finding {
  Severity severity = Severity::kWarning;
  std::string kind;     // a short fixed name for programs, e.g. "unreadable number"
  int line = 0;         // the line of the field it is about, from 1
  std::string message;  // one sentence for the author
  std::string text;     // the file's text concerned, if any
};

struct LevelCheck {
  std::string error;   // the file cannot be read; then nothing else is set
  bool empty = false;  // nothing but blanks: places no one
  int32_t last_index = 0;
  int last_index_line = 0;
  std::vector<CheckedRecord> records;  // as far as the game reads
  std::vector<Finding> findings;       // ordered by line

  // The load stops at a missing picture: the last record's.
  bool Stops() const { return !records.empty() && records.back().action == RecordAction::kStops; }
  // How many soldiers the level places.
  int Placed() const;
};

LevelCheck CheckLevelFile(const std::string& path);
// Bytes as a level file would hold them, e.g. an editor's text.
LevelCheck CheckLevelBytes(std::string bytes);
// Checks what an opened reader reads; the reader is used up.
LevelCheck CheckLevel(LevelFileReader& reader);

// What the game does with a record, e.g. "places a soldier in slot 0".
std::string DescribeAction(const CheckedRecord& checked);

}  // namespace game
