// Micro-benchmarks of the engine, run on the real game headless where the
// game is involved, with a closing summary of ratios to the memory floor of
// one frame (its memcpy and memset, measured in the same run):
//
//   FrameStep    the game's own frame step, without the presentation: MoveAll,
//                SweepDead, FillSurface(0) and DrawAll, with ten walkers of
//                the sample level walking and a live shot marker
//   FrameStepWithStrip  the same with Challenge's strip drawn over it
//   WalkersMove  MoveAll over N walking walkers and a shot marker; the cost per
//                walker should not grow with N
//   PixelHit     pixel-exact hit tests of 100x100 and 20x20 pictures against
//                100x100 ones, touching and not
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/frame_floor.h"
#include "game/challenge_view.h"
#include "harness.h"
#include "rules/shooting.h"
#include "rules/walker.h"

namespace game::bench {
namespace {

using testing::GameHarness;

// --- The memory floor ---

void FrameMemcpy(benchmark::State& state) {
  FrameFloor floor;
  for (auto _ : state) floor.Copy();
  state.SetBytesProcessed(state.iterations() * kFramePixels * 4);
}
BENCHMARK(FrameMemcpy);

void FrameMemset(benchmark::State& state) {
  FrameFloor floor;
  for (auto _ : state) floor.Clear();
  state.SetBytesProcessed(state.iterations() * kFramePixels * 4);
}
BENCHMARK(FrameMemset);

// --- The game's frame step ---

// A shot whose marker no walker of the sample level ever reaches: they all
// walk below Y = 380.
constexpr int kSafeShotX = 400, kSafeShotY = 60;

struct SampleLevel {
  GameHarness game;
  bool ready = false;

  SampleLevel() {
    game.LoadLevel(std::string(GAME_SOURCE_ASSETS) + "/levels/level2.csh");
    game.RunFor(20'000);  // the last walker starts after 19 seconds
    game.Main().Play.Press(MouseButton::kLeft, kSafeShotX, kSafeShotY, game.Main().PlayNow());
    ready = Intact();
  }

  // Ten walkers walking and one shot marker: the scene being timed.
  bool Intact() {
    for (int slot = 0; slot < kSlotCount; ++slot)
      if (game.State().EnemySlots[slot].WalkFlag != 1 || !game.Walker(slot)) return false;
    return game.State().ShotMarker.get() != nullptr && game.Main().Play.Engine().Count() == 12;
  }
};

void FrameStep(benchmark::State& state) {
  static SampleLevel level;
  if (!level.ready) {
    state.SkipWithError("the sample level did not come up with ten walkers and a marker");
    return;
  }
  TMainForm& form = level.game.Main();
  for (auto _ : state) {
    form.Play.Step();
    form.DXDraw.FillSurface(0);
    form.Play.Draw(form.DXDraw.BackSurface());
    benchmark::DoNotOptimize(form.DXDraw.BackSurface().row(0));
  }
  if (!level.Intact()) state.SkipWithError("a walker died or the marker went");
}
BENCHMARK(FrameStep);

void FrameStepWithStrip(benchmark::State& state) {
  static SampleLevel level;
  if (!level.ready) {
    state.SkipWithError("the sample level did not come up with ten walkers and a marker");
    return;
  }
  TMainForm& form = level.game.Main();
  StripPainter painter;
  StripView strip{"Level 2 of 5", 1230, 4, false, 17'300'000};
  for (auto _ : state) {
    // The clock goes down a tenth of a second every six frames.
    strip.time_left -= 16'667;
    form.Play.Step();
    form.DXDraw.FillSurface(0);
    form.Play.Draw(form.DXDraw.BackSurface());
    painter.Draw(form.DXDraw.BackSurface(), strip);
    benchmark::DoNotOptimize(form.DXDraw.BackSurface().row(0));
  }
  if (!level.Intact()) state.SkipWithError("a walker died or the marker went");
}
BENCHMARK(FrameStepWithStrip);

// --- MoveAll over many walkers ---

struct Crowd {
  GameHarness game;

  explicit Crowd(int walkers) {
    PlaySession& play = game.Main().Play;
    const PictureItem& walk = play.Pictures().FindPicture("Menr");
    for (int i = 0; i < walkers; ++i)
      play.PlaceSoldier(i % kSlotCount, walk, (i * 37) % 581, 100 + (i * 53) % 400, 0, game.Now());
    for (EnemySlot& slot : game.State().EnemySlots) slot.WalkFlag = 1;
    play.Press(MouseButton::kLeft, kSafeShotX, kSafeShotY, game.Now());
  }

  bool AllWalking() {
    for (EnemySlot& slot : game.State().EnemySlots)
      if (slot.WalkFlag != 1) return false;
    return true;
  }
};

void WalkersMove(benchmark::State& state) {
  static std::map<int, std::unique_ptr<Crowd>> crowds;
  const int n = static_cast<int>(state.range(0));
  auto& crowd = crowds[n];
  if (!crowd) crowd = std::make_unique<Crowd>(n);
  SpriteEngine& engine = crowd->game.Main().Play.Engine();
  for (auto _ : state) engine.MoveAll(PlaySession::kMoveCount);
  if (!crowd->AllWalking()) state.SkipWithError("a walker was hit");
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(WalkersMove)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000);

// --- Pixel-exact hit tests ---

// A picture of `w` by `h` whose column x is opaque when x % 2 == phase.
std::unique_ptr<PictureItem> Stripes(const char* name, int w, int h, int phase) {
  Image img;
  img.width = w;
  img.height = h;
  img.pixels.resize(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) img.pixels[static_cast<size_t>(y) * w + x] = x % 2 == phase ? 0xFFFFFF : 0;
  return std::make_unique<PictureItem>(name, std::move(img), 0, 0, 0);
}

struct HitPair {
  SpriteEngine engine;
  ImageSprite* a;
  ImageSprite* b;

  HitPair(const PictureItem& pa, const PictureItem& pb) {
    a = engine.Create<ImageSprite>();
    b = engine.Create<ImageSprite>();
    a->SetFrames(&pa);
    b->SetFrames(&pb);
    a->PixelExact = b->PixelExact = true;
    b->PosX = 300;
    b->PosY = 200;
  }

  // Places `a` where the rectangles overlap as much as they can while the
  // pixels touch (or do not); false when there is no such place.
  bool Place(bool touching) {
    int best = -1;
    double best_x = 0, best_y = 0;
    for (int dy = -a->SpriteHeight + 1; dy < b->SpriteHeight; ++dy)
      for (int dx = -a->SpriteWidth + 1; dx < b->SpriteWidth; ++dx) {
        a->PosX = b->PosX + dx;
        a->PosY = b->PosY + dy;
        if (a->HitTest(*b) != touching) continue;
        const int w = std::min(dx + a->SpriteWidth, b->SpriteWidth) - std::max(dx, 0);
        const int h = std::min(dy + a->SpriteHeight, b->SpriteHeight) - std::max(dy, 0);
        if (w * h > best) best = w * h, best_x = a->PosX, best_y = a->PosY;
      }
    a->PosX = best_x;
    a->PosY = best_y;
    return best > 0;
  }
};

// The game's pictures, and stripes that overlap everywhere without touching:
// the most work a pixel test can have.
const PictureList& Pictures() {
  static const GameAssets assets = [] {
    std::string error;
    std::optional<GameAssets> loaded = LoadAssets(GAME_SOURCE_ASSETS, &error);
    if (!loaded) {
      std::fprintf(stderr, "%s\n", error.c_str());
      std::exit(1);
    }
    loaded->pictures.Add(Stripes("stripes100-even", 100, 100, 0));
    loaded->pictures.Add(Stripes("stripes100-odd", 100, 100, 1));
    loaded->pictures.Add(Stripes("stripes20-even", 20, 20, 0));
    return std::move(*loaded);
  }();
  return assets.pictures;
}

void PixelHit(benchmark::State& state, const char* a, const char* b, bool touching) {
  HitPair pair(Pictures().FindPicture(a), Pictures().FindPicture(b));
  if (!pair.Place(touching)) {
    state.SkipWithError("no such placement");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(pair.a->HitTest(*pair.b));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(PixelHit, figure100_touching, "Menr", "Menr", true);
BENCHMARK_CAPTURE(PixelHit, figure100_apart, "Menr", "Menr", false);
BENCHMARK_CAPTURE(PixelHit, marker20_touching, "Shot1", "Menr", true);
BENCHMARK_CAPTURE(PixelHit, marker20_apart, "Shot1", "Menr", false);
BENCHMARK_CAPTURE(PixelHit, stripes100_apart, "stripes100-even", "stripes100-odd", false);
BENCHMARK_CAPTURE(PixelHit, stripes20_apart, "stripes20-even", "stripes100-odd", false);

// --- Summary ---

// Keeps the median time per iteration of every benchmark over its
// repetitions, by the wall clock and by processor time.
class Collector : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations == 0) continue;
      std::string name = run.run_name.function_name;
      if (!run.run_name.args.empty()) name += "/" + run.run_name.args;
      wall_[name].push_back(run.real_accumulated_time / run.iterations * 1e9);
      cpu_[name].push_back(run.cpu_accumulated_time / run.iterations * 1e9);
    }
  }
  // Nanoseconds per iteration, or 0 when the benchmark did not run.
  double Ns(const std::string& name) const { return Of(wall_, name); }
  double CpuNs(const std::string& name) const { return Of(cpu_, name); }

 private:
  using Samples = std::map<std::string, std::vector<double>>;
  static double Of(const Samples& samples, const std::string& name) {
    auto it = samples.find(name);
    return it == samples.end() ? 0 : Median(it->second);
  }
  Samples wall_, cpu_;
};

void PrintSummary(const Collector& c) {
  const double copy = c.Ns("FrameMemcpy"), clear = c.Ns("FrameMemset");
  const double copy_cpu = c.CpuNs("FrameMemcpy"), clear_cpu = c.CpuNs("FrameMemset");
  // Ratios need the floor; without it (a filtered run) only times are shown.
  auto ratios = [&](const std::string& name) {
    const double t = c.Ns(name), t_cpu = c.CpuNs(name);
    char text[160];
    std::snprintf(text, sizeof text, "%.0f ns", t);
    if (copy > 0 && clear > 0)
      std::snprintf(text, sizeof text, "%.0f ns = %.3g x memcpy, %.3g x memset (processor time: %.3g, %.3g)",
                    t, t / copy, t / clear, t_cpu / copy_cpu, t_cpu / clear_cpu);
    return std::string(text);
  };
  std::printf("\n");
  if (copy > 0 && clear > 0)
    std::printf("floor: memcpy %.0f ns, memset %.0f ns per 800x600 frame (processor time %.0f, %.0f)\n", copy,
                clear, copy_cpu, clear_cpu);
  if (c.Ns("FrameStep") > 0)
    std::printf("frame step: %s; target <= 1.5 x memcpy\n", ratios("FrameStep").c_str());
  if (c.Ns("FrameStepWithStrip") > 0)
    std::printf("frame step with Challenge's strip: %s; target <= 1.2 x memcpy\n",
                ratios("FrameStepWithStrip").c_str());
  for (int n : {10, 100, 1000, 10000}) {
    const std::string name = "WalkersMove/" + std::to_string(n);
    if (const double t = c.Ns(name); t > 0)
      std::printf("MoveAll, %5d walkers: %.1f ns per walker, %s\n", n, t / n, ratios(name).c_str());
  }
  if (c.Ns("WalkersMove/1000") > 0 && c.Ns("WalkersMove/10000") > 0)
    std::printf("MoveAll growth, 10000 against 1000 walkers: %.2f x (processor time: %.2f x); target <= 12\n",
                c.Ns("WalkersMove/10000") / c.Ns("WalkersMove/1000"),
                c.CpuNs("WalkersMove/10000") / c.CpuNs("WalkersMove/1000"));
  for (const char* name : {"figure100_touching", "figure100_apart", "marker20_touching", "marker20_apart",
                           "stripes100_apart", "stripes20_apart"}) {
    const double t = c.Ns(std::string("PixelHit/") + name);
    if (t <= 0) continue;
    std::printf("hit test %-19s %6.1f ns, %5.1f million per second", name, t, 1e3 / t);
    if (copy > 0) std::printf(", %.0f per memcpy of a frame", copy / t);
    std::printf("\n");
  }
}

}  // namespace
}  // namespace game::bench

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  game::bench::Collector collector;
  benchmark::RunSpecifiedBenchmarks(&collector);
  game::bench::PrintSummary(collector);
  benchmark::Shutdown();
  return 0;
}
