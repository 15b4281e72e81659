// Reading and writing Windows bitmap files: the game's pictures are stored as
// uncompressed 24-bit BMP files.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace game {

// An RGB picture in memory.
struct Image {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;  // 0x00RRGGBB, row-major, top row first
  uint32_t At(int x, int y) const { return pixels[size_t(y) * width + x]; }
};

// Decodes an uncompressed 24- or 32-bit BMP, stored bottom-up or top-down.
// Returns nothing and says why in *error (when given) for anything else,
// including truncated or inconsistent files.
std::optional<Image> DecodeBmp(std::span<const uint8_t> bytes, std::string* error);

// Reads and decodes a BMP file; the error names the file and the reason.
std::optional<Image> LoadBmp(const std::string& path, std::string* error);

// Encodes a picture as a bottom-up, uncompressed 24-bit BMP.
std::vector<uint8_t> EncodeBmp24(const Image& image);
bool SaveBmp24(const std::string& path, const Image& image);

}  // namespace game
