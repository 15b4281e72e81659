// Fuzzes the reading of sound files: arbitrary bytes as a WAV. A file the
// reader takes must give a sound in a format the game can play, holding whole
// sample frames taken from the file, that survives being written and read
// back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "platform/wav.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  const auto wave = game::DecodeWav(std::span<const uint8_t>(data, size), &error);
  if (!wave) {
    Check(!error.empty() && error.size() < 100);
    return 0;
  }
  Check(wave->channels >= 1 && wave->channels <= 8);
  Check(wave->bits_per_sample == 8 || wave->bits_per_sample == 16 || wave->bits_per_sample == 24 ||
        wave->bits_per_sample == 32);
  Check(wave->sample_rate > 0);
  const size_t frame = size_t(wave->channels) * size_t(wave->bits_per_sample) / 8;
  Check(wave->data.size() % frame == 0);
  Check(wave->data.size() + 44 <= size);  // the samples come from the file, after its headers

  const auto again = game::DecodeWav(game::EncodeWav(*wave), &error);
  Check(again && again->channels == wave->channels && again->sample_rate == wave->sample_rate &&
        again->bits_per_sample == wave->bits_per_sample && again->data == wave->data);
  return 0;
}
