#include "platform/file_bytes.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace game {

namespace {

std::string TooLarge(uint64_t max_bytes) {
  return "file too large (more than " + std::to_string(max_bytes >> 20) + " MiB)";
}

}  // namespace

bool ReadFileBytes(const std::string& path, uint64_t max_bytes, std::vector<uint8_t>* bytes,
                   std::string* reason) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    *reason = std::strerror(errno);
    return false;
  }
  // The size as the file system tells it, so that a huge file is refused
  // without reading it; the loop below still stops at the limit, for files
  // that grow or have no size (a pipe).
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  if (!ec && size > max_bytes) {
    std::fclose(f);
    *reason = TooLarge(max_bytes);
    return false;
  }
  bytes->clear();
  if (!ec) bytes->reserve(size);
  uint8_t buffer[65536];
  size_t n;
  bool too_large = false;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
    if (bytes->size() + n > max_bytes) {
      too_large = true;
      break;
    }
    bytes->insert(bytes->end(), buffer, buffer + n);
  }
  const bool read_error = std::ferror(f);
  std::fclose(f);
  if (too_large) {
    bytes->clear();
    *reason = TooLarge(max_bytes);
    return false;
  }
  if (read_error) {
    *reason = "read error";
    return false;
  }
  return true;
}

}  // namespace game
