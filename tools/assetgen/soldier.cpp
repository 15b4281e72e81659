// The soldier: a figure in a red vest and helmet carrying a rifle, drawn
// facing left in the three phases of a stride. The right-facing strip is its
// mirror image. Also the shot marker's ring.
#include <algorithm>
#include <cmath>

#include "tools/assetgen/art.h"
#include "tools/assetgen/canvas.h"

namespace assetgen {
namespace {

constexpr int kCell = 100;          // pattern size
constexpr int kSupersample = 4;     // samples per pixel across
constexpr double kSoleLine = 96.6;  // where the boots touch the ground
constexpr double kBodyX = 52.5;     // the hip's place across the pattern
constexpr double kZoom = 1.12;      // the figure is modelled a little small, then enlarged

// Palette.
constexpr Rgb kSkin{236, 180, 136};
constexpr Rgb kHelmet{100, 116, 58};
constexpr Rgb kVest{206, 34, 30};
constexpr Rgb kSleeve{112, 118, 70};
constexpr Rgb kTrousers{150, 132, 90};
constexpr Rgb kBoot{74, 52, 36};
constexpr Rgb kSole{44, 38, 34};
constexpr Rgb kBelt{82, 58, 36};
constexpr Rgb kBrass{214, 182, 84};
constexpr Rgb kWood{146, 86, 42};
constexpr Rgb kMetal{80, 84, 92};
constexpr Rgb kDark{34, 28, 26};
constexpr Rgb kOutline{20, 20, 20};

constexpr double kFarShade = 0.74;  // limbs on the far side of the body lie in shadow

struct LegPose {
  double thigh, knee, foot;  // degrees: thigh forward of vertical, knee bend, toe lift
};
struct ArmPose {
  double shoulder, elbow;  // degrees: upper arm forward of vertical, elbow bend
};
struct Pose {
  LegPose near_leg, far_leg;
  ArmPose near_arm, far_arm;
  double lean;         // degrees the body leans forward
  double rifle_droop;  // degrees the muzzle hangs below level
};

// The three phases of a stride: near foot striking the ground, passing, far
// foot striking. The fourth pattern of a strip repeats the first.
constexpr Pose kPoses[3] = {
    {{25, 3, 14}, {-21, 12, -26}, {-26, 14}, {27, 30}, 5, 7},
    {{-3, 3, 0}, {12, 66, -22}, {-1, 16}, {3, 16}, 6, 4},
    {{-22, 34, -32}, {24, 4, 12}, {23, 20}, {-23, 10}, 5, 1},
};

constexpr double kThigh = 21, kShin = 19, kUpperArm = 12.5, kForearm = 11.5;

// A limb hanging down, turned `degrees` toward the facing side (left).
Vec Down(double degrees) {
  return {-std::sin(Deg(degrees)), std::cos(Deg(degrees))};
}

Material Mat(Rgb base, double shade = 1.0, double relief = 3.0) {
  Material m;
  m.base = base * shade;
  m.outline = Mix(kOutline, base * shade, 0.25);
  m.outline_width = 0.55;
  m.relief = relief;
  return m;
}

// A frame of local coordinates: f forward (toward the facing side), h up.
struct Frame {
  Vec origin, forward, up;
  Vec At(double f, double h) const { return origin + forward * f + up * h; }
  std::vector<Vec> Points(std::initializer_list<std::pair<double, double>> fh) const {
    std::vector<Vec> out;
    for (auto [f, h] : fh) out.push_back(At(f, h));
    return out;
  }
};

Frame TiltedFrame(Vec origin, double lean_degrees) {
  const double a = Deg(lean_degrees);
  return {origin, {-std::cos(a), std::sin(a)}, {-std::sin(a), -std::cos(a)}};
}

struct LegPoints {
  Vec hip, knee, ankle;
  Frame foot;  // f forward along the sole, h up from the ankle
};

LegPoints PlaceLeg(Vec hip, const LegPose& pose) {
  LegPoints leg;
  leg.hip = hip;
  leg.knee = hip + Down(pose.thigh) * kThigh;
  leg.ankle = leg.knee + Down(pose.thigh - pose.knee) * kShin;
  leg.foot = TiltedFrame(leg.ankle, -pose.foot);  // a lifted toe turns the sole upward
  return leg;
}

// The lowest point of a boot's sole.
double SoleBottom(const LegPoints& leg) {
  double y = -1e9;
  for (auto [f, h] : {std::pair{-4.0, -5.0}, {9.0, -5.0}, {10.6, -3.6}, {-4.8, -3.6}})
    y = std::max(y, leg.foot.At(f, h).y);
  return y;
}

void DrawLeg(Canvas& c, const LegPoints& leg, double shade) {
  c.Paint(Capsule(leg.hip, leg.knee, 5.8, 4.7), Mat(kTrousers, shade, 3.5));
  c.Paint(Capsule(leg.knee, leg.ankle, 4.7, 3.9), Mat(kTrousers, shade, 3.2));
  // Boot: the shaft over the trouser leg, then the foot and its sole.
  const Vec shin_up = (leg.knee - leg.ankle) * (1.0 / kShin);
  c.Paint(Capsule(leg.ankle, leg.ankle + shin_up * 5.5, 4.3, 4.3), Mat(kBoot, shade, 2.5));
  const Frame& f = leg.foot;
  c.Paint(Polygon(f.Points({{-4.4, 3.0},
                            {-4.6, -3.4},
                            {-3.8, -4.6},
                            {9.0, -4.6},
                            {10.4, -3.4},
                            {10.0, -1.3},
                            {6.6, 0.6},
                            {2.6, 2.6},
                            {0.8, 4.4}}),
                  0.6),
          Mat(kBoot, shade, 2.5));
  c.Paint(Polygon(f.Points({{-4.8, -3.7}, {10.5, -3.7}, {10.2, -5.0}, {-4.4, -5.0}}), 0.2),
          Mat(kSole, shade, 0.8));
}

struct ArmPoints {
  Vec shoulder, elbow, wrist, hand;
};

ArmPoints PlaceArm(Vec shoulder, const ArmPose& pose) {
  ArmPoints arm;
  arm.shoulder = shoulder;
  arm.elbow = shoulder + Down(pose.shoulder) * kUpperArm;
  arm.wrist = arm.elbow + Down(pose.shoulder + pose.elbow) * kForearm;
  arm.hand = arm.wrist + Down(pose.shoulder + pose.elbow) * 1.8;
  return arm;
}

void DrawArm(Canvas& c, const ArmPoints& arm, double shade, bool gripping) {
  c.Paint(Capsule(arm.shoulder, arm.elbow, 4.4, 3.7), Mat(kSleeve, shade, 3.2));
  c.Paint(Capsule(arm.elbow, arm.wrist, 3.7, 3.0), Mat(kSleeve, shade, 2.8));
  // Cuff, then the hand: a fist round the rifle, or an open swinging hand.
  const Vec along = (arm.wrist - arm.elbow) * (1.0 / kForearm);
  c.Paint(Capsule(arm.wrist - along * 1.4, arm.wrist - along * 0.2, 3.2, 3.2),
          Mat(kSleeve * 0.86, shade, 1.5));
  if (gripping) {
    c.Paint(Ellipse(arm.hand, 2.9, 2.6), Mat(kSkin, shade, 2.4));
  } else {
    c.Paint(Capsule(arm.wrist, arm.hand + along * 1.4, 2.5, 2.2), Mat(kSkin, shade, 2.0));
  }
}

void DrawRifle(Canvas& c, Vec grip, double droop) {
  const Frame r = TiltedFrame(grip, droop);  // f toward the muzzle, h over the barrel
  Material wood = Mat(kWood, 1.0, 1.6);
  wood.gloss = 0.18;
  Material metal = Mat(kMetal, 1.0, 1.3);
  metal.gloss = 0.35;
  metal.shininess = 30;
  // Back to front: stock, grip, receiver, magazine, fore-end, barrel, sights.
  c.Paint(
      Polygon(r.Points({{-21.5, 1.6}, {-8, 2.3}, {-6, 1.2}, {-6, -1.4}, {-9, -2.1}, {-21.5, -4.8}}),
              0.5),
      wood);
  c.Paint(Polygon(r.Points({{-21.7, 1.7}, {-20.3, 1.7}, {-20.3, -4.9}, {-21.7, -4.9}}), 0.2),
          Mat(kDark, 1.0, 0.5));
  c.Paint(Polygon(r.Points({{-5.2, -1.2}, {-2.4, -1.2}, {-3.9, -5.8}, {-6.6, -5.2}}), 0.5), wood);
  c.Paint(Polygon(r.Points({{-7, 2.5}, {7, 2.5}, {7, -1.6}, {-7, -1.6}}), 0.4), metal);
  c.Paint(Polygon(r.Points({{1.0, -1.4}, {4.6, -1.4}, {6.2, -8.4}, {2.8, -9.0}}), 0.5), metal);
  c.Paint(Polygon(r.Points({{7, 2.1}, {17.5, 1.7}, {17.5, -1.3}, {7, -1.7}}), 0.6), wood);
  c.Paint(Capsule(r.At(17, 0.5), r.At(27.5, 0.5), 0.95, 0.85), metal);
  c.Paint(Capsule(r.At(25.8, 0.8), r.At(25.8, 3.1), 0.55, 0.55), metal);
  c.Paint(Capsule(r.At(-4.5, 2.6), r.At(-2.5, 3.6), 0.55, 0.55), metal);
}

void DrawSoldier(Canvas& c, const Pose& pose) {
  // Place the legs from a trial hip, then lift the body so the lower boot
  // stands on the ground.
  Vec hip{kBodyX, 0};
  const Frame trial = TiltedFrame(hip, pose.lean);
  double bottom = std::max(SoleBottom(PlaceLeg(trial.At(-1.2, 0), pose.far_leg)),
                           SoleBottom(PlaceLeg(hip, pose.near_leg)));
  hip.y += kSoleLine - bottom;

  const Frame body = TiltedFrame(hip, pose.lean);
  const LegPoints near_leg = PlaceLeg(hip, pose.near_leg);
  const LegPoints far_leg = PlaceLeg(body.At(-1.2, 0), pose.far_leg);
  const ArmPoints near_arm = PlaceArm(body.At(0.2, 21.5), pose.near_arm);
  const ArmPoints far_arm = PlaceArm(body.At(-0.8, 21.8), pose.far_arm);

  // Far side, in shadow.
  DrawArm(c, far_arm, kFarShade, false);
  DrawLeg(c, far_leg, kFarShade);
  DrawLeg(c, near_leg, 1.0);

  // Seat of the trousers, then the vest over the shirt.
  c.Paint(Ellipse(body.At(-0.3, -1.0), 8.0, 6.6, Deg(-pose.lean)), Mat(kTrousers, 1.0, 4));
  c.Paint(Capsule(body.At(1.0, 22), body.At(2.2, 28), 3.6, 3.3), Mat(kSkin * 0.86, 1.0, 2.5));
  c.Paint(Polygon(body.Points({{-4.8, 25.4}, {3.8, 25.2}, {3.0, 22.5}, {-3.6, 22.5}}), 1.0),
          Mat(kSleeve, 1.0, 1.5));
  Material vest = Mat(kVest, 1.0, 4.5);
  vest.gloss = 0.06;
  vest.grain = 0.03;
  vest.grain_seed = 7;
  c.Paint(Polygon(body.Points({{-6.8, 1.0},
                               {-7.5, 11},
                               {-6.9, 19.5},
                               {-4.6, 23.4},
                               {-1.6, 24.4},
                               {2.8, 24.0},
                               {6.0, 21.3},
                               {7.9, 15.5},
                               {7.2, 6.5},
                               {6.8, 1.0}}),
                  1.6),
          vest);
  // Pockets and a seam down the side.
  Material pocket = Mat(kVest * 0.9, 1.0, 1.2);
  pocket.outline = kVest * 0.45;
  c.Paint(Polygon(body.Points({{0.6, 15.5}, {6.6, 15.5}, {6.4, 9.8}, {0.8, 9.8}}), 0.6), pocket);
  c.Paint(Polygon(body.Points({{0.4, 16.3}, {6.9, 16.3}, {6.7, 14.2}, {0.6, 14.2}}), 0.5),
          Mat(kVest * 1.08, 1.0, 1.0));
  c.Paint(Capsule(body.At(-4.2, 3.5), body.At(-4.5, 19.5), 0.35, 0.35), Mat(kVest * 0.55, 1.0, 0));
  // Belt with its buckle and a pouch.
  c.Paint(Polygon(body.Points({{-7.8, -1.0}, {7.9, -1.0}, {8.0, 3.0}, {-7.6, 3.0}}), 0.3),
          Mat(kBelt, 1.0, 1.6));
  Material brass = Mat(kBrass, 1.0, 1.0);
  brass.gloss = 0.4;
  c.Paint(Polygon(body.Points({{5.6, -0.6}, {8.3, -0.6}, {8.4, 2.6}, {5.7, 2.6}}), 0.2), brass);
  c.Paint(Polygon(body.Points({{-6.6, -3.4}, {-1.8, -3.4}, {-1.8, 3.6}, {-6.6, 3.6}}), 0.8),
          Mat(kSleeve * 0.9, 1.0, 2.0));

  // Head: face, ear, nose, eye and mouth, then the helmet.
  const Frame head = TiltedFrame(body.At(2.4, 34.0), pose.lean * 0.5);
  const double tilt = Deg(-pose.lean * 0.5);
  c.Paint(Ellipse(head.At(0.2, 0), 6.7, 7.4, tilt), Mat(kSkin, 1.0, 3.5));
  c.Paint(Ellipse(head.At(6.6, -0.4), 1.9, 1.6), Mat(kSkin, 1.0, 1.3));         // nose
  c.Paint(Ellipse(head.At(-1.3, 0.0), 1.7, 2.3), Mat(kSkin * 0.82, 1.0, 1.0));  // ear
  c.Paint(Ellipse(head.At(4.1, 1.3), 1.0, 1.25), Mat(kDark, 1.0, 0));           // eye
  c.Paint(Capsule(head.At(5.4, -4.1), head.At(3.9, -4.4), 0.4, 0.4), Mat(kSkin * 0.7, 1.0, 0));
  Material helmet = Mat(kHelmet, 1.0, 4.0);
  helmet.gloss = 0.3;
  helmet.shininess = 14;
  const Shape above_brim = Polygon(head.Points({{-20, 1.4}, {20, 3.9}, {20, 30}, {-20, 30}}));
  c.Paint(Intersect(Ellipse(head.At(0.2, 2.4), 8.9, 8.4), above_brim), helmet);
  c.Paint(Capsule(head.At(-9.0, 1.1), head.At(10.2, 3.6), 1.1, 1.1), Mat(kHelmet * 0.85, 1.0, 1.0));

  // The rifle in the near hand, the hand over it.
  DrawRifle(c, near_arm.hand, pose.rifle_droop + 0.25 * pose.near_arm.shoulder);
  DrawArm(c, near_arm, 1.0, true);
}

bool IsKey(uint32_t p) {
  return p == 0;
}

// Darkens the rim of every figure so it stands out on any background.
void Outline(game::Image* image) {
  const game::Image src = *image;
  for (int y = 0; y < src.height; ++y) {
    for (int x = 0; x < src.width; ++x) {
      const uint32_t p = src.At(x, y);
      if (IsKey(p)) continue;
      int open = 0;
      for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
        const int nx = x + dx, ny = y + dy;
        if (nx < 0 || ny < 0 || nx >= src.width || ny >= src.height || IsKey(src.At(nx, ny)))
          ++open;
      }
      if (open) image->pixels[size_t(y) * src.width + x] = Pack(Mix(Unpack(p), kOutline, 0.72));
    }
  }
}

game::Image RenderPose(const Pose& pose) {
  Canvas canvas(kCell, kCell, kSupersample);
  canvas.SetLight({-0.5, -0.62, 0.6});
  canvas.SetZoom(kZoom, {kBodyX, kSoleLine});
  DrawSoldier(canvas, pose);
  game::Image image = canvas.Resolve(0.5);
  Outline(&image);
  FillPinholes(&image, 0, 0, kCell, kCell);
  return image;
}

}  // namespace

void Blit(const game::Image& cell, game::Image* strip, int index) {
  for (int y = 0; y < kCell; ++y)
    for (int x = 0; x < kCell; ++x)
      strip->pixels[size_t(y) * strip->width + index * kCell + x] = cell.At(x, y);
}

game::Image Blank(int width, int height) {
  game::Image image;
  image.width = width;
  image.height = height;
  image.pixels.assign(size_t(width) * height, 0);
  return image;
}

game::Image Cell(const game::Image& strip, int index) {
  game::Image cell = Blank(kCell, kCell);
  for (int y = 0; y < kCell; ++y)
    for (int x = 0; x < kCell; ++x)
      cell.pixels[size_t(y) * kCell + x] = strip.At(index * kCell + x, y);
  return cell;
}

void FillPinholes(game::Image* image, int x0, int y0, int w, int h) {
  // A key pixel walled in by figure pixels on all four sides would show the
  // background through the figure: give it the mean of its neighbours.
  for (int y = y0 + 1; y < y0 + h - 1; ++y) {
    for (int x = x0 + 1; x < x0 + w - 1; ++x) {
      if (!IsKey(image->At(x, y))) continue;
      Rgb sum;
      bool closed = true;
      for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
        const uint32_t n = image->At(x + dx, y + dy);
        if (IsKey(n)) closed = false;
        sum = sum + Unpack(n);
      }
      if (!closed) continue;
      uint32_t p = Pack(sum * 0.25);
      if (IsKey(p)) p = 0x141414;
      image->pixels[size_t(y) * image->width + x] = p;
    }
  }
}

game::Image WalkLeftStrip() {
  game::Image strip = Blank(4 * kCell, kCell);
  for (int k = 0; k < 3; ++k) Blit(RenderPose(kPoses[k]), &strip, k);
  Blit(RenderPose(kPoses[0]), &strip, 3);
  return strip;
}

game::Image MirrorStrip(const game::Image& strip) {
  game::Image out = strip;
  for (int y = 0; y < strip.height; ++y)
    for (int x = 0; x < strip.width; ++x)
      out.pixels[size_t(y) * strip.width + x] = strip.At(strip.width - 1 - x, y);
  return out;
}

game::Image ShotRing() {
  Canvas canvas(20, 20, 8);
  canvas.SetLight({-0.5, -0.7, 0.5});
  Material ring;
  ring.base = {176, 178, 184};
  ring.outline = {36, 36, 40};
  ring.outline_width = 0.7;
  ring.relief = 2.2;
  ring.gloss = 0.45;
  ring.shininess = 12;
  canvas.Paint(Subtract(Ellipse({10, 10}, 8.6, 8.6), Ellipse({10, 10}, 4.4, 4.4)), ring);
  return canvas.Resolve(0.5);
}

}  // namespace assetgen
