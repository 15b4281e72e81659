/*
 * Paints Challenge's overlays onto the playfield's back surface each frame. The strip along the
 * top is shaded every frame, while its lettering is drawn into an off-screen surface and kept as
 * lists of coloured pixels, laid out again only when the text changes. The results panel's buttons
 * come from one layout function used both to draw them and to hit-test clicks, so what shows and
 * what answers a tap agree.
 */
#include "game/challenge_view.h"

#include <algorithm>
#include <array>

#include "platform/font.h"
#include "platform/playfield_fit.h"
#include "platform/text_layout.h"

namespace game {
namespace {

constexpr int kStripHeight = 26;
constexpr Pixel kText = Rgb(245, 240, 225);
constexpr Pixel kDim = Rgb(150, 150, 140);
constexpr Pixel kBrass = Rgb(214, 170, 72);
constexpr Pixel kGood = Rgb(120, 230, 120);
constexpr Pixel kBad = Rgb(255, 120, 90);
constexpr Pixel kButton = Rgb(40, 110, 255);
constexpr Rect kPanel{190, 130, 610, 470};

void Text(Surface& canvas, std::string_view text, Rect where, Pixel colour, int size,
          TextAlign align = TextAlign::kLeft) {
  DrawScreenText(canvas, text, where, colour, size, true, align);
}

// Darkens a band of the playfield to a quarter, so text on it reads over sky and grass alike.
void Shade(Surface& canvas, Rect r) {
  // Clipped to the canvas so a band reaching past its edge never writes outside.
  r = Intersect(r, {0, 0, canvas.width(), canvas.height()});
  for (int y = r.top; y < r.bottom; ++y) {
    Pixel* row = canvas.row(y);
    // The shift quarters every byte at once; the mask clears the bits each byte took from the one
    // above, so 200 becomes 50.
    for (int x = r.left; x < r.right; ++x) row[x] = (row[x] >> 2) & 0x3F3F3F;
  }
}

struct Button {
  ResultsButton which;
  std::string_view label;
  Rect where;
};

std::vector<Button> Buttons(const ResultsView& results) {
  std::vector<Button> buttons;
  const int top = kPanel.bottom - 56, bottom = kPanel.bottom - 18;
  std::vector<std::pair<ResultsButton, std::string_view>> shown;
  if (results.next) shown.emplace_back(ResultsButton::kNext, "Next level");
  // Retry and Menu are always there; Next comes first when offered.
  shown.emplace_back(ResultsButton::kRetry, "Retry");
  shown.emplace_back(ResultsButton::kMenu, "Menu");
  const int width = 120, gap = 14;
  const int total = static_cast<int>(shown.size()) * width + (static_cast<int>(shown.size()) - 1) * gap;
  // Centred in the panel: three buttons span 3 × 120 + 2 × 14 = 388, so the first starts at (190 +
  // 610 − 388) / 2 = 206; two start at 273.
  int left = (kPanel.left + kPanel.right - total) / 2;
  for (const auto& [which, label] : shown) {
    buttons.push_back({which, label, {left, top, left + width, bottom}});
    left += width + gap;
  }
  return buttons;
}

constexpr Rect kStripLeft{0, 0, 640, kStripHeight};   // level, score, rounds
constexpr Rect kStripClock{640, 0, kPlayfieldWidth, kStripHeight};
constexpr Pixel kBlank = Rgb(1, 2, 3);  // no colour of the lettering

void DrawStripLeft(Surface& canvas, const StripView& strip) {
  Text(canvas, strip.level, {10, 5, 250, kStripHeight}, kText, 11);
  Text(canvas, "Score " + std::to_string(strip.score), {250, 5, 430, kStripHeight}, kText, 11);
  // The rounds: a cartridge for each one left, an empty outline for each one fired.
  for (int i = 0; i < 6; ++i) {
    const Rect r{440 + i * 14, 5, 440 + i * 14 + 8, kStripHeight - 5};
    if (i < strip.rounds) {
      canvas.FillRect(r, kBrass);
      canvas.FillRect({r.left, r.top, r.right, r.top + 4}, Rgb(150, 110, 60));
    } else {
      canvas.FillRect({r.left, r.top, r.right, r.top + 1}, kDim);
      canvas.FillRect({r.left, r.bottom - 1, r.right, r.bottom}, kDim);
      canvas.FillRect({r.left, r.top, r.left + 1, r.bottom}, kDim);
      canvas.FillRect({r.right - 1, r.top, r.right, r.bottom}, kDim);
    }
  }
  if (strip.reloading) Text(canvas, "Reloading", {530, 5, 640, kStripHeight}, kBrass, 11);
}

void DrawStripClock(Surface& canvas, int64_t time_left) {
  // Under five seconds left the clock turns kBad.
  const Pixel clock = time_left < 5'000'000 ? kBad : kText;
  Text(canvas, "Time " + ClockTenths(time_left), {kStripClock.left, 5, kPlayfieldWidth - 10, kStripHeight}, clock,
       11, TextAlign::kRight);
}

}  // namespace

std::string ClockTenths(int64_t microseconds) {
  // Negative times show as 0.0; 12345678 microseconds give 123 tenths, shown as "12.3".
  const int64_t tenths = std::max<int64_t>(microseconds, 0) / 100'000;
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

void StripPainter::Draw(Surface& playfield, const StripView& strip) {
  // Made on the first draw, as wide as the playfield so ink indices match playfield rows.
  if (letters_.width() == 0) letters_ = Surface(kPlayfieldWidth, kStripHeight, kBlank);
  StripView left = strip;
  // The clock is left out of the comparison so its ticking never lays out the left part again.
  left.time_left = 0;
  if (left_said_ != left) {
    left_said_ = left;
    Letter(kStripLeft, [&](Surface& s) { DrawStripLeft(s, strip); }, left_ink_);
  }
  // The clock shows a tenth of a second at a time.
  if (const int64_t tenths = strip.time_left / 100'000; clock_said_ != tenths) {
    clock_said_ = tenths;
    Letter(kStripClock, [&](Surface& s) { DrawStripClock(s, strip.time_left); }, clock_ink_);
  }
  Shade(playfield, {0, 0, kPlayfieldWidth, kStripHeight});
  // Too small a playfield gets the shade but no lettering, since the ink's indices assume the full
  // width.
  if (playfield.width() < kPlayfieldWidth || playfield.height() < kStripHeight) return;
  for (const auto* ink : {&left_ink_, &clock_ink_})
    for (const auto& [at, colour] : *ink) playfield.row(at / kPlayfieldWidth)[at % kPlayfieldWidth] = colour;
}

void StripPainter::Letter(Rect area, const std::function<void(Surface&)>& draw,
                          std::vector<std::pair<int, Pixel>>& ink) {
  // Only this part's area is cleared, so the other part's lettering stays in letters_.
  letters_.FillRect(area, kBlank);
  draw(letters_);
  ink.clear();
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x)
      if (letters_.At(x, y) != kBlank) ink.emplace_back(y * kPlayfieldWidth + x, letters_.At(x, y));
}

void DrawResults(Surface& playfield, const ResultsView& r) {
  Shade(playfield, kPanel);
  Text(playfield, r.cleared ? "Level cleared" : "Time is up", {kPanel.left, kPanel.top + 14, kPanel.right, kPanel.top + 50},
       r.cleared ? kGood : kBad, 18, TextAlign::kCenter);
  // Whole percent, rounded down: 7 of 9 shots gives 77; no shots gives 0 rather than a division by
  // zero.
  const int accuracy = r.shots > 0 ? r.shots_that_hit * 100 / r.shots : 0;
  std::vector<std::pair<std::string, std::string>> lines = {
      {"Hits", std::to_string(r.hits)},
      {"Shots", std::to_string(r.shots)},
      {"Accuracy", std::to_string(accuracy) + "%"},
      {"Time", ClockTenths(r.time_taken) + " s"},
      {"Score", std::to_string(r.score)},
      {"Best", r.new_best ? "New best!" : std::to_string(r.best)},
  };
  if (r.run_over) {
    lines.emplace_back("Total", std::to_string(r.total));
    lines.emplace_back("Best total", r.new_best_total ? "New best!" : std::to_string(r.best_total));
  }
  // Rows start 58 below the panel top, 24 apart; the end of a run adds two rows to the six.
  int y = kPanel.top + 58;
  for (const auto& [label, value] : lines) {
    // Rows are coloured by their text, so only a "New best!" row shows in kGood.
    const bool news = value == "New best!";
    Text(playfield, label, {kPanel.left + 60, y, kPanel.left + 220, y + 22}, kText, 12);
    Text(playfield, value, {kPanel.left + 220, y, kPanel.right - 60, y + 22}, news ? kGood : kText, 12,
         TextAlign::kRight);
    y += 24;
  }
  for (const Button& b : Buttons(r)) {
    playfield.FillRect(b.where, kButton);
    Text(playfield, b.label, {b.where.left, b.where.top + 10, b.where.right, b.where.bottom}, kText, 11,
         TextAlign::kCenter);
  }
}

ResultsButton ResultsButtonAt(const ResultsView& results, int x, int y) {
  // Uses the same layout as DrawResults, so a click finds exactly the buttons shown.
  for (const Button& b : Buttons(results))
    if (b.where.Contains(x, y)) return b.which;
  return ResultsButton::kNone;
}

void DrawPaused(Surface& playfield) {
  const Rect band{0, 250, kPlayfieldWidth, 350};
  Shade(playfield, band);
  Text(playfield, "Paused", {0, 266, kPlayfieldWidth, 310}, kText, 24, TextAlign::kCenter);
  Text(playfield, "P or a tap to go on", {0, 314, kPlayfieldWidth, 340}, kDim, 11, TextAlign::kCenter);
}

}  // namespace game
