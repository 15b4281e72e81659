#include "platform/file_bytes.h"

#include <sys/stat.h>
#include <unistd.h>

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
  struct stat st {};
  const bool sized = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  if (sized && static_cast<uint64_t>(st.st_size) > max_bytes) {
    ::close(fd);
    *reason = TooLarge(max_bytes);
    return false;
  }
  bytes->clear();
  if (sized) bytes->reserve(static_cast<size_t>(st.st_size));
  uint8_t buffer[65536];
  bool too_large = false;
  bool read_error = false;
  for (;;) {
    const auto n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      read_error = true;
      break;
    }
    if (bytes->size() + static_cast<size_t>(n) > max_bytes) {
      too_large = true;
      break;
    }
    bytes->insert(bytes->end(), buffer, buffer + n);
  }
  ::close(fd);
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
