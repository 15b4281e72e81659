/*
 * Keeps one ARGB8888 streaming texture sized to the game's surface: Fit makes it anew only when
 * the size changes, Upload copies pixels into it, and Fill does both in that order.
 */
#include "platform/sdl/streaming_texture.h"

namespace game {

bool StreamingTexture::Fit(SDL_Renderer* renderer, int width, int height) {
  if (texture_ && width_ == width && height_ == height) return false;
  texture_.reset(SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                   width, height));
  // A failed creation leaves the size at 0, and since texture_ is then null, the next Fit tries
  // again.
  width_ = texture_ ? width : 0;
  height_ = texture_ ? height : 0;
  return true;
}

void StreamingTexture::Fill(SDL_Renderer* renderer, const Surface& s) {
  Fit(renderer, s.width(), s.height());
  Upload(s);
}

void StreamingTexture::Upload(const Surface& s) {
  if (texture_)
    SDL_UpdateTexture(texture_.get(), nullptr, s.data(), s.width() * static_cast<int>(sizeof(Pixel)));
}

void StreamingTexture::Reset() {
  texture_.reset();
  width_ = height_ = 0;
}

}  // namespace game
