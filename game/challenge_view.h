// How Challenge looks on the playfield: the slim strip along the top (level,
// score, the rounds as cartridges, the clock), the results after a level,
// and the "Paused" overlay. Drawn over the walkers, every frame.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "platform/surface.h"

namespace game {

struct StripView {
  std::string level;  // "Level 2 of 5", or the level file's name
  int64_t score = 0;
  int rounds = 0;
  bool reloading = false;
  int64_t time_left = 0;  // microseconds
  bool operator==(const StripView&) const = default;
};

// Draws the strip every frame; each part of its lettering is laid out again
// only when what it says changes: the clock ten times a second, the rest
// with a shot, a hit or a reload.
class StripPainter {
 public:
  void Draw(Surface& playfield, const StripView& strip);

 private:
  using Ink = std::vector<std::pair<int, Pixel>>;  // pixel index in the strip, colour
  // Draws a part of the lettering afresh within `area` and takes its ink.
  void Letter(Rect area, const std::function<void(Surface&)>& draw, Ink& ink);

  Surface letters_;  // the lettering on a blank ground
  std::optional<StripView> left_said_;
  std::optional<int64_t> clock_said_;  // tenths of a second
  Ink left_ink_, clock_ink_;
};

enum class ResultsButton { kNone, kNext, kRetry, kMenu };

struct ResultsView {
  bool cleared = false;
  int hits = 0, shots = 0, shots_that_hit = 0;
  int64_t time_taken = 0;  // microseconds
  int64_t score = 0, best = 0;
  bool new_best = false;
  bool next = false;  // a next level follows
  // After the last level of a run: the run's total and the best total.
  bool run_over = false;
  int64_t total = 0, best_total = 0;
  bool new_best_total = false;
};
void DrawResults(Surface& playfield, const ResultsView& results);
// The button under a point of the playfield.
ResultsButton ResultsButtonAt(const ResultsView& results, int x, int y);

void DrawPaused(Surface& playfield);

// "12.3": seconds to a tenth, rounded down.
std::string ClockTenths(int64_t microseconds);

}  // namespace game
