// A long game: the real game, headless on the virtual clock, played by a
// seeded random player who shoots at random places and at walkers, reloads,
// goes back to the start screen with Alt+M, loads the sample levels (or
// cancels the dialog), and starts new games. Every frame the sprites stay
// within what the loaded levels and one shot marker account for; at the end
// the field is shot clear, the sound copies were reused, and the memory held
// after the first minute has not grown.
//
// GAME_SOAK_MINUTES sets the simulated minutes (default 10), GAME_SOAK_SEED
// the player's seed (default 1).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <map>
#include <random>
#include <set>

#include "harness.h"
#include "process_memory.h"

namespace game::testing {
namespace {

namespace fs = std::filesystem;

int EnvNumber(const char* name, int fallback) {
  const char* value = std::getenv(name);
  return value && *value ? std::atoi(value) : fallback;
}

// How many walkers a level places: its records 0 to 9 that name a picture.
int Placed(const std::string& level) {
  LevelFileReader reader = LevelFileReader::Open(level);
  int placed = 0;
  while (auto record = reader.NextRecord())
    if (record->name_length > 0 && record->index < kSlotCount) ++placed;
  return placed;
}

// Bytes the test's own records in the backend hold (the sounds started and
// the dialogs asked for), which grow with the game's length by design.
int64_t RecordBytes(const HeadlessBackend& backend) {
  int64_t bytes = static_cast<int64_t>(backend.SoundStarts().capacity() * sizeof(HeadlessBackend::SoundStart));
  bytes += static_cast<int64_t>(backend.DialogRequests().capacity() * sizeof(OpenDialogRequest));
  for (const OpenDialogRequest& r : backend.DialogRequests())
    bytes += static_cast<int64_t>(r.title.capacity() + r.filter_pattern.capacity() + r.default_ext.capacity() +
                                  r.initial_dir.capacity() + r.file_name.capacity());
  return bytes;
}

class RandomPlayer {
 public:
  RandomPlayer(GameHarness& game, unsigned seed) : game_(game), random_(seed) {
    for (const auto& entry : fs::directory_iterator(game.program->assets.levels_dir))
      if (entry.path().extension() == ".csh") levels_.push_back(entry.path().string());
    std::sort(levels_.begin(), levels_.end());
    for (const std::string& level : levels_) placed_[level] = Placed(level);
    first_level_ = placed_.at(game.Main().FirstLevel);
  }

  // Plays until the clock reaches `until`, checking every frame.
  void PlayUntil(int64_t until) {
    while (game_.Now() < until && !::testing::Test::HasFatalFailure()) {
      Act();
      RunFramesFor(Uniform(30, 1500));
    }
  }

  // Stops loading; a new game clears the field (walkers of a slot that a
  // later level filled again can no longer be shot away), and every walker
  // of its level is shot. Returns whether the field was cleared.
  bool ShootTheFieldClear() {
    while (game_.Main().startup.Enabled()) RunFramesFor(100);  // a load under way
    if (!game_.Start().Visible()) {
      game_.AltM(game_.Main().Window());
      RunFramesFor(100);
    }
    ClickNewGame();
    RunFramesFor(1200);
    const int64_t limit = game_.Now() + 120'000 * kMs;
    while (Sprites() > 1 && game_.Now() < limit) {
      for (int slot = 0; slot < kSlotCount; ++slot) {
        ImageSprite* w = game_.Walker(slot);
        if (!w || !w->Shown || game_.State().EnemySlots[slot].WalkFlag != 1 || game_.State().ShotActive) continue;
        if (auto at = game_.Aim(*w, slot)) Shoot(at->first, at->second);
      }
      RunFramesFor(Uniform(30, 300));
    }
    RunFramesFor(1500);  // the last death timer and marker
    return Sprites() == 1;
  }

  int Sprites() const { return static_cast<int>(game_.Main().Play.Engine().Count()); }
  int64_t frames = 0, shots = 0, reloads = 0, loads = 0, cancels = 0, new_games = 0, returns = 0;
  int most_sprites = 0;

 private:
  int Uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random_); }

  void Act() {
    const bool playing = game_.backend.FrontWindow() == game_.Main().Window();
    const int roll = Uniform(0, 99);
    if (playing) {
      if (roll < 60) {
        Shoot(Uniform(0, 799), Uniform(0, 599));
      } else if (roll < 80) {
        ShootAWalker();
      } else if (roll < 94) {
        game_.ClickPlayfield(Uniform(0, 799), Uniform(0, 599), MouseButton::kRight);
        ++reloads;
      } else {
        game_.AltM(game_.Main().Window());
        ++returns;
      }
    } else if (!game_.Main().startup.Enabled()) {  // the start screen, no load pending
      if (roll < 80) {
        ClickLoadGame();
      } else if (roll < 90) {
        ClickNewGame();
      } else {
        game_.AltM(game_.Start().Window());  // changes nothing visible
      }
    }
  }

  void Shoot(int x, int y) {
    game_.ClickPlayfield(x, y);
    ++shots;
  }

  void ShootAWalker() {
    std::vector<int> slots;
    for (int slot = 0; slot < kSlotCount; ++slot) {
      ImageSprite* w = game_.Walker(slot);
      if (w && w->Shown && game_.State().EnemySlots[slot].WalkFlag == 1) slots.push_back(slot);
    }
    if (slots.empty()) return;
    const int slot = slots[Uniform(0, static_cast<int>(slots.size()) - 1)];
    if (auto at = game_.Aim(*game_.Walker(slot), slot)) Shoot(at->first, at->second);
  }

  // "Load Game", with the dialog answered after up to three seconds: a sample
  // level, or now and then a cancel, which loads the previous choice again.
  void ClickLoadGame() {
    std::string answer;
    if (Uniform(0, 9) == 0) {
      ++cancels;
      if (!chosen_.empty()) bound_ += placed_.at(chosen_);
    } else {
      answer = chosen_ = levels_[Uniform(0, static_cast<int>(levels_.size()) - 1)];
      bound_ += placed_.at(answer);
    }
    game_.backend.ScriptDialog(answer, Uniform(0, 3000) * kMs);
    game_.ClickButton(game_.Start().SpeedButton2);
    ++loads;
  }

  // "New Game": the field is cleared at the next frame, and the first level
  // is placed a second later.
  void ClickNewGame() {
    game_.ClickButton(game_.Start().SpeedButton1);
    clearing_ = true;
    ++new_games;
  }

  void RunFramesFor(int ms) {
    const int64_t until = game_.Now() + ms * kMs;
    while (game_.Now() < until && !game_.App().Terminated()) {
      game_.RunFrames(1);
      ++frames;
      if (clearing_ && game_.Main().startup.Enabled()) {
        bound_ = first_level_;
        clearing_ = false;
      }
      const int sprites = Sprites();
      most_sprites = std::max(most_sprites, sprites);
      // The background, the walkers the loads placed, one shot marker.
      if (!clearing_) {
        ASSERT_LE(sprites, 1 + bound_ + 1) << "at " << game_.Now() / kMs << " ms";
      }
    }
    ASSERT_FALSE(game_.App().Terminated());
  }

  GameHarness& game_;
  std::mt19937 random_;
  std::vector<std::string> levels_;
  std::map<std::string, int> placed_;
  int first_level_ = 0;
  std::string chosen_;   // the dialog's last choice
  int bound_ = 0;        // walkers placed since the field was last cleared
  bool clearing_ = false;
};

// The most starts of `item` that sounded at once.
int MostAtOnce(const std::vector<HeadlessBackend::SoundStart>& starts, int item, int64_t length) {
  std::deque<int64_t> ends;
  int most = 0;
  for (const auto& s : starts) {
    if (s.item != item) continue;
    while (!ends.empty() && ends.front() <= s.at) ends.pop_front();
    ends.push_back(s.at + length);
    most = std::max(most, static_cast<int>(ends.size()));
  }
  return most;
}

TEST(Soak, ARandomPlayerForManyMinutes) {
  const int minutes = std::max(1, EnvNumber("GAME_SOAK_MINUTES", 10));
  const unsigned seed = static_cast<unsigned>(EnvNumber("GAME_SOAK_SEED", 1));
  const auto started = std::chrono::steady_clock::now();
  GameHarness game;
  RandomPlayer player(game, seed);

  game.RunFor(50);
  player.PlayUntil(60'000 * kMs);
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  const int64_t held_after_first_minute = HeldBytes() - RecordBytes(game.backend);
  int64_t most_held = held_after_first_minute;
  for (int minute = 2; minute <= minutes && !::testing::Test::HasFatalFailure(); ++minute) {
    player.PlayUntil(minute * 60'000 * kMs);
    most_held = std::max(most_held, HeldBytes() - RecordBytes(game.backend));
  }
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  const int64_t growth = most_held - held_after_first_minute;

  EXPECT_TRUE(player.ShootTheFieldClear()) << player.Sprites() << " sprites left";
  EXPECT_EQ(game.State().ShotActive, 0);
  EXPECT_TRUE(game.backend.ErrorReports().empty()) << game.backend.ErrorReports()[0].text;

  // A copy of a sound is made only when every copy made before is still sounding.
  const auto& starts = game.backend.SoundStarts();
  int copies_needed = 0;
  for (size_t item = 0; item < game.program->assets.sounds.size(); ++item) {
    const Wave& wave = game.program->assets.sounds[item];
    const int64_t frame_bytes = std::max(1, wave.channels * wave.bits_per_sample / 8);
    const int64_t length = static_cast<int64_t>(wave.data.size()) / frame_bytes * 1'000'000 / wave.sample_rate;
    std::set<int> copies;
    for (const auto& s : starts)
      if (s.item == static_cast<int>(item)) copies.insert(s.copy);
    const int most = MostAtOnce(starts, static_cast<int>(item), length);
    EXPECT_LE(static_cast<int>(copies.size()), most) << "sound " << item;
    copies_needed += most;
  }
  EXPECT_LE(game.backend.SoundCopies(), copies_needed);
  EXPECT_GT(starts.size(), static_cast<size_t>(10 * game.backend.SoundCopies())) << "copies are reused";

  EXPECT_LT(growth, 2 << 20) << HeldBytesName() << " grew after the first minute";

  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf(
      "soak: %d simulated minutes (seed %u) in %.1f s: %lld frames, %lld shots, %lld reloads, %lld loads "
      "(%lld cancelled), %lld new games, %lld returns by Alt+M; at most %d sprites; %zu sound starts on %d "
      "copies; %s %+lld KiB after the first minute\n",
      minutes, seed, seconds, static_cast<long long>(player.frames), static_cast<long long>(player.shots),
      static_cast<long long>(player.reloads), static_cast<long long>(player.loads),
      static_cast<long long>(player.cancels), static_cast<long long>(player.new_games),
      static_cast<long long>(player.returns), player.most_sprites, starts.size(), game.backend.SoundCopies(),
      HeldBytesName(), static_cast<long long>(growth / 1024));
}

}  // namespace
}  // namespace game::testing
