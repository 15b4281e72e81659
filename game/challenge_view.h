// How Challenge looks on the playfield: the slim strip along the top (level,
// score, the rounds as cartridges, the clock), the results after a level,
// and the "Paused" overlay. Drawn over the walkers, every frame.
#pragma once

#include <cstdint>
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

// Draws the strip every frame; its lettering is laid out again only when
// what it says changes (the clock, in tenths of a second).
class StripPainter {
 public:
  void Draw(Surface& playfield, const StripView& strip);

 private:
  std::optional<StripView> shown_;
  std::vector<std::pair<int, Pixel>> ink_;  // pixel index in the strip, colour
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
