// One game on the playfield as a plain object: it is given the level, the
// presses and the time, and hands back what happened as events. It owns the
// walkers and the shot marker (on its sprite engine), the game state and the
// game's timers, which count on the session's own clock. Nothing here waits,
// draws to a window or plays a sound.
//
// Every call that takes `now` sets the session's clock without firing what is
// due by then: that is AdvanceTo's (or FireNext's) job, so a caller can keep
// the order in which its own timers and the session's fall due.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/event.h"
#include "platform/picture_list.h"
#include "platform/sprite.h"
#include "platform/surface.h"
#include "platform/timer.h"
#include "rules/game_state.h"
#include "rules/play_events.h"
#include "rules/rules.h"

namespace game {

class PlaySession {
 public:
  // Every frame moves by the same amount, however long it took.
  static constexpr int kMoveCount = 50;

  // `pictures` must outlive the session. Slot 0 starts walking a second
  // after `now`, as after the program's start.
  PlaySession(const PictureList& pictures, int64_t now);
  ~PlaySession();
  PlaySession(const PlaySession&) = delete;
  PlaySession& operator=(const PlaySession&) = delete;

  // The landscape beneath everything; it stays through Restart.
  void SetBackground(const PictureItem& picture);
  BackgroundSprite* Background() const { return background_; }

  // Every walker and shot marker leaves, the state and the timers start
  // afresh, and slot 0 starts walking a second later.
  void Restart(int64_t now);
  // A level's soldier: the slot's walker is made hidden at (x, y), and the
  // slot's start timer shows it after `delay` ms (a negative delay counts
  // without sign: a very long one).
  void PlaceSoldier(int slot, const PictureItem& picture, int x, int y, int32_t delay, int64_t now);
  // A press on the playfield at (x, y) in playfield pixels.
  void Press(MouseButton button, int x, int y, int64_t now);

  // The walkers still walking no longer turn at the edges: they walk off the
  // playfield. Until the next Restart.
  void RunOff() { rules_.running_off = true; }

  // Fires every timer due by `now`, earliest first.
  void AdvanceTo(int64_t now);
  // Fires only the timer due earliest by `now`; false when none is. For a
  // loop that fires its own timers and the session's in one order.
  bool FireNext(int64_t now);
  // When the next timer is due; INT64_MAX when none counts.
  int64_t NextDue() const { return clock_.NextDue(); }
  // Called whenever a timer starts, stops or restarts its countdown.
  std::function<void()> OnClockChange;

  // One frame: every sprite moves, hit scans run, the dead are freed.
  void Step();
  void Draw(Surface& surface);

  // What happened since the last call, in order.
  std::vector<PlayEvent> TakeEvents() { return std::exchange(events_, {}); }

  GameState& State() { return state_; }
  SpriteEngine& Engine() { return engine_; }
  const PictureList& Pictures() const { return rules_.images; }
  TTimer& StartTimer(int slot) { return *start_timers_[slot]; }  // t1 ... t10
  TTimer& Timer2() { return timer2_; }

 private:
  struct Clock : TimerList {
    explicit Clock(PlaySession& session, int64_t start) : session(session), now(start) {}
    int64_t Now() override { return now; }
    void TimerChanged() override {
      if (session.OnClockChange) session.OnClockChange();
    }
    PlaySession& session;
    int64_t now;
  };
  void SetNow(int64_t now);

  Clock clock_;
  GameState state_;
  SpriteEngine engine_;
  std::vector<PlayEvent> events_;
  Rules rules_;
  // Made in the order that settles which of two timers due together fires first.
  TTimer timer2_;
  TTimer pointdead_;
  std::array<std::unique_ptr<TTimer>, kSlotCount> start_timers_;
  std::array<std::unique_ptr<TTimer>, kSlotCount> death_timers_;
  BackgroundSprite* background_ = nullptr;
};

}  // namespace game
