// Fuzzes the reading of level files: arbitrary bytes go through the level file
// reader, every record is read, and the results must hold together.
//
// The bytes are read twice, whole and in small chunks as a file may arrive:
// both readings must agree. Then the loader places the level's walkers in a
// play session with the game's picture names, and the level check tells
// what it finds, every finding on a line of the file. Last, the level as the
// editor reads it is saved in the plain form and read again: it must not change.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "editor/level_edits.h"
#include "level/inventory.h"
#include "level/level_check.h"
#include "level/level_loader.h"
#include "level/level_reader.h"
#include "platform/error.h"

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

// What stays from one input to the next: the picture list with the game's
// names (tiny stand-ins: the loader only needs names and pattern sizes).
struct Pictures {
  game::PictureList list;

  Pictures() {
    for (const game::PictureSpec& entry : game::kPictures) {
      game::Image image;
      image.width = entry.pattern_width > 0 ? entry.pattern_width : 2;
      image.height = entry.pattern_height > 0 ? entry.pattern_height : 2;
      image.pixels.assign(static_cast<size_t>(image.width) * image.height, 0x808080);
      list.Add(std::make_unique<game::PictureItem>(std::string(entry.name), std::move(image),
                                                   entry.pattern_width, entry.pattern_height,
                                                   entry.transparent_rgb));
    }
  }
};

// Places the level on a fresh playfield, as the game's loader does.
void PlaceWalkers(const std::string& bytes) {
  static Pictures pictures;
  game::PlaySession play(pictures.list, 0);
  game::LevelFileReader reader = game::LevelFileReader::FromBytes(bytes);
  try {
    game::PlaceLevel(play, reader, "fuzz.csh", 0);
  } catch (const game::EPictureCollectionError& e) {
    Check(std::string(e.what()).size() < 300);  // long names are shortened
  }
  // Ten slots: at most ten walkers, each hidden and with its start timer armed.
  Check(play.Engine().Count() <= game::kSlotCount);
  for (int slot = 0; slot < game::kSlotCount; ++slot) {
    game::ImageSprite* walker = play.State().EnemySlots[slot].SlotSprite.get();
    if (walker) Check(walker->Frames() && !walker->Shown && play.StartTimer(slot).Enabled());
  }
}

// The level editor's round trip: what it reads of the bytes, saved in the
// plain form, reads back as the same level, with nothing read otherwise.
void SaveAndReadAgain(const std::string& bytes) {
  game::LevelFileReader first = game::LevelFileReader::FromBytes(bytes);
  const game::EditorLevel level = game::EditorLevel::Read(first);
  const std::string saved = level.Text();
  game::LevelFileReader second = game::LevelFileReader::FromBytes(saved);
  const game::EditorLevel again = game::EditorLevel::Read(second);
  Check(again.Text() == saved);
  Check(again.slots == level.slots);
  Check(second.warnings().empty() && second.ignored_text().empty() && second.lf_line_ends() == 0);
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
  PlaceWalkers(bytes);

  const game::LevelCheck check = game::CheckLevelBytes(bytes);
  Check(check.error.empty());
  Check(check.records.size() <= whole.records.size());
  int last_line = 1;
  for (const game::Finding& f : check.findings) {
    Check(f.line >= last_line && !f.message.empty() && !f.kind.empty());
    last_line = f.line;
  }
  SaveAndReadAgain(bytes);
  return 0;
}
