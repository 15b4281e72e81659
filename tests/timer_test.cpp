// The rules of the one-shot timers the game is built on.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/application.h"
#include "platform/headless/headless_backend.h"
#include "platform/timer.h"

namespace game {
namespace {

constexpr int64_t kMs = 1000;

struct TimerCase {
  const char* name;
  std::function<void(TTimer&, HeadlessBackend&, Application&)> script;
  std::vector<int64_t> expected_firings_ms;
};
void PrintTo(const TimerCase& c, std::ostream* os) { *os << c.name; }

// Runs the loop up to `until` ms.
void RunTo(Application& app, HeadlessBackend& backend, int64_t until_ms) {
  // The loop ends as soon as Now() reaches the bound, so a firing due exactly at the bound is not
  // recorded; this is why no expected list below contains 5000.
  backend.SetHorizon(until_ms * kMs);
  while (backend.Now() < until_ms * kMs) app.ProcessOnce();
}

class TimerRules : public ::testing::TestWithParam<TimerCase> {};

// Each case starts from a timer built disabled with interval 0, the state that the
// "IntervalZeroNeverFires" and "DisabledNeverFires" cases rely on. The script may advance the loop
// itself with RunTo before the final run to 5000 ms.
TEST_P(TimerRules, FireAsTheGameRelies) {
  HeadlessBackend backend;
  Application app(backend);
  TTimer timer(app, "t", 0, false);
  std::vector<int64_t> fired;
  // Records each firing in whole milliseconds of the backend clock, so the vector can be compared
  // directly with the expected lists.
  timer.SetOnTimer([&] { fired.push_back(backend.Now() / kMs); });
  GetParam().script(timer, backend, app);
  RunTo(app, backend, 5000);
  EXPECT_EQ(fired, GetParam().expected_firings_ms);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TimerRules,
    ::testing::Values(
        TimerCase{"RepeatsUntilDisabled",
                  [](TTimer& t, HeadlessBackend&, Application&) {
                    t.SetInterval(1000);
                    t.SetEnabled(true);
                  },
                  {1000, 2000, 3000, 4000}},
        TimerCase{"EnablingAnEnabledTimerDoesNotRestartIt",
                  [](TTimer& t, HeadlessBackend& b, Application& app) {
                    t.SetInterval(1000);
                    t.SetEnabled(true);
                    // Enabling again at 600 ms must keep the countdown that began at 0, so the
                    // firings stay at 1000, 2000 and so on, not 1600, 2600.
                    RunTo(app, b, 600);
                    t.SetEnabled(true);
                    t.SetEnabled(true);
                  },
                  {1000, 2000, 3000, 4000}},
        TimerCase{"ANewIntervalRestartsTheCountdown",
                  [](TTimer& t, HeadlessBackend& b, Application& app) {
                    t.SetInterval(1000);
                    t.SetEnabled(true);
                    RunTo(app, b, 600);
                    // Changed at 600 ms, the new 2000 ms interval counts from that moment: 600 +
                    // 2000 = 2600, then 4600, and the next would be 6600, past the run.
                    t.SetInterval(2000);
                  },
                  {2600, 4600}},
        TimerCase{"TheSameIntervalChangesNothing",
                  [](TTimer& t, HeadlessBackend& b, Application& app) {
                    t.SetInterval(1000);
                    t.SetEnabled(true);
                    RunTo(app, b, 600);
                    // Setting the interval it already has is not a restart: the firings stay on
                    // the 1000 ms grid instead of moving to 1600.
                    t.SetInterval(1000);
                  },
                  {1000, 2000, 3000, 4000}},
        TimerCase{"IntervalZeroNeverFires",
                  [](TTimer& t, HeadlessBackend&, Application&) { t.SetEnabled(true); },
                  {}},
        TimerCase{"DisabledNeverFires",
                  [](TTimer& t, HeadlessBackend&, Application&) { t.SetInterval(100); }, {}},
        TimerCase{"NoHandlerNeverFires",
                  [](TTimer& t, HeadlessBackend&, Application&) {
                    // Clears the handler set by the test body, so nothing records a firing even
                    // though the timer is armed.
                    t.SetOnTimer(nullptr);
                    t.SetInterval(100);
                    t.SetEnabled(true);
                  },
                  {}},
        TimerCase{"ReenablingAfterDisableStartsAFreshCountdown",
                  [](TTimer& t, HeadlessBackend& b, Application& app) {
                    t.SetInterval(1000);
                    t.SetEnabled(true);
                    // Disabled at 700 ms, before the first firing, and enabled again at 1500 ms:
                    // the countdown starts afresh, giving 1500 + 1000 = 2500, then 3500 and 4500.
                    RunTo(app, b, 700);
                    t.SetEnabled(false);
                    RunTo(app, b, 1500);
                    t.SetEnabled(true);
                  },
                  {2500, 3500, 4500}}),
    [](const auto& info) { return std::string(info.param.name); });

// The timer is built with 1000 ms and disabled, so the first SetEnabled arms it. The second arming
// at 300 ms must not add another firing, and the handler's own disable stops any repeat after 1000
// ms.
TEST(TimerRules, AHandlerThatDisablesItsTimerFiresOnceAndTwoArmingsGiveOneFiring) {
  HeadlessBackend backend;
  Application app(backend);
  TTimer timer(app, "death", 1000, false);
  int fired = 0;
  timer.SetOnTimer([&] {
    ++fired;
    timer.SetEnabled(false);
  });
  timer.SetEnabled(true);
  RunTo(app, backend, 300);
  timer.SetEnabled(true);  // armed again while counting
  RunTo(app, backend, 5000);
  EXPECT_EQ(fired, 1);
}

// static_cast<uint32_t>(-500) wraps to 2^32 - 500 = 4294966796 ms. With the clock at its start,
// the due time must be that many milliseconds in clock units, not a negative or small value.
TEST(TimerRules, AnIntervalAboveTwoToTheThirtyOneMillisecondsCountsWithoutSign) {
  HeadlessBackend backend;
  Application app(backend);
  TTimer timer(app, "start", 0, false);
  timer.SetOnTimer([] {});
  timer.SetInterval(static_cast<uint32_t>(-500));
  timer.SetEnabled(true);
  EXPECT_EQ(timer.Due(), int64_t{4294966796} * kMs);
}

TEST(TimerRules, AnErrorInAHandlerIsReportedAndTheLoopGoesOn) {
  HeadlessBackend backend;
  Application app(backend);
  // Built with a 100 ms interval and already enabled, so it fires at 100, 200 and 300 ms before
  // the run stops at 350 ms, which gives three firings.
  TTimer timer(app, "t", 100, true);
  int fired = 0;
  timer.SetOnTimer([&] {
    ++fired;
    throw std::runtime_error("boom");
  });
  RunTo(app, backend, 350);
  EXPECT_EQ(fired, 3);
  // Each throw from the handler becomes one error report, and the timer keeps firing afterwards.
  // The report text is the exception's message with a full stop added.
  ASSERT_EQ(backend.ErrorReports().size(), 3u);
  EXPECT_EQ(backend.ErrorReports()[0].title, "Game");
  EXPECT_EQ(backend.ErrorReports()[0].text, "boom.");
}

}  // namespace
}  // namespace game
