// The level editor's window: the level being edited, its file, and the
// commands of the keyboard and the buttons. The view (editor_view.h) draws it
// and takes the mouse.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "editor/editor_view.h"
#include "editor/level_edits.h"
#include "editor/level_preview.h"
#include "game/assets.h"
#include "level/level_check.h"
#include "platform/form.h"
#include "platform/open_dialog.h"
#include "platform/timer.h"

namespace game {

class TMainForm;

class TEditorForm : public Form {
 public:
  // The smallest screen the editor is laid out for.
  static constexpr int kMinWidth = 1024;
  static constexpr int kMinHeight = 768;

  TEditorForm(Application& app, GameAssets& assets, TMainForm& main);
  ~TEditorForm() override;

  // Opens a level file; one that does not exist yet starts empty and is
  // created at the first save. A file that exists but cannot be read is not
  // opened: returns false with the reason.
  bool Open(const std::string& file, std::string* error);
  // Asks for a file with the open dialog (a new name is accepted) and opens
  // it; then tells `then` whether a level is open now. A failure shows a
  // message box. The dialog runs as a wait of the game's loop, so this returns
  // at once.
  void AskAndOpen(std::function<void(bool opened)> then);
  // Runs once the editor has been left with Esc or "Back".
  std::function<void()> OnBack;
  // The address of the game's page that the level's link opens (the
  // settings' share_url).
  std::string SharePage = "index.html";
  // Where the files are the page's own, a saved level is handed to the
  // player: this runs after each save, and what it returns is the status line.
  std::function<std::string(const std::string& file)> Deliver;

  // --- Commands ---
  // Ctrl+S: to the file; a failure says why and keeps the level. Nothing is
  // written when nothing changed. A file that did not read as a clean level
  // is replaced only at a second Ctrl+S in a row. The first save over a file
  // keeps its old bytes as NAME.bak beside it. A level without a file yet,
  // or one that comes with the game, asks for a name first, as SaveAs. True
  // when the file holds the level as shown.
  bool Save();
  // Ctrl+Shift+S: under a name asked with the save dialog, never in the
  // folder of the levels that come with the game.
  void SaveAs();
  void Test();    // Enter or "Test": plays the level in the game; Esc comes back
  void Back();    // Esc or "Back": asks first when there are unsaved changes
  // A new soldier for a click on empty ground; says so when all slots are taken.
  std::optional<int> Place(int click_x, int click_y);
  void MoveSoldier(int slot, int x, int y);
  void Nudge(int dx, int dy);  // the arrow keys: the selected soldier, by 1 (Shift: 10)
  void SelectNext(int step);   // Tab, Shift+Tab: the next or previous soldier
  void Duplicate();            // Ctrl+D: a copy in the lowest free slot, selected
  // Ctrl+Shift+C: the link that plays the level as shown on the game's page,
  // on the clipboard.
  void CopyLink();
  void Undo();
  void Redo();
  void Flip();
  void Remove();
  void AddDelay(int64_t ms);
  // Plays the preview in real time from the cursor, or stops it.
  void TogglePlay();

  bool KeyDown(int key, uint32_t shift) override;

  // --- What the view shows ---
  LevelEdits& Edits() { return edits_; }
  GameAssets& Assets() { return assets_; }
  const std::string& FileName() const { return file_; }
  const std::string& Message() const { return message_; }
  void Say(std::string message);
  std::optional<int> Selected() const { return selected_; }
  void Select(std::optional<int> slot);
  // Digits typed for the selected soldier, and for what: '\0' its delay,
  // 'X' or 'Y' its place.
  const std::string& Typed() const { return typed_; }
  char TypedField() const { return typed_field_; }
  bool ScreenTooSmall() const;
  // The area soldiers are kept in.
  PlaceArea Area() const;
  // What the level check finds in the level as it stands (its file's text
  // as the editor would save it).
  const std::vector<Finding>& Findings();

  // The preview's cursor in milliseconds after the level is placed; nullopt
  // while editing.
  std::optional<int64_t> PreviewCursor() const { return cursor_; }
  void SetPreviewCursor(std::optional<int64_t> ms);
  // The timeline's end: the last soldier's appearance plus 10 seconds.
  int64_t TimelineEnd() const;
  // The part of the timeline shown: TimelineSpan() ms from TimelineFrom().
  int64_t TimelineFrom() const;
  int64_t TimelineSpan() const;
  // Ctrl+wheel on the timeline: each notch away from the author shows half
  // as much of it, around `at_ms` (at least 200 ms); towards, twice as much.
  void ZoomTimeline(int notches, int64_t at_ms);
  // Comma and full stop: the preview one frame of the game (1/60 s) back or on.
  void StepFrame(int frames);
  // The game at the cursor (the level as edited now).
  const PreviewFrame& PreviewAt(int64_t ms);
  const std::string& PreviewError();
  bool Playing() const { return playing_; }

  EditorView View;

 private:
  void Changed();
  void SayDelay();  // the selected soldier's delay, on the status line
  void PlayTick();
  void LeaveTest();
  bool SaveTo(const std::string& file);

  GameAssets& assets_;
  TMainForm& main_;
  LevelEdits edits_;
  std::string file_;
  std::string message_;
  std::optional<int> selected_;
  std::string typed_;          // digits typed for the selected soldier
  char typed_field_ = '\0';    // what they set: '\0' the delay, 'X' or 'Y', 'N' the picture's name
  bool confirm_back_ = false;  // Esc was pressed once with unsaved changes
  bool odd_file_ = false;      // the file did not read as a clean level
  bool confirm_save_ = false;  // Ctrl+S was pressed once over such a file
  std::string kept_;           // the file whose old bytes are kept, or that this editor made
  std::optional<int64_t> cursor_;
  int64_t zoom_from_ = 0, zoom_span_ = 0;  // the timeline shown; a span of 0: all of it
  std::unique_ptr<LevelPreview> preview_;  // of the level as it stands; made when wanted
  std::optional<std::vector<Finding>> findings_;  // likewise
  TTimer play_timer_;
  bool playing_ = false;
  int64_t play_from_ms_ = 0, play_started_ = 0;
  TOpenDialog dialog_;
};

}  // namespace game
