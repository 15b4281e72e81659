/*
 * Draws the level editor and turns the mouse into the editor form's commands. Paint checks the
 * screen size and then draws three regions in turn: the playfield, the side panel with the slot
 * list and the level check's findings, and the timeline with its status, help and buttons. The
 * playfield shows either the level being edited or, while the form has a preview cursor, the game
 * at that moment. The mouse handlers share the drag_ and scrubbing_ state: a press starts a drag
 * or a scrub, moves update it, and the release ends it, committing a drag through MoveSoldier.
 */
#include "editor/editor_view.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "editor/editor_form.h"
#include "level/level_check.h"
#include "rules/walker.h"
#include "platform/font.h"
#include "platform/text_layout.h"
#include "platform/utf8_path.h"

namespace game {
namespace {

constexpr Pixel kPanelColour = Rgb(24, 28, 36);
constexpr Pixel kText = Rgb(225, 230, 240);
constexpr Pixel kDim = Rgb(140, 150, 165);
constexpr Pixel kWarn = Rgb(255, 196, 80);
constexpr Pixel kSelected = Rgb(255, 230, 0);
constexpr Pixel kLabelBack = Rgb(0, 0, 0);
constexpr Pixel kCursor = Rgb(255, 80, 60);
constexpr Pixel kButton = Rgb(40, 110, 255);
constexpr Pixel kGuide = Rgb(255, 255, 255);
// Height of one text row in pixels, used by the slot list, the findings and the file name line.
constexpr int kLine = 18;
constexpr int kSlotRows = 56;  // the first row of the side panel's list of slots

void Text(Surface& canvas, std::string_view text, Rect where, Pixel colour, int size = 10,
          bool bold = false, TextAlign align = TextAlign::kLeft) {
  DrawScreenText(canvas, text, where, colour, size, bold, align);
}

// Draws only the border, inside r: four strips `width` pixels thick along its edges, so the frame
// never reaches outside r.
void Frame(Surface& canvas, Rect r, Pixel colour, int width = 2) {
  canvas.FillRect({r.left, r.top, r.right, r.top + width}, colour);
  canvas.FillRect({r.left, r.bottom - width, r.right, r.bottom}, colour);
  canvas.FillRect({r.left, r.top, r.left + width, r.bottom}, colour);
  canvas.FillRect({r.right - width, r.top, r.right, r.bottom}, colour);
}

// Averages two colours channel by channel. Shifting the whole pixel right moves each channel's low
// bit into the channel below, and the 0x7F mask drops it. For example, channels of 200 and 100
// give 100 + 50 = 150. Each half is at most 127, so the sums never carry into the next channel.
// The top byte always comes out zero.
Pixel Mix(Pixel a, Pixel b) {
  return ((a >> 1) & 0x7F7F7F) + ((b >> 1) & 0x7F7F7F);
}

// A pattern drawn half through, for soldiers the game has not shown yet.
void DrawFaded(Surface& canvas, const PictureItem& picture, int pattern, int x, int y, Rect clip) {
  // Only the part of the picture inside the clip is blended. The pattern is first drawn whole into
  // a scratch surface of the picture's size so that its colours can be read pixel by pixel.
  const Rect r = Intersect(clip, {x, y, x + picture.Width(), y + picture.Height()});
  if (r.Empty()) return;
  Surface solid(picture.Width(), picture.Height());
  picture.Draw(solid, 0, 0, pattern, solid.bounds());
  for (int py = r.top; py < r.bottom; ++py)
    for (int px = r.left; px < r.right; ++px)
      if (picture.Opaque(pattern, px - x, py - y))
        canvas.Set(px, py, Mix(canvas.At(px, py), solid.At(px - x, py - y)));
}

std::string DelayText(int32_t delay) {
  // A delay of 0 is shown as "never appears", and the timeline skips such soldiers too.
  return delay == 0 ? "never appears" : std::to_string(delay) + " ms";
}

}  // namespace

// Formats milliseconds as seconds with two decimals, e.g. 1234 gives "1.23 s".
std::string Seconds(int64_t ms) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f s", static_cast<double>(ms) / 1000.0);
  return text;
}

EditorView::EditorView(TEditorForm& editor) : Control(editor), editor_(editor) {
  SetBounds(0, 0, TEditorForm::kMinWidth, TEditorForm::kMinHeight);
}

void EditorView::FormFirstShown() {}

// Searches slots from 0 upward, so where pictures overlap the lowest slot wins. That slot is the
// one painted on top, because painting goes from the highest slot down. Slots whose picture is
// unknown cannot be hit. The offsets are taken in 64 bits so that extreme coordinates cannot
// overflow.
std::optional<int> EditorView::SoldierAt(int x, int y) const {
  const LevelEdits& edits = editor_.Edits();
  for (int i = 0; i < kSlotCount; ++i) {
    const std::optional<Soldier>& s = edits.slot(i);
    if (!s) continue;
    const PictureItem* picture = editor_.Assets().pictures.Find(s->picture);
    if (!picture) continue;
    const int64_t px = int64_t{x} - s->x, py = int64_t{y} - s->y;
    if (px >= 0 && py >= 0 && px < picture->Width() && py < picture->Height()) return i;
  }
  return std::nullopt;
}

Rect EditorView::SlotRow(int slot) {
  // Row of the side panel's list for a slot, e.g. slot 2 spans y 92 to 110.
  const int top = kSlotRows + slot * kLine;
  return {kPanel.left, top, kPanel.right, top + kLine};
}

int64_t EditorView::TimelineMs(int x) const {
  // Maps a pixel column to a time within the visible part of the timeline, clamped to [from, from
  // + span]. For example, with a timeline 700 px wide and a span of 7000 ms, a point 350 px in
  // gives from + 3500. The width is at least 1 so the division cannot be by zero.
  const int64_t width = std::max(1, kTimeline.Width()), from = editor_.TimelineFrom();
  return std::clamp<int64_t>(from + int64_t{x - kTimeline.left} * editor_.TimelineSpan() / width,
                             from, from + editor_.TimelineSpan());
}

int EditorView::TimelineX(int64_t ms) const {
  // The inverse of TimelineMs. Times outside the view are pinned to its edges, and a span of 0 is
  // treated as 1 to avoid dividing by zero.
  const int64_t span = std::max<int64_t>(1, editor_.TimelineSpan()), from = editor_.TimelineFrom();
  return kTimeline.left +
         static_cast<int>(std::clamp<int64_t>(ms - from, 0, span) * kTimeline.Width() / span);
}

// --- Painting ---

void EditorView::Paint(Surface& canvas) {
  canvas.FillRect(BoundsRect(), Rgb(0, 0, 0));
  // On a too-small screen nothing else is drawn, and MouseDown and MouseWheel ignore input, so
  // only the keyboard still works.
  if (editor_.ScreenTooSmall()) {
    Text(canvas,
         "The level editor needs a screen of at least 1024 by 768 pixels. This screen is " +
             std::to_string(editor_.ClientWidth()) + " by " +
             std::to_string(editor_.ClientHeight()) + ". Esc goes back.",
         {20, 20, std::max(40, editor_.ClientWidth() - 20), 200}, kText, 14, true);
    return;
  }
  PaintPlayfield(canvas);
  PaintPanel(canvas);
  PaintTimeline(canvas);
}

// Where space matters: a soldier's X turns the whole group at X 0 and at
// X 580 (dashed line: the picture's left edge turns there), and its feet
// stand on the grass below the row where the grass begins.
void EditorView::PaintGuides(Surface& canvas) {
  const int turn = static_cast<int>(kRightEdge);
  // Dashes 4 px long every 8 px: a vertical one at the turn column and a horizontal one at the
  // first row of grass.
  for (int y = 0; y < kPlayfield.bottom; y += 8) canvas.FillRect({turn, y, turn + 1, y + 4}, kGuide);
  for (int x = 0; x < kPlayfield.right; x += 8)
    canvas.FillRect({x, kGrassTop, x + 4, kGrassTop + 1}, kGuide);
  Text(canvas, "X " + std::to_string(turn) + ": turn", {turn + 4, 4, turn + 120, 20}, kGuide, 8);
  Text(canvas, "grass: feet below", {4, kGrassTop + 3, 200, kGrassTop + 19}, kGuide, 8);
}

void EditorView::PaintPlayfield(Surface& canvas) {
  const PictureList& pictures = editor_.Assets().pictures;
  if (const PictureItem* background = pictures.Find("background1"))
    background->Draw(canvas, 0, 0, 0, kPlayfield);
  PaintGuides(canvas);
  const LevelEdits& edits = editor_.Edits();

  if (std::optional<int64_t> cursor = editor_.PreviewCursor()) {
    // The game at that moment: higher slots beneath, as the game draws them.
    const PreviewFrame& frame = editor_.PreviewAt(*cursor);
    // Drawn from the highest slot down so that lower slots end up on top, matching SoldierAt's hit
    // order.
    for (int i = kSlotCount - 1; i >= 0; --i) {
      const PreviewSoldier& s = frame[static_cast<size_t>(i)];
      if (!s.present || !s.picture) continue;
      const int x = static_cast<int>(s.x), y = static_cast<int>(s.y);
      if (s.shown)
        s.picture->Draw(canvas, x, y, s.pattern, kPlayfield);
      else
        DrawFaded(canvas, *s.picture, s.pattern, x, y, kPlayfield);
      // Label strip above the picture: 16 px for the slot number alone, 70 px when "(unseen)"
      // follows.
      const Rect strip = Intersect(kPlayfield, {x, y - 17, x + (s.shown ? 16 : 70), y - 1});
      canvas.FillRect(strip, kLabelBack);
      Text(canvas, std::to_string(i) + (s.shown ? "" : " (unseen)"),
           {strip.left + 3, strip.top + 1, strip.right, strip.bottom}, s.shown ? kText : kDim, 9,
           true);
    }
    return;
  }

  for (int i = kSlotCount - 1; i >= 0; --i) {
    const std::optional<Soldier>& s = edits.slot(i);
    if (!s) continue;
    const PictureItem* picture = pictures.Find(s->picture);
    if (!picture) continue;
    int x = s->x, y = s->y;
    // While a drag is under way, the soldier is drawn at the dragged place; the stored place
    // changes only on release.
    if (drag_ && drag_->slot == i) x = drag_->x, y = drag_->y;
    picture->Draw(canvas, x, y, 0, kPlayfield);
    const bool selected = editor_.Selected() == i;
    if (selected)
      Frame(canvas, Intersect(kPlayfield, {x, y, x + picture->Width(), y + picture->Height()}),
            kSelected);
    std::string label = std::to_string(i) + ": " + DelayText(s->delay);
    // While digits are being typed for the selected soldier, the label shows them with a cursor:
    // "3: X 12_" for a field, "3: 12_ ms" for the delay.
    if (selected && editor_.TypedField())
      label = std::to_string(i) + ": " + editor_.TypedField() + " " + editor_.Typed() + "_";
    else if (selected && !editor_.Typed().empty())
      label = std::to_string(i) + ": " + editor_.Typed() + "_ ms";
    const Rect strip = Intersect(kPlayfield, {x, y - 17, x + 110, y - 1});
    canvas.FillRect(strip, kLabelBack);
    Text(canvas, label, {strip.left + 3, strip.top + 1, strip.right, strip.bottom},
         selected ? kSelected : kText, 9, true);
  }
}

void EditorView::PaintPanel(Surface& canvas) {
  canvas.FillRect(kPanel, kPanelColour);
  const int left = kPanel.left + 10, right = kPanel.right - 8;
  int top = 8;
  // Only the file's own name is shown, without its folder. A trailing " *" marks unsaved changes.
  std::string name = editor_.FileName().empty()
                         ? "(no file)"
                         : Utf8FromPath(PathFromUtf8(editor_.FileName()).filename());
  if (editor_.Edits().Modified()) name += " *";
  Text(canvas, "Level editor", {left, top, right, top + 22}, kButton, 13, true);
  top += 24;
  Text(canvas, name, {left, top, right, top + kLine}, kText, 10, true);
  // The slot list starts at a fixed row so that SlotRow's hit test matches what is drawn here.
  top = kSlotRows;

  const PictureList& pictures = editor_.Assets().pictures;
  for (int i = 0; i < kSlotCount; ++i) {
    const std::optional<Soldier>& s = editor_.Edits().slot(i);
    std::string line = std::to_string(i) + "  ";
    Pixel colour = kDim;
    if (s) {
      const bool known = pictures.Find(s->picture) != nullptr;
      if (known) {
        line += s->picture;
      } else {
        line += '"';
        // Unknown picture names are quoted and cut to their first 20 characters so that a long
        // name cannot push the line out of the panel.
        line.append(s->picture, 0, 20);
        line += '"';
      }
      line.append(" (")
          .append(std::to_string(s->x))
          .append(", ")
          .append(std::to_string(s->y))
          .append(") ");
      line += DelayText(s->delay);
      // An unknown picture takes the warning colour even when its slot is selected.
      colour = !known ? kWarn : editor_.Selected() == i ? kSelected : kText;
      if (!known) line += ": no such picture, stops the load";
    } else {
      line += "empty";
    }
    Text(canvas, line, {left, top, right, top + kLine}, colour, 9);
    top += kLine;
  }
  top += 6;
  // What levelcheck says of the level as it stands, word for word: warnings
  // bright, notes dim.
  const std::vector<Finding>& findings = editor_.Findings();
  if (!findings.empty()) {
    Text(canvas, "Findings", {left, top, right, top + kLine}, kWarn, 10, true);
    top += kLine;
  }
  for (const Finding& f : findings) {
    // Stops once less than a line is left, so findings past the panel's bottom are not drawn. Each
    // finding wraps over as many lines as MeasureText reports, clipped at the panel's bottom.
    if (top > kPanel.bottom - kLine) break;
    if (const FontFace* font = ScreenFont(9, false)) {
      const Rect used = MeasureText(*font, f.message, {left, top, right, kPanel.bottom});
      DrawTextBlock(canvas, *font, f.message, {left, top, right, std::min(used.bottom, kPanel.bottom)},
                    TextAlign::kLeft, f.severity == Severity::kWarning ? kWarn : kDim);
      top = used.bottom + 3;
    }
  }
}

void EditorView::PaintTimeline(Surface& canvas) {
  const int64_t from = editor_.TimelineFrom(), span = editor_.TimelineSpan();
  canvas.FillRect(kTimeline, Rgb(50, 56, 70));
  // Zoomed in to a few seconds, tenths of a second are marked too.
  if (span <= 3000) {
    for (int64_t t = (from + 99) / 100 * 100; t <= from + span; t += 100) {
      const int x = TimelineX(t);
      canvas.FillRect({x, kTimeline.bottom, x + 1, kTimeline.bottom + 2}, kDim);
    }
  }
  for (int64_t s = (from + 999) / 1000 * 1000; s <= from + span; s += 1000) {
    const int x = TimelineX(s);
    // Seconds are labelled every 30 s when more than a minute is shown, every 5 s when more than
    // 20 s is shown, and otherwise every second, so the labels do not crowd.
    const bool label = (s / 1000) % (span > 60'000 ? 30 : span > 20'000 ? 5 : 1) == 0;
    canvas.FillRect({x, kTimeline.bottom, x + 1, kTimeline.bottom + (label ? 8 : 4)}, kDim);
    if (label)
      Text(canvas, std::to_string(s / 1000),
           {x - 20, kTimeline.bottom + 8, x + 20, kTimeline.bottom + 24}, kDim, 8, false,
           TextAlign::kCenter);
  }
  // Each soldier's appearance.
  for (int i = 0; i < kSlotCount; ++i) {
    const std::optional<Soldier>& s = editor_.Edits().slot(i);
    // Only soldiers that appear (delay above 0) inside the visible span get a mark.
    if (!s || s->delay < from || s->delay <= 0 || s->delay > from + span) continue;
    const int x = TimelineX(s->delay);
    canvas.FillRect({x, kTimeline.top + 4, x + 2, kTimeline.bottom - 4}, kText);
  }
  std::string status;
  if (std::optional<int64_t> cursor = editor_.PreviewCursor()) {
    const int x = TimelineX(*cursor);
    canvas.FillRect({x - 1, kTimeline.top - 6, x + 2, kTimeline.bottom + 6}, kCursor);
    status = "Preview at " + Seconds(*cursor) + " after the level is placed" +
             (editor_.Playing() ? " (playing; Space stops)" : " (Space plays, Esc edits)");
    if (!editor_.PreviewError().empty())
      status += ". The game stops loading: " + editor_.PreviewError();
  } else {
    status = "Editing. Drag along the timeline to see the game at any moment.";
  }
  Text(canvas, status, {16, 606, 784, 622}, kText, 9);
  Text(canvas,
       "Click: place   Drag or arrows (Shift: 10): move   Tab: next   F: flip   Del: remove   "
       "Ctrl+D: copy   Wheel: delay 100 ms (Shift: 10)   Digits, Enter: delay   Ctrl+Z / Ctrl+Y: "
       "undo / redo   X or Y, digits, Enter: place   N, name, Enter: picture   Ctrl+S / Ctrl+Shift+S: save / as   Ctrl+Shift+C: link   Space: play   "
       ", and .: a frame   Ctrl+wheel on the timeline: zoom   Enter: test   Esc: back",
       {16, 676, 784, 712}, kDim, 9);
  Text(canvas, editor_.Message(), {16, 716, 784, 764}, kWarn, 10, true);

  const std::pair<Rect, const char*> buttons[] = {
      {kTestButton, "Test"}, {kSaveButton, "Save"}, {kLinkButton, "Copy link"}, {kBackButton, "Back"}};
  for (const auto& [r, caption] : buttons) {
    Frame(canvas, r, kButton);
    Text(canvas, caption, {r.left, r.top + 6, r.right, r.bottom}, kText, 11, true,
         TextAlign::kCenter);
  }
}

// --- The mouse ---

void EditorView::MouseDown(MouseButton button, uint32_t /*shift*/, int x, int y) {
  // The order of the tests decides priority: buttons, then the timeline, then the slot list, then
  // the playfield. Save's result is dropped because a failure already shows its reason.
  if (editor_.ScreenTooSmall() || button != MouseButton::kLeft) return;
  if (kTestButton.Contains(x, y)) return editor_.Test();
  if (kSaveButton.Contains(x, y)) return void(editor_.Save());
  if (kLinkButton.Contains(x, y)) return editor_.CopyLink();
  if (kBackButton.Contains(x, y)) return editor_.Back();
  // The timeline's hit area is wider than what is drawn, by 6 px at each side and 10 px above and
  // below, so that it is easy to grab.
  const Rect timeline_hit{kTimeline.left - 6, kTimeline.top - 10, kTimeline.right + 6,
                          kTimeline.bottom + 10};
  if (timeline_hit.Contains(x, y)) {
    scrubbing_ = true;
    editor_.SetPreviewCursor(TimelineMs(x));
    return;
  }
  for (int slot = 0; slot < kSlotCount; ++slot) {
    // Empty rows of the list do nothing, so the click is neither a selection nor a placement.
    if (SlotRow(slot).Contains(x, y) && editor_.Edits().slot(slot)) {
      editor_.Select(slot);
      return;
    }
  }
  if (!kPlayfield.Contains(x, y)) return;
  if (editor_.PreviewCursor()) {  // the first click on the preview goes back to editing
    editor_.SetPreviewCursor(std::nullopt);
    return;
  }
  if (std::optional<int> slot = SoldierAt(x, y)) {
    editor_.Select(slot);
    const Soldier& s = *editor_.Edits().slot(*slot);
    // Keeps where inside the picture it was grabbed, so the picture does not jump to the pointer,
    // and keeps its start place for the unmoved case.
    drag_ = Drag{*slot, x - s.x, y - s.y, s.x, s.y};
    Invalidate();
    return;
  }
  editor_.Place(x, y);
}

void EditorView::MouseMove(int x, int y) {
  if (scrubbing_) {
    editor_.SetPreviewCursor(TimelineMs(x));
    return;
  }
  if (!drag_) return;
  const PlaceArea area = editor_.Area();
  // Keeps the soldier inside the place area; a soldier at the far edge has its left edge at width
  // minus soldier_width.
  const int nx = std::clamp(x - drag_->grab_x, 0, area.width - area.soldier_width);
  const int ny = std::clamp(y - drag_->grab_y, 0, area.height - area.soldier_height);
  // Repaints only when the clamped place actually changes.
  if (nx == drag_->x && ny == drag_->y) return;
  drag_->x = nx;
  drag_->y = ny;
  drag_->moved = true;
  Invalidate();
}

void EditorView::MouseUp(MouseButton button, uint32_t /*shift*/, int x, int y) {
  if (button != MouseButton::kLeft) return;
  // Any left release ends scrubbing, even one outside the view.
  scrubbing_ = false;
  if (!drag_) return;
  // Applies the release point first, so that the last move counts even if no move event came for
  // it.
  MouseMove(x, y);
  const Drag done = *drag_;
  // drag_ is cleared before MoveSoldier, so anything painted during that call uses the stored
  // place. A press and release without movement makes no move at all.
  drag_.reset();
  if (done.moved) editor_.MoveSoldier(done.slot, done.x, done.y);
  Invalidate();
}

// The wheel changes the selected soldier's delay, wherever the pointer is
// over the playfield or the list.
void EditorView::MouseWheel(int notches, uint32_t shift, int x, int y) {
  if (editor_.ScreenTooSmall()) return;
  const Rect timeline_hit{kTimeline.left - 6, kTimeline.top - 10, kTimeline.right + 6,
                          kTimeline.bottom + 10};
  // Zooming is tested before the preview check, so Ctrl+wheel zooms the timeline even during a
  // preview. Elsewhere the wheel does nothing while previewing.
  if ((shift & kCtrl) && timeline_hit.Contains(x, y)) return editor_.ZoomTimeline(notches, TimelineMs(x));
  if (editor_.PreviewCursor()) return;
  if (!kPlayfield.Contains(x, y) && !kPanel.Contains(x, y)) return;
  // Each notch adds 100 ms, or 10 ms with Shift; notches turned the other way are negative and
  // take the delay down.
  editor_.AddDelay(int64_t{notches} * ((shift & kShift) ? 10 : 100));
}

}  // namespace game
