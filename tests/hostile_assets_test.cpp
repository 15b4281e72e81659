// Hostile picture and sound files in place of the game's own: each one stops
// the start with the report naming the file (and one line on stderr saying the
// same), in little memory, whatever its header claims. The game then ends with
// its start-failure exit code; e2e/faults.sh tries some of them on the real
// program.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/program.h"
#include "platform/headless/headless_backend.h"
#include "platform/sdl/ttf_font.h"
#include "process_memory.h"

namespace game::testing {
namespace {

namespace fs = std::filesystem;

// The folder of the game's own assets, taken from GAME_SOURCE_ASSETS; AssetCopy links to its
// files, and RealPictureWith and the walker_as_button case read the real pictures straight from
// it.
const fs::path kAssets = GAME_SOURCE_ASSETS;

// A copy of the game's assets made of links to the real files, so that one of
// them can be replaced; removed with everything in it.
class AssetCopy {
 public:
  // Only the five listed subfolders are mirrored, each as real folders holding one symbolic link
  // per entry, so the game finds every asset it needs in the copy unless a test replaces one.
  AssetCopy() {
    std::string name = (fs::temp_directory_path() / "game-assets-XXXXXX").string();
    // mkdtemp replaces the six X's in the buffer with a unique suffix and creates the folder,
    // which is why it is given the string's own writable data; failure throws before root_ is set.
    if (!::mkdtemp(name.data())) throw std::runtime_error("mkdtemp failed");
    root_ = name;
    for (const char* sub : {"pictures", "buttons", "sounds", "levels", "icons"}) {
      fs::create_directory(root_ / sub);
      // The links point at the originals, so the test must remove a link before writing through
      // its path, or the write would land in the real asset.
      for (const fs::directory_entry& e : fs::directory_iterator(kAssets / sub))
        fs::create_symlink(e.path(), root_ / sub / e.path().filename());
    }
  }
  // The error_code overload keeps the destructor from throwing; remove_all deletes the links
  // themselves, never the files they point at.
  ~AssetCopy() {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  const fs::path& root() const { return root_; }

 private:
  fs::path root_;
};

using Bytes = std::vector<uint8_t>;

// Writes the low 16 bits little-endian and drops the rest: 0x1234 becomes 34 12. `at + 1` must lie
// inside `b`, since operator[] does not check.
void Put16(Bytes& b, size_t at, uint32_t v) {
  b[at] = uint8_t(v);
  b[at + 1] = uint8_t(v >> 8);
}
// Low half first, so 0x12345678 is stored as 78 56 34 12.
void Put32(Bytes& b, size_t at, uint32_t v) {
  Put16(b, at, v & 0xFFFF);
  Put16(b, at + 2, v >> 16);
}
void Append32(Bytes& b, uint32_t v) {
  b.resize(b.size() + 4);
  Put32(b, b.size() - 4, v);
}
void AppendTag(Bytes& b, const char* tag) {
  b.insert(b.end(), tag, tag + 4);
}

// Reads the file as raw bytes.
Bytes ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// A 24-bit BMP header (file and info header, 54 bytes) with these fields,
// followed by `pixel_bytes` zero bytes.
Bytes BmpHeader(int32_t width, int32_t height, uint32_t bits = 24, uint32_t compression = 0,
                size_t pixel_bytes = 64) {
  // Fields go at their fixed offsets: file size at 2, pixel offset 54 (right after both headers)
  // at 10, info header size 40 at 14, width, height, one plane, bits and compression; all other
  // fields stay zero. BmpHeader(20, 20) is 118 bytes. Negative sizes are stored as their
  // two's-complement bits, e.g. -100000 as 0xFFFE7960.
  Bytes b(54 + pixel_bytes, 0);
  b[0] = 'B';
  b[1] = 'M';
  Put32(b, 2, uint32_t(b.size()));
  Put32(b, 10, 54);
  Put32(b, 14, 40);
  Put32(b, 18, uint32_t(width));
  Put32(b, 22, uint32_t(height));
  Put16(b, 26, 1);
  Put16(b, 28, bits);
  Put32(b, 30, compression);
  return b;
}

// The real picture with one field changed.
Bytes RealPictureWith(const char* name, size_t at, uint32_t value, int width = 4) {
  // Reads from the source assets, not the copy, then overwrites two bytes when `width` is 2 and
  // four otherwise.
  Bytes b = ReadAll(kAssets / "pictures" / (std::string(name) + ".bmp"));
  if (width == 2)
    Put16(b, at, value);
  else
    Put32(b, at, value);
  return b;
}

// A PCM WAV: "fmt " chunk of these fields, then the chunks in `rest`.
Bytes Wav(uint32_t format, uint32_t channels, uint32_t rate, uint32_t bits, const Bytes& rest,
          uint32_t fmt_size = 16) {
  // The RIFF size is written as 0 here and patched once the whole file is built.
  Bytes b;
  AppendTag(b, "RIFF");
  Append32(b, 0);
  AppendTag(b, "WAVE");
  AppendTag(b, "fmt ");
  Append32(b, fmt_size);
  Bytes fmt(16, 0);
  Put16(fmt, 0, format);
  Put16(fmt, 2, channels);
  Put32(fmt, 4, rate);
  // Byte rate and block align follow the other fields: 1 channel of 16 bits at 22050 gives 44100
  // and 2. Put16 keeps only the low 16 bits, so 65535 channels of 16 bits give a block align of
  // 0xFFFE.
  Put32(fmt, 8, rate * channels * bits / 8);
  Put16(fmt, 12, channels * bits / 8);
  Put16(fmt, 14, bits);
  // Cuts or pads the fields to the declared chunk size, so the body always matches it: with 14 the
  // bits-per-sample field is gone.
  fmt.resize(fmt_size, 0);
  b.insert(b.end(), fmt.begin(), fmt.end());
  b.insert(b.end(), rest.begin(), rest.end());
  // The RIFF size leaves out the tag and the size field themselves: a file with no further chunks
  // is 36 bytes and says 28.
  Put32(b, 4, uint32_t(b.size() - 8));
  return b;
}

// The claimed size and the bytes written can differ. No pad byte follows an odd size, which the
// odd_chunk_without_padding case needs.
Bytes Chunk(const char* tag, uint32_t claimed_size, size_t real_size) {
  Bytes b;
  AppendTag(b, tag);
  Append32(b, claimed_size);
  b.resize(b.size() + real_size, 0x40);
  return b;
}

// Prefix(BmpHeader(20, 20), 30) keeps the 14-byte file header and 16 of the 40 info header bytes;
// the sizes already written are left as they were.
Bytes Prefix(Bytes b, size_t n) {
  b.resize(n);
  return b;
}

Bytes Join(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A data chunk that tells the truth: 64 bytes claimed, 64 present.
const Bytes kSamples = Chunk("data", 64, 64);

// One case: which asset file is replaced, how its replacement is made, and the reason the report
// must give.
struct HostileAsset {
  std::string name;
  std::string file;  // relative to the assets folder
  // Writes the hostile file at `path`.
  std::function<void(const fs::path& path)> make;
  std::string reason;  // what the report says after the file's name
};

// Found by gtest through the argument's namespace, so a failing case is shown by its name instead
// of its bytes.
void PrintTo(const HostileAsset& asset, std::ostream* os) {
  *os << asset.name;
}

// The returned function creates or truncates the file on each call; Huge calls it to lay down its
// header.
std::function<void(const fs::path&)> Write(Bytes bytes) {
  return [bytes = std::move(bytes)](const fs::path& path) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  };
}

// `header`, then the file made `size` bytes long without writing them (a
// sparse file: it takes no disk space, but reads as that many bytes).
std::function<void(const fs::path&)> Huge(Bytes header, uintmax_t size) {
  return [header = std::move(header), size](const fs::path& path) {
    Write(header)(path);
    fs::resize_file(path, size);
  };
}

// 400 * kMiB is 419430400 and still fits in a uint32_t.
constexpr uint32_t kMiB = 1 << 20;

// Rows that name the same file are independent, since each test builds its own AssetCopy. Every
// name must be unique and made only of letters, digits and underscores, because it becomes the
// test's name.
const HostileAsset kHostileAssets[] = {
    // ---- Pictures ----
    {"empty_picture", "pictures/Menr.bmp", Write({}), "file too short for a bitmap header"},
    {"truncated_file_header", "pictures/Menr.bmp", Write({'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0}),
     "file too short for a bitmap header"},
    {"truncated_info_header", "pictures/Shot1.bmp", Write(Prefix(BmpHeader(20, 20), 30)),
     "truncated bitmap header"},
    {"truncated_pixels", "pictures/background1.bmp", Write(BmpHeader(800, 600, 24, 0, 1000)),
     "truncated pixel data"},
    {"no_bm_signature", "pictures/Menl.bmp", Write(RealPictureWith("Menl", 0, 'P' | 'K' << 8, 2)),
     "not a BMP file (no BM signature)"},
    {"100000_by_100000", "pictures/background1.bmp", Write(BmpHeader(100000, 100000)),
     "picture too large"},
    {"100000_by_100000_top_down", "pictures/background1.bmp", Write(BmpHeader(100000, -100000)),
     "picture too large"},
    {"32768_by_32768_32_bit", "pictures/Menr.bmp", Write(BmpHeader(32768, 32768, 32)),
     "picture too large"},
    {"negative_width", "pictures/Menr.bmp", Write(BmpHeader(-400, 100)), "bad picture size"},
    {"zero_width", "pictures/Menr.bmp", Write(BmpHeader(0, 100)), "bad picture size"},
    {"zero_height", "pictures/Menr.bmp", Write(BmpHeader(400, 0)), "bad picture size"},
    {"most_negative_height", "pictures/Menr.bmp", Write(BmpHeader(400, INT32_MIN)),
     "bad picture size"},
    {"8_bit_palette", "pictures/Shot1.bmp", Write(BmpHeader(20, 20, 8, 0, 1424)),
     "only 24- and 32-bit bitmaps are supported"},
    {"1_bit", "pictures/Shot1.bmp", Write(BmpHeader(20, 20, 1)),
     "only 24- and 32-bit bitmaps are supported"},
    {"16_bit", "pictures/Shot1.bmp", Write(BmpHeader(20, 20, 16, 0, 800)),
     "only 24- and 32-bit bitmaps are supported"},
    {"zero_bits", "pictures/Shot1.bmp", Write(BmpHeader(20, 20, 0)),
     "only 24- and 32-bit bitmaps are supported"},
    {"rle8_compressed", "pictures/Shot1.bmp", Write(BmpHeader(20, 20, 8, 1)),
     "only 24- and 32-bit bitmaps are supported"},
    {"rle_compressed_24_bit", "pictures/Menr.bmp", Write(RealPictureWith("Menr", 30, 1)),
     "compressed bitmaps are not supported"},
    {"jpeg_compressed", "pictures/Menr.bmp", Write(RealPictureWith("Menr", 30, 4)),
     "compressed bitmaps are not supported"},
    {"png_compressed", "pictures/Menr.bmp", Write(RealPictureWith("Menr", 30, 5)),
     "compressed bitmaps are not supported"},
    {"odd_colour_masks", "pictures/Shot1.bmp", Write(BmpHeader(20, 20, 32, 3, 1612)),
     "unsupported colour masks"},
    {"two_planes", "pictures/Menr.bmp", Write(RealPictureWith("Menr", 26, 2, 2)),
     "bad plane count"},
    {"os2_core_header", "pictures/Menr.bmp", Write(RealPictureWith("Menr", 14, 12)),
     "unsupported bitmap header"},
    {"pixels_past_the_end", "pictures/Menr.bmp", Write(RealPictureWith("Menr", 10, 0xFFFFFF00)),
     "truncated pixel data"},
    {"pixels_inside_the_header", "pictures/Menr.bmp", Write(RealPictureWith("Menr", 10, 20)),
     "bad pixel data offset"},
    {"wrong_size", "pictures/Menr.bmp", Write(Join(BmpHeader(10, 10, 24, 0, 0), Bytes(320, 0))),
     "the picture is 10 by 10 pixels, not 400 by 100"},
    {"walker_as_button", "buttons/quit.bmp", Write(ReadAll(kAssets / "pictures/Menr.bmp")),
     "a button picture must be 313 by 81 pixels"},
    {"picture_of_300_megabytes", "pictures/background1.bmp",
     Huge(BmpHeader(10000, 10000), 300u * kMiB), "file too large (more than 64 MiB)"},
    {"folder_as_picture", "pictures/Menl.bmp",
     [](const fs::path& path) { fs::create_directory(path); }, "read error"},
    // ---- Sounds ----
    {"empty_sound", "sounds/shot1.wav", Write({}), "file too short for a RIFF header"},
    {"truncated_riff_header", "sounds/shot1.wav", Write({'R', 'I', 'F', 'F', 0, 0, 0, 0}),
     "file too short for a RIFF header"},
    {"not_wave", "sounds/hit1.wav", Write({'R', 'I', 'F', 'F', 4, 0, 0, 0, 'A', 'V', 'I', ' '}),
     "not a RIFF WAVE file"},
    {"no_chunks", "sounds/hit1.wav", Write({'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'}),
     "no format chunk"},
    {"no_data_chunk", "sounds/loadin.wav", Write(Wav(1, 1, 22050, 16, {})), "no data chunk"},
    {"only_other_chunks", "sounds/loadin.wav", Write(Wav(1, 1, 22050, 16, Chunk("LIST", 10, 10))),
     "no data chunk"},
    {"data_before_format", "sounds/loadout.wav",
     Write(Join(Bytes{'R', 'I', 'F', 'F', 84, 0, 0, 0, 'W', 'A', 'V', 'E'}, kSamples)),
     "data chunk before format chunk"},
    {"truncated_format_chunk", "sounds/shot1.wav", Write(Prefix(Wav(1, 1, 22050, 16, {}), 30)),
     "truncated chunk"},
    {"format_chunk_too_short", "sounds/shot1.wav", Write(Wav(1, 1, 22050, 16, kSamples, 14)),
     "format chunk too short"},
    {"odd_chunk_without_padding", "sounds/shot1.wav",
     // The walk, one byte off, takes "ata" and the data's size for a chunk.
     Write(Wav(1, 1, 22050, 16, Join(Chunk("LIST", 5, 5), kSamples))), "truncated chunk"},
    {"odd_chunk_size_past_the_end", "sounds/shot1.wav",
     Write(Wav(1, 1, 22050, 16, Chunk("LIST", 0xFFFFFFFF, 7))), "truncated chunk"},
    {"data_claims_400_megabytes", "sounds/shot1.wav",
     Write(Wav(1, 1, 22050, 16, Chunk("data", 400 * kMiB, 64))), "truncated chunk"},
    {"sound_of_400_megabytes", "sounds/hit1.wav",
     Huge(Wav(1, 2, 44100, 16, Chunk("data", 400 * kMiB - 44, 0)), 400u * kMiB),
     "file too large (more than 32 MiB)"},
    {"ieee_float", "sounds/shot1.wav", Write(Wav(3, 1, 22050, 32, kSamples)), "not PCM"},
    {"mp3", "sounds/shot1.wav", Write(Wav(0x55, 1, 22050, 0, kSamples)), "not PCM"},
    {"zero_channels", "sounds/shot1.wav", Write(Wav(1, 0, 22050, 16, kSamples)),
     "bad channel count"},
    {"65535_channels", "sounds/shot1.wav", Write(Wav(1, 65535, 22050, 16, kSamples)),
     "bad channel count"},
    {"12_bit_samples", "sounds/shot1.wav", Write(Wav(1, 1, 22050, 12, kSamples)),
     "unsupported sample size"},
    {"zero_bit_samples", "sounds/shot1.wav", Write(Wav(1, 1, 22050, 0, kSamples)),
     "unsupported sample size"},
    {"zero_rate", "sounds/shot1.wav", Write(Wav(1, 1, 0, 16, kSamples)), "bad sample rate"},
    {"rate_of_4_gigahertz", "sounds/shot1.wav", Write(Wav(1, 1, 0xFFFFFFFF, 16, kSamples)),
     "bad sample rate"},
    {"folder_as_sound", "sounds/loadin.wav",
     [](const fs::path& path) { fs::create_directory(path); }, "read error"},
};

class HostileAssetTest : public ::testing::TestWithParam<HostileAsset> {};

TEST_P(HostileAssetTest, StopsTheStartWithTheReportNamingTheFile) {
  const HostileAsset& asset = GetParam();
  // A fresh copy per test; its destructor deletes it when the test ends, whatever the outcome.
  AssetCopy copy;
  const fs::path path = copy.root() / asset.file;
  // Removes the link so `make` writes a new file, or creates a folder, instead of writing through
  // to the real asset.
  fs::remove(path);
  asset.make(path);

  TtfFontEngine fonts;
  UseFonts use(fonts);
  HeadlessBackend backend;
  // Measured after the fonts and backend exist, so only what the start itself takes counts as
  // growth.
  const int64_t before = ResidentBytes();
  // The result decides whether the peak check below runs at all.
  const bool peak = ResetPeakResident();
  ::testing::internal::CaptureStderr();
  // Stderr is captured around the start alone, so the single expected line is all it should hold.
  std::unique_ptr<Program> program = Program::CreateOrReport(backend, copy.root().string());
  const std::string said = ::testing::internal::GetCapturedStderr();

  EXPECT_FALSE(program) << "the game started";
  // The full path inside the copy, then ": " and the reason, e.g. ".../pictures/Menr.bmp: bad
  // picture size".
  const std::string message = path.string() + ": " + asset.reason;
  EXPECT_EQ(said, "Game: " + message + "\n");
  // ASSERT, not EXPECT, so the checks below never index an empty list.
  ASSERT_EQ(backend.ErrorReports().size(), 1u);
  EXPECT_EQ(backend.ErrorReports()[0].title, "Game");
  EXPECT_EQ(backend.ErrorReports()[0].text, message);
  // The game's own assets take a few megabytes; whatever a header claims, no
  // more than that is held.
  if (peak) {
    // The limit is computed in 64 bits and lies far below the 300 and 400 MiB the huge files hold
    // and what the large headers claim, e.g. 100000 by 100000 at 3 bytes a pixel is 30,000,000,000
    // bytes.
    EXPECT_LT(PeakResidentBytes() - before, 96 * int64_t{kMiB}) << "peak resident growth";
  }
}

INSTANTIATE_TEST_SUITE_P(Assets, HostileAssetTest, ::testing::ValuesIn(kHostileAssets),
                         [](const ::testing::TestParamInfo<HostileAsset>& info) {
                           // Each case's name becomes its test name, as in
                           // Assets/HostileAssetTest.StopsTheStartWithTheReportNamingTheFile/zero_width.
                           return info.param.name;
                         });

}  // namespace
}  // namespace game::testing
