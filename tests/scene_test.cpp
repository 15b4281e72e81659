// The engine's fast paths against a plain reference written here: colour-keyed
// drawing pixel by pixel, hit tests pixel by pixel, and the benchmark scene
// (its frames, its counts and the check line its runner prints).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "bench/scene_workload.h"
#include "game/assets.h"
#include "platform/picture_list.h"
#include "platform/sprite.h"

namespace game {
namespace {

// --- The reference ---

bool RefOpaque(const PictureItem& item, int pattern, int px, int py) {
  const Rect r = item.PatternRect(pattern);
  return (item.Picture().At(r.left + px, r.top + py) & 0xFFFFFF) != item.TransparentColor();
}

// Draws a pattern with its corner at (x, y), pixel by pixel.
void RefDraw(Surface& s, const PictureItem& item, int pattern, int x, int y) {
  const Rect r = item.PatternRect(pattern);
  for (int py = 0; py < item.Height(); ++py)
    for (int px = 0; px < item.Width(); ++px) {
      const int sx = x + px, sy = y + py;
      if (sx < 0 || sy < 0 || sx >= s.width() || sy >= s.height()) continue;
      if (RefOpaque(item, pattern, px, py)) s.Set(sx, sy, item.Picture().At(r.left + px, r.top + py));
    }
}

bool RefOverlap(const Rect& a, const Rect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Whether two placed patterns have an opaque pixel at the same place.
bool RefTouch(const PictureItem& a, int ap, int ax, int ay, const PictureItem& b, int bp, int bx, int by) {
  for (int y = std::max(ay, by); y < std::min(ay + a.Height(), by + b.Height()); ++y)
    for (int x = std::max(ax, bx); x < std::min(ax + a.Width(), bx + b.Width()); ++x)
      if (RefOpaque(a, ap, x - ax, y - ay) && RefOpaque(b, bp, x - bx, y - by)) return true;
  return false;
}

// The first pixel where two surfaces differ, for the failure message.
std::string FirstDifference(const Surface& got, const Surface& want) {
  for (int y = 0; y < want.height(); ++y)
    for (int x = 0; x < want.width(); ++x)
      if (got.At(x, y) != want.At(x, y)) {
        char text[96];
        std::snprintf(text, sizeof text, "at %d,%d: %06x, not %06x", x, y, got.At(x, y), want.At(x, y));
        return text;
      }
  return "";
}

// A picture of random pixels, about `opaque` of them not the key colour.
std::unique_ptr<PictureItem> Noise(std::mt19937& rng, int w, int h, int pw, int ph, Pixel key, double opaque) {
  Image img;
  img.width = w;
  img.height = h;
  std::bernoulli_distribution keep(opaque);
  for (int i = 0; i < w * h; ++i) {
    Pixel p = rng() & 0xFFFFFF;
    if (!keep(rng)) p = key;
    if (p == key && keep(rng)) p ^= 1;
    img.pixels.push_back(p);
  }
  return std::make_unique<PictureItem>("noise", std::move(img), pw, ph, key);
}

// --- Drawing ---

struct Placed {
  ImageSprite* sprite;
  int pattern;
};

// Draws a scene with the engine and with the reference, then compares.
void ExpectDrawnAlike(std::mt19937& rng, bool with_background, bool background_covers, bool tiled, Pixel fill) {
  PictureList pictures;
  // The ground's key colour at the ends of rows and along whole rows, where
  // a covering draw must write the fill itself.
  std::unique_ptr<PictureItem> noise = Noise(rng, 800, 600, 0, 0, Rgb(0, 46, 18), 0.9);
  Image keyed = noise->Picture();
  for (int y = 0; y < 600; ++y)
    for (int x : {0, 1, 798, 799}) keyed.pixels[y * 800 + x] = y % 3 ? Rgb(0, 46, 18) : keyed.pixels[y * 800 + x];
  for (int x = 0; x < 800; ++x) keyed.pixels[599 * 800 + x] = keyed.pixels[x] = Rgb(0, 46, 18);
  const PictureItem& ground =
      pictures.Add(std::make_unique<PictureItem>("ground", std::move(keyed), 0, 0, Rgb(0, 46, 18)));
  const PictureItem& figures = pictures.Add(Noise(rng, 160, 70, 40, 35, 0, 0.5));
  const PictureItem& ring = pictures.Add(Noise(rng, 130, 9, 0, 0, 0, 0.3));

  SpriteEngine engine;
  Surface surface(800, 600);
  BackgroundSprite* background = nullptr;
  if (with_background) {
    background = engine.Create<BackgroundSprite>();
    background->SetTileMap(1, 1);
    background->SetFrames(&ground);
    background->SetLayer(-2);
    background->Tiled = tiled;
    if (!background_covers) background->PosX = 37, background->PosY = -21;
  }
  std::vector<ImageSprite*> sprites;
  std::uniform_int_distribution<int> x(-150, 850), y(-100, 650), layer(-1, 1), pattern(0, 7);
  for (int i = 0; i < 60; ++i) {
    ImageSprite* s = engine.Create<ImageSprite>();
    s->SetFrames(i % 5 == 0 ? &ring : &figures);
    s->PosX = x(rng) + 0.7;
    s->PosY = y(rng) - 0.3;
    s->FramePos = pattern(rng);
    s->Shown = i % 11 != 0;
    s->SetLayer(layer(rng));
    sprites.push_back(s);
  }

  surface.Fill(Rgb(1, 2, 3));  // the previous frame's leftovers, to be covered
  surface.Set(5, 5, 0);
  surface.Fill(fill);
  engine.DrawAll(surface);

  Surface want(800, 600, fill);
  if (background) {
    const int w = ground.Width(), h = ground.Height();
    const int x0 = static_cast<int>(background->PosX), y0 = static_cast<int>(background->PosY);
    for (int ty = tiled ? -1 : 0; ty <= (tiled ? 1 : 0); ++ty)
      for (int tx = tiled ? -1 : 0; tx <= (tiled ? 1 : 0); ++tx) RefDraw(want, ground, 0, x0 + tx * w, y0 + ty * h);
  }
  // Lower layers first; within a layer the sprite that joined it last first.
  std::vector<ImageSprite*> order(sprites.rbegin(), sprites.rend());
  std::stable_sort(order.begin(), order.end(), [](ImageSprite* a, ImageSprite* b) { return a->Layer() < b->Layer(); });
  for (ImageSprite* s : order)
    if (s->Shown) RefDraw(want, *s->Frames(), s->Pattern(), static_cast<int>(s->PosX), static_cast<int>(s->PosY));

  EXPECT_EQ(FirstDifference(surface, want), "");
}

TEST(DrawAll, MatchesThePlainPixelByPixelDraw) {
  std::mt19937 rng(7);
  // The background covering the whole surface (its key pixels take the
  // fill), off to one side, repeated, and none at all; black and other fills.
  ExpectDrawnAlike(rng, true, true, false, 0);
  ExpectDrawnAlike(rng, true, true, false, Rgb(200, 10, 10));
  ExpectDrawnAlike(rng, true, false, false, 0);
  ExpectDrawnAlike(rng, true, false, true, Rgb(0, 0, 9));
  ExpectDrawnAlike(rng, false, false, false, 0);
}

TEST(Surface, AFillShowsWhereverTheSurfaceIsRead) {
  Surface s(4, 3, Rgb(9, 9, 9));
  s.Fill(Rgb(1, 2, 3));
  const Surface copy = s;
  EXPECT_EQ(copy.At(3, 2), Rgb(1, 2, 3));
  s.FillRect({1, 1, 2, 2}, 0);
  EXPECT_EQ(s.At(0, 0), Rgb(1, 2, 3));
  EXPECT_EQ(s.At(1, 1), 0u);
  s.Fill(0);
  EXPECT_EQ(s.data()[11], 0u);
  Pixel colour = 1;
  EXPECT_FALSE(s.TakePendingFill(&colour)) << "reading applied the fill";
}

// --- Hit tests ---

TEST(PatternsTouch, MatchesThePixelByPixelTest) {
  std::mt19937 rng(11);
  for (int round = 0; round < 60; ++round) {
    std::uniform_int_distribution<int> size(1, 140);
    const int aw = size(rng), ah = size(rng), bw = size(rng), bh = size(rng);
    // Sparse pictures touch in single rows, if at all.
    const double density = round % 3 == 0 ? 0.005 : round % 3 == 1 ? 0.3 : 0.9;
    auto a = Noise(rng, aw * 2, ah, aw, ah, 0, density);
    auto b = Noise(rng, bw, bh * 3, bw, bh, 0, density / 3);
    std::uniform_int_distribution<int> dx(-bw, aw), dy(-bh, ah), pattern(0, 5);
    for (int i = 0; i < 100; ++i) {
      const int x = dx(rng) - 500, y = dy(rng) + 300, ap = pattern(rng), bp = pattern(rng);
      ASSERT_EQ(PatternsTouch(*a, ap, -500, 300, *b, bp, x, y), RefTouch(*a, ap % 2, -500, 300, *b, bp % 3, x, y))
          << aw << "x" << ah << " against " << bw << "x" << bh << " at " << x + 500 << "," << y - 300;
    }
  }
}

// Records what its scans report to OnHit.
class Recorder : public ImageSprite {
 public:
  explicit Recorder(SpriteEngine& e) : ImageSprite(e) {}
  void OnHit(Sprite& other, bool& done) override {
    hits.push_back(&other);
    done = true;
  }
  std::vector<Sprite*> hits;
};

class Marker : public ImageSprite {
 public:
  using ImageSprite::ImageSprite;
};

// A sprite with no picture: hit tests accept it on its rectangle alone.
class Box : public Sprite {
 public:
  explicit Box(SpriteEngine& e) : Sprite(e) {}
};

TEST(HitScans, FindContactsAndCheckHitsMatchThePlainTest) {
  std::mt19937 rng(5);
  PictureList pictures;
  const PictureItem& figures = pictures.Add(Noise(rng, 120, 50, 30, 25, 0, 0.4));
  const PictureItem& long_one = pictures.Add(Noise(rng, 300, 12, 0, 0, 0, 0.5));

  SpriteEngine engine;
  std::vector<Sprite*> all;
  std::vector<Sprite*> scanners;
  std::uniform_int_distribution<int> x(-40, 300), y(-30, 200), pattern(0, 7), pick(0, 99);
  for (int i = 0; i < 150; ++i) {
    Sprite* s;
    if (i % 9 == 4) {
      Box* box = engine.Create<Box>();
      box->SpriteWidth = i % 2 ? 50 : -20;  // a negative width still overlaps what spans it
      box->SpriteHeight = 30;
      s = box;
    } else {
      ImageSprite* image = i % 7 == 3 ? static_cast<ImageSprite*>(engine.Create<Marker>())
                                      : static_cast<ImageSprite*>(engine.Create<Recorder>());
      image->SetFrames(i % 13 == 0 ? &long_one : &figures);
      image->FramePos = pattern(rng);
      image->PixelExact = pick(rng) < 80;
      s = image;
    }
    s->PosX = x(rng) + 0.5;
    s->PosY = y(rng);
    if (i == 20) s->PosX = -1e6;  // far out: the grid must stretch or set it aside
    s->Collisioned = pick(rng) < 90;
    if (pick(rng) < 5) s->Kill();  // killed but not yet freed: still found
    all.push_back(s);
    if (dynamic_cast<Recorder*>(s) && pick(rng) < 70) scanners.push_back(s);
  }
  scanners.push_back(scanners.front());  // a second scan of the same sprite finds the same

  // The plain scan: every other sprite with hit testing on, in creation order.
  auto ref_rect = [](const Sprite* s) {
    const int left = static_cast<int>(s->PosX), top = static_cast<int>(s->PosY);
    return Rect{left, top, left + s->SpriteWidth, top + s->SpriteHeight};
  };
  auto ref_accepts = [](const Sprite* me, const Sprite* other) {
    auto* a = dynamic_cast<const ImageSprite*>(me);
    auto* b = dynamic_cast<const ImageSprite*>(other);
    if (!a || !b || !a->PixelExact) return true;
    return RefTouch(*a->Frames(), a->Pattern(), static_cast<int>(a->PosX), static_cast<int>(a->PosY), *b->Frames(),
                    b->Pattern(), static_cast<int>(b->PosX), static_cast<int>(b->PosY));
  };
  std::vector<Contact> want;
  for (Sprite* s : scanners) {
    if (s->Deaded() || !s->Collisioned) continue;
    for (Sprite* other : all)
      if (other != s && other->Collisioned && RefOverlap(ref_rect(s), ref_rect(other)))
        want.push_back({s, other, ref_accepts(s, other) && ref_accepts(other, s)});
  }
  std::vector<Contact> got;
  engine.FindContacts(scanners, got);
  ASSERT_EQ(got.size(), want.size());
  int touching = 0;
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(got[i].scanner, want[i].scanner) << i;
    EXPECT_EQ(got[i].other, want[i].other) << i;
    EXPECT_EQ(got[i].touching, want[i].touching) << i;
    touching += want[i].touching;
  }
  EXPECT_GT(touching, 20) << "the scene should have hits of every kind";
  EXPECT_LT(touching, static_cast<int>(want.size()));

  // CheckHits reports exactly the touching contacts, in the same order; the
  // scan restricted to markers reports the markers among them.
  for (Sprite* s : scanners) {
    auto* r = static_cast<Recorder*>(s);
    std::vector<Sprite*> expected, markers;
    for (const Contact& c : want)
      if (c.scanner == s && c.touching) {
        expected.push_back(c.other);
        if (dynamic_cast<Marker*>(c.other)) markers.push_back(c.other);
      }
    if (s == scanners.front()) expected.resize(expected.size() / 2), markers.resize(markers.size() / 2);
    r->hits.clear();
    r->CheckHits();
    EXPECT_EQ(r->hits, expected);
    r->hits.clear();
    r->CheckHitsWith<Marker>();
    EXPECT_EQ(r->hits, markers);
  }
}

// --- Animation ---

// One move step of 50 on an image sprite's animation, worked out by hand.
// Rates are binary fractions, so that every value is exact.
TEST(Animation, AStepMovesWrapsOrHoldsThePattern) {
  struct Case {
    bool loop;
    int count;
    double pos, rate;
    double want_pos, want_rate;
  };
  const Case cases[] = {
      // Looping: 0 <= FramePos < FrameCount afterwards.
      {true, 4, 0.5, 0.0625, 3.625, 0.0625},   // stays within the loop
      {true, 4, 1.5, 0.0625, 0.625, 0.0625},   // 4.625 wraps once
      {true, 4, 0.5, 0.25, 1.0, 0.25},         // 13 wraps three times
      {true, 4, 1.0, 0.0625, 0.125, 0.0625},   // 4.125
      {true, 4, 0.5, -0.0625, 1.375, -0.0625}, // -2.625 wraps up
      {true, 4, -9.0, 0.0, 3.0, 0.0},          // -9 is 3 past -12
      {true, 4, 4.0, 0.0, 0.0, 0.0},           // exactly the count: 0
      {true, 4, -8.0, 0.0, 0.0, 0.0},          // a negative multiple: +0
      {true, 5, 12.5, 0.0, 2.5, 0.0},          // started beyond the loop
      {true, 1, 0.75, 0.0, 0.75, 0.0},
      {true, 3, -0.0, -0.0, 0.0, -0.0},        // -0 becomes +0
      {true, 3, 0.0, 0.0, 0.0, 0.0},
      {true, 0, 2.5, 0.0625, 0.0, 0.0625},     // no patterns: 0
      // Not looping: held at the last pattern or at 0, and the rate stops.
      {false, 4, 1.0, 0.03125, 2.5625, 0.03125},
      {false, 4, 3.5, 0.0625, 3.0, 0.0},
      {false, 4, 0.5, -0.0625, 0.0, 0.0},
      {false, 4, 4.0, 0.0, 3.0, 0.0},
      {false, 0, 0.0, 0.0625, 0.0, 0.0},       // no patterns: the last is -1, then 0
      {false, 0, -3.0, 0.0, 0.0, 0.0},
      {false, 4, -0.0, -0.0, -0.0, -0.0},      // -0 is not below 0
  };
  SpriteEngine engine;
  ImageSprite* s = engine.Create<ImageSprite>();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.loop ? "loop " : "once ") << c.count << " " << c.pos << " " << c.rate);
    s->FramePos = c.pos;
    s->FrameRate = c.rate;
    s->FrameCount = c.count;
    s->FrameLoop = c.loop;
    s->MoveStep(50);
    EXPECT_EQ(s->FramePos, c.want_pos);
    EXPECT_EQ(std::signbit(s->FramePos), std::signbit(c.want_pos)) << "the sign of zero";
    EXPECT_EQ(s->FrameRate, c.want_rate);
  }
}

// --- The benchmark scene ---

struct RefScene {
  bench::SceneCounts counts;
  Surface last{bench::kSceneWidth, bench::kSceneHeight};
};

// The scene as its description reads, drawn and tested pixel by pixel.
RefScene RunRefScene(const PictureList& pictures, int sprites, int frames,
                     const std::function<void(int, const RefScene&)>& each_frame) {
  const PictureItem& ground = pictures.FindPicture("background1");
  const PictureItem& walk = pictures.FindPicture("Menr");
  const PictureItem& shot = pictures.FindPicture("Shot1");
  std::vector<bench::SceneStart> at;
  for (int i = 0; i < sprites; ++i) at.push_back(bench::SceneStartOf(i));
  RefScene ref;
  for (int f = 0; f < frames; ++f) {
    ref.last = Surface(bench::kSceneWidth, bench::kSceneHeight, 0);
    RefDraw(ref.last, ground, 0, 0, 0);
    for (int i = 0; i < sprites; ++i) RefDraw(ref.last, walk, (i + f) % 4, at[i].x, at[i].y);
    RefDraw(ref.last, shot, 0, bench::kSceneMarkerX, bench::kSceneMarkerY);
    for (int i = 0; i < sprites; ++i) {
      const Rect mine{at[i].x, at[i].y, at[i].x + 100, at[i].y + 100};
      for (int j = 0; j <= sprites; ++j) {
        if (j == i) continue;
        const bool marker = j == sprites;
        const PictureItem& item = marker ? shot : walk;
        const int x = marker ? bench::kSceneMarkerX : at[j].x, y = marker ? bench::kSceneMarkerY : at[j].y;
        if (!RefOverlap(mine, {x, y, x + item.Width(), y + item.Height()})) continue;
        ++ref.counts.rect_overlaps;
        ref.counts.pixel_collisions += RefTouch(walk, (i + f) % 4, at[i].x, at[i].y, item, marker ? 0 : (j + f) % 4, x, y);
      }
    }
    if (each_frame) each_frame(f, ref);
    for (bench::SceneStart& s : at) bench::SceneWalk(s.x, s.direction);
  }
  return ref;
}

const GameAssets& Assets() {
  static const GameAssets assets = [] {
    std::string error;
    std::optional<GameAssets> loaded = LoadAssets(GAME_SOURCE_ASSETS, &error);
    if (!loaded) throw std::runtime_error(error);
    return std::move(*loaded);
  }();
  return assets;
}

constexpr int kSprites = 24, kFrames = 130;  // enough frames for every walker to turn

TEST(Scene, EveryFrameAndCountMatchesTheReference) {
  const PictureList& pictures = Assets().pictures;
  bench::Scene scene(pictures, kSprites);
  uint64_t hits = 0;
  RunRefScene(pictures, kSprites, kFrames, [&](int f, const RefScene& ref) {
    scene.Frame();
    ASSERT_EQ(scene.counts.rect_overlaps, ref.counts.rect_overlaps) << "frame " << f;
    ASSERT_EQ(scene.counts.pixel_collisions, ref.counts.pixel_collisions) << "frame " << f;
    ASSERT_EQ(FirstDifference(scene.Picture(), ref.last), "") << "frame " << f;
    hits = ref.counts.pixel_collisions;
  });
  EXPECT_GT(hits, 0u);
  EXPECT_LT(hits, scene.counts.rect_overlaps);
  // A repeat starts afresh.
  scene.Reset();
  scene.Frame();
  EXPECT_EQ(scene.counts.rect_overlaps, RunRefScene(pictures, kSprites, 1, nullptr).counts.rect_overlaps);
}

// The runner is built with the benchmarks.
#ifdef GAME_SCENE_EXE
// The CRC-32 of zlib, bit by bit.
uint32_t RefCrc32(const std::vector<unsigned char>& bytes) {
  uint32_t crc = 0xFFFFFFFF;
  for (unsigned char b : bytes) {
    crc ^= b;
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
  }
  return ~crc;
}

std::string CheckLine(const bench::SceneCounts& counts, const Surface& last) {
  std::vector<unsigned char> rgb;
  for (int y = 0; y < last.height(); ++y)
    for (int x = 0; x < last.width(); ++x)
      for (int shift : {16, 8, 0}) rgb.push_back((last.At(x, y) >> shift) & 255);
  char text[160];
  std::snprintf(text, sizeof text, "game check: rect overlaps %llu, pixel collisions %llu, last frame RGB crc32 %08x",
                static_cast<unsigned long long>(counts.rect_overlaps),
                static_cast<unsigned long long>(counts.pixel_collisions), RefCrc32(rgb));
  return text;
}

TEST(Scene, TheRunnerPrintsTheReferenceCheckLine) {
  const RefScene ref = RunRefScene(Assets().pictures, kSprites, kFrames, nullptr);
  const std::string command = std::string(GAME_SCENE_EXE) + " --frames " + std::to_string(kFrames) +
                              " --sprites " + std::to_string(kSprites) + " --assets " + GAME_SOURCE_ASSETS;
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::vector<std::string> lines;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe)) lines.emplace_back(buffer, std::strcspn(buffer, "\n"));
  ASSERT_EQ(pclose(pipe), 0);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2], CheckLine(ref.counts, ref.last));
  const std::string last = lines.back();
  const std::string head = "game: " + std::to_string(kSprites) + " sprites, " + std::to_string(kFrames) + " frames, ";
  EXPECT_EQ(last.substr(0, head.size()), head);
  EXPECT_EQ(last.substr(last.size() - 9), " ns/frame");
}
#endif

}  // namespace
}  // namespace game
