// The exact preview of a level: the game's own play session on a virtual
// clock. The level is placed as "New Game" places a level, a second after the
// game started afresh, and the rules run frame by frame from there as the
// game's loop runs them on a 60 Hz display: due timers first, then a step when
// the frame pacing has one due, each step presented at the next vertical
// blank. What the preview shows at a moment is what the game shows at the
// same moment after the level was placed.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/frame_pacer.h"
#include "platform/picture_list.h"
#include "rules/game_state.h"

namespace game {

class PlaySession;

// A slot's soldier as the game has it at one moment.
struct PreviewSoldier {
  bool present = false;  // the slot names a walker that exists
  bool shown = false;
  double x = 0, y = 0;
  const PictureItem* picture = nullptr;
  int pattern = 0;
  bool operator==(const PreviewSoldier&) const = default;
};
using PreviewFrame = std::array<PreviewSoldier, kSlotCount>;

// What a game's slots hold now.
PreviewFrame SnapshotSlots(const GameState& state);

class LevelPreview {
 public:
  // `pictures` must outlive the preview.
  LevelPreview(const PictureList& pictures, const std::string& level_text);
  ~LevelPreview();
  LevelPreview(const LevelPreview&) = delete;
  LevelPreview& operator=(const LevelPreview&) = delete;

  // The slots `ms` milliseconds after the level was placed. The game runs on
  // as far as asked; earlier moments are kept.
  const PreviewFrame& At(int64_t ms);
  // An error the placing raised (a picture the game lacks); empty if none.
  const std::string& error() const { return error_; }

 private:
  // One pass of the game's loop.
  void Pass();

  std::unique_ptr<PlaySession> play_;
  FramePacer pacer_;
  int64_t now_ = 0;        // microseconds on the preview's clock
  int64_t placed_at_ = 0;
  // After each pass of the game's loop: when the pass began, and the slots.
  std::vector<std::pair<int64_t, PreviewFrame>> track_;
  std::string error_;
};

}  // namespace game
