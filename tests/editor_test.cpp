// The level editor, driven as an author drives it: clicks, drags, the wheel
// and keys on its window, on the headless backend; the file it saves read
// back with the game's own level reader.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "editor/editor_form.h"
#include "level/level_check.h"
#include "level/level_link.h"
#include "harness.h"
#include "level/level_writer.h"
#include "platform/os/replace_file.h"
#ifndef _WIN32
#include <signal.h>
#include <sys/resource.h>

#include "in_child.h"
#endif

namespace game::testing {
namespace {

namespace fs = std::filesystem;

// A folder in this test program's own scratch folder, which goes when the
// program ends.
fs::path ScratchDir(const std::string& name) {
  // Built on the first call only; every folder this returns lives inside it.
  static const Scratch scratch;
  const fs::path dir = scratch.path() / name;
  // Clearing the folder before creating it gives an empty folder on every call. A loop that asks
  // for the same name on each turn therefore starts each turn clean.
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// Reads the whole file as raw bytes. Binary mode keeps each CR, so the tests can check line ends
// byte for byte.
std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// One placed soldier as the tests compare it: its slot, its picture name, its start position and
// its delay in ms. The defaulted == lets EXPECT_EQ compare whole vectors of them.
struct Shown {
  int slot;
  std::string picture;
  int x, y, delay;
  bool operator==(const Shown&) const = default;
};

// Lets gtest print a Shown in a failed expectation, as {slot, picture, x, y, delay}.
std::ostream& operator<<(std::ostream& out, const Shown& s) {
  return out << "{" << s.slot << ", " << s.picture << ", " << s.x << ", " << s.y << ", " << s.delay
             << "}";
}

// Lists only the filled slots, in slot order. An empty slot leaves no entry, so a gap shows only
// as a missing slot number.
std::vector<Shown> ShownBy(const EditorLevel& level) {
  std::vector<Shown> out;
  for (int i = 0; i < kSlotCount; ++i)
    if (const auto& s = level.slots[static_cast<size_t>(i)])
      out.push_back({i, s->picture, s->x, s->y, s->delay});
  return out;
}

// The soldiers the game places from a file: the records 0 to 9 that name a picture.
std::vector<Shown> ReadBack(const std::string& file) {
  // The file must read cleanly: no open error, no warnings, no ignored text and no line ended by
  // LF alone. Any of these fails the calling test.
  LevelFileReader reader = LevelFileReader::Open(file);
  EXPECT_EQ(reader.open_error(), "");
  EXPECT_TRUE(reader.warnings().empty());
  EXPECT_TRUE(reader.ignored_text().empty());
  EXPECT_EQ(reader.lf_line_ends(), 0);
  std::vector<Shown> out;
  // Records at or past the slot count are left out, and so are records with an empty name, which
  // is how a gap is written. The result then lines up with ShownBy for the same level.
  while (auto r = reader.NextRecord())
    if (r->index < kSlotCount && r->name_length > 0)
      out.push_back({r->index, r->PictureName, r->StartX, r->StartY, r->StartDelay});
  return out;
}

// The game with its editor open on a file, and an author's hands.
class EditorSession {
 public:
  explicit EditorSession(const std::string& file, int desktop_width = 1024,
                         int desktop_height = 768, const std::string& assets = GAME_SOURCE_ASSETS)
      : game(60, assets, desktop_width, desktop_height) {
    // As `game --edit FILE` starts, but counting the ways out instead of ending.
    std::string error;
    EXPECT_TRUE(game.program->StartEditing(file, &error)) << error;
    // Leaving the editor bumps backs instead of going back, so tests can count each way out.
    Editor().OnBack = [this] { ++backs; };
    // Runs the harness for 50 ms so the editor's window is up before any input is posted.
    game.RunFor(50);
  }

  TEditorForm& Editor() { return game.program->Editor(); }
  WindowId Window() { return Editor().Window(); }

  void Click(int x, int y) { game.Click(Window(), x, y); }
  // Posts a press at the start, four moves to the quarter points and a release at the end. Integer
  // division puts the last move exactly on (x2, y2); for example, X from 510 to 633 passes 540,
  // 571, 602 and 633.
  void Drag(int x1, int y1, int x2, int y2) {
    game.Press(Window(), x1, y1);
    Event move;
    move.type = EventType::kMouseMove;
    move.window = Window();
    for (int k = 1; k <= 4; ++k) {
      move.x = x1 + (x2 - x1) * k / 4;
      move.y = y1 + (y2 - y1) * k / 4;
      game.backend.Post(move, game.Now());
    }
    game.Release(Window(), x2, y2);
  }
  // notches is signed, and the edit cases show a positive count raising the delay. shift carries
  // modifier bits such as kShift or kCtrl.
  void Wheel(int x, int y, int notches, uint32_t shift = 0) {
    Event e;
    e.type = EventType::kMouseWheel;
    e.window = Window();
    e.x = x;
    e.y = y;
    e.wheel = notches;
    e.shift = shift;
    game.backend.Post(e, game.Now());
  }
  // Posts a key-down only; no key-up follows it.
  void Key(int key, uint32_t shift = 0) {
    Event e;
    e.type = EventType::kKeyDown;
    e.window = Window();
    e.key = key;
    e.shift = shift;
    game.backend.Post(e, game.Now());
  }
  // Posts each character as its own key code, so "25" posts '2' and then '5'. As the name cases
  // show, letters sent without Shift arrive in lower case.
  void Type(const std::string& digits) {
    for (char c : digits) Key(c);
  }
  // Lets the posted events be handled before the test looks at the editor or the files.
  void Settle() { game.RunFor(50); }

  GameHarness game;
  // Counts calls to OnBack, that is, each time the editor is left.
  int backs = 0;
};

// --- Edits, and the file they save ---------------------------------------

struct EditCase {
  // Passed to SCOPED_TRACE, so a failure names its case.
  const char* name;
  // The author's actions, done on a fresh editor opened on a file that does not exist yet.
  std::function<void(EditorSession&)> edits;
  // The soldiers expected, in slot order, both in the editor and in the saved file.
  std::vector<Shown> expected;
};

// Every position below follows the first case: a click at (x, y) places the soldier at (x - 50, y
// - 50). The result is kept within X 0 to 700 and Y 0 to 500, in the lowest free slot, with delay
// 1000.
const EditCase kEditCases[] = {
    {"a click places Menr 50 up and left of it, delay 1000",
     [](EditorSession& s) { s.Click(300, 420); },
     {{0, "Menr", 250, 370, 1000}}},
    {"a click near the corner keeps the soldier inside the playfield",
     [](EditorSession& s) {
       // (10, 595) would give (-40, 545), which is pulled in to (0, 500). (795, 20) would give
       // (745, -30), which is pulled in to (700, 0).
       s.Click(10, 595);
       s.Click(795, 20);
     },
     {{0, "Menr", 0, 500, 1000}, {1, "Menr", 700, 0, 1000}}},
    {"dragging a soldier moves it by whole pixels, only that one",
     [](EditorSession& s) {
       s.Click(200, 450);
       s.Click(500, 450);
       // The drag starts inside slot 1's picture at (450, 400) and moves by (123, 21), giving
       // (573, 421). Slot 0 does not move.
       s.Drag(510, 460, 633, 481);
     },
     {{0, "Menr", 150, 400, 1000}, {1, "Menr", 573, 421, 1000}}},
    {"a drag past the edge stops at the edge",
     [](EditorSession& s) {
       s.Click(200, 450);
       // (150, 400) moved by (700, 250) would be (850, 650), which stops at (700, 500).
       s.Drag(200, 450, 900, 700);
     },
     {{0, "Menr", 700, 500, 1000}}},
    {"F flips the selected soldier, twice flips it back",
     [](EditorSession& s) {
       s.Click(200, 450);
       s.Click(500, 450);
       // Flips slot 1, the last one placed and so the one selected. The click that follows lands
       // on slot 0's picture and selects it, and two flips leave slot 0 as it was.
       s.Key('F');
       s.Click(200, 450);
       s.Key('F');
       s.Key('F');
     },
     {{0, "Menr", 150, 400, 1000}, {1, "Menl", 450, 400, 1000}}},
    {"Delete empties the slot; the next click fills the lowest free slot",
     [](EditorSession& s) {
       s.Click(120, 450);
       s.Click(340, 450);
       s.Click(560, 450);
       // Lands on slot 1's picture, so it selects slot 1 instead of placing a fourth soldier.
       s.Click(340, 450);
       s.Key(kKeyDelete);
       // Places the soldier at (650, 450) in slot 1, the lowest free slot, and not in slot 3.
       s.Click(700, 500);
     },
     {{0, "Menr", 70, 400, 1000}, {1, "Menr", 650, 450, 1000}, {2, "Menr", 510, 400, 1000}}},
    {"Delete leaves a gap that the file keeps as an empty record",
     [](EditorSession& s) {
       s.Click(120, 450);
       s.Click(340, 450);
       s.Click(560, 450);
       s.Click(340, 450);
       // No click follows the Delete, so slot 1 stays empty. The file must keep it as an empty
       // record between two filled ones.
       s.Key(kKeyDelete);
     },
     {{0, "Menr", 70, 400, 1000}, {2, "Menr", 510, 400, 1000}}},
    {"the wheel changes the delay by 100 ms, with Shift by 10; never below 0",
     [](EditorSession& s) {
       s.Click(200, 450);
       // Three notches up give 1000 + 300 = 1300. The one notch down with Shift that follows gives
       // 1290.
       s.Wheel(200, 450, 3);
       s.Wheel(200, 450, -1, kShift);
       s.Click(500, 450);
       // Twenty notches down would give 1000 - 2000 = -1000, which is held at 0.
       s.Wheel(500, 450, -20);
     },
     {{0, "Menr", 150, 400, 1290}, {1, "Menr", 450, 400, 0}}},
    {"the wheel changes the selected soldier, wherever the pointer is",
     [](EditorSession& s) {
       s.Click(200, 450);
       s.Click(500, 450);
       // The pointer is over slot 0, but slot 1 is selected, so slot 1 gets 1000 + 200.
       s.Wheel(200, 450, 2);
     },
     {{0, "Menr", 150, 400, 1000}, {1, "Menr", 450, 400, 1200}}},
    {"the arrow keys move the selected soldier by 1, with Shift by 10",
     [](EditorSession& s) {
       s.Click(200, 450);
       // Starting from (150, 400): Right +1 and Shift+Right +10 give X 161. Up 1 gives Y 399 and
       // Shift+Down 10 gives Y 409. Left 1 gives X 160.
       s.Key(kKeyRight);
       s.Key(kKeyRight, kShift);
       s.Key(kKeyUp);
       s.Key(kKeyDown, kShift);
       s.Key(kKeyLeft);
     },
     {{0, "Menr", 160, 409, 1000}}},
    {"Tab and Shift+Tab go from soldier to soldier, round the list",
     [](EditorSession& s) {
       s.Click(120, 450);
       s.Click(340, 450);
       s.Click(560, 450);
       s.Key(kKeyTab);  // from slot 2 round to slot 0
       s.Key('F');
       // Two steps back: from slot 0 round to slot 2, then to slot 1, which the next F flips.
       s.Key(kKeyTab, kShift);
       s.Key(kKeyTab, kShift);
       s.Key('F');
     },
     {{0, "Menl", 70, 400, 1000}, {1, "Menl", 290, 400, 1000}, {2, "Menr", 510, 400, 1000}}},
    {"Ctrl+D copies the selected soldier into the lowest free slot and selects the copy",
     [](EditorSession& s) {
       s.Click(120, 450);
       s.Click(340, 450);
       // Raises slot 1's delay to 1500, and the copy carries that delay with it.
       s.Wheel(340, 450, 5);
       s.Key('D', kCtrl);
       // Moves only the copy, to Y 410, which shows that the copy is the one selected.
       s.Key(kKeyDown, kShift);
     },
     {{0, "Menr", 70, 400, 1000}, {1, "Menr", 290, 400, 1500}, {2, "Menr", 290, 410, 1500}}},
    {"a click on a slot's row in the list selects it",
     [](EditorSession& s) {
       s.Click(120, 450);
       s.Click(340, 450);
       // Takes the row from the view's own layout, so the click lands on row 0 wherever the view
       // puts it.
       const Rect row = EditorView::SlotRow(0);
       s.Click(row.left + 20, row.top + 5);
       s.Key('F');
     },
     {{0, "Menl", 70, 400, 1000}, {1, "Menr", 290, 400, 1000}}},
    {"a click anywhere in a soldier's picture box selects it, even at its far corner",
     [](EditorSession& s) {
       s.Click(200, 450);
       s.Click(500, 450);
       const PlaceArea area = s.Editor().Area();
       // Slot 0's picture box starts at (150, 400). Its last pixel inside lies width - 1 and
       // height - 1 further on, and a click there selects slot 0 instead of placing a soldier.
       s.Click(150 + area.soldier_width - 1, 400 + area.soldier_height - 1);
       s.Key('F');
     },
     {{0, "Menl", 150, 400, 1000}, {1, "Menr", 450, 400, 1000}}},
    {"X or Y, digits and Enter place the selected soldier exactly, kept inside",
     [](EditorSession& s) {
       s.Click(200, 450);
       s.Key('X');
       // X, then 321 and Enter, sets X to 321. Y, then 9999, is held at 500. Digits typed alone
       // then set the delay to 2500.
       s.Type("321");
       s.Key(kKeyReturn);
       s.Key('Y');
       s.Type("9999");
       s.Key(kKeyReturn);
       s.Type("2500");
       s.Key(kKeyReturn);
     },
     {{0, "Menr", 321, 500, 2500}}},
    {"N, a name and Enter set the picture: capitals with Shift; Esc keeps it as it was",
     [](EditorSession& s) {
       s.Click(200, 450);
       s.Click(500, 450);
       s.Key('N');
       // Slot 1 is selected. Shift gives the capital M, and ENL typed without Shift arrives as
       // enl, which makes Menl.
       s.Key('M', kShift);
       s.Type("ENL");
       s.Key(kKeyReturn);
       // Tab goes from slot 1 round to slot 0. Esc then drops the name typed there, so slot 0
       // stays Menr.
       s.Key(kKeyTab);
       s.Key('N');
       s.Type("XF2");
       s.Key(kKeyEscape);
     },
     {{0, "Menr", 150, 400, 1000}, {1, "Menl", 450, 400, 1000}}},
    {"a name the game lacks is kept as typed",
     [](EditorSession& s) {
       s.Click(200, 450);
       s.Key('N');
       // SOLDAT2 typed without Shift gives soldat2, and Backspace leaves soldat. That name is
       // saved as it stands.
       s.Type("SOLDAT2");
       s.Key(kKeyBack);
       s.Key(kKeyReturn);
     },
     {{0, "soldat", 150, 400, 1000}}},
    {"digits then Enter set the delay exactly; Backspace takes a digit back",
     [](EditorSession& s) {
       s.Click(200, 450);
       // 25009 less its last digit gives 2500.
       s.Type("25009");
       s.Key(kKeyBack);
       s.Key(kKeyReturn);
     },
     {{0, "Menr", 150, 400, 2500}}},
    {"Ctrl+Z undoes each change in turn, Ctrl+Y redoes them",
     [](EditorSession& s) {
       s.Click(200, 450);
       s.Drag(200, 450, 300, 460);
       s.Key('F');
       // The three undos take back the flip, the drag and the placing, in that order, which leaves
       // no soldier. The two redos bring back the placing and the drag by (100, 10), so the
       // soldier stands at (250, 410) and is still Menr.
       s.Key('Z', kCtrl);
       s.Key('Z', kCtrl);
       s.Key('Z', kCtrl);
       s.Key('Y', kCtrl);
       s.Key('Y', kCtrl);
     },
     {{0, "Menr", 250, 410, 1000}}},
    {"a new change after an undo drops what could be redone",
     [](EditorSession& s) {
       s.Click(200, 450);
       s.Click(500, 450);
       // The undo removes slot 1. The click at (600, 300) then fills slot 1 again, at (550, 250),
       // and the redo after it has nothing left to bring back.
       s.Key('Z', kCtrl);
       s.Click(600, 300);
       s.Key('Y', kCtrl);
     },
     {{0, "Menr", 150, 400, 1000}, {1, "Menr", 550, 250, 1000}}},
    {"with all ten slots taken a click changes nothing",
     [](EditorSession& s) {
       // Clicks at X 60, 130 and so on up to 760, with Y alternating 500 and 200. The eleventh
       // click, at (760, 500), finds no free slot.
       for (int i = 0; i < 11; ++i) s.Click(60 + i * 70, i % 2 ? 200 : 500);
     },
     {{0, "Menr", 10, 450, 1000},
      {1, "Menr", 80, 150, 1000},
      {2, "Menr", 150, 450, 1000},
      {3, "Menr", 220, 150, 1000},
      {4, "Menr", 290, 450, 1000},
      {5, "Menr", 360, 150, 1000},
      {6, "Menr", 430, 450, 1000},
      {7, "Menr", 500, 150, 1000},
      {8, "Menr", 570, 450, 1000},
      {9, "Menr", 640, 150, 1000}}},
};

TEST(EditorEdits, EachTableOfEditsSavesAFileTheReaderReadsAsShown) {
  const fs::path dir = ScratchDir("edits");
  int n = 0;
  for (const EditCase& c : kEditCases) {
    SCOPED_TRACE(c.name);
    // Each case gets a new file name of its own in the same folder.
    const std::string file = (dir / ("case" + std::to_string(n++) + ".csh")).string();
    EditorSession s(file);
    c.edits(s);
    s.Settle();
    // Checks the level in memory first; after Ctrl+S the same soldiers must come back through the
    // game's reader.
    EXPECT_EQ(ShownBy(s.Editor().Edits().level()), c.expected);
    s.Key('S', kCtrl);
    s.Settle();
    // A save clears the modified mark.
    EXPECT_FALSE(s.Editor().Edits().Modified());
    EXPECT_EQ(ReadBack(file), c.expected);
    // The plain form: CR LF ends, LastIndex the highest slot used, gaps as empty records.
    const std::string bytes = ReadBytes(file);
    // The first LF must come directly after the first CR.
    EXPECT_EQ(bytes.find('\n') - 1, bytes.find('\r'));
    // CR and LF must also appear the same number of times in the whole file.
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'),
              std::count(bytes.begin(), bytes.end(), '\r'));
    // LastIndex is the highest filled slot, or -1 when the level is empty.
    const int last = c.expected.empty() ? -1 : c.expected.back().slot;
    EXPECT_EQ(bytes.substr(0, bytes.find('\r')), std::to_string(last));
    // One line for LastIndex plus four per record up to it, gaps included. With slots 0 and 2
    // filled that is 1 + 4 * 3 = 13 lines; with no soldier it is 1.
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 1 + 4 * (last + 1));
  }
}

TEST(EditorEdits, TheWrittenTextIsThePlainForm) {
  LevelRecord a;
  a.index = 0;
  a.PictureName = "Menr";
  a.StartX = 40;
  a.StartY = 380;
  a.StartDelay = 500;
  // b starts as a copy of a, so it keeps Y 380.
  LevelRecord b = a;
  b.index = 2;
  b.PictureName = "Menl";
  b.StartX = -5;
  b.StartDelay = 0;
  LevelRecord far = a;
  // A record at index 12, past the slots.
  far.index = 12;
  far.PictureName = "Kept";
  // An empty level is written as its LastIndex alone, -1.
  EXPECT_EQ(LevelText({}), "-1\r\n");
  // Slot 1 is missing, so it is written between a and b as an empty name followed by three zeros.
  EXPECT_EQ(LevelText({a, b}),
            "2\r\nMenr\r\n40\r\n380\r\n500\r\n\r\n0\r\n0\r\n0\r\nMenl\r\n-5\r\n380\r\n0\r\n");
  // LastIndex follows the highest index, 12, even though it lies past the slots.
  const std::string with_far = LevelText({a, far});
  EXPECT_EQ(with_far.substr(0, 4), "12\r\n");
  LevelFileReader reader = LevelFileReader::FromBytes(with_far);
  // Read keeps the record that lies past the slots in level.beyond, and Text must write it back
  // byte for byte.
  EditorLevel level = EditorLevel::Read(reader);
  ASSERT_EQ(level.beyond.size(), 1u);
  EXPECT_EQ(level.beyond[0].index, 12);
  EXPECT_EQ(level.beyond[0].PictureName, "Kept");
  EXPECT_EQ(level.Text(), with_far);
}

// The editor's findings are levelcheck's, word for word, for the level as
// it stands: a soldier of each kind, alone in its slot.
struct FindingCase {
  const char* picture;
  int x, y, delay;
  int slot;
  std::vector<std::string> kinds;
};

TEST(EditorFindings, AreTheLevelChecksOfTheLevelAsItStands) {
  // The rows mark the edges of each finding. Y 254 is still in the sky, while 255 is not. X 580 is
  // inside the walk and 700 is outside it; 701, or -1, is partly outside as well. A delay of 500
  // counts as an early start only in slot 0. A trailing blank in a name is found, while a
  // lower-case name is not.
  const FindingCase cases[] = {
      {"Menr", 100, 380, 500, 1, {}},
      {"Menr", 100, 380, 500, 0, {"early start"}},
      {"Menr", 100, 380, 0, 3, {"delay 0"}},
      {"Menr", 100, 380, 0, 0, {"delay 0"}},
      {"Menr", 100, 380, -1, 2, {"negative delay"}},
      {"Menr", 100, 380, 99'999'999, 2, {"long delay"}},
      {"Menl", 100, 150, 500, 4, {"in the sky"}},
      {"Menl", 100, 254, 500, 4, {"in the sky"}},
      {"Menl", 100, 255, 500, 4, {}},
      {"Menl", 100, 500, 500, 4, {}},
      {"Menl", 580, 400, 500, 5, {}},
      {"Menl", 700, 400, 500, 5, {"outside the walk"}},
      {"Menl", 701, 400, 500, 5, {"partly outside", "outside the walk"}},
      {"Menl", -1, 400, 500, 5, {"partly outside", "outside the walk"}},
      {"menl", 100, 400, 500, 6, {}},
      {"Menl ", 100, 400, 500, 6, {"blank in name"}},
  };
  for (const FindingCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.picture << " at " << c.x << ", " << c.y << ", delay "
                                      << c.delay << " in slot " << c.slot);
    LevelRecord record;
    record.index = c.slot;
    record.PictureName = c.picture;
    record.StartX = c.x;
    record.StartY = c.y;
    record.StartDelay = c.delay;
    // The same folder is cleared for each row, so each file holds only that row's record.
    const fs::path file = ScratchDir("findings") / "a.csh";
    { std::ofstream(file, std::ios::binary) << LevelText({record}); }
    EditorSession s(file.string());
    const std::vector<Finding>& shown = s.Editor().Findings();
    std::vector<std::string> kinds;
    for (const Finding& f : shown) kinds.push_back(f.kind);
    EXPECT_EQ(kinds, c.kinds);
    // The editor's list must match levelcheck's result on the same file, message for message and
    // in the same order.
    const LevelCheck checked = CheckLevelFile(file.string());
    ASSERT_EQ(shown.size(), checked.findings.size());
    for (size_t i = 0; i < shown.size(); ++i) EXPECT_EQ(shown[i].message, checked.findings[i].message);
  }
}

// Kept current as the author edits: a soldier dragged beyond the turn at
// X 580 is said at once, and said no more once undone.
TEST(EditorFindings, FollowEveryEdit) {
  const fs::path file = ScratchDir("findings-edit") / "a.csh";
  { std::ofstream(file, std::ios::binary) << "1\r\nMenr\r\n40\r\n380\r\n0\r\nMenr\r\n300\r\n380\r\n900\r\n"; }
  EditorSession s(file.string());
  auto kinds = [&s] {
    std::vector<std::string> out;
    for (const Finding& f : s.Editor().Findings()) out.push_back(f.kind);
    return out;
  };
  EXPECT_EQ(kinds(), (std::vector<std::string>{"delay 0"}));
  // Moves slot 1 to X 650, beyond the turn at 580.
  s.Editor().MoveSoldier(1, 650, 380);
  EXPECT_EQ(kinds(), (std::vector<std::string>{"delay 0", "outside the walk"}));
  // Undo must bring the findings back along with the level.
  s.Editor().Undo();
  EXPECT_EQ(kinds(), (std::vector<std::string>{"delay 0"}));
}

// --- Opening and saving -----------------------------------------------------

TEST(EditorFiles, ALevelOpenedAndSavedUnchangedKeepsItsRecords) {
  const fs::path dir = ScratchDir("unchanged");
  for (const char* name : {"level1.csh", "level2.csh", "level3.csh", "level4.csh", "level5.csh"}) {
    SCOPED_TRACE(name);
    const fs::path copy = dir / name;
    // Each bundled level is copied first, so the save writes only to the copy.
    fs::copy_file(fs::path(GAME_SOURCE_ASSETS) / "levels" / name, copy);
    const std::vector<Shown> before = ReadBack(copy.string());
    EditorSession s(copy.string());
    EXPECT_EQ(ShownBy(s.Editor().Edits().level()), before);
    // The records read back after Save must equal those read before the editor opened the file.
    ASSERT_TRUE(s.Editor().Save());
    EXPECT_EQ(ReadBack(copy.string()), before);
  }
}

TEST(EditorFiles, RecordsTheGameIgnoresOrStopsAtAreListedAndKept) {
  // LastIndex is 11. Slots 0 to 2 hold Menr, Nobody and Menl, slots 3 to 9 are empty records, and
  // indices 10 and 11 lie past the slots.
  const std::string file =
      WriteLevel("kept", {"11",  "Menr", "40",  "380", "500", "Nobody", "100", "380", "700", "Menl",
                          "300", "380",  "900", "",    "0",   "0",      "0",   "",    "0",   "0",
                          "0",   "",     "0",   "0",   "0",   "",       "0",   "0",   "0",   "",
                          "0",   "0",    "0",   "",    "0",   "0",      "0",   "",    "0",   "0",
                          "0",   "Far",  "1",   "2",   "3",   "Menr",   "4",   "5",   "6"});
  EditorSession s(file);
  const EditorLevel& level = s.Editor().Edits().level();
  // A picture name the game lacks stays in its slot.
  ASSERT_TRUE(level.slots[1].has_value());
  EXPECT_EQ(level.slots[1]->picture, "Nobody");
  // Records 10 and 11 are kept aside in beyond, not dropped.
  ASSERT_EQ(level.beyond.size(), 2u);
  // The load stops at slot 1: what follows is not read, so not checked.
  std::vector<std::string> kinds;
  for (const Finding& f : s.Editor().Findings()) kinds.push_back(f.kind);
  // Only slot 0's delay of 500 is reported; Menl in slot 2 lies past the stop and gives nothing.
  EXPECT_EQ(kinds, (std::vector<std::string>{"early start"}));
  // Places a soldier at (550, 150) in slot 3, the lowest free slot.
  s.Click(600, 200);  // a change, then save
  s.Key('S', kCtrl);
  s.Settle();
  LevelFileReader reader = LevelFileReader::Open(file);
  // The saved file still names 11 as its last index, so the records past the slots survive the
  // save.
  EXPECT_EQ(reader.LastIndex(), 11);
  EditorLevel back = EditorLevel::Read(reader);
  // level refers to the live level, so this compares the file against the level that includes the
  // new soldier.
  EXPECT_EQ(back, level);
}

TEST(EditorFiles, AFileReadOtherwiseThanItsTextIsSavedPlainAfterAWarning) {
  const fs::path dir = ScratchDir("plain");
  const fs::path file = dir / "lf.csh";
  // LF line ends and a unit written after a number. The reader takes both, but the text is not in
  // the plain form.
  const std::string old = "1\nMenr\n40 px\n380\n500\nMenl\n300\n380\n2500\n";
  { std::ofstream(file, std::ios::binary) << old; }
  EditorSession s(file.string());
  EXPECT_NE(s.Editor().Message().find("plain form"), std::string::npos) << s.Editor().Message();
  const std::vector<Shown> shown = ShownBy(s.Editor().Edits().level());
  EXPECT_EQ(shown, (std::vector<Shown>{{0, "Menr", 40, 380, 500}, {1, "Menl", 300, 380, 2500}}));
  // Unchanged, it is not saved; changed and back, it is saved at the second Ctrl+S.
  EXPECT_TRUE(s.Editor().Save());
  EXPECT_EQ(ReadBytes(file), old);
  s.Editor().Select(0);
  // Two flips give back the level as it was read. Even so, the first Save after them writes
  // nothing and returns false, and only the second one writes.
  s.Editor().Flip();
  s.Editor().Flip();
  EXPECT_FALSE(s.Editor().Save());
  EXPECT_EQ(ReadBytes(file), old);
  ASSERT_TRUE(s.Editor().Save());
  EXPECT_EQ(ReadBack(file.string()), shown);
  // Written in the plain form: CR LF line ends, and 40 without its unit.
  EXPECT_EQ(ReadBytes(file), "1\r\nMenr\r\n40\r\n380\r\n500\r\nMenl\r\n300\r\n380\r\n2500\r\n");
  // The bytes as they were opened go to a .bak beside the file.
  EXPECT_EQ(ReadBytes(dir / "lf.csh.bak"), old);
}

// Saving never destroys: what Ctrl+S does to files of every kind, unchanged
// or after one soldier placed, pressed once or twice in a row.
TEST(EditorFiles, SavingAsksBeforeReplacingWhatIsNotALevelAndKeepsTheOldFile) {
  std::string noise;
  // 400 bytes from a multiply-and-add sequence with a fixed seed, the same on every run, so the
  // file does not read as a level.
  for (uint32_t x = 12345, i = 0; i < 400; ++i) noise.push_back(static_cast<char>((x = x * 1103515245 + 12345) >> 16));
  const std::string clean = "0\r\nMenr\r\n40\r\n380\r\n500\r\n";
  // A script with the .csh extension; a single Ctrl+S must leave it as it is.
  const std::string script = "#!/bin/csh\nset levels = `ls *.csh`\nforeach f ($levels)\n  echo $f\nend\n";
  const struct {
    const char* what;
    std::string bytes;
    // When set, one soldier is placed before saving.
    bool edit;
    int presses;
    // Whether the file is expected to hold the editor's text afterwards.
    bool written;
    // Words the status line must contain afterwards.
    const char* said;
  } cases[] = {
      {"a level, unchanged", clean, false, 1, false, "Nothing to save"},
      {"a level, changed", clean, true, 1, true, "The old file is kept as a.csh.bak"},
      {"random bytes, unchanged", noise, false, 2, false, "Nothing to save"},
      {"random bytes, changed, one Ctrl+S", noise, true, 1, false, "Ctrl+S again replaces it"},
      {"random bytes, changed, two Ctrl+S", noise, true, 2, true, "The old file is kept as a.csh.bak"},
      {"a C shell script, changed, one Ctrl+S", script, true, 1, false, "did not read as a clean level"},
      {"a C shell script, changed, two Ctrl+S", script, true, 2, true, "The old file is kept"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh folder for each case, so no .bak from an earlier case remains.
    const fs::path dir = ScratchDir("never-destroys");
    const fs::path file = dir / "a.csh";
    { std::ofstream(file, std::ios::binary) << c.bytes; }
    EditorSession s(file.string());
    // Places a soldier at (550, 150), which marks the level changed.
    if (c.edit) s.Click(600, 200);
    for (int i = 0; i < c.presses; ++i) s.Key('S', kCtrl);
    s.Settle();
    // When written, the file holds exactly the editor's text and the .bak holds the original
    // bytes. Otherwise the file is untouched and no .bak exists.
    if (c.written) {
      EXPECT_EQ(ReadBytes(file), s.Editor().Edits().level().Text());
      EXPECT_EQ(ReadBytes(dir / "a.csh.bak"), c.bytes);
      EXPECT_FALSE(s.Editor().Edits().Modified());
    } else {
      EXPECT_EQ(ReadBytes(file), c.bytes);
      EXPECT_FALSE(fs::exists(dir / "a.csh.bak"));
    }
    EXPECT_NE(s.Editor().Message().find(c.said), std::string::npos) << s.Editor().Message();
    // The warnings go to the status line; no dialog is ever asked for.
    EXPECT_TRUE(s.game.backend.DialogRequests().empty());
  }
}

TEST(EditorFiles, AChangeBetweenTwoCtrlSAsksAgain) {
  const fs::path file = ScratchDir("asks-again") / "a.csh";
  const std::string script = "#!/bin/csh\necho level\n";
  { std::ofstream(file, std::ios::binary) << script; }
  EditorSession s(file.string());
  s.Click(600, 200);
  s.Key('S', kCtrl);
  s.Settle();
  // A change after the first Ctrl+S withdraws its warning. This Ctrl+S therefore only warns again,
  // and the script stays as it was.
  s.Click(300, 200);
  s.Key('S', kCtrl);
  s.Settle();
  EXPECT_EQ(ReadBytes(file), script);
}

TEST(EditorFiles, TheOldFileKeptIsTheOneOpenedNotAnEarlierSave) {
  const fs::path dir = ScratchDir("bak-once");
  const fs::path file = dir / "a.csh";
  const std::string first = "0\r\nMenr\r\n40\r\n380\r\n500\r\n";
  { std::ofstream(file, std::ios::binary) << first; }
  EditorSession s(file.string());
  // Two saves in a row, each made after a change.
  for (int x : {600, 300}) {
    s.Click(x, 200);
    s.Key('S', kCtrl);
    s.Settle();
    EXPECT_EQ(ReadBytes(file), s.Editor().Edits().level().Text());
  }
  // The .bak holds the file as it was opened. The second save does not replace it with the first
  // save's text.
  EXPECT_EQ(ReadBytes(dir / "a.csh.bak"), first);
}

// The levels that come with the game open read-only: Ctrl+S asks for a new
// name, and a name in their folder is refused.
TEST(EditorFiles, ABundledLevelIsSavedOnlyUnderANewName) {
  const fs::path dir = ScratchDir("bundled");
  // The whole asset folder is copied, and the editor is pointed at the copy, so the bundled level
  // under test is the copy's.
  fs::copy(GAME_SOURCE_ASSETS, dir / "assets", fs::copy_options::recursive);
  const fs::path level = dir / "assets" / "levels" / "level1.csh";
  const std::string bytes = ReadBytes(level);
  EditorSession s(level.string(), 1024, 768, (dir / "assets").string());
  EXPECT_NE(s.Editor().Message().find("comes with the game"), std::string::npos) << s.Editor().Message();
  s.Click(600, 200);
  // The save dialog will answer with the bundled file's own path.
  s.game.backend.ScriptDialog(level.string());
  s.Key('S', kCtrl);
  s.Settle();
  // Ctrl+S on a bundled level opens the dialog instead of writing.
  ASSERT_EQ(s.game.backend.DialogRequests().size(), 1u);
  // That answer lies in the bundled folder and is refused: nothing is written and no .bak is made.
  EXPECT_EQ(ReadBytes(level), bytes);
  EXPECT_FALSE(fs::exists(level.string() + ".bak"));
  EXPECT_NE(s.Editor().Message().find("another folder"), std::string::npos) << s.Editor().Message();
  const fs::path mine = dir / "mine.csh";
  // A name outside the levels folder is accepted, and the editor then works on that file.
  s.game.backend.ScriptDialog(mine.string());
  s.Key('S', kCtrl);
  s.Settle();
  EXPECT_EQ(ReadBytes(level), bytes);
  EXPECT_EQ(ReadBytes(mine), s.Editor().Edits().level().Text());
  EXPECT_EQ(s.Editor().FileName(), mine.string());
}

TEST(EditorFiles, ANewFileIsCreatedAtTheFirstSave) {
  const fs::path file = ScratchDir("new") / "fresh.csh";
  EditorSession s(file.string());
  // Opening a name that does not exist creates nothing, and a change does not create it either;
  // only Ctrl+S does.
  EXPECT_FALSE(fs::exists(file));
  s.Click(400, 500);
  s.Settle();
  EXPECT_FALSE(fs::exists(file));
  s.Key('S', kCtrl);
  s.Settle();
  EXPECT_EQ(ReadBack(file.string()), (std::vector<Shown>{{0, "Menr", 350, 450, 1000}}));
}

TEST(EditorFiles, CtrlShiftSSavesUnderANameAskedWithTheSaveDialog) {
  const fs::path dir = ScratchDir("save-as");
  const fs::path first = dir / "first.csh";
  EditorSession s(first.string());
  s.Click(400, 500);
  // The answer is given without an extension.
  s.game.backend.ScriptDialog((dir / "second").string());
  // Ctrl+Shift+S asks for a name even though the level already has one.
  s.Key('S', kCtrl | kShift);
  s.Settle();
  ASSERT_EQ(s.game.backend.DialogRequests().size(), 1u);
  EXPECT_TRUE(s.game.backend.DialogRequests()[0].save);
  // The dialog itself asks before it overwrites a file.
  EXPECT_TRUE(s.game.backend.DialogRequests()[0].confirm_overwrite);
  // The name the editor opened with is never written.
  EXPECT_FALSE(fs::exists(first));
  const fs::path second = dir / "second.csh";  // the dialog's extension added
  EXPECT_EQ(ReadBack(second.string()), (std::vector<Shown>{{0, "Menr", 350, 450, 1000}}));
  EXPECT_EQ(s.Editor().FileName(), second.string());
  // A cancelled dialog saves nothing and keeps the name.
  s.Click(100, 500);
  s.game.backend.ScriptDialog("");
  s.Key('S', kCtrl | kShift);
  s.Settle();
  EXPECT_EQ(s.Editor().FileName(), second.string());
  // The second change is still unsaved.
  EXPECT_TRUE(s.Editor().Edits().Modified());
}

TEST(EditorFiles, AFileThatExistsButCannotBeReadIsNotOpened) {
  const fs::path dir = ScratchDir("unreadable");
  // No editor session here: Open is called directly on the game's editor.
  GameHarness game;
  std::string error;
  // The path is a folder, so it exists but cannot be read as a level. Open fails, and its error
  // names the path.
  EXPECT_FALSE(game.program->Editor().Open(dir.string(), &error));
  EXPECT_NE(error.find(dir.string()), std::string::npos) << error;
}

// A folder that cannot be written into, even by root: its path runs through a
// regular file. The reason is the system's own.
TEST(EditorFiles, ASaveThatFailsSaysWhyAndLosesNothing) {
#ifdef _WIN32
  // The system's wording for a path that runs through a regular file differs between platforms.
  const std::string reason = "Path not found";
#else
  const std::string reason = "Not a directory";
#endif
  const fs::path dir = ScratchDir("failing");
  const fs::path not_a_folder = dir / "plain-file";
  { std::ofstream(not_a_folder) << "x"; }
  const fs::path file = not_a_folder / "level.csh";
  EditorSession s(file.string());
  // Three changes: two placings and a flip.
  s.Click(200, 450);
  s.Click(500, 450);
  s.Key('F');
  s.Settle();
  const EditorLevel before = s.Editor().Edits().level();
  s.Key('S', kCtrl);
  s.Settle();
  // The failure is reported once, through the backend's error report.
  ASSERT_EQ(s.game.backend.ErrorReports().size(), 1u);
  const std::string& said = s.game.backend.ErrorReports()[0].text;
  EXPECT_NE(said.find("The level was not saved"), std::string::npos) << said;
  EXPECT_NE(said.find(file.string()), std::string::npos) << said;
  EXPECT_NE(said.find(reason), std::string::npos) << said;
  // The level and its modified mark stay as they were before the save.
  EXPECT_EQ(s.Editor().Edits().level(), before);
  EXPECT_TRUE(s.Editor().Edits().Modified());
  // Undo still reaches every change.
  s.Key('Z', kCtrl);
  s.Key('Z', kCtrl);
  s.Key('Z', kCtrl);
  s.Settle();
  EXPECT_EQ(s.Editor().Edits().level().SlotsUsed(), 0);
}

#ifndef _WIN32  // a file size limit, file modes and symbolic links
// A full disk, simulated with a file size limit (which binds root too): the
// old file stays whole and no scrap is left beside it.
TEST(EditorFiles, AWriteCutShortLeavesTheOldFileWhole) {
  const fs::path dir = ScratchDir("full");
  const fs::path file = dir / "level.csh";
  const std::string old_text = "0\r\nMenr\r\n40\r\n380\r\n500\r\n";
  { std::ofstream(file, std::ios::binary) << old_text; }
  // The limit is set in a child process, so it binds only there; the parent checks the file
  // afterwards.
  const Problems problems = InChild([&] {
    Problems p;
    ::signal(SIGXFSZ, SIG_IGN);
    // 16 bytes for both the soft and the hard limit, so the 4096-byte text cannot fit. With
    // SIGXFSZ ignored, the write fails with an error instead of stopping the child.
    const rlimit limit{16, 16};
    // Returns at once, with a single problem, when the limit cannot be set.
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return Problems{"setrlimit failed"};
    std::string error;
    // ReplaceFile must report the failure and give the system's reason for it.
    if (ReplaceFile(file.string(), std::string(4096, '9'), &error))
      p.push_back("the write did not fail");
    if (error.find("File too large") == std::string::npos) p.push_back("reason: " + error);
    return p;
  });
  EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
  // The old text must still be whole.
  EXPECT_EQ(ReadBytes(file), old_text);
  // The folder must hold only level.csh, so nothing written aside remains.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST(EditorFiles, ASavedLevelKeepsTheFilesPermissions) {
  const fs::path file = ScratchDir("mode") / "level.csh";
  { std::ofstream(file) << "-1\r\n"; }
  // Owner read and write plus group read; ReplaceFile must leave this exact mode on the new
  // contents.
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  std::string error;
  ASSERT_TRUE(ReplaceFile(file.string(), "0\r\n", &error)) << error;
  EXPECT_EQ(fs::status(file).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// A level kept elsewhere and linked into the folder the author works in: the
// save goes to the file the link leads to, and the link stays.
TEST(EditorFiles, SavingThroughALinkReplacesTheFileItLeadsTo) {
  const fs::path dir = ScratchDir("link");
  fs::create_directories(dir / "kept");
  const fs::path real = dir / "kept" / "level.csh";
  const fs::path link = dir / "level.csh";
  { std::ofstream(real, std::ios::binary) << "-1\r\n"; }
  // A relative link, resolved from the link's own folder to kept/level.csh.
  fs::create_symlink(fs::path("kept") / "level.csh", link);
  std::string error;
  ASSERT_TRUE(ReplaceFile(link.string(), "0\r\n", &error)) << error;
  // The link must still be a link and not have become a regular file.
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(ReadBytes(real), "0\r\n");
  // Two entries: the kept folder and the link.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2)
      << "no scrap left";
}
#endif

// --- The editor's ways in and out ---------------------------------------------

// The status line says what the last action did; a save's word does not
// outlive the next change.
TEST(EditorFlow, TheStatusLineFollowsTheLastAction) {
  EditorSession s((ScratchDir("status") / "a.csh").string());
  // Each step's message is checked right after it. Shift+Right moves slot 0 from X 150 to 160. The
  // wheel, away from the soldier, still sets the delay to 1100, and Undo takes that back. Ctrl+D
  // copies slot 0 into slot 1 and selects the copy, and Tab goes round to slot 0.
  const struct {
    std::function<void(EditorSession&)> act;
    const char* said;
  } steps[] = {
      {[](EditorSession& s) { s.Click(200, 450); }, "Placed a soldier in slot 0."},
      {[](EditorSession& s) { s.Key('S', kCtrl); }, "Saved a.csh."},
      {[](EditorSession& s) { s.Key(kKeyRight, kShift); }, "Slot 0 at X 160, Y 400."},
      {[](EditorSession& s) { s.Wheel(10, 10, 1); }, "Slot 0: delay 1100 ms."},
      {[](EditorSession& s) { s.Key('Z', kCtrl); }, "Undone."},
      {[](EditorSession& s) { s.Key('D', kCtrl); }, "Slot 1 is a copy of slot 0"},
      {[](EditorSession& s) { s.Key(kKeyTab); }, "Slot 0 selected."},
  };
  for (const auto& step : steps) {
    step.act(s);
    s.Settle();
    // rfind at position 0 checks that the message begins with the expected words.
    EXPECT_EQ(s.Editor().Message().rfind(step.said, 0), 0u) << s.Editor().Message();
  }
}

// Comma and full stop step the preview frame by frame (1/60 s), from the
// placing of the level on.
TEST(EditorFlow, CommaAndFullStopStepThePreviewOneFrame) {
  EditorSession s((ScratchDir("frames") / "a.csh").string());
  s.Click(200, 450);
  // The cursor after each key, in ms: frame n lies at n * 1000 / 60 rounded down, so 16, 33 and
  // 50. Comma walks back and stops at 0.
  const struct {
    int key;
    int64_t at;
  } steps[] = {{kKeyPeriod, 16}, {kKeyPeriod, 33}, {kKeyPeriod, 50}, {kKeyComma, 33},
               {kKeyComma, 16}, {kKeyComma, 0}, {kKeyComma, 0}};
  for (const auto& step : steps) {
    s.Key(step.key);
    s.Settle();
    // The cursor has a value once the preview has a position.
    ASSERT_TRUE(s.Editor().PreviewCursor().has_value());
    EXPECT_EQ(*s.Editor().PreviewCursor(), step.at);
  }
}

// Ctrl+wheel on the timeline shows half as much of it per notch, around the
// pointer, down to 200 ms; back out, all of it.
TEST(EditorFlow, CtrlWheelZoomsTheTimelineAroundThePointer) {
  EditorSession s((ScratchDir("zoom") / "a.csh").string());
  s.Click(200, 450);  // delay 1000: the timeline runs to 11 s
  s.Settle();
  ASSERT_EQ(s.Editor().TimelineEnd(), 11'000);
  // One Ctrl+wheel notch at the middle halves 11000 to 5500 and keeps the middle time, 5500, under
  // the pointer. The timeline then starts at 5500 - 2750 = 2750.
  const Rect t = EditorView::kTimeline;
  const int middle = (t.left + t.right) / 2;
  s.Wheel(middle, t.top + 5, 1, kCtrl);
  s.Settle();
  EXPECT_EQ(s.Editor().TimelineSpan(), 5'500);
  EXPECT_EQ(s.Editor().TimelineFrom(), 2'750);
  // The view's mapping agrees: the left edge is 2750 ms and 5500 ms sits at the middle.
  EXPECT_EQ(s.Editor().View.TimelineMs(t.left), 2'750);
  EXPECT_EQ(s.Editor().View.TimelineX(5'500), middle);
  // Ten more halvings would go far below 200, so the span stops at 200.
  s.Wheel(middle, t.top + 5, 10, kCtrl);
  s.Settle();
  EXPECT_EQ(s.Editor().TimelineSpan(), 200);
  // Twenty notches back out stop at the whole timeline, which starts from 0.
  s.Wheel(middle, t.top + 5, -20, kCtrl);
  s.Settle();
  EXPECT_EQ(s.Editor().TimelineSpan(), 11'000);
  EXPECT_EQ(s.Editor().TimelineFrom(), 0);
  // Without Ctrl the wheel still changes the selected soldier's delay.
  s.Wheel(middle, t.top + 5, 1);
  s.Wheel(300, 300, 1);
  s.Settle();
  EXPECT_EQ(s.Editor().Edits().slot(0)->delay, 1'100);
}

// The turn at X 580 and the top of the grass are drawn over the landscape.
TEST(EditorFlow, TheTurnAndTheGrassAreDrawn) {
  EditorSession s((ScratchDir("guides") / "a.csh").string());
  // The editor as it first opens, with no soldier placed.
  const Surface shot = s.game.backend.Screenshot(s.Window());
  // Dashes of 4 pixels every 8.
  EXPECT_EQ(shot.At(580, 96), Rgb(255, 255, 255));
  EXPECT_NE(shot.At(580, 100), Rgb(255, 255, 255));
  // The grass line follows the same pattern along X: 296 lies in a dash and 300 in a gap.
  EXPECT_EQ(shot.At(296, kGrassTop), Rgb(255, 255, 255));
  EXPECT_NE(shot.At(300, kGrassTop), Rgb(255, 255, 255));
}

// Ctrl+Shift+C: the link to the page (the settings' share_url) that plays
// the level as shown, which once saved is the file's bytes, as levelcheck
// --link makes it. The "Copy link" button does the same.
TEST(EditorFlow, CtrlShiftCPutsTheLevelsLinkOnTheClipboard) {
  const fs::path file = ScratchDir("link") / "a.csh";
  EditorSession s(file.string());
  // The page is set directly on the editor rather than taken from the settings.
  s.Editor().SharePage = "https://example.org/game/index.html";
  s.Click(200, 450);
  s.Key('S', kCtrl);
  // Comes after the save, so the link carries the saved bytes.
  s.Key('C', kCtrl | kShift);
  s.Settle();
  const std::string& link = s.game.backend.Clipboard();
  const std::string page = "https://example.org/game/index.html#";
  // The link is the page, then a #, then a fragment.
  ASSERT_EQ(link.rfind(page, 0), 0u) << link;
  // Decoding the fragment must give back a level whose bytes are the saved file's.
  const LinkedLevel linked = LevelFromFragment(link.substr(page.size()));
  ASSERT_EQ(linked.kind, LinkedLevel::Kind::kLevel);
  EXPECT_EQ(linked.bytes, ReadBytes(file));
  EXPECT_NE(s.Editor().Message().find("link is on the clipboard"), std::string::npos);

  const std::string copied = link;
  // The clipboard is emptied first, so what the button puts there cannot be mistaken for the
  // earlier copy.
  s.game.backend.SetClipboardText("");
  const Rect button = EditorView::kLinkButton;
  // Clicks at the centre of the button.
  s.Click((button.left + button.right) / 2, (button.top + button.bottom) / 2);
  s.Settle();
  EXPECT_EQ(s.game.backend.Clipboard(), copied);
}

TEST(EditorFlow, EscWithUnsavedChangesAsksFirst) {
  EditorSession s((ScratchDir("esc") / "a.csh").string());
  s.Click(200, 450);
  // The first Esc only warns: backs does not change and the editor stays shown.
  s.Key(kKeyEscape);
  s.Settle();
  EXPECT_EQ(s.backs, 0);
  EXPECT_TRUE(s.Editor().Visible());
  EXPECT_NE(s.Editor().Message().find("unsaved changes"), std::string::npos);
  // A second Esc leaves without saving.
  s.Key(kKeyEscape);
  s.Settle();
  EXPECT_EQ(s.backs, 1);
  EXPECT_FALSE(s.Editor().Visible());
}

TEST(EditorFlow, EscWithNothingChangedLeavesAtOnce) {
  EditorSession s((ScratchDir("esc2") / "a.csh").string());
  s.Click(200, 450);
  // After the save nothing is left unsaved, so one Esc leaves at once. Posting both keys before
  // Settle keeps their order.
  s.Key('S', kCtrl);
  s.Key(kKeyEscape);
  s.Settle();
  EXPECT_EQ(s.backs, 1);
}

TEST(EditorFlow, AltMInTheEditorDoesNotReachTheGameAndAltF4LeavesIt) {
  EditorSession s((ScratchDir("altm") / "a.csh").string());
  // Alt+M on the editor's window: the editor and the main form stay shown, and the editor stays in
  // front.
  s.game.AltM(s.Window());
  s.Settle();
  EXPECT_TRUE(s.Editor().Visible());
  EXPECT_TRUE(s.game.Main().Visible());
  EXPECT_EQ(s.game.backend.FrontWindow(), s.Window());
  // Alt+F4 leaves the editor through OnBack; the application keeps running.
  s.Key(kKeyF4, kAlt);
  s.Settle();
  EXPECT_EQ(s.backs, 1);
  EXPECT_FALSE(s.game.App().Terminated());
}

TEST(EditorFlow, TestPlaysTheLevelInTheGameAndEscComesBackUnchanged) {
  EditorSession s((ScratchDir("test") / "a.csh").string());
  s.Click(200, 450);
  // Enter starts a test play: the editor hides and the main form shows.
  s.Key(kKeyReturn);
  s.Settle();
  EXPECT_FALSE(s.Editor().Visible());
  EXPECT_TRUE(s.game.Main().Visible());
  // Runs 2.5 s, past the soldier's delay of 1000 ms.
  s.game.RunFor(2500);
  ImageSprite* walker = s.game.Walker(0);
  ASSERT_NE(walker, nullptr);
  EXPECT_TRUE(walker->Shown);
  // Y 400, where the click at Y 450 placed the soldier.
  EXPECT_EQ(walker->PosY, 400);
  const EditorLevel before = s.Editor().Edits().level();
  Event esc;
  esc.type = EventType::kKeyDown;
  esc.window = s.game.Main().Window();
  esc.key = kKeyEscape;
  // Esc on the playfield's window ends the test play and puts the editor back in front, with the
  // level untouched.
  s.game.backend.Post(esc, s.game.Now());
  s.Settle();
  EXPECT_TRUE(s.Editor().Visible());
  EXPECT_EQ(s.game.backend.FrontWindow(), s.Window());
  EXPECT_EQ(s.Editor().Edits().level(), before);
  // Outside a test play Esc on the playfield does nothing.
  s.game.backend.Post(esc, s.game.Now());
  s.Settle();
  EXPECT_EQ(s.game.backend.FrontWindow(), s.Window());
}

TEST(EditorFlow, EditALevelOnTheOptionsPanelAsksForAFileAndComesBackThere) {
  GameHarness game;
  game.RunFor(100);
  const fs::path file = ScratchDir("options") / "new.csh";
  game.backend.ScriptDialog(file.string());
  // SpeedButton3 on the start window is clicked before the options panel's Edit row.
  game.ClickButton(game.Start().SpeedButton3);
  game.RunFor(50);
  const Rect row = game.Start().Options.RowRect(OptionsPanel::Row::kEdit);
  game.Click(game.Start().Window(), row.left + 10, row.top + 10);
  game.RunFor(100);
  ASSERT_EQ(game.backend.DialogRequests().size(), 1u);
  // A name that does not exist yet must be accepted.
  EXPECT_TRUE(game.backend.DialogRequests()[0].save);
  EXPECT_FALSE(game.backend.DialogRequests()[0].confirm_overwrite);
  // The editor opens on the name the dialog gave, and its window is in front.
  TEditorForm& editor = game.program->Editor();
  EXPECT_TRUE(editor.Visible());
  EXPECT_EQ(editor.FileName(), file.string());
  EXPECT_EQ(game.backend.FrontWindow(), editor.Window());
  Event esc;
  esc.type = EventType::kKeyDown;
  esc.window = editor.Window();
  esc.key = kKeyEscape;
  // Esc with nothing changed leaves the editor and puts the start window back in front.
  game.backend.Post(esc, game.Now());
  game.RunFor(50);
  EXPECT_FALSE(editor.Visible());
  EXPECT_EQ(game.backend.FrontWindow(), game.Start().Window());
}

TEST(EditorFlow, EditWithoutAFileAsksForOneAndEndsTheGameWithoutOne) {
  {
    GameHarness game;
    const fs::path file = ScratchDir("ask") / "asked.csh";
    // The dialog answers with a file name, so the editor opens on that name.
    game.backend.ScriptDialog(file.string());
    std::string error;
    ASSERT_TRUE(game.program->StartEditing("", &error)) << error;
    game.RunFor(100);
    EXPECT_TRUE(game.program->Editor().Visible());
    EXPECT_EQ(game.program->Editor().FileName(), file.string());
    EXPECT_FALSE(game.App().Terminated());
    EXPECT_FALSE(game.Start().Visible());  // no start screen over the editor
  }
  {
    GameHarness game;
    // An empty answer is a cancelled dialog, and the application then ends with exit code 0.
    game.backend.ScriptDialog("");
    std::string error;
    ASSERT_TRUE(game.program->StartEditing("", &error)) << error;
    game.RunFor(100);
    EXPECT_TRUE(game.App().Terminated());
    EXPECT_EQ(game.App().ExitCode(), 0);
  }
}

TEST(EditorFlow, OnAScreenOf800By600TheEditorSaysItNeedsMore) {
  EditorSession s((ScratchDir("small") / "a.csh").string(), 800, 600);
  // 1024 by 768 is the session's default size. At 800 by 600 the editor reports too small a
  // screen, and the click after it places nothing.
  EXPECT_TRUE(s.Editor().ScreenTooSmall());
  s.Click(200, 450);
  s.Settle();
  EXPECT_EQ(s.Editor().Edits().level().SlotsUsed(), 0);
  const Surface& shown = s.game.backend.WindowState(s.Window()).content;
  // Counts the pixels that are not zero in the top 200 rows. More than 200 of them is taken to be
  // the drawn message.
  int ink = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 780; ++x) ink += shown.At(x, y) != 0;
  EXPECT_GT(ink, 200);  // the message
  // Esc still leaves the editor.
  s.Key(kKeyEscape);
  s.Settle();
  EXPECT_EQ(s.backs, 1);
}

}  // namespace
}  // namespace game::testing
