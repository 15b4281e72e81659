/*
 * Reads and writes uncompressed PCM WAVE files. DecodeWav checks the RIFF header, then walks the
 * chunks until it has a data chunk, taking the format from "fmt " and skipping other chunks;
 * LoadWav reads the file and prefixes errors with the path. EncodeWav writes one fmt and one data
 * chunk behind a fixed 44-byte header, and SaveWav writes those bytes out.
 */
#include "platform/wav.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/file_bytes.h"

namespace game {
namespace {

uint32_t Le16(std::span<const uint8_t> b, size_t at) {
  return b[at] | (uint32_t(b[at + 1]) << 8);
}
uint32_t Le32(std::span<const uint8_t> b, size_t at) {
  return b[at] | (uint32_t(b[at + 1]) << 8) | (uint32_t(b[at + 2]) << 16) |
         (uint32_t(b[at + 3]) << 24);
}
void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}
void PutTag(std::vector<uint8_t>& out, const char* tag) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(tag[i]));
}
bool TagIs(std::span<const uint8_t> b, size_t at, const char* tag) {
  return std::memcmp(b.data() + at, tag, 4) == 0;
}

// Returns nullopt_t so that callers can write return Fail(...) in a function returning
// optional<Wave>; the reason is stored only when error is given.
std::nullopt_t Fail(std::string* error, const char* reason) {
  if (error) *error = reason;
  return std::nullopt;
}

constexpr uint32_t kFormatPcm = 1;
// A sound file is read whole and kept in memory while the game runs: the
// game's sounds are short, a few hundred kilobytes at most.
constexpr uint64_t kMaxFileBytes = uint64_t(32) << 20;

}  // namespace

std::optional<Wave> DecodeWav(std::span<const uint8_t> b, std::string* error) {
  if (b.size() < 12) return Fail(error, "file too short for a RIFF header");
  if (!TagIs(b, 0, "RIFF") || !TagIs(b, 8, "WAVE")) return Fail(error, "not a RIFF WAVE file");
  // The RIFF size may overstate the file; only the bytes present are walked.
  const uint64_t riff_end = std::min<uint64_t>(uint64_t(Le32(b, 4)) + 8, b.size());

  Wave wave;
  bool have_format = false, have_data = false;
  uint64_t at = 12;
  // The walk stops at the first data chunk, so chunks after it are never read, and each chunk's
  // 8-byte header must fit before riff_end.
  while (at + 8 <= riff_end && !have_data) {
    const uint32_t size = Le32(b, at + 4);
    const uint64_t body = at + 8;
    if (body + size > b.size()) return Fail(error, "truncated chunk");
    if (TagIs(b, at, "fmt ")) {
      if (size < 16) return Fail(error, "format chunk too short");
      const uint32_t tag = Le16(b, body);
      const uint32_t channels = Le16(b, body + 2);
      const uint32_t rate = Le32(b, body + 4);
      // Offsets within the PCM format chunk: 0 tag, 2 channels, 4 rate, 12 block align, 14 bits;
      // the byte rate at 8 is not checked.
      const uint32_t block_align = Le16(b, body + 12);
      const uint32_t bits = Le16(b, body + 14);
      if (tag != kFormatPcm) return Fail(error, "not PCM");
      if (channels == 0 || channels > 8) return Fail(error, "bad channel count");
      if (bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return Fail(error, "unsupported sample size");
      if (rate == 0 || rate > 384000) return Fail(error, "bad sample rate");
      // Block alignment must be one frame: 2 channels of 16 bits make 4.
      if (block_align != channels * bits / 8) return Fail(error, "bad block alignment");
      wave.channels = int(channels);
      wave.sample_rate = int(rate);
      wave.bits_per_sample = int(bits);
      have_format = true;
    } else if (TagIs(b, at, "data")) {
      if (!have_format) return Fail(error, "data chunk before format chunk");
      // The format checks make frame at least 1, so the modulo below is defined; size 10 with
      // 4-byte frames keeps 8 bytes.
      const uint32_t frame = uint32_t(wave.channels) * uint32_t(wave.bits_per_sample) / 8;
      const uint32_t whole = size - size % frame;  // a partial last frame is dropped
      wave.data.assign(b.begin() + body, b.begin() + body + whole);
      have_data = true;
    }
    at = body + size + (size & 1);  // chunks are padded to an even size
  }
  if (!have_format) return Fail(error, "no format chunk");
  if (!have_data) return Fail(error, "no data chunk");
  return wave;
}

std::optional<Wave> LoadWav(const std::string& path, std::string* error) {
  std::vector<uint8_t> bytes;
  std::string reason;
  // kMaxFileBytes is passed as the read limit; a read failure's reason gets the path prefixed just
  // as a decoding one does.
  if (!ReadFileBytes(path, kMaxFileBytes, &bytes, &reason)) {
    if (error) *error = path + ": " + reason;
    return std::nullopt;
  }
  auto wave = DecodeWav(bytes, &reason);
  if (!wave && error) *error = path + ": " + reason;
  return wave;
}

std::vector<uint8_t> EncodeWav(const Wave& wave) {
  const uint32_t channels = uint32_t(wave.channels), bits = uint32_t(wave.bits_per_sample);
  const uint32_t block_align = channels * bits / 8;
  const uint32_t size = uint32_t(wave.data.size());
  std::vector<uint8_t> out;
  out.reserve(44 + size + 1);
  PutTag(out, "RIFF");
  // The RIFF size counts from WAVE on: 4 for the tag, 24 for the fmt chunk and 8 for the data
  // header make 36, so 1000 data bytes give 1036, and an odd 7 gives 44 with a pad byte.
  Put32(out, 36 + size + (size & 1));
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  Put32(out, 16);
  Put16(out, kFormatPcm);
  Put16(out, channels);
  Put32(out, uint32_t(wave.sample_rate));
  // Byte rate is the rate times the frame size: 44100 Hz stereo at 16 bits gives 176400.
  Put32(out, uint32_t(wave.sample_rate) * block_align);
  Put16(out, block_align);
  Put16(out, bits);
  PutTag(out, "data");
  Put32(out, size);
  out.insert(out.end(), wave.data.begin(), wave.data.end());
  if (size & 1) out.push_back(0);
  return out;
}

bool SaveWav(const std::string& path, const Wave& wave) {
  const std::vector<uint8_t> bytes = EncodeWav(wave);
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // The file is closed even after a short write, and success needs both a full write and a close
  // that succeeds.
  return std::fclose(f) == 0 && written;
}

}  // namespace game
