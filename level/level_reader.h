// Reading level files (".csh").
//
// A level file is single-byte text:
//
//   line 1              LastIndex: the index of the last record (-1: no record)
//   lines 2 + 4i ...    record i: PictureName, StartX, StartY, StartDelay
//
// The rules of reading, which the format depends on:
//   - A line ends at CR LF, at CR alone or at LF alone.
//   - Ctrl+Z (0x1A) ends the file.
//   - A text field is the whole rest of its line, blanks included.
//   - A number field skips every byte up to and including the space (blank
//     lines too), then takes the run of bytes above the space, at most 32 of
//     them; whatever follows on that line is ignored.
//   - Number syntax: an optional sign and decimal digits within 32 bits signed,
//     or up to eight significant hex digits after "$", "x", "X", "0x" or "0X"
//     (no sign; any 32-bit pattern, so $FFFFFFFF is -1). Anything else reads as
//     0 and leaves a warning.
//   - At the end of the file a text field reads empty and a number 0.
//   - A UTF-8 byte-order mark at the very start of the file, as some editors
//     write one, is skipped.
//
// Files are streamed in chunks and never held whole: a name line of any length
// is read keeping only its first kNameKept bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// How much of a name line is kept; longer lines are still measured whole.
inline constexpr size_t kNameKept = 256;

// Where the bytes of a level file come from: a file read in chunks, or bytes in
// memory (handed out in chunks of a chosen size, as a file would be).
class ByteSource {
 public:
  static ByteSource FromFile(const std::string& path);
  // `bytes` must outlive the source. chunk_size 0: all bytes in one chunk.
  static ByteSource FromMemory(std::string_view bytes, size_t chunk_size = 0);
  ByteSource(ByteSource&&) noexcept;
  ByteSource& operator=(ByteSource&&) noexcept;
  ~ByteSource();

  // The next chunk of bytes; empty once the source is used up (or failed).
  std::string_view NextChunk();
  // Why the file could not be opened or read; empty if all went well.
  const std::string& error() const { return error_; }
  void Close();

 private:
  ByteSource() = default;
  int fd_ = -1;
  std::unique_ptr<char[]> buffer_;
  std::string_view memory_;
  size_t chunk_size_ = 0;
  std::string error_;
};

// A number field as read.
struct NumberField {
  int32_t value = 0;
  int line = 0;          // where its text stands (at the end of the file: the last line)
  int blank_line = 0;    // the first blank line skipped to reach it; 0: none
  bool at_end = false;   // the file ended before any text: value 0, no complaint
  bool readable = true;  // false: the text breaks the number syntax and value is 0
  std::string text;      // the text taken (at most 32 bytes)
  std::string ignored;   // what followed on the same line (first kNameKept bytes)
};

// A text field as read.
struct TextField {
  std::string kept;   // the first kNameKept bytes
  size_t length = 0;  // the line's full length
  int line = 0;
};

// Reads the fields of a level file one after another, keeping count of lines.
class FieldReader {
 public:
  explicit FieldReader(ByteSource source) : source_(std::move(source)) {}

  // At the very start of the file, before anything else is read: steps over a
  // UTF-8 byte-order mark if the file begins with one, and says whether it did.
  bool SkipByteOrderMark();
  // The rest of the current line; then moves to the start of the next line.
  TextField ReadText();
  // The next number field; then moves to the start of the line after it.
  NumberField ReadNumber();
  // Moves to the start of the next line.
  void SkipLine();
  // True once the file has no byte left to read (Ctrl+Z counts as the end).
  bool AtEnd();
  // Reads on to the end of the file; returns the last line that holds more
  // than blanks and control bytes, or 0 when no such line is left.
  int LastTextLine();

  int line() const { return line_; }  // 1-based line of the next byte
  int lf_line_ends() const { return lf_line_ends_; }
  int first_lf_line() const { return first_lf_line_; }  // 0: none so far
  const ByteSource& source() const { return source_; }

 private:
  int Peek();  // the next byte (0..255), or -1 at the end
  void Advance() { ++pos_; }
  void EndLine();  // at a CR or LF: step over the line end
  // Appends the bytes up to the line end (or the end) to `out` while it holds
  // fewer than `keep` bytes; returns how many bytes it passed.
  size_t TakeRestOfLine(std::string& out, size_t keep);

  ByteSource source_;
  std::string carried_;  // the first bytes, when they come in chunks too small to hold a mark
  std::string_view chunk_;
  size_t pos_ = 0;
  bool ended_ = false;
  int line_ = 1;
  int lf_line_ends_ = 0;
  int first_lf_line_ = 0;
};

struct LevelRecord {
  int32_t index = 0;
  std::string PictureName;  // at most the first kNameKept bytes of the name line
  size_t name_length = 0;   // the name line's full length in bytes
  int32_t StartX = 0, StartY = 0, StartDelay = 0;
  int name_line = 0;                           // 1-based line where the name stands
  int x_line = 0, y_line = 0, delay_line = 0;  // where each number's text stands
  int blank_line = 0;                          // the first blank line its numbers skipped; 0: none
};

// Something in the file that is read in a way its author may not expect.
struct LevelWarning {
  int line = 0;
  std::string text;     // the text concerned (a number's text, or what was ignored)
  std::string message;  // e.g. "StartX is not a number, read as 0"
  std::string field;    // the field it is about, e.g. "StartX"
};

// A level file as the game reads it: LastIndex on a first pass, then the
// records from line 2 on a second pass.
class LevelFileReader {
 public:
  // Opens the file twice, as the loader does: the first pass reads LastIndex,
  // the second the records (a file that changes in between is read as it then
  // stands). A file that cannot be opened or read (missing, a folder, no
  // permission, not a regular file) reads as empty and sets open_error() to the
  // reason. An empty name reads as empty too, with open_error() "no file name"
  // (standard input is never read).
  static LevelFileReader Open(const std::string& path);
  // Both passes over the same bytes, handed out in chunks of chunk_size bytes
  // (0: all at once).
  static LevelFileReader FromBytes(std::string bytes, size_t chunk_size = 0);

  // Why the file could not be opened or read; empty when all went well.
  const std::string& open_error() const { return open_error_; }
  int32_t LastIndex() const { return last_index_; }
  int last_index_line() const { return last_index_line_; }
  // The file holds nothing but blanks and line ends, or nothing at all.
  bool empty() const { return empty_; }
  // The file began with a UTF-8 byte-order mark, which was skipped.
  bool byte_order_mark() const { return byte_order_mark_; }

  // Records 0..LastIndex in order; nullopt once they are done or the file has
  // ended (what would follow reads as empty records, which place nothing).
  std::optional<LevelRecord> NextRecord();

  // Lines the records leave unread: from the line where record LastIndex + 1
  // would begin to the last line that holds more than blanks. Only once
  // NextRecord has returned nullopt; reads on to the end of the file. Both 0
  // when there are none, or the file ended within the records.
  struct LineSpan {
    int first = 0, last = 0;
  };
  LineSpan LinesAfterRecords();

  // Numbers that could not be read (read as 0), in the order met.
  const std::vector<LevelWarning>& warnings() const { return warnings_; }
  // Text after a number on its line, which is ignored.
  const std::vector<LevelWarning>& ignored_text() const { return ignored_text_; }
  // Line ends made of LF alone among the lines read so far.
  int lf_line_ends() const;
  int first_lf_line() const;

 private:
  LevelFileReader() = default;
  void FirstPass(ByteSource source);
  void StartSecondPass(ByteSource source);
  NumberField Number(FieldReader& reader, const char* field);
  void Finish();

  std::shared_ptr<const std::string> bytes_;  // FromBytes: what both passes read
  std::unique_ptr<FieldReader> records_;      // the second pass, while it runs
  std::string open_error_;
  int32_t last_index_ = 0;
  int last_index_line_ = 0;
  bool empty_ = false;
  bool byte_order_mark_ = false;
  bool records_done_ = false;  // all LastIndex + 1 records read; the file may go on
  int64_t next_index_ = 0;
  int first_pass_lf_ = 0, first_pass_first_lf_ = 0;
  int second_pass_lf_ = 0, second_pass_first_lf_ = 0;
  std::vector<LevelWarning> warnings_;
  std::vector<LevelWarning> ignored_text_;
};

// One line for a warning, e.g. `level1.csh:3: StartX is not a number, read as 0: "4o"`.
// Bytes outside printable ASCII in the text are shown as \xNN.
std::string DescribeWarning(const std::string& file, const LevelWarning& warning);

}  // namespace game
