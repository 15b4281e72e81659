// The picture list: named pictures cut into equal patterns and drawn with a
// colour key. Each pattern's opaque pixels are prepared once, as bit rows for
// pixel-exact hit tests and as runs for drawing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bmp.h"
#include "platform/surface.h"

namespace game {

class PictureItem {
 public:
  // Patterns of 0 width or height take the picture's full width or height.
  PictureItem(std::string name, Image picture, int pattern_width, int pattern_height,
              Pixel transparent_color, bool transparent = true);

  const std::string& Name() const { return name_; }
  const Image& Picture() const { return picture_; }
  int PatternWidth() const { return pattern_width_; }    // as stored
  int PatternHeight() const { return pattern_height_; }  // as stored
  // The size of one pattern: the stored value where positive, else the picture's.
  int Width() const { return width_; }
  int Height() const { return height_; }
  int PatternCount() const { return count_; }
  Rect PatternRect(int pattern) const;
  Pixel TransparentColor() const { return key_; }

  // Draws a pattern with its top-left corner at (x, y), clipped to `clip`.
  // Pattern numbers wrap around the pattern count.
  void Draw(Surface& dst, int x, int y, int pattern, const Rect& clip) const;
  // Whether pixel (px, py) of a pattern is opaque.
  bool Opaque(int pattern, int px, int py) const;

  // Bit rows of a pattern's opaque pixels: bit i of word w is pixel w*64+i.
  // Each row has WordsPerRow() words, the last one padding (always zero).
  const uint64_t* MaskRow(int pattern, int py) const;
  int WordsPerRow() const { return words_per_row_; }
  // The smallest rectangle, in pattern pixels, that holds every opaque pixel
  // of a pattern; empty when the pattern has none.
  Rect OpaqueBounds(int pattern) const;

 private:
  friend bool PatternsTouch(const PictureItem& a, int a_pattern, int ax, int ay, const PictureItem& b,
                            int b_pattern, int bx, int by);
  struct Span {
    uint16_t x, length;
  };
  // The columns from a row's first opaque pixel to just past its last; from
  // == to when the row has none.
  struct Extent {
    uint16_t from, to;
  };
  int Wrap(int pattern) const;
  void Prepare();

  std::string name_;
  Image picture_;
  int pattern_width_, pattern_height_;
  int width_ = 0, height_ = 0, columns_ = 0, count_ = 0;
  Pixel key_;
  bool transparent_;
  int words_per_row_ = 1;
  std::vector<uint64_t> masks_;         // count_ * height_ * words_per_row_
  std::vector<Span> spans_;             // opaque runs, row by row
  std::vector<uint32_t> span_starts_;   // count_ * height_ + 1 offsets into spans_
  std::vector<Extent> extents_;         // count_ * height_, row by row
  // For each row, the union of the extents of the kBand rows from it on
  // (within its pattern): a hit test skips a band of rows with one look.
  static constexpr int kBand = 8;
  std::vector<Extent> band_extents_;    // count_ * height_
  std::vector<Rect> opaque_bounds_;     // one per pattern
};

// Whether the opaque pixels of two placed patterns meet anywhere.
bool PatternsTouch(const PictureItem& a, int a_pattern, int ax, int ay, const PictureItem& b,
                   int b_pattern, int bx, int by);

class PictureList {
 public:
  PictureItem& Add(std::unique_ptr<PictureItem> item);
  // Finds a picture by its whole name, without regard to case; the item named
  // last wins. Raises EPictureCollectionError "Image '%s' not found".
  const PictureItem& FindPicture(std::string_view name) const;
  const PictureItem* Find(std::string_view name) const;
  int PatternTotal(const PictureItem& item) const { return item.PatternCount(); }
  const std::vector<std::unique_ptr<PictureItem>>& Items() const { return items_; }

  // The list's colour table: 256 entries of blue, green, red, reserved.
  uint8_t ColorTable[1024] = {};

 private:
  std::vector<std::unique_ptr<PictureItem>> items_;
};

// Compares names as the picture list does: whole, ASCII case folded.
bool SameName(std::string_view a, std::string_view b);

}  // namespace game
