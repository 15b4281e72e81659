// A texture the game's pictures are copied into each time they change.
#pragma once

#include <SDL.h>

#include "platform/sdl/sdl_handles.h"
#include "platform/surface.h"

namespace game {

class StreamingTexture {
 public:
  // Makes the texture anew unless it has this size already; true when it
  // was made anew (or could not be made: then it is empty).
  bool Fit(SDL_Renderer* renderer, int width, int height);
  // Fit to the surface's size, then a copy of its pixels.
  void Fill(SDL_Renderer* renderer, const Surface& s);
  // A copy of the surface, which has the texture's size.
  void Upload(const Surface& s);
  void Reset();

  SDL_Texture* get() const { return texture_.get(); }
  explicit operator bool() const { return texture_ != nullptr; }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  TexturePtr texture_;
  int width_ = 0, height_ = 0;
};

}  // namespace game
