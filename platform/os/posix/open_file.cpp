/*
 * Thin POSIX wrappers for reading files: opening read-only and close-on-exec after an optional
 * before_open_to_read hook, classifying through fstat, reading, and closing.
 */
#include "platform/os/open_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace game {

int OpenToRead(const std::string& path) {
  if (before_open_to_read) before_open_to_read(path);
  return ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
}

bool DescribeOpenFile(int fd, FileKind* kind, uint64_t* size) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return false;
  *kind = S_ISREG(st.st_mode)   ? FileKind::kRegular
          : S_ISDIR(st.st_mode) ? FileKind::kFolder
                                : FileKind::kOther;
  *size = static_cast<uint64_t>(st.st_size);
  return true;
}

int64_t ReadSome(int fd, void* buffer, size_t size) {
  for (;;) {
    const ssize_t n = ::read(fd, buffer, size);
    // An interrupted read is retried; otherwise the result is the byte count, 0 at the end of the
    // file, or -1 with errno set.
    if (n >= 0 || errno != EINTR) return n;
  }
}

void CloseFile(int fd) {
  ::close(fd);
}

}  // namespace game
