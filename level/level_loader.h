// Placing a level's walkers: for each record 0 to 9 that names a picture, the
// slot's walker is created hidden at its place and the slot's start timer is
// armed with the record's delay, at `now` on the session's clock. Records from 10 on are read and ignored.
#pragma once

#include <string>

#include "level/level_reader.h"
#include "platform/open_dialog.h"
#include "rules/play_session.h"

namespace game {

// Once the open dialog has closed, told whether a file was chosen: reads the
// chosen file and places its walkers. A cancel loads nothing and leaves the
// playfield as it was.
void LoadChosenLevel(PlaySession& play, const TOpenDialog& dialog, bool chosen, int64_t now);

// Reads a level file and places its walkers. A file that cannot be read
// places nothing; one line on stderr says why.
void LoadLevelFile(PlaySession& play, const std::string& file_name, int64_t now);

// Places the walkers of an opened level file. A picture name that the list
// lacks stops the load with "Image '%s' not found": the walkers of earlier
// records stay placed, and the failing record's slot stays as it was.
// Unreadable numbers are reported on stderr, one line each.
void PlaceLevel(PlaySession& play, LevelFileReader& reader, const std::string& file_name, int64_t now);

// How a picture name appears in messages: at most 200 characters, then "...",
// with control characters and bytes beyond ASCII shown as \xNN.
std::string ShowName(const std::string& name, size_t full_length);

}  // namespace game
