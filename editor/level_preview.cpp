#include "editor/level_preview.h"

#include <algorithm>

#include "game/main_form.h"
#include "game/start_screen.h"
#include "platform/application.h"
#include "platform/headless/headless_backend.h"

namespace game {
namespace {

// The clock never stops: a wait without a due timer ends after this long.
constexpr int64_t kLongestWait = 1'000'000;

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

LevelPreview::LevelPreview(GameAssets& assets, std::string level_text)
    : backend_(std::make_unique<HeadlessBackend>()),
      app_(std::make_unique<Application>(*backend_)) {
  main_ = std::make_unique<TMainForm>(*app_, assets);
  start_ = std::make_unique<TForm3>(*app_, assets);
  main_->Form3 = start_.get();
  start_->MainForm = main_.get();
  // The game as it stands when a player starts one: the playfield up, frames
  // running, the start screen not wanted here.
  main_->Startup1.SetEnabled(false);
  // Only the rules matter here: no pixel of these frames is looked at.
  backend_->KeepFrames(false);
  if (main_->Background) main_->Background->Shown = false;
  main_->Show();
  main_->NewGameWithLevel(std::move(level_text));
  while (main_->startup.Enabled()) {
    placed_at_ = backend_->Now();
    backend_->SetHorizon(placed_at_ + kLongestWait);
    app_->ProcessOnce();
  }
  if (!backend_->ErrorReports().empty()) error_ = backend_->ErrorReports().front().text;
  track_.emplace_back(placed_at_, SnapshotSlots(main_->State));
}

LevelPreview::~LevelPreview() = default;

void LevelPreview::Step() {
  const int64_t began = backend_->Now();
  backend_->SetHorizon(began + kLongestWait);
  app_->ProcessOnce();
  PreviewFrame now = SnapshotSlots(main_->State);
  if (now != track_.back().second) track_.emplace_back(began, std::move(now));
}

const PreviewFrame& LevelPreview::At(int64_t ms) {
  // The game as it stands once every pass that began before that moment ran.
  const int64_t t = placed_at_ + std::max<int64_t>(ms, 0) * 1000;
  while (backend_->Now() < t) Step();
  auto after = std::lower_bound(track_.begin() + 1, track_.end(), t,
                                [](const auto& entry, int64_t at) { return entry.first < at; });
  return std::prev(after)->second;
}

}  // namespace game
