// levelcheck: shows how the game reads level files (".csh").
//
//   levelcheck [--json] FILE...
//
// For each record it prints the index, the name, x, y and delay as the game
// reads them and what the game does with the record; then the warnings, with
// line numbers. --json prints the same as one JSON object per file and line.
//
// Exit status: 0 when every file loads whole, 1 when the game would stop at a
// missing picture, 2 when a file cannot be read (or the command line is wrong).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "game/inventory.h"
#include "level/level_reader.h"

namespace {

constexpr int kPlayfieldWidth = 800;
constexpr int kPlayfieldHeight = 600;
constexpr int kSlots = 10;
constexpr size_t kNameShown = 200;

enum class Action { kPlaces, kEmptyName, kIgnored, kStops };

struct CheckedRecord {
  game::LevelRecord record;
  Action action = Action::kPlaces;
};

// A warning with a short fixed name of its kind, for programs reading the JSON.
struct Warning {
  const char* kind;
  game::LevelWarning warning;
};

struct Report {
  std::string file;
  std::string error;  // the file cannot be read
  int32_t last_index = 0;
  int last_index_line = 0;
  std::vector<CheckedRecord> records;
  std::vector<Warning> warnings;  // sorted by line; line 0: the file as a whole
  int exit_code = 0;
};

char LowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The picture the game finds for a name: whole names, ASCII case ignored.
const game::PictureSpec* FindPicture(const game::LevelRecord& record) {
  if (record.name_length != record.PictureName.size()) return nullptr;  // longer than any name
  for (const game::PictureSpec& picture : game::kPictures) {
    if (std::equal(picture.name.begin(), picture.name.end(), record.PictureName.begin(),
                   record.PictureName.end(),
                   [](char a, char b) { return LowerAscii(a) == LowerAscii(b); })) {
      return &picture;
    }
  }
  return nullptr;
}

std::string ShownName(const game::LevelRecord& record) {
  if (record.name_length <= kNameShown) return record.PictureName;
  return record.PictureName.substr(0, kNameShown) + "...";
}

std::string RecordLabel(const game::LevelRecord& record) {
  return "record " + std::to_string(record.index);
}

// Warnings about a walker the game places.
void CheckPlacement(const game::LevelRecord& record, const game::PictureSpec& picture,
                    std::vector<Warning>& warnings) {
  const int64_t width = picture.pattern_width > 0 ? picture.pattern_width : picture.width;
  const int64_t height = picture.pattern_height > 0 ? picture.pattern_height : picture.height;
  const int64_t x = record.StartX, y = record.StartY;
  if (x < 0 || y < 0 || x + width > kPlayfieldWidth || y + height > kPlayfieldHeight) {
    warnings.push_back(
        {"outside playfield",
         {record.name_line, "",
          RecordLabel(record) + ": the walker at (" + std::to_string(x) + ", " + std::to_string(y) +
              "), " + std::to_string(width) + " by " + std::to_string(height) +
              ", is not wholly inside the " + std::to_string(kPlayfieldWidth) + " by " +
              std::to_string(kPlayfieldHeight) + " playfield"}});
  }
  if (record.StartDelay == 0) {
    warnings.push_back({"delay 0",
                        {record.name_line, "",
                         RecordLabel(record) + ": delay 0: its start timer never fires, so the " +
                             "walker is never shown"}});
  } else if (record.StartDelay < 0) {
    const uint32_t ms = static_cast<uint32_t>(record.StartDelay);
    warnings.push_back(
        {"negative delay",
         {record.name_line, "",
          RecordLabel(record) + ": delay " + std::to_string(record.StartDelay) + " is taken as " +
              std::to_string(ms) + " ms (over " + std::to_string(ms / 86'400'000u) + " days)"}});
  }
}

Report Check(const std::string& file) {
  Report report;
  report.file = file;
  game::LevelFileReader reader = game::LevelFileReader::Open(file);
  report.last_index = reader.LastIndex();
  report.last_index_line = reader.last_index_line();
  std::vector<Warning> warnings;
  int64_t count = 0;
  bool stopped = false;
  while (auto record = reader.NextRecord()) {
    ++count;
    CheckedRecord checked{std::move(*record)};
    const game::LevelRecord& r = checked.record;
    if (r.index >= kSlots) {
      checked.action = Action::kIgnored;
    } else if (r.PictureName.empty()) {
      checked.action = Action::kEmptyName;
    } else if (const game::PictureSpec* picture = FindPicture(r)) {
      checked.action = Action::kPlaces;
      CheckPlacement(r, *picture, warnings);
    } else {
      checked.action = Action::kStops;
      stopped = true;
    }
    report.records.push_back(std::move(checked));
    if (stopped) break;  // the game reads no further
  }
  if (!reader.open_error().empty()) {
    report.error = reader.open_error();
    report.records.clear();
    report.exit_code = 2;
    return report;
  }
  report.exit_code = stopped ? 1 : 0;
  for (const game::LevelWarning& w : reader.warnings())
    warnings.push_back({"unreadable number", w});
  for (const game::LevelWarning& w : reader.ignored_text()) warnings.push_back({"ignored text", w});
  if (reader.lf_line_ends() > 0) {
    warnings.push_back({"lf line ends",
                        {reader.first_lf_line(), "",
                         std::to_string(reader.lf_line_ends()) +
                             " line(s) end with LF alone, the first here: the game reads them, "
                             "but its earlier versions do not; CR LF line ends work everywhere"}});
  }
  if (!stopped && report.last_index >= 0 && count < int64_t{report.last_index} + 1) {
    warnings.push_back({"file ends early",
                        {0, "",
                         "the file ends after " + std::to_string(count) +
                             " record(s), but LastIndex " + std::to_string(report.last_index) +
                             " asks for " + std::to_string(int64_t{report.last_index} + 1) +
                             "; the rest read as empty and place nothing"}});
  }
  std::stable_sort(warnings.begin(), warnings.end(),
                   [](const Warning& a, const Warning& b) {  // line 0, the file as a whole, last
                     return static_cast<unsigned>(a.warning.line - 1) <
                            static_cast<unsigned>(b.warning.line - 1);
                   });
  report.warnings = std::move(warnings);
  return report;
}

std::string ActionText(const CheckedRecord& checked) {
  switch (checked.action) {
    case Action::kPlaces:
      return "places a walker in slot " + std::to_string(checked.record.index);
    case Action::kEmptyName:
      return "empty name, skipped";
    case Action::kIgnored:
      return "index 10 or more, ignored";
    case Action::kStops:
      return "stops here: picture not found";
  }
  return "";
}

// ---- text output ----

std::string Quoted(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out = "\"";
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += ch;
    } else if (c >= 0x20 && c < 0x7F) {
      out += ch;
    } else {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out + "\"";
}

void PrintText(const Report& report) {
  const char* file = report.file.c_str();
  if (!report.error.empty()) {
    std::printf("%s: cannot be read: %s\n", file, report.error.c_str());
    return;
  }
  std::printf("%s: LastIndex %d (line %d)\n", file, report.last_index, report.last_index_line);
  for (const CheckedRecord& checked : report.records) {
    const game::LevelRecord& r = checked.record;
    std::string name = Quoted(ShownName(r));
    if (r.name_length > kNameShown) name += " (" + std::to_string(r.name_length) + " bytes)";
    std::printf("  record %d (line %d): name %s, x %d, y %d, delay %d: %s\n", r.index, r.name_line,
                name.c_str(), r.StartX, r.StartY, r.StartDelay, ActionText(checked).c_str());
  }
  for (const auto& [kind, w] : report.warnings) {
    std::string where = w.line > 0 ? "line " + std::to_string(w.line) + ": " : "";
    std::string text = w.text.empty() ? "" : ": " + Quoted(w.text);
    std::printf("  warning: %s%s%s\n", where.c_str(), w.message.c_str(), text.c_str());
  }
  if (report.exit_code == 1) {
    const game::LevelRecord& last = report.records.back().record;
    std::printf("%s: stops at record %d: picture %s not found; the records after it are not read\n",
                file, last.index, Quoted(ShownName(last)).c_str());
  } else {
    const auto placed = std::count_if(report.records.begin(), report.records.end(),
                                      [](const auto& c) { return c.action == Action::kPlaces; });
    std::printf("%s: loads whole, %d walker(s) placed\n", file, static_cast<int>(placed));
  }
}

// ---- JSON output ----

std::string Json(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out = "\"";
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += ch;
    } else if (c >= 0x20 && c < 0x7F) {
      out += ch;
    } else {  // control bytes, and single-byte text above ASCII as the same code point
      out += "\\u00";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out + "\"";
}

void PrintJson(const Report& report) {
  std::string out =
      "{\"file\":" + Json(report.file) + ",\"exit\":" + std::to_string(report.exit_code);
  if (!report.error.empty()) {
    out += ",\"result\":\"cannot be read\",\"error\":" + Json(report.error) + "}";
    std::puts(out.c_str());
    return;
  }
  out += ",\"result\":";
  out += report.exit_code == 1 ? "\"stops at a missing picture\"" : "\"loads whole\"";
  out += ",\"last_index\":" + std::to_string(report.last_index) +
         ",\"last_index_line\":" + std::to_string(report.last_index_line) + ",\"records\":[";
  for (size_t i = 0; i < report.records.size(); ++i) {
    const game::LevelRecord& r = report.records[i].record;
    out += (i ? ",{" : "{");
    out += "\"index\":" + std::to_string(r.index) + ",\"line\":" + std::to_string(r.name_line) +
           ",\"name\":" + Json(ShownName(r)) + ",\"name_length\":" + std::to_string(r.name_length) +
           ",\"x\":" + std::to_string(r.StartX) + ",\"y\":" + std::to_string(r.StartY) +
           ",\"delay\":" + std::to_string(r.StartDelay) +
           ",\"action\":" + Json(ActionText(report.records[i])) + "}";
  }
  out += "],\"warnings\":[";
  for (size_t i = 0; i < report.warnings.size(); ++i) {
    const auto& [kind, w] = report.warnings[i];
    out += (i ? ",{" : "{");
    out += "\"line\":" + (w.line > 0 ? std::to_string(w.line) : "null") +
           ",\"kind\":" + Json(kind) + ",\"message\":" + Json(w.message) +
           ",\"text\":" + Json(w.text) + "}";
  }
  out += "]}";
  std::puts(out.c_str());
}

int Usage(std::FILE* to, int code) {
  std::fprintf(to,
               "usage: levelcheck [--json] FILE...\n"
               "Shows how the game reads each level file: every record, what the game does with\n"
               "it, and warnings with line numbers.\n"
               "Exit status: 0 every file loads whole, 1 the game stops at a missing picture,\n"
               "2 a file cannot be read.\n");
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  bool json = false;
  std::vector<std::string> files;
  bool options = true;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (options && arg == "--") {
      options = false;
    } else if (options && arg == "--json") {
      json = true;
    } else if (options && (arg == "--help" || arg == "-h")) {
      return Usage(stdout, 0);
    } else if (options && arg.size() > 1 && arg[0] == '-') {
      std::fprintf(stderr, "levelcheck: unknown option %s\n", argv[i]);
      return Usage(stderr, 2);
    } else {
      files.emplace_back(arg);
    }
  }
  if (files.empty()) return Usage(stderr, 2);

  int status = 0;
  for (const std::string& file : files) {
    const Report report = Check(file);
    if (json) {
      PrintJson(report);
    } else {
      PrintText(report);
    }
    status = std::max(status, report.exit_code);
  }
  return status;
}
