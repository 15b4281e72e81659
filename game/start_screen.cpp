#include "game/start_screen.h"

#include "game/main_form.h"
#include "platform/application.h"

namespace game {

TForm3::TForm3(Application& app, GameAssets& assets)
    : Form(app, "Form3"),
      SpeedButton1(*this),
      SpeedButton2(*this),
      SpeedButton3(*this),
      SpeedButton4(*this),
      GradText1(*this),
      Options(*this) {
  Color = Rgb(0, 0, 0);
  Cursor = CursorShape::kArrow;
  // Closing the start screen's window ends the game, as closing the playfield does.
  OnClose = [&app] { app.Terminate(0); };

  // The first button stands 5 pixels further left than the others.
  SpeedButton1.SetBounds(216, 16, 321, 81);
  SpeedButton2.SetBounds(221, 128, 321, 81);
  SpeedButton3.SetBounds(221, 248, 321, 81);
  SpeedButton4.SetBounds(221, 360, 321, 81);
  TSpeedButton* buttons[] = {&SpeedButton1, &SpeedButton2, &SpeedButton3, &SpeedButton4};
  for (int i = 0; i < 4; ++i) buttons[i]->Glyph = assets.buttons[i];

  // The credits: from their first paint on, their size follows the text.
  GradText1.SetBounds(328, 440, 98, 112);
  GradText1.SetLines({"Created by Jorin Haldweck", "Vornic"});

  Options.SetBounds(216, 16, 326, 425);
  Options.OnChange = [this] { ApplyOptions(); };
  Options.OnEditLevel = [this] {
    if (OnEditLevel) OnEditLevel();
  };

  SpeedButton1.OnClick = [this] { SpeedButton1Click(); };
  SpeedButton2.OnClick = [this] { SpeedButton2Click(); };
  SpeedButton3.OnClick = [this] { SpeedButton3Click(); };
  SpeedButton4.OnClick = [this] { SpeedButton4Click(); };
}

void TForm3::SpeedButton1Click() { MainForm->NewGame(); }

void TForm3::SpeedButton2Click() { MainForm->LoadGame(); }

void TForm3::SpeedButton3Click() {
  Options.SetVisible(true);
}

void TForm3::UseSettings(const Settings& settings) {
  Options.SoundOn = settings.SoundOn;
  Options.Size = settings.Size;
  Options.Challenge = settings.Challenge;
  Options.Invalidate();
  applied_ = settings;
  MainForm->DXWaveList.Muted = !settings.SoundOn;
  MainForm->SetPlayfieldSize(settings.Size);
  if (OnModeChange) OnModeChange(settings.Challenge);
}

void TForm3::ApplyOptions() {
  const Settings now = CurrentSettings();
  if (now == applied_) return;  // closing the panel changes nothing
  UseSettings(now);
  if (OnSettingsChange) OnSettingsChange(now);
}

void TForm3::SpeedButton4Click() { app().Terminate(1); }

}  // namespace game
