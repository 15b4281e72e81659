// Fuzzes the reading of picture files: arbitrary bytes as a BMP. A file the
// reader takes must give a picture that holds together, no larger than the
// file can fill, and that survives being written and read back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "platform/bmp.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  const auto image = game::DecodeBmp(std::span<const uint8_t>(data, size), &error);
  if (!image) {
    Check(!error.empty() && error.size() < 100);
    return 0;
  }
  Check(image->width > 0 && image->height > 0);
  Check(image->pixels.size() == size_t(image->width) * size_t(image->height));
  // At least three bytes of the file stand behind every pixel.
  Check(image->pixels.size() * 3 <= size);
  for (const uint32_t p : image->pixels) Check(p <= 0xFFFFFF);

  const auto again = game::DecodeBmp(game::EncodeBmp24(*image), &error);
  Check(again && again->width == image->width && again->height == image->height &&
        again->pixels == image->pixels);
  return 0;
}
