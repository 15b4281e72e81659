/*
 * The level editor: it opens a level file into an undoable edit history and lets the user place,
 * move, copy, flip, remove and time soldiers with the mouse and keys. It previews the level on a
 * timeline that can be played, stepped by frame or zoomed, and it saves the level or tests it in
 * the main form. The form keeps the open file, the state of pending confirmations, the selection,
 * half-typed input and the preview cursor, and it caches the preview and the checker's findings.
 * The edit methods go through edits_ and then call Changed(), which drops those caches and any
 * pending confirmation. Saving turns away the levels in the game's own folder, and it keeps a .bak
 * copy before it first overwrites a file this editor did not write.
 */
#include "editor/editor_form.h"

#include <algorithm>
#include <climits>
#include <utility>
#include <filesystem>

#include "game/main_form.h"
#include "level/level_link.h"
#include "level/level_writer.h"
#include "platform/application.h"
#include "platform/file_bytes.h"
#include "platform/os/replace_file.h"
#include "platform/utf8_path.h"

namespace game {
namespace {

// With delays of 3000 and 12000 ms the timeline ends at 22000 ms; with no soldier that has a
// positive delay it ends at 10000 ms.
constexpr int64_t kAfterLast = 10'000;  // the timeline runs this long past the last appearance
// The timeline never runs longer than this, however large a delay is.
constexpr int64_t kLongestTimeline = 600'000;
constexpr uint32_t kPlayTick = 15;  // ms between preview pictures while playing
// The longest delay or place that can be typed; ten digits always fit the int64_t that std::stoll
// returns.
constexpr size_t kMostDigits = 10;
constexpr size_t kLongestName = 32;  // a picture's name as typed
constexpr int64_t kShortestSpan = 200;  // ms: the timeline zoomed in as far as it goes
constexpr int64_t kFramesPerSecond = 60;

// The largest file whose old bytes a save keeps beside it; a level is a few
// hundred bytes.
constexpr uint64_t kMostKeptBytes = 64ull << 20;

bool Exists(const std::string& file) {
  // The error_code overload turns a failure into false instead of an exception.
  std::error_code ec;
  return std::filesystem::exists(PathFromUtf8(file), ec);
}

std::string BaseName(const std::string& file) {
  return Utf8FromPath(PathFromUtf8(file).filename());
}

// Whether `file` lies in `folder` (both as they resolve on the disk).
bool InFolder(const std::string& file, const std::string& folder) {
  // With no levels folder, no file counts as lying in it.
  if (folder.empty()) return false;
  std::error_code ec1, ec2;
  // Both sides are made absolute and weakly canonical, so relative paths, ".." and links name the
  // same folder; any error on either side gives false.
  const std::filesystem::path in =
      std::filesystem::weakly_canonical(std::filesystem::absolute(PathFromUtf8(file), ec1).parent_path(), ec1);
  const std::filesystem::path dir = std::filesystem::weakly_canonical(PathFromUtf8(folder), ec2);
  return !ec1 && !ec2 && in == dir;
}

}  // namespace

TEditorForm::TEditorForm(Application& app, GameAssets& assets, TMainForm& main)
    : Form(app, "Editor"),
      View(*this),
      assets_(assets),
      main_(main),
      play_timer_(app, "EditorPlay", kPlayTick, false),
      dialog_(app) {
  Color = Rgb(0, 0, 0);
  Cursor = CursorShape::kArrow;
  app.backend().SetLayoutSize(Window(), kMinWidth, kMinHeight);
  // Closing the window goes through Back, so unsaved changes still ask first.
  OnClose = [this] { Back(); };
  play_timer_.SetOnTimer([this] { PlayTick(); });
  dialog_.Filter = "csh|*.csh";
  dialog_.DefaultExt = "csh";
  dialog_.InitialDir = assets.levels_dir;
}

TEditorForm::~TEditorForm() = default;

bool TEditorForm::Open(const std::string& file, std::string* error) {
  EditorLevel level;
  std::string note;
  bool odd = false;
  // A missing file is not an error: the editor starts on an empty level with that name.
  if (!Exists(file)) {
    note = "New level: " + BaseName(file) + " is created at the first save.";
  } else {
    LevelFileReader reader = LevelFileReader::Open(file);
    if (!reader.open_error().empty()) {
      *error = "Cannot open " + file + ": " + reader.open_error();
      return false;
    }
    level = EditorLevel::Read(reader);
    bool cut = false;
    // A record whose stated name length exceeds the name it holds had its name cut short.
    for (const LevelRecord& r : level.beyond) cut = cut || r.name_length > r.PictureName.size();
    // Any lone LF line end, ignored text, reader warning or cut name marks the file as odd, so the
    // first save asks first.
    odd = reader.lf_line_ends() > 0 || !reader.ignored_text().empty() || !reader.warnings().empty() ||
          cut;
    if (odd) {
      note =
          "This file holds text the game reads otherwise or skips (lone LF line ends, text after "
          "numbers, unreadable numbers); saving asks first, writes the level as shown in the plain "
          "form and keeps the old file as " + BaseName(file) + ".bak.";
    } else {
      note = "Opened " + BaseName(file) + ".";
    }
  }
  // For a level that comes with the game this note replaces any other, even the odd-file warning;
  // odd_file_ is still set.
  if (InFolder(file, assets_.levels_dir))
    note = "Opened " + BaseName(file) + ", a level that comes with the game: it stays as it is, "
           "so saving asks for a new name.";
  file_ = file;
  odd_file_ = odd;
  confirm_save_ = false;
  // Clearing kept_ makes the first save of the newly opened file keep its old bytes.
  kept_.clear();
  edits_ = LevelEdits(std::move(level));
  selected_.reset();
  typed_.clear();
  typed_field_ = '\0';
  confirm_back_ = false;
  // Playing stops so that the timer no longer moves the cursor over the new level.
  if (playing_) TogglePlay();
  cursor_.reset();
  preview_.reset();
  findings_.reset();
  Say(note);
  return true;
}

// then receives false when the dialog is cancelled and also when Open fails, after the error box.
void TEditorForm::AskAndOpen(std::function<void(bool opened)> then) {
  // The save mode of the dialog, so that a new name is accepted too.
  dialog_.FileName = file_;
  dialog_.Title = "Edit a level";
  dialog_.SaveMode = true;
  dialog_.ConfirmOverwrite = false;
  dialog_.ExecuteThen([this, then = std::move(then)](bool chosen) {
    std::string error;
    if (chosen && !Open(dialog_.FileName, &error)) {
      app().backend().ShowErrorBox(app().Title(), error);
      chosen = false;
    }
    then(chosen);
  });
}

void TEditorForm::Say(std::string message) {
  message_ = std::move(message);
  View.Invalidate();
}

void TEditorForm::Select(std::optional<int> slot) {
  // A new selection drops half-typed input, so it can never land on another soldier.
  if (slot != selected_) {
    typed_.clear();
    typed_field_ = '\0';
  }
  selected_ = slot;
  View.Invalidate();
}

bool TEditorForm::ScreenTooSmall() const {
  return ClientWidth() < kMinWidth || ClientHeight() < kMinHeight;
}

PlaceArea TEditorForm::Area() const {
  PlaceArea area;
  area.width = kPlayfieldWidth;
  area.height = kPlayfieldHeight;
  // Without a "Menr" picture the soldier size stays at PlaceArea's defaults.
  if (const PictureItem* menr = assets_.pictures.Find("Menr")) {
    area.soldier_width = menr->Width();
    area.soldier_height = menr->Height();
  }
  return area;
}

const std::vector<Finding>& TEditorForm::Findings() {
  // Computed on first use and kept until Changed() drops it.
  if (!findings_) findings_ = CheckLevelBytes(edits_.level().Text()).findings;
  return *findings_;
}

void TEditorForm::Changed() {
  preview_.reset();
  findings_.reset();
  // After an edit, a pending Esc or Ctrl+S confirmation has to be asked for again.
  confirm_back_ = false;
  confirm_save_ = false;
  // The timeline can shrink when a delay drops, so the cursor is pulled back inside it.
  if (cursor_) cursor_ = std::min(*cursor_, TimelineEnd());
  View.Invalidate();
}

// --- Files ---

bool TEditorForm::SaveTo(const std::string& file) {
  auto fail = [this](const std::string& error) {
    Say("Not saved: " + error);
    app().backend().ShowErrorBox(app().Title(), "The level was not saved.\n" + error);
    return false;
  };
  // The first save over a file this editor did not write keeps its old
  // bytes beside it.
  std::string kept;
  // kept_ holds the last file this editor wrote, so the .bak is written only on the first save
  // over an existing file; an earlier .bak is replaced.
  if (file != kept_ && Exists(file)) {
    std::vector<uint8_t> old;
    std::string error;
    // If the old bytes cannot be kept, nothing is written, and the file stays as it was.
    if (!ReadFileBytes(file, kMostKeptBytes, &old, &error) ||
        !ReplaceFile(file + ".bak", std::string_view(reinterpret_cast<const char*>(old.data()), old.size()),
                     &error))
      return fail("the old file could not be kept as " + BaseName(file) + ".bak: " + error);
    kept = BaseName(file) + ".bak";
  }
  std::string error;
  if (!ReplaceFile(file, edits_.level().Text(), &error)) return fail(error);
  file_ = file;
  kept_ = file;
  odd_file_ = false;
  confirm_save_ = false;
  edits_.MarkSaved();
  confirm_back_ = false;
  // A Deliver hook supplies the message in place of the usual one.
  if (Deliver)
    Say(Deliver(file));
  else
    Say("Saved " + BaseName(file) + "." + (kept.empty() ? "" : " The old file is kept as " + kept + "."));
  return true;
}

// Returns true only when the level was written or nothing needed writing; a turn to the dialog or
// a request for confirmation returns false.
bool TEditorForm::Save() {
  if (file_.empty()) {
    SaveAs();
    return false;
  }
  if (InFolder(file_, assets_.levels_dir)) {
    Say("The levels that come with the game stay as they are: save this one under a new name.");
    SaveAs();
    return false;
  }
  // A file that does not exist yet is written even without edits.
  if (!edits_.Modified() && Exists(file_)) {
    Say("Nothing to save: " + BaseName(file_) + " holds the level as shown.");
    return true;
  }
  // An odd file needs Ctrl+S twice; any edit in between clears confirm_save_ again.
  if (odd_file_ && !confirm_save_) {
    confirm_save_ = true;
    Say(BaseName(file_) + " did not read as a clean level. Ctrl+S again replaces it with the level "
        "as shown, and keeps the old file as " + BaseName(file_) + ".bak.");
    return false;
  }
  return SaveTo(file_);
}

void TEditorForm::SaveAs() {
  dialog_.FileName = file_;
  dialog_.Title = "Save the level as";
  dialog_.SaveMode = true;
  dialog_.ConfirmOverwrite = true;
  dialog_.ExecuteThen([this](bool chosen) {
    if (!chosen) return;
    if (InFolder(dialog_.FileName, assets_.levels_dir)) {
      Say("The levels that come with the game stay as they are: choose a name in another folder.");
      return;
    }
    SaveTo(dialog_.FileName);
  });
}

// --- Playing ---

void TEditorForm::Test() {
  if (playing_) TogglePlay();
  // The main form calls back on leaving the test; LeaveTest clears the hook again.
  main_.OnLeaveTest = [this] { LeaveTest(); };
  Hide();
  // The game runs on the level's current text, saved or not.
  main_.NewGameWithLevel(edits_.level().Text());
  main_.Show();
}

void TEditorForm::LeaveTest() {
  main_.OnLeaveTest = nullptr;
  Show();
  Say("Back from the test; the level is as it was.");
}

void TEditorForm::Back() {
  // The first Esc with unsaved edits only warns; a second Esc with no other key or edit in between
  // leaves.
  if (edits_.Modified() && !confirm_back_) {
    confirm_back_ = true;
    Say("There are unsaved changes. Esc again leaves without saving them; Ctrl+S saves.");
    return;
  }
  confirm_back_ = false;
  if (playing_) TogglePlay();
  Hide();
  if (OnBack) OnBack();
}

// --- The preview ---

int64_t TEditorForm::TimelineEnd() const {
  int64_t last = 0;
  // Only positive delays move the end; the rest of the timeline is kAfterLast past the latest one.
  for (const std::optional<Soldier>& s : edits_.level().slots)
    if (s && s->delay > 0) last = std::max<int64_t>(last, s->delay);
  return std::min(last + kAfterLast, kLongestTimeline);
}

int64_t TEditorForm::TimelineSpan() const {
  const int64_t end = TimelineEnd();
  // A zoom_span_ of 0 means that the whole timeline is shown.
  return zoom_span_ > 0 ? std::min(zoom_span_, end) : end;
}

int64_t TEditorForm::TimelineFrom() const {
  // zoom_from_ may be left over from a longer timeline, so it is clamped when read; TimelineSpan()
  // never exceeds TimelineEnd(), so the range is never empty.
  return std::clamp<int64_t>(zoom_from_, 0, TimelineEnd() - TimelineSpan());
}

// Positive notches zoom in, halving the span per notch, and negative ones double it; the time at
// at_ms keeps its place on the screen. From 0 with a span of 20000 ms, two notches at 8000 give a
// span of 5000 starting at 8000 - 8000 * 5000 / 20000 = 6000.
void TEditorForm::ZoomTimeline(int notches, int64_t at_ms) {
  const int64_t end = TimelineEnd(), span = TimelineSpan(), from = TimelineFrom();
  // Capping the shift at 20 keeps the shift of an int64_t in range.
  const int shift = std::clamp(std::abs(notches), 0, 20);
  const int64_t wanted = notches > 0 ? span >> shift : span << shift;
  // Never narrower than kShortestSpan, or the whole timeline when that is shorter.
  const int64_t next = std::clamp<int64_t>(wanted, std::min<int64_t>(kShortestSpan, end), end);
  at_ms = std::clamp<int64_t>(at_ms, from, from + span);
  // Reaching the full length is stored as 0, so the view follows the end when it changes.
  zoom_span_ = next == end ? 0 : next;
  zoom_from_ = at_ms - (at_ms - from) * next / std::max<int64_t>(span, 1);
  Say("The timeline shows " + Seconds(TimelineFrom()) + " to " + Seconds(TimelineFrom() + TimelineSpan()) +
      " (Ctrl+wheel zooms).");
}

void TEditorForm::StepFrame(int frames) {
  // Frame n of the game comes n / 60 s after the level is placed.
  const int64_t frame = (cursor_.value_or(0) * kFramesPerSecond + 500) / 1000 + frames;
  const int64_t ms = std::max<int64_t>(0, frame) * 1000 / kFramesPerSecond;
  if (playing_) TogglePlay();
  // With a value, SetPreviewCursor always sets cursor_, so it can be dereferenced below.
  SetPreviewCursor(ms);
  // The cursor stays in sight on a zoomed timeline.
  if (*cursor_ < TimelineFrom()) zoom_from_ = *cursor_;
  if (*cursor_ > TimelineFrom() + TimelineSpan()) zoom_from_ = *cursor_ - TimelineSpan();
  Say("Frame " + std::to_string(std::max<int64_t>(0, frame)) + ": " + Seconds(*cursor_) +
      " after the level is placed.");
}

void TEditorForm::SetPreviewCursor(std::optional<int64_t> ms) {
  // No cursor hides the preview position and also stops playing.
  if (ms) ms = std::clamp<int64_t>(*ms, 0, TimelineEnd());
  if (!ms && playing_) TogglePlay();
  cursor_ = ms;
  View.Invalidate();
}

const PreviewFrame& TEditorForm::PreviewAt(int64_t ms) {
  // Built lazily from the current text; Changed() drops it so the next call rebuilds it.
  if (!preview_) preview_ = std::make_unique<LevelPreview>(assets_.pictures, edits_.level().Text());
  return preview_->At(ms);
}

const std::string& TEditorForm::PreviewError() {
  // Makes sure the preview exists so that its error can be read.
  PreviewAt(0);
  return preview_->error();
}

void TEditorForm::TogglePlay() {
  playing_ = !playing_;
  if (playing_) {
    // Playing from no cursor or from the end starts again at 0.
    if (!cursor_ || *cursor_ >= TimelineEnd()) cursor_ = 0;
    play_from_ms_ = *cursor_;
    play_started_ = app().Now();
  }
  play_timer_.SetEnabled(playing_);
  View.Invalidate();
}

void TEditorForm::PlayTick() {
  // The position comes from the time elapsed since the start, not from counting ticks, so late
  // timer ticks do not slow playback; the Now() difference divided by 1000 is taken as
  // milliseconds.
  const int64_t ms = play_from_ms_ + (app().Now() - play_started_) / 1000;
  cursor_ = std::min(ms, TimelineEnd());
  // Playback stops by itself at the end of the timeline.
  if (*cursor_ >= TimelineEnd()) TogglePlay();
  View.Invalidate();
}

// --- Edits ---

std::optional<int> TEditorForm::Place(int click_x, int click_y) {
  std::optional<int> slot = edits_.Place(click_x, click_y, Area());
  if (!slot) {
    Say("All ten slots are taken: remove a soldier first.");
    return slot;
  }
  Select(slot);
  Say("Placed a soldier in slot " + std::to_string(*slot) + ".");
  Changed();
  return slot;
}

void TEditorForm::MoveSoldier(int slot, int x, int y) {
  edits_.Move(slot, x, y, Area());
  // The place is reported only while the slot still holds a soldier.
  if (const std::optional<Soldier>& s = edits_.slot(slot))
    Say("Slot " + std::to_string(slot) + " at X " + std::to_string(s->x) + ", Y " +
        std::to_string(s->y) + ".");
  Changed();
}

void TEditorForm::Nudge(int dx, int dy) {
  if (!selected_) {
    Say("Click a soldier first, then move it with the arrow keys.");
    return;
  }
  // selected_ is taken to name a filled slot.
  const Soldier& s = *edits_.slot(*selected_);
  MoveSoldier(*selected_, s.x + dx, s.y + dy);
}

// Cycles through the filled slots only. With slots 1, 4 and 7 filled and 7 selected, step 1 gives
// (2 + 1 + 3) % 3 = 0, slot 1; with no selection it starts at the first, or the last when going
// back.
void TEditorForm::SelectNext(int step) {
  std::vector<int> used;
  for (int i = 0; i < kSlotCount; ++i)
    if (edits_.slot(i)) used.push_back(i);
  if (used.empty()) return;
  auto at = selected_ ? std::find(used.begin(), used.end(), *selected_) : used.end();
  const int n = static_cast<int>(used.size());
  const int index = at == used.end() ? (step > 0 ? 0 : n - 1)
                                     : (static_cast<int>(at - used.begin()) + step + n) % n;
  Select(used[static_cast<size_t>(index)]);
  Say("Slot " + std::to_string(used[static_cast<size_t>(index)]) + " selected.");
}

void TEditorForm::Duplicate() {
  if (!selected_) {
    Say("Click a soldier first, then copy it with Ctrl+D.");
    return;
  }
  const int from = *selected_;
  const std::optional<int> copy = edits_.Duplicate(from);
  if (!copy) {
    Say("All ten slots are taken: remove a soldier first.");
    return;
  }
  Select(copy);
  Say("Slot " + std::to_string(*copy) + " is a copy of slot " + std::to_string(from) +
      ", on top of it: move it with the arrow keys or drag it.");
  Changed();
}

void TEditorForm::CopyLink() {
  // ShareLink gives nothing when the level is too large for a link.
  const std::optional<std::string> link = ShareLink(SharePage, edits_.level().Text());
  if (!link) {
    Say("The level is too large for a link (64 KiB at most).");
  } else if (!app().backend().SetClipboardText(*link)) {
    Say("The link could not be put on the clipboard.");
  } else {
    Say("The level's link is on the clipboard: it plays this level on the game's page (" + SharePage + ").");
  }
}

void TEditorForm::Undo() {
  if (!edits_.Undo()) return;
  Say("Undone.");
  Changed();
}

void TEditorForm::Redo() {
  if (!edits_.Redo()) return;
  Say("Redone.");
  Changed();
}

void TEditorForm::Flip() {
  if (!selected_) return;
  edits_.Flip(*selected_);
  Say("Slot " + std::to_string(*selected_) + " shows " + edits_.slot(*selected_)->picture + ".");
  Changed();
}

void TEditorForm::Remove() {
  if (!selected_) return;
  edits_.Remove(*selected_);
  Say("Slot " + std::to_string(*selected_) + " emptied.");
  Select(std::nullopt);
  Changed();
}

void TEditorForm::AddDelay(int64_t ms) {
  if (!selected_) {
    Say("Click a soldier first, then turn the wheel to change its delay.");
    return;
  }
  edits_.AddDelay(*selected_, ms);
  SayDelay();
  Changed();
}

void TEditorForm::SayDelay() {
  Say("Slot " + std::to_string(*selected_) + ": delay " +
      std::to_string(edits_.slot(*selected_)->delay) + " ms.");
}

// Always returns true: the editor takes every key, so none reaches the game's menu.
bool TEditorForm::KeyDown(int key, uint32_t shift) {
  const bool ctrl = (shift & kCtrl) != 0, with_shift = (shift & kShift) != 0;
  if (ScreenTooSmall()) {
    if (key == kKeyEscape) Back();
    return true;  // the editor takes every key, so none reaches the game's menu
  }
  // Any key but Esc cancels a pending Esc confirmation.
  if (key != kKeyEscape) confirm_back_ = false;
  if (ctrl) {
    if (key == 'Z' && !with_shift)
      Undo();
    else if (key == 'Y' || (key == 'Z' && with_shift))
      Redo();
    else if (key == 'S' && with_shift)
      SaveAs();
    else if (key == 'S')
      Save();
    else if (key == 'D')
      Duplicate();
    else if (key == 'C' && with_shift)
      CopyLink();
    return true;
  }
  // Alt combinations are taken and do nothing.
  if (shift & kAlt) return true;
  const bool letter = key >= 'A' && key <= 'Z', digit = key >= '0' && key <= '9';
  // While a name is typed, letters and digits go into the name, so X, Y, N and F do not act.
  if (typed_field_ == 'N' && (letter || digit)) {
    // A picture's name: small letters, capitals with Shift, and digits.
    if (typed_.size() < kLongestName)
      typed_ += letter && !with_shift ? static_cast<char>(key - 'A' + 'a') : static_cast<char>(key);
    View.Invalidate();
  } else if (digit) {
    // Digits past kMostDigits are dropped.
    if (selected_ && typed_.size() < kMostDigits) typed_ += static_cast<char>(key);
    if (!selected_) Say("Click a soldier first, then type its delay (or X or Y, then its place).");
    View.Invalidate();
  } else if ((key == 'X' || key == 'Y') && selected_) {
    typed_field_ = static_cast<char>(key);
    typed_.clear();
    Say(std::string("Type the soldier's ") + typed_field_ + ", then Enter.");
  } else if (key == 'N' && selected_) {
    typed_field_ = 'N';
    typed_.clear();
    Say("Type the name of the soldier's picture (Shift for capitals), then Enter.");
  } else if (key == kKeyBack) {
    if (!typed_.empty()) typed_.pop_back();
    View.Invalidate();
  } else if (key == kKeyReturn) {
    // Enter applies a typed name, or else a typed number as the delay or as X or Y; with nothing
    // typed it starts a test.
    if (selected_ && !typed_.empty() && typed_field_ == 'N') {
      typed_field_ = '\0';
      edits_.SetPicture(*selected_, std::exchange(typed_, std::string()));
      Say("Slot " + std::to_string(*selected_) + " shows " + edits_.slot(*selected_)->picture + ".");
      Changed();
    } else if (selected_ && !typed_.empty()) {
      // typed_ holds only digits here, at most ten of them, so std::stoll cannot fail or overflow.
      const int64_t value = std::stoll(typed_);
      const char field = std::exchange(typed_field_, '\0');
      typed_.clear();
      if (field == '\0') {
        edits_.SetDelay(*selected_, value);
        SayDelay();
        Changed();
      } else {
        const Soldier& s = *edits_.slot(*selected_);
        // Values above INT32_MAX are clamped before they are narrowed to int.
        const int typed = static_cast<int>(std::min<int64_t>(value, INT32_MAX));
        MoveSoldier(*selected_, field == 'X' ? typed : s.x, field == 'Y' ? typed : s.y);
      }
    } else {
      Test();
    }
  } else if (key == kKeyEscape) {
    // Esc clears typed input first, then hides the cursor, and only then leaves the editor.
    if (!typed_.empty() || typed_field_) {
      typed_.clear();
      typed_field_ = '\0';
      View.Invalidate();
    } else if (cursor_) {
      SetPreviewCursor(std::nullopt);
    } else {
      Back();
    }
  } else if (key == kKeySpace) {
    TogglePlay();
  } else if (key == 'F') {
    Flip();
  } else if (key == kKeyDelete) {
    Remove();
  } else if (key == kKeyTab) {
    SelectNext(with_shift ? -1 : 1);
  } else if (key == kKeyComma || key == kKeyPeriod) {
    StepFrame(key == kKeyComma ? -1 : 1);
  } else if (key == kKeyLeft || key == kKeyRight || key == kKeyUp || key == kKeyDown) {
    // Shift moves ten pixels at a time instead of one.
    const int by = with_shift ? 10 : 1;
    Nudge(key == kKeyLeft ? -by : key == kKeyRight ? by : 0, key == kKeyUp ? -by : key == kKeyDown ? by : 0);
  }
  return true;
}

}  // namespace game
