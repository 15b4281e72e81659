// Replacing a file on POSIX systems: mkstemp beside the target, fsync, rename.
#include "platform/os/replace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace game {
namespace {

std::string Reason(const char* what, const std::string& path, int err) {
  return std::string(what) + " " + path + ": " + std::strerror(err);
}

// The process's umask, which can only be read by setting it.
mode_t CurrentUmask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

}  // namespace

bool ReplaceFile(const std::string& path, std::string_view bytes, std::string* error) {
  namespace fs = std::filesystem;
  fs::path target(path);
  // Saving through a link replaces the file it leads to; the link stays.
  std::error_code ec;
  if (fs::is_symlink(fs::symlink_status(target, ec))) {
    fs::path resolved = fs::weakly_canonical(target, ec);
    if (!ec) target = std::move(resolved);
  }
  if (target.filename().empty()) {
    *error = "No file name: " + path;
    return false;
  }
  // Beside the target, so that the rename stays on one file system.
  std::string hidden(".");
  hidden.append(target.filename().string()).append(".XXXXXX");
  std::string temp = (target.parent_path() / hidden).string();
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) {
    const int err = errno;
    *error = Reason("Cannot write into the folder of", path, err);
    return false;
  }
  auto fail = [&](const char* what, int err) {
    ::close(fd);
    ::unlink(temp.c_str());
    *error = Reason(what, path, err);
    return false;
  };
  // An existing level keeps its permissions; a new one gets the usual ones.
  struct stat old {};
  const mode_t mode =
      ::stat(target.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0666 & ~CurrentUmask();
  if (::fchmod(fd, mode) != 0) return fail("Cannot write", errno);
  for (size_t done = 0; done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return fail("Cannot write", n < 0 ? errno : ENOSPC);
    done += static_cast<size_t>(n);
  }
  if (::fsync(fd) != 0) return fail("Cannot write", errno);
  if (::close(fd) != 0) {
    const int err = errno;
    ::unlink(temp.c_str());
    *error = Reason("Cannot write", path, err);
    return false;
  }
  if (::rename(temp.c_str(), target.c_str()) != 0) {
    const int err = errno;
    ::unlink(temp.c_str());
    *error = Reason("Cannot replace", path, err);
    return false;
  }
  return true;
}

}  // namespace game
