// Challenge mode on the main form: "New Game" plays the five bundled levels in
// order, "Load Game" the chosen level on its own. Each level is a
// ChallengeLevel on the play's clock; when it ends, the walkers still walking
// run off (time up) or the last death plays out (cleared), then the results
// show, and the best scores are kept. P pauses.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/best_scores.h"
#include "game/challenge_view.h"
#include "platform/event.h"
#include "rules/challenge.h"

namespace game {

class TMainForm;

class ChallengeRun {
 public:
  // The run's levels are `levels`, in order; `scores` must outlive the run.
  ChallengeRun(TMainForm& form, BestScores& scores, std::vector<std::string> levels);
  ~ChallengeRun();
  ChallengeRun(const ChallengeRun&) = delete;
  ChallengeRun& operator=(const ChallengeRun&) = delete;

  // Challenge is the mode: its hooks are on the main form. Off: Classic, with
  // nothing of Challenge drawn or timed.
  void SetOn(bool on);
  bool On() const { return on_; }

  // The game's window lost the keyboard or was minimised, or the page was
  // hidden: a level being played pauses.
  void Deactivated();

  enum class Phase { kIdle, kWaiting, kPlaying, kEnding, kResults };
  Phase CurrentPhase() const { return phase_; }
  const ChallengeLevel* Level() const { return level_ ? &*level_ : nullptr; }
  const ResultsView& Results() const { return results_; }

  // How long the end of a level plays out before the results show.
  static constexpr int64_t kClearedPause = 1'200'000;
  static constexpr int64_t kTimeUpPause = 2'500'000;

 private:
  void Start(bool new_game);
  void Placed(const std::string& file);
  bool Press(MouseButton button, int x, int y);
  bool Key(int key, uint32_t shift);
  void Frame(Surface& playfield);
  void ShowResults();
  void Choose(ResultsButton button);
  void Stop();
  std::string LevelLabel() const;

  TMainForm& form_;
  BestScores& scores_;
  std::vector<std::string> levels_;
  bool on_ = false;
  Phase phase_ = Phase::kIdle;
  bool whole_run_ = false;  // the bundled levels in order, not one level on its own
  size_t index_ = 0;        // of the level in the run
  std::string file_;        // the level being played
  std::string key_;         // its best score's key
  std::optional<ChallengeLevel> level_;
  int64_t ended_at_ = 0;
  std::vector<int64_t> run_scores_;  // each level's last result in this run
  ResultsView results_;
  StripPainter strip_;
};

}  // namespace game
