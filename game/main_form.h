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
#include "platform/timer.h"
#include "rules/play_session.h"

namespace game {

class TForm3;

class TMainForm : public Form {
 public:
  TMainForm(Application& app, GameAssets& assets);
  ~TMainForm() override;

  // The start screen, reached through the program's instance.
  TForm3* Form3 = nullptr;

  // --- Components ---
  TDXDraw DXDraw;
  TDXTimer DXTimer;
  PictureList& ImageList;
  TDXWaveList DXWaveList;
  // The game on the playfield: the walkers, the shot marker and their timers.
  PlaySession Play;
  // Stands in the loop for the play's timers, which fall due among the
  // form's own in the order the timers were made: the play's first.
  TTimer PlayTimers;
  TTimer Startup1;
  TTimer startup;
  MainMenu MainMenu1;
  MenuItem Menu1;
  TOpenDialog OpenDialog1;
  TActivApp App;  // answers the activation message

  // The time on the play's clock.
  int64_t PlayNow();
  // Hears every event of the play, after the form has played its sounds.
  std::function<void(const PlayEvent&)> OnPlayEvent;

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
  // Plays the play's new events and keeps PlayTimers due with its next timer.
  void AfterPlay();
  void KeepPlayTimersDue();
  // Placed by the next startupTimer instead of asking: a file, or a level's text.
  std::string pending_level_;
  std::optional<std::string> pending_text_;
};

}  // namespace game
