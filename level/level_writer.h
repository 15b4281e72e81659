// Writing level files (".csh"), the other way round from level_reader.h.
//
// The plain form that every reader takes the same way: lines end with CR LF,
// line 1 is LastIndex, then four lines per record; a name line holds the name
// and nothing else, a number line the decimal number and nothing else. A
// record that places nobody has an empty name and three zeros.
#pragma once

#include <string>
#include <vector>

#include "level/level_reader.h"

namespace game {

// The text of a level file holding `records` (each at its `index`, which must
// not be negative; name_length is not consulted). LastIndex is the highest
// index given; indices in between are written as records placing nobody. No
// record at all gives LastIndex -1.
std::string LevelText(const std::vector<LevelRecord>& records);

}  // namespace game
