#include "game/assets.h"

#include <filesystem>

#include "game/inventory.h"

namespace game {

namespace fs = std::filesystem;

std::string FindAssetDir(const std::string& program_dir) {
  std::error_code ec;
  fs::path dir = fs::canonical(program_dir, ec);
  if (ec) dir = fs::absolute(program_dir, ec);
  for (const fs::path& candidate : {dir / "assets", dir / GAME_DATA_RELDIR}) {
    if (fs::is_directory(candidate / "pictures", ec)) return fs::weakly_canonical(candidate, ec).string();
  }
  return (dir / "assets").string();
}

std::optional<GameAssets> LoadAssets(const std::string& dir, std::string* error) {
  GameAssets assets;
  const fs::path root(dir);
  for (const PictureSpec& entry : kPictures) {
    const std::string path = (root / "pictures" / (std::string(entry.name) + ".bmp")).string();
    std::optional<Image> image = LoadBmp(path, error);
    if (!image) return std::nullopt;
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
    const std::string path = (root / "sounds" / (std::string(entry.name) + ".wav")).string();
    std::optional<Wave> wave = LoadWav(path, error);
    if (!wave) return std::nullopt;
    assets.sounds.push_back(std::move(*wave));
  }
  for (size_t i = 0; i < kButtonPictures.size(); ++i) {
    const std::string path = (root / "buttons" / (std::string(kButtonPictures[i]) + ".bmp")).string();
    std::optional<Image> image = LoadBmp(path, error);
    if (!image) return std::nullopt;
    if (image->width != kButtonPictureWidth || image->height != kButtonPictureHeight) {
      *error = path + ": a button picture must be 313 by 81 pixels";
      return std::nullopt;
    }
    assets.buttons[i] = std::move(*image);
  }
  assets.levels_dir = (root / "levels").string();
  return assets;
}

}  // namespace game
