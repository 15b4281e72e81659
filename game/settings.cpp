/*
 * Reads and writes the settings file. ParseSettings splits the text into the known settings and
 * every other key, FormatSettings writes them back with the known keys first, and SettingsFile
 * ties both to a path: Load keeps the other keys in others_ so that the next Save writes them out
 * again beside the chosen settings.
 */
#include "game/settings.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/os/replace_file.h"
#include "platform/utf8_path.h"

namespace game {
namespace {

namespace fs = std::filesystem;

// A settings file is a few lines; anything much longer is not one.
constexpr std::uintmax_t kLargestFile = 64 * 1024;

std::string_view Trim(std::string_view s) {
  // Carriage returns count as blanks, so a file with CRLF line ends reads like one with LF.
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

// Keys and values are printable ASCII without "=" in keys and without line breaks.
bool Printable(std::string_view s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7e) return false;
  return true;
}

}  // namespace

const PlayfieldSizeChoice& ChoiceOf(PlayfieldSize size) {
  for (const PlayfieldSizeChoice& choice : kPlayfieldSizes)
    if (choice.size == size) return choice;
  // An unlisted size falls back to the first choice, 1:1.
  return kPlayfieldSizes[0];
}

std::optional<SettingsText> ParseSettings(std::string_view text, std::string* problem) {
  SettingsText out;
  int number = 0;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    const std::string_view raw = text.substr(0, end);
    // The last line needs no newline: with none found, the rest is the line and the text becomes
    // empty.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    // Blank and comment lines are counted too, so a reported number matches the line in the file.
    ++number;
    const std::string_view line = Trim(raw);
    if (line.empty() || line.front() == '#') continue;
    const auto bad = [&](const std::string& why) {
      *problem = "line " + std::to_string(number) + ": " + why;
      return std::nullopt;
    };
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos) return bad("no \"key=value\"");
    // Splitting at the first "=" lets a value hold "=": "a=b=c" gives key "a" and value "b=c".
    const std::string_view key = Trim(line.substr(0, eq)), value = Trim(line.substr(eq + 1));
    if (key.empty() || !Printable(key) || !Printable(value)) return bad("not a \"key=value\" line");
    // A known key given twice keeps its later value.
    if (key == "sound") {
      if (value != "on" && value != "off") return bad("sound is \"on\" or \"off\"");
      out.values.SoundOn = value == "on";
    } else if (key == "playfield") {
      const PlayfieldSizeChoice* found = nullptr;
      for (const PlayfieldSizeChoice& choice : kPlayfieldSizes)
        if (choice.key == value) found = &choice;
      if (!found) return bad("playfield is \"1:1\", \"whole\" or \"fit\"");
      out.values.Size = found->size;
    } else if (key == "mode") {
      if (value != "classic" && value != "challenge") return bad("mode is \"classic\" or \"challenge\"");
      out.values.Challenge = value == "challenge";
    } else {
      // Other keys keep their file order, duplicates included.
      out.others.emplace_back(key, value);
    }
  }
  // Empty text gives the default settings and no other keys.
  return out;
}

std::string FormatSettings(const SettingsText& text) {
  std::string out = "# The game's options, as last chosen.\n";
  out += std::string("sound=") + (text.values.SoundOn ? "on" : "off") + "\n";
  out += "playfield=" + std::string(ChoiceOf(text.values.Size).key) + "\n";
  out += std::string("mode=") + (text.values.Challenge ? "challenge" : "classic") + "\n";
  for (const auto& [key, value] : text.others) out += key + "=" + value + "\n";
  return out;
}

std::string SettingsFile::Other(std::string_view key) const {
  for (const auto& [k, value] : others_)
    if (k == key) return value;
  return "";
}

Settings SettingsFile::Load() {
  // Cleared first, so a missing or damaged file leaves no keys from an earlier Load for Save to
  // write.
  others_.clear();
  if (path_.empty()) return {};
  std::error_code ec;
  const fs::path file = PathFromUtf8(path_);
  const fs::file_status status = fs::status(file, ec);
  // Checked before the error code, so a missing file gives the defaults without a message.
  if (status.type() == fs::file_type::not_found) return {};
  const auto give_up = [&](const std::string& why) {
    std::fprintf(stderr, "Game: the settings file %s %s; the options start as they were at first\n",
                 path_.c_str(), why.c_str());
    return Settings{};
  };
  if (ec || status.type() != fs::file_type::regular) return give_up("cannot be read");
  const std::uintmax_t size = fs::file_size(file, ec);
  if (ec) return give_up("cannot be read");
  // The size is checked before reading, so an oversized file is never read into memory.
  if (size > kLargestFile) return give_up("is damaged (too long)");
  std::ifstream in(file, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Reading to the end sets eof together with fail, so only a failure short of the end counts.
  if (!in.good() && !in.eof()) return give_up("cannot be read");
  std::string problem;
  std::optional<SettingsText> parsed = ParseSettings(bytes, &problem);
  if (!parsed) return give_up("is damaged (" + problem + ")");
  // others_ is replaced only on a successful parse.
  others_ = std::move(parsed->others);
  return parsed->values;
}

bool SettingsFile::Save(const Settings& settings, std::string* error) {
  // With no path nothing is written and the save counts as done.
  if (path_.empty()) return true;
  const fs::path path = PathFromUtf8(path_);
  std::error_code ec;
  // The directory error is not checked; only ReplaceFile's outcome decides the result.
  if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
  std::string reason;
  if (!ReplaceFile(path_, FormatSettings({settings, others_}), &reason)) {
    *error = "cannot save the settings: " + reason;
    return false;
  }
  return true;
}

}  // namespace game
