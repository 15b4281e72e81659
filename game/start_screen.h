// The start screen: four picture buttons over black, and the credits.
#pragma once

#include "components/grad_text.h"
#include "game/assets.h"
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

  void SpeedButton2Click();
  void SpeedButton4Click();
};

}  // namespace game
