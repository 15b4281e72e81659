/*
 * Keeps challenge mode's best scores as text, one key and score per line; the key is a level's
 * SHA-256 in lowercase hex or the total key. ParseBestScores and FormatBestScores convert between
 * text and table. Load and LoadText replace the table and start empty, logging to stderr, on any
 * damage. Record only raises a score, calls OnRecord and rewrites the whole file, keeping the new
 * best in memory even if the save fails.
 */
#include "game/best_scores.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "level/sha256.h"
#include "platform/os/replace_file.h"
#include "platform/utf8_path.h"

namespace game {
namespace {

namespace fs = std::filesystem;

// About twelve thousand levels; anything much longer is not a scores file.
constexpr std::uintmax_t kLargestFile = 1024 * 1024;

// Newline is not blank: lines are split on it before any trimming.
bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && Blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && Blank(s.back())) s.remove_suffix(1);
  return s;
}

// Takes the next blank-separated word off the front of `s`.
std::string_view NextWord(std::string_view& s) {
  s = Trim(s);
  size_t end = 0;
  while (end < s.size() && !Blank(s[end])) ++end;
  // With nothing left, the word and the rest are both empty, which the parser reports as a missing
  // key or score.
  const std::string_view word = s.substr(0, end);
  s.remove_prefix(end);
  return word;
}

bool IsKey(std::string_view key) {
  if (key == kTotalKey) return true;
  if (key.size() != 64) return false;
  for (char c : key)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

// Decimal digits and nothing else: no sign, no spaces.
std::optional<std::int64_t> ParseScore(std::string_view text) {
  // The digit check refuses signs that from_chars would take, so scores are never negative; a
  // value past int64 range fails with an error and is refused.
  for (char c : text)
    if (c < '0' || c > '9') return std::nullopt;
  std::int64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

void StartAfresh(const std::string& what, const std::string& why) {
  std::fprintf(stderr, "Game: %s %s; the best scores start afresh\n", what.c_str(), why.c_str());
}

}  // namespace

std::string LevelKey(std::string_view level_bytes) { return Sha256Hex(level_bytes); }

std::optional<ScoreTable> ParseBestScores(std::string_view text, std::string* problem) {
  ScoreTable out;
  // Blank and comment lines are counted too, so messages name the file's own line number.
  int number = 0;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = Trim(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    ++number;
    if (line.empty() || line.front() == '#') continue;
    const auto bad = [&](const std::string& why) {
      *problem = "line " + std::to_string(number) + ": " + why;
      return std::nullopt;
    };
    const std::string_view key = NextWord(line), score_text = NextWord(line);
    if (!IsKey(key)) return bad("not a level's SHA-256 or \"total\"");
    if (score_text.empty()) return bad("no score");
    if (!Trim(line).empty()) return bad("more than a key and a score");
    const std::optional<std::int64_t> score = ParseScore(score_text);
    if (!score) return bad("the score is not a whole number the game can keep");
    // A repeated key refuses the whole file rather than keeping either score.
    if (!out.emplace(key, *score).second) return bad(std::string(key) + " is there twice");
  }
  return out;
}

std::string FormatBestScores(const ScoreTable& scores) {
  std::string out = "# Challenge mode's best scores: a level's SHA-256 and its best, and the best total.\n";
  for (const auto& [key, score] : scores) out += key + " " + std::to_string(score) + "\n";
  return out;
}

void BestScores::Load() {
  scores_.clear();
  if (path_.empty()) return;
  const std::string what = "the best scores file " + path_;
  std::error_code ec;
  const fs::path file = PathFromUtf8(path_);
  const fs::file_status status = fs::status(file, ec);
  // A missing file is a normal first run and stays silent.
  if (status.type() == fs::file_type::not_found) return;
  if (ec || status.type() != fs::file_type::regular) return StartAfresh(what, "cannot be read");
  const std::uintmax_t size = fs::file_size(file, ec);
  if (ec) return StartAfresh(what, "cannot be read");
  // The size is checked before reading, so an oversized file is never pulled into memory.
  if (size > kLargestFile) return StartAfresh(what, "is damaged (too long)");
  std::ifstream in(file, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Reading to the end sets eof; only a stream that stopped short of it counts as unreadable.
  if (!in.good() && !in.eof()) return StartAfresh(what, "cannot be read");
  std::string problem;
  std::optional<ScoreTable> parsed = ParseBestScores(bytes, &problem);
  if (!parsed) return StartAfresh(what, "is damaged (" + problem + ")");
  scores_ = std::move(*parsed);
}

void BestScores::LoadText(std::string_view text) {
  scores_.clear();
  std::string problem;
  std::optional<ScoreTable> parsed = ParseBestScores(text, &problem);
  if (!parsed) return StartAfresh("the kept best scores", "are damaged (" + problem + ")");
  scores_ = std::move(*parsed);
}

std::int64_t BestScores::Best(std::string_view key) const {
  const auto found = scores_.find(key);
  return found == scores_.end() ? 0 : found->second;
}

bool BestScores::Record(std::string_view key, std::int64_t score) {
  // A score equal to the best is refused, so the file is not rewritten; with no entry the best is
  // 0, so a score of 0 is never kept.
  if (!IsKey(key) || score <= Best(key)) return false;
  scores_.insert_or_assign(std::string(key), score);
  // OnRecord runs before the save, whether or not the save succeeds.
  if (OnRecord) OnRecord();
  if (path_.empty()) return true;
  const fs::path path = PathFromUtf8(path_);
  std::error_code ec;
  // An error from create_directories is not checked; the save is tried regardless.
  if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
  std::string reason;
  if (!ReplaceFile(path_, FormatBestScores(scores_), &reason))
    std::fprintf(stderr, "Game: cannot save the best scores: %s; the new best counts for this run only\n",
                 reason.c_str());
  return true;
}

}  // namespace game
