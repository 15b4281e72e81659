// The sprite engine and the picture list: moving, sweeping, draw order,
// colour keys, pattern grids and pixel-exact hits.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/error.h"
#include "platform/picture_list.h"
#include "platform/sprite.h"

namespace game {
namespace {

// A picture of `w` x `h` filled with `fill`.
Image Filled(int w, int h, Pixel fill) {
  // The product is taken in size_t, so a large w * h cannot overflow int before the pixels are
  // allocated.
  Image img;
  img.width = w;
  img.height = h;
  // Pixels are row-major: (x, y) is pixels[y * w + x], as the tests below index them.
  img.pixels.assign(static_cast<size_t>(w) * h, fill);
  return img;
}

std::unique_ptr<PictureItem> Item(const char* name, Image img, int pw = 0, int ph = 0,
                                  Pixel key = 0) {
  // With a pattern size of 0 x 0, the whole picture becomes a single pattern, as the pattern-grid
  // cases show.
  return std::make_unique<PictureItem>(name, std::move(img), pw, ph, key);
}

// An image sprite that counts its moves.
class Probe : public ImageSprite {
 public:
  explicit Probe(SpriteEngine& e) : ImageSprite(e) {}
  void MoveStep(int move_count) override {
    ++moves;
    // The base step still runs, so counting moves leaves animation and position unchanged.
    ImageSprite::MoveStep(move_count);
  }
  int moves = 0;
};

struct Scene {
  SpriteEngine engine;
  PictureList pictures;
  Surface surface{800, 600};

  // The order of steps matters: a sprite killed before MoveAll still gets this frame's move, and
  // SweepDead frees it before DrawAll could paint it.
  void Frame() {
    engine.MoveAll(50);
    engine.SweepDead();
    surface.Fill(0);
    engine.DrawAll(surface);
  }
};

TEST(SpriteEngine, AKilledSpriteMovesOnceMoreAndIsFreedBeforeDrawing) {
  Scene s;
  const PictureItem& red = s.pictures.Add(Item("red", Filled(10, 10, Rgb(255, 0, 0))));
  Probe* p = s.engine.Create<Probe>();
  p->SetFrames(&red);
  // The reference lets the test see the engine clear it on freeing: get() turns null while
  // Assigned() stays true.
  SpriteRef<Probe> ref(p);
  s.Frame();
  EXPECT_EQ(p->moves, 1);
  EXPECT_EQ(s.surface.At(5, 5), Rgb(255, 0, 0));

  p->Kill();
  p->Kill();  // a second Kill changes nothing
  // The counter's address is taken while the sprite is alive; it is read only before SweepDead
  // frees the sprite.
  const int* moves = &p->moves;
  s.engine.MoveAll(50);
  EXPECT_EQ(*moves, 2) << "moved once more after Kill";
  s.engine.SweepDead();
  EXPECT_EQ(ref.get(), nullptr);
  EXPECT_TRUE(ref.Assigned());
  s.surface.Fill(0);
  s.engine.DrawAll(s.surface);
  EXPECT_EQ(s.surface.At(5, 5), 0u);
  EXPECT_EQ(s.engine.Count(), 0u);
}

TEST(SpriteEngine, AHiddenSpriteIsMovedButNotDrawn) {
  Scene s;
  const PictureItem& red = s.pictures.Add(Item("red", Filled(10, 10, Rgb(255, 0, 0))));
  Probe* p = s.engine.Create<Probe>();
  p->SetFrames(&red);
  p->Shown = false;
  s.Frame();
  s.Frame();
  EXPECT_EQ(p->moves, 2);
  EXPECT_EQ(s.surface.At(5, 5), 0u);
}

TEST(SpriteEngine, OfTwoOverlappingSpritesOfALayerTheLaterLiesBeneath) {
  Scene s;
  const PictureItem& red = s.pictures.Add(Item("red", Filled(10, 10, Rgb(255, 0, 0))));
  const PictureItem& blue = s.pictures.Add(Item("blue", Filled(10, 10, Rgb(0, 0, 255))));
  ImageSprite* first = s.engine.Create<ImageSprite>();
  first->SetFrames(&red);
  ImageSprite* second = s.engine.Create<ImageSprite>();
  second->SetFrames(&blue);
  // At x 5 the second sprite covers columns 5 to 14, so column 7 lies under both sprites and
  // column 12 under the second alone.
  second->PosX = 5;
  s.Frame();
  EXPECT_EQ(s.surface.At(7, 5), Rgb(255, 0, 0)) << "the earlier sprite lies on top";
  EXPECT_EQ(s.surface.At(12, 5), Rgb(0, 0, 255));

  // Joining a layer anew puts a sprite beneath the others of that layer.
  first->SetLayer(1);
  // Leaving layer 0 and joining it again puts the first sprite after the second in that layer's
  // order, so it is drawn beneath.
  first->SetLayer(0);
  s.Frame();
  EXPECT_EQ(s.surface.At(7, 5), Rgb(0, 0, 255));
  // A higher layer is drawn later, on top.
  first->SetLayer(3);
  s.Frame();
  EXPECT_EQ(s.surface.At(7, 5), Rgb(255, 0, 0));
}

TEST(SpriteEngine, TheBackgroundShowsBlackOnlyWhereItsPixelIsExactlyTheKey) {
  Scene s;
  Image land = Filled(800, 600, Rgb(0, 46, 17));
  // Only this pixel equals the key; its neighbours differ from the key by one step of blue and
  // must still be drawn.
  land.pixels[10 * 800 + 10] = Rgb(0, 46, 18);
  const PictureItem& bg = s.pictures.Add(Item("background1", std::move(land), 0, 0, Rgb(0, 46, 18)));
  BackgroundSprite* b = s.engine.Create<BackgroundSprite>();
  // A 1 x 1 tile map takes its sprite size from the whole 800 x 600 picture, as the two checks
  // below expect.
  b->SetTileMap(1, 1);
  b->SetFrames(&bg);
  b->SetLayer(-2);
  b->Tiled = true;
  EXPECT_EQ(b->SpriteWidth, 800);
  EXPECT_EQ(b->SpriteHeight, 600);
  s.Frame();
  EXPECT_EQ(s.surface.At(10, 10), 0u);
  EXPECT_EQ(s.surface.At(11, 10), Rgb(0, 46, 17));
  EXPECT_EQ(s.surface.At(799, 599), Rgb(0, 46, 17));
}

TEST(SpriteEngine, ATiledBackgroundRepeatsFromItsPosition) {
  Scene s;
  Image tile = Filled(100, 100, Rgb(10, 20, 30));
  tile.pixels[0] = Rgb(200, 0, 0);
  const PictureItem& bg = s.pictures.Add(Item("tile", std::move(tile), 0, 0, Rgb(0, 46, 18)));
  BackgroundSprite* b = s.engine.Create<BackgroundSprite>();
  b->SetTileMap(1, 1);
  b->SetFrames(&bg);
  b->Tiled = true;
  // Tiles repeat every 100 pixels from x 30: (730, 500) is 30 + 7 * 100 across and 5 * 100 down,
  // so it shows the marked corner. Column 0 falls in the tile that starts at -70.
  b->PosX = 30;
  s.Frame();
  EXPECT_EQ(s.surface.At(30, 0), Rgb(200, 0, 0));
  EXPECT_EQ(s.surface.At(730, 500), Rgb(200, 0, 0));
  EXPECT_EQ(s.surface.At(0, 0), Rgb(10, 20, 30)) << "covers the playfield left of its position";
}

TEST(PictureList, FindsWholeNamesWithoutRegardToCase) {
  PictureList list;
  list.Add(Item("Shot1", Filled(20, 20, 1)));
  list.Add(Item("Menl", Filled(400, 100, 1), 100, 100));
  EXPECT_EQ(list.FindPicture("shot1").Name(), "Shot1");
  EXPECT_EQ(list.FindPicture("SHOT1").Name(), "Shot1");
  EXPECT_EQ(list.FindPicture("mENL").Name(), "Menl");
  // Each near miss must throw: the empty name, a prefix, a name with an extra leading or trailing
  // space, and a shorter name.
  for (const char* missing : {"", "Men", "Menl ", " Menl", "Shot"}) {
    try {
      list.FindPicture(missing);
      ADD_FAILURE() << "found '" << missing << "'";
    } catch (const EPictureCollectionError& e) {
      EXPECT_EQ(std::string(e.what()), "Image '" + std::string(missing) + "' not found");
    }
  }
}

TEST(PictureList, PatternsAreCutRowByRowAndRemaindersDropped) {
  struct Case {
    int w, h, pw, ph, total, pattern;
    Rect rect;
  };
  // 1000 x 100 cut into 100 x 100 patterns gives 10 in one row, and pattern 3 spans x 300 to 400.
  // 250 x 210 gives 2 columns and 2 rows, dropping the 50 and 10 pixels left over, so pattern 3 is
  // row 1, column 1, at (100, 100) to (200, 200).
  for (const Case& c : {Case{1000, 100, 100, 100, 10, 3, {300, 0, 400, 100}},
                        Case{20, 20, 0, 0, 1, 0, {0, 0, 20, 20}},
                        Case{800, 600, 0, 0, 1, 0, {0, 0, 800, 600}},
                        Case{250, 210, 100, 100, 4, 3, {100, 100, 200, 200}}}) {
    PictureItem item("p", Filled(c.w, c.h, 1), c.pw, c.ph, 0);
    EXPECT_EQ(item.PatternCount(), c.total);
    const Rect r = item.PatternRect(c.pattern);
    EXPECT_EQ(std::vector<int>({r.left, r.top, r.right, r.bottom}),
              std::vector<int>({c.rect.left, c.rect.top, c.rect.right, c.rect.bottom}));
  }
}

// Two 10 x 10 sprites, opaque only in their left half; the second placed at dx.
struct HitCase {
  const char* name;
  double dx, dy;
  bool pixel_exact;
  bool hit;
};
// Failure messages show the case's name instead of its bytes.
void PrintTo(const HitCase& c, std::ostream* os) { *os << c.name; }

class PixelExactHits : public ::testing::TestWithParam<HitCase> {};

TEST_P(PixelExactHits, NeedOpaquePixelsOverEachOther) {
  const HitCase& c = GetParam();
  SpriteEngine engine;
  // With fill and key both 0, only the 5 left columns painted below are opaque.
  Image half = Filled(10, 10, 0);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 5; ++x) half.pixels[y * 10 + x] = Rgb(90, 90, 90);
  PictureItem item("half", half, 0, 0, 0);

  struct Counter : ImageSprite {
    explicit Counter(SpriteEngine& e) : ImageSprite(e) {}
    // Setting done ends this hit check; the test then expects hits to be exactly 1 or 0.
    void OnHit(Sprite&, bool& done) override {
      ++hits;
      done = true;
    }
    int hits = 0;
  };
  Counter* a = engine.Create<Counter>();
  ImageSprite* b = engine.Create<ImageSprite>();
  a->SetFrames(&item);
  b->SetFrames(&item);
  // Positions are doubles. The cases show they truncate to whole pixels: 4.9 acts as 4, and 5.9
  // acts as 5.
  b->PosX = c.dx;
  b->PosY = c.dy;
  a->PixelExact = b->PixelExact = c.pixel_exact;
  a->CheckHits();
  EXPECT_EQ(a->hits, c.hit ? 1 : 0);
}

// With dx 3, b's opaque columns 3 to 7 meet a's opaque 3 and 4. With dx 5 they meet only a's
// transparent half, yet the rectangles still overlap. With dx 10, or dy 10, the sprites only touch
// at an edge.
INSTANTIATE_TEST_SUITE_P(
    Table, PixelExactHits,
    ::testing::Values(HitCase{"OpaqueOverOpaque", 3, 2, true, true},
                      HitCase{"OpaqueOverTransparent", 5, 0, true, false},
                      HitCase{"RectanglesOverlapWithoutPixelExact", 5, 0, false, true},
                      HitCase{"SharingAnEdgeIsNoOverlap", 10, 0, false, false},
                      HitCase{"SharingABottomEdgeIsNoOverlap", 0, 10, false, false},
                      HitCase{"FractionalPositionsTruncate", 4.9, 0, true, true},
                      HitCase{"TruncatedPastTheFigure", 5.9, 0, true, false},
                      HitCase{"FarApart", 300, 300, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PixelExactHits, WorkAcrossWordBoundariesOfTheMasks) {
  // A single opaque pixel at x = 70 of a wide pattern, met by a 1-pixel sprite.
  Image wide = Filled(130, 3, 0);
  // Only row 1, column 70 is opaque, in a pattern wider than 64 columns.
  wide.pixels[1 * 130 + 70] = Rgb(1, 1, 1);
  PictureItem big("wide", wide, 0, 0, 0);
  PictureItem dot("dot", Filled(1, 1, Rgb(1, 1, 1)), 0, 0, 0);
  for (int x = 60; x < 80; ++x)
    EXPECT_EQ(PatternsTouch(big, 0, 0, 0, dot, 0, x, 1), x == 70) << x;
  EXPECT_FALSE(PatternsTouch(big, 0, 0, 0, dot, 0, 70, 0));
}

TEST(Animation, LoopsWrapAndOneShotsHoldTheLastPattern) {
  SpriteEngine engine;
  ImageSprite* s = engine.Create<ImageSprite>();
  s->FrameCount = 4;
  s->FrameLoop = true;
  s->FrameRate = 0.003;
  // The rate is per millisecond: 0.003 * 50 = 0.15 per step. 27 steps give 4.05, which wraps past
  // FrameCount 4 to 0.05.
  for (int i = 0; i < 27; ++i) s->MoveStep(50);
  EXPECT_NEAR(s->FramePos, 27 * 0.15 - 4, 1e-9);

  s->FrameCount = 10;
  s->FrameLoop = false;
  s->FrameRate = 0.006;
  s->FramePos = 2.5;
  // 2.5 + 30 * 0.3 = 11.5 runs past the last pattern. A one-shot clamps FramePos to 9 and sets the
  // rate to 0.
  for (int i = 0; i < 30; ++i) s->MoveStep(50);
  EXPECT_EQ(s->FramePos, 9);
  EXPECT_EQ(s->FrameRate, 0);
  EXPECT_EQ(s->Pattern(), 9);

  // Without a pattern count the animation rests on pattern 0.
  ImageSprite* fresh = engine.Create<ImageSprite>();
  // A fresh sprite has no pattern count, so its FramePos stays at 0.
  fresh->MoveStep(50);
  EXPECT_EQ(fresh->FramePos, 0);
}

}  // namespace
}  // namespace game
