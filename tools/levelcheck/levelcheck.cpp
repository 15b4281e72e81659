// levelcheck: shows how the game reads level files (".csh").
//
//   levelcheck [--json] FILE...
//   levelcheck --link [--url PAGE] FILE...
//
// For each record it prints the index, the name, x, y and delay as the game
// reads them and what the game does with the record; then the warnings and
// notes, each with the line of the field it is about. --json prints the same
// as one JSON object per file and line. The analysis is the level library's
// (level/level_check.h); this is its command line. --link prints, for each
// file, the link that plays it on the game's page at PAGE (by default
// "index.html"), as the level editor's Ctrl+Shift+C makes it.
//
// Exit status: 0 when every file loads whole, 1 when the game would stop at a
// missing picture, 2 when a file cannot be read (or the command line is wrong).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "level/escaped.h"
#include "level/level_check.h"
#include "level/level_link.h"
#include "platform/file_bytes.h"

namespace {

constexpr size_t kNameShown = 200;

struct Report {
  std::string file;
  game::LevelCheck check;
  int exit_code = 0;
};

Report Check(const std::string& file) {
  Report report{file, game::CheckLevelFile(file)};
  report.exit_code = !report.check.error.empty() ? 2 : report.check.Stops() ? 1 : 0;
  return report;
}

std::string ShownName(const game::LevelRecord& record) {
  if (record.name_length <= kNameShown) return record.PictureName;
  return record.PictureName.substr(0, kNameShown) + "...";
}

const char* SeverityName(game::Severity severity) {
  return severity == game::Severity::kNote ? "note" : "warning";
}

// ---- text output ----

std::string Quoted(std::string_view text) {
  std::string out = "\"";
  out += game::Escaped(text, game::EscapeStyle::kQuoted);
  return out + "\"";
}

void PrintText(const Report& report) {
  const char* file = report.file.c_str();
  const game::LevelCheck& check = report.check;
  if (!check.error.empty()) {
    std::printf("%s: cannot be read: %s\n", file, check.error.c_str());
    return;
  }
  if (check.empty) {
    std::printf("%s: empty: places no one\n", file);
  } else {
    std::printf("%s: LastIndex %d (line %d)\n", file, check.last_index, check.last_index_line);
  }
  for (const game::CheckedRecord& checked : check.records) {
    const game::LevelRecord& r = checked.record;
    std::string name = Quoted(ShownName(r));
    if (r.name_length > kNameShown) name += " (" + std::to_string(r.name_length) + " bytes)";
    std::printf("  record %d (line %d): name %s, x %d, y %d, delay %d: %s\n", r.index, r.name_line,
                name.c_str(), r.StartX, r.StartY, r.StartDelay,
                game::DescribeAction(checked).c_str());
  }
  for (const game::Finding& f : check.findings) {
    std::printf("  %s: line %d: %s\n", SeverityName(f.severity), f.line, f.message.c_str());
  }
  if (check.empty) return;
  if (check.Stops()) {
    const game::LevelRecord& last = check.records.back().record;
    std::printf("%s: stops at record %d: picture %s not found; the records after it are not read\n",
                file, last.index, Quoted(ShownName(last)).c_str());
  } else {
    const int placed = check.Placed();
    std::printf("%s: loads whole, %d soldier%s placed\n", file, placed, placed == 1 ? "" : "s");
  }
}

// ---- JSON output ----

// Control bytes, and single-byte text above ASCII as the same code point.
std::string Json(std::string_view text) {
  std::string out = "\"";
  out += game::Escaped(text, game::EscapeStyle::kJson);
  return out + "\"";
}

std::string JsonFindings(const game::LevelCheck& check, game::Severity severity) {
  std::string out = "[";
  for (const game::Finding& f : check.findings) {
    if (f.severity != severity) continue;
    out += out.size() > 1 ? ",{" : "{";
    out += "\"line\":" + std::to_string(f.line) + ",\"kind\":" + Json(f.kind) +
           ",\"message\":" + Json(f.message) + ",\"text\":" + Json(f.text) + "}";
  }
  return out + "]";
}

void PrintJson(const Report& report) {
  const game::LevelCheck& check = report.check;
  std::string out =
      "{\"file\":" + Json(report.file) + ",\"exit\":" + std::to_string(report.exit_code);
  if (!check.error.empty()) {
    out += ",\"result\":\"cannot be read\",\"error\":" + Json(check.error) + "}";
    std::puts(out.c_str());
    return;
  }
  out += ",\"result\":";
  out += check.empty     ? "\"empty: places no one\""
         : check.Stops() ? "\"stops at a missing picture\""
                         : "\"loads whole\"";
  if (check.empty) {
    out += ",\"last_index\":null,\"last_index_line\":null";
  } else {
    out += ",\"last_index\":" + std::to_string(check.last_index) +
           ",\"last_index_line\":" + std::to_string(check.last_index_line);
  }
  out += ",\"placed\":" + std::to_string(check.Placed()) + ",\"records\":[";
  for (size_t i = 0; i < check.records.size(); ++i) {
    const game::LevelRecord& r = check.records[i].record;
    out += (i ? ",{" : "{");
    out += "\"index\":" + std::to_string(r.index) + ",\"line\":" + std::to_string(r.name_line) +
           ",\"name\":" + Json(ShownName(r)) + ",\"name_length\":" + std::to_string(r.name_length) +
           ",\"x\":" + std::to_string(r.StartX) + ",\"y\":" + std::to_string(r.StartY) +
           ",\"delay\":" + std::to_string(r.StartDelay) +
           ",\"x_line\":" + std::to_string(r.x_line) + ",\"y_line\":" + std::to_string(r.y_line) +
           ",\"delay_line\":" + std::to_string(r.delay_line) +
           ",\"action\":" + Json(game::DescribeAction(check.records[i])) + "}";
  }
  out += "],\"warnings\":" + JsonFindings(check, game::Severity::kWarning) +
         ",\"notes\":" + JsonFindings(check, game::Severity::kNote) + "}";
  std::puts(out.c_str());
}

// Prints the file's link; the exit status for it.
int PrintLink(const std::string& page, const std::string& file) {
  std::vector<uint8_t> bytes;
  std::string reason;
  if (!game::ReadFileBytes(file, game::kMaxLinkedLevel + 1, &bytes, &reason)) {
    std::printf("%s: cannot be read: %s\n", file.c_str(), reason.c_str());
    return 2;
  }
  const std::optional<std::string> link = game::ShareLink(
      page, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  if (!link) {
    std::printf("%s: too large for a link (64 KiB at most)\n", file.c_str());
    return 2;
  }
  std::puts(link->c_str());
  return 0;
}

int Usage(std::FILE* to, int code) {
  std::fprintf(to,
               "usage: levelcheck [--json] FILE...\n"
               "       levelcheck --link [--url PAGE] FILE...\n"
               "Shows how the game reads each level file: every record, what the game does with\n"
               "it, and warnings and notes with line numbers. --link prints the link that plays\n"
               "each file on the game's page at PAGE (by default index.html).\n"
               "Exit status: 0 every file loads whole, 1 the game stops at a missing picture,\n"
               "2 a file cannot be read.\n");
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  bool json = false, link = false;
  std::string page = "index.html";
  std::vector<std::string> files;
  bool options = true;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (options && arg == "--") {
      options = false;
    } else if (options && arg == "--json") {
      json = true;
    } else if (options && arg == "--link") {
      link = true;
    } else if (options && arg == "--url" && i + 1 < argc) {
      page = argv[++i];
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
    if (link) {
      status = std::max(status, PrintLink(page, file));
      continue;
    }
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
