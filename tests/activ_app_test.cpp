// The activator: message 1426 restores the game and brings it to the front;
// every other message passes untouched.
#include "components/activ_app.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/application.h"
#include "platform/backend.h"
#include "platform/form.h"

namespace game {
namespace {

// The activation message as the game's design names it: window message 1426,
// written here on its own so that a wrong number in the code shows.
constexpr uint32_t kActivationMessage = 1426;

// A backend that records what is done to its windows.
class RecordingBackend : public Backend {
 public:
  struct NoAudio : AudioDevice {
    bool Initialized() const override { return false; }
    std::unique_ptr<SoundBuffer> CreateBuffer(const Wave&, int) override { return nullptr; }
  };

  std::deque<Event> queue;
  std::vector<std::string> log;  // "restore 1", "raise 1"
  std::map<WindowId, bool> minimized;

  int64_t Now() override { return now_; }
  bool PollEvent(Event& event) override {
    if (queue.empty()) return false;
    event = queue.front();
    queue.pop_front();
    return true;
  }
  void WaitUntil(int64_t until) override { now_ = std::max(now_, until); }
  WindowId CreateWindow(const std::string&) override { return ++last_window_; }
  void DestroyWindow(WindowId) override {}
  void ShowWindow(WindowId, bool) override {}
  void RaiseWindow(WindowId id) override { log.push_back("raise " + std::to_string(id)); }
  void RestoreWindow(WindowId id) override {
    log.push_back("restore " + std::to_string(id));
    minimized[id] = false;
  }
  void MinimizeWindow(WindowId id) override { minimized[id] = true; }
  bool IsMinimized(WindowId id) override { return minimized[id]; }
  void WindowSize(WindowId, int& width, int& height) override { width = 80, height = 60; }
  void SetCursor(WindowId, CursorShape, std::optional<Rect>) override {}
  void SetWindowContent(WindowId, const Surface&) override {}
  void PresentFrame(WindowId, const Surface&, Rect) override {}
  bool InitDisplay(WindowId, std::string*) override { return true; }
  AudioDevice& Audio() override { return audio_; }
  void ShowErrorBox(const std::string&, const std::string&) override {}
  bool StartOpenDialog(const OpenDialogRequest&, std::string*) override { return false; }
  std::optional<std::string> PollOpenDialog() override { return std::string(); }

 private:
  int64_t now_ = 0;
  WindowId last_window_ = 0;
  NoAudio audio_;
};

Event MessageEvent(uint32_t number, uint32_t wparam = 0, uint32_t lparam = 0, WindowId window = 0) {
  Event e;
  e.type = EventType::kMessage;
  e.window = window;
  e.number = number;
  e.wparam = wparam;
  e.lparam = lparam;
  return e;
}

class ActivAppTest : public ::testing::Test {
 protected:
  ActivAppTest() {
    form.Show();
    backend.MinimizeWindow(form.Window());
    backend.log.clear();
  }

  // Posts the event and lets the application's loop take it.
  void Deliver(const Event& event) {
    backend.queue.push_back(event);
    app.ProcessOnce();
  }

  std::string Window() const { return std::to_string(form.Window()); }

  RecordingBackend backend;
  Application app{backend};
  Form form{app, "MainForm"};
};

TEST_F(ActivAppTest, ActivateMessageRestoresThenRaisesAndIsHandled) {
  TActivApp activator(app);
  bool handled = false;
  activator.HandleActivateMessage(Message{form.Window(), kActivationMessage, 0, 0}, handled);
  EXPECT_TRUE(handled);
  EXPECT_EQ(backend.log, (std::vector<std::string>{"restore " + Window(), "raise " + Window()}));
  EXPECT_FALSE(backend.IsMinimized(form.Window()));

  // The same through the application's loop, by the installed hook.
  backend.MinimizeWindow(form.Window());
  backend.log.clear();
  Deliver(MessageEvent(kActivationMessage));
  EXPECT_EQ(backend.log, (std::vector<std::string>{"restore " + Window(), "raise " + Window()}));
}

TEST_F(ActivAppTest, WhileInFrontOnlyRaises) {
  TActivApp activator(app);
  backend.RestoreWindow(form.Window());
  backend.log.clear();
  Deliver(MessageEvent(ActivateMessage));
  EXPECT_EQ(backend.log, std::vector<std::string>{"raise " + Window()});
}

TEST_F(ActivAppTest, OtherMessagesPassUnhandledAndUntouched) {
  TActivApp activator(app);
  for (uint32_t number :
       {0u, 1u, 0x0010u, 0x0201u, 1024u, 1425u, 1427u, 1426u + 65536u, 0xFFFFFFFFu}) {
    bool handled = true;  // whatever it was, the hook says "not handled"
    activator.HandleActivateMessage(Message{form.Window(), number, 1426, 1426}, handled);
    EXPECT_FALSE(handled) << number;
  }
  EXPECT_TRUE(backend.log.empty());
  EXPECT_TRUE(backend.IsMinimized(form.Window()));

  // Through the loop, other events still reach their window.
  int closes = 0;
  form.OnClose = [&] { ++closes; };
  Event close;
  close.type = EventType::kWindowClose;
  close.window = form.Window();
  Deliver(close);
  Deliver(MessageEvent(1427, 1, 2, form.Window()));
  EXPECT_EQ(closes, 1);
  EXPECT_TRUE(backend.log.empty());
}

TEST_F(ActivAppTest, WindowAndParametersMakeNoDifference) {
  TActivApp activator(app);
  const std::vector<std::string> expected{"restore " + Window(), "raise " + Window()};
  const Message variants[] = {
      {0, ActivateMessage, 0, 0},
      {form.Window(), ActivateMessage, 0xFFFFFFFF, 0},
      {form.Window(), ActivateMessage, 0, 0xFFFFFFFF},
      {99, ActivateMessage, 1426, 0x80000000},  // no such window
  };
  for (const Message& m : variants) {
    backend.MinimizeWindow(form.Window());
    backend.log.clear();
    bool handled = false;
    activator.HandleActivateMessage(m, handled);
    EXPECT_TRUE(handled);
    EXPECT_EQ(backend.log, expected) << m.window << " " << m.wparam << " " << m.lparam;

    backend.MinimizeWindow(form.Window());
    backend.log.clear();
    Deliver(MessageEvent(m.number, m.wparam, m.lparam, m.window));
    EXPECT_EQ(backend.log, expected) << m.window << " " << m.wparam << " " << m.lparam;
  }
}

TEST_F(ActivAppTest, ReplacesAnEarlierHookWithoutChaining) {
  int earlier = 0;
  app.SetOnMessage([&](const Message&, bool&) { ++earlier; });
  TActivApp activator(app);
  Deliver(MessageEvent(ActivateMessage));
  Deliver(MessageEvent(1427));
  EXPECT_EQ(earlier, 0);
  EXPECT_EQ(backend.log, (std::vector<std::string>{"restore " + Window(), "raise " + Window()}));
}

TEST_F(ActivAppTest, SecondActivatorTakesTheHook) {
  TActivApp first(app);
  TActivApp second(app);
  // One hook answers, once: the second replaced the first instead of chaining.
  Deliver(MessageEvent(ActivateMessage));
  EXPECT_EQ(backend.log, (std::vector<std::string>{"restore " + Window(), "raise " + Window()}));
}

TEST_F(ActivAppTest, DestroyedActivatorLeavesNoDanglingHook) {
  {
    auto first = std::make_unique<TActivApp>(app);
    auto second = std::make_unique<TActivApp>(app);
    second.reset();  // the one holding the hook goes first
    first.reset();
  }
  // The hook stays installed and works on; under the sanitizer build any use
  // of a destroyed activator would stop the test here.
  ASSERT_TRUE(app.HasMessageHook());
  Deliver(MessageEvent(ActivateMessage, 3, 4));
  Deliver(MessageEvent(1427));
  EXPECT_EQ(backend.log, (std::vector<std::string>{"restore " + Window(), "raise " + Window()}));
}

}  // namespace
}  // namespace game
