/*
 * Locates the asset folder and loads the pictures, sounds and button images named in the inventory
 * tables, in table order. Loading stops at the first file that fails, with either the loader's
 * message or a size message in *error.
 */
#include "game/assets.h"

#include <filesystem>

#include "level/inventory.h"
#include "platform/utf8_path.h"

namespace game {

namespace fs = std::filesystem;

std::string FindAssetDir(const std::string& program_dir) {
  std::error_code ec;
  fs::path dir = fs::canonical(PathFromUtf8(program_dir), ec);
  if (ec) dir = fs::absolute(PathFromUtf8(program_dir), ec);
  // The first candidate with a pictures folder wins; if none has one, dir/assets is still returned
  // so the failed load names files there.
  for (const fs::path& candidate : {dir / "assets", dir / GAME_DATA_RELDIR}) {
    if (fs::is_directory(candidate / "pictures", ec))
      return Utf8FromPath(fs::weakly_canonical(candidate, ec));
  }
  return Utf8FromPath(dir / "assets");
}

std::optional<GameAssets> LoadAssets(const std::string& dir, std::string* error) {
  GameAssets assets;
  const fs::path root = PathFromUtf8(dir);
  for (const PictureSpec& entry : kPictures) {
    const std::string path = Utf8FromPath(root / "pictures" / (std::string(entry.name) + ".bmp"));
    // error must not be null: the size checks below write to it directly.
    std::optional<Image> image = LoadBmp(path, error);
    if (!image) return std::nullopt;
    // Sizes must match the inventory exactly; a picture of any other size is refused.
    if (image->width != entry.width || image->height != entry.height) {
      *error = path + ": the picture is " + std::to_string(image->width) + " by " +
               std::to_string(image->height) + " pixels, not " + std::to_string(entry.width) +
               " by " + std::to_string(entry.height);
      return std::nullopt;
    }
    assets.pictures.Add(std::make_unique<PictureItem>(std::string(entry.name), std::move(*image),
                                                      entry.pattern_width, entry.pattern_height,
                                                      entry.transparent_rgb));
  }
  for (const SoundSpec& entry : kSounds) {
    const std::string path = Utf8FromPath(root / "sounds" / (std::string(entry.name) + ".wav"));
    // Sounds get no size check; whatever LoadWav accepts is kept.
    std::optional<Wave> wave = LoadWav(path, error);
    if (!wave) return std::nullopt;
    assets.sounds.push_back(std::move(*wave));
  }
  for (size_t i = 0; i < kButtonPictures.size(); ++i) {
    const std::string path =
        Utf8FromPath(root / "buttons" / (std::string(kButtonPictures[i]) + ".bmp"));
    std::optional<Image> image = LoadBmp(path, error);
    if (!image) return std::nullopt;
    if (image->width != kButtonPictureWidth || image->height != kButtonPictureHeight) {
      *error = path + ": a button picture must be 313 by 81 pixels";
      return std::nullopt;
    }
    assets.buttons[i] = std::move(*image);
  }
  // The levels folder is only named, never checked for existence.
  assets.levels_dir = Utf8FromPath(root / "levels");
  return assets;
}

}  // namespace game
