// The backend of the game in a web page: one SDL window, the page's canvas,
// on which the front visible form is drawn at its own size (800 by 600 unless
// it is laid out for another). The forms are the game's own windows; the page
// has one, so they take turns on it.
#pragma once

#include <memory>
#include <string>

#include "platform/backend.h"
#include "platform/playfield_fit.h"
#include "platform/os/web/level_chooser.h"

namespace game {

// The canvas's usual size in pixels: the playfield's, so the playfield fills it.
inline constexpr int kCanvasWidth = kPlayfieldWidth;
inline constexpr int kCanvasHeight = kPlayfieldHeight;

// Creates the backend with its level chooser; null with the reason when
// SDL's video cannot start.
std::unique_ptr<Backend> CreateCanvasBackend(std::string* error,
                                             std::unique_ptr<LevelChooser> chooser);

}  // namespace game
