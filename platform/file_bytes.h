// Reading a whole file into memory, up to a size the caller accepts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace game {

// Reads the file at `path` into *bytes. False with the reason in *reason when
// it cannot be read or holds more than `max_bytes`: a file larger than that is
// refused before its content is read.
bool ReadFileBytes(const std::string& path, uint64_t max_bytes, std::vector<uint8_t>* bytes,
                   std::string* reason);

}  // namespace game
