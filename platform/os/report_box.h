// The game's error report in a window of its own, beside the game's loop: the
// loop polls it, so the game's timers keep firing while the player reads it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace game {

class ReportBox {
 public:
  virtual ~ReportBox() = default;
  // Shows the report, belonging to `owner_window` (the system's handle of a
  // game window; 0 for none). False when it cannot be shown this way.
  virtual bool Start(const std::string& title, const std::string& text, uint64_t owner_window) = 0;
  // True once it is closed (or could not stay open).
  virtual bool Poll() = 0;
  // The process showing it while it is open, 0 when none or not known.
  virtual int64_t ProcessId() const { return 0; }
};

// This system's report box; null where there is none, and the caller shows
// the report some other way.
std::unique_ptr<ReportBox> CreateReportBox();

}  // namespace game
