#include "level/level_loader.h"

#include <cstdio>

#include "level/escaped.h"
#include "platform/error.h"

namespace game {

std::string ShowName(const std::string& name, size_t full_length) {
  constexpr size_t kShown = 200;  // characters of the message, escapes included
  size_t used = 0;
  std::string out = Escaped(name, EscapeStyle::kPlain, kShown, &used);
  if (used < full_length) out += "...";
  return out;
}

namespace {

// Reports the unreadable numbers when the load ends, however it ends.
struct WarningReport {
  const LevelFileReader& reader;
  const std::string& file_name;
  ~WarningReport() {
    for (const LevelWarning& w : reader.warnings())
      std::fprintf(stderr, "Game: %s\n", DescribeWarning(file_name, w).c_str());
  }
};

}  // namespace

void PlaceLevel(PlaySession& play, LevelFileReader& reader, const std::string& file_name, int64_t now) {
  WarningReport report{reader, file_name};
  while (std::optional<LevelRecord> record = reader.NextRecord()) {
    if (record->name_length == 0) continue;  // an empty name places nothing
    const int slot = record->index;
    if (slot < 0 || slot >= kSlotCount) continue;

    // The picture is looked up before the walker is made: a missing one stops
    // the load with the slot as it was. A walker left without a picture would
    // be shown at (0, 0), and the slot's older walker would hand it pictures
    // and walk it along the top of the sky.
    const PictureItem* picture = record->name_length == record->PictureName.size()
                                     ? play.Pictures().Find(record->PictureName)
                                     : nullptr;
    if (!picture)
      throw EPictureCollectionError("Image '" + ShowName(record->PictureName, record->name_length) +
                                    "' not found");
    play.PlaceSoldier(slot, *picture, record->StartX, record->StartY, record->StartDelay, now);
  }
}

void LoadChosenLevel(PlaySession& play, const TOpenDialog& dialog, bool chosen, int64_t now) {
  // A cancel is the player saying "not now": nothing is loaded, and the
  // dialog keeps the last real choice as the folder to open next time.
  if (!chosen) return;
  LoadLevelFile(play, dialog.FileName, now);
}

void LoadLevelFile(PlaySession& play, const std::string& file_name, int64_t now) {
  LevelFileReader reader = LevelFileReader::Open(file_name);
  if (!reader.open_error().empty())
    std::fprintf(stderr, "Game: cannot read level file %s: %s\n", file_name.c_str(),
                 reader.open_error().c_str());
  PlaceLevel(play, reader, file_name, now);
}

}  // namespace game
