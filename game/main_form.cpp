/*
 * Runs the main window: a frame timer advances the play, draws it and then lets OnDrawOver paint
 * on top, and a play timer fires the play's next due event at its time. The play runs on a
 * pausable clock, so PlayNow and the play timer skip the time spent paused. NewGame, PlayLevel,
 * LoadGame and NewGameWithLevel only set what is pending and start the startup timer; startupTimer
 * then loads pending text, a pending file or the dialog's choice. Hooks such as OnPlayfieldPress,
 * OnKey and OnLevelPlaced let a mode like Challenge step in first.
 */
#include "game/main_form.h"

#include <cstring>
#include <limits>
#include <utility>

#include "level/inventory.h"
#include "game/start_screen.h"
#include "level/level_loader.h"
#include "platform/application.h"

namespace game {
namespace {
constexpr Pixel kButtonFace = Rgb(240, 240, 240);
}  // namespace

TMainForm::TMainForm(Application& app, GameAssets& assets)
    : Form(app, "MainForm"),
      DXDraw(*this, kPlayfieldWidth, kPlayfieldHeight),
      DXTimer(app),
      ImageList(assets.pictures),
      DXWaveList(app.backend().Audio()),
      Play(assets.pictures, app.Now()),
      PlayTimers(app, "play", 0, false),
      Startup1(app, "Startup1", 1, true),
      startup(app, "startup", 1000, false),
      OpenDialog1(app),
      App(app) {
  Color = kButtonFace;
  Cursor = CursorShape::kHandPoint;
  Menu = &MainMenu1;
  OnClose = [&app] { app.Terminate(0); };

  for (size_t i = 0; i < assets.sounds.size(); ++i)
    DXWaveList.Add(std::string(kSounds[i].name), assets.sounds[i]);

  PlayTimers.SetOnTimer([this] {
    Play.FireNext(PlayNow());
    AfterPlay();
  });
  // Whenever the play's clock changes, the play timer is set again to its next due time.
  Play.OnClockChange = [this] { KeepPlayTimersDue(); };
  KeepPlayTimersDue();
  Startup1.SetOnTimer([this] { Startup1Timer(); });
  startup.SetOnTimer([this] { startupTimer(); });

  // The menu shows nothing; its one item carries Alt+M.
  Menu1.Caption = "Menu";
  Menu1.Visible = false;
  Menu1.ShortCut = 32845;
  Menu1.OnClick = [this] { Menu1Click(); };
  MainMenu1.Items.push_back(&Menu1);

  OpenDialog1.Filter = "csh|*.csh";
  OpenDialog1.DefaultExt = "csh";
  OpenDialog1.InitialDir = assets.levels_dir;
  FirstLevel = assets.levels_dir + "/level1.csh";

  DXDraw.OnInitialize = [this] { DXDrawInitialize(); };
  DXDraw.OnMouseDown = [this](MouseButton button, uint32_t, int x, int y) {
    // A hook that swallows the press keeps it from the play.
    if (OnPlayfieldPress && OnPlayfieldPress(button, x, y)) return;
    Play.Press(button, x, y, PlayNow());
    AfterPlay();
  };
  DXTimer.OnTimer = [this](int lag) { DXTimerTimer(lag); };

  app.Guard([this] { FormCreate(); });
}

TMainForm::~TMainForm() = default;

void TMainForm::FormCreate() {
  std::memcpy(DXDraw.ColorTable, ImageList.ColorTable, sizeof DXDraw.ColorTable);
  std::memcpy(DXDraw.DefColorTable, ImageList.ColorTable, sizeof DXDraw.DefColorTable);
  DXDraw.ApplyImagePalette();
  Play.SetBackground(ImageList.FindPicture("background1"));
}

// With paused_for_ at 2000000 and the app at 9000000, play time is 7000000; while paused it stays
// at paused_since_ minus paused_for_.
int64_t TMainForm::PlayNow() { return (paused_ ? paused_since_ : app().Now()) - paused_for_; }

void TMainForm::SetPaused(bool paused) {
  if (paused == paused_) return;
  if (paused) {
    paused_since_ = app().Now();
  } else {
    // Each pause's length is added on resume, so play time goes on where it stopped.
    paused_for_ += app().Now() - paused_since_;
  }
  paused_ = paused;
  KeepPlayTimersDue();
}

void TMainForm::AfterPlay() {
  for (const PlayEvent& event : Play.TakeEvents()) {
    if (event.kind == PlayEventKind::kSound) DXWaveList.PlayWave(event.sound);
    // Events are drained once: sounds play here, then the hook hears every event.
    if (OnPlayEvent) OnPlayEvent(event);
  }
  // Pressing or firing may change the next due time, so the timer is set again.
  KeepPlayTimersDue();
}

void TMainForm::KeepPlayTimersDue() {
  const int64_t due = Play.NextDue();
  if (paused_ || due == std::numeric_limits<int64_t>::max())
    PlayTimers.SetEnabled(false);
  else
    PlayTimers.RunAt(due + paused_for_);
}

void TMainForm::DXDrawInitialize() { DXTimer.SetEnabled(true); }

void TMainForm::DXTimerTimer(int /*lag_count*/) {
  if (!paused_) {
    Play.AdvanceTo(PlayNow());
    Play.Step();
    AfterPlay();
  }
  DXDraw.FillSurface(0);
  // Before the draw surface is ready, the frame stops after clearing.
  if (!DXDraw.Initialized()) return;
  Play.Draw(DXDraw.BackSurface());
  if (OnDrawOver) OnDrawOver(DXDraw.BackSurface());
  DXDraw.Flip();
}

void TMainForm::Startup1Timer() {
  Form3->Show();
  Startup1.SetEnabled(false);
}

void TMainForm::startupTimer() {
  startup.SetEnabled(false);
  Form3->Hide();
  // The playfield comes back even when the load stops at a missing picture,
  // so the game never ends up with no window.
  struct ShowAfterwards {
    TMainForm& form;
    const bool* unless = nullptr;
    ~ShowAfterwards() {
      if (!unless || !*unless) form.SetVisible(true);
    }
  };
  if (pending_text_) {
    ShowAfterwards show{*this};
    LevelFileReader reader = LevelFileReader::FromBytes(std::exchange(pending_text_, std::nullopt).value());
    PlaceLevel(Play, reader, "the edited level", PlayNow());
    return;
  }
  if (!pending_level_.empty()) {
    ShowAfterwards show{*this};
    const std::string file = std::exchange(pending_level_, std::string());
    LoadAndTell(file, [&] { LoadLevelFile(Play, file, PlayNow()); });
    return;
  }
  // The loop waits for the dialog as one of its states; the load follows.
  bool started = false;
  // This guard shows the form only if ExecuteThen throws before started is set; otherwise the
  // callback's guard shows it after the choice.
  ShowAfterwards show_if_not_started{*this, &started};
  OpenDialog1.ExecuteThen([this](bool chosen) {
    ShowAfterwards show{*this};
    if (!chosen) return;
    LoadAndTell(OpenDialog1.FileName, [&] { LoadChosenLevel(Play, OpenDialog1, chosen, PlayNow()); });
  });
  started = true;
}

void TMainForm::LoadAndTell(const std::string& file, const std::function<void()>& load) {
  // A load stopped by a missing picture has placed the soldiers before it:
  // they are the level that is played.
  try {
    load();
  } catch (...) {
    // Even a failed load placed soldiers, so the hook hears of it before the error goes on.
    if (OnLevelPlaced) OnLevelPlaced(file);
    throw;
  }
  if (OnLevelPlaced) OnLevelPlaced(file);
}

void TMainForm::NewGame() {
  // The hook runs before the load is queued, so Challenge is already waiting when the level is
  // placed.
  if (OnGameStart) OnGameStart(GameStart::kNewGame);
  PlayLevel(FirstLevel);
}

void TMainForm::PlayLevel(const std::string& file) {
  StartAfresh();
  pending_level_ = file;
  startup.SetEnabled(true);
}

void TMainForm::NewGameWithLevel(std::string level_text) {
  if (OnGameStart) OnGameStart(GameStart::kTest);
  StartAfresh();
  pending_text_ = std::move(level_text);
  startup.SetEnabled(true);
}

void TMainForm::StartAfresh() {
  SetPaused(false);
  // As after the program's start, slot 0 starts walking a second later.
  Play.Restart(PlayNow());
  // A restart within the second before a load places only the new level.
  pending_level_.clear();
  pending_text_.reset();
}

bool TMainForm::KeyDown(int key, uint32_t shift) {
  if (OnKey && OnKey(key, shift)) return true;
  // Escape with no shift leaves a tested level, when a test is running.
  if (!OnLeaveTest || key != kKeyEscape || shift != 0) return false;
  OnLeaveTest();
  return true;
}

void TMainForm::SetPlayfieldSize(PlayfieldSize size) {
  DXDraw.SetSize(size);
  Color = Centred(size) ? Rgb(0, 0, 0) : kButtonFace;
  Invalidate();
}

void TMainForm::LoadGame() {
  if (OnGameStart) OnGameStart(GameStart::kLoadGame);
  // When no text is pending either, startupTimer opens the level dialog.
  pending_level_.clear();
  startup.SetEnabled(true);
}

void TMainForm::Menu1Click() {
  // In a test, the menu item leaves the test instead of showing Form3.
  if (OnLeaveTest) {
    OnLeaveTest();
    return;
  }
  SetVisible(false);
  Form3->Show();
}

}  // namespace game
