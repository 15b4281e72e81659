// The activation endpoint: a private datagram socket that turns messages from
// the `activate` tool into kMessage events, and the tool itself.
#include "platform/os/posix/activation_endpoint.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "components/activ_app.h"

namespace game {
namespace {

namespace fs = std::filesystem;

// Copies the fixed-size encoded datagram into a vector, so tests can send it with SendRaw or trim
// and lengthen it first.
std::vector<uint8_t> Bytes(const ActivationDatagram& d) {
  const auto a = EncodeActivation(d);
  return {a.begin(), a.end()};
}

// Sends raw bytes to `path` without waiting; false when the socket would not take them.
bool SendRaw(const std::string& path, const std::vector<uint8_t>& bytes) {
  // The address is zeroed, and strncpy copies at most one byte less than sun_path, so the path
  // always ends in a NUL; a path longer than the field is cut short.
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
  const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  // MSG_DONTWAIT makes sendto fail rather than wait when the receiver's queue is full, so the
  // flood tests can count how many datagrams the kernel actually took.
  const ssize_t n = sendto(fd, bytes.data(), bytes.size(), MSG_DONTWAIT,
                           reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
  close(fd);
  // A failed send (-1) or a short one both give false.
  return n == ssize_t(bytes.size());
}

// Binds a socket at `path`; closed at once it leaves a stale file behind.
int BindAt(const std::string& path) {
  // Builds the same address as SendRaw; bind creates the socket file at `path`, and the EXPECT
  // names the path if that file already exists or the bind fails otherwise.
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
  const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  EXPECT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr), 0) << path;
  return fd;
}

void LeaveStaleSocket(const std::string& path) {
  // The socket is closed without unlinking, so its file stays behind with nothing listening on it,
  // as a crashed process would leave it.
  close(BindAt(path));
}

std::string LinkTarget(const std::string& path) {
  char target[PATH_MAX];
  // readlink does not add a NUL, so the returned length n builds the string; a failure or an empty
  // result gives "".
  const ssize_t n = readlink(path.c_str(), target, sizeof target);
  return n > 0 ? std::string(target, size_t(n)) : std::string();
}

mode_t ModeOf(const std::string& path) {
  struct stat st;
  // lstat rather than stat, so a symlink reports its own type (S_ISLNK) and not its target's.
  EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
  return st.st_mode;
}

pid_t DeadPid() {
  // The child exits at once and is reaped before returning, so the pid names no running process
  // unless the system reuses it.
  const pid_t child = fork();
  if (child == 0) _exit(0);
  int status;
  waitpid(child, &status, 0);
  return child;
}

// Every event of one loop pass, taken the way the application takes them.
std::vector<Event> OnePass(const Application::EventSource& source) {
  std::vector<Event> events;
  Event e;
  // The source fills `e` and returns false when the pass ends; each event is copied into the
  // vector, so reusing `e` is harmless.
  while (source(e)) {
    events.push_back(e);
    if (events.size() > 1000) break;  // a source that never ends its pass
  }
  return events;
}

// Runs `argv` with stdout and stderr together; returns its exit status (-1
// when it did not exit) and what it said.
std::pair<int, std::string> RunProgram(const std::vector<std::string>& argv) {
  int out[2];
  // O_CLOEXEC keeps both pipe ends out of the exec'd program; dup2 clears that flag on the copies
  // at descriptors 1 and 2, which the child keeps.
  if (pipe2(out, O_CLOEXEC) != 0) return {-1, "pipe failed"};
  const pid_t child = fork();
  if (child == 0) {
    dup2(out[1], 1);
    dup2(out[1], 2);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // execvp searches PATH, so "unshare" needs no full path; 127 is the exit status when exec
    // fails.
    execvp(args[0], args.data());
    _exit(127);
  }
  // The parent must close its write end, otherwise read would never see end of file after the
  // child exits.
  close(out[1]);
  std::string said;
  char buffer[4096];
  // Everything is read before waiting, so a child that writes more than the pipe holds cannot
  // block while the parent waits for it.
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) said.append(buffer, size_t(n));
  close(out[0]);
  int status = 0;
  // A negative child means fork failed.
  if (child < 0 || waitpid(child, &status, 0) != child) return {-1, "could not run " + argv[0]};
  // A child ended by a signal reports -1, not a status.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, said};
}

// What needs another user (a folder to give away, credentials to claim)
// takes root: root's own, or root's in a user namespace where this user's
// subordinate ids give a second user (unshare --map-auto, with newuidmap of
// the uidmap package). Not root, a test runs itself again in such a
// namespace; where none can be made it fails rather than be skipped unseen.
void ExpectToPassAsRootInAUserNamespace(const std::string& test) {
  // This program by its own path: /proc/self/exe would name unshare there.
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  // --map-root-user makes this user root inside the new namespace, and --map-auto maps subordinate
  // ids as a second user; then only `test` of this same binary runs there.
  const auto [status, said] = RunProgram(
      {"unshare", "--user", "--map-root-user", "--map-auto", self, "--gtest_filter=" + test});
  EXPECT_EQ(status, 0) << "not root, and the test did not pass in a user namespace with a second "
                          "user (this needs newuidmap and subordinate ids in /etc/subuid):\n"
                       << said;
  // Exit status 0 alone would also follow when the filter matched no test, so the output must
  // report exactly one passed test.
  EXPECT_NE(said.find("[  PASSED  ] 1 test"), std::string::npos) << said;
}

class EndpointTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp fills in the XXXXXX in place and creates the folder with mode 0700, giving each test
    // its own private root.
    char name[] = "/tmp/activation-test-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    root = name;
    // `folder` is not created here: tests make it themselves or leave it for the endpoint to
    // create.
    folder = root + "/game";
  }
  // remove_all also clears any sockets and links an endpoint left behind.
  void TearDown() override { fs::remove_all(root); }

  std::string OwnSocketName() const { return ActivationSocketName(getpid()); }

  std::string root;    // a fresh private folder, like a runtime folder
  std::string folder;  // where the endpoint lives
};

// 0x592 is stored as 0x92 0x05 0 0: each word low byte first, with no header or padding, twelve
// bytes in all.
TEST(ActivationDatagramTest, ThreeLittleEndianWordsExactly) {
  const auto bytes = EncodeActivation({0x592, 0x01020304, 0xFFFFFFFE});
  const std::array<uint8_t, 12> expected{0x92, 0x05, 0, 0, 4, 3, 2, 1, 0xFE, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(bytes, expected);
  const auto back = DecodeActivation(bytes);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->number, 0x592u);
  EXPECT_EQ(back->wparam, 0x01020304u);
  EXPECT_EQ(back->lparam, 0xFFFFFFFEu);

  // Only exactly twelve bytes decode: 13, 11 and 0 bytes all give no value.
  std::vector<uint8_t> longer(bytes.begin(), bytes.end());
  longer.push_back(0);
  EXPECT_FALSE(DecodeActivation(longer));
  EXPECT_FALSE(DecodeActivation(std::span(bytes.data(), 11)));
  EXPECT_FALSE(DecodeActivation({}));
}

TEST(ActivationFolderTest, RuntimeFolderWhenUsableElseTmp) {
  // The variable is saved and restored at the end, so the setenv calls here do not leak into later
  // tests.
  const char* saved = std::getenv("XDG_RUNTIME_DIR");
  const std::optional<std::string> restore =
      saved ? std::optional<std::string>(saved) : std::nullopt;
  // The fallback carries the effective uid, so users sharing /tmp get separate folders.
  const std::string fallback = "/tmp/game-" + std::to_string(geteuid());

  char name[] = "/tmp/activation-runtime-XXXXXX";
  ASSERT_NE(mkdtemp(name), nullptr);
  const std::string runtime = name;

  // A fresh mkdtemp folder is 0700 and owned by this user, so it is accepted and "game" inside it
  // is chosen.
  setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  EXPECT_EQ(ActivationFolder(), runtime + "/game");
  chmod(runtime.c_str(), 0755);  // others may look in: not a runtime folder
  EXPECT_EQ(ActivationFolder(), fallback);
  // A relative path, a folder that does not exist and no variable at all each give the fallback as
  // well.
  setenv("XDG_RUNTIME_DIR", "relative/dir", 1);
  EXPECT_EQ(ActivationFolder(), fallback);
  setenv("XDG_RUNTIME_DIR", (runtime + "/missing").c_str(), 1);
  EXPECT_EQ(ActivationFolder(), fallback);
  unsetenv("XDG_RUNTIME_DIR");
  EXPECT_EQ(ActivationFolder(), fallback);

  if (restore) setenv("XDG_RUNTIME_DIR", restore->c_str(), 1);
  fs::remove_all(runtime);
}

TEST_F(EndpointTest, PrivateFolderSocketAndLink) {
  // With a zero umask, modes taken from the umask would come out wide open and fail the checks;
  // the old mask comes back right after construction.
  const mode_t old_mask = umask(0);  // the modes must not come from the umask
  ActivationEndpoint endpoint(folder);
  umask(old_mask);
  ASSERT_TRUE(endpoint.Listening());
  // The socket sits in the folder under the pid-based name.
  EXPECT_EQ(endpoint.SocketPath(), folder + "/" + OwnSocketName());

  const mode_t folder_mode = ModeOf(folder);
  EXPECT_TRUE(S_ISDIR(folder_mode));
  // Only the permission bits (07777) are compared; the file type bits are masked off.
  EXPECT_EQ(folder_mode & 07777, 0700u);
  const mode_t socket_mode = ModeOf(endpoint.SocketPath());
  EXPECT_TRUE(S_ISSOCK(socket_mode));
  EXPECT_EQ(socket_mode & 07777, 0600u);
  struct stat st;
  ASSERT_EQ(lstat(endpoint.SocketPath().c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, geteuid());

  // The link is a symlink whose target is the bare socket name, relative, so it resolves inside
  // the folder.
  EXPECT_TRUE(S_ISLNK(ModeOf(endpoint.LinkPath())));
  EXPECT_EQ(LinkTarget(endpoint.LinkPath()), OwnSocketName());
}

TEST_F(EndpointTest, TightensALooseFolderOfOurs) {
  // mkdir's mode passes through the umask, but chmod's does not, so the folder really becomes
  // 0777.
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  ASSERT_EQ(chmod(folder.c_str(), 0777), 0);
  // A loose folder owned by this user is narrowed back to 0700 instead of being refused.
  ActivationEndpoint endpoint(folder);
  EXPECT_TRUE(endpoint.Listening());
  EXPECT_EQ(ModeOf(folder) & 07777, 0700u);
}

TEST_F(EndpointTest, RefusesASymlinkedFolderWithOneLine) {
  const std::string elsewhere = root + "/elsewhere";
  ASSERT_EQ(mkdir(elsewhere.c_str(), 0700), 0);
  // `folder` is a symlink to a real private directory, which the endpoint must not follow.
  ASSERT_EQ(symlink(elsewhere.c_str(), folder.c_str()), 0);

  // Capture spans construction, Poll, Source and destruction, so the count below covers them all:
  // exactly one line of complaint.
  testing::internal::CaptureStderr();
  {
    ActivationEndpoint endpoint(folder);
    EXPECT_FALSE(endpoint.Listening());
    Event e;
    // Without an endpoint, Poll and a source both return false at once.
    EXPECT_FALSE(endpoint.Poll(e));
    EXPECT_FALSE(endpoint.Source()(e));
  }
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  // Nothing was created through the link.
  EXPECT_TRUE(fs::is_empty(elsewhere));
}

TEST_F(EndpointTest, UnusableFolderMeansNoEndpoint) {
  const std::string file = root + "/file";
  // A regular file stands where a folder is expected, so "game" beneath it can be neither created
  // nor used.
  std::fclose(std::fopen(file.c_str(), "w"));
  testing::internal::CaptureStderr();
  ActivationEndpoint endpoint(file + "/game");
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(endpoint.Listening());
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
}

TEST_F(EndpointTest, RefusesAFolderOfAnotherUser) {
  // Not root: only this test runs again in a user namespace, and its outcome is reported here.
  if (geteuid() != 0)
    return ExpectToPassAsRootInAUserNamespace("EndpointTest.RefusesAFolderOfAnotherUser");
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  // Being root, chown can hand the folder to another uid.
  ASSERT_EQ(chown(folder.c_str(), 65534, 65534), 0);
  testing::internal::CaptureStderr();
  ActivationEndpoint endpoint(folder);
  // The complaint is captured only to keep the output quiet; its text is not checked.
  testing::internal::GetCapturedStderr();
  EXPECT_FALSE(endpoint.Listening());
  // The other user's folder is left untouched.
  EXPECT_TRUE(fs::is_empty(folder));
}

TEST_F(EndpointTest, DeliversAMessageAsAnEvent) {
  ActivationEndpoint endpoint(folder);
  ASSERT_TRUE(endpoint.Listening());
  Event e;
  EXPECT_FALSE(endpoint.Poll(e));  // nothing waiting: no block, no event

  // Sending through the link path shows that the link resolves to the live socket.
  ASSERT_TRUE(SendRaw(endpoint.LinkPath(), Bytes({ActivateMessage, 7, 0xFFFFFFFF})));
  const auto events = OnePass(endpoint.Source());
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].type, EventType::kMessage);
  // The event carries the datagram's three words unchanged, with window 0.
  EXPECT_EQ(events[0].window, 0);
  EXPECT_EQ(events[0].number, ActivateMessage);
  EXPECT_EQ(events[0].wparam, 7u);
  EXPECT_EQ(events[0].lparam, 0xFFFFFFFFu);
  EXPECT_EQ(MessageNumber(events[0]), ActivateMessage);
}

TEST_F(EndpointTest, DropsMalformedDatagrams) {
  ActivationEndpoint endpoint(folder);
  ASSERT_TRUE(endpoint.Listening());
  const auto good = Bytes({1426, 1, 2});
  std::vector<uint8_t> longer = good;
  longer.push_back(0);
  // Four bad datagrams come first: empty, one byte short, one byte long and 4096 bytes; each is
  // dropped, and the good one after them arrives alone in the same pass.
  ASSERT_TRUE(SendRaw(endpoint.SocketPath(), {}));
  ASSERT_TRUE(SendRaw(endpoint.SocketPath(), std::vector<uint8_t>(good.begin(), good.end() - 1)));
  ASSERT_TRUE(SendRaw(endpoint.SocketPath(), longer));
  ASSERT_TRUE(SendRaw(endpoint.SocketPath(), std::vector<uint8_t>(4096, 0x92)));
  ASSERT_TRUE(SendRaw(endpoint.SocketPath(), good));

  const auto events = OnePass(endpoint.Source());
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].number, 1426u);
  EXPECT_EQ(events[0].wparam, 1u);
  EXPECT_EQ(events[0].lparam, 2u);
}

TEST_F(EndpointTest, AFloodIsTakenAShareAPass) {
  constexpr int kShare = 4;
  // The second argument is the share: the most datagrams one pass takes.
  ActivationEndpoint endpoint(folder, kShare);
  ASSERT_TRUE(endpoint.Listening());
  int sent = 0;
  while (sent < 100 && SendRaw(endpoint.SocketPath(), Bytes({uint32_t(2000 + sent), 0, 0}))) ++sent;
  // More than two shares guarantees at least three passes, including full ones.
  ASSERT_GT(sent, 2 * kShare);  // the kernel queues at least this many

  const auto source = endpoint.Source();
  uint32_t next = 2000;
  int taken = 0;
  // Each pass yields min(share, remaining) in sending order: for example, 10 sent with a share of
  // 4 gives passes of 4, 4 and 2.
  while (taken < sent) {
    const auto pass = OnePass(source);
    ASSERT_EQ(int(pass.size()), std::min(kShare, sent - taken));
    for (const Event& e : pass) EXPECT_EQ(e.number, next++);
    taken += int(pass.size());
  }
  // Once drained, a pass is empty.
  EXPECT_TRUE(OnePass(source).empty());

  // Junk counts toward the share too: it cannot keep a pass going either.
  for (int i = 0; i < kShare; ++i) ASSERT_TRUE(SendRaw(endpoint.SocketPath(), {1, 2, 3}));
  // The four junk datagrams use up the first pass's share, so that pass delivers nothing, and the
  // good one arrives in the next pass.
  ASSERT_TRUE(SendRaw(endpoint.SocketPath(), Bytes({1426, 0, 0})));
  EXPECT_TRUE(OnePass(source).empty());
  EXPECT_EQ(OnePass(source).size(), 1u);
}

TEST_F(EndpointTest, DefaultShareIsSixteen) {
  ActivationEndpoint endpoint(folder);
  ASSERT_TRUE(endpoint.Listening());
  int sent = 0;
  while (sent < 40 && SendRaw(endpoint.SocketPath(), Bytes({1426, 0, 0}))) ++sent;
  ASSERT_GT(sent, 0);
  EXPECT_EQ(OnePass(endpoint.Source()).size(),
            size_t(std::min(sent, ActivationEndpoint::kMaxPerPass)));
}

// Sending as another user takes the right to claim other credentials: root's,
// or root's in a user namespace (see ExpectToPassAsRootInAUserNamespace).
TEST_F(EndpointTest, DropsDatagramsOfOtherUsers) {
  if (geteuid() != 0)
    return ExpectToPassAsRootInAUserNamespace("EndpointTest.DropsDatagramsOfOtherUsers");
  ActivationEndpoint endpoint(folder);
  ASSERT_TRUE(endpoint.Listening());

  // Root may claim another user's credentials; the endpoint must not trust them.
  sockaddr_un addr{};
  // The datagram is aimed straight at the socket file, not the link.
  addr.sun_family = AF_UNIX;
  std::strncpy(addr.sun_path, endpoint.SocketPath().c_str(), sizeof addr.sun_path - 1);
  const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  const auto bytes = EncodeActivation({1426, 0, 0});
  // iovec takes a non-const pointer; sendmsg only reads the bytes.
  iovec iov{const_cast<uint8_t*>(bytes.data()), bytes.size()};
  // Zeroed and aligned for cmsghdr, the buffer is sized by CMSG_SPACE for exactly one ucred.
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(ucred))] = {};
  msghdr msg{};
  msg.msg_name = &addr;
  msg.msg_namelen = sizeof addr;
  msg.msg_iov = &iov;
  msg.msg_iovlen = 1;
  msg.msg_control = control;
  msg.msg_controllen = sizeof control;
  cmsghdr* c = CMSG_FIRSTHDR(&msg);
  c->cmsg_level = SOL_SOCKET;
  c->cmsg_type = SCM_CREDENTIALS;
  c->cmsg_len = CMSG_LEN(sizeof(ucred));
  // Claims this pid with another uid and gid; the kernel lets a sender claim a foreign uid only
  // with the right to do so, root in its namespace.
  const ucred other{getpid(), 65534, 65534};
  std::memcpy(CMSG_DATA(c), &other, sizeof other);
  const ssize_t n = sendmsg(fd, &msg, 0);
  // errno is saved before close can change it.
  const int send_error = errno;
  close(fd);
  // The claimed-credentials send must go through, otherwise the drop below would prove nothing.
  ASSERT_EQ(n, ssize_t(bytes.size()))
      << "cannot claim another user's credentials: " << std::strerror(send_error);

  // A plain datagram with the sender's real credentials follows; only it arrives, so the claimed
  // one (1426) was dropped, not just delayed.
  ASSERT_TRUE(SendRaw(endpoint.SocketPath(), Bytes({1427, 0, 0})));
  const auto events = OnePass(endpoint.Source());
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].number, 1427u);
}

TEST_F(EndpointTest, RemovedAtTheEnd) {
  std::string socket_path, link_path;
  {
    ActivationEndpoint endpoint(folder);
    ASSERT_TRUE(endpoint.Listening());
    socket_path = endpoint.SocketPath();
    link_path = endpoint.LinkPath();
  }
  // symlink_status counts a dangling link as existing; both entries are gone, and the folder is
  // empty but still there.
  EXPECT_FALSE(fs::exists(fs::symlink_status(socket_path)));
  EXPECT_FALSE(fs::exists(fs::symlink_status(link_path)));
  EXPECT_TRUE(fs::is_empty(folder));
}

TEST_F(EndpointTest, LeavesALinkThatNamesAnotherGame) {
  std::string socket_path, link_path;
  {
    ActivationEndpoint endpoint(folder);
    ASSERT_TRUE(endpoint.Listening());
    socket_path = endpoint.SocketPath();
    link_path = endpoint.LinkPath();
    // A later game took the link over.
    ASSERT_EQ(unlink(link_path.c_str()), 0);
    ASSERT_EQ(symlink("game-1.sock", link_path.c_str()), 0);
  }
  EXPECT_FALSE(fs::exists(fs::symlink_status(socket_path)));
  // The endpoint removes its own socket but keeps a link that no longer names it.
  EXPECT_EQ(LinkTarget(link_path), "game-1.sock");
}

TEST_F(EndpointTest, ReplacesWhatACrashedGameLeft) {
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  // An earlier process with our pid, and another game, both crashed; the link
  // dangles.
  const std::string dead = ActivationSocketName(DeadPid());
  // A stale socket under this process's own name would block the bind unless it is removed first.
  LeaveStaleSocket(folder + "/" + OwnSocketName());
  LeaveStaleSocket(folder + "/" + dead);
  // A dangling link that names no existing socket.
  ASSERT_EQ(symlink("game-999999999.sock", (folder + "/game.sock").c_str()), 0);
  // A game that still runs keeps its socket.
  const std::string live = folder + "/game-1.sock";
  // This socket stays bound and open, so something listens there and it must survive.
  const int live_fd = BindAt(live);

  ActivationEndpoint endpoint(folder);
  ASSERT_TRUE(endpoint.Listening());
  // The dead game's socket is removed, the live one is kept, and the link now names this endpoint.
  EXPECT_FALSE(fs::exists(fs::symlink_status(folder + "/" + dead)));
  EXPECT_TRUE(fs::exists(live));
  EXPECT_EQ(LinkTarget(endpoint.LinkPath()), OwnSocketName());
  ASSERT_TRUE(SendRaw(endpoint.LinkPath(), Bytes({1426, 5, 6})));
  EXPECT_EQ(OnePass(endpoint.Source()).size(), 1u);
  close(live_fd);
}

TEST_F(EndpointTest, ASecondEndpointOfTheSameProcessStaysOff) {
  ActivationEndpoint first(folder);
  ASSERT_TRUE(first.Listening());
  testing::internal::CaptureStderr();
  {
    // Its socket name is already taken by `first`, so it stays off, and its destruction leaves
    // first's socket and link in place, as the send below shows.
    ActivationEndpoint second(folder);
    EXPECT_FALSE(second.Listening());
  }
  testing::internal::GetCapturedStderr();
  ASSERT_TRUE(SendRaw(first.LinkPath(), Bytes({1426, 0, 0})));
  EXPECT_EQ(OnePass(first.Source()).size(), 1u);
}

TEST_F(EndpointTest, SourceOutlivesTheEndpointHarmlessly) {
  // The source is copied out and kept after the endpoint is destroyed.
  Application::EventSource source;
  std::string socket_path;
  {
    ActivationEndpoint endpoint(folder);
    ASSERT_TRUE(endpoint.Listening());
    source = endpoint.Source();
    socket_path = endpoint.SocketPath();
  }
  Event e;
  // Afterwards the source returns false, and the socket file is gone, so sending fails.
  EXPECT_FALSE(source(e));
  EXPECT_FALSE(SendRaw(socket_path, Bytes({1426, 0, 0})));
}

// --- the activate tool ---

struct ToolRun {
  // Stays -1 unless the tool exits normally.
  int exit_code = -1;
  std::string err;
};

// Runs the built tool with XDG_RUNTIME_DIR set to `runtime`.
ToolRun RunActivate(const std::string& runtime, std::vector<std::string> args) {
  // GAME_BINARY_DIR is a string-literal macro joined with the tool's path at compile time.
  const std::string tool = GAME_BINARY_DIR "/tools/activate/activate";
  if (access(tool.c_str(), X_OK) != 0) {
    ADD_FAILURE() << "build the activate tool first: " << tool;
    // The default ToolRun (exit_code -1) also makes the caller's checks fail.
    return {};
  }
  char err_name[] = "/tmp/activate-stderr-XXXXXX";
  // Stderr goes to a temporary file, not a pipe, so the parent can simply wait and read it
  // afterwards without the child blocking on a full pipe.
  const int err_fd = mkstemp(err_name);
  // The tool's own path becomes argv[0].
  args.insert(args.begin(), tool);
  const pid_t child = fork();
  if (child == 0) {
    dup2(err_fd, 2);
    // Only the child's environment changes; the test process keeps its own XDG_RUNTIME_DIR.
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    std::vector<char*> argv;
    // execv needs char*; data() of a non-const string gives one.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(tool.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ToolRun run;
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  // Seeking to the end gives the file size for the buffer; pread then reads from offset 0 whatever
  // the current offset is.
  run.err.resize(size_t(lseek(err_fd, 0, SEEK_END)));
  if (pread(err_fd, run.err.data(), run.err.size(), 0) < 0) run.err.clear();
  close(err_fd);
  unlink(err_name);
  return run;
}

TEST_F(EndpointTest, ActivateFindsTheGameThroughTheLink) {
  // The game looks in the runtime folder the same way the tool does.
  const char* saved = std::getenv("XDG_RUNTIME_DIR");
  const std::optional<std::string> restore =
      saved ? std::optional<std::string>(saved) : std::nullopt;
  // The default-constructed endpoint takes its folder from XDG_RUNTIME_DIR, so pointing it at
  // `root` places it at the fixture's `folder`; the variable is restored right after construction.
  setenv("XDG_RUNTIME_DIR", root.c_str(), 1);
  auto endpoint = std::make_unique<ActivationEndpoint>();
  if (restore)
    setenv("XDG_RUNTIME_DIR", restore->c_str(), 1);
  else
    unsetenv("XDG_RUNTIME_DIR");
  ASSERT_TRUE(endpoint->Listening());
  ASSERT_EQ(endpoint->Folder(), folder);

  // Each call expects exactly one event in the next pass, carrying these three words.
  auto expect_one = [&](uint32_t number, uint32_t wparam, uint32_t lparam) {
    const auto events = OnePass(endpoint->Source());
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].number, number);
    EXPECT_EQ(events[0].wparam, wparam);
    EXPECT_EQ(events[0].lparam, lparam);
  };

  // With no arguments the tool sends ActivateMessage with 0 and 0.
  ToolRun run = RunActivate(root, {});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  expect_one(ActivateMessage, 0, 0);

  // "0x10" is read as hex 16, and "-1" arrives as 0xFFFFFFFF, the 32-bit wrap.
  run = RunActivate(root, {"1427", "0x10", "-1"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  expect_one(1427, 16, 0xFFFFFFFF);

  // --pid picks this process's socket by its pid.
  run = RunActivate(root, {"--pid", std::to_string(getpid()), "1426"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  expect_one(1426, 0, 0);

  // A pid with no running game gives exit 1 and the words "no game".
  run = RunActivate(root, {"--pid", std::to_string(DeadPid())});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(run.err.find("no game"), std::string::npos) << run.err;

  // Without the link, the newest running game still answers.
  ASSERT_EQ(unlink(endpoint->LinkPath().c_str()), 0);
  run = RunActivate(root, {});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  expect_one(ActivateMessage, 0, 0);

  run = RunActivate(root, {"1426", "1"});
  // This argument form gives exit 2, and nothing reaches the endpoint.
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_TRUE(OnePass(endpoint->Source()).empty());

  // Destroying the endpoint removes its socket, so the tool reports no game again.
  endpoint.reset();
  run = RunActivate(root, {});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(run.err.find("no game"), std::string::npos) << run.err;
}

TEST(ActivateToolTest, NoGameWithoutAFolder) {
  // A runtime folder with no "game" folder in it.
  char name[] = "/tmp/activation-empty-XXXXXX";
  ASSERT_NE(mkdtemp(name), nullptr);
  const ToolRun run = RunActivate(name, {});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(run.err.find("no game"), std::string::npos) << run.err;
  EXPECT_FALSE(fs::exists(std::string(name) + "/game"));  // the tool creates nothing
  fs::remove_all(name);
}

}  // namespace
}  // namespace game
