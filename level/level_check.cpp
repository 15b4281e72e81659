#include "level/level_check.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <utility>

#include "level/inventory.h"
#include "level/escaped.h"
#include "platform/picture_list.h"
#include "rules/shooting.h"
#include "rules/walker.h"

namespace game {
namespace {

// Where soldiers can be seen. Once it walks, every soldier shows "Menr" or
// "Menl", whatever picture it started with; both are cut the same way.
struct Field {
  int width = 0, height = 0;  // the playfield: the background picture's size
  int soldier_width = 0, soldier_height = 0;
  int marker_size = 0;  // the shot marker, a square
};
constexpr int kSlots = kSlotCount;
constexpr int64_t kHour = 3'600'000, kDay = 24 * kHour;  // milliseconds

const PictureSpec& Picture(std::string_view name) {
  for (const PictureSpec& picture : kPictures)
    if (picture.name == name) return picture;
  return kPictures.front();  // not reached: the names below are the inventory's
}

int Across(const PictureSpec& p) {
  return p.pattern_width > 0 ? p.pattern_width : p.width;
}
int Down(const PictureSpec& p) {
  return p.pattern_height > 0 ? p.pattern_height : p.height;
}

Field TheField() {
  return {Picture("background1").width, Picture("background1").height, Across(Picture("Menr")),
          Down(Picture("Menr")), Across(Picture("Shot1"))};
}

// The picture the game finds for a name, by the picture list's own rule.
const PictureSpec* FindPicture(std::string_view name) {
  for (const PictureSpec& picture : kPictures) {
    if (SameName(picture.name, name)) return &picture;
  }
  return nullptr;
}

bool IsBlank(char c) {
  return static_cast<unsigned char>(c) <= ' ';
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
bool IsLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Decimal digits with an optional sign, as a level's number reads them.
bool LooksLikeNumber(std::string_view text) {
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) text.remove_prefix(1);
  return !text.empty() && std::all_of(text.begin(), text.end(), IsDigit);
}

std::string Str(int64_t n) {
  return std::to_string(n);
}

// The file's text in a message: bytes beyond printable ASCII as \xNN, and
// shortened after 40 characters.
std::string Shown(std::string_view text) {
  constexpr size_t kShown = 40;
  std::string out = Escaped(text.substr(0, kShown), EscapeStyle::kQuoted);
  if (text.size() > kShown) out += "...";
  return out;
}

// Built piece by piece: GCC 12 at -O3 warns falsely about "literal" + std::string.
std::string Quoted(std::string_view text) {
  std::string quoted = "\"";
  quoted += Shown(text);
  quoted += '"';
  return quoted;
}

std::string Records(int64_t n) {
  return Str(n) + (n == 1 ? " record" : " records");
}

// A word where a number belongs: most likely a picture name, read by a number
// field because the lines before it are shifted.
bool IsWord(std::string_view text) {
  return !text.empty() && IsLetter(text[0]);
}

struct Unreadable {
  std::string kind;
  std::string message;
};

// Why a number's text reads as 0, and what its author most likely meant.
Unreadable ExplainUnreadable(const LevelWarning& w) {
  const std::string& text = w.text;
  const std::string head = w.field + " " + Quoted(text) + " reads as 0";
  if (text.empty()) return {"unreadable number", w.field + " is not a number, read as 0"};
  if (IsWord(text)) {  // LastIndex: in records a word means a shift
    return {"unreadable number",
            head +
                ": the first line should hold the index of the last record; it seems to be "
                "missing"};
  }
  const size_t sign = text[0] == '+' || text[0] == '-' ? 1 : 0;
  size_t i = sign;
  while (i < text.size() && IsDigit(text[i])) ++i;
  const bool hex =
      text[0] == '$' || (text.size() > 1 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'));
  if (hex || i == sign)
    return {"unreadable number", w.field + " " + Quoted(text) + " is not a number, read as 0"};
  if (i == text.size()) {
    return {"unreadable number",
            head + ": it is beyond the range of a number (-2147483648 to 2147483647)"};
  }
  const std::string number = text.substr(0, i);
  const std::string_view rest = std::string_view(text).substr(i + 1);
  const bool digits_follow = !rest.empty() && std::all_of(rest.begin(), rest.end(), IsDigit);
  if (text[i] == ',' && i > sign) {
    std::string joined;
    for (const char c : text)
      if (c != ',') joined += c;
    if (LooksLikeNumber(joined) && joined.size() < 11) {
      return {"glued number",
              head + ", not " + joined + ": a number has no separators (write " + joined + ")"};
    }
  }
  if (text[i] == '.' && digits_follow) {
    if (w.field == "StartDelay" && rest.size() <= 3 && i - sign <= 6) {
      // 1.5 most likely meant seconds: a delay counts milliseconds.
      int64_t ms = std::stoll(text.substr(sign, i - sign)) * 1000;
      int64_t scale = 100;
      for (const char c : rest) {
        ms += (c - '0') * scale;
        scale /= 10;
      }
      if (text[0] == '-') ms = -ms;
      return {"glued number",
              head + ": a delay is whole milliseconds (" + text + " seconds is " + Str(ms) + ")"};
    }
    return {"glued number",
            head + ", not " + number + ": a number has no decimal point (write " + number + ")"};
  }
  return {"glued number", head + ", not " + number + ": text glued to a number makes it 0 (write " +
                              number + ", or " + number + " " + Shown(text.substr(i)) +
                              " with a blank)"};
}

class Checker {
 public:
  explicit Checker(LevelFileReader& reader) : reader_(reader), field_(TheField()) {}

  LevelCheck Run();

 private:
  void Add(Severity severity, std::string kind, int line, std::string message,
           std::string text = "") {
    check_.findings.push_back(
        {severity, std::move(kind), line, std::move(message), std::move(text)});
  }
  void Note(std::string kind, int line, std::string message) {
    Add(Severity::kNote, std::move(kind), line, std::move(message));
  }
  void Warn(std::string kind, int line, std::string message, std::string text = "") {
    Add(Severity::kWarning, std::move(kind), line, std::move(message), std::move(text));
  }

  void CheckNumbers();
  void CheckNames();
  void CheckCount(int64_t read);
  void CheckPlaced(const LevelRecord& r);
  void CheckTogether();
  // Says once that the fields seem shifted, at the first line that shows it.
  void Shifted(int line, std::string what, int blank_line, std::string text);

  LevelFileReader& reader_;
  const Field field_;
  LevelCheck check_;
  std::optional<Finding> shift_;     // the first sign of shifted fields
  bool first_line_missing_ = false;  // which shifts all that follows
  std::set<int> unreadable_lines_;   // numbers that read as 0 and were told about
};

LevelCheck Checker::Run() {
  check_.last_index = reader_.LastIndex();
  check_.last_index_line = reader_.last_index_line();
  int64_t read = 0;
  while (auto record = reader_.NextRecord()) {
    ++read;
    CheckedRecord checked{std::move(*record)};
    const LevelRecord& r = checked.record;
    if (r.index >= kSlots) {
      checked.action = RecordAction::kIgnored;
    } else if (r.name_length == 0) {
      checked.action = RecordAction::kEmptyName;
    } else if (r.name_length == r.PictureName.size() && FindPicture(r.PictureName)) {
      checked.action = RecordAction::kPlaces;
    } else {
      checked.action = RecordAction::kStops;
    }
    check_.records.push_back(std::move(checked));
    if (check_.Stops()) break;  // the game reads no further
  }
  if (!reader_.open_error().empty()) {
    LevelCheck failed;
    failed.error = reader_.open_error();
    return failed;
  }

  if (reader_.byte_order_mark()) {
    Add(Severity::kNote, "byte-order mark", 1,
        "the file starts with a UTF-8 byte-order mark, which the game skips");
  }
  if (reader_.empty()) {
    check_.empty = true;
    check_.records.clear();
    return std::move(check_);
  }
  if (reader_.lf_line_ends() > 0)
    Add(Severity::kNote, "lf line ends", reader_.first_lf_line(), "lines end with LF");
  if (check_.last_index_line > 1) {
    Warn("blank first line", 1,
         "line 1 is blank, so LastIndex is read from line " + Str(check_.last_index_line) +
             ", yet the records still begin on line 2");
  }

  CheckNumbers();
  CheckNames();
  // A missing or blank first line shifts everything after it; that is told already.
  if (shift_ && !first_line_missing_ && check_.last_index_line == 1)
    check_.findings.push_back(std::move(*shift_));
  for (const CheckedRecord& checked : check_.records) {
    const LevelRecord& r = checked.record;
    if (checked.action == RecordAction::kPlaces) {
      CheckPlaced(r);
    } else if (checked.action == RecordAction::kIgnored && r.name_length > 0) {
      Note("ignored record", r.name_line,
           "record " + Str(r.index) + ": the game places soldiers from records 0 to 9 only; " +
               "this one places nobody");
    }
  }
  CheckTogether();
  CheckCount(read);

  std::stable_sort(check_.findings.begin(), check_.findings.end(),
                   [](const Finding& a, const Finding& b) { return a.line < b.line; });
  return std::move(check_);
}

void Checker::Shifted(int line, std::string what, int blank_line, std::string text) {
  // What follows a shift is shifted too: only the first line that shows it is told.
  if (shift_ && shift_->line <= line) return;
  std::string message = what + ": a line seems to be missing or empty before line " + Str(line);
  if (blank_line > 0 && blank_line < line) {
    message = what + ": line " + Str(blank_line) +
              " is empty, and a number skips empty lines, so the fields after it moved up a line";
  }
  shift_ = Finding{Severity::kWarning, "shifted record", line, std::move(message), std::move(text)};
}

void Checker::CheckNumbers() {
  std::map<int, const LevelRecord*> record_of_line;  // by the lines of its numbers
  for (const CheckedRecord& checked : check_.records) {
    const LevelRecord& r = checked.record;
    for (const int line : {r.x_line, r.y_line, r.delay_line}) record_of_line.emplace(line, &r);
  }
  for (const LevelWarning& w : reader_.warnings()) {
    unreadable_lines_.insert(w.line);
    const auto found = record_of_line.find(w.line);
    if (IsWord(w.text) && found != record_of_line.end()) {
      const LevelRecord& r = *found->second;
      Shifted(w.line,
              "record " + Str(r.index) + ": " + w.field + " is the word " + Quoted(w.text) +
                  ", read as 0",
              r.blank_line, w.text);
    } else {
      // A word for LastIndex: the first line is missing, which shifts all after it.
      if (IsWord(w.text)) first_line_missing_ = true;
      Unreadable why = ExplainUnreadable(w);
      Warn(std::move(why.kind), w.line, std::move(why.message), w.text);
    }
  }
}

void Checker::CheckNames() {
  for (const CheckedRecord& checked : check_.records) {
    const LevelRecord& r = checked.record;
    const std::string_view name = Trimmed(r.PictureName);
    if (r.name_length == r.PictureName.size() && LooksLikeNumber(name)) {
      Shifted(r.name_line,
              "record " + Str(r.index) + ": the picture name " + Quoted(name) + " is a number", 0,
              r.PictureName);
    } else if (checked.action == RecordAction::kStops && name.size() < r.PictureName.size() &&
               FindPicture(name)) {
      const bool at_end = IsBlank(r.PictureName.back()), at_start = IsBlank(r.PictureName.front());
      Warn("blank in name", r.name_line,
           "record " + Str(r.index) + ": the picture " + Quoted(name) + " is not found because " +
               (at_start && at_end ? "the blanks around it are"
                : at_end           ? "the blank after it is"
                                   : "the blank before it is") +
               " part of the name",
           r.PictureName);
    }
  }
}

void Checker::CheckCount(int64_t read) {
  if (check_.Stops()) return;  // the game reads no further anyway
  const int64_t asked = int64_t{check_.last_index} + 1;
  const std::string last_index = "LastIndex " + Str(check_.last_index);
  if (check_.last_index >= 0 && read < asked) {
    Warn("file ends early", check_.last_index_line,
         last_index + " reads " + Records(asked) + ", but the file ends after " + Str(read) +
             "; the rest read as empty and place nothing");
    return;
  }
  const LevelFileReader::LineSpan rest = reader_.LinesAfterRecords();
  if (rest.first == 0) return;
  const int64_t lines = int64_t{rest.last} - rest.first + 1;
  if (lines >= 4) {
    const int64_t whole = std::max<int64_t>(asked, 0) + lines / 4;
    Warn("count too low", check_.last_index_line,
         last_index + (asked > 0 ? " reads " + Records(asked) : " reads no record") + "; " +
             Str(whole) + (whole == 1 ? " follows" : " follow") + "; did you mean " +
             Str(whole - 1) + "?");
  } else {
    Warn("lines not read", rest.first,
         lines == 1 ? "this line follows the last record and is not read"
                    : "lines " + Str(rest.first) + " to " + Str(rest.last) +
                          " follow the last record and are not read");
  }
}

void Checker::CheckPlaced(const LevelRecord& r) {
  const std::string label = "record " + Str(r.index) + ": ";
  const int64_t x = r.StartX, y = r.StartY;
  const int64_t w = field_.soldier_width, h = field_.soldier_height;
  // A soldier walks when its start timer fires; slot 0's may walk, unseen, before.
  const bool walks = r.StartDelay != 0 || r.index == 0;
  const std::string rows = "(rows 0 to " + Str(field_.height - 1) + ")";

  if (unreadable_lines_.count(r.y_line)) {
    // Told already: the number reads as 0.
  } else if (y >= field_.height || y + h <= 0) {
    // A shot's marker reaches a little beyond the playfield's edges.
    const int64_t reach_top = -kMarkerOffset;
    const int64_t reach_bottom = field_.height - 1 - kMarkerOffset + field_.marker_size - 1;
    const bool shootable = y <= reach_bottom && y + h - 1 >= reach_top;
    std::string message = label + "at Y " + Str(y) + " the soldier is wholly " +
                          (y >= field_.height ? "below" : "above") + " the playfield " + rows +
                          ": it is never visible";
    if (!shootable) message += " and cannot be shot";
    if (walks) message += ", yet it still turns the others";
    Warn("never visible", r.y_line, std::move(message));
  } else if (y + kFeetRow < kGrassTop) {
    Warn("in the sky", r.y_line,
         label + "at Y " + Str(y) + " the soldier's feet are on row " + Str(y + kFeetRow) +
             ", above the grass (rows " + Str(kGrassTop) + " to " + Str(field_.height - 1) +
             "): it walks in the sky");
  } else if (y + kFeetRow >= field_.height) {
    Warn("feet below", r.y_line,
         label + "at Y " + Str(y) + " the soldier's feet are on row " + Str(y + kFeetRow) +
             ", below the playfield " + rows);
  }

  const std::string columns = "(columns 0 to " + Str(field_.width - 1) + ")";
  if (unreadable_lines_.count(r.x_line)) {
    // Told already: the number reads as 0.
  } else if (x >= field_.width || x + w <= 0) {
    Warn("out of sight", r.x_line,
         label + "at X " + Str(x) + " the soldier starts out of sight, " +
             (x < 0 ? "left" : "right") + " of the playfield " + columns +
             "; it comes into view only as it walks in");
  } else if (x < 0 || x + w > field_.width) {
    Warn("partly outside", r.x_line,
         label + "at X " + Str(x) + " the soldier starts partly " + (x < 0 ? "left" : "right") +
             " of the playfield " + columns);
  }

  // Every step of a soldier beyond an end of the walking range sets the
  // group's direction back towards it.
  if (walks && !unreadable_lines_.count(r.x_line) && (x < kLeftEdge || x > kRightEdge)) {
    const bool right = x > kRightEdge;
    const int64_t end = static_cast<int64_t>(right ? kRightEdge : kLeftEdge);
    Warn("outside the walk", r.x_line,
         label + "at X " + Str(x) + " the soldier starts " + (right ? "right" : "left") +
             " of the walking range (X " + Str(static_cast<int64_t>(kLeftEdge)) + " to " +
             Str(static_cast<int64_t>(kRightEdge)) + "): from its first step every soldier walks " +
             (right ? "left" : "right") + ", until it is back at X " + Str(end));
  }

  if (r.StartDelay == 0 && !unreadable_lines_.count(r.delay_line)) {
    Warn("delay 0", r.delay_line,
         label + "delay 0: its start timer never fires, so the soldier is never shown");
  } else if (r.StartDelay < 0) {
    const uint32_t ms = static_cast<uint32_t>(r.StartDelay);
    Warn("negative delay", r.delay_line,
         label + "delay " + Str(r.StartDelay) + " is taken as " + Str(ms) + " ms (over " +
             Str(ms / 86'400'000u) + " days)");
  } else if (r.StartDelay > kHour) {
    const int64_t ms = r.StartDelay;
    Warn("long delay", r.delay_line,
         label + "delay " + Str(ms) + " ms: the soldier appears only after " +
             (ms >= 2 * kDay ? Str(ms / kDay) + " days"
                             : Str(ms / kHour) + (ms / kHour == 1 ? " hour" : " hours")));
  }
  if (r.index == 0 && r.StartDelay > 0) {
    Note("early start", r.delay_line,
         label + "slot 0's soldier walks, unseen, from the start of the level and appears "
                 "after its delay where it has walked to");
  }
}

void Checker::CheckTogether() {
  // Soldiers whose start timers fire at once start walking in the same frame.
  // When they are as far apart as the ends, one of them is at or past an end
  // whenever another is at the other: the group turns every few steps, and
  // only as the turns squeeze them 10 pixels closer each time do the swings
  // grow. Slot 0's soldier may be walking, unseen, since the load, so it is
  // left out.
  std::map<int32_t, std::vector<const LevelRecord*>> by_delay;
  for (const CheckedRecord& checked : check_.records) {
    const LevelRecord& r = checked.record;
    if (checked.action == RecordAction::kPlaces && r.index > 0 && r.StartDelay > 0)
      by_delay[r.StartDelay].push_back(&r);
  }
  const int64_t span = static_cast<int64_t>(kRightEdge - kLeftEdge);
  for (const auto& [delay, group] : by_delay) {
    const auto [left, right] = std::minmax_element(
        group.begin(), group.end(),
        [](const LevelRecord* a, const LevelRecord* b) { return a->StartX < b->StartX; });
    const LevelRecord& a = **left;
    const LevelRecord& b = **right;
    if (int64_t{b.StartX} - a.StartX < span) continue;
    const LevelRecord& first = a.index < b.index ? a : b;
    const LevelRecord& second = a.index < b.index ? b : a;
    Warn("back and forth", second.x_line,
         "records " + Str(first.index) + " and " + Str(second.index) +
             " start walking together (delay " + Str(delay) + ") at X " + Str(first.StartX) +
             " and X " + Str(second.StartX) + ", " + Str(span) +
             " or more apart, so they keep turning each other at the ends (X " +
             Str(static_cast<int64_t>(kLeftEdge)) + " and X " +
             Str(static_cast<int64_t>(kRightEdge)) +
             "): every soldier walks back and forth almost in place, each swing a little "
             "wider than the last");
  }
}

}  // namespace

int LevelCheck::Placed() const {
  return static_cast<int>(std::count_if(records.begin(), records.end(), [](const auto& c) {
    return c.action == RecordAction::kPlaces;
  }));
}

LevelCheck CheckLevel(LevelFileReader& reader) {
  return Checker(reader).Run();
}

LevelCheck CheckLevelFile(const std::string& path) {
  LevelFileReader reader = LevelFileReader::Open(path);
  return CheckLevel(reader);
}

LevelCheck CheckLevelBytes(std::string bytes) {
  LevelFileReader reader = LevelFileReader::FromBytes(std::move(bytes));
  return CheckLevel(reader);
}

std::string DescribeAction(const CheckedRecord& checked) {
  switch (checked.action) {
    case RecordAction::kPlaces:
      return "places a soldier in slot " + Str(checked.record.index);
    case RecordAction::kEmptyName:
      return "empty name, skipped";
    case RecordAction::kIgnored:
      return "index 10 or more, ignored";
    case RecordAction::kStops:
      return "stops here: picture not found";
  }
  return "";
}

}  // namespace game
