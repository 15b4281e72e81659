// The main form: the playfield and every game component, the one-time set-up
// of the playfield, and the frame loop.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "components/activ_app.h"
#include "game/assets.h"
#include "platform/display.h"
#include "platform/form.h"
#include "platform/open_dialog.h"
#include "platform/sound_list.h"
#include "platform/sprite.h"
#include "platform/timer.h"
#include "rules/game_state.h"
#include "rules/rules.h"

namespace game {

class TForm3;

class TMainForm : public Form {
 public:
  static constexpr int kMoveCount = 50;

  TMainForm(Application& app, GameAssets& assets);
  ~TMainForm() override;

  // The start screen, reached through the program's instance.
  TForm3* Form3 = nullptr;

  // --- Components ---
  TDXDraw DXDraw;
  TDXTimer DXTimer;
  SpriteEngine DXSpriteEngine;
  PictureList& ImageList;
  TDXWaveList DXWaveList;
  std::array<std::unique_ptr<TTimer>, kSlotCount> StartTimers;  // t1 ... t10
  std::array<std::unique_ptr<TTimer>, kSlotCount> DeathTimers;  // Enemyddd, Enemydd1, Enemyd2 ... Enemyd9
  TTimer Timer2;
  TTimer pointdead;
  TTimer Startup1;
  TTimer startup;
  MainMenu MainMenu1;
  MenuItem Menu1;
  TOpenDialog OpenDialog1;
  TActivApp App;  // answers the activation message

  GameState State;
  Rules rules;
  BackgroundSprite* Background = nullptr;

  // --- Handlers ---
  void FormCreate();
  void DXDrawInitialize();
  void DXTimerTimer(int lag_count);
  void Startup1Timer();
  void startupTimer();
  void Menu1Click();

  // "New Game": every walker and shot marker leaves the playfield, the game
  // state and the game timers start afresh, and after the same delay as a
  // load the first bundled level is placed without the dialog.
  void NewGame();
  // "Load Game": the dialog a second after the first press of either start
  // button. The later choice wins, so this drops a level "New Game" set.
  void LoadGame();
  std::string FirstLevel;
  // As "New Game", on the level a level file with this text holds: the level
  // editor's "Test".
  void NewGameWithLevel(std::string level_text);

  // While set (the editor's "Test" play), Esc and Alt+M run it instead.
  std::function<void()> OnLeaveTest;
  bool KeyDown(int key, uint32_t shift) override;

  // How the playfield sits on the screen: 1:1 in the corner over button-face
  // grey, or enlarged and centred over black.
  void SetPlayfieldSize(PlayfieldSize size);

 private:
  void StartAfresh();
  // Placed by the next startupTimer instead of asking: a file, or a level's text.
  std::string pending_level_;
  std::optional<std::string> pending_text_;
};

}  // namespace game
