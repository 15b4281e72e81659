// levelcheck, run as a program on the fixture levels.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

namespace {

namespace fs = std::filesystem;

// A path quoted for the shell. Built piece by piece: GCC 12 at -O3 warns
// falsely about "literal" + std::string.
std::string Quoted(const fs::path& path) {
  std::string quoted = "'";
  quoted += path.string();
  quoted += '\'';
  return quoted;
}

std::string Words(std::initializer_list<std::string> words) {
  std::string joined;
  for (const std::string& w : words) {
    if (!joined.empty()) joined += ' ';
    joined += w;
  }
  return joined;
}

const std::string kLevelcheck = GAME_BINARY_DIR "/tools/levelcheck/levelcheck";
const std::string kLevels = TEST_FIXTURES "/levels";

struct Output {
  int exit_code = -1;
  std::string out;
};

// Runs levelcheck in the fixture folder, so that it names the files as given.
Output RunLevelcheck(const std::string& args) {
  const std::string command =
      "cd '" + kLevels + "' && '" + kLevelcheck + "' " + args + " 2>/dev/null";
  Output run;
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, n);
  const int status = pclose(pipe);
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

const std::string kThreeWalkers =
    "three_walkers.csh: LastIndex 2 (line 1)\n"
    "  record 0 (line 2): name \"Menr\", x 40, y 380, delay 500: places a walker in slot 0\n"
    "  record 1 (line 6): name \"Menr\", x 300, y 380, delay 2500: places a walker in slot 1\n"
    "  record 2 (line 10): name \"Menl\", x 560, y 380, delay 4000: places a walker in slot 2\n"
    "three_walkers.csh: loads whole, 3 walker(s) placed\n";

const std::string kMissingPicture =
    "missing_picture.csh: LastIndex 2 (line 1)\n"
    "  record 0 (line 2): name \"Menr\", x 40, y 380, delay 500: places a walker in slot 0\n"
    "  record 1 (line 6): name \"Menr \", x 300, y 380, delay 2500: stops here: picture not found\n"
    "missing_picture.csh: stops at record 1: picture \"Menr \" not found; the records after it "
    "are not read\n";

const std::string kNoFile = "nothere.csh: cannot be read: No such file or directory\n";

std::string EmptyRecords(int from, int to) {
  std::string out;
  for (int i = from; i <= to; ++i) {
    out += "  record " + std::to_string(i) + " (line " + std::to_string(2 + 4 * i) +
           "): name \"\", x 0, y 0, delay 0: empty name, skipped\n";
  }
  return out;
}

const std::string kWarnings =
    "warnings.csh: LastIndex 12 (line 1)\n"
    "  record 0 (line 2): name \"menl\", x 0, y 380, delay 500: places a walker in slot 0\n"
    "  record 1 (line 6): name \"Menr\", x 750, y 380, delay 0: places a walker in slot 1\n"
    "  record 2 (line 10): name \"\", x 1, y 2, delay 3: empty name, skipped\n" +
    EmptyRecords(3, 9) +
    "  record 10 (line 42): name \"Nobody\", x 1, y 2, delay 3: index 10 or more, ignored\n"
    "  warning: line 1: 45 line(s) end with LF alone, the first here: the game reads them, but "
    "its earlier versions do not; CR LF line ends work everywhere\n"
    "  warning: line 3: StartX is not a number, read as 0: \"4o\"\n"
    "  warning: line 4: text after StartY is ignored: \"px\"\n"
    "  warning: line 6: record 1: the walker at (750, 380), 100 by 100, is not wholly inside the "
    "800 by 600 playfield\n"
    "  warning: line 6: record 1: delay 0: its start timer never fires, so the walker is never "
    "shown\n"
    "  warning: the file ends after 11 record(s), but LastIndex 12 asks for 13; the rest read as "
    "empty and place nothing\n"
    "warnings.csh: loads whole, 2 walker(s) placed\n";

struct Case {
  std::string args;
  int exit_code;
  std::string out;
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << "levelcheck " << c.args;
}

class Levelcheck : public testing::TestWithParam<Case> {
 protected:
  void SetUp() override { ASSERT_TRUE(fs::exists(kLevelcheck)) << "build levelcheck first"; }
};

TEST_P(Levelcheck, PrintsAndExits) {
  const Output run = RunLevelcheck(GetParam().args);
  EXPECT_EQ(run.out, GetParam().out);
  EXPECT_EQ(run.exit_code, GetParam().exit_code);
}

INSTANTIATE_TEST_SUITE_P(Text, Levelcheck,
                         testing::Values(Case{"three_walkers.csh", 0, kThreeWalkers},
                                         Case{"warnings.csh", 0, kWarnings},
                                         Case{"missing_picture.csh", 1, kMissingPicture},
                                         Case{"nothere.csh", 2, kNoFile},
                                         Case{".", 2, ".: cannot be read: Is a directory\n"},
                                         // several files: the worst result decides
                                         Case{"three_walkers.csh missing_picture.csh", 1,
                                              kThreeWalkers + kMissingPicture},
                                         Case{"missing_picture.csh nothere.csh three_walkers.csh",
                                              2, kMissingPicture + kNoFile + kThreeWalkers},
                                         Case{"-- three_walkers.csh", 0, kThreeWalkers},
                                         // command line errors
                                         Case{"", 2, ""},
                                         Case{"--bogus three_walkers.csh", 2, ""}));

INSTANTIATE_TEST_SUITE_P(
    Json, Levelcheck,
    testing::Values(
        Case{"--json three_walkers.csh", 0,
             R"({"file":"three_walkers.csh","exit":0,"result":"loads whole","last_index":2,)"
             R"("last_index_line":1,"records":[)"
             R"({"index":0,"line":2,"name":"Menr","name_length":4,"x":40,"y":380,"delay":500,)"
             R"("action":"places a walker in slot 0"},)"
             R"({"index":1,"line":6,"name":"Menr","name_length":4,"x":300,"y":380,"delay":2500,)"
             R"("action":"places a walker in slot 1"},)"
             R"({"index":2,"line":10,"name":"Menl","name_length":4,"x":560,"y":380,"delay":4000,)"
             R"("action":"places a walker in slot 2"}],"warnings":[]})"
             "\n"},
        Case{"missing_picture.csh nothere.csh --json", 2,
             R"({"file":"missing_picture.csh","exit":1,"result":"stops at a missing picture",)"
             R"("last_index":2,"last_index_line":1,"records":[)"
             R"({"index":0,"line":2,"name":"Menr","name_length":4,"x":40,"y":380,"delay":500,)"
             R"("action":"places a walker in slot 0"},)"
             R"({"index":1,"line":6,"name":"Menr ","name_length":5,"x":300,"y":380,"delay":2500,)"
             R"("action":"stops here: picture not found"}],"warnings":[]})"
             "\n"
             R"({"file":"nothere.csh","exit":2,"result":"cannot be read",)"
             R"("error":"No such file or directory"})"
             "\n"}));

TEST(LevelcheckJson, WarningsCarryTheirKindAndLine) {
  const Output run = RunLevelcheck("--json warnings.csh");
  EXPECT_EQ(run.exit_code, 0);
  for (const char* part :
       {R"({"line":1,"kind":"lf line ends",)", R"({"line":3,"kind":"unreadable number",)",
        R"("text":"4o"})", R"({"line":4,"kind":"ignored text",)",
        R"({"line":6,"kind":"outside playfield",)", R"({"line":6,"kind":"delay 0",)",
        R"({"line":null,"kind":"file ends early",)", R"("action":"index 10 or more, ignored"})"}) {
    EXPECT_NE(run.out.find(part), std::string::npos) << part;
  }
}

// Odd bytes in names are escaped, and long names shortened after 200 characters.
TEST(LevelcheckFile, EscapesAndShortensNames) {
  ASSERT_TRUE(fs::exists(kLevelcheck)) << "build levelcheck first";
  const fs::path file =
      fs::temp_directory_path() / ("levelcheck_test." + std::to_string(getpid()) + ".csh");
  std::ofstream(file, std::ios::binary)
      << "0\r\n\x01\xE9\"" << std::string(300, 'a') << "\r\n-10\r\n0\r\n-1\r\n";
  const std::string shown = std::string(197, 'a') + "...";
  const Output text = RunLevelcheck(Quoted(file));
  const Output json = RunLevelcheck(Words({"--json", Quoted(file)}));
  fs::remove(file);
  EXPECT_EQ(text.exit_code, 1);
  EXPECT_NE(text.out.find("name \"\\x01\\xE9\\\"" + shown +
                          "\" (303 bytes), x -10, y 0, delay -1: "
                          "stops here: picture not found\n"),
            std::string::npos)
      << text.out;
  EXPECT_EQ(json.exit_code, 1);
  EXPECT_NE(json.out.find(R"("name":"\u0001\u00e9\")" + shown + R"(","name_length":303,)"),
            std::string::npos)
      << json.out;
}

TEST(LevelcheckFile, WarnsAboutPlacedWalkers) {
  const fs::path file =
      fs::temp_directory_path() / ("levelcheck_test.placed." + std::to_string(getpid()) + ".csh");
  // A wholly visible walker, then one a pixel out at each edge, then a negative delay.
  std::ofstream(file, std::ios::binary) << "5\r\nMenr\r\n700\r\n500\r\n1\r\n"
                                           "Menr\r\n-1\r\n0\r\n1\r\nMenr\r\n0\r\n-1\r\n1\r\n"
                                           "Menr\r\n701\r\n0\r\n1\r\nMenr\r\n0\r\n501\r\n1\r\n"
                                           "Shot1\r\n780\r\n580\r\n-1\r\n";
  const Output run = RunLevelcheck(Quoted(file));
  fs::remove(file);
  EXPECT_EQ(run.exit_code, 0);
  std::string warnings;
  for (size_t at = run.out.find("  warning: "); at != std::string::npos;
       at = run.out.find("  warning: ", at + 1)) {
    warnings += run.out.substr(at, run.out.find('\n', at) + 1 - at);
  }
  const std::string outside = ", 100 by 100, is not wholly inside the 800 by 600 playfield\n";
  EXPECT_EQ(
      warnings,
      "  warning: line 6: record 1: the walker at (-1, 0)" + outside +
          "  warning: line 10: record 2: the walker at (0, -1)" + outside +
          "  warning: line 14: record 3: the walker at (701, 0)" + outside +
          "  warning: line 18: record 4: the walker at (0, 501)" + outside +
          "  warning: line 22: record 5: delay -1 is taken as 4294967295 ms (over 49 days)\n");
}

}  // namespace
