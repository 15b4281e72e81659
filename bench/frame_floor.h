// The memory floor of one frame: copying and clearing one 800x600 frame of
// 32-bit pixels. The benchmarks give their figures as ratios to these, taken
// in the same process, so that the machine's speed cancels out.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <vector>

namespace game::bench {

inline constexpr size_t kFramePixels = 800 * 600;

// Nanoseconds of processor time this thread has used: on a shared machine it
// leaves out the time spent waiting for a core.
inline double ThreadCpuNs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e9 + t.tv_nsec;
}

// Time per repetition of some work, by the wall clock and by processor time.
struct Timing {
  double wall_ns = 0, cpu_ns = 0;
};

template <class F>
Timing TimeEach(int count, F f) {
  count = std::max(count, 1);
  const double cpu = ThreadCpuNs();
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < count; ++i) f();
  const auto end = std::chrono::steady_clock::now();
  return {std::chrono::duration<double, std::nano>(end - start).count() / count,
          (ThreadCpuNs() - cpu) / count};
}

class FrameFloor {
 public:
  FrameFloor() : from_(kFramePixels, 0x00336699u), to_(kFramePixels, 0) {}

  void Copy() {
    std::memcpy(to_.data(), from_.data(), kFramePixels * sizeof(uint32_t));
    KeepAlive(to_.data());
  }
  void Clear() {
    std::memset(to_.data(), 0, kFramePixels * sizeof(uint32_t));
    KeepAlive(to_.data());
  }

 private:
  // Keeps the compiler from dropping stores that nothing reads.
  static void KeepAlive(void* p) { asm volatile("" : : "r"(p) : "memory"); }

  std::vector<uint32_t> from_, to_;
};

inline double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace game::bench
