#include "game/main_form.h"

#include <cstring>
#include <utility>

#include "level/inventory.h"
#include "game/start_screen.h"
#include "level/level_loader.h"
#include "platform/application.h"
#include "rules/game_timers.h"
#include "rules/shooting.h"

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
      Timer2(app, "Timer2", 1000, true),
      pointdead(app, "pointdead", 250, false),
      Startup1(app, "Startup1", 1, true),
      startup(app, "startup", 1000, false),
      OpenDialog1(app),
      App(app),
      rules{State, DXSpriteEngine, ImageList, DXWaveList} {
  Color = kButtonFace;
  Cursor = CursorShape::kHandPoint;
  Menu = &MainMenu1;
  OnClose = [&app] { app.Terminate(0); };

  for (size_t i = 0; i < assets.sounds.size(); ++i)
    DXWaveList.Add(std::string(kSounds[i].name), assets.sounds[i]);

  for (int slot = 0; slot < kSlotCount; ++slot) {
    const SlotBinding& binding = kSlots[slot];
    StartTimers[slot] = std::make_unique<TTimer>(app, std::string(binding.start_timer), 0, false);
    StartTimers[slot]->SetOnTimer([this, slot] { StartTimerFired(rules, slot); });
    DeathTimers[slot] =
        std::make_unique<TTimer>(app, std::string(binding.death_timer), binding.death_interval, false);
    DeathTimers[slot]->SetOnTimer([this, slot] { DeathTimerFired(rules, slot); });
    rules.start_timers[slot] = StartTimers[slot].get();
    rules.death_timers[slot] = DeathTimers[slot].get();
  }
  rules.pointdead = &pointdead;
  Timer2.SetOnTimer([this] { Timer2Fired(rules, Timer2); });
  pointdead.SetOnTimer([this] { ShotMarkerExpired(rules); });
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
    MouseDownOnPlayfield(rules, button, x, y);
  };
  DXTimer.OnTimer = [this](int lag) { DXTimerTimer(lag); };

  app.Guard([this] { FormCreate(); });
}

TMainForm::~TMainForm() = default;

void TMainForm::FormCreate() {
  std::memcpy(DXDraw.ColorTable, ImageList.ColorTable, sizeof DXDraw.ColorTable);
  std::memcpy(DXDraw.DefColorTable, ImageList.ColorTable, sizeof DXDraw.DefColorTable);
  DXDraw.ApplyImagePalette();
  Background = DXSpriteEngine.Create<BackgroundSprite>();
  Background->SetTileMap(1, 1);
  Background->SetFrames(&ImageList.FindPicture("background1"));
  Background->SetLayer(-2);
  Background->Tiled = true;
}

void TMainForm::DXDrawInitialize() { DXTimer.SetEnabled(true); }

void TMainForm::DXTimerTimer(int /*lag_count*/) {
  // Every frame moves by the same amount, however long it took.
  DXSpriteEngine.MoveAll(kMoveCount);
  DXSpriteEngine.SweepDead();
  DXDraw.FillSurface(0);
  if (!DXDraw.Initialized()) return;
  DXSpriteEngine.DrawAll(DXDraw.BackSurface());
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
    PlaceLevel(rules, reader, "the edited level");
    return;
  }
  if (!pending_level_.empty()) {
    ShowAfterwards show{*this};
    LoadLevelFile(rules, std::exchange(pending_level_, std::string()));
    return;
  }
  // The loop waits for the dialog as one of its states; the load follows.
  bool started = false;
  ShowAfterwards show_if_not_started{*this, &started};
  OpenDialog1.ExecuteThen([this](bool chosen) {
    ShowAfterwards show{*this};
    LoadChosenLevel(rules, OpenDialog1, chosen);
  });
  started = true;
}

void TMainForm::NewGame() {
  StartAfresh();
  pending_level_ = FirstLevel;
  startup.SetEnabled(true);
}

void TMainForm::NewGameWithLevel(std::string level_text) {
  StartAfresh();
  pending_text_ = std::move(level_text);
  startup.SetEnabled(true);
}

void TMainForm::StartAfresh() {
  for (size_t i = 0; i < DXSpriteEngine.Count(); ++i)
    if (&DXSpriteEngine.At(i) != Background) DXSpriteEngine.At(i).Kill();
  State = GameState{};
  for (auto& timer : StartTimers) timer->SetEnabled(false);
  for (auto& timer : DeathTimers) timer->SetEnabled(false);
  pointdead.SetEnabled(false);
  // As after the program's start, slot 0 starts walking a second later.
  Timer2.SetEnabled(false);
  Timer2.SetEnabled(true);
  // A restart within the second before a load places only the new level.
  pending_level_.clear();
  pending_text_.reset();
}

bool TMainForm::KeyDown(int key, uint32_t shift) {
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
  pending_level_.clear();
  startup.SetEnabled(true);
}

void TMainForm::Menu1Click() {
  if (OnLeaveTest) {
    OnLeaveTest();
    return;
  }
  SetVisible(false);
  Form3->Show();
}

}  // namespace game
