// Placing a level's walkers: which slots fill, where, with which picture, and
// how each slot's start timer is armed.
#include <gtest/gtest.h>

#include "harness.h"
#include "platform/error.h"

namespace game::testing {
namespace {

// One walker the load is expected to make: its slot, exact start position, the name its picture
// collection reports, and the interval its start timer must be armed with.
struct Placed {
  int slot;
  double x, y;
  const char* picture;
  uint32_t delay;
};

// When error is set, the load must throw EPictureCollectionError with exactly that text, and
// placed lists the walkers that records before the failing one still left behind.
struct LoaderCase {
  const char* name;
  std::vector<std::string> lines;
  std::vector<Placed> placed;
  const char* error = nullptr;  // the load stops with this message
};
// Names each case in gtest's output by its name alone instead of dumping its fields.
void PrintTo(const LoaderCase& c, std::ostream* os) { *os << c.name; }

class Loader : public ::testing::TestWithParam<LoaderCase> {};

TEST_P(Loader, PlacesTheWalkersTheFileDescribes) {
  const LoaderCase& c = GetParam();
  GameHarness game;
  const std::string path = WriteLevel(c.name, c.lines);
  if (c.error) {
    try {
      game.LoadLevel(path);
      ADD_FAILURE() << "the load went through";
    } catch (const EPictureCollectionError& e) {
      EXPECT_EQ(std::string(e.what()), c.error);
    }
  } else {
    game.LoadLevel(path);
  }
  // Counted so the engine's sprite count can be checked below as one more than the walkers: one
  // sprite is there even when nothing loads, as AFileThatCannotBeOpenedPlacesNothing shows.
  int walkers = 0;
  for (const Placed& p : c.placed) {
    ImageSprite* w = game.Walker(p.slot);
    ASSERT_NE(w, nullptr) << "slot " << p.slot;
    ++walkers;
    EXPECT_EQ(w->PosX, p.x);
    EXPECT_EQ(w->PosY, p.y);
    // A freshly placed walker is hidden, not pixel exact, on layer 0 and 100 by 100, whatever the
    // file says.
    EXPECT_FALSE(w->Shown);
    EXPECT_FALSE(w->PixelExact);
    EXPECT_EQ(w->Layer(), 0);
    ASSERT_NE(w->Frames(), nullptr);
    EXPECT_EQ(w->Frames()->Name(), p.picture);
    EXPECT_EQ(w->SpriteWidth, 100);
    EXPECT_EQ(w->SpriteHeight, 100);
    const TTimer& start = game.Main().Play.StartTimer(p.slot);
    EXPECT_EQ(start.Interval(), p.delay);
    EXPECT_TRUE(start.Enabled());
  }
  // A failing record leaves nothing of its own behind: no walker without a picture.
  EXPECT_EQ(game.Main().Play.Engine().Count(), 1u + walkers);
  // Every slot the case does not list must stay empty with its start timer off, which catches a
  // record past the last index, or one after a failure, filling a slot.
  for (int slot = 0; slot < kSlotCount; ++slot) {
    bool listed = false;
    for (const Placed& p : c.placed) listed |= p.slot == slot;
    if (!listed) {
      EXPECT_EQ(game.Walker(slot), nullptr) << slot;
      EXPECT_FALSE(game.Main().Play.StartTimer(slot).Enabled()) << slot;
    }
  }
}

// Builds a file with the given last index and count records. Record i sits at X 10i, Y 300+i with
// delay 100(i+1); the first ten alternate "MENR" and "menl", which FirstTen expects to load as
// Menr and Menl, so the picture is found whatever its case; the rest name an unknown picture. For
// i = 3: menl, 30, 303, 400.
std::vector<std::string> Records(int last, int count) {
  std::vector<std::string> lines{std::to_string(last)};
  for (int i = 0; i < count; ++i) {
    const bool known = i < 10;
    lines.insert(lines.end(), {known ? (i % 2 ? "menl" : "MENR") : "NoSuchPicture",
                               std::to_string(10 * i), std::to_string(300 + i), std::to_string(100 * (i + 1))});
  }
  return lines;
}

// What Records() places: slots 0 to 9; the records from 10 on are ignored.
std::vector<Placed> FirstTen() {
  std::vector<Placed> placed;
  for (int i = 0; i < 10; ++i)
    placed.push_back({i, 10.0 * i, 300.0 + i, i % 2 ? "Menl" : "Menr", static_cast<uint32_t>(100 * (i + 1))});
  return placed;
}

// In AnEmptyNameLineShiftsTheFieldsAfterIt, record 0 has an empty name and places nothing, record
// 1 reads Menr at 40, 380 with "Menl" as its delay, read as 0, and record 2's name "300" stops the
// load. HexAndJunkAfterNumbers reads $1F4 and 0x17C as 500 and 380, ignoring what follows. A delay
// of -1 arms the timer with 4294967295, the same 32 bits unsigned. ThirteenRecordsTheLastUnknown
// loads without error although its records from index 10 on name an unknown picture.
INSTANTIATE_TEST_SUITE_P(
    Files, Loader,
    ::testing::Values(
        LoaderCase{"WorkedExample",
                   {"2", "Menr", "40", "380", "500", "Menr", "300", "380", "2500", "Menl", "560", "380", "4000"},
                   {{0, 40, 380, "Menr", 500}, {1, 300, 380, "Menr", 2500}, {2, 560, 380, "Menl", 4000}}},
        LoaderCase{"ShortFile", {"2", "Menr", "40", "380", "500", "Menl", "300", "380", "2500"},
                   {{0, 40, 380, "Menr", 500}, {1, 300, 380, "Menl", 2500}}},
        LoaderCase{"NoRecord", {"-1", "Menr", "40", "380", "500"}, {}},
        LoaderCase{"EmptyFile", {}, {}},
        LoaderCase{"ThirteenRecordsTheLastUnknown", Records(12, 13), FirstTen()},
        LoaderCase{"AnEmptyNameLineShiftsTheFieldsAfterIt",
                   // The second record's name line is missing: its fields slide up by one.
                   {"2", "", "1", "2", "3", "Menr", "40", "380", "Menl", "300", "380", "2500", "Menr"},
                   {{1, 40, 380, "Menr", 0}}, "Image '300' not found"},
        LoaderCase{"ATrailingBlankIsPartOfTheName", {"1", "Menr", "40", "380", "500", "Menr ", "1", "2", "3"},
                   {{0, 40, 380, "Menr", 500}}, "Image 'Menr ' not found"},
        LoaderCase{"ALeadingBlankLineMakesTheNumberTheFirstName", {"", "0", "Menr", "40", "380"}, {},
                   "Image '0' not found"},
        LoaderCase{"HexAndJunkAfterNumbers", {"0", "Menl", "$1F4 px", "0x17C", "  1000 ms"},
                   {{0, 500, 380, "Menl", 1000}}},
        LoaderCase{"AByteOrderMarkIsSkipped",
                   {"\xEF\xBB\xBF" "2", "Menr", "40", "380", "500", "Menr", "300", "380", "2500", "Menl", "560", "380",
                    "4000"},
                   {{0, 40, 380, "Menr", 500}, {1, 300, 380, "Menr", 2500}, {2, 560, 380, "Menl", 4000}}},
        LoaderCase{"ANegativeDelayIsAVeryLongOne", {"0", "Menr", "-40", "380", "-1"},
                   {{0, -40, 380, "Menr", 4294967295u}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The same records written with LF alone: slot 1 at X 300 shows that reading went on past the
// first record.
TEST(Loader, LfLineEndsLoadAsCrLfDo) {
  GameHarness game;
  const auto dir = std::filesystem::temp_directory_path();
  const auto path = dir / ("lf-" + std::to_string(::getpid()) + ".csh");
  {
    std::ofstream out(path, std::ios::binary);
    out << "1\nMenr\n40\n380\n500\nMenl\n300\n380\n2500\n";
  }
  game.LoadLevel(path.string());
  ASSERT_NE(game.Walker(1), nullptr);
  EXPECT_EQ(game.Walker(1)->PosX, 300);
  std::filesystem::remove(path);
}

// No exception is expected here: an open failure places nothing and leaves only the one sprite
// there before any load.
TEST(Loader, AFileThatCannotBeOpenedPlacesNothing) {
  GameHarness game;
  game.LoadLevel("/nonexistent/level.csh");
  EXPECT_EQ(game.Main().Play.Engine().Count(), 1u);
}

// Five sprites after the second load: the one always there, the first load's two walkers and the
// second's two, while the slots point to the new walkers. Slot 0 keeps delay 3000 and so its due
// time; slot 1 changes from 3000 to 5000 and is rearmed from now.
TEST(Loader, ASecondLoadKeepsTheOldWalkersAndRearmsOnlyChangedDelays) {
  GameHarness game;
  const std::string first = WriteLevel("first", {"1", "Menr", "40", "380", "3000", "Menr", "300", "380", "3000"});
  const std::string second = WriteLevel("second", {"1", "Menl", "100", "300", "3000", "Menl", "200", "300", "5000"});
  game.LoadLevel(first);
  ImageSprite* old0 = game.Walker(0);
  // Letting time pass first makes a kept due time differ from a freshly armed one.
  game.RunFor(1000);
  const int64_t due0 = game.Main().Play.StartTimer(0).Due();
  game.LoadLevel(second);
  EXPECT_EQ(game.Main().Play.Engine().Count(), 5u);
  EXPECT_NE(game.Walker(0), old0);
  EXPECT_EQ(game.Main().Play.StartTimer(0).Due(), due0) << "the same delay keeps counting";
  EXPECT_EQ(game.Main().Play.StartTimer(1).Due(), game.Now() + 5000 * kMs) << "a new delay starts anew";
  EXPECT_EQ(game.State().WalkDirection, 0);
}

}  // namespace
}  // namespace game::testing
