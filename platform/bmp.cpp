/*
 * Decodes BMP bytes into an Image and encodes an Image back as a 24-bit BMP. DecodeBmp checks the
 * headers, sizes and offsets against the byte span before it reads any pixel, so a bad file
 * returns nullopt with a reason. LoadBmp reads the file with a size cap and hands the bytes to
 * DecodeBmp. EncodeBmp24 builds the whole file in memory, and SaveBmp24 checks the image before
 * writing those bytes in one call.
 */
#include "platform/bmp.h"

#include <cstdio>

#include "platform/file_bytes.h"

namespace game {
namespace {

constexpr size_t kFileHeaderSize = 14;
constexpr uint32_t kMaxSide = 1 << 15;              // generous for any picture of the game
constexpr uint64_t kMaxPixels = uint64_t(1) << 26;  // 64 Mpixels
// A picture file is read whole; none of the game's comes near this.
constexpr uint64_t kMaxFileBytes = uint64_t(64) << 20;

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

std::nullopt_t Fail(std::string* error, const char* reason) {
  if (error) *error = reason;
  return std::nullopt;
}

}  // namespace

std::optional<Image> DecodeBmp(std::span<const uint8_t> b, std::string* error) {
  // Eighteen bytes is the least that holds both the pixel data offset at 10 and the info header's
  // size at 14.
  if (b.size() < kFileHeaderSize + 4) return Fail(error, "file too short for a bitmap header");
  if (b[0] != 'B' || b[1] != 'M') return Fail(error, "not a BMP file (no BM signature)");
  const uint32_t data_offset = Le32(b, 10);
  const uint32_t info_size = Le32(b, kFileHeaderSize);
  // BITMAPINFOHEADER and its later extensions (V2 to V5) share the first 40 bytes.
  if (info_size < 40 || info_size > 124) return Fail(error, "unsupported bitmap header");
  // Since info_size is at least 40, passing this check means every field read below, up to offset
  // 33, lies within the span.
  if (b.size() < kFileHeaderSize + uint64_t(info_size))
    return Fail(error, "truncated bitmap header");
  const int32_t width = int32_t(Le32(b, 18));
  const int32_t height = int32_t(Le32(b, 22));
  const uint32_t planes = Le16(b, 26);
  const uint32_t bits = Le16(b, 28);
  const uint32_t compression = Le32(b, 30);
  if (planes != 1) return Fail(error, "bad plane count");
  if (bits != 24 && bits != 32) return Fail(error, "only 24- and 32-bit bitmaps are supported");
  if (width <= 0 || height == 0 || height == INT32_MIN) return Fail(error, "bad picture size");
  // A negative height marks a top-down picture, and its magnitude is the row count.
  const bool top_down = height < 0;
  const uint32_t w = uint32_t(width);
  const uint32_t h = top_down ? uint32_t(-int64_t(height)) : uint32_t(height);
  // With these caps, 8192 by 8192 (exactly 2^26 pixels) passes and 8193 by 8192 fails; they also
  // keep the stride and buffer sizes far from overflow.
  if (w > kMaxSide || h > kMaxSide || uint64_t(w) * h > kMaxPixels)
    return Fail(error, "picture too large");

  if (compression == 3 && bits == 32) {
    // Bit fields are accepted only when they describe the plain layout.
    const size_t masks_at = kFileHeaderSize + 40;
    if (b.size() < masks_at + 12) return Fail(error, "truncated colour masks");
    if (Le32(b, masks_at) != 0x00FF0000 || Le32(b, masks_at + 4) != 0x0000FF00 ||
        Le32(b, masks_at + 8) != 0x000000FF)
      return Fail(error, "unsupported colour masks");
  } else if (compression != 0) {
    return Fail(error, "compressed bitmaps are not supported");
  }

  // Rows are padded to a multiple of four bytes: 3 pixels at 24 bits give (72 + 31) / 32 * 4 = 12
  // bytes, 9 of pixels and 3 of padding.
  const uint64_t stride = (uint64_t(w) * bits + 31) / 32 * 4;
  if (data_offset < kFileHeaderSize + info_size) return Fail(error, "bad pixel data offset");
  // This is computed in 64 bits so that the offset plus all the rows cannot wrap around before
  // being compared with the span's size.
  if (uint64_t(data_offset) + stride * h > b.size()) return Fail(error, "truncated pixel data");

  Image image;
  image.width = int(w);
  image.height = int(h);
  image.pixels.resize(size_t(w) * h);
  const size_t bytes_per_pixel = bits / 8;
  for (uint32_t row = 0; row < h; ++row) {
    // In a bottom-up file, the first stored row is the picture's bottom row.
    const uint32_t y = top_down ? row : h - 1 - row;
    const uint8_t* src = b.data() + data_offset + stride * row;
    uint32_t* dst = image.pixels.data() + size_t(y) * w;
    for (uint32_t x = 0; x < w; ++x, src += bytes_per_pixel)
      dst[x] = (uint32_t(src[2]) << 16) | (uint32_t(src[1]) << 8) | src[0];
  }
  return image;
}

std::optional<Image> LoadBmp(const std::string& path, std::string* error) {
  std::vector<uint8_t> bytes;
  std::string reason;
  if (!ReadFileBytes(path, kMaxFileBytes, &bytes, &reason)) {
    if (error) *error = path + ": " + reason;
    return std::nullopt;
  }
  auto image = DecodeBmp(bytes, &reason);
  if (!image && error) *error = path + ": " + reason;
  return image;
}

std::vector<uint8_t> EncodeBmp24(const Image& image) {
  const uint32_t w = uint32_t(image.width), h = uint32_t(image.height);
  // This uses the same padding as decoding: a width of 3 gives 9 bytes, rounded up to 12.
  const uint32_t stride = (w * 3 + 3) / 4 * 4;
  const uint32_t data_size = stride * h;
  std::vector<uint8_t> out;
  out.reserve(54 + data_size);
  out.push_back('B');
  out.push_back('M');
  Put32(out, 54 + data_size);  // file size
  Put32(out, 0);               // reserved
  Put32(out, 54);              // pixel data offset
  Put32(out, 40);              // BITMAPINFOHEADER
  Put32(out, w);
  Put32(out, h);  // positive: bottom-up
  Put16(out, 1);  // planes
  Put16(out, 24);
  Put32(out, 0);  // no compression
  Put32(out, data_size);
  Put32(out, 2835);  // 72 dots per inch
  Put32(out, 2835);
  Put32(out, 0);  // colours used
  Put32(out, 0);  // important colours
  for (uint32_t row = 0; row < h; ++row) {
    // Rows are written bottom row first, to match the positive height in the header.
    const uint32_t y = h - 1 - row;
    for (uint32_t x = 0; x < w; ++x) {
      const uint32_t p = image.pixels[size_t(y) * w + x];
      out.push_back(uint8_t(p));
      out.push_back(uint8_t(p >> 8));
      out.push_back(uint8_t(p >> 16));
    }
    for (uint32_t pad = w * 3; pad < stride; ++pad) out.push_back(0);
  }
  return out;
}

bool SaveBmp24(const std::string& path, const Image& image) {
  // EncodeBmp24 indexes pixels without any checks, so the sizes and the buffer length are checked
  // here before encoding.
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != size_t(image.width) * size_t(image.height))
    return false;
  const std::vector<uint8_t> bytes = EncodeBmp24(image);
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // Both the write and the close must succeed, because a buffered write error may only show up
  // when the file is closed.
  return std::fclose(f) == 0 && written;
}

}  // namespace game
