#include "level/level_reader.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <utility>

#include "level/escaped.h"
#include "platform/os/open_file.h"

namespace game {
namespace {

constexpr size_t kFileChunk = 64 * 1024;
// A number's text is at most 32 bytes; the rest of its line, longer digits included, goes to the
// ignored text.
constexpr size_t kNumberTaken = 32;
// Ctrl+Z ends the text as if the file ended there; bytes after it are never read.
constexpr int kCtrlZ = 0x1A;

bool IsLineEnd(int c) {
  return c == '\r' || c == '\n';
}

// Saturates, so a file with more than INT_MAX lines cannot overflow the counters.
void Bump(int& counter) {
  if (counter < INT_MAX) ++counter;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The number syntax of level files; nullopt for text that breaks it.
std::optional<int32_t> ParseNumber(std::string_view text) {
  // E.g. "$FF" gives 255, "xFFFFFFFF" gives -1, "0x000000001" is accepted since leading zeros do
  // not count, and "0x100000000" has nine significant digits and is refused.
  size_t i = 0;
  if (!text.empty() && (text[0] == '$' || text[0] == 'x' || text[0] == 'X')) {
    i = 1;
  } else if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    i = 2;
  }
  if (i > 0) {  // hexadecimal: any 32-bit pattern, leading zeros do not count
    // A prefix with no digits, such as "x" or "0x", is unreadable.
    if (i == text.size()) return std::nullopt;
    uint32_t value = 0;
    int significant = 0;
    for (; i < text.size(); ++i) {
      const int digit = HexDigit(text[i]);
      if (digit < 0) return std::nullopt;
      if ((significant > 0 || digit != 0) && ++significant > 8) return std::nullopt;
      value = value << 4 | static_cast<uint32_t>(digit);
    }
    return static_cast<int32_t>(value);
  }
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    i = 1;
  }
  if (i == text.size()) return std::nullopt;
  int64_t value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    value = value * 10 + (text[i] - '0');
    // Checked per digit so the 64-bit value cannot overflow however long the text is.
    if (value > int64_t{INT32_MAX} + 1) return std::nullopt;
  }
  if (negative) value = -value;
  // "-2147483648" passes, while "2147483648" is refused here.
  if (value > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(value);
}

// Leaves out the blanks and control bytes around `text`.
std::string Trimmed(const std::string& text) {
  // Any byte up to the space counts as blank; bytes above 0x7F are kept.
  auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  const auto begin = std::find_if_not(text.begin(), text.end(), blank);
  const auto end = std::find_if_not(text.rbegin(), text.rend(), blank).base();
  // For all-blank text the two searches cross, giving an empty string.
  return begin < end ? std::string(begin, end) : std::string();
}

}  // namespace

// ---- ByteSource ----

ByteSource ByteSource::FromFile(const std::string& path) {
  ByteSource source;
  const int fd = OpenToRead(path);
  if (fd < 0) {
    source.error_ = std::strerror(errno);
    return source;
  }
  FileKind kind{};
  uint64_t size = 0;
  if (!DescribeOpenFile(fd, &kind, &size)) {
    source.error_ = std::strerror(errno);
  } else if (kind == FileKind::kFolder) {
    source.error_ = std::strerror(EISDIR);
  } else if (kind != FileKind::kRegular) {
    // A pipe or device could not be read twice, and might never end.
    source.error_ = "not a regular file";
  }
  // On any error the descriptor is closed here rather than kept.
  if (!source.error_.empty()) {
    CloseFile(fd);
    return source;
  }
  source.fd_ = fd;
  source.buffer_ = std::make_unique<char[]>(kFileChunk);
  return source;
}

ByteSource ByteSource::FromMemory(std::string_view bytes, size_t chunk_size) {
  ByteSource source;
  source.memory_ = bytes;
  // Zero means one chunk holding everything; otherwise reads arrive in pieces, e.g. 10 bytes with
  // size 4 come as 4, 4, 2, then empty. The view must outlive the source.
  source.chunk_size_ = chunk_size == 0 ? bytes.size() : chunk_size;
  return source;
}

ByteSource::ByteSource(ByteSource&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      buffer_(std::move(other.buffer_)),
      memory_(std::exchange(other.memory_, {})),
      chunk_size_(other.chunk_size_),
      error_(std::move(other.error_)) {}

ByteSource& ByteSource::operator=(ByteSource&& other) noexcept {
  if (this != &other) {
    // This source's own file is released before it takes over the other's.
    Close();
    fd_ = std::exchange(other.fd_, -1);
    buffer_ = std::move(other.buffer_);
    memory_ = std::exchange(other.memory_, {});
    chunk_size_ = other.chunk_size_;
    error_ = std::move(other.error_);
  }
  return *this;
}

ByteSource::~ByteSource() {
  Close();
}

void ByteSource::Close() {
  if (fd_ >= 0) CloseFile(fd_);
  fd_ = -1;
  buffer_.reset();
  memory_ = {};
}

std::string_view ByteSource::NextChunk() {
  if (fd_ < 0) {
    const std::string_view chunk = memory_.substr(0, chunk_size_);
    memory_.remove_prefix(chunk.size());
    return chunk;
  }
  const int64_t n = ReadSome(fd_, buffer_.get(), kFileChunk);
  // The view points into buffer_ and is only good until the next call.
  if (n > 0) return {buffer_.get(), static_cast<size_t>(n)};
  // Zero means end of file and a negative count an error; both close, so later calls return empty
  // chunks.
  if (n < 0) error_ = std::string("read error: ") + std::strerror(errno);
  Close();
  return {};
}

// ---- FieldReader ----

int FieldReader::Peek() {
  if (ended_) return -1;
  // A used-up chunk is replaced by the next; an empty one ends the input for good.
  if (pos_ == chunk_.size()) {
    chunk_ = source_.NextChunk();
    pos_ = 0;
    if (chunk_.empty()) {
      ended_ = true;
      return -1;
    }
  }
  const int c = static_cast<unsigned char>(chunk_[pos_]);
  if (c == kCtrlZ) {
    ended_ = true;
    source_.Close();
    return -1;
  }
  return c;
}

// Takes the first chunk itself, so it must come before any Peek.
bool FieldReader::SkipByteOrderMark() {
  static constexpr std::string_view kMark = "\xEF\xBB\xBF";
  std::string_view head = source_.NextChunk();
  // A first chunk shorter than the mark is joined with the following ones, so a mark split across
  // chunks still matches; chunk_ then views carried_.
  if (!head.empty() && head.size() < kMark.size()) {
    carried_.assign(head);
    while (carried_.size() < kMark.size()) {
      const std::string_view more = source_.NextChunk();
      if (more.empty()) break;
      carried_.append(more);
    }
    head = carried_;
  }
  chunk_ = head;
  pos_ = 0;
  // Without the mark the position stays at 0 and those bytes are read as text.
  if (head.substr(0, kMark.size()) != kMark) return false;
  pos_ = kMark.size();
  return true;
}

bool FieldReader::AtEnd() {
  return Peek() < 0;
}

int FieldReader::LastTextLine() {
  int last = 0;
  int c;
  while ((c = Peek()) >= 0) {
    // A line holding any byte above the space counts as text, and the rest of it is skipped; 0
    // comes back when no such line follows.
    if (c > ' ') {
      last = line_;
      SkipLine();
    } else if (IsLineEnd(c)) {
      EndLine();
    } else {
      Advance();
    }
  }
  return last;
}

void FieldReader::EndLine() {
  const int c = Peek();
  // CR LF and a lone CR each end one line; only an LF without a CR before it is counted in
  // lf_line_ends_.
  if (c == '\r') {
    Advance();
    if (Peek() == '\n') Advance();
  } else if (c == '\n') {
    Advance();
    Bump(lf_line_ends_);
    if (first_lf_line_ == 0) first_lf_line_ = line_;
  } else {
    // Not at a line end, e.g. at end of input: the line number stays.
    return;
  }
  Bump(line_);
}

// Copies at most `keep` bytes into `out` but returns every byte passed, so a length can exceed
// what was kept.
size_t FieldReader::TakeRestOfLine(std::string& out, size_t keep) {
  size_t passed = 0;
  while (Peek() >= 0) {
    const char* begin = chunk_.data() + pos_;
    const size_t available = chunk_.size() - pos_;
    size_t n = available;  // up to the first CR, LF or Ctrl+Z
    // Each search is limited to the bytes before the stop found so far, so n ends at the earliest
    // of the three.
    for (const char stop : {'\r', '\n', static_cast<char>(kCtrlZ)}) {
      if (const void* at = std::memchr(begin, stop, n)) n = static_cast<const char*>(at) - begin;
    }
    if (out.size() < keep) out.append(begin, std::min(n, keep - out.size()));
    passed += n;
    pos_ += n;
    // n equal to available means the chunk ran out mid-line, so the next Peek refills it and the
    // line continues.
    if (n < available) break;  // at a line end or Ctrl+Z
  }
  return passed;
}

TextField FieldReader::ReadText() {
  TextField field;
  field.line = line_;
  // The whole line is the name, blanks included; its full length is kept so a cut name can be told
  // apart from a short one.
  field.length = TakeRestOfLine(field.kept, kNameKept);
  EndLine();
  return field;
}

void FieldReader::SkipLine() {
  std::string none;
  TakeRestOfLine(none, 0);
  EndLine();
}

NumberField FieldReader::ReadNumber() {
  NumberField field;
  int c;
  // Blanks and whole blank lines before a number are skipped; the first such line is remembered
  // for the findings.
  while ((c = Peek()) >= 0 && c <= ' ') {
    if (IsLineEnd(c)) {
      // Every field begins at the start of a line, so this line held nothing else.
      if (field.blank_line == 0) field.blank_line = line_;
      EndLine();
    } else {
      Advance();
    }
  }
  field.line = line_;
  if (c < 0) {
    field.at_end = true;
    return field;
  }
  // The number is the first run of bytes above the space, cut at kNumberTaken.
  while (field.text.size() < kNumberTaken && (c = Peek()) > ' ') {
    field.text.push_back(static_cast<char>(c));
    Advance();
  }
  TakeRestOfLine(field.ignored, kNameKept);
  EndLine();
  if (const auto value = ParseNumber(field.text)) {
    field.value = *value;
  } else {
    field.readable = false;
  }
  return field;
}

// ---- LevelFileReader ----

LevelFileReader LevelFileReader::Open(const std::string& path) {
  LevelFileReader reader;
  // No passes run, so records_ stays empty and NextRecord gives nothing.
  if (path.empty()) {
    reader.open_error_ = "no file name";
    return reader;
  }
  // The file is opened once per pass; only the first error found is kept.
  reader.FirstPass(ByteSource::FromFile(path));
  reader.StartSecondPass(ByteSource::FromFile(path));
  return reader;
}

LevelFileReader LevelFileReader::FromBytes(std::string bytes, size_t chunk_size) {
  LevelFileReader reader;
  // The shared string keeps the bytes that both sources view alive while the reader lives, also
  // after it is moved.
  reader.bytes_ = std::make_shared<const std::string>(std::move(bytes));
  reader.FirstPass(ByteSource::FromMemory(*reader.bytes_, chunk_size));
  reader.StartSecondPass(ByteSource::FromMemory(*reader.bytes_, chunk_size));
  return reader;
}

void LevelFileReader::FirstPass(ByteSource source) {
  FieldReader reader(std::move(source));
  byte_order_mark_ = reader.SkipByteOrderMark();
  const NumberField last_index = Number(reader, "LastIndex");
  last_index_ = last_index.value;
  last_index_line_ = last_index.line;
  empty_ = last_index.at_end;
  // Saved now, since this pass's reader is dropped on return.
  first_pass_lf_ = reader.lf_line_ends();
  first_pass_first_lf_ = reader.first_lf_line();
  if (open_error_.empty()) open_error_ = reader.source().error();
}

void LevelFileReader::StartSecondPass(ByteSource source) {
  records_ = std::make_unique<FieldReader>(std::move(source));
  records_->SkipByteOrderMark();
  records_->SkipLine();  // the records always begin on line 2
  if (open_error_.empty()) open_error_ = records_->source().error();
  // A negative LastIndex gives no records.
  if (last_index_ < 0) records_done_ = true;
}

NumberField LevelFileReader::Number(FieldReader& reader, const char* field) {
  NumberField number = reader.ReadNumber();
  if (!number.readable) {
    warnings_.push_back(
        {number.line, number.text, std::string(field) + " is not a number, read as 0", field});
  }
  std::string ignored = Trimmed(number.ignored);
  if (!ignored.empty()) {
    ignored_text_.push_back({number.line, std::move(ignored),
                             "text after " + std::string(field) + " is ignored", field});
  }
  return number;
}

void LevelFileReader::Finish() {
  if (!records_) return;
  second_pass_lf_ = records_->lf_line_ends();
  second_pass_first_lf_ = records_->first_lf_line();
  if (open_error_.empty()) open_error_ = records_->source().error();
  records_.reset();
}

std::optional<LevelRecord> LevelFileReader::NextRecord() {
  if (!records_ || records_done_) return std::nullopt;
  // Records 0 to LastIndex are read, e.g. LastIndex 2 gives at most three; records_ is kept so
  // LinesAfterRecords can read on.
  if (next_index_ > last_index_) {
    records_done_ = true;
    return std::nullopt;
  }
  // A file ending early gives fewer records and releases the reader.
  if (records_->AtEnd()) {
    Finish();
    return std::nullopt;
  }
  LevelRecord record;
  record.index = static_cast<int32_t>(next_index_++);
  // The name always takes exactly one line, so a blank line there is an empty name, while numbers
  // skip blank lines.
  TextField name = records_->ReadText();
  record.PictureName = std::move(name.kept);
  record.name_length = name.length;
  record.name_line = name.line;
  const NumberField x = Number(*records_, "StartX");
  const NumberField y = Number(*records_, "StartY");
  const NumberField delay = Number(*records_, "StartDelay");
  record.StartX = x.value;
  record.StartY = y.value;
  record.StartDelay = delay.value;
  record.x_line = x.line;
  record.y_line = y.line;
  record.delay_line = delay.line;
  // The first blank line skipped by x, then y, then delay is the one kept.
  for (const NumberField* field : {&x, &y, &delay}) {
    if (record.blank_line == 0) record.blank_line = field->blank_line;
  }
  return record;
}

LevelFileReader::LineSpan LevelFileReader::LinesAfterRecords() {
  // Only after all LastIndex + 1 records; a file that ended first has already released its reader
  // and gives an empty span.
  if (!records_ || !records_done_) return {};
  LineSpan span;
  span.first = records_->line();
  span.last = records_->LastTextLine();
  Finish();
  if (span.last < span.first) return {};
  return span;
}

int LevelFileReader::lf_line_ends() const {
  // Each pass reads the file from its start, so the one that got further saw them all.
  const int second = records_ ? records_->lf_line_ends() : second_pass_lf_;
  return std::max(first_pass_lf_, second);
}

int LevelFileReader::first_lf_line() const {
  const int second = records_ ? records_->first_lf_line() : second_pass_first_lf_;
  // Zero means that pass saw no bare LF, so it is not a candidate; otherwise the earlier line
  // wins.
  if (first_pass_first_lf_ == 0) return second;
  if (second == 0) return first_pass_first_lf_;
  return std::min(first_pass_first_lf_, second);
}

std::string DescribeWarning(const std::string& file, const LevelWarning& warning) {
  // E.g. a.lvl:3: StartX is not a number, read as 0: "12q", the text quoted with escapes.
  std::string out = file + ":" + std::to_string(warning.line) + ": " + warning.message;
  if (warning.text.empty()) return out;
  out += ": \"";
  out += Escaped(warning.text, EscapeStyle::kQuoted);
  return out + "\"";
}

}  // namespace game
