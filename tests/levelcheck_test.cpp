// levelcheck, run as a program on the fixture levels.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "level/level_link.h"

namespace {

namespace fs = std::filesystem;

// A path quoted for the shell. Built piece by piece: GCC 12 at -O3 warns
// falsely about "literal" + std::string.
std::string Quoted(const fs::path& path) {
  // Wraps the path in single quotes so that blanks in the temporary directory's path reach
  // levelcheck as one argument; /tmp/a b.csh becomes '/tmp/a b.csh'.
  std::string quoted = "'";
  quoted += path.string();
  quoted += '\'';
  return quoted;
}

// Joins the words with one blank between them and none at either end, so {"--json",
// "'/tmp/x.csh'"} gives "--json '/tmp/x.csh'" and an empty list gives an empty string.
std::string Words(std::initializer_list<std::string> words) {
  std::string joined;
  for (const std::string& w : words) {
    if (!joined.empty()) joined += ' ';
    joined += w;
  }
  return joined;
}

// GAME_BINARY_DIR and TEST_FIXTURES are string literals that the build must define; adjacent
// literals join at compile time, so both paths are fixed before any test runs.
const std::string kLevelcheck = GAME_BINARY_DIR "/tools/levelcheck/levelcheck";
const std::string kLevels = TEST_FIXTURES "/levels";

// What one run of levelcheck left behind: exit_code stays -1 if popen fails or the shell did not
// exit normally (for example, it was killed by a signal), and out holds standard output only.
struct Output {
  int exit_code = -1;
  std::string out;
};

// Runs levelcheck in a folder (the fixture folder unless told), so that it
// names the files as given.
Output RunLevelcheck(const std::string& args, const std::string& dir = kLevels) {
  // The cd comes first so that file names passed as relative paths are echoed back exactly as
  // written. The args are pasted in unquoted, so a caller whose path may hold blanks quotes it
  // with Quoted. Standard error is sent to /dev/null, so only standard output is compared.
  const std::string command = "cd '" + dir + "' && '" + kLevelcheck + "' " + args + " 2>/dev/null";
  Output run;
  // popen hands the command to /bin/sh and, with "r", gives a stream of its standard output.
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  // Output is read in 4096-byte chunks until fread returns 0 at end of file; appending exactly n
  // bytes keeps every byte, including NULs.
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, n);
  // pclose waits for the shell and returns its wait status. Because of the &&, this is
  // levelcheck's status, or the status of cd if cd failed.
  const int status = pclose(pipe);
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

const std::string kThreeWalkers =
    "three_walkers.csh: LastIndex 2 (line 1)\n"
    "  record 0 (line 2): name \"Menr\", x 40, y 380, delay 500: places a soldier in slot 0\n"
    "  record 1 (line 6): name \"Menr\", x 300, y 380, delay 2500: places a soldier in slot 1\n"
    "  record 2 (line 10): name \"Menl\", x 560, y 380, delay 4000: places a soldier in slot 2\n"
    "  note: line 5: record 0: slot 0's soldier walks, unseen, from the start of the level and "
    "appears after its delay where it has walked to\n"
    "three_walkers.csh: loads whole, 3 soldiers placed\n";

// The second record's name ends in a blank, so loading stops there: record 2 is never listed, and
// the note about record 0 is still reported.
const std::string kMissingPicture =
    "missing_picture.csh: LastIndex 2 (line 1)\n"
    "  record 0 (line 2): name \"Menr\", x 40, y 380, delay 500: places a soldier in slot 0\n"
    "  record 1 (line 6): name \"Menr \", x 300, y 380, delay 2500: stops here: picture not found\n"
    "  note: line 5: record 0: slot 0's soldier walks, unseen, from the start of the level and "
    "appears after its delay where it has walked to\n"
    "  warning: line 6: record 1: the picture \"Menr\" is not found because the blank after it is "
    "part of the name\n"
    "missing_picture.csh: stops at record 1: picture \"Menr \" not found; the records after it "
    "are not read\n";

// Expected output for a file that does not exist; the Text cases pair it with exit code 2.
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
    "  record 0 (line 2): name \"menl\", x 0, y 380, delay 500: places a soldier in slot 0\n"
    "  record 1 (line 6): name \"Menr\", x 750, y 380, delay 0: places a soldier in slot 1\n"
    "  record 2 (line 10): name \"\", x 1, y 2, delay 3: empty name, skipped\n" +
    EmptyRecords(3, 9) +
    "  record 10 (line 42): name \"Nobody\", x 1, y 2, delay 3: index 10 or more, ignored\n"
    "  note: line 1: lines end with LF\n"
    "  warning: line 1: LastIndex 12 reads 13 records, but the file ends after 11; the rest read "
    "as empty and place nothing\n"
    "  warning: line 3: StartX \"4o\" reads as 0, not 4: text glued to a number makes it 0 (write "
    "4, or 4 o with a blank)\n"
    "  note: line 5: record 0: slot 0's soldier walks, unseen, from the start of the level and "
    "appears after its delay where it has walked to\n"
    "  warning: line 7: record 1: at X 750 the soldier starts partly right of the playfield "
    "(columns 0 to 799)\n"
    "  warning: line 9: record 1: delay 0: its start timer never fires, so the soldier is never "
    "shown\n"
    "  note: line 42: record 10: the game places soldiers from records 0 to 9 only; this one places "
    "nobody\n"
    "warnings.csh: loads whole, 2 soldiers placed\n";

// One command line, with the exit code and the complete standard output it must give.
struct Case {
  std::string args;
  int exit_code;
  std::string out;
};

// gtest uses this overload to name a failing parameter, so a failure reads as the command line
// rather than a dump of the struct's bytes.
void PrintTo(const Case& c, std::ostream* os) {
  *os << "levelcheck " << c.args;
}

class Levelcheck : public testing::TestWithParam<Case> {
 protected:
  // An ASSERT in SetUp ends the test before its body runs, so a missing binary gives one clear
  // message instead of a mismatched output.
  void SetUp() override { ASSERT_TRUE(fs::exists(kLevelcheck)) << "build levelcheck first"; }
};

TEST_P(Levelcheck, PrintsAndExits) {
  const Output run = RunLevelcheck(GetParam().args);
  // The whole of standard output must match byte for byte, so any extra or reordered line fails.
  EXPECT_EQ(run.out, GetParam().out);
  EXPECT_EQ(run.exit_code, GetParam().exit_code);
}

// Exit codes are 0 when the level loads whole, 1 when loading stops at a missing picture, and 2
// when a file cannot be read or the command line is wrong. With several files, each report is
// printed in argument order and the highest code becomes the exit code. "--" ends the options. An
// empty command line or an unknown option writes nothing to standard output.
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

// With --json, each file gives one JSON object on its own line, and --json still applies when it
// comes after the file names. Each object's "exit" is that file's own code, while the process
// exits with the worst one: here 1 and 2 give 2. An unreadable file gets only file, exit, result
// and error. Every record carries the line of each field, and "placed" counts only the soldiers
// actually placed.
INSTANTIATE_TEST_SUITE_P(
    Json, Levelcheck,
    testing::Values(
        Case{"--json three_walkers.csh", 0,
             R"({"file":"three_walkers.csh","exit":0,"result":"loads whole","last_index":2,)"
             R"("last_index_line":1,"placed":3,"records":[)"
             R"({"index":0,"line":2,"name":"Menr","name_length":4,"x":40,"y":380,"delay":500,)"
             R"("x_line":3,"y_line":4,"delay_line":5,"action":"places a soldier in slot 0"},)"
             R"({"index":1,"line":6,"name":"Menr","name_length":4,"x":300,"y":380,"delay":2500,)"
             R"("x_line":7,"y_line":8,"delay_line":9,"action":"places a soldier in slot 1"},)"
             R"({"index":2,"line":10,"name":"Menl","name_length":4,"x":560,"y":380,"delay":4000,)"
             R"("x_line":11,"y_line":12,"delay_line":13,"action":"places a soldier in slot 2"}],)"
             R"("warnings":[],)"
             R"("notes":[{"line":5,"kind":"early start","message":"record 0: slot 0's soldier walks, )"
             R"(unseen, from the start of the level and appears after its delay where it has )"
             R"(walked to","text":""}]})"
             "\n"},
        Case{"missing_picture.csh nothere.csh --json", 2,
             R"({"file":"missing_picture.csh","exit":1,"result":"stops at a missing picture",)"
             R"("last_index":2,"last_index_line":1,"placed":1,"records":[)"
             R"({"index":0,"line":2,"name":"Menr","name_length":4,"x":40,"y":380,"delay":500,)"
             R"("x_line":3,"y_line":4,"delay_line":5,"action":"places a soldier in slot 0"},)"
             R"({"index":1,"line":6,"name":"Menr ","name_length":5,"x":300,"y":380,"delay":2500,)"
             R"("x_line":7,"y_line":8,"delay_line":9,"action":"stops here: picture not found"}],)"
             R"("warnings":[{"line":6,"kind":"blank in name","message":"record 1: the picture )"
             R"(\"Menr\" is not found because the blank after it is part of the name",)"
             R"("text":"Menr "}],)"
             R"("notes":[{"line":5,"kind":"early start","message":"record 0: slot 0's soldier walks, )"
             R"(unseen, from the start of the level and appears after its delay where it has )"
             R"(walked to","text":""}]})"
             "\n"
             R"({"file":"nothere.csh","exit":2,"result":"cannot be read",)"
             R"("error":"No such file or directory"})"
             "\n"}));

TEST(LevelcheckJson, FindingsCarryTheirKindAndLine) {
  const Output run = RunLevelcheck("--json warnings.csh");
  EXPECT_EQ(run.exit_code, 0);
  for (const char* part :
       {R"("notes":[{"line":1,"kind":"lf line ends","message":"lines end with LF","text":""},)",
        R"({"line":5,"kind":"early start",)", R"({"line":42,"kind":"ignored record",)",
        R"({"line":1,"kind":"file ends early",)", R"({"line":3,"kind":"glued number",)",
        R"("text":"4o"})", R"({"line":7,"kind":"partly outside",)",
        R"({"line":9,"kind":"delay 0",)", R"("action":"index 10 or more, ignored"})"}) {
    // Streaming the fragment into the failure message shows which finding was not found.
    EXPECT_NE(run.out.find(part), std::string::npos) << part;
  }
  // Text after a number and a blank is read as the game reads it: nothing to say.
  for (const char* part : {R"("line":null)", R"("text":"px")", "ignored text", "earlier"}) {
    // Each of these fragments must be absent, for example a finding with a null line or one that
    // quotes "px".
    EXPECT_EQ(run.out.find(part), std::string::npos) << part;
  }
}

// Odd bytes in names are escaped, and long names shortened after 200 characters.
// --link: one line per file, the page's address and the file's bytes as
// the page reads them back.
TEST(LevelcheckLink, PrintsTheLinkThatPlaysEachFile) {
  // --url fixes the page address, so each output line can be split into the page and its fragment;
  // the two files give two lines, in order.
  const Output run = RunLevelcheck("--link --url https://example.org/game/index.html three_walkers.csh warnings.csh");
  EXPECT_EQ(run.exit_code, 0);
  std::istringstream lines(run.out);
  for (const char* name : {"three_walkers.csh", "warnings.csh"}) {
    // SCOPED_TRACE adds the file name to every failure inside this loop iteration.
    SCOPED_TRACE(name);
    std::string line;
    // The ASSERT stops the test if there are fewer output lines than files, rather than decoding
    // an empty line.
    ASSERT_TRUE(std::getline(lines, line));
    const std::string page = "https://example.org/game/index.html#";
    // rfind with position 0 looks only at the start, so a result of 0 means the line begins with
    // the page address.
    ASSERT_EQ(line.rfind(page, 0), 0u) << line;
    // Everything after the '#' is the fragment; LevelFromFragment decodes it, and its message
    // explains why when the kind is not kLevel.
    const game::LinkedLevel linked = game::LevelFromFragment(line.substr(page.size()));
    ASSERT_EQ(linked.kind, game::LinkedLevel::Kind::kLevel) << linked.message;
    // The file is opened in binary mode and read through istreambuf_iterator, so CR LF and blanks
    // are kept and compared byte for byte with what the link decodes to.
    std::ifstream in(kLevels + "/" + name, std::ios::binary);
    EXPECT_EQ(linked.bytes, std::string(std::istreambuf_iterator<char>(in), {}));
  }
  // Without --url, the link starts with the relative "index.html#level=".
  EXPECT_EQ(RunLevelcheck("--link three_walkers.csh").out.rfind("index.html#level=", 0), 0u);
  // In link mode, an unreadable file gives the same message and exit code 2 as a plain report.
  const Output missing = RunLevelcheck("--link nothere.csh");
  EXPECT_EQ(missing.exit_code, 2);
  EXPECT_EQ(missing.out, kNoFile);
}

TEST(LevelcheckFile, EscapesAndShortensNames) {
  // This test has no fixture, so it checks for the binary itself.
  ASSERT_TRUE(fs::exists(kLevelcheck)) << "build levelcheck first";
  // The process id in the name keeps concurrent runs from writing the same file.
  const fs::path file =
      fs::temp_directory_path() / ("levelcheck_test." + std::to_string(getpid()) + ".csh");
  // LastIndex 0, then one record whose name is bytes 0x01 and 0xE9, a double quote and 300 'a',
  // 303 bytes in all; its x is -10, y is 0 and delay is -1. The temporary stream is flushed and
  // closed at the end of this statement, before levelcheck reads the file.
  std::ofstream(file, std::ios::binary)
      << "0\r\n\x01\xE9\"" << std::string(300, 'a') << "\r\n-10\r\n0\r\n-1\r\n";
  // Of the 303 bytes, the first 200 (the three odd bytes plus 197 'a') are kept and "..." is
  // added, while the full length of 303 is still reported.
  const std::string shown = std::string(197, 'a') + "...";
  // The path is absolute, so the cd into the fixture folder does not affect it, and Quoted keeps
  // any blanks in it together.
  const Output text = RunLevelcheck(Quoted(file));
  const Output json = RunLevelcheck(Words({"--json", Quoted(file)}));
  // The file is removed before any check, so it is deleted however the checks turn out.
  fs::remove(file);
  EXPECT_EQ(text.exit_code, 1);
  // Text output writes the control byte and the high byte as \x escapes and the quote as \", and
  // the run exits 1 because no picture has that name.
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

// ---- the mistakes level authors make ----

// A level file, its lines joined and ended with CR LF.
std::string Crlf(std::initializer_list<const char*> lines) {
  // Every line, including the last, ends in CR LF: {"2", "Menr"} gives "2\r\nMenr\r\n", and an
  // empty list gives an empty string.
  std::string bytes;
  // (bytes += line) returns bytes itself, so the CR LF is added after the line.
  for (const char* line : lines) (bytes += line) += "\r\n";
  return bytes;
}

// One level file and what both outputs must show: the exit code, lines that must appear in the
// text report, fragments that must appear in the JSON, and fragments that must appear in neither.
struct Mistake {
  std::string name;  // the file is NAME.csh
  std::string bytes;
  int exit_code;
  // Each entry is matched against a complete line, not part of one, and a second copy of it fails
  // the test.
  std::vector<std::string> lines;        // whole lines of the text, each there exactly once
  std::vector<std::string> json;         // parts of the JSON
  std::vector<std::string> absent = {};  // in neither
};

// Failure messages name the case rather than printing its bytes.
void PrintTo(const Mistake& m, std::ostream* os) {
  *os << m.name;
}

class Mistakes : public testing::TestWithParam<Mistake> {
 protected:
  void SetUp() override { ASSERT_TRUE(fs::exists(kLevelcheck)) << "build levelcheck first"; }
};

// Writes the file into a fresh folder, runs levelcheck on it once for text and once with --json,
// deletes the folder, and only then checks, so a failed check leaves nothing behind.
TEST_P(Mistakes, AreNamedAtTheirLine) {
  const Mistake& m = GetParam();
  // One folder per process and case lets the file keep the plain name NAME.csh, which both outputs
  // then echo.
  const fs::path dir =
      fs::temp_directory_path() / ("levelcheck_test." + std::to_string(getpid()) + "." + m.name);
  fs::create_directories(dir);
  // Binary mode writes CR LF and any byte-order mark exactly as given.
  std::ofstream(dir / (m.name + ".csh"), std::ios::binary) << m.bytes;
  const Output text = RunLevelcheck(m.name + ".csh", dir.string());
  const Output json = RunLevelcheck("--json " + m.name + ".csh", dir.string());
  fs::remove_all(dir);

  EXPECT_EQ(text.exit_code, m.exit_code);
  EXPECT_EQ(json.exit_code, m.exit_code);
  // The leading newline lets the first line match "\n" + line + "\n" too, and the last line
  // matches because every output line ends in a newline. For example, "a\nb\n" becomes "\na\nb\n",
  // where "\nb\n" is found at 2.
  const std::string lines = "\n" + text.out;
  for (const std::string& line : m.lines) {
    const size_t at = lines.find("\n" + line + "\n");
    EXPECT_NE(at, std::string::npos) << line << "\nin\n" << text.out;
    if (at != std::string::npos) {
      // Searching again from at+1 finds a repeat even right after the first match: in "\nX\nX\n"
      // the first match is at 0 and the second at 2.
      EXPECT_EQ(lines.find("\n" + line + "\n", at + 1), std::string::npos) << "twice: " << line;
    }
  }
  for (const std::string& part : m.json)
    EXPECT_NE(json.out.find(part), std::string::npos) << part << "\nin\n" << json.out;
  // Absent fragments are checked in both outputs, so a finding that should not exist shows up in
  // neither form.
  for (const std::string& part : m.absent) {
    EXPECT_EQ(text.out.find(part), std::string::npos) << part << "\nin\n" << text.out;
    EXPECT_EQ(json.out.find(part), std::string::npos) << part << "\nin\n" << json.out;
  }
}

// The three UTF-8 byte-order-mark bytes; used as a C string, the trailing NUL is not written into
// the file.
const char kBom[] = "\xEF\xBB\xBF";
// LastIndex 2 and three four-line records, in the same form as the three_walkers fixture but with
// CR LF line ends.
const std::string kExample = Crlf(
    {"2", "Menr", "40", "380", "500", "Menr", "300", "380", "2500", "Menl", "560", "380", "4000"});

// Each case name becomes its test name through the lambda at the end, so names may hold only
// letters, digits and underscores. The feet_and_grass lines show the arithmetic the checks rely
// on: the feet row is Y+96, so Y 254 gives 350, just above the grass that starts at row 351, Y 255
// gives 351 with no warning, and Y 504 gives 600, below the last row. Delays are reported in whole
// units rounded down: 99999999 ms is 27 hours, and an hour (3600000) gives no warning.
INSTANTIATE_TEST_SUITE_P(
    Levels, Mistakes,
    testing::Values(
        // ---- how many records ----
        Mistake{
            "count_too_low",
            kExample + Crlf({"Menl", "100", "400", "5000"}),
            0,
            {"  warning: line 1: LastIndex 2 reads 3 records; 4 follow; did you mean 3?",
             "count_too_low.csh: loads whole, 3 soldiers placed"},
            {R"({"line":1,"kind":"count too low",)"
             R"("message":"LastIndex 2 reads 3 records; 4 follow; did you mean 3?","text":""})"},
            {"file ends early"}},
        Mistake{"no_record_yet_one_follows",
                Crlf({"-1", "Menr", "40", "380", "500"}),
                0,
                {"  warning: line 1: LastIndex -1 reads no record; 1 follows; did you mean 0?"},
                {R"({"line":1,"kind":"count too low",)"}},
        Mistake{"a_line_left_over",
                kExample + Crlf({"Menl"}),
                0,
                {"  warning: line 14: this line follows the last record and is not read"},
                {R"({"line":14,"kind":"lines not read",)"},
                {"did you mean"}},
        Mistake{"lines_left_over",
                kExample + Crlf({"Menl", "", "100"}),
                0,
                {"  warning: line 14: lines 14 to 16 follow the last record and are not read"},
                {R"({"line":14,"kind":"lines not read",)"},
                {"did you mean"}},
        Mistake{"blank_lines_at_the_end",
                kExample + Crlf({"", "  ", "\t"}),
                0,
                {},
                {R"("warnings":[])"},
                {"not read", "did you mean", "warning:"}},
        Mistake{"count_too_high",
                Crlf({"3", "Menr", "40", "380", "500", "Menl", "300", "380", "2500"}),
                0,
                {"  warning: line 1: LastIndex 3 reads 4 records, but the file ends after 2; the "
                 "rest read as empty and place nothing"},
                {R"({"line":1,"kind":"file ends early",)"},
                {R"("line":null)", "did you mean"}},
        // ---- shifted records ----
        Mistake{"a_missing_line",
                Crlf({"1", "Menr", "40", "500", "Menr", "300", "380", "2500"}),
                1,
                {"  warning: line 5: record 0: StartDelay is the word \"Menr\", read as 0: a line "
                 "seems to be missing or empty before line 5"},
                {R"({"line":5,"kind":"shifted record",)", R"("text":"Menr"})"},
                {"is a number", "never shown"}},
        Mistake{"an_empty_number_line",
                Crlf({"1", "Menr", "", "380", "500", "Menr", "300", "380", "2500"}),
                1,
                {"  warning: line 6: record 0: StartDelay is the word \"Menr\", read as 0: line 3 "
                 "is empty, and a number skips empty lines, so the fields after it moved up a "
                 "line"},
                {R"({"line":6,"kind":"shifted record",)"},
                {"is a number"}},
        Mistake{"a_line_too_many",
                Crlf({"1", "Menr", "40", "40", "380", "500", "Menr", "300", "380", "2500"}),
                1,
                {"  warning: line 6: record 1: the picture name \"500\" is a number: a line seems "
                 "to be missing or empty before line 6"},
                {R"({"line":6,"kind":"shifted record",)", R"("text":"500"})"}},
        Mistake{"no_count_line",
                Crlf({"Menr", "40", "380", "500"}),
                1,
                {"  warning: line 1: LastIndex \"Menr\" reads as 0: the first line should hold the "
                 "index of the last record; it seems to be missing"},
                {R"({"line":1,"kind":"unreadable number",)"},
                {"is a number"}},
        Mistake{"a_blank_first_line",
                "\r\n" + kExample,
                1,
                {"  warning: line 1: line 1 is blank, so LastIndex is read from line 2, yet the "
                 "records still begin on line 2"},
                {R"({"line":1,"kind":"blank first line",)"}},
        Mistake{"a_blank_before_a_name",
                Crlf({"0", " Menr", "40", "380", "500"}),
                1,
                {"  warning: line 2: record 0: the picture \"Menr\" is not found because the blank "
                 "before it is part of the name"},
                {R"({"line":2,"kind":"blank in name",)", R"("text":" Menr"})"}},
        // ---- numbers ----
        Mistake{"numbers_glued_to_text",
                Crlf({"2", "Menr", "40", "380", "500ms", "Menr", "1,000", "380", "1.5", "Menl",
                      "40.5", "380 px", "700  ms"}),
                0,
                {"  warning: line 5: StartDelay \"500ms\" reads as 0, not 500: text glued to a "
                 "number makes it 0 (write 500, or 500 ms with a blank)",
                 "  warning: line 7: StartX \"1,000\" reads as 0, not 1000: a number has no "
                 "separators (write 1000)",
                 "  warning: line 9: StartDelay \"1.5\" reads as 0: a delay is whole milliseconds "
                 "(1.5 seconds is 1500)",
                 "  warning: line 11: StartX \"40.5\" reads as 0, not 40: a number has no decimal "
                 "point (write 40)",
                 "  record 2 (line 10): name \"Menl\", x 0, y 380, delay 700: places a soldier in "
                 "slot 2"},
                {R"({"line":5,"kind":"glued number",)", R"("text":"500ms"})",
                 R"({"line":7,"kind":"glued number",)", R"({"line":9,"kind":"glued number",)",
                 R"({"line":11,"kind":"glued number",)"},
                {"px", "line 12", "line 13", "never shown", "ignored"}},
        Mistake{"numbers_broken",
                Crlf({"0", "Menr", "$1G", "380", "99999999999"}),
                0,
                {"  warning: line 3: StartX \"$1G\" is not a number, read as 0",
                 "  warning: line 5: StartDelay \"99999999999\" reads as 0: it is beyond the range "
                 "of a number (-2147483648 to 2147483647)"},
                {R"({"line":3,"kind":"unreadable number",)",
                 R"({"line":5,"kind":"unreadable number",)"}},
        // ---- the file as a whole ----
        Mistake{"a_byte_order_mark",
                kBom + kExample,
                0,
                {"  note: line 1: the file starts with a UTF-8 byte-order mark, which the game "
                 "skips",
                 "a_byte_order_mark.csh: loads whole, 3 soldiers placed"},
                {R"("warnings":[],"notes":[{"line":1,"kind":"byte-order mark",)"},
                {"warning:", "reads as 0", "not a number"}},
        Mistake{
            "lf_line_ends",
            "2\nMenr\n40\n380\n500\nMenr\n300\n380\n2500\nMenl\n560\n380\n4000\n",
            0,
            {"  note: line 1: lines end with LF",
             "lf_line_ends.csh: loads whole, 3 soldiers placed"},
            {R"("warnings":[],"notes":[{"line":1,"kind":"lf line ends","message":"lines end with LF",)"},
            {"warning:", "version"}},
        Mistake{"empty",
                "",
                0,
                {"empty.csh: empty: places no one"},
                {R"("result":"empty: places no one")", R"("records":[],"warnings":[],"notes":[])"},
                {"LastIndex", "loads whole"}},
        Mistake{"blanks_only",
                Crlf({"", "  ", ""}),
                0,
                {"blanks_only.csh: empty: places no one"},
                {R"("result":"empty: places no one")"},
                {"LastIndex", "loads whole"}},
        // ---- delays ----
        Mistake{
            "delays",
            Crlf({"1", "Menr", "40", "380", "0", "Menr", "300", "380", "-1"}),
            0,
            {"  warning: line 5: record 0: delay 0: its start timer never fires, so the soldier "
             "is never shown",
             "  warning: line 9: record 1: delay -1 is taken as 4294967295 ms (over 49 days)"},
            {R"({"line":5,"kind":"delay 0",)", R"({"line":9,"kind":"negative delay",)"}},
        // ---- where soldiers can be seen ----
        Mistake{"wholly_outside",
                Crlf({"2", "Menr", "40", "700", "500", "Menr", "300", "605", "600", "Menl", "400",
                      "-150", "0"}),
                0,
                {"  warning: line 4: record 0: at Y 700 the soldier is wholly below the playfield "
                 "(rows 0 to 599): it is never visible and cannot be shot, yet it still turns the "
                 "others",
                 // A shot at the bottom edge reaches a little beyond it.
                 "  warning: line 8: record 1: at Y 605 the soldier is wholly below the playfield "
                 "(rows 0 to 599): it is never visible, yet it still turns the others",
                 // Never started, it never walks.
                 "  warning: line 12: record 2: at Y -150 the soldier is wholly above the "
                 "playfield (rows 0 to 599): it is never visible and cannot be shot"},
                {R"({"line":4,"kind":"never visible",)", R"({"line":8,"kind":"never visible",)",
                 R"({"line":12,"kind":"never visible",)"}},
        Mistake{"feet_and_grass",
                Crlf({"5",    "Menr", "40",  "100",  "100",  "Menr", "40",  "254", "200",
                      "Menr", "40",   "255", "300",  "Menr", "40",   "503", "400", "Menr",
                      "40",   "504",  "500", "Menr", "40",   "-1",   "600"}),
                0,
                {"  warning: line 4: record 0: at Y 100 the soldier's feet are on row 196, above "
                 "the grass (rows 351 to 599): it walks in the sky",
                 "  warning: line 8: record 1: at Y 254 the soldier's feet are on row 350, above "
                 "the grass (rows 351 to 599): it walks in the sky",
                 "  warning: line 20: record 4: at Y 504 the soldier's feet are on row 600, below "
                 "the playfield (rows 0 to 599)",
                 "  warning: line 24: record 5: at Y -1 the soldier's feet are on row 95, above "
                 "the grass (rows 351 to 599): it walks in the sky"},
                {R"({"line":4,"kind":"in the sky",)", R"({"line":20,"kind":"feet below",)"},
                {"at Y 255", "at Y 503"}},
        Mistake{"columns",
                Crlf({"5",    "Menr", "-1",  "380",  "100",  "Menr", "701", "380", "200",
                      "Menr", "800",  "380", "300",  "Menr", "-100", "380", "400", "Menr",
                      "700",  "380",  "500", "Menr", "0",    "380",  "600"}),
                0,
                {"  warning: line 3: record 0: at X -1 the soldier starts partly left of the "
                 "playfield (columns 0 to 799)",
                 "  warning: line 7: record 1: at X 701 the soldier starts partly right of the "
                 "playfield (columns 0 to 799)",
                 "  warning: line 11: record 2: at X 800 the soldier starts out of sight, right of "
                 "the playfield (columns 0 to 799); it comes into view only as it walks in",
                 "  warning: line 15: record 3: at X -100 the soldier starts out of sight, left of "
                 "the playfield (columns 0 to 799); it comes into view only as it walks in",
                 "  warning: line 3: record 0: at X -1 the soldier starts left of the walking range "
                 "(X 0 to 580): from its first step every soldier walks right, until it is back at "
                 "X 0",
                 "  warning: line 19: record 4: at X 700 the soldier starts right of the walking "
                 "range (X 0 to 580): from its first step every soldier walks left, until it is back "
                 "at X 580"},
                {R"({"line":3,"kind":"partly outside",)", R"({"line":11,"kind":"out of sight",)",
                 R"({"line":19,"kind":"outside the walk",)"},
                {"at X 0 ", "back and forth"}},
        Mistake{"long_delays",
                Crlf({"2", "Menr", "40", "380", "3600000", "Menr", "300", "380", "99999999", "Menl",
                      "500", "380", "2147483647"}),
                0,
                {"  warning: line 9: record 1: delay 99999999 ms: the soldier appears only after 27 "
                 "hours",
                 "  warning: line 13: record 2: delay 2147483647 ms: the soldier appears only after "
                 "24 days"},
                {R"({"line":9,"kind":"long delay",)", R"({"line":13,"kind":"long delay",)"},
                {"delay 3600000 ms"}},
        Mistake{"at_both_edges_together",
                Crlf({"2", "Menr", "300", "380", "500", "Menr", "-20", "380", "900", "Menl", "580",
                      "400", "900"}),
                0,
                {"  warning: line 11: records 1 and 2 start walking together (delay 900) at X -20 "
                 "and X 580, 580 or more apart, so they keep turning each other at the ends (X 0 "
                 "and X 580): every soldier walks back and forth almost in place, each swing a "
                 "little wider than the last"},
                {R"({"line":11,"kind":"back and forth",)"}},
        Mistake{"at_both_edges_one_after_the_other",
                Crlf({"2", "Menr", "300", "380", "500", "Menr", "-20", "380", "900", "Menl", "580",
                      "400", "2000"}),
                0,
                {},
                {},
                {"back and forth"}}),
    [](const auto& info) { return info.param.name; });

}  // namespace
