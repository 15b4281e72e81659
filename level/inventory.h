// The game's pictures and sounds: what each item is and how it is cut.
// The files themselves live under assets/ (pictures/NAME.bmp, sounds/NAME.wav).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace game {

struct PictureSpec {
  std::string_view name;
  int width, height;                  // the whole picture
  int pattern_width, pattern_height;  // 0: the picture's full width or height
  uint32_t transparent_rgb;           // colour key, 0xRRGGBB
};

// The picture list, in list order. Lookups are by name, without regard to case.
inline constexpr std::array<PictureSpec, 6> kPictures{{
    {"Menl", 400, 100, 100, 100, 0x000000},
    {"Menr", 400, 100, 100, 100, 0x000000},
    {"Shot1", 20, 20, 0, 0, 0x000000},
    {"Mendead1", 1000, 100, 100, 100, 0x000000},
    {"Mendead2", 1000, 100, 100, 100, 0x000000},
    {"background1", 800, 600, 0, 0, 0x002E12},
}};

struct SoundSpec {
  std::string_view name;
  int samples;  // mono, 22050 Hz, 16-bit PCM; 0: the item holds no sound data
};

// The sound list. The game starts sounds by their index, so the order matters.
inline constexpr std::array<SoundSpec, 5> kSounds{{
    {"shot1", 8324},
    {"hit1", 0},
    {"loadin", 7171},
    {"loadout", 7089},
    {"dryfire", 1764},  // Challenge: the trigger pulled on an empty magazine
}};
inline constexpr int kSoundRate = 22050;

// The start screen's button pictures, assets/buttons/NAME.bmp, each 313 by 81.
inline constexpr std::array<std::string_view, 4> kButtonPictures{{"newgame", "loadgame", "option", "quit"}};
inline constexpr int kButtonPictureWidth = 313;
inline constexpr int kButtonPictureHeight = 81;

}  // namespace game
