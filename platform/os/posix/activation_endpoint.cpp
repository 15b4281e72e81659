#include "platform/os/posix/activation_endpoint.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace game {
namespace {

uint32_t Le32(std::span<const uint8_t> b, size_t at) {
  return b[at] | (uint32_t(b[at + 1]) << 8) | (uint32_t(b[at + 2]) << 16) |
         (uint32_t(b[at + 3]) << 24);
}

void Put32(uint8_t* out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[i] = uint8_t(v >> (8 * i));
}

bool Fail(std::string* error, std::string reason) {
  if (error) *error = std::move(reason);
  return false;
}

std::string Describe(const std::string& path, int err) {
  return path + ": " + std::strerror(err);
}

bool Address(const std::string& path, sockaddr_un* addr, std::string* error) {
  *addr = {};
  addr->sun_family = AF_UNIX;
  if (path.size() >= sizeof(addr->sun_path))
    return Fail(error, path + ": path too long for a socket");
  std::memcpy(addr->sun_path, path.c_str(), path.size() + 1);
  return true;
}

// "game-<digits>.sock": the name of some game's socket.
bool IsSocketName(const std::string& name) {
  static constexpr std::string_view kPrefix = "game-", kSuffix = ".sock";
  if (name.size() <= kPrefix.size() + kSuffix.size()) return false;
  if (!name.starts_with(kPrefix) || !name.ends_with(kSuffix)) return false;
  return std::all_of(name.begin() + kPrefix.size(), name.end() - kSuffix.size(),
                     [](char c) { return c >= '0' && c <= '9'; });
}

enum class Probe { kLive, kStale, kGone };

// Whether a game still listens at `path`. Connecting a datagram socket sends
// nothing; it is refused when nobody is bound to the file any more (the game
// crashed, or its pid was reused).
Probe ProbeSocket(const std::string& path) {
  sockaddr_un addr;
  if (!Address(path, &addr, nullptr)) return Probe::kGone;
  const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return Probe::kLive;  // cannot tell: leave it alone
  const int result = connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
  const int err = errno;
  close(fd);
  if (result == 0) return Probe::kLive;
  if (err == ECONNREFUSED) return Probe::kStale;
  if (err == ENOENT) return Probe::kGone;
  return Probe::kLive;
}

std::vector<std::string> SocketNamesIn(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = opendir(folder.c_str());
  if (!dir) return names;
  while (const dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (IsSocketName(name)) names.push_back(std::move(name));
  }
  closedir(dir);
  return names;
}

// Removes the sockets that crashed games left behind.
void RemoveStaleSockets(const std::string& folder) {
  for (const std::string& name : SocketNamesIn(folder)) {
    const std::string path = folder + "/" + name;
    struct stat st;
    if (lstat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode) && ProbeSocket(path) == Probe::kStale)
      unlink(path.c_str());
  }
}

// The running games' sockets, the most recently started first.
std::vector<std::string> LiveSocketsNewestFirst(const std::string& folder) {
  std::vector<std::pair<timespec, std::string>> found;
  for (const std::string& name : SocketNamesIn(folder)) {
    std::string path = folder + "/" + name;
    struct stat st;
    if (lstat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_uid == geteuid())
      found.emplace_back(st.st_mtim, std::move(path));
  }
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
    if (a.first.tv_sec != b.first.tv_sec) return a.first.tv_sec > b.first.tv_sec;
    return a.first.tv_nsec > b.first.tv_nsec;
  });
  std::vector<std::string> paths;
  for (auto& [when, path] : found) paths.push_back(std::move(path));
  return paths;
}

}  // namespace

std::array<uint8_t, kActivationDatagramSize> EncodeActivation(const ActivationDatagram& datagram) {
  std::array<uint8_t, kActivationDatagramSize> bytes;
  Put32(bytes.data(), datagram.number);
  Put32(bytes.data() + 4, datagram.wparam);
  Put32(bytes.data() + 8, datagram.lparam);
  return bytes;
}

std::optional<ActivationDatagram> DecodeActivation(std::span<const uint8_t> bytes) {
  if (bytes.size() != kActivationDatagramSize) return std::nullopt;
  return ActivationDatagram{Le32(bytes, 0), Le32(bytes, 4), Le32(bytes, 8)};
}

std::string ActivationFolder() {
  // The runtime folder is usable when it is what it should be: a folder of
  // ours that nobody else may enter.
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && runtime[0] == '/') {
    struct stat st;
    if (stat(runtime, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() &&
        (st.st_mode & 077) == 0 && access(runtime, W_OK | X_OK) == 0)
      return std::string(runtime) + "/game";
  }
  return "/tmp/game-" + std::to_string(geteuid());
}

std::string ActivationSocketName(pid_t pid) {
  return "game-" + std::to_string(pid) + ".sock";
}

bool CheckActivationFolder(const std::string& folder, bool create, std::string* error) {
  if (create && mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
    return Fail(error, Describe(folder, errno));
  // Opened without following a link, so that what is checked is what is used.
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ELOOP || errno == ENOTDIR)
      return Fail(error, folder + ": not a folder (a symbolic link or a file)");
    return Fail(error, Describe(folder, errno));
  }
  struct stat st;
  bool ok = fstat(fd, &st) == 0;
  if (!ok) {
    Fail(error, Describe(folder, errno));
  } else if (st.st_uid != geteuid()) {
    ok = Fail(error, folder + ": belongs to another user");
  } else if ((st.st_mode & 077) != 0) {
    if (!create)
      ok = Fail(error, folder + ": other users may enter it");
    else if (fchmod(fd, 0700) != 0)
      ok = Fail(error, Describe(folder, errno));
  }
  close(fd);
  return ok;
}

SendResult SendActivation(const std::string& folder, std::optional<pid_t> pid,
                          const ActivationDatagram& datagram, std::string* error) {
  struct stat st;
  if (lstat(folder.c_str(), &st) != 0 && errno == ENOENT) {
    Fail(error, "no game is running");
    return SendResult::kNoGame;
  }
  if (!CheckActivationFolder(folder, false, error)) return SendResult::kFailed;

  const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    Fail(error, std::string("socket: ") + std::strerror(errno));
    return SendResult::kFailed;
  }
  const auto bytes = EncodeActivation(datagram);
  std::string address_error;
  // 0 when sent, else the error.
  auto send_to = [&](const std::string& path) {
    sockaddr_un addr;
    if (!Address(path, &addr, &address_error)) return ENAMETOOLONG;
    // A full queue means a stuck game: report it rather than wait for it.
    if (sendto(fd, bytes.data(), bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL,
               reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == ssize_t(bytes.size()))
      return 0;
    return errno;
  };
  auto no_game = [](int err) { return err == ENOENT || err == ECONNREFUSED; };

  int err;
  std::string target;
  if (pid) {
    target = folder + "/" + ActivationSocketName(*pid);
    err = send_to(target);
  } else {
    target = folder + "/" + kActivationLinkName;
    err = send_to(target);
    // The newest game has ended and took its link along, or crashed and
    // left it dangling: the most recently started of the others answers.
    if (no_game(err)) {
      for (const std::string& path : LiveSocketsNewestFirst(folder)) {
        const int e = send_to(path);
        if (!no_game(e)) {
          err = e;
          target = path;
          break;
        }
      }
    }
  }
  close(fd);

  if (err == 0) return SendResult::kSent;
  if (no_game(err)) {
    Fail(error, pid ? "no game is running with process id " + std::to_string(*pid)
                    : std::string("no game is running"));
    return SendResult::kNoGame;
  }
  if (err == EAGAIN || err == EWOULDBLOCK)
    Fail(error, target + ": the game is not taking messages");
  else if (err == ENAMETOOLONG && !address_error.empty())
    Fail(error, address_error);
  else
    Fail(error, Describe(target, err));
  return SendResult::kFailed;
}

// The socket, shared with the event sources handed to the application so that
// they outlive the endpoint harmlessly.
struct ActivationEndpoint::Receiver {
  int fd = -1;
  int max_per_pass = kMaxPerPass;
  int taken = 0;  // datagrams read in this pass

  ~Receiver() {
    if (fd >= 0) close(fd);
  }

  bool Poll(Event& event);
  static bool FromThisUser(msghdr& msg);
};

bool ActivationEndpoint::Receiver::FromThisUser(msghdr& msg) {
  bool ours = false;
  for (cmsghdr* c = CMSG_FIRSTHDR(&msg); c; c = CMSG_NXTHDR(&msg, c)) {
    if (c->cmsg_level != SOL_SOCKET) continue;
#ifdef SCM_CREDENTIALS
    if (c->cmsg_type == SCM_CREDENTIALS && c->cmsg_len >= CMSG_LEN(sizeof(ucred))) {
      ucred cred;
      std::memcpy(&cred, CMSG_DATA(c), sizeof cred);
      ours = cred.uid == geteuid();
    }
#endif
    if (c->cmsg_type == SCM_RIGHTS) {
      // Nobody has any business sending us descriptors: close them.
      const size_t count = (c->cmsg_len - CMSG_LEN(0)) / sizeof(int);
      for (size_t i = 0; i < count; ++i) {
        int received;
        std::memcpy(&received, CMSG_DATA(c) + i * sizeof(int), sizeof received);
        close(received);
      }
    }
  }
#ifdef SCM_CREDENTIALS
  return ours;
#else
  // No credentials to check here: the folder's and the socket's modes keep
  // other users out.
  (void)ours;
  return true;
#endif
}

bool ActivationEndpoint::Receiver::Poll(Event& event) {
  if (fd < 0) return false;
  for (;;) {
    if (taken >= max_per_pass) {
      taken = 0;
      return false;
    }
    // One byte more than a message, to tell an oversized datagram by its length.
    uint8_t buffer[kActivationDatagramSize + 1];
    iovec iov{buffer, sizeof buffer};
#ifdef SCM_CREDENTIALS
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(ucred)) + CMSG_SPACE(4 * sizeof(int))];
#else
    alignas(cmsghdr) char control[CMSG_SPACE(4 * sizeof(int))];
#endif
    msghdr msg{};
    msg.msg_iov = &iov;
    msg.msg_iovlen = 1;
    msg.msg_control = control;
    msg.msg_controllen = sizeof control;
    int flags = MSG_DONTWAIT;
#ifdef MSG_CMSG_CLOEXEC
    flags |= MSG_CMSG_CLOEXEC;
#endif
    const ssize_t n = recvmsg(fd, &msg, flags);
    if (n < 0) {
      if (errno == EINTR) continue;
      taken = 0;  // drained (or broken): this pass is over
      return false;
    }
    ++taken;
    if (!FromThisUser(msg) || (msg.msg_flags & MSG_TRUNC)) continue;
    const auto datagram = DecodeActivation(std::span<const uint8_t>(buffer, size_t(n)));
    if (!datagram) continue;
    event = Event{};
    event.type = EventType::kMessage;
    event.number = datagram->number;
    event.wparam = datagram->wparam;
    event.lparam = datagram->lparam;
    return true;
  }
}

ActivationEndpoint::ActivationEndpoint() : ActivationEndpoint(ActivationFolder()) {}

ActivationEndpoint::ActivationEndpoint(std::string folder, int max_per_pass)
    : folder_(std::move(folder)) {
  receiver_ = std::make_shared<Receiver>();
  receiver_->max_per_pass = std::max(1, max_per_pass);
  std::string error;
  if (!Open(&error)) {
    receiver_.reset();
    std::fprintf(stderr, "Game: running without the activation endpoint: %s\n", error.c_str());
  }
}

bool ActivationEndpoint::Open(std::string* error) {
  if (!CheckActivationFolder(folder_, true, error)) return false;
  owner_ = getpid();
  socket_name_ = ActivationSocketName(owner_);
  socket_path_ = folder_ + "/" + socket_name_;
  sockaddr_un addr;
  if (!Address(socket_path_, &addr, error)) return false;

  // A file with our name is from an earlier process that had our pid; it is
  // ours to replace unless something still listens on it.
  struct stat st;
  if (lstat(socket_path_.c_str(), &st) == 0) {
    if (S_ISSOCK(st.st_mode) && ProbeSocket(socket_path_) == Probe::kLive)
      return Fail(error, socket_path_ + ": in use");
    if (unlink(socket_path_.c_str()) != 0) return Fail(error, Describe(socket_path_, errno));
  }
  RemoveStaleSockets(folder_);

  const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return Fail(error, std::string("socket: ") + std::strerror(errno));
  receiver_->fd = fd;
#ifdef SO_PASSCRED
  const int on = 1;
  if (setsockopt(fd, SOL_SOCKET, SO_PASSCRED, &on, sizeof on) != 0)
    return Fail(error, std::string("SO_PASSCRED: ") + std::strerror(errno));
#endif
  // The file is born 0600 (no window in which others could connect), and set
  // so again in case the umask had more bits than asked.
  const mode_t old_mask = umask(0177);
  const int bound = bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
  const int bind_errno = errno;
  umask(old_mask);
  if (bound != 0) return Fail(error, Describe(socket_path_, bind_errno));
  if (chmod(socket_path_.c_str(), 0600) != 0 || lstat(socket_path_.c_str(), &st) != 0) {
    const int err = errno;
    unlink(socket_path_.c_str());
    return Fail(error, Describe(socket_path_, err));
  }
  socket_dev_ = st.st_dev;
  socket_ino_ = st.st_ino;
  LinkToUs();
  return true;
}

void ActivationEndpoint::LinkToUs() {
  // A new link under a temporary name, renamed over the old one: the link is
  // never missing, and a dangling one from a crashed game is simply replaced.
  const std::string temporary = folder_ + "/.game.sock." + std::to_string(owner_);
  unlink(temporary.c_str());
  if (symlink(socket_name_.c_str(), temporary.c_str()) != 0 ||
      rename(temporary.c_str(), LinkPath().c_str()) != 0) {
    const int err = errno;
    unlink(temporary.c_str());
    // The game is still reachable by its process id.
    std::fprintf(stderr, "Game: activation link not made: %s\n", Describe(LinkPath(), err).c_str());
  }
}

ActivationEndpoint::~ActivationEndpoint() {
  if (!receiver_) return;
  close(receiver_->fd);
  receiver_->fd = -1;
  if (getpid() != owner_) return;
  // Only what is still ours goes: another game of our pid may have replaced
  // the file, a later game the link.
  struct stat st;
  if (lstat(socket_path_.c_str(), &st) == 0 && st.st_dev == socket_dev_ && st.st_ino == socket_ino_)
    unlink(socket_path_.c_str());
  char target[PATH_MAX];
  const std::string link = LinkPath();
  const ssize_t n = readlink(link.c_str(), target, sizeof target);
  if (n > 0 && std::string(target, size_t(n)) == socket_name_) unlink(link.c_str());
}

bool ActivationEndpoint::Listening() const {
  return receiver_ && receiver_->fd >= 0;
}

bool ActivationEndpoint::Poll(Event& event) {
  return receiver_ && receiver_->Poll(event);
}

Application::EventSource ActivationEndpoint::Source() {
  return [receiver = receiver_](Event& event) { return receiver && receiver->Poll(event); };
}

}  // namespace game
