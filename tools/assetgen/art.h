// The asset generator's drawing and sound routines.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/bmp.h"
#include "platform/wav.h"

namespace assetgen {

// Figures: black (0, 0, 0) surrounds every figure and is its transparent key.
game::Image WalkLeftStrip();                        // "Menl": four 100x100 walk patterns
game::Image MirrorStrip(const game::Image& strip);  // whole strip mirrored left to right
game::Image DeathRightStrip();                      // "Mendead1"
game::Image DeathLeftStrip();                       // "Mendead2"
game::Image ShotRing();                             // "Shot1"

// The playfield's landscape, 800x600, with some pixels of its key RGB(0, 46, 18).
game::Image Landscape();

// The start screen's buttons, 313x81 on black. False and *error if the font
// cannot be found or rendered.
bool Buttons(std::vector<std::pair<std::string, game::Image>>* buttons, std::string* error);

// Sounds: mono, 22050 Hz, 16-bit PCM.
game::Wave ShotSound();
game::Wave MagazineInSound();
game::Wave MagazineOutSound();
game::Wave DryFireSound();
game::Wave SilentSound();

// The icon: icons/game.svg, game-N.png for each size N of kIconSizes,
// game-64.bmp (32 bits with alpha) for the window, and game.ico (those PNGs
// in one file) for game.exe on Windows. False and *error when a file cannot
// be written.
inline constexpr int kIconSizes[] = {32, 64, 128, 256};
inline constexpr int kWindowIconSize = 64;
bool WriteIcons(const std::string& dir, std::string* error);

// Helpers shared by the figure code.
game::Image Blank(int width, int height);               // all black
game::Image Cell(const game::Image& strip, int index);  // 100x100 pattern `index` of a strip
void Blit(const game::Image& cell, game::Image* strip, int index);
void FillPinholes(game::Image* image, int x0, int y0, int w, int h);

}  // namespace assetgen
