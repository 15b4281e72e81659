#include "editor/level_preview.h"

#include <algorithm>
#include <exception>

#include "level/level_loader.h"
#include "rules/play_session.h"

namespace game {
namespace {

constexpr int64_t kSecond = 1'000'000;
constexpr int64_t kRefreshHz = 60;

// A step's picture goes out at the display's next vertical blank, and the loop
// goes on from there.
int64_t NextVerticalBlank(int64_t now) {
  const int64_t blank = now * kRefreshHz / kSecond + 1;
  return (blank * kSecond + kRefreshHz - 1) / kRefreshHz;
}

}  // namespace

PreviewFrame SnapshotSlots(const GameState& state) {
  PreviewFrame frame;
  for (int i = 0; i < kSlotCount; ++i) {
    const ImageSprite* w = state.EnemySlots[static_cast<size_t>(i)].SlotSprite.get();
    if (!w) continue;
    PreviewSoldier& s = frame[static_cast<size_t>(i)];
    s.present = true;
    s.shown = w->Shown;
    s.x = w->PosX;
    s.y = w->PosY;
    s.picture = w->Frames();
    s.pattern = w->Pattern();
  }
  return frame;
}

LevelPreview::LevelPreview(const PictureList& pictures, const std::string& level_text)
    : play_(std::make_unique<PlaySession>(pictures, 0)) {
  // "New Game" restarts the play; a second later slot 0 is set walking and
  // then the level is placed, in the pass whose step comes right after.
  placed_at_ = now_ = kSecond;
  play_->AdvanceTo(now_);
  LevelFileReader reader = LevelFileReader::FromBytes(level_text);
  try {
    PlaceLevel(*play_, reader, "the edited level", now_);
  } catch (const std::exception& e) {
    error_ = e.what();
    if (error_.empty() || error_.back() != '.') error_ += '.';
  }
  pacer_.Start(now_);
  Pass();
}

LevelPreview::~LevelPreview() = default;

void LevelPreview::Pass() {
  const int64_t began = now_;
  play_->AdvanceTo(now_);
  if (pacer_.Take(now_)) {
    play_->Step();
    now_ = NextVerticalBlank(now_);
  } else {
    now_ = std::max(now_, std::min(play_->NextDue(), pacer_.NextStep()));
  }
  PreviewFrame slots = SnapshotSlots(play_->State());
  if (track_.empty() || slots != track_.back().second) track_.emplace_back(began, std::move(slots));
}

const PreviewFrame& LevelPreview::At(int64_t ms) {
  // The game as it stands once every pass that began before that moment ran.
  const int64_t t = placed_at_ + std::max<int64_t>(ms, 0) * 1000;
  while (now_ < t) Pass();
  auto after = std::lower_bound(track_.begin() + 1, track_.end(), t,
                                [](const auto& entry, int64_t at) { return entry.first < at; });
  return std::prev(after)->second;
}

}  // namespace game
