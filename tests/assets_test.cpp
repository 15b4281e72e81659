// The shipped pictures, sounds, icons and levels against the inventory, the
// generator against the shipped files, and the BMP and WAV readers against
// damaged files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "level/inventory.h"
#include "platform/bmp.h"
#include "platform/wav.h"

namespace game {
namespace {

namespace fs = std::filesystem;

// GAME_SOURCE_ASSETS names the source tree's assets folder, so the tests read the shipped files
// themselves.
const fs::path kAssets = GAME_SOURCE_ASSETS;

std::vector<uint8_t> ReadBytes(const fs::path& path) {
  // Reads the whole file as bytes; a missing file gives an empty vector, which the size checks
  // that follow catch.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

Image Picture(std::string_view name) {
  std::string error;
  // A failed load records the reader's message as a failure and yields an empty Image, so the test
  // continues and reports its own failures too.
  auto image = LoadBmp((kAssets / "pictures" / (std::string(name) + ".bmp")).string(), &error);
  EXPECT_TRUE(image) << error;
  return image ? *image : Image{};
}

const PictureSpec& Inventory(std::string_view name) {
  for (const PictureSpec& entry : kPictures)
    if (entry.name == name) return entry;
  // An unknown name records a failure and returns the first entry, so the caller can go on.
  ADD_FAILURE() << "no inventory entry " << name;
  return kPictures[0];
}

// Which pixels of pattern `index` (100 by 100, side by side) are not the key.
std::vector<bool> Outline(const Image& strip, int index, uint32_t key = 0) {
  // Row-major 100 by 100 mask; the pattern index counts from the left, so index 2 covers x 200 to
  // 299.
  std::vector<bool> mask;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x) mask.push_back(strip.At(index * 100 + x, y) != key);
  return mask;
}

TEST(Pictures, MatchTheInventory) {
  // Expected number of patterns in each picture.
  const std::map<std::string_view, int> patterns = {{"Menl", 4},      {"Menr", 4},
                                                    {"Shot1", 1},     {"Mendead1", 10},
                                                    {"Mendead2", 10}, {"background1", 1}};
  for (const PictureSpec& entry : kPictures) {
    SCOPED_TRACE(std::string(entry.name));
    const std::vector<uint8_t> bytes =
        ReadBytes(kAssets / "pictures" / (std::string(entry.name) + ".bmp"));
    // 54 bytes is the BMP file header plus info header; byte 28 holds the bits per pixel.
    ASSERT_GT(bytes.size(), 54u);
    EXPECT_EQ(bytes[28], 24) << "not a 24-bit picture";
    const Image image = Picture(entry.name);
    EXPECT_EQ(image.width, entry.width);
    EXPECT_EQ(image.height, entry.height);
    // A zero pattern size means the whole picture is one pattern.
    const int pw = entry.pattern_width > 0 ? entry.pattern_width : entry.width;
    const int ph = entry.pattern_height > 0 ? entry.pattern_height : entry.height;
    // For example, a 1000-wide strip of 100-wide, full-height patterns gives 10.
    EXPECT_EQ((image.width / pw) * (image.height / ph), patterns.at(entry.name));
    // Every pattern holds something besides the key.
    for (int p = 0; p < image.width / pw; ++p) {
      bool drawn = false;
      for (int y = 0; y < ph && !drawn; ++y)
        for (int x = 0; x < pw && !drawn; ++x)
          drawn = image.At(p * pw + x, y) != entry.transparent_rgb;
      EXPECT_TRUE(drawn) << "pattern " << p << " is empty";
    }
  }
}

TEST(Pictures, WalkRightIsWalkLeftMirroredAndTheWalkLoops) {
  const Image left = Picture("Menl"), right = Picture("Menr");
  ASSERT_EQ(left.width, 400);
  ASSERT_EQ(right.width, 400);
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 400; ++x) ASSERT_EQ(right.At(x, y), left.At(399 - x, y)) << x << "," << y;
  // Patterns 0 and 3 share an outline, and the pixel loop below shows they share colours too, so
  // the four-step walk loops; steps 1 and 2 differ from their neighbours.
  EXPECT_EQ(Outline(left, 0), Outline(left, 3));
  EXPECT_NE(Outline(left, 0), Outline(left, 1));
  EXPECT_NE(Outline(left, 1), Outline(left, 2));
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x) ASSERT_EQ(left.At(x, y), left.At(300 + x, y));
}

TEST(Pictures, FiguresHaveNoBlackHolesAndAClearBorder) {
  for (std::string_view name : {"Menl", "Menr", "Mendead1", "Mendead2", "Shot1"}) {
    SCOPED_TRACE(std::string(name));
    const Image image = Picture(name);
    // Patterns are at most 100 wide; a narrower picture, such as the 20-wide Shot1, is a single
    // pattern.
    const int pw = std::min(100, image.width);
    for (int p = 0; p < image.width / pw; ++p) {
      const int x0 = p * pw;
      for (int y = 0; y < image.height; ++y) {
        for (int x = x0; x < x0 + pw; ++x) {
          const bool key = image.At(x, y) == 0;
          // Black surrounds the figure: the pattern's corners are the key.
          if ((x == x0 || x == x0 + pw - 1) && (y == 0 || y == image.height - 1)) {
            EXPECT_TRUE(key);
          }
          // Pixels on a pattern's edge lack four neighbours and are skipped.
          if (!key || x == x0 || y == 0 || x == x0 + pw - 1 || y == image.height - 1) continue;
          // A key pixel walled in by figure would show the background through it.
          const bool enclosed = image.At(x - 1, y) != 0 && image.At(x + 1, y) != 0 &&
                                image.At(x, y - 1) != 0 && image.At(x, y + 1) != 0;
          EXPECT_FALSE(enclosed) << "pure black inside the figure at " << x << "," << y;
        }
      }
    }
  }
}

TEST(Pictures, DeathStripsStartFromTheWalkOutline) {
  struct Case {
    std::string_view death;
    int whole;
    std::string_view walk;
    int walk_pattern;
    int most_broken;
  };
  // Mendead1 starts whole at pattern 0 from Menr's first step and is most broken at 4; Mendead2
  // runs the other way, whole at 4 from Menl and most broken at 0.
  const Case cases[] = {{"Mendead1", 0, "Menr", 0, 4}, {"Mendead2", 4, "Menl", 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.death));
    const Image death = Picture(c.death), walk = Picture(c.walk);
    ASSERT_EQ(death.width, 1000);
    const std::vector<bool> whole = Outline(walk, c.walk_pattern);
    EXPECT_EQ(Outline(death, c.whole), whole);
    // The others are broken up: fewer figure pixels, and fewer still in the
    // most broken pattern than in the first step of the break-up.
    auto count = [](const std::vector<bool>& m) { return std::count(m.begin(), m.end(), true); };
    for (int p = 0; p < 10; ++p) {
      if (p != c.whole) {
        EXPECT_LT(count(Outline(death, p)), count(whole)) << "pattern " << p;
      }
    }
    // The first step of the break-up sits next to the whole pattern: 1 after 0, or 3 before 4.
    const int first_step = c.whole == 0 ? 1 : 3;
    EXPECT_LT(count(Outline(death, c.most_broken)), count(Outline(death, first_step)));
  }
}

TEST(Pictures, BackgroundKeyLiesInTheGroundNotTheSky) {
  const PictureSpec& entry = Inventory("background1");
  const Image image = Picture("background1");
  ASSERT_EQ(image.height, 600);
  // For this count, rows above 200 are sky and rows from 450 down are ground.
  int sky = 0, ground = 0, total = 0;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      if (image.At(x, y) != entry.transparent_rgb) continue;
      ++total;
      if (y < 200) ++sky;
      if (y >= 450) ++ground;
    }
  }
  EXPECT_EQ(sky, 0);
  EXPECT_GT(ground, 0);
  // The ground must hold more than half of all key pixels.
  EXPECT_GT(ground * 2, total) << "most key pixels belong in the ground";
  // Only that exact colour is the key: its neighbour shade is drawn.
  EXPECT_NE(entry.transparent_rgb, 0x002E11u);
}

TEST(Pictures, ShotMarkerIsAGreyRing) {
  const Image ring = Picture("Shot1");
  ASSERT_EQ(ring.width, 20);
  EXPECT_EQ(ring.At(10, 10), 0u) << "the ring's centre is open";
  const uint32_t edge = ring.At(10, 3);
  // Channels come from 0xRRGGBB: for example, 0x808080 gives r = g = b = 128, so the summed
  // difference is 0.
  const int r = edge >> 16, g = (edge >> 8) & 255, b = edge & 255;
  EXPECT_GT(r, 60);
  EXPECT_LT(std::abs(r - g) + std::abs(g - b), 40) << "grey";
}

TEST(Buttons, AreBlueLetteringOnBlack) {
  for (std::string_view name : kButtonPictures) {
    SCOPED_TRACE(std::string(name));
    const fs::path path = kAssets / "buttons" / (std::string(name) + ".bmp");
    const std::vector<uint8_t> bytes = ReadBytes(path);
    ASSERT_GT(bytes.size(), 54u);
    EXPECT_EQ(bytes[28], 24);
    std::string error;
    auto image = LoadBmp(path.string(), &error);
    ASSERT_TRUE(image) << error;
    EXPECT_EQ(image->width, kButtonPictureWidth);
    EXPECT_EQ(image->height, kButtonPictureHeight);
    // The bottom-left pixel must be black.
    EXPECT_EQ(image->At(0, kButtonPictureHeight - 1), 0u);
    int blue = 0;
    for (uint32_t p : image->pixels) {
      const int r = p >> 16, g = (p >> 8) & 255, b = p & 255;
      // A pixel counts as blue when b is above 150 and clearly ahead of r and g: for example, (40,
      // 90, 200) counts.
      if (b > 150 && b > r + 80 && b > g + 40) ++blue;
    }
    EXPECT_GT(blue, 400) << "no blue lettering";
  }
}

TEST(Sounds, MatchTheInventory) {
  for (const SoundSpec& entry : kSounds) {
    SCOPED_TRACE(std::string(entry.name));
    std::string error;
    auto wave = LoadWav((kAssets / "sounds" / (std::string(entry.name) + ".wav")).string(), &error);
    ASSERT_TRUE(wave) << error;
    EXPECT_EQ(wave->channels, 1);
    EXPECT_EQ(wave->sample_rate, kSoundRate);
    EXPECT_EQ(wave->bits_per_sample, 16);
    // Mono and 16-bit, so each sample takes two bytes.
    ASSERT_EQ(wave->data.size(), size_t(entry.samples) * 2);
    if (entry.samples == 0) continue;
    std::vector<int> s;
    for (size_t i = 0; i + 1 < wave->data.size(); i += 2)
      s.push_back(int16_t(uint16_t(wave->data[i] | (wave->data[i + 1] << 8))));
    int peak = 0;
    for (int v : s) peak = std::max(peak, std::abs(v));
    // A peak at full scale counts as clipped.
    EXPECT_LT(peak, 32767) << "clipped";
    EXPECT_GT(peak, 8000) << "too quiet";
    // Starts and ends at rest: no click.
    EXPECT_LT(std::abs(s.front()), 64);
    EXPECT_LT(std::abs(s.back()), 64);
  }
}

// The level files: CR LF lines; level 1 is the three-walker introduction;
// the others fill all ten slots on the ground, use both turning edges, and
// get faster from one level to the next.
TEST(Levels, AreWellFormedAndRiseInPace) {
  // Exact text of level 1: the first line, then three groups of name, x, y and delay.
  const std::string level1 =
      "2\r\nMenr\r\n40\r\n380\r\n500\r\nMenr\r\n300\r\n380\r\n2500\r\nMenl\r\n560\r\n380\r\n4000\r"
      "\n";
  const std::vector<uint8_t> first = ReadBytes(kAssets / "levels" / "level1.csh");
  EXPECT_EQ(std::string(first.begin(), first.end()), level1);
  // Starts very large, so level 2 always passes the pace check.
  int previous_last_delay = 1 << 30;
  for (int n = 2; n <= 5; ++n) {
    std::string name = "level";
    name += std::to_string(n);
    SCOPED_TRACE(name);
    const std::vector<uint8_t> bytes = ReadBytes(kAssets / "levels" / (name + ".csh"));
    const std::string text(bytes.begin(), bytes.end());
    std::vector<std::string> lines;
    size_t at = 0;
    // Splits on CR LF and leaves `at` just past the last one; text after it without CR LF leaves
    // `at` short of the size.
    for (size_t end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
      lines.push_back(text.substr(at, end - at));
    EXPECT_EQ(at, text.size()) << "every line ends with CR LF";
    // 41 lines: the first line plus ten groups of four.
    ASSERT_EQ(lines.size(), 41u);
    EXPECT_EQ(lines[0], "9");
    bool left_edge = false, right_edge = false;
    int last_delay = 0;
    for (int i = 0; i < 10; ++i) {
      const std::string& name = lines[1 + 4 * i];
      EXPECT_TRUE(name == "Menl" || name == "Menr") << name;
      // stoi throws on a line that is not a number, which gtest reports as a failure.
      const int x = std::stoi(lines[2 + 4 * i]), y = std::stoi(lines[3 + 4 * i]);
      const int delay = std::stoi(lines[4 + 4 * i]);
      EXPECT_GE(x, 0);
      EXPECT_LE(x, 580);
      left_edge |= x == 0;
      right_edge |= x == 580;
      EXPECT_GE(y, 360) << "feet above the ground's edge";
      EXPECT_LE(y, 500) << "below the playfield";
      // Delays rise strictly within a level.
      EXPECT_GT(delay, last_delay) << "slots start in turn";
      last_delay = delay;
    }
    EXPECT_TRUE(left_edge && right_edge);
    // Each level's last slot starts sooner than the previous level's.
    EXPECT_LT(last_delay, previous_last_delay);
    previous_last_delay = last_delay;
  }
}

// The icon: a scalable drawing, PNGs of four sizes, the window's BMP and
// game.exe's icon file.
constexpr int kIconSizes[] = {32, 64, 128, 256};
// The SVG, four PNGs, the 64-pixel BMP and the ICO.
constexpr int kIconFiles = 1 + 4 + 1 + 1;

uint32_t Big32(const std::vector<uint8_t>& b, size_t at) {
  // Reads four bytes high byte first, as PNG stores its numbers.
  return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}

TEST(Icons, PngsAreRgbaOfTheirSizeAndTheWindowIconHasClearCorners) {
  for (int size : kIconSizes) {
    SCOPED_TRACE(size);
    const std::vector<uint8_t> png =
        ReadBytes(kAssets / "icons" / ("game-" + std::to_string(size) + ".png"));
    ASSERT_GT(png.size(), 33u);
    // The PNG signature spells "PNG" in bytes 1 to 3; the IHDR type sits at 12, width at 16,
    // height at 20, bit depth at 24 and colour type at 25.
    EXPECT_EQ(std::string(png.begin() + 1, png.begin() + 4), "PNG");
    EXPECT_EQ(std::string(png.begin() + 12, png.begin() + 16), "IHDR");
    EXPECT_EQ(Big32(png, 16), uint32_t(size));
    EXPECT_EQ(Big32(png, 20), uint32_t(size));
    EXPECT_EQ(png[24], 8) << "bits a channel";
    EXPECT_EQ(png[25], 6) << "colour type RGBA";
    // IEND is the last chunk type, followed only by its 4-byte CRC.
    EXPECT_EQ(std::string(png.end() - 8, png.end() - 4), "IEND");
  }
  const fs::path bmp_path = kAssets / "icons" / "game-64.bmp";
  std::string error;
  const auto image = LoadBmp(bmp_path.string(), &error);
  ASSERT_TRUE(image) << error;
  EXPECT_EQ(image->width, 64);
  EXPECT_EQ(image->height, 64);
  // 32 bits a pixel, bottom-up: the alpha is the fourth byte of each pixel.
  const std::vector<uint8_t> bmp = ReadBytes(bmp_path);
  // Exactly a 54-byte header and 64 by 64 pixels of 4 bytes, with no colour table.
  ASSERT_EQ(bmp.size(), 54u + 64 * 64 * 4);
  // Rows are stored bottom-up, so image row y is file row 63 - y; pixel (0,0) is at byte 54 +
  // 63*64*4 + 3.
  auto alpha = [&](int x, int y) { return bmp[54 + (size_t(63 - y) * 64 + x) * 4 + 3]; };
  EXPECT_EQ(alpha(0, 0), 0);
  EXPECT_EQ(alpha(63, 63), 0);
  EXPECT_EQ(alpha(32, 32), 255);
  const std::vector<uint8_t> svg = ReadBytes(kAssets / "icons" / "game.svg");
  EXPECT_NE(std::string(svg.begin(), svg.end()).find("viewBox=\"0 0 256 256\""), std::string::npos);
}

// Windows reads the icon file's directory: one 32-bit entry per size (256
// written as 0), each pointing at that size's PNG.
TEST(Icons, TheIconFileHoldsEachPngWhereItsDirectorySays) {
  const std::vector<uint8_t> ico = ReadBytes(kAssets / "icons" / "game.ico");
  // Little-endian readers, as the ICO format stores its numbers.
  auto u16 = [&](size_t at) { return uint32_t(ico[at] | ico[at + 1] << 8); };
  auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
  // A six-byte header, then one 16-byte directory entry for each size.
  ASSERT_GE(ico.size(), 6u + 16 * std::size(kIconSizes));
  EXPECT_EQ(u16(0), 0u);
  EXPECT_EQ(u16(2), 1u) << "an icon";
  ASSERT_EQ(u16(4), std::size(kIconSizes));
  size_t end = 6 + 16 * std::size(kIconSizes);
  for (size_t i = 0; i < std::size(kIconSizes); ++i) {
    const int size = kIconSizes[i];
    SCOPED_TRACE(size);
    const size_t entry = 6 + 16 * i;
    // The width and height bytes hold size mod 256, so 256 is written as 0.
    EXPECT_EQ(ico[entry], size % 256);
    EXPECT_EQ(ico[entry + 1], size % 256);
    EXPECT_EQ(u16(entry + 6), 32u) << "bits a pixel";
    const uint32_t length = u32(entry + 8), offset = u32(entry + 12);
    // Each image starts where the one before ended, the first right after the directory, and the
    // last ends the file.
    ASSERT_EQ(offset, end) << "images follow each other";
    ASSERT_LE(size_t(offset) + length, ico.size());
    end = offset + length;
    EXPECT_TRUE(std::vector<uint8_t>(ico.begin() + offset, ico.begin() + end) ==
                ReadBytes(kAssets / "icons" / ("game-" + std::to_string(size) + ".png")));
  }
  EXPECT_EQ(end, ico.size());
}

TEST(Generator, ReproducesTheShippedFiles) {
  // The generator writes into a fresh temporary folder named after this pid.
  const fs::path generator = fs::path(GAME_BINARY_DIR) / "tools" / "assetgen" / "assetgen";
  ASSERT_TRUE(fs::exists(generator)) << "build the assetgen target first";
  std::string folder_name = "assetgen_test_";
  folder_name += std::to_string(getpid());
  const fs::path out = fs::temp_directory_path() / folder_name;
  fs::remove_all(out);
  // Paths are single-quoted for the shell, so spaces in them survive.
  std::string command = "'";
  command += generator.string();
  command += "' '";
  command += out.string();
  command += "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  // Every compared file is counted and checked against the inventory total, so empty folders on
  // both sides cannot pass.
  int compared = 0;
  for (const char* folder : {"pictures", "buttons", "sounds", "icons"}) {
    std::vector<std::string> made, shipped;
    for (const auto& e : fs::directory_iterator(out / folder))
      made.push_back(e.path().filename().string());
    for (const auto& e : fs::directory_iterator(kAssets / folder))
      shipped.push_back(e.path().filename().string());
    std::sort(made.begin(), made.end());
    std::sort(shipped.begin(), shipped.end());
    EXPECT_EQ(made, shipped) << folder;
    for (const std::string& name : made) {
      EXPECT_TRUE(ReadBytes(out / folder / name) == ReadBytes(kAssets / folder / name))
          << folder << "/" << name << " differs from the generator's";
      ++compared;
    }
  }
  EXPECT_EQ(compared, int(kPictures.size() + kButtonPictures.size() + kSounds.size() + kIconFiles));
  fs::remove_all(out);
}

// A small picture whose pixels all differ, to catch swapped rows or channels.
Image Sample() {
  Image image;
  image.width = 3;
  image.height = 2;
  // Every channel value differs, so swapped rows, columns or red and blue would change the pixels.
  image.pixels = {0x010203, 0x040506, 0x070809, 0x0A0B0C, 0x0D0E0F, 0x102030};
  return image;
}

void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  // Writes v little-endian at `at`.
  for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
}

TEST(Bmp, RoundTripsAndReadsTopDownAndThirtyTwoBit) {
  const Image image = Sample();
  std::string error;
  auto back = DecodeBmp(EncodeBmp24(image), &error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->pixels, image.pixels);

  // The same picture stored top-down, 32 bits a pixel.
  std::vector<uint8_t> b(54 + 3 * 2 * 4, 0);
  b[0] = 'B';
  b[1] = 'M';
  Put32(b, 2, uint32_t(b.size()));
  Put32(b, 10, 54);
  Put32(b, 14, 40);
  Put32(b, 18, 3);
  // A negative height (-2) stores rows top-down, and 32-bit rows need no padding, so the pixels
  // are written in order.
  Put32(b, 22, uint32_t(-2));
  b[26] = 1;
  b[28] = 32;
  // Each pixel is written little-endian: blue, green, red, then a zero byte.
  for (int i = 0; i < 6; ++i) Put32(b, 54 + 4 * i, image.pixels[i]);
  back = DecodeBmp(b, &error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->pixels, image.pixels);
}

TEST(Bmp, RejectsDamagedFiles) {
  const std::vector<uint8_t> good = EncodeBmp24(Sample());
  struct Case {
    const char* what;
    size_t keep;  // bytes kept from the start
    size_t at;    // where to write `value` (or none)
    uint32_t value;
    int width;  // bytes written
  };
  // kNone marks cases that only cut the file short.
  constexpr size_t kNone = size_t(-1);
  const Case cases[] = {
      {"empty", 0, kNone, 0, 0},
      {"file header only", 14, kNone, 0, 0},
      {"half an info header", 30, kNone, 0, 0},
      {"no pixel data", 54, kNone, 0, 0},
      {"last row cut short", good.size() - 1, kNone, 0, 0},
      {"wrong signature", good.size(), 0, 'X', 1},
      {"header size too small", good.size(), 14, 12, 4},
      {"header size beyond the file", good.size(), 14, 0x7FFFFFFF, 4},
      {"8 bits a pixel", good.size(), 28, 8, 2},
      {"run-length compressed", good.size(), 30, 1, 4},
      {"zero width", good.size(), 18, 0, 4},
      {"negative width", good.size(), 18, uint32_t(-3), 4},
      {"zero height", good.size(), 22, 0, 4},
      {"most negative height", good.size(), 22, 0x80000000u, 4},
      {"huge width", good.size(), 18, 0x40000000, 4},
      {"taller than the data", good.size(), 22, 3, 4},
      {"pixel data past the end", good.size(), 10, 0xFFFFFFF0u, 4},
      {"pixel data inside the header", good.size(), 10, 20, 4},
      {"two planes", good.size(), 26, 2, 2},
  };
  for (const Case& c : cases) {
    // `keep` is capped at the good file's length.
    std::vector<uint8_t> b(good.begin(), good.begin() + std::min(c.keep, good.size()));
    // Writes `value` little-endian over `width` bytes at `at`: for example, 0x7FFFFFFF at 14 makes
    // the info header claim to be almost 2 GiB.
    for (int i = 0; i < c.width && c.at != kNone; ++i) b[c.at + i] = uint8_t(c.value >> (8 * i));
    std::string error;
    EXPECT_FALSE(DecodeBmp(b, &error)) << c.what;
    // Every rejection must also say why.
    EXPECT_FALSE(error.empty()) << c.what;
  }
  std::string error;
  EXPECT_FALSE(LoadBmp("no/such/picture.bmp", &error));
  // The message names the missing path.
  EXPECT_NE(error.find("no/such/picture.bmp"), std::string::npos);
}

Wave SampleWave() {
  Wave wave;
  wave.data = {1, 2, 3, 4, 5, 6};
  return wave;
}

TEST(Wav, RoundTripsAndSkipsOtherChunks) {
  std::string error;
  auto back = DecodeWav(EncodeWav(SampleWave()), &error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->data, SampleWave().data);
  // Only data was set, so this is the rate the round trip yields by default.
  EXPECT_EQ(back->sample_rate, 22050);

  // A "LIST" chunk of odd size (so padded) between the format and the data.
  std::vector<uint8_t> b = EncodeWav(SampleWave());
  // The chunk's length of 3 is odd, so one pad byte follows, making 12 bytes in all.
  const std::vector<uint8_t> list = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
  // Offset 36 follows the 12-byte RIFF header and the 24-byte format chunk, so LIST lands right
  // before the data chunk.
  b.insert(b.begin() + 36, list.begin(), list.end());
  // The RIFF size field is the file length minus its first 8 bytes.
  Put32(b, 4, uint32_t(b.size() - 8));
  back = DecodeWav(b, &error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->data, SampleWave().data);

  Wave empty;
  // A wave with no samples still round-trips, with an empty data chunk.
  back = DecodeWav(EncodeWav(empty), &error);
  ASSERT_TRUE(back) << error;
  EXPECT_TRUE(back->data.empty());
}

TEST(Wav, RejectsDamagedFiles) {
  const std::vector<uint8_t> good = EncodeWav(SampleWave());
  struct Case {
    const char* what;
    size_t keep;
    size_t at;
    uint32_t value;
    int width;
  };
  constexpr size_t kNone = size_t(-1);
  // Field offsets used below: 16 format chunk size, 20 format tag, 22 channels, 24 sample rate, 32
  // block alignment, 34 bits per sample, 40 data size.
  const Case cases[] = {
      {"empty", 0, kNone, 0, 0},
      {"RIFF header cut", 11, kNone, 0, 0},
      {"no chunks", 12, kNone, 0, 0},
      {"format chunk cut", 30, kNone, 0, 0},
      {"no data chunk", 36, kNone, 0, 0},
      {"data cut short", good.size() - 1, kNone, 0, 0},
      {"not RIFF", good.size(), 0, 'X', 1},
      {"not WAVE", good.size(), 8, 'X', 1},
      {"floating point samples", good.size(), 20, 3, 2},
      {"no channels", good.size(), 22, 0, 2},
      {"12 bits a sample", good.size(), 34, 12, 2},
      {"wrong block alignment", good.size(), 32, 3, 2},
      {"no sample rate", good.size(), 24, 0, 4},
      {"format chunk too short", good.size(), 16, 8, 4},
      {"format chunk larger than the file", good.size(), 16, 0xFFFFFFF0u, 4},
      {"data larger than the file", good.size(), 40, 1000, 4},
      {"data before format", good.size(), 12, 'd' | 'a' << 8 | 't' << 16 | uint32_t('a') << 24, 4},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> b(good.begin(), good.begin() + std::min(c.keep, good.size()));
    // As in the BMP cases, `value` is written little-endian over `width` bytes at `at`; the last
    // case overwrites the tag at 12 with "data".
    for (int i = 0; i < c.width && c.at != kNone; ++i) b[c.at + i] = uint8_t(c.value >> (8 * i));
    std::string error;
    EXPECT_FALSE(DecodeWav(b, &error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
  std::string error;
  EXPECT_FALSE(LoadWav("no/such/sound.wav", &error));
  // The message names the missing path.
  EXPECT_NE(error.find("no/such/sound.wav"), std::string::npos);
}

}  // namespace
}  // namespace game
