// The exact preview of a level: the real game, headless, on a virtual clock.
// A copy of the main form and the start screen runs on a headless backend;
// the level is placed as "New Game" places a level, and the rules run frame
// by frame from there. What the preview shows at a moment is what that game
// shows at the same moment after the level was placed.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/assets.h"
#include "rules/game_state.h"

namespace game {

class HeadlessBackend;
class Application;
class TMainForm;
class TForm3;
class PictureItem;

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
  // `assets` must outlive the preview.
  LevelPreview(GameAssets& assets, std::string level_text);
  ~LevelPreview();
  LevelPreview(const LevelPreview&) = delete;
  LevelPreview& operator=(const LevelPreview&) = delete;

  // The slots `ms` milliseconds after the level was placed. The game runs on
  // as far as asked; earlier moments are kept.
  const PreviewFrame& At(int64_t ms);
  // An error the placing raised (a picture the game lacks); empty if none.
  const std::string& error() const { return error_; }

 private:
  void Step();

  std::unique_ptr<HeadlessBackend> backend_;
  std::unique_ptr<Application> app_;
  std::unique_ptr<TMainForm> main_;
  std::unique_ptr<TForm3> start_;
  int64_t placed_at_ = 0;  // microseconds on the preview's clock
  // After each pass of the game's loop: when the pass began, and the slots.
  std::vector<std::pair<int64_t, PreviewFrame>> track_;
  std::string error_;
};

}  // namespace game
