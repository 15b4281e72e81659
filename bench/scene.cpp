// The scene runner: times the engine scene of scene_workload.h and prints
// its check line and its time per frame.
//
//   scene --frames F --sprites N [--assets DIR]
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/frame_floor.h"
#include "bench/scene_workload.h"
#include "game/assets.h"

namespace {

using game::bench::Median;

// CRC-32 of the R, G and B bytes of every pixel, row by row.
uint32_t PictureCrc(const game::Surface& s) {
  std::vector<unsigned char> row(static_cast<size_t>(s.width()) * 3);
  uLong crc = crc32(0L, Z_NULL, 0);
  for (int y = 0; y < s.height(); ++y) {
    const game::Pixel* p = s.row(y);
    for (int x = 0; x < s.width(); ++x) {
      row[3 * x] = (p[x] >> 16) & 255;
      row[3 * x + 1] = (p[x] >> 8) & 255;
      row[3 * x + 2] = p[x] & 255;
    }
    crc = crc32(crc, row.data(), static_cast<uInt>(row.size()));
  }
  return static_cast<uint32_t>(crc);
}

int Usage() {
  std::fprintf(stderr, "usage: scene --frames F --sprites N [--assets DIR]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  int frames = -1, sprites = -1;
  std::string assets_dir = GAME_SOURCE_ASSETS;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (i + 1 >= argc) return Usage();
    const char* value = argv[++i];
    char* end = nullptr;
    if (arg == "--frames") {
      frames = static_cast<int>(std::strtol(value, &end, 10));
    } else if (arg == "--sprites") {
      sprites = static_cast<int>(std::strtol(value, &end, 10));
    } else if (arg == "--assets") {
      assets_dir = value;
      continue;
    } else {
      return Usage();
    }
    if (!end || *end != '\0') return Usage();
  }
  if (frames < 1 || sprites < 0) return Usage();

  std::string error;
  std::optional<game::GameAssets> assets = game::LoadAssets(assets_dir, &error);
  if (!assets) {
    std::fprintf(stderr, "scene: %s\n", error.c_str());
    return 1;
  }

  game::bench::Scene scene(assets->pictures, sprites);
  game::bench::FrameFloor floor;
  using game::bench::TimeEach;
  using game::bench::Timing;
  auto repeat = [&] {
    scene.Reset();
    return TimeEach(frames, [&] { scene.Frame(); });
  };

  // One warm-up, then five timed repeats, each followed by as many copies
  // and clears of a frame, so that both see the same state of the machine.
  repeat();
  std::vector<Timing> times, copies, clears;
  for (int r = 0; r < 5; ++r) {
    times.push_back(repeat());
    copies.push_back(TimeEach(frames, [&] { floor.Copy(); }));
    clears.push_back(TimeEach(frames, [&] { floor.Clear(); }));
  }
  auto median = [](const std::vector<Timing>& v, double Timing::*field) {
    std::vector<double> x;
    for (const Timing& t : v) x.push_back(t.*field);
    return Median(x);
  };
  const double t = median(times, &Timing::wall_ns);
  const double copy = median(copies, &Timing::wall_ns), clear = median(clears, &Timing::wall_ns);
  const double t_cpu = median(times, &Timing::cpu_ns);
  const double copy_cpu = median(copies, &Timing::cpu_ns), clear_cpu = median(clears, &Timing::cpu_ns);

  std::printf("floor: memcpy %.0f ns, memset %.0f ns per 800x600 frame (processor time %.0f, %.0f)\n",
              copy, clear, copy_cpu, clear_cpu);
  std::printf("ratio: %.2f x memcpy, %.2f x memset; by processor time %.2f x memcpy, %.2f x memset\n",
              t / copy, t / clear, t_cpu / copy_cpu, t_cpu / clear_cpu);
  std::printf("game check: rect overlaps %llu, pixel collisions %llu, last frame RGB crc32 %08x\n",
              static_cast<unsigned long long>(scene.counts.rect_overlaps),
              static_cast<unsigned long long>(scene.counts.pixel_collisions),
              PictureCrc(scene.Picture()));
  std::printf("game: %d sprites, %d frames, %.0f ns/frame\n", sprites, frames, t);
  return 0;
}
