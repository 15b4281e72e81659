// Deterministic randomness for the asset generator: a seeded PRNG and smooth
// value noise. Nothing here reads the clock, so every run draws the same.
#pragma once

#include <cmath>
#include <cstdint>

namespace assetgen {

// SplitMix64: small, fast and of good quality for drawing and sound work.
class Rng {
 public:
  explicit Rng(uint64_t seed) : state_(seed) {}
  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Uniform in [0, 1).
  double Unit() { return double(Next() >> 11) * (1.0 / 9007199254740992.0); }
  // Uniform in [lo, hi).
  double Range(double lo, double hi) { return lo + (hi - lo) * Unit(); }
  // Uniform integer in [0, n).
  int Below(int n) { return int(Unit() * n); }
  // Roughly normal, mean 0, deviation 1 (sum of uniforms).
  double Gauss() {
    double s = 0;
    for (int i = 0; i < 6; ++i) s += Unit();
    return (s - 3.0) * 1.41421356;
  }

 private:
  uint64_t state_;
};

// A hash of integer lattice coordinates to [0, 1).
inline double Hash2(int x, int y, uint32_t seed) {
  uint64_t h = uint64_t(uint32_t(x)) * 0x8DA6B343u ^ uint64_t(uint32_t(y)) * 0xD8163841u ^
               uint64_t(seed) * 0xCB1AB31Fu;
  h ^= h >> 29;
  h *= 0xBF58476D1CE4E5B9ull;
  h ^= h >> 32;
  return double(h & 0xFFFFFF) / 16777216.0;
}

// Smooth value noise in [0, 1] with a lattice spacing of 1.
inline double ValueNoise(double x, double y, uint32_t seed) {
  const double fx = std::floor(x), fy = std::floor(y);
  const int ix = int(fx), iy = int(fy);
  double tx = x - fx, ty = y - fy;
  tx = tx * tx * (3 - 2 * tx);
  ty = ty * ty * (3 - 2 * ty);
  const double a = Hash2(ix, iy, seed), b = Hash2(ix + 1, iy, seed);
  const double c = Hash2(ix, iy + 1, seed), d = Hash2(ix + 1, iy + 1, seed);
  return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

// Fractal sum of value noise, in [0, 1].
inline double Fbm(double x, double y, int octaves, uint32_t seed, double gain = 0.5) {
  double sum = 0, amplitude = 1, total = 0;
  for (int i = 0; i < octaves; ++i) {
    sum += amplitude * ValueNoise(x, y, seed + uint32_t(i) * 1013u);
    total += amplitude;
    amplitude *= gain;
    x = x * 2.03 + 17.1;
    y = y * 2.01 + 5.3;
  }
  return sum / total;
}

}  // namespace assetgen
