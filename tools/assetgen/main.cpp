// assetgen OUTDIR: writes the game's pictures, sounds and icon into OUTDIR
//   (OUTDIR/pictures, OUTDIR/buttons, OUTDIR/sounds, OUTDIR/icons).
// assetgen --contact-sheet FILE.bmp: writes every picture on one sheet, each
//   pattern of each strip framed on mid-grey, for looking the art over.
// Everything is drawn from fixed seeds: every run writes the same bytes.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "level/inventory.h"
#include "tools/assetgen/art.h"

namespace {

using game::Image;

struct Picture {
  std::string name;
  Image image;
};

std::vector<Picture> DrawPictures() {
  std::vector<Picture> pictures;
  const Image walk_left = assetgen::WalkLeftStrip();
  for (const game::PictureSpec& entry : game::kPictures) {
    Image image;
    if (entry.name == "Menl")
      image = walk_left;
    else if (entry.name == "Menr")
      image = assetgen::MirrorStrip(walk_left);
    else if (entry.name == "Shot1")
      image = assetgen::ShotRing();
    else if (entry.name == "Mendead1")
      image = assetgen::DeathRightStrip();
    else if (entry.name == "Mendead2")
      image = assetgen::DeathLeftStrip();
    else if (entry.name == "background1")
      image = assetgen::Landscape();
    pictures.push_back({std::string(entry.name), std::move(image)});
  }
  return pictures;
}

game::Wave MakeSound(std::string_view name) {
  if (name == "shot1") return assetgen::ShotSound();
  if (name == "loadin") return assetgen::MagazineInSound();
  if (name == "loadout") return assetgen::MagazineOutSound();
  if (name == "dryfire") return assetgen::DryFireSound();
  return assetgen::SilentSound();
}

bool Check(bool ok, const std::string& what) {
  if (!ok) std::fprintf(stderr, "assetgen: cannot write %s\n", what.c_str());
  return ok;
}

int WriteAll(const std::filesystem::path& out) {
  std::error_code ec;
  for (const char* sub : {"pictures", "buttons", "sounds", "icons"}) {
    std::filesystem::create_directories(out / sub, ec);
    if (ec) {
      std::fprintf(stderr, "assetgen: cannot create %s: %s\n", (out / sub).string().c_str(),
                   ec.message().c_str());
      return 1;
    }
  }
  bool ok = true;
  for (const Picture& p : DrawPictures()) {
    const std::string path = (out / "pictures" / (p.name + ".bmp")).string();
    ok = Check(game::SaveBmp24(path, p.image), path) && ok;
  }
  std::vector<std::pair<std::string, Image>> buttons;
  std::string error;
  if (!assetgen::Buttons(&buttons, &error)) {
    std::fprintf(stderr, "assetgen: %s\n", error.c_str());
    return 1;
  }
  for (const auto& [name, image] : buttons) {
    const std::string path = (out / "buttons" / (name + ".bmp")).string();
    ok = Check(game::SaveBmp24(path, image), path) && ok;
  }
  for (const game::SoundSpec& entry : game::kSounds) {
    const std::string path = (out / "sounds" / (std::string(entry.name) + ".wav")).string();
    ok = Check(game::SaveWav(path, MakeSound(entry.name)), path) && ok;
  }
  if (!assetgen::WriteIcons((out / "icons").string(), &error)) {
    std::fprintf(stderr, "assetgen: %s\n", error.c_str());
    ok = false;
  }
  return ok ? 0 : 1;
}

// The contact sheet: each picture at 1:1 on mid-grey, its patterns spread
// apart by a gap so each reads on its own; buttons below.
int WriteContactSheet(const std::string& path) {
  constexpr uint32_t kGrey = 0x808080;
  constexpr int kGap = 8, kMargin = 12;
  std::vector<Picture> pictures = DrawPictures();
  std::vector<std::pair<std::string, Image>> buttons;
  std::string error;
  if (!assetgen::Buttons(&buttons, &error)) {
    std::fprintf(stderr, "assetgen: %s\n", error.c_str());
    return 1;
  }
  struct Item {
    const Image* image;
    int pattern_width;
    bool keyed;
    uint32_t key;
    uint32_t key_shows;  // what the game shows where the key is
  };
  std::vector<Item> items;
  for (size_t i = 0; i < pictures.size(); ++i) {
    const game::PictureSpec& entry = game::kPictures[i];
    // Figures show the sheet's grey through their key; the landscape shows
    // black there, as the game clears to black beneath it.
    const bool landscape = entry.name == "background1";
    items.push_back({&pictures[i].image, entry.pattern_width > 0 ? entry.pattern_width : entry.width,
                     true, entry.transparent_rgb, landscape ? 0u : kGrey});
  }
  for (const auto& b : buttons) items.push_back({&b.second, b.second.width, false, 0, 0});

  // Lay the items out in rows no wider than the sheet.
  const int sheet_width = 1100;
  struct Placed {
    const Item* item;
    int x, y;
  };
  std::vector<Placed> placed;
  int x = kMargin, y = kMargin, row_height = 0;
  for (const Item& item : items) {
    const int patterns = item.image->width / item.pattern_width;
    const int w = patterns * item.pattern_width + (patterns - 1) * kGap;
    if (x + w + kMargin > sheet_width && x > kMargin) {
      x = kMargin;
      y += row_height + kMargin;
      row_height = 0;
    }
    placed.push_back({&item, x, y});
    x += w + kMargin;
    row_height = std::max(row_height, item.image->height);
  }
  Image sheet;
  sheet.width = sheet_width;
  sheet.height = y + row_height + kMargin;
  sheet.pixels.assign(size_t(sheet.width) * sheet.height, kGrey);
  for (const Placed& p : placed) {
    const Image& img = *p.item->image;
    for (int sy = 0; sy < img.height; ++sy) {
      for (int sx = 0; sx < img.width; ++sx) {
        const int pattern = sx / p.item->pattern_width;
        uint32_t c = img.At(sx, sy);
        if (p.item->keyed && c == p.item->key) c = p.item->key_shows;
        const int dx = p.x + sx + pattern * kGap, dy = p.y + sy;
        sheet.pixels[size_t(dy) * sheet.width + dx] = c;
      }
    }
  }
  if (!game::SaveBmp24(path, sheet)) {
    std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--contact-sheet") return WriteContactSheet(argv[2]);
  if (argc == 2 && argv[1][0] != '-') return WriteAll(argv[1]);
  std::fprintf(stderr,
               "usage: assetgen OUTDIR\n"
               "       assetgen --contact-sheet FILE.bmp\n");
  return 2;
}
