#include "platform/file_bytes.h"

#include <cerrno>
#include <cstring>

#include "platform/os/open_file.h"

namespace game {

namespace {

std::string TooLarge(uint64_t max_bytes) {
  return "file too large (more than " + std::to_string(max_bytes >> 20) + " MiB)";
}

}  // namespace

bool ReadFileBytes(const std::string& path, uint64_t max_bytes, std::vector<uint8_t>* bytes,
                   std::string* reason) {
  const int fd = OpenToRead(path);
  if (fd < 0) {
    *reason = std::strerror(errno);
    return false;
  }
  // The size as the file system tells it, so that a huge file is refused
  // without reading it; the loop below still stops at the limit, for files
  // that grow or have no size (a pipe).
  FileKind kind{};
  uint64_t size = 0;
  const bool sized = DescribeOpenFile(fd, &kind, &size) && kind == FileKind::kRegular;
  if (sized && size > max_bytes) {
    CloseFile(fd);
    *reason = TooLarge(max_bytes);
    return false;
  }
  bytes->clear();
  if (sized) bytes->reserve(static_cast<size_t>(size));
  uint8_t buffer[65536];
  bool too_large = false;
  bool read_error = false;
  for (;;) {
    const int64_t n = ReadSome(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      read_error = true;
      break;
    }
    if (bytes->size() + static_cast<size_t>(n) > max_bytes) {
      too_large = true;
      break;
    }
    bytes->insert(bytes->end(), buffer, buffer + n);
  }
  CloseFile(fd);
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
