// Opening a file by its UTF-8 path and reading it, byte for byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace game {

// Opens the file at `path` read-only and byte for byte (no line-end or Ctrl+Z
// translation); programs the game starts do not inherit it. Returns the file
// descriptor, or -1 with errno set (EISDIR for a folder).
int OpenToRead(const std::string& path);

// Called with the path before every OpenToRead when set: a test's way to
// change a file between two opens of it.
inline std::function<void(const std::string& path)> before_open_to_read;

enum class FileKind { kRegular, kFolder, kOther };

// What the open file `fd` is, and its size as the file system tells it.
// False with errno set when that cannot be told.
bool DescribeOpenFile(int fd, FileKind* kind, uint64_t* size);

// Reads up to `size` bytes (an interrupted read is tried again). Returns how
// many, 0 at the end of the file, or -1 with errno set.
int64_t ReadSome(int fd, void* buffer, size_t size);

void CloseFile(int fd);

}  // namespace game
