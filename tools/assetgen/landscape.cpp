// The playfield's landscape: a blue, cloudy sky over hazy far hills, green
// rolling hills with copses, and the dark green ground the soldiers walk on,
// pitted with a few shell holes. The bottom of each hole and some of the
// deepest shadows in the grass have exactly the picture's key colour,
// RGB(0, 46, 18), where the game shows its black clear colour.
#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/assetgen/art.h"
#include "tools/assetgen/canvas.h"
#include "tools/assetgen/random.h"

namespace assetgen {
namespace {

constexpr int kWidth = 800, kHeight = 600;
constexpr uint32_t kKey = 0x002E12;

double Smooth(double e0, double e1, double x) {
  const double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
  return t * t * (3 - 2 * t);
}

// Ridge lines: the top edge of each band of land at column x.
double Mountains(double x) {
  return 214 + 90 * Fbm(x / 240.0 + 3, 0.7, 5, 1, 0.55);
}
double FarRidge(double x) {
  return 268 + 56 * Fbm(x / 150.0, 3.7, 4, 11) + 5 * Fbm(x / 7.0, 1.3, 2, 12);
}
double MidRidge(double x) {
  return 316 + 70 * Fbm(x / 170.0 + 10, 7.1, 4, 21) + 3 * Fbm(x / 22.0, 2.2, 2, 22);
}
double NearRidge(double x) {
  return 360 + 58 * Fbm(x / 150.0 + 50, 4.4, 4, 51) + 2 * Fbm(x / 15.0, 3.3, 2, 52);
}
double GroundEdge(double x) {
  return 414 + 26 * Fbm(x / 210.0 + 30, 5.5, 3, 31) + 2.5 * Fbm(x / 18.0, 9.9, 2, 32);
}

class Picture {
 public:
  Picture() : rgb_(size_t(kWidth) * kHeight), key_(size_t(kWidth) * kHeight, 0) {}
  Rgb& at(int x, int y) { return rgb_[size_t(y) * kWidth + x]; }
  void Blend(int x, int y, Rgb c, double a) {
    if (x < 0 || y < 0 || x >= kWidth || y >= kHeight || a <= 0) return;
    Rgb& p = at(x, y);
    p = Mix(p, c, std::min(1.0, a));
  }
  void MarkKey(int x, int y) {
    if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) return;
    key_[size_t(y) * kWidth + x] = 1;
  }
  game::Image Finish() const {
    game::Image image;
    image.width = kWidth;
    image.height = kHeight;
    image.pixels.resize(rgb_.size());
    for (size_t i = 0; i < rgb_.size(); ++i) {
      uint32_t p = Pack(rgb_[i]);
      if (key_[i])
        p = kKey;
      else if (p == kKey)
        p += 0x000100;  // the key only where it was meant
      image.pixels[i] = p;
    }
    return image;
  }

 private:
  std::vector<Rgb> rgb_;
  std::vector<unsigned char> key_;
};

void PaintSky(Picture& pic) {
  const Rgb top{44, 96, 184}, horizon{178, 210, 236};
  for (int y = 0; y < kHeight; ++y) {
    const double t = std::pow(std::min(1.0, y / 380.0), 1.25);
    for (int x = 0; x < kWidth; ++x) {
      Rgb c = Mix(top, horizon, t);
      c = c * (1.0 + 0.03 * (Fbm(x / 300.0, y / 200.0, 2, 41) - 0.5));
      // Clouds: banks of billows, thinner towards the horizon, lit from above
      // left and shaded underneath.
      auto density = [](double px, double py) {
        const double band = Smooth(10, 70, py) * (1.0 - Smooth(170, 300, py));
        const double d =
            Fbm(px / 170.0, py / 52.0, 5, 43) * 0.8 + 0.2 * Fbm(px / 40.0, py / 22.0, 3, 44);
        return d * (0.55 + 0.55 * band);
      };
      const double d = density(x, y);
      const double cover = Smooth(0.50, 0.66, d);
      if (cover > 0) {
        const double lit = std::clamp((d - density(x - 7, y - 11)) * 6.0 + 0.55, 0.0, 1.0);
        const Rgb shade{170, 182, 206}, bright{252, 252, 250};
        Rgb cloud = Mix(shade, bright, lit);
        cloud = Mix(cloud, horizon, 0.35 * t);  // distant clouds fade into the haze
        c = Mix(c, cloud, cover);
      }
      pic.at(x, y) = c;
    }
  }
}

// A band of land below `ridge`: coloured by `colour`, embossed with rolling
// relief from the noise `relief_seed`, edge antialiased.
template <typename RidgeFn, typename ColourFn>
void PaintLand(Picture& pic, RidgeFn ridge, ColourFn colour, double relief, uint32_t relief_seed,
               double scale) {
  for (int x = 0; x < kWidth; ++x) {
    const double top = ridge(x + 0.5);
    // Negative where the land rises to the right, facing the light; taken
    // over a wide span so the crest's small bumps do not streak the slope.
    double slope = 0;
    for (int i = -4; i <= 4; ++i)
      slope += ridge(x + 0.5 + 10 + 2 * i) - ridge(x + 0.5 - 10 + 2 * i);
    slope /= 9 * 5.0;
    for (int y = std::max(0, int(top) - 1); y < kHeight; ++y) {
      const double cover = std::clamp(y + 1.0 - top, 0.0, 1.0);
      if (cover <= 0) continue;
      const double h0 = Fbm(x / scale, y / (scale * 0.45), 4, relief_seed);
      const double h1 = Fbm((x - 4) / scale, (y - 4) / (scale * 0.45), 4, relief_seed);
      double light = 1.0 + relief * (h1 - h0) * 6.0;
      const double near_top = std::exp(-(y - top) / 14.0);
      light += near_top * std::clamp(-slope * 0.12, -0.22, 0.22);
      light += near_top * 0.06;  // grass catching the light along the crest
      pic.Blend(x, y, colour(x, y, y - top) * light, cover);
    }
  }
}

struct Tree {
  double x, y, r;
};
void PaintTree(Picture& pic, const Tree& t, uint32_t seed);

// Trees standing on the land between two ridge lines, drawn back to front.
template <typename TopFn, typename BottomFn>
void PaintTrees(Picture& pic, TopFn top_of, BottomFn bottom_of, uint64_t seed, int count,
                double size, uint32_t tree_seed) {
  Rng rng(seed);
  std::vector<Tree> trees;
  for (int i = 0; i < count; ++i) {
    const double x = rng.Range(-10, kWidth + 10);
    const double top = top_of(x), bottom = bottom_of(x);
    if (bottom - top < 10) continue;
    const double y = rng.Range(top + 5, std::min(bottom + 4, top + 40));
    const double r = size * (1.0 + (y - top) / 60.0) + rng.Range(-0.5, 0.8);
    const int group = 1 + (rng.Unit() < 0.5 ? rng.Below(4) : 0);
    for (int g = 0; g < group; ++g)
      trees.push_back(
          {x + g * r * rng.Range(1.1, 1.6), y + rng.Range(-1.5, 1.5), r * rng.Range(0.85, 1.1)});
  }
  std::sort(trees.begin(), trees.end(), [](const Tree& a, const Tree& b) { return a.y < b.y; });
  for (size_t i = 0; i < trees.size(); ++i) PaintTree(pic, trees[i], tree_seed + uint32_t(i));
}

void PaintTree(Picture& pic, const Tree& t, uint32_t seed) {
  const Rgb leaf_dark{22, 64, 26}, leaf_light{86, 134, 52}, trunk{62, 50, 36};
  // Shadow on the grass, down and to the right.
  for (int y = int(t.y - 2); y <= int(t.y + t.r * 0.7); ++y) {
    for (int x = int(t.x - t.r); x <= int(t.x + t.r * 2.2); ++x) {
      const double dx = (x - (t.x + t.r * 0.6)) / (t.r * 1.4),
                   dy = (y - (t.y + t.r * 0.15)) / (t.r * 0.45);
      const double d = dx * dx + dy * dy;
      if (d < 1) pic.Blend(x, y, Rgb{10, 40, 16}, 0.55 * (1 - d));
    }
  }
  for (int y = int(t.y - t.r * 0.2); y <= int(t.y + 1); ++y)
    for (int x = int(t.x - 0.8); x <= int(t.x + 0.8); ++x) pic.Blend(x, y, trunk, 1.0);
  // Canopy: a few overlapping puffs, each lit from the upper left.
  Rng rng(seed);
  const int puffs = 3 + rng.Below(3);
  for (int i = 0; i < puffs; ++i) {
    const double px = t.x + rng.Range(-0.45, 0.45) * t.r,
                 py = t.y - t.r * 1.1 + rng.Range(-0.4, 0.4) * t.r;
    const double pr = t.r * rng.Range(0.55, 0.8);
    for (int y = int(py - pr - 1); y <= int(py + pr + 1); ++y) {
      for (int x = int(px - pr - 1); x <= int(px + pr + 1); ++x) {
        const double dx = (x + 0.5 - px) / pr, dy = (y + 0.5 - py) / pr;
        const double d2 = dx * dx + dy * dy;
        if (d2 > 1.0) continue;
        const double lit =
            std::clamp(0.5 - 0.55 * dx - 0.65 * dy + 0.25 * (Hash2(x, y, seed) - 0.5), 0.0, 1.0);
        const double edge = std::clamp((1.0 - d2) * pr * 0.6, 0.0, 1.0);
        pic.Blend(x, y, Mix(leaf_dark, leaf_light, lit), edge);
      }
    }
  }
}

void PaintShellHole(Picture& pic, double cx, double cy, double rx) {
  const double ry = rx * 0.34;
  const Rgb earth{104, 84, 54}, dark_earth{40, 40, 24}, grass{34, 82, 36};
  for (int y = int(cy - ry * 1.4) - 1; y <= int(cy + ry * 1.4) + 1; ++y) {
    for (int x = int(cx - rx * 1.4) - 1; x <= int(cx + rx * 1.4) + 1; ++x) {
      const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
      const double wobble = 0.08 * (Fbm(x / 5.0, y / 3.0, 2, 77) - 0.5);
      const double d = std::sqrt(dx * dx + dy * dy) + wobble;
      if (d > 1.3) continue;
      if (d < 0.5) {
        pic.MarkKey(x, y);  // the bottom of the hole: the game shows black here
      } else if (d < 0.78) {
        // The inner wall: the far side faces the light, the near side is in shadow.
        const double t = (d - 0.5) / 0.28;
        Rgb c = Mix(Rgb{0, 46, 18} * 0.9, dark_earth, t);
        c = Mix(c, earth, t * t * (dy < 0 ? 0.8 : 0.3));
        pic.Blend(x, y, c, 1.0);
      } else {
        // The thrown-up rim, fading into the grass.
        const double t = (d - 0.78) / 0.52;
        const Rgb rim = earth * (1.05 - 0.35 * std::max(0.0, dy) + 0.15 * (Hash2(x, y, 78) - 0.5));
        pic.Blend(x, y, Mix(rim, grass, t), 1.0 - t * t);
      }
    }
  }
}

}  // namespace

game::Image Landscape() {
  Picture pic;
  PaintSky(pic);

  // Distant mountains, almost lost in the haze, then far hills, blue with
  // distance, a wooded line along their crest.
  const Rgb haze{170, 202, 226};
  PaintLand(
      pic, Mountains,
      [&](int x, int y, double depth) {
        const Rgb rock{112, 138, 170};
        Rgb c = Mix(rock, haze, 0.5 + 0.3 * Smooth(0, 70, depth));
        return c * (1.0 + 0.05 * (Fbm(x / 50.0, y / 18.0, 3, 2) - 0.5));
      },
      0.06, 3, 60.0);
  PaintLand(
      pic, FarRidge,
      [&](int x, int y, double) {
        const Rgb green{78, 122, 104};
        return Mix(green, haze, 0.5 + 0.12 * (Fbm(x / 60.0, y / 25.0, 2, 13) - 0.5));
      },
      0.12, 14, 70.0);

  // Rolling middle hills: meadows and fields in several greens.
  PaintLand(
      pic, MidRidge,
      [&](int x, int y, double depth) {
        const Rgb meadow{76, 130, 58}, field{112, 140, 62}, deep{48, 100, 44};
        const double patch = Fbm(x / 90.0, y / 30.0, 3, 23);
        Rgb c = Mix(meadow, field, Smooth(0.58, 0.66, patch) * 0.8);
        c = Mix(c, deep, Smooth(0.0, 90.0, depth) * 0.6);
        c = c * (1.0 + 0.06 * (Hash2(x, y, 24) - 0.5));
        return Mix(c, haze, 0.18);
      },
      0.35, 25, 80.0);

  // Copses and single trees on the middle hills, then the nearer hills with
  // their own, larger trees.
  PaintTrees(pic, MidRidge, NearRidge, 0x7EE5, 46, 2.4, 1000);
  PaintLand(
      pic, NearRidge,
      [&](int x, int y, double depth) {
        const Rgb grass{62, 120, 50}, sunny{96, 138, 56}, deep{40, 90, 40};
        const double patch = Fbm(x / 70.0, y / 26.0, 3, 53);
        Rgb c = Mix(grass, sunny, Smooth(0.6, 0.7, patch) * 0.7);
        c = Mix(c, deep, Smooth(0.0, 60.0, depth) * 0.6);
        return c * (1.0 + 0.07 * (Hash2(x, y, 54) - 0.5));
      },
      0.4, 55, 70.0);
  PaintTrees(pic, NearRidge, GroundEdge, 0x7EE6, 26, 4.2, 2000);

  // The ground: dark green, coarser towards the viewer.
  PaintLand(
      pic, GroundEdge,
      [&](int x, int y, double depth) {
        const Rgb top{30, 80, 36}, low{16, 54, 24};
        const double near = Smooth(0, 170, depth);
        const double s = 1.0 + 1.5 * near;
        Rgb c = Mix(top, low, near);
        const double patch = Fbm(x / (40.0 * s), y / (14.0 * s), 4, 33);
        c = c * (0.78 + 0.5 * patch) * (0.86 + 0.24 * Fbm(x / 190.0, y / 60.0, 2, 37));
        c = Mix(c, Rgb{62, 84, 38},
                0.25 * Smooth(0.62, 0.75, Fbm(x / 70.0, y / 24.0, 3, 34)));  // dry patches
        return c * (1.0 + 0.1 * (Hash2(x, y, 35) - 0.5));
      },
      0.3, 36, 50.0);

  // A hedgerow of bushes along the near edge of the hills.
  {
    Rng rng(0xB05E);
    for (int i = 0; i < 44; ++i) {
      const double x = rng.Range(0, kWidth);
      if (Fbm(x / 120.0, 0.5, 2, 57) < 0.42) continue;  // gaps in the hedge
      PaintTree(pic, {x, GroundEdge(x) + rng.Range(1, 4), rng.Range(3.0, 6.5)}, uint32_t(3000 + i));
    }
  }

  // Blades of grass: short strokes, longer towards the viewer, some in the
  // light and some dark; the darkest hollows between them go to the key.
  {
    Rng rng(0x62A55);
    for (int i = 0; i < 16000; ++i) {
      const double x = rng.Range(0, kWidth);
      const double edge = GroundEdge(x);
      const double y = rng.Range(edge + 2, kHeight + 4);
      const double near = (y - edge) / (kHeight - edge);
      const double length = 2 + 6 * near * rng.Range(0.6, 1.2);
      const double lean = rng.Range(-0.35, 0.35);
      const bool light = rng.Unit() < 0.55;
      const Rgb c =
          light ? Rgb{54, 108, 44} * rng.Range(0.8, 1.2) : Rgb{8, 40, 16} * rng.Range(0.8, 1.1);
      for (double k = 0; k < length; k += 0.5)
        pic.Blend(int(x + lean * k), int(y - k), c, 0.5 * (1 - k / length) + 0.3);
      if (!light && near > 0.15 && rng.Unit() < 0.3) {
        pic.MarkKey(int(x), int(y));
        if (near > 0.5) pic.MarkKey(int(x) + 1, int(y));
      }
    }
  }

  // Stones, each lit from the upper left.
  {
    Rng rng(0x5707E);
    for (int i = 0; i < 14; ++i) {
      const double x = rng.Range(0, kWidth);
      const double y = rng.Range(GroundEdge(x) + 8, kHeight - 2);
      const double r = 1.0 + 2.2 * (y - 430) / 170.0 * rng.Range(0.5, 1.2);
      for (int py = int(y - r); py <= int(y + r); ++py) {
        for (int px = int(x - r * 1.4); px <= int(x + r * 1.4); ++px) {
          const double dx = (px + 0.5 - x) / (r * 1.5), dy = (py + 0.5 - y) / (r * 0.8);
          if (dx * dx + dy * dy > 1) continue;
          const double lit = std::clamp(0.55 - 0.5 * dx - 0.6 * dy, 0.0, 1.0);
          pic.Blend(px, py, Mix(Rgb{52, 56, 48}, Rgb{138, 136, 122}, lit), 1.0);
        }
      }
    }
  }

  // Shell holes.
  const struct {
    double x, y, r;
  } holes[] = {{96, 506, 17},  {318, 572, 24}, {472, 468, 12},
               {655, 528, 20}, {742, 586, 15}, {215, 452, 9}};
  for (const auto& h : holes) PaintShellHole(pic, h.x, h.y, h.r);

  return pic.Finish();
}

}  // namespace assetgen
