// The game's sounds, synthesised: a rifle shot, and the two halves of a
// reload (the magazine coming out, the new one going in). Mono, 22050 Hz,
// 16-bit PCM, each exactly as long as the game's sound list says.
#include <algorithm>
#include <cmath>
#include <vector>

#include "level/inventory.h"
#include "tools/assetgen/art.h"
#include "tools/assetgen/canvas.h"
#include "tools/assetgen/random.h"

namespace assetgen {
namespace {

constexpr double kRate = game::kSoundRate;
constexpr double kTwoPi = 2 * kPi;

int Samples(std::string_view name) {
  for (const game::SoundSpec& s : game::kSounds)
    if (s.name == name) return s.samples;
  return 0;
}

// RBJ biquad filters.
class Biquad {
 public:
  static Biquad BandPass(double freq, double q) {
    const double w = kTwoPi * freq / kRate, alpha = std::sin(w) / (2 * q), c = std::cos(w);
    return Biquad(alpha, 0, -alpha, 1 + alpha, -2 * c, 1 - alpha);
  }
  static Biquad LowPass(double freq, double q) {
    const double w = kTwoPi * freq / kRate, alpha = std::sin(w) / (2 * q), c = std::cos(w);
    return Biquad((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + alpha, -2 * c, 1 - alpha);
  }
  static Biquad HighPass(double freq, double q) {
    const double w = kTwoPi * freq / kRate, alpha = std::sin(w) / (2 * q), c = std::cos(w);
    return Biquad((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + alpha, -2 * c, 1 - alpha);
  }
  // New coefficients, the filter's memory kept: for sweeping without clicks.
  void Retune(const Biquad& other) {
    b0_ = other.b0_;
    b1_ = other.b1_;
    b2_ = other.b2_;
    a1_ = other.a1_;
    a2_ = other.a2_;
  }
  double operator()(double x) {
    const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return y;
  }

 private:
  Biquad(double b0, double b1, double b2, double a0, double a1, double a2)
      : b0_(b0 / a0), b1_(b1 / a0), b2_(b2 / a0), a1_(a1 / a0), a2_(a2 / a0) {}
  double b0_, b1_, b2_, a1_, a2_;
  double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// A struck piece of steel: a few inharmonic ringing modes and a short tick.
void Clank(std::vector<double>& out, double at_seconds, double level,
           std::initializer_list<double> modes, double ring_seconds, uint64_t seed) {
  Rng rng(seed);
  const int start = int(at_seconds * kRate);
  struct Mode {
    double f, a, tau, phase;
  };
  std::vector<Mode> ms;
  int i = 0;
  for (double f : modes) {
    ms.push_back({f * rng.Range(0.985, 1.015), rng.Range(0.5, 1.0) / (1 + 0.35 * i),
                  ring_seconds * rng.Range(0.5, 1.2) / (1 + 0.25 * i), rng.Range(0, kTwoPi)});
    ++i;
  }
  Biquad tick = Biquad::HighPass(2500, 0.7);
  const int length = int(ring_seconds * 7 * kRate);
  for (int n = 0; n < length && start + n < int(out.size()); ++n) {
    if (start + n < 0) continue;
    const double t = n / kRate;
    const double attack = std::min(1.0, n / 6.0);  // a few samples: sharp, yet no click
    double v = 0;
    for (const Mode& m : ms) v += m.a * std::exp(-t / m.tau) * std::sin(kTwoPi * m.f * t + m.phase);
    v += 1.6 * tick(rng.Range(-1, 1)) * std::exp(-t / 0.0015);
    out[size_t(start + n)] += level * attack * v;
  }
}

// Metal sliding on metal: band-passed noise, roughened by the grain of the
// surfaces, between two times, with the pitch gliding from f0 to f1.
void Scrape(std::vector<double>& out, double from, double to, double level, double f0, double f1,
            uint64_t seed) {
  Rng rng(seed);
  const int a = int(from * kRate), b = int(to * kRate);
  Biquad band = Biquad::BandPass(f0, 2.5);
  Biquad low = Biquad::LowPass(900, 0.7);
  double grit = 0;
  for (int n = a; n < b && n < int(out.size()); ++n) {
    const double u = double(n - a) / (b - a);
    if ((n - a) % 16 == 0) band.Retune(Biquad::BandPass(f0 + (f1 - f0) * u, 2.5));
    const double envelope = std::sin(kPi * u) * (0.7 + 0.3 * std::sin(kPi * u * 3.0));
    if (rng.Unit() < 0.04) grit = rng.Range(0.6, 1.6);  // ridges catching
    grit *= 0.995;
    const double noise = rng.Range(-1, 1);
    out[size_t(n)] += level * envelope * (band(noise) * (0.6 + grit) + 0.25 * low(noise));
  }
}

game::Wave Finish(std::vector<double> s, double peak) {
  // Remove any offset, fade both ends over a few samples so the sound neither
  // starts nor stops with a click, and bring the loudest sample to `peak` of
  // full scale.
  Biquad dc = Biquad::HighPass(25, 0.7);
  for (double& v : s) v = dc(v);
  const size_t fade = std::min<size_t>(32, s.size() / 2);
  for (size_t n = 0; n < fade; ++n) {
    const double g = 0.5 - 0.5 * std::cos(kPi * n / fade);
    s[n] *= g;
    s[s.size() - 1 - n] *= g;
  }
  double loudest = 1e-9;
  for (double v : s) loudest = std::max(loudest, std::abs(v));
  const double gain = peak * 32767.0 / loudest;
  game::Wave wave;
  wave.channels = 1;
  wave.sample_rate = int(kRate);
  wave.bits_per_sample = 16;
  wave.data.reserve(s.size() * 2);
  for (double v : s) {
    const uint16_t u = uint16_t(int16_t(std::clamp(std::lround(v * gain), -32767L, 32767L)));
    wave.data.push_back(uint8_t(u & 0xFF));
    wave.data.push_back(uint8_t(u >> 8));
  }
  return wave;
}

}  // namespace

game::Wave ShotSound() {
  std::vector<double> s(size_t(Samples("shot1")), 0.0);
  Rng rng(0x5407);
  Biquad crack_band = Biquad::HighPass(1200, 0.8);
  Biquad tail_low = Biquad::LowPass(3200, 0.6);
  Biquad tail_low2 = Biquad::LowPass(1400, 0.6);
  double boom_phase = 0;
  for (size_t n = 0; n < s.size(); ++n) {
    const double t = n / kRate;
    const double noise = rng.Range(-1, 1);
    // The crack: a burst of bright noise, over in a few milliseconds.
    const double crack = crack_band(noise) * std::exp(-t / 0.0035) * 1.6;
    // The blast: a low thump whose pitch falls as it dies away.
    const double freq = 55 + 95 * std::exp(-t / 0.03);
    boom_phase += kTwoPi * freq / kRate;
    const double boom = std::tanh(2.2 * std::sin(boom_phase)) * std::exp(-t / 0.055) * 0.9;
    // The roar and its echo off the hills, darkening as it decays.
    const double darken = std::exp(-t / 0.06);
    const double roar_noise = tail_low(noise) * darken + tail_low2(noise) * (1 - darken);
    const double roar = roar_noise * (std::exp(-t / 0.075) * 1.1 +
                                      0.3 * std::exp(-std::abs(t - 0.11) / 0.03) * (t > 0.09));
    s[n] = crack + boom + roar;
  }
  // A quieter slap-back from further away.
  std::vector<double> echo(s.size(), 0.0);
  const size_t delay = size_t(0.047 * kRate);
  Biquad echo_low = Biquad::LowPass(1800, 0.7);
  for (size_t n = delay; n < s.size(); ++n) echo[n] = echo_low(s[n - delay]) * 0.32;
  for (size_t n = 0; n < s.size(); ++n) s[n] += echo[n];
  // Let the very end trail off smoothly into silence.
  for (size_t n = 0; n < s.size(); ++n) {
    const double u = double(n) / s.size();
    if (u > 0.8) s[n] *= 0.5 + 0.5 * std::cos(kPi * (u - 0.8) / 0.2);
  }
  return Finish(std::move(s), 0.89);
}

// The first half of a reload: the catch is pressed and the empty magazine
// slides out. It is started together with the second half, whose sounds
// follow once this one has done.
game::Wave MagazineOutSound() {
  std::vector<double> s(size_t(Samples("loadout")), 0.0);
  Clank(s, 0.006, 0.55, {2350, 3710, 5230, 6900}, 0.006, 0x0A01);  // the catch
  Clank(s, 0.018, 0.35, {1890, 3020, 4480}, 0.008, 0x0A02);        // the magazine lets go
  Scrape(s, 0.024, 0.128, 0.55, 2100, 2900, 0x0A03);               // sliding out
  Clank(s, 0.132, 0.42, {960, 1640, 2870, 4110}, 0.012, 0x0A04);   // it comes free and knocks
  return Finish(std::move(s), 0.7);
}

// The second half of a reload: the full magazine slides in and latches with
// a solid clack, then the bolt is worked.
game::Wave MagazineInSound() {
  std::vector<double> s(size_t(Samples("loadin")), 0.0);
  Scrape(s, 0.150, 0.204, 0.5, 2500, 3600, 0x0B01);                     // sliding in
  Clank(s, 0.206, 1.0, {1720, 2690, 3930, 5270, 7410}, 0.016, 0x0B02);  // latched
  Clank(s, 0.209, 0.5, {180, 410}, 0.02, 0x0B03);                  // the thump through the rifle
  Clank(s, 0.258, 0.55, {2050, 3380, 4950, 6600}, 0.008, 0x0B04);  // bolt back
  Clank(s, 0.281, 0.8, {1560, 2480, 3810, 5900}, 0.01, 0x0B05);    // and home
  return Finish(std::move(s), 0.7);
}

// The trigger pulled on an empty magazine: the hammer falls on nothing, a
// small dry click and no shot.
game::Wave DryFireSound() {
  std::vector<double> s(size_t(Samples("dryfire")), 0.0);
  Clank(s, 0.002, 0.6, {2870, 4410, 6150}, 0.004, 0x0C01);  // the trigger's sear lets go
  Clank(s, 0.011, 1.0, {3320, 5080, 7260}, 0.005, 0x0C02);  // the hammer on the empty chamber
  return Finish(std::move(s), 0.6);
}

game::Wave SilentSound() {
  game::Wave wave;
  wave.channels = 1;
  wave.sample_rate = int(kRate);
  wave.bits_per_sample = 16;
  return wave;
}

}  // namespace assetgen
