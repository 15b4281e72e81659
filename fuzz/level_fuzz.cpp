// Fuzzes the reading of level files: arbitrary bytes go through the level file
// reader, every record is read, and the results must hold together.
//
// The bytes are read twice, whole and in small chunks as a file may arrive:
// both readings must agree.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "level/level_reader.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

struct Read {
  int32_t last_index = 0;
  std::vector<game::LevelRecord> records;
};

bool Same(const game::LevelRecord& a, const game::LevelRecord& b) {
  return a.index == b.index && a.PictureName == b.PictureName && a.name_length == b.name_length &&
         a.StartX == b.StartX && a.StartY == b.StartY && a.StartDelay == b.StartDelay &&
         a.name_line == b.name_line;
}

Read ReadLevel(const std::string& bytes, size_t chunk_size) {
  game::LevelFileReader reader = game::LevelFileReader::FromBytes(bytes, chunk_size);
  Read read;
  read.last_index = reader.LastIndex();
  Check(reader.open_error().empty());
  int last_line = 1;
  while (auto record = reader.NextRecord()) {
    Check(record->index == static_cast<int32_t>(read.records.size()));
    Check(record->index <= read.last_index);
    Check(record->PictureName.size() <= game::kNameKept);
    Check(record->PictureName.size() == std::min(record->name_length, game::kNameKept));
    Check(record->name_line > last_line);  // records begin on line 2 and move on
    last_line = record->name_line;
    read.records.push_back(std::move(*record));
  }
  Check(!reader.NextRecord());
  for (const auto* list : {&reader.warnings(), &reader.ignored_text()}) {
    for (const game::LevelWarning& w : *list) Check(w.line >= 1 && !w.text.empty());
  }
  for (const game::LevelWarning& w : reader.warnings()) Check(w.text.size() <= 32);
  Check((reader.lf_line_ends() == 0) == (reader.first_lf_line() == 0));
  return read;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);

  const Read whole = ReadLevel(bytes, 0);
  const Read chunked = ReadLevel(bytes, 1 + size % 7);
  Check(chunked.last_index == whole.last_index);
  Check(chunked.records.size() == whole.records.size());
  for (size_t i = 0; i < whole.records.size(); ++i) {
    Check(Same(chunked.records[i], whole.records[i]));
  }
  // Further stages (placing the walkers) go here, fed the same bytes.
  return 0;
}
