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

  // The time on the play's clock: the loop's, less the time spent paused.
  int64_t PlayNow();
  // Hears every event of the play, after the form has played its sounds.
  std::function<void(const PlayEvent&)> OnPlayEvent;

  // --- What a mode built over the game (Challenge) hooks into ---
  // A game starts: "New Game", "Load Game", or the editor's "Test".
  enum class GameStart { kNewGame, kLoadGame, kTest };
  std::function<void(GameStart how)> OnGameStart;
  // A level file's walkers have been placed.
  std::function<void(const std::string& file)> OnLevelPlaced;
  // Sees a press on the playfield first; true keeps it from the play.
  std::function<bool(MouseButton button, int x, int y)> OnPlayfieldPress;
  // Sees a key first; true when it used it.
  std::function<bool(int key, uint32_t shift)> OnKey;
  // Draws over the playfield, every frame, paused or not.
  std::function<void(Surface& playfield)> OnDrawOver;
  // Plays a level file as "New Game" plays the first one.
  void PlayLevel(const std::string& file);
  // Stops the play's frames and timers together; the playfield is still drawn.
  // Once resumed, every timer is due as long after as it was when paused.
  void SetPaused(bool paused);
  bool Paused() const { return paused_; }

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
  // Runs `load` (a level file's), then OnLevelPlaced, however the load ends.
  void LoadAndTell(const std::string& file, const std::function<void()>& load);
  // Plays the play's new events and keeps PlayTimers due with its next timer.
  void AfterPlay();
  void KeepPlayTimersDue();
  // Placed by the next startupTimer instead of asking: a file, or a level's text.
  std::string pending_level_;
  std::optional<std::string> pending_text_;
  bool paused_ = false;
  int64_t paused_since_ = 0;  // on the loop's clock
  int64_t paused_for_ = 0;    // all the time spent paused

};

}  // namespace game
