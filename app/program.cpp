/*
 * Builds the game from loaded assets and connects its parts. The main form and Form3 point at each
 * other, Challenge plays level1.csh to level5.csh, and Form3's callbacks reach Challenge, the
 * settings file and the editor. Create loads the assets first and turns a constructor exception
 * into null with the reason. UseSettingsFile replaces Form3's OnSettingsChange, so a caller that
 * wraps that callback must do so afterwards. The editor form is made on first use, and
 * StartEditing makes leaving it end the game.
 */
#include "app/program.h"

#include <cstdio>
#include <exception>

namespace game {

std::unique_ptr<Program> Program::Create(Backend& backend, const std::string& asset_dir,
                                         std::string* error) {
  std::optional<GameAssets> assets = LoadAssets(asset_dir, error);
  if (!assets) return nullptr;
  try {
    return std::unique_ptr<Program>(new Program(backend, std::move(*assets)));
  } catch (const std::exception& e) {
    // A window that cannot be made: the forms made so far are gone again.
    *error = e.what();
    return nullptr;
  }
}

std::unique_ptr<Program> Program::CreateOrReport(Backend& backend, const std::string& asset_dir) {
  std::string error;
  std::unique_ptr<Program> program = Create(backend, asset_dir, &error);
  if (!program) {
    std::fprintf(stderr, "Game: %s\n", error.c_str());
    backend.ShowErrorBox("Game", error);
  }
  return program;
}

Program::Program(Backend& backend, GameAssets loaded) : app(backend), assets(std::move(loaded)) {
  MainForm = std::make_unique<TMainForm>(app, assets);
  Form3 = std::make_unique<TForm3>(app, assets);
  MainForm->Form3 = Form3.get();
  Form3->MainForm = MainForm.get();
  std::vector<std::string> levels;
  for (int i = 1; i <= 5; ++i) levels.push_back(assets.levels_dir + "/level" + std::to_string(i) + ".csh");
  Challenge = std::make_unique<ChallengeRun>(*MainForm, Scores, std::move(levels));
  Form3->OnModeChange = [this](bool challenge) { Challenge->SetOn(challenge); };
  app.OnDeactivate = [this] { Challenge->Deactivated(); };
  Form3->OnEditLevel = [this] {
    TEditorForm& editor = Editor();
    editor.OnBack = [this] { Form3->Show(); };
    editor.AskAndOpen([&editor](bool opened) {
      if (opened) editor.Show();
    });
  };
}

void Program::UseSettingsFile(const std::string& path) {
  settings_file_ = SettingsFile(path);
  Form3->UseSettings(settings_file_.Load());
  Form3->OnSettingsChange = [this](const Settings& settings) {
    std::string error;
    if (!settings_file_.Save(settings, &error)) std::fprintf(stderr, "Game: %s\n", error.c_str());
  };
}

void Program::UseScoresFile(const std::string& path) {
  // The assignment replaces the scores held in memory before Load reads the file.
  Scores = BestScores(path);
  Scores.Load();
}

void Program::StartInChallenge() {
  // As if chosen under Option, but not saved until the player changes an option.
  Settings settings = Form3->CurrentSettings();
  // Only the Challenge flag changes; every other option stays as Form3 holds it.
  settings.Challenge = true;
  Form3->UseSettings(settings);
}

void Program::Start() { MainForm->Show(); }

TEditorForm& Program::Editor() {
  if (!EditorForm) {
    // Made once and kept, so OnBack set by an earlier caller stays until the next caller replaces
    // it.
    EditorForm = std::make_unique<TEditorForm>(app, assets, *MainForm);
    // Where the game's page is, for the links the editor makes.
    if (std::string page = settings_file_.Other("share_url"); !page.empty())
      EditorForm->SharePage = std::move(page);
  }
  return *EditorForm;
}

bool Program::StartEditing(const std::string& file, std::string* error) {
  TEditorForm& editor = Editor();
  // An empty name skips Open; the dialog is asked only after Start has shown the main form.
  if (!file.empty() && !editor.Open(file, error)) return false;
  // Set only once Open has succeeded; leaving the editor ends the loop with exit code 0.
  editor.OnBack = [this] { app.Terminate(0); };
  MainForm->Startup1.SetEnabled(false);
  Start();
  if (!file.empty()) {
    editor.Show();
    return true;
  }
  editor.AskAndOpen([this, &editor](bool opened) {
    if (opened) editor.Show();
    else app.Terminate(0);
  });
  return true;
}

}  // namespace game
