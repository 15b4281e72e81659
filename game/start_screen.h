// The start screen: four picture buttons over black, and the credits.
#pragma once

#include <functional>

#include "components/grad_text.h"
#include "game/assets.h"
#include "game/options_panel.h"
#include "game/settings.h"
#include "platform/form.h"
#include "platform/speed_button.h"

namespace game {

class TMainForm;

class TForm3 : public Form {
 public:
  TForm3(Application& app, GameAssets& assets);

  TMainForm* MainForm = nullptr;

  TSpeedButton SpeedButton1;  // New Game
  TSpeedButton SpeedButton2;  // Load Game
  TSpeedButton SpeedButton3;  // Option
  TSpeedButton SpeedButton4;  // Quit
  TGradText GradText1;        // the credits
  OptionsPanel Options;       // shown by "Option", over the buttons

  void SpeedButton1Click();  // New Game: starts afresh on the first bundled level
  void SpeedButton2Click();  // Load Game
  void SpeedButton3Click();  // Option
  void SpeedButton4Click();  // Quit
  // "Edit a level" on the options panel.
  std::function<void()> OnEditLevel;

  // Takes remembered options: the panel shows them and the game follows them.
  void UseSettings(const Settings& settings);
  Settings CurrentSettings() const { return {Options.SoundOn, Options.Size, Options.Challenge}; }
  // Runs when the options take effect: true for Challenge, false for Classic.
  std::function<void(bool challenge)> OnModeChange;
  // Runs when the player has changed an option.
  std::function<void(const Settings&)> OnSettingsChange;

 private:
  void ApplyOptions();
  Settings applied_;
};

}  // namespace game
