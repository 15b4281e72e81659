// Reading and writing RIFF WAVE files: the game's sounds are stored as PCM
// WAV files.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace game {

// A PCM sound in memory.
struct Wave {
  int channels = 1;
  int sample_rate = 22050;
  int bits_per_sample = 16;
  std::vector<uint8_t> data;  // the PCM bytes as stored; may be empty
};

// Decodes a RIFF WAVE file holding PCM samples. Returns nothing and says why
// in *error (when given) for anything else, including truncated files.
std::optional<Wave> DecodeWav(std::span<const uint8_t> bytes, std::string* error);

// Reads and decodes a WAV file; the error names the file and the reason.
std::optional<Wave> LoadWav(const std::string& path, std::string* error);

// Encodes a sound as a canonical PCM WAV file (a "fmt " and a "data" chunk).
std::vector<uint8_t> EncodeWav(const Wave& wave);
bool SaveWav(const std::string& path, const Wave& wave);

}  // namespace game
