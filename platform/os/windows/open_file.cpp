// Windows reads a narrow path in the ANSI code page: the UTF-8 path goes in
// as UTF-16 instead.
#include "platform/os/open_file.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <climits>

#include "platform/os/windows/wide.h"

namespace game {

int OpenToRead(const std::string& path) {
  if (before_open_to_read) before_open_to_read(path);
  const std::wstring wide = Widen(path);
  const int fd = ::_wopen(wide.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
  // Windows refuses to open a folder as it refuses a file it may not read;
  // the reason given is the true one.
  if (fd < 0 && errno == EACCES) {
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
      errno = EISDIR;
  }
  return fd;
}

bool DescribeOpenFile(int fd, FileKind* kind, uint64_t* size) {
  struct _stat64 st {};
  if (::_fstat64(fd, &st) != 0) return false;
  const auto type = st.st_mode & _S_IFMT;
  *kind = type == _S_IFREG   ? FileKind::kRegular
          : type == _S_IFDIR ? FileKind::kFolder
                             : FileKind::kOther;
  *size = static_cast<uint64_t>(st.st_size);
  return true;
}

int64_t ReadSome(int fd, void* buffer, size_t size) {
  return ::_read(fd, buffer, static_cast<unsigned>(size < INT_MAX ? size : INT_MAX));
}

void CloseFile(int fd) {
  ::_close(fd);
}

}  // namespace game
