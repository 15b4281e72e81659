// Modal waits are states of the one loop: they return at once, timers go on
// while they last, idle work (the frames) pauses, and the code that follows a
// wait runs once, when it ends. A browser can only run the game this way.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/application.h"
#include "platform/headless/headless_backend.h"
#include "platform/timer.h"

namespace game {
namespace {

// The backend clock counts kMs units per millisecond, so PassesUntil(250) runs until Now() reaches
// 250000 and log entries divide by kMs to print milliseconds.
constexpr int64_t kMs = 1000;

struct ModalFixture : ::testing::Test {
  HeadlessBackend backend;
  Application app{backend};
  std::vector<std::string> log;
  // Counts passes that reached idle work, so tests can see it pause while a wait lasts.
  int idle_runs = 0;

  ModalFixture() {
    app.AddIdleHandler([this](int64_t&) {
      ++idle_runs;
      return false;
    });
    // The horizon is set far past the 500 ms these tests reach.
    backend.SetHorizon(10'000 * kMs);
  }
  // Runs one loop pass at a time, so the clock may end past ms; it stops early if the app
  // terminates.
  void PassesUntil(int64_t ms) {
    while (backend.Now() < ms * kMs && !app.Terminated()) app.ProcessOnce();
  }
};

TEST_F(ModalFixture, TimersFireAndIdleWorkPausesWhileAWaitLasts) {
  bool over = false;
  TTimer ender(app, "ender", 300, true);
  ender.SetOnTimer([&] {
    log.push_back("ender " + std::to_string(backend.Now() / kMs));
    ender.SetEnabled(false);
    over = true;
  });
  TTimer ticker(app, "ticker", 100, true);
  ticker.SetOnTimer([&] { log.push_back("tick " + std::to_string(backend.Now() / kMs)); });

  // The 100 ms ticker fires at 100 and 200 ms; at 300 ms ender ends the wait, then tick 300 and
  // done 300 follow in that order; tick 400 comes after the wait.
  app.StartModal([&] { return over; },
                 [&] { log.push_back("done " + std::to_string(backend.Now() / kMs)); });
  EXPECT_TRUE(app.InModal());
  EXPECT_TRUE(log.empty()) << "StartModal returns before anything of the wait runs";

  PassesUntil(250);
  EXPECT_EQ(idle_runs, 0);
  PassesUntil(450);
  EXPECT_FALSE(app.InModal());
  EXPECT_GT(idle_runs, 0) << "idle work comes back once the wait has ended";
  const std::vector<std::string> expected = {"tick 100", "tick 200", "ender 300",
                                             "tick 300", "done 300", "tick 400"};
  EXPECT_EQ(log, expected);
}

TEST_F(ModalFixture, AWaitStartedWithinAnotherEndsFirstAndEachDoneRunsOnce) {
  bool outer_over = false, inner_over = false;
  TTimer opener(app, "opener", 100, true);
  opener.SetOnTimer([&] {
    opener.SetEnabled(false);
    // The inner wait starts from a timer callback while the outer one still lasts.
    app.StartModal([&] { return inner_over; }, [&] { log.push_back("inner done"); });
  });
  TTimer closer(app, "closer", 200, true);
  closer.SetOnTimer([&] {
    closer.SetEnabled(false);
    // Both finish at once: the newer one ends first.
    outer_over = inner_over = true;
  });
  // At 200 ms closer finishes both waits at once, so "inner done" must come before "outer done".
  app.StartModal([&] { return outer_over; }, [&] { log.push_back("outer done"); });
  PassesUntil(500);
  const std::vector<std::string> expected = {"inner done", "outer done"};
  EXPECT_EQ(log, expected);
  EXPECT_FALSE(app.InModal());
}

TEST_F(ModalFixture, RunModalWaitsInPassesAndReturnsWhenFinished) {
  bool over = false;
  TTimer ender(app, "ender", 200, true);
  ender.SetOnTimer([&] {
    ender.SetEnabled(false);
    over = true;
  });
  // Unlike StartModal, RunModal does not return until the predicate holds, here at 200 ms.
  app.RunModal([&] { return over; });
  EXPECT_TRUE(over);
  EXPECT_EQ(backend.Now() / kMs, 200);
  EXPECT_EQ(idle_runs, 0);
  EXPECT_FALSE(app.InModal());
}

TEST_F(ModalFixture, TerminateEndsRunModalAndDropsItsWait) {
  TTimer quitter(app, "quitter", 100, true);
  quitter.SetOnTimer([&] { app.Terminate(1); });
  // The predicate never holds, so only Terminate at 100 ms can end this call.
  app.RunModal([] { return false; });
  EXPECT_TRUE(app.Terminated());
  EXPECT_FALSE(app.InModal());
}

}  // namespace
}  // namespace game
