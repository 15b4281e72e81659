// The best scores of Challenge mode, and the small text file that keeps them
// beside the settings: one "<level> <score>" line per level played, where the
// level is named by the SHA-256 of its file, so a renamed level keeps its best
// and an edited one starts anew. A "total <score>" line keeps the best total
// of the five-level run. The file is written whole, like the settings.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace game {

// The key of the best total of the five-level run.
inline constexpr std::string_view kTotalKey = "total";

// Best score by key: a level's key, or kTotalKey.
using ScoreTable = std::map<std::string, std::int64_t, std::less<>>;

// The key a level's best score is kept under: the SHA-256 of its file's bytes.
std::string LevelKey(std::string_view level_bytes);

// Reads a best scores file's text. A line is empty, a "#" comment, or a key
// (64 lowercase hex digits, or "total") and a score in decimal digits. Anything
// else, a score too large to keep, or a key given twice makes the whole file
// damaged: nullopt, with the reason naming the line.
std::optional<ScoreTable> ParseBestScores(std::string_view text, std::string* problem);
std::string FormatBestScores(const ScoreTable& scores);

class BestScores {
 public:
  // An empty path keeps the scores for this run only.
  explicit BestScores(std::string path) : path_(std::move(path)) {}

  const std::string& Path() const { return path_; }

  // Reads the file. A missing file gives no scores; an unreadable or damaged
  // one gives no scores and one line on stderr, and is replaced whole by the
  // next save.
  void Load();
  // The best score kept under the key, or 0 when there is none.
  std::int64_t Best(std::string_view key) const;
  // A finished level's (or run's) score. True when it beats the best kept,
  // which it then replaces, and the file is saved at once. A save that fails
  // says so in one line on stderr; the new best still counts for this run.
  bool Record(std::string_view key, std::int64_t score);
  // Runs after a new best was recorded.
  std::function<void()> OnRecord;

  // The scores as the file's text, and taking such a text in, for a game
  // that keeps them somewhere other than a file. Damaged text gives no scores
  // and one line on stderr. The file is not written until the next new best.
  std::string Text() const { return FormatBestScores(scores_); }
  void LoadText(std::string_view text);

 private:
  std::string path_;
  ScoreTable scores_;
};

}  // namespace game
