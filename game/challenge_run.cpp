/*
 * Drives Challenge mode through the main form's hooks: the run goes from kWaiting, while a level
 * loads, to kPlaying when the form reports it placed, to kEnding once the ChallengeLevel has an
 * outcome, and to kResults after a pause. Frame advances the level on the form's pausable clock
 * and draws the strip or the results. Press and Key return true when they consume input; the form
 * gives the rest to the play. ShowResults keeps bests in the shared BestScores, and Choose reloads
 * through the form.
 */
#include "game/challenge_run.h"

#include <algorithm>
#include <filesystem>
#include <numeric>

#include "game/main_form.h"
#include "level/inventory.h"
#include "platform/file_bytes.h"
#include "rules/shooting.h"

namespace game {
namespace {

// The magazine is full when the longer of the two reload sounds has played.
constexpr int64_t ReloadTime() {
  // Samples scaled by a million over kSoundRate give microseconds: 11025 samples at 22050 a second
  // would give 500000.
  const int64_t samples = std::max(kSounds[kReloadInSound].samples, kSounds[kReloadOutSound].samples);
  return samples * 1'000'000 / kSoundRate;
}

constexpr uint64_t kLargestLevel = 1 << 20;

}  // namespace

ChallengeRun::ChallengeRun(TMainForm& form, BestScores& scores, std::vector<std::string> levels)
    : form_(form), scores_(scores), levels_(std::move(levels)) {}

// Takes the lambdas capturing this off the form, so it never calls into a destroyed run.
ChallengeRun::~ChallengeRun() { SetOn(false); }

void ChallengeRun::SetOn(bool on) {
  if (on == on_) return;
  on_ = on;
  Stop();
  if (!on) {
    form_.OnGameStart = nullptr;
    form_.OnLevelPlaced = nullptr;
    form_.OnPlayfieldPress = nullptr;
    form_.OnKey = nullptr;
    form_.OnDrawOver = nullptr;
    form_.OnPlayEvent = nullptr;
    return;
  }
  form_.OnGameStart = [this](TMainForm::GameStart how) {
    // A tested level is not part of Challenge, so the run stops.
    if (how == TMainForm::GameStart::kTest)
      Stop();
    else
      Start(how == TMainForm::GameStart::kNewGame);
  };
  form_.OnLevelPlaced = [this](const std::string& file) { Placed(file); };
  form_.OnPlayfieldPress = [this](MouseButton button, int x, int y) { return Press(button, x, y); };
  form_.OnKey = [this](int key, uint32_t shift) { return Key(key, shift); };
  form_.OnDrawOver = [this](Surface& playfield) { Frame(playfield); };
  form_.OnPlayEvent = [this](const PlayEvent& event) {
    // Events count only while the level plays or plays out, not during loading or on the results.
    if (level_ && (phase_ == Phase::kPlaying || phase_ == Phase::kEnding)) level_->Hear(event);
  };
}

void ChallengeRun::Deactivated() {
  if (on_ && phase_ == Phase::kPlaying) form_.SetPaused(true);
}

void ChallengeRun::Stop() {
  phase_ = Phase::kIdle;
  level_.reset();
  form_.SetPaused(false);
}

void ChallengeRun::Start(bool new_game) {
  Stop();
  whole_run_ = new_game;
  index_ = 0;
  // One score slot per level in a whole run, or one slot for a single level.
  run_scores_.assign(new_game ? levels_.size() : 1, 0);
  phase_ = Phase::kWaiting;
}

void ChallengeRun::Placed(const std::string& file) {
  if (phase_ != Phase::kWaiting) return;
  file_ = file;
  std::vector<uint8_t> bytes;
  std::string reason;
  // An unreadable file is keyed as if it were empty, so such levels share one best.
  if (!ReadFileBytes(file, kLargestLevel, &bytes, &reason)) bytes.clear();
  key_ = LevelKey({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
  level_.emplace(form_.PlayNow(), ReloadTime());
  phase_ = Phase::kPlaying;
}

std::string ChallengeRun::LevelLabel() const {
  if (whole_run_) return "Level " + std::to_string(index_ + 1) + " of " + std::to_string(levels_.size());
  return std::filesystem::path(file_).stem().string();
}

bool ChallengeRun::Press(MouseButton button, int x, int y) {
  // True swallows the press; false hands it on to the play.
  if (phase_ == Phase::kIdle) return false;
  if (form_.Paused()) {
    form_.SetPaused(false);
    return true;
  }
  if (phase_ == Phase::kResults) {
    if (button == MouseButton::kLeft) Choose(ResultsButtonAt(results_, x, y));
    return true;
  }
  if (phase_ != Phase::kPlaying) return true;
  const int64_t now = form_.PlayNow();
  // The play sees the right press only when RightPress returns false.
  if (button == MouseButton::kRight) return !level_->RightPress(now);
  if (button != MouseButton::kLeft) return true;
  switch (level_->LeftPress(now)) {
    // A real shot goes on to the play so it can hit walkers.
    case Trigger::kFire:
      return false;
    case Trigger::kDry:
      form_.DXWaveList.PlayWave(kDryFireSound);
      return true;
    case Trigger::kNothing:
      return true;
  }
  return true;
}

bool ChallengeRun::Key(int key, uint32_t shift) {
  if (phase_ == Phase::kIdle || shift != 0) return false;
  if (phase_ == Phase::kPlaying && key == 'P') {
    form_.SetPaused(!form_.Paused());
    return true;
  }
  if (phase_ != Phase::kResults) return false;
  if (key == kKeyReturn) {
    if (results_.next) Choose(ResultsButton::kNext);
    else if (results_.run_over) Choose(ResultsButton::kMenu);
    return true;
  }
  if (key == 'R') Choose(ResultsButton::kRetry);
  else if (key == kKeyEscape) Choose(ResultsButton::kMenu);
  else return false;
  return true;
}

void ChallengeRun::Frame(Surface& playfield) {
  if (!level_) return;
  const int64_t now = form_.PlayNow();
  if (!form_.Paused()) level_->AdvanceTo(now);
  if (phase_ == Phase::kPlaying && level_->Outcome() != LevelOutcome::kPlaying) {
    phase_ = Phase::kEnding;
    ended_at_ = now;
    if (level_->Outcome() == LevelOutcome::kFailed) form_.Play.RunOff();
  }
  const int64_t pause = level_->Outcome() == LevelOutcome::kCleared ? kClearedPause : kTimeUpPause;
  // A level cleared at 10000000 microseconds shows its results on the first frame at or after
  // 11200000; a time up waits until 12500000.
  if (phase_ == Phase::kEnding && now - ended_at_ >= pause) ShowResults();
  if (phase_ == Phase::kResults) {
    DrawResults(playfield, results_);
    return;
  }
  strip_.Draw(playfield, {LevelLabel(), level_->Score(), level_->Rounds(), level_->Reloading(), level_->TimeLeft(now)});
  if (form_.Paused()) DrawPaused(playfield);
}

void ChallengeRun::ShowResults() {
  phase_ = Phase::kResults;
  const ChallengeLevel& l = *level_;
  ResultsView r;
  r.cleared = l.Outcome() == LevelOutcome::kCleared;
  r.hits = l.Hits();
  r.shots = l.Shots();
  r.shots_that_hit = l.ShotsThatHit();
  r.time_taken = l.TimeTaken(l.EndedAt());
  r.score = l.Score();
  // Read before Record, which replaces a beaten best, so the old best can still be shown.
  const int64_t best_before = scores_.Best(key_);
  r.new_best = scores_.Record(key_, r.score);
  r.best = std::max(best_before, r.score);
  // A retry overwrites its level's slot, so the total counts each level's last result.
  run_scores_[whole_run_ ? index_ : 0] = r.score;
  // With five levels, clearing index 2 offers Next; clearing index 4 ends the run. A failed level
  // gives neither.
  r.next = r.cleared && whole_run_ && index_ + 1 < levels_.size();
  r.run_over = r.cleared && whole_run_ && index_ + 1 == levels_.size();
  if (r.run_over) {
    r.total = std::accumulate(run_scores_.begin(), run_scores_.end(), int64_t{0});
    const int64_t best_total_before = scores_.Best(kTotalKey);
    r.new_best_total = scores_.Record(kTotalKey, r.total);
    r.best_total = std::max(best_total_before, r.total);
  }
  results_ = r;
}

void ChallengeRun::Choose(ResultsButton button) {
  switch (button) {
    case ResultsButton::kNext:
      if (!results_.next) return;
      ++index_;
      [[fallthrough]];
    case ResultsButton::kRetry:
      // Back to waiting: the form's load ends in OnLevelPlaced, which makes the new
      // ChallengeLevel.
      level_.reset();
      phase_ = Phase::kWaiting;
      form_.PlayLevel(whole_run_ ? levels_[index_] : file_);
      return;
    case ResultsButton::kMenu:
      Stop();
      form_.Menu1Click();
      return;
    case ResultsButton::kNone:
      return;
  }
}

}  // namespace game
