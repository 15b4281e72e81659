// How the activation message reaches the game on a desktop without a Windows
// message queue: a Unix-domain datagram socket that only this user can reach.
//
// Each running game binds `game-<pid>.sock` in the user's activation folder
// ($XDG_RUNTIME_DIR/game, or /tmp/game-<uid> where that is unset or unusable);
// the symbolic link `game.sock` beside it names the most recently started
// game. A datagram is one message: its number and two parameters, three
// 32-bit little-endian values, 12 bytes exactly. The `activate` tool sends
// them; the game turns them into kMessage events for its message hook.
#pragma once

#include <sys/types.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "platform/application.h"
#include "platform/event.h"

namespace game {

struct ActivationDatagram {
  uint32_t number = 0;
  uint32_t wparam = 0, lparam = 0;
};

inline constexpr size_t kActivationDatagramSize = 12;
inline constexpr char kActivationLinkName[] = "game.sock";

std::array<uint8_t, kActivationDatagramSize> EncodeActivation(const ActivationDatagram& datagram);
// Anything but exactly 12 bytes is not a message.
std::optional<ActivationDatagram> DecodeActivation(std::span<const uint8_t> bytes);

// The user's activation folder. Only computes the path; nothing is created.
std::string ActivationFolder();
// "game-<pid>.sock"
std::string ActivationSocketName(pid_t pid);

// Checks that `folder` is a real directory (not a symbolic link) owned by this
// user that nobody else may enter. With `create`, makes it first when missing
// (mode 0700) and tightens a folder of ours that others could enter.
bool CheckActivationFolder(const std::string& folder, bool create, std::string* error);

enum class SendResult {
  kSent,
  kNoGame,  // no game listens there
  kFailed,  // the folder is not ours, the game's queue is full, ...
};
// Posts one message to the game with process id `pid`, or, without one, to
// the game the link names; when the link is missing or stale, to the most
// recently started game that still runs. `error` says why it was not sent.
SendResult SendActivation(const std::string& folder, std::optional<pid_t> pid,
                          const ActivationDatagram& datagram, std::string* error);

class ActivationEndpoint {
 public:
  static constexpr int kMaxPerPass = 16;

  // Listens in the user's activation folder.
  ActivationEndpoint();
  // Listens in `folder`; `max_per_pass` bounds the datagrams read per loop pass.
  explicit ActivationEndpoint(std::string folder, int max_per_pass = kMaxPerPass);
  // Removes the socket file, and the link if it still names this game.
  ~ActivationEndpoint();
  ActivationEndpoint(const ActivationEndpoint&) = delete;
  ActivationEndpoint& operator=(const ActivationEndpoint&) = delete;

  // False when the endpoint could not be made; the game then runs without it
  // (one line on stderr said why).
  bool Listening() const;
  const std::string& Folder() const { return folder_; }
  const std::string& SocketPath() const { return socket_path_; }
  std::string LinkPath() const { return folder_ + "/" + kActivationLinkName; }

  // Takes the next message of this loop pass, without waiting. Returns false
  // when none is pending or when this pass has read its share of datagrams;
  // the next call after a false starts a new pass. Datagrams of other users
  // and malformed ones are dropped (and count toward the share).
  bool Poll(Event& event);
  // Poll as the application's event source. The source stays harmless after
  // the endpoint is destroyed: it then yields nothing.
  Application::EventSource Source();

 private:
  struct Receiver;

  bool Open(std::string* error);
  void LinkToUs();

  std::string folder_;
  std::string socket_name_;
  std::string socket_path_;
  pid_t owner_ = 0;  // the process that made it; a forked child leaves it alone
  std::shared_ptr<Receiver> receiver_;
  dev_t socket_dev_ = 0;
  ino_t socket_ino_ = 0;
};

}  // namespace game
