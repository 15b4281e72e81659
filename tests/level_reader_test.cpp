// The level file reader: line ends, fields, number syntax, whole files, files
// on disk and very long lines.
#include "level/level_reader.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "process_memory.h"
#include "scratch.h"
#ifndef _WIN32
#include <unistd.h>
#endif

namespace game {
namespace {

namespace fs = std::filesystem;

// A record as "line:[name] x y delay".
std::string Show(const LevelRecord& r) {
  return std::to_string(r.name_line) + ":[" + r.PictureName + "] " + std::to_string(r.StartX) +
         " " + std::to_string(r.StartY) + " " + std::to_string(r.StartDelay);
}

// A warning as "line:text".
std::string Show(const LevelWarning& w) {
  return std::to_string(w.line) + ":" + w.text;
}

// Everything a reader reports, as plain values, so that a read of the whole buffer and a read in
// small chunks can be compared with one ==.
struct Result {
  int32_t last_index = 0;
  int last_index_line = 0;
  std::vector<std::string> records;
  std::vector<std::string> warnings;
  std::vector<std::string> ignored;
  int lf_line_ends = 0;
  int first_lf_line = 0;
  bool operator==(const Result&) const = default;
};

void PrintTo(const Result& r, std::ostream* os) {
  *os << "LastIndex " << r.last_index << " (line " << r.last_index_line << ") records "
      << ::testing::PrintToString(r.records) << " warnings " << ::testing::PrintToString(r.warnings)
      << " ignored " << ::testing::PrintToString(r.ignored) << " LF " << r.lf_line_ends << " from "
      << r.first_lf_line;
}

// Takes the reader by value and reads LastIndex before the first record. Records must come
// numbered 0, 1, 2 in order, and once NextRecord returns empty it must stay empty; warnings,
// ignored text and the LF counts are taken only after that, so they cover the whole read.
Result ReadAll(LevelFileReader reader) {
  Result result;
  result.last_index = reader.LastIndex();
  result.last_index_line = reader.last_index_line();
  int32_t expected_index = 0;
  while (auto record = reader.NextRecord()) {
    EXPECT_EQ(record->index, expected_index++);
    EXPECT_EQ(record->name_length, record->PictureName.size());
    result.records.push_back(Show(*record));
  }
  EXPECT_FALSE(reader.NextRecord()) << "records go on after the end";
  EXPECT_EQ(reader.open_error(), "");
  for (const auto& w : reader.warnings()) result.warnings.push_back(Show(w));
  for (const auto& w : reader.ignored_text()) result.ignored.push_back(Show(w));
  result.lf_line_ends = reader.lf_line_ends();
  result.first_lf_line = reader.first_lf_line();
  return result;
}

// Reads the bytes whole, and also handed out in small chunks as a file might
// be: both must agree.
Result Read(const std::string& bytes) {
  // Chunk size 1 splits every CR LF pair and the three bytes of a byte-order mark across reads; 2
  // and 5 put the borders elsewhere. The whole-buffer result is the one returned and checked by
  // the caller.
  const Result whole = ReadAll(LevelFileReader::FromBytes(bytes));
  for (size_t chunk : {1, 2, 5}) {
    EXPECT_EQ(ReadAll(LevelFileReader::FromBytes(bytes, chunk)), whole) << "chunk size " << chunk;
  }
  return whole;
}

// ---- number fields, read as LastIndex ----

struct NumberCase {
  // The whole file; its first number is read as LastIndex.
  std::string text;
  int32_t value;
  bool unreadable = false;   // a warning naming the text taken
  std::string ignored = "";  // text left on the line
  // The line LastIndex is expected on, after any blank lines skipped before it.
  int line = 1;
};

void PrintTo(const NumberCase& c, std::ostream* os) {
  *os << ::testing::PrintToString(c.text);
}

class NumberSyntax : public ::testing::TestWithParam<NumberCase> {};

// Only the line number of an unreadable text's warning is compared, not its wording.
TEST_P(NumberSyntax, ReadsAsLastIndex) {
  const NumberCase& c = GetParam();
  const Result r = Read(c.text);
  EXPECT_EQ(r.last_index, c.value);
  EXPECT_EQ(r.last_index_line, c.line);
  if (c.unreadable) {
    ASSERT_EQ(r.warnings.size(), 1u);
    EXPECT_EQ(r.warnings[0].substr(0, r.warnings[0].find(':')), std::to_string(c.line));
  } else {
    EXPECT_EQ(r.warnings, std::vector<std::string>{});
  }
  EXPECT_EQ(r.ignored, c.ignored.empty() ? std::vector<std::string>{}
                                         : std::vector{std::to_string(c.line) + ":" + c.ignored});
}

// Thirty-two zeros, the most a number field takes, for the length cases below.
const std::string k32Zeros(32, '0');

INSTANTIATE_TEST_SUITE_P(
    Numbers, NumberSyntax,
    ::testing::Values(
        // decimal, signs, range
        NumberCase{"500", 500}, NumberCase{"+500", 500}, NumberCase{"-500", -500},
        NumberCase{"0", 0}, NumberCase{"-0", 0}, NumberCase{"2147483647", INT32_MAX},
        NumberCase{"-2147483648", INT32_MIN}, NumberCase{"2147483648", 0, true},
        NumberCase{"-2147483649", 0, true}, NumberCase{"99999999999999999999", 0, true},
        // hexadecimal, every prefix
        NumberCase{"$1F4", 500}, NumberCase{"x1f4", 500}, NumberCase{"X1F4", 500},
        NumberCase{"0x1f4", 500}, NumberCase{"0X1F4", 500}, NumberCase{"$FFFFFFFF", -1},
        NumberCase{"$80000000", INT32_MIN}, NumberCase{"$00000000001F4", 500},
        NumberCase{"$100000000", 0, true},
        // broken syntax reads 0 with a warning
        NumberCase{"$", 0, true}, NumberCase{"0x", 0, true}, NumberCase{"x", 0, true},
        NumberCase{"-$1F", 0, true}, NumberCase{"+0x1F", 0, true}, NumberCase{"-", 0, true},
        NumberCase{"+", 0, true}, NumberCase{"12a", 0, true}, NumberCase{"$1G", 0, true},
        NumberCase{"1e3", 0, true}, NumberCase{"\xB5", 0, true}, NumberCase{"Menr", 0, true},
        // what comes before and after the number
        NumberCase{" \t 500", 500}, NumberCase{"\r\n\r\n  7", 7, false, "", 3},
        NumberCase{"\n\r\n\r7", 7, false, "", 4}, NumberCase{std::string("\0\x01\x1F 7", 5), 7},
        NumberCase{"380 px", 380, false, "px"}, NumberCase{"40 380\r\n9", 40, false, "380"},
        NumberCase{"1\t2", 1, false, "2"}, NumberCase{"12 \t", 12},
        NumberCase{"-12abc def", 0, true, "def"},
        // at most 32 characters are taken
        NumberCase{k32Zeros.substr(2) + "12", 12}, NumberCase{k32Zeros + "7", 0, false, "7"},
        NumberCase{"1" + k32Zeros, 0, true, "0"},
        NumberCase{"$" + k32Zeros.substr(1) + "FF", 0, false, "FF"},
        // the end of the file reads 0, without complaint
        NumberCase{"", 0}, NumberCase{"   \r\n\t", 0, false, "", 2},
        NumberCase{"7\x1A"
                   "8",
                   7},
        NumberCase{"\x1A"
                   "7",
                   0},
        NumberCase{"12\x1A"
                   "34",
                   12}));

// ---- whole files ----

struct FileCase {
  // Shown as the test's name in gtest's output.
  std::string name;
  std::string bytes;
  int32_t last_index;
  std::vector<std::string> records;
  std::vector<std::string> warnings = {};
};

// The worked example with the given line end.
std::string Example(const std::string& eol) {
  // Thirteen lines: LastIndex 2 and three records of four lines each, every line ended with eol,
  // the last one included.
  std::string out;
  for (const char* line : {"2", "Menr", "40", "380", "500", "Menr", "300", "380", "2500", "Menl",
                           "560", "380", "4000"}) {
    out += line + eol;
  }
  return out;
}
const std::vector<std::string> kExample = {"2:[Menr] 40 380 500", "6:[Menr] 300 380 2500",
                                           "10:[Menl] 560 380 4000"};

void PrintTo(const FileCase& c, std::ostream* os) {
  *os << c.name;
}

class WholeFile : public ::testing::TestWithParam<FileCase> {};

TEST_P(WholeFile, Reads) {
  const FileCase& c = GetParam();
  const Result r = Read(c.bytes);
  EXPECT_EQ(r.last_index, c.last_index);
  EXPECT_EQ(r.records, c.records);
  EXPECT_EQ(r.warnings, c.warnings);
}

INSTANTIATE_TEST_SUITE_P(
    Files, WholeFile,
    ::testing::Values(
        FileCase{"CrLf", Example("\r\n"), 2, kExample},
        FileCase{"CrAlone", Example("\r"), 2, kExample},
        FileCase{"LfAlone", Example("\n"), 2, kExample},
        FileCase{"NoFinalLineEnd", Example("\r\n").substr(0, Example("\r\n").size() - 2), 2,
                 kExample},
        FileCase{"MixedLineEnds",
                 "2\r\nMenr\n40\r380\r\n500\nMenr\r300\n380\r\n2500\rMenl\n\n560\r\r380\r\n4000", 2,
                 kExample},
        // LF then CR is two line ends: an empty name line, which shifts the fields.
        FileCase{"LfCrIsTwoLineEnds", "0\n\rMenr\r\n1\r\n2\r\n3", 0, {"2:[] 0 1 2"}, {"3:Menr"}},
        FileCase{"CtrlZEndsTheFile",
                 "2\r\nMenr\r\n40\r\n380\r\n500\r\n\x1AMenr\r\n300\r\n",
                 2,
                 {"2:[Menr] 40 380 500"}},
        FileCase{"CtrlZInAName", "1\r\nMe\x1Anr\r\n40\r\n", 1, {"2:[Me] 0 0 0"}},
        FileCase{"CtrlZInANumber",
                 "0\r\nMenr\r\n4\x1A"
                 "0\r\n",
                 0,
                 {"2:[Menr] 4 0 0"}},
        FileCase{"ShortFile",
                 "2\r\nMenr\r\n40\r\n380\r\n500\r\nMenl\r\n300\r\n380\r\n2500\r\n",
                 2,
                 {"2:[Menr] 40 380 500", "6:[Menl] 300 380 2500"}},
        FileCase{"FileEndsInsideARecord", "1\r\nMenr\r\n40\r\n", 1, {"2:[Menr] 40 0 0"}},
        FileCase{"LastIndexMinusOne", "-1\r\n" + Example("\r\n").substr(3), -1, {}},
        FileCase{"EmptyFile", "", 0, {}}, FileCase{"OnlyLastIndex", "5\r\n", 5, {}},
        FileCase{"EmptyNameLine",
                 "1\r\n\r\n10\r\n20\r\n30\r\nMenr\r\n40\r\n380\r\n500\r\n",
                 1,
                 {"2:[] 10 20 30", "6:[Menr] 40 380 500"}},
        // An extra empty line where a name belongs shifts every later field.
        FileCase{"EmptyLineShiftsFields",
                 "1\r\nMenr\r\n40\r\n380\r\n500\r\n\r\nMenl\r\n300\r\n380\r\n2500\r\n",
                 1,
                 {"2:[Menr] 40 380 500", "6:[] 0 300 380"},
                 {"7:Menl"}},
        FileCase{"BlanksInNamesKept",
                 "1\r\nMenr \r\n1\r\n2\r\n3\r\n \tmenl\r\n4\r\n5\r\n6",
                 1,
                 {"2:[Menr ] 1 2 3", "6:[ \tmenl] 4 5 6"}},
        FileCase{"BlankLinesBeforeNumbers",
                 "1\r\nMenr\r\n\r\n  40\r\n\t380\r\n\r\n\r\n500\r\nMenl",
                 1,
                 {"2:[Menr] 40 380 500", "9:[Menl] 0 0 0"}},
        FileCase{
            "TwoNumbersOnALine", "0\r\nMenr\r\n40 380\r\n500\r\n7\r\n", 0, {"2:[Menr] 40 500 7"}},
        // LastIndex comes from line 2, but the records still begin on line 2.
        FileCase{"LeadingBlankLine",
                 "\r\n" + Example("\r\n"),
                 2,
                 {"2:[2] 0 40 380", "6:[500] 0 300 380", "10:[2500] 0 560 380"},
                 {"3:Menr", "7:Menr", "11:Menl"}},
        FileCase{"LeadingBlankLineLf",
                 "\n1\nMenr\n40\n380\n500\n",
                 1,
                 {"2:[1] 0 40 380", "6:[500] 0 0 0"},
                 {"3:Menr"}},
        FileCase{"HexAndSignedFields",
                 "$1\r\nMENR\r\n$28\r\n0x17C\r\nX1F4\r\nmenl\r\n+300\r\n-20\r\n$FFFFFFFF",
                 1,
                 {"2:[MENR] 40 380 500", "6:[menl] 300 -20 -1"}},
        // A UTF-8 byte-order mark, as some editors write, is skipped at the very
        // start of the file only; anywhere else it is text like any other.
        FileCase{"ByteOrderMarkSkipped", "\xEF\xBB\xBF" + Example("\r\n"), 2, kExample},
        FileCase{"ByteOrderMarkWithLfAlone", "\xEF\xBB\xBF" + Example("\n"), 2, kExample},
        FileCase{"ByteOrderMarkOnly", "\xEF\xBB\xBF", 0, {}},
        FileCase{"ByteOrderMarkBeforeABlankLine",
                 "\xEF\xBB\xBF\r\n0\r\nMenr\r\n1\r\n2\r\n",
                 0,
                 {"2:[0] 0 1 2"},
                 {"3:Menr"}},
        FileCase{"ByteOrderMarkInANameIsKept",
                 "0\r\n\xEF\xBB\xBFMenr\r\n1\r\n2\r\n3",
                 0,
                 {"2:[\xEF\xBB\xBFMenr] 1 2 3"}},
        FileCase{"HalfAByteOrderMarkIsText",
                 "\xEF\xBB"
                 "2\r\nMenr\r\n1\r\n2\r\n3",
                 0,
                 {"2:[Menr] 1 2 3"},
                 {"1:\xEF\xBB"
                  "2"}},
        FileCase{"TwoByteOrderMarksLeaveOne",
                 "\xEF\xBB\xBF\xEF\xBB\xBF"
                 "0\r\n",
                 0,
                 {},
                 {"1:\xEF\xBB\xBF"
                  "0"}},
        FileCase{"UnreadableFieldsReadZero",
                 "x\r\nMenr\r\n4o\r\n$\r\n0x\r\n",
                 0,
                 {"2:[Menr] 0 0 0"},
                 {"1:x", "3:4o", "4:$", "5:0x"}}),
    [](const auto& info) { return info.param.name; });

TEST(LevelFileReader, ThirteenRecordsAllRead) {
  std::string bytes = "12\r\n";
  std::vector<std::string> expected;
  for (int i = 0; i < 13; ++i) {
    bytes += "Nope" + std::to_string(i) + "\r\n" + std::to_string(i) + "\r\n1\r\n2\r\n";
    expected.push_back(std::to_string(2 + 4 * i) + ":[Nope" + std::to_string(i) + "] " +
                       std::to_string(i) + " 1 2");
  }
  const Result r = Read(bytes);
  EXPECT_EQ(r.last_index, 12);
  EXPECT_EQ(r.records, expected);
}

// Two billion records are announced and three are there: the reader takes
// three steps, and stays at the end.
TEST(LevelFileReader, HugeLastIndexEndsWithTheFile) {
  // substr(3) drops the example's own "2\r\n", so only the LastIndex line changes.
  LevelFileReader reader = LevelFileReader::FromBytes("2000000000\r\n" + Example("\r\n").substr(3));
  EXPECT_EQ(reader.LastIndex(), 2000000000);
  std::vector<std::string> records;
  // Bounded at one record more than expected, so a reader that did not stop at the end of the file
  // fails the comparison instead of looping toward two billion.
  while (records.size() <= kExample.size()) {
    const auto record = reader.NextRecord();
    if (!record) break;
    records.push_back(Show(*record));
  }
  EXPECT_EQ(records, kExample);
  EXPECT_FALSE(reader.NextRecord());
  EXPECT_EQ(reader.LinesAfterRecords().first, 0) << "the file ended within the records";
}

TEST(LevelFileReader, CountsLfLineEnds) {
  struct Case {
    std::string bytes;
    int count, first;
  };
  for (const Case& c :
       {Case{Example("\r\n"), 0, 0}, Case{Example("\r"), 0, 0}, Case{Example("\n"), 13, 1},
        Case{"0\r\nMenr\n1\r\n2\n3", 2, 2}, Case{"\r\n\n-1\n", 2, 2}, Case{"-1\nMenr\n", 1, 1}}) {
    const Result r = Read(c.bytes);
    EXPECT_EQ(r.lf_line_ends, c.count) << ::testing::PrintToString(c.bytes);
    EXPECT_EQ(r.first_lf_line, c.first) << ::testing::PrintToString(c.bytes);
  }
}

TEST(LevelFileReader, TellsWhetherAByteOrderMarkWasSkipped) {
  // Chunk sizes 1 and 2 split the mark; only all three bytes at the very start count, and two
  // bytes alone do not.
  for (size_t chunk : {0, 1, 2}) {
    EXPECT_TRUE(
        LevelFileReader::FromBytes("\xEF\xBB\xBF" + Example("\r\n"), chunk).byte_order_mark());
    EXPECT_FALSE(LevelFileReader::FromBytes(Example("\r\n"), chunk).byte_order_mark());
    EXPECT_FALSE(LevelFileReader::FromBytes("\xEF\xBB", chunk).byte_order_mark());
  }
}

TEST(LevelFileReader, RecordsKnowTheLinesOfTheirNumbersAndTheBlankLinesSkipped) {
  for (size_t chunk : {0, 1, 3}) {
    LevelFileReader reader = LevelFileReader::FromBytes(
        "1\r\nMenr\r\n40\r\n\r\n \t\r\n380\r\n500\r\nMenl\r\n1\r\n2\r\n3\r\n", chunk);
    const auto first = reader.NextRecord();
    const auto second = reader.NextRecord();
    ASSERT_TRUE(first && second);
    EXPECT_EQ(std::vector({first->x_line, first->y_line, first->delay_line, first->blank_line}),
              std::vector({3, 6, 7, 4}));
    EXPECT_EQ(std::vector({second->x_line, second->y_line, second->delay_line, second->blank_line}),
              std::vector({9, 10, 11, 0}));
  }
}

TEST(LevelFileReader, FindsTheLinesAfterTheRecords) {
  struct Case {
    std::string bytes;
    int first, last;
  };
  for (const Case& c :
       {Case{Example("\r\n"), 0, 0}, Case{Example("\r\n") + "Menl\r\n1\r\n\r\n", 14, 15},
        Case{Example("\n") + "\n\n  x  \n\t\n", 14, 16}, Case{"-1\r\nMenr\r\n", 2, 2},
        Case{"3\r\nMenr\r\n", 0, 0},  // the file ends within the records
        Case{Example("\r\n") + "Menl\x1A"
                               "more\r\n",
             14, 14}}) {
    for (size_t chunk : {0, 1, 4}) {
      LevelFileReader reader = LevelFileReader::FromBytes(c.bytes, chunk);
      // The span is asked for only once every record has been read.
      while (reader.NextRecord()) {
      }
      const LevelFileReader::LineSpan rest = reader.LinesAfterRecords();
      EXPECT_EQ(rest.first, c.first) << ::testing::PrintToString(c.bytes) << " chunk " << chunk;
      EXPECT_EQ(rest.last, c.last) << ::testing::PrintToString(c.bytes) << " chunk " << chunk;
    }
  }
}

// Empty means only blanks, line ends, a byte-order mark or nothing before Ctrl-Z; any other text,
// even "x" that reads as 0, makes the file not empty.
TEST(LevelFileReader, AFileOfBlanksIsEmpty) {
  for (const char* bytes : {"", " \r\n\t\n", "\xEF\xBB\xBF",
                            "\x1A"
                            "5"}) {
    EXPECT_TRUE(LevelFileReader::FromBytes(bytes).empty()) << ::testing::PrintToString(bytes);
  }
  for (const char* bytes : {"0", "\r\n-1", "x"}) {
    EXPECT_FALSE(LevelFileReader::FromBytes(bytes).empty()) << ::testing::PrintToString(bytes);
  }
}

// Chunk size 7 makes the 303-byte name cross many chunk borders; only kNameKept bytes are kept,
// while name_length still gives the full 303.
TEST(LevelFileReader, KeepsTheStartOfALongNameAndItsLength) {
  const std::string name = std::string(300, 'M') + "enr";
  LevelFileReader reader = LevelFileReader::FromBytes("0\r\n" + name + "\r\n1\r\n2\r\n3\r\n", 7);
  const auto record = reader.NextRecord();
  ASSERT_TRUE(record);
  EXPECT_EQ(record->PictureName, name.substr(0, kNameKept));
  EXPECT_EQ(record->name_length, name.size());
  EXPECT_EQ(Show(*record), "2:[" + name.substr(0, kNameKept) + "] 1 2 3");
}

// A warning is printed as file:line: message: text, the text quoted with the quote, control and
// non-ASCII bytes escaped, so the whole stays on one line.
TEST(LevelFileReader, DescribesAWarningOnOneLine) {
  EXPECT_EQ(
      DescribeWarning("a.csh", {3, "4o\"\x01\xE9", "StartX is not a number, read as 0", "StartX"}),
      "a.csh:3: StartX is not a number, read as 0: \"4o\\\"\\x01\\xE9\"");
}

// ---- files on disk ----

class TempDir : public ::testing::Test {
 protected:
  // Written in binary so that the line ends in bytes reach the file unchanged on every platform.
  std::string Write(const std::string& name, const std::string& bytes) {
    const fs::path path = dir_ / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
  }
  // scratch_ is declared before dir_, so it is built first and dir_ can refer to its path.
  game::testing::Scratch scratch_;
  const fs::path& dir_ = scratch_.path();
};

using LevelFile = TempDir;

// The 100,000-byte line, after the three records, is longer than a read chunk, so lines cross
// chunk borders; the file must read exactly as the same bytes in memory.
TEST_F(LevelFile, ReadsLikeTheSameBytes) {
  // A name longer than one read chunk, so lines cross chunk borders.
  const std::string bytes = Example("\r\n") + "Menr\r\n" + std::string(100'000, 'n') + "\r\n";
  LevelFileReader file = LevelFileReader::Open(Write("a.csh", bytes));
  EXPECT_EQ(ReadAll(std::move(file)), ReadAll(LevelFileReader::FromBytes(bytes)));
}

// Each unopenable path gives its error text and reads like an empty file: LastIndex 0, no record
// and no warning.
TEST_F(LevelFile, UnreadableFileReadsAsEmpty) {
  struct Case {
    std::string path;
    std::string error;
  };
  std::vector<Case> cases = {{"", "no file name"},
                             {(dir_ / "missing.csh").string(), "No such file or directory"},
                             {dir_.string(), "Is a directory"}};
#ifndef _WIN32
  if (geteuid() != 0) {  // root may read anything
    const std::string locked = Write("locked.csh", Example("\r\n"));
    fs::permissions(locked, fs::perms::none);
    cases.push_back({locked, "Permission denied"});
  }
#endif
  for (const Case& c : cases) {
    LevelFileReader reader = LevelFileReader::Open(c.path);
    EXPECT_EQ(reader.open_error(), c.error) << c.path;
    EXPECT_EQ(reader.LastIndex(), 0);
    EXPECT_FALSE(reader.NextRecord());
    EXPECT_TRUE(reader.warnings().empty());
  }
}

// 100 MB on one line: read in chunks, keeping only a bounded prefix. (How
// fast is measured in bench/level_bench.)
TEST_F(LevelFile, HundredMegabyteLineReadsInLittleMemory) {
  // 100 MiB of 'M', written as 100 blocks of 1 MiB.
  constexpr size_t kSize = 100 * 1024 * 1024;
  struct Case {
    std::string head, tail;
    int32_t last_index;
    std::vector<std::string> records;
    std::vector<std::string> ignored;
  };
  const std::string kept(kNameKept, 'M');
  // In the first case "0 " and the Ms make one line: LastIndex 0, no record because the file ends
  // before a name line, and the Ms are ignored text, of which kNameKept - 1 bytes are kept. In the
  // second the Ms are the name line of record 0.
  for (const Case& c :
       {Case{"0 ", "", 0, {}, {"1:" + kept.substr(1)}},  // the file is one line
        Case{"0\r\n", "\r\n40\r\n380\r\n500\r\n", 0, {"2:[" + kept + "] 40 380 500"}, {}}}) {
    const std::string path = (dir_ / "big.csh").string();
    {
      std::ofstream out(path, std::ios::binary);
      const std::string block(1024 * 1024, 'M');
      out << c.head;
      for (size_t i = 0; i < kSize / block.size(); ++i) out << block;
      out << c.tail;
    }
    // Peak resident memory is sampled before opening, so the growth seen at the end is what
    // reading the 100 MiB file cost; it must stay under 16 MiB (16 << 20 bytes).
    const int64_t peak_before = game::testing::PeakResidentBytes();
    LevelFileReader reader = LevelFileReader::Open(path);
    std::vector<std::string> records;
    while (auto record = reader.NextRecord()) {
      // name_length is the full length of the 100 MiB line, although only kNameKept bytes of it
      // are kept.
      EXPECT_EQ(record->name_length, kSize);
      records.push_back(Show(*record));
    }
    EXPECT_EQ(reader.open_error(), "");
    EXPECT_EQ(reader.LastIndex(), c.last_index);
    EXPECT_EQ(records, c.records);
    std::vector<std::string> ignored;
    for (const auto& w : reader.ignored_text()) ignored.push_back(Show(w));
    EXPECT_EQ(ignored, c.ignored);
    EXPECT_LT(game::testing::PeakResidentBytes() - peak_before, 16 << 20)
        << "bytes more at the peak";
  }
}

}  // namespace
}  // namespace game
