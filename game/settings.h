// The options the game remembers between runs, and the small text file that
// keeps them: one "key=value" line each, written whole to a temporary file
// and renamed over the old one, so a crash never leaves half a file.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/playfield_fit.h"

namespace game {

struct Settings {
  bool SoundOn = true;
  PlayfieldSize Size = PlayfieldSize::kOneToOne;
  bool Challenge = false;  // the mode: Challenge, or Classic
  bool operator==(const Settings&) const = default;
};

// The playfield sizes in the order the options panel offers them, with the
// panel's wording and the file's word for each.
struct PlayfieldSizeChoice {
  PlayfieldSize size;
  std::string_view label;
  std::string_view key;
};
inline constexpr std::array<PlayfieldSizeChoice, 3> kPlayfieldSizes{{
    {PlayfieldSize::kOneToOne, "1:1", "1:1"},
    {PlayfieldSize::kWholeMultiples, "Whole multiples", "whole"},
    {PlayfieldSize::kFitToScreen, "Fit to screen", "fit"},
}};
const PlayfieldSizeChoice& ChoiceOf(PlayfieldSize size);

// What a settings file holds: the known settings, and every other key with
// its value as it stood, kept so a newer game's settings survive an older one.
struct SettingsText {
  Settings values;
  std::vector<std::pair<std::string, std::string>> others;
};

// Reads a settings file's text. A line is empty, a "#" comment, or
// "key=value"; anything else, or a known key with a value the game does not
// know, makes the whole file damaged: nullopt, with the reason naming the line.
std::optional<SettingsText> ParseSettings(std::string_view text, std::string* problem);
std::string FormatSettings(const SettingsText& text);

class SettingsFile {
 public:
  // An empty path keeps the settings for this run only.
  explicit SettingsFile(std::string path) : path_(std::move(path)) {}

  const std::string& Path() const { return path_; }

  // The settings in the file. A missing file gives the defaults; an
  // unreadable or damaged one gives the defaults and one line on stderr, and
  // is replaced by the next Save.
  Settings Load();
  // Writes the settings, with the other keys read by Load. False with the
  // reason when the file cannot be written; the old file is then untouched.
  bool Save(const Settings& settings, std::string* error);
  // The value of a key the options do not use (as read by Load), or "".
  std::string Other(std::string_view key) const;

 private:
  std::string path_;
  std::vector<std::pair<std::string, std::string>> others_;
};

}  // namespace game
