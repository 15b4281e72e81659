// A shot soldier breaking up: the whole figure cracks into pieces that drift
// apart and crumble at glowing edges, then the crumbs scatter as a cloud of
// light particles that falls and settles as fading debris.
#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/assetgen/art.h"
#include "tools/assetgen/canvas.h"
#include "tools/assetgen/random.h"

namespace assetgen {
namespace {

constexpr int kCell = 100;
constexpr double kGround = 97.0;   // the sole line: falling debris comes to rest here
constexpr double kGravity = 46.0;  // pixels per time unit squared
constexpr Rgb kGlow{255, 214, 120};
constexpr Rgb kDust{168, 160, 146};

// How the figure comes apart.
struct Breakup {
  uint64_t seed;
  double push;    // sideways drift of the pieces: away from where the shot came
  bool top_down;  // crumbles from the head down, else from the chest outward
};

struct Piece {
  double cx = 0, cy = 0;  // centre of the piece in the whole figure
  double vx = 0, vy = 0;  // drift per time unit
  double spin = 0;        // radians per time unit
  int count = 0;
};

struct Bit {
  int x, y;  // place in the whole figure
  uint32_t colour;
  int piece;
  double erode;   // when it crumbles away, 0..1 over the break-up stages
  double keep;    // random rank, for thinning the particle cloud
  double sx, sy;  // a crumb's own scatter velocity
};

// Stage s of the break-up is time s/4: stages 1 to 4 break, 5 to 9 scatter.
double StageTime(int stage) {
  return stage * 0.25;
}
// The share of every piece crumbled away by each breaking stage.
constexpr double kEroded[5] = {0.0, 0.05, 0.14, 0.3, 0.5};

struct Figure {
  std::vector<Piece> pieces;
  std::vector<Bit> bits;
};

Figure Shatter(const game::Image& whole, const Breakup& how) {
  Rng rng(how.seed);
  Figure fig;
  std::vector<std::pair<int, int>> solid;
  double mx = 0, my = 0;
  for (int y = 0; y < kCell; ++y)
    for (int x = 0; x < kCell; ++x)
      if (whole.At(x, y) != 0) {
        solid.push_back({x, y});
        mx += x;
        my += y;
      }
  if (solid.empty()) return fig;
  mx /= double(solid.size());
  my /= double(solid.size());
  int top = kCell, bottom = 0;
  for (auto [x, y] : solid) {
    top = std::min(top, y);
    bottom = std::max(bottom, y);
  }

  // Seeds of the pieces, spread over the figure.
  std::vector<std::pair<double, double>> seeds;
  for (int tries = 0; seeds.size() < 26 && tries < 20000; ++tries) {
    auto [x, y] = solid[size_t(rng.Below(int(solid.size())))];
    bool far_enough = true;
    for (auto [sx, sy] : seeds)
      if ((sx - x) * (sx - x) + (sy - y) * (sy - y) < 64) far_enough = false;
    if (far_enough) seeds.push_back({double(x), double(y)});
  }
  fig.pieces.resize(seeds.size());

  const uint32_t noise_seed = uint32_t(how.seed * 7 + 3);
  const double chest_x = mx, chest_y = my - 8;
  for (auto [x, y] : solid) {
    // Nearest seed, the distances warped by noise so the cracks wander.
    int best = 0;
    double best_d = 1e18;
    for (size_t i = 0; i < seeds.size(); ++i) {
      const double dx = seeds[i].first - x, dy = seeds[i].second - y;
      const double d =
          std::sqrt(dx * dx + dy * dy) + 5.0 * Fbm(x * 0.21, y * 0.21, 2, noise_seed + uint32_t(i));
      if (d < best_d) {
        best_d = d;
        best = int(i);
      }
    }
    Bit b;
    b.x = x;
    b.y = y;
    b.colour = whole.At(x, y);
    b.piece = best;
    const double grain = Hash2(x, y, noise_seed + 101);
    double order;
    if (how.top_down) {
      order = double(y - top) / std::max(1, bottom - top);
    } else {
      const double d = std::hypot(x - chest_x, (y - chest_y) * 0.8);
      order = std::min(1.0, d / 45.0);
    }
    b.erode = std::clamp(
        0.5 * grain + 0.5 * order + 0.1 * (Fbm(x * 0.3, y * 0.3, 2, noise_seed + 55) - 0.5), 0.0,
        0.999);
    b.keep = Hash2(x, y, noise_seed + 202);
    b.sx = (Hash2(x, y, noise_seed + 303) * 2 - 1) * 12;
    b.sy = (Hash2(x, y, noise_seed + 404) * 2 - 1) * 10 - 8;
    fig.bits.push_back(b);
    Piece& p = fig.pieces[size_t(best)];
    p.cx += x;
    p.cy += y;
    ++p.count;
  }
  for (Piece& p : fig.pieces) {
    if (p.count == 0) continue;
    p.cx /= p.count;
    p.cy /= p.count;
    double dx = p.cx - mx, dy = p.cy - my;
    const double len = std::max(1.0, std::hypot(dx, dy));
    const double speed = rng.Range(10, 19);
    p.vx = dx / len * speed + how.push * rng.Range(0.5, 1.4) + rng.Range(-2, 2);
    p.vy = dy / len * speed * 0.6 - rng.Range(2, 7);
    p.spin = rng.Range(-0.9, 0.9);
  }
  return fig;
}

// Where a point of a piece is at time t (t up to 1, the last breaking stage).
Vec PieceMotion(const Piece& p, double x, double y, double t) {
  const Vec local = Rotate({x - p.cx, y - p.cy}, p.spin * t);
  return {p.cx + local.x + p.vx * t, p.cy + local.y + p.vy * t + 0.5 * 12.0 * t * t};
}

// The time a bit crumbles away: when the eroded share passes its rank.
double CrumbleTime(double erode) {
  for (int s = 1; s <= 4; ++s)
    if (erode < kEroded[s]) {
      const double before = kEroded[s - 1], after = kEroded[s];
      return StageTime(s - 1) + (erode - before) / (after - before) * 0.25;
    }
  return 1.0;  // what is left falls apart after the last breaking stage
}

void Put(game::Image* cell, int x, int y, Rgb colour) {
  if (x < 0 || y < 0 || x >= kCell || y >= kCell) return;
  colour.r = std::max(colour.r, 24.0);
  colour.g = std::max(colour.g, 24.0);
  colour.b = std::max(colour.b, 24.0);
  cell->pixels[size_t(y) * kCell + x] = Pack(colour);
}

// Where a crumb is at time t (up to 1), thrown from where it broke off.
Vec CrumbAt(const Figure& fig, const Bit& b, double t) {
  const double born = CrumbleTime(b.erode);
  const Piece& p = fig.pieces[size_t(b.piece)];
  const Vec start = PieceMotion(p, b.x, b.y, std::min(born, t));
  const double age = std::max(0.0, t - born);
  return {start.x + (p.vx + b.sx) * age,
          start.y + (p.vy + b.sy) * age + 0.5 * kGravity * age * age};
}

// Crumbs broken off while the pieces still hold: hot sparks.
void DrawCrumbs(const Figure& fig, double t, game::Image* cell) {
  for (const Bit& b : fig.bits) {
    const double born = CrumbleTime(b.erode);
    if (born >= t || b.keep >= 0.7) continue;
    const Vec at = CrumbAt(fig, b, t);
    const double fresh = std::exp(-(t - born) * 3.0);
    const Rgb c = Mix(Unpack(b.colour), kGlow, 0.45 + 0.45 * fresh);
    Put(cell, int(std::floor(at.x)), int(std::floor(at.y)), c);
  }
}

game::Image BreakingStage(const Figure& fig, int stage) {
  game::Image cell = Blank(kCell, kCell);
  const double t = StageTime(stage);
  const double eroded = kEroded[stage];
  // Pieces, drawn by mapping each target pixel back into the whole figure.
  std::vector<const Bit*> bit_at(size_t(kCell) * kCell, nullptr);
  for (const Bit& b : fig.bits) bit_at[size_t(b.y) * kCell + b.x] = &b;
  for (size_t i = 0; i < fig.pieces.size(); ++i) {
    const Piece& p = fig.pieces[i];
    if (p.count == 0) continue;
    const Vec centre = PieceMotion(p, p.cx, p.cy, t);
    const int reach = 30;
    for (int y = int(centre.y) - reach; y <= int(centre.y) + reach; ++y) {
      for (int x = int(centre.x) - reach; x <= int(centre.x) + reach; ++x) {
        if (x < 0 || y < 0 || x >= kCell || y >= kCell) continue;
        const Vec back = Rotate({x - centre.x, y - centre.y}, -p.spin * t);
        const int sx = int(std::lround(p.cx + back.x)), sy = int(std::lround(p.cy + back.y));
        if (sx < 0 || sy < 0 || sx >= kCell || sy >= kCell) continue;
        const Bit* b = bit_at[size_t(sy) * kCell + sx];
        if (!b || b->piece != int(i) || b->erode < eroded) continue;
        Rgb c = Unpack(b->colour);
        // The crumbling edge glows.
        const double heat = 1.0 - (b->erode - eroded) / 0.1;
        if (heat > 0 && stage > 0) c = Mix(c, kGlow, std::min(0.85, heat));
        Put(&cell, x, y, c);
      }
    }
  }
  DrawCrumbs(fig, t, &cell);
  FillPinholes(&cell, 0, 0, kCell, kCell);
  return cell;
}

// After the last breaking stage everything is crumbs: the cloud swells,
// sinks and settles on the ground as debris, thinning and dimming as it goes.
game::Image ScatterStage(const Figure& fig, int stage) {
  game::Image cell = Blank(kCell, kCell);
  const double u = (stage - 4) / 5.0;  // 0.2 to 1 over the patterns 5 to 9
  const double swell = 1.0 - (1.0 - u) * (1.0 - u);
  const int k = stage - 5;
  constexpr double kShare[5] = {0.78, 0.62, 0.46, 0.34, 0.25};
  constexpr double kLight[5] = {1.0, 0.86, 0.62, 0.44, 0.3};
  const double share = kShare[k], light = kLight[k];
  constexpr Rgb kPale{252, 246, 226};
  double mid = 0;
  for (const Bit& b : fig.bits) mid += b.x;
  mid /= std::max<size_t>(1, fig.bits.size());
  for (const Bit& b : fig.bits) {
    if (b.keep >= share) continue;
    const Vec start = CrumbAt(fig, b, 1.0);
    const double r1 = Hash2(b.x, b.y, 909), r2 = Hash2(b.x, b.y, 910), r3 = Hash2(b.x, b.y, 911);
    const double spread = 10 + 16 * r1;
    const Vec dir = Rotate({1, 0}, r2 * 2 * kPi);
    Vec at = start + Vec{dir.x * spread + b.sx * 0.6, dir.y * spread * 0.7} * swell;
    // A few motes hang in the air; the rest come down to rest on the ground,
    // heaped highest where the figure stood.
    const bool mote = r3 < 0.12;
    const double dx = (at.x - mid) / 30.0;
    const double rest = kGround - 0.5 - (1.0 + 5.0 * std::max(0.0, 1.0 - dx * dx)) * r1 * r1;
    double fall = std::clamp((u - 0.15 + 0.25 * r3) / 0.75, 0.0, 1.0);
    fall = fall * fall * (3 - 2 * fall);
    if (mote) fall *= 0.45;
    at.y = at.y + (rest - at.y) * fall;
    if (at.y > rest) at.y = rest;
    // Light flakes and sparks at first, cooling to the dull colours of dust.
    Rgb c = Mix(Unpack(b.colour), kDust, 0.2 + 0.4 * u);
    c = Mix(c, Mix(kGlow, kPale, r2), 0.62 * light * (1.0 - fall * 0.5));
    c = c * (0.5 + 0.5 * light) * (mote ? 0.85 : 1.0);
    const int ix = int(std::floor(at.x)), iy = int(std::floor(at.y));
    Put(&cell, ix, iy, c);
    if (r1 < 0.2 && u < 0.5) Put(&cell, ix + 1, iy, c * 0.92);  // larger flakes early on
  }
  FillPinholes(&cell, 0, 0, kCell, kCell);
  return cell;
}

// stage_of[k]: which stage pattern k shows.
game::Image DeathStrip(const game::Image& whole, const Breakup& how, const int (&stage_of)[10]) {
  const Figure fig = Shatter(whole, how);
  game::Image strip = Blank(10 * kCell, kCell);
  for (int k = 0; k < 10; ++k) {
    const int s = stage_of[k];
    game::Image cell = s == 0 ? whole : s <= 4 ? BreakingStage(fig, s) : ScatterStage(fig, s);
    Blit(cell, &strip, k);
  }
  return strip;
}

}  // namespace

// Pattern 0 whole (the right-facing walk's pattern 0), 1 to 4 breaking, 5 to 9
// scattering. The shot throws the pieces backwards, out from the chest.
game::Image DeathRightStrip() {
  const game::Image walk_right = MirrorStrip(WalkLeftStrip());
  static constexpr int kStages[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  return DeathStrip(Cell(walk_right, 0), {0xD1E5EED1ull, -6.0, false}, kStages);
}

// Pattern 4 whole (the left-facing walk's pattern 0), 3 down to 0 breaking,
// 5 to 9 scattering. This one crumbles from the head down.
game::Image DeathLeftStrip() {
  const game::Image walk_left = WalkLeftStrip();
  static constexpr int kStages[10] = {4, 3, 2, 1, 0, 5, 6, 7, 8, 9};
  return DeathStrip(Cell(walk_left, 0), {0xD1E5EED2ull, 6.0, true}, kStages);
}

}  // namespace assetgen
