#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "core/lang_text.h"
#include "platform/files.h"
#include "platform/system.h"
#include "lang_folder.h"

namespace {

class LangFiles : public lang_folder {
 protected:
  // Clearing the opener before the folder goes stops one test's archive from answering reads in
  // later tests.
  void TearDown() override {
    pf::set_archive_opener(nullptr);
    lang_folder::TearDown();
  }
  void put(const std::string& name, const std::string& bytes) {
    std::ofstream f(root_ + "/lang/jpn/" + name, std::ios::binary);
    f << bytes;
  }
};

TEST(LangPath, BuildsFolderPath) {
  EXPECT_EQ(lang_path("jpn", "list_title.txt"), "lang\\jpn\\list_title.txt");
  EXPECT_EQ(lang_path("eng", "text_story.txt"), "lang\\eng\\text_story.txt");
}

// Tabs go wherever they are, but a CR goes only before an LF, so a lone or final CR stays.
TEST(StripTabsCr, Cases) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"\tFB_LASER\t", "FB_LASER"},
      {"a\r\nb\r\n", "a\nb\n"},
      {"lone\rcr", "lone\rcr"},
      {"end\r", "end\r"},
      {"\t\r\n\t", "\n"},
      {"", ""},
      {"日本\t語", "日本語"},
  };
  for (const Case& c : cases) EXPECT_EQ(strip_tabs_cr(c.in), c.out) << c.in;
}

// take_cell cuts through the first "|" or newline and returns the text before it, so empty cells
// between bars come back as empty strings.
TEST(TakeCell, TakesFromTheFront) {
  std::string buf = "abc|def";
  EXPECT_EQ(take_cell(buf), "abc");
  EXPECT_EQ(buf, "def");
  // No separator left: the whole text again, buffer unchanged.
  EXPECT_EQ(take_cell(buf), "def");
  EXPECT_EQ(buf, "def");

  buf = "a||b";
  EXPECT_EQ(take_cell(buf), "a");
  EXPECT_EQ(take_cell(buf), "");
  EXPECT_EQ(take_cell(buf), "b");

  buf = "名前|説明\nrest";
  EXPECT_EQ(take_cell(buf), "名前");
  EXPECT_EQ(take_cell(buf), "説明");
  EXPECT_EQ(buf, "rest");

  buf = "";
  EXPECT_EQ(take_cell(buf), "");
  buf = "|";
  EXPECT_EQ(take_cell(buf), "");
  EXPECT_EQ(buf, "");
}

// split_cells drops empty cells, treats a newline as a separator too, and stops after the given
// count.
TEST(SplitCells, RunsCountAsOne) {
  using V = std::vector<std::string>;
  EXPECT_EQ(split_cells("name|desc"), (V{"name", "desc"}));
  EXPECT_EQ(split_cells("||name|||desc||"), (V{"name", "desc"}));
  EXPECT_EQ(split_cells("|||"), V{});
  EXPECT_EQ(split_cells(""), V{});
  EXPECT_EQ(split_cells("a|b\nc"), (V{"a", "b", "c"}));
  EXPECT_EQ(split_cells("a|b|c|d", 2), (V{"a", "b"}));
}

// Types 0 to 5 have names, 27 gives "---", and every other tested value gives "***".
TEST(CharacterTypeName, Table) {
  const char* expect[] = {"Anopheles", "Anopheles", "Culex", "Aedes", "Mansonia", "Armigeres"};
  for (int t = 0; t < 6; ++t) EXPECT_EQ(character_type_name(t), expect[t]);
  EXPECT_EQ(character_type_name(27), "---");
  for (int t : {-1, 6, 9, 26, 28, 1 << 30}) EXPECT_EQ(character_type_name(t), "***");
}

// The BOM, the "//" line and the blank line are skipped, and CRLF endings are trimmed. Only an
// exact "EOF" stops reading, so "EOF " with a space and "/" are data. The last argument caps the
// rows, and 0 returns none without a message.
TEST_F(LangFiles, ListFile) {
  put("list_pause.txt",
      "\xEF\xBB\xBF// comment\r\n\r\nfirst\r\nsecond line\n/\nEOF \n//x\nEOF\nafter\n");
  using V = std::vector<std::string>;
  EXPECT_EQ(read_list_file("jpn", "list_pause.txt", 10),
            (V{"first", "second line", "/", "EOF "}));
  EXPECT_EQ(read_list_file("jpn", "list_pause.txt", 2), (V{"first", "second line"}));
  testing::internal::CaptureStderr();
  EXPECT_EQ(read_list_file("jpn", "list_pause.txt", 0), V{});
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// A long line comes back in pieces of at most 1023 characters, so 1500 becomes 1023 and 477.
TEST_F(LangFiles, ListFileLongLinesComeInPieces) {
  std::string line(1500, 'x');
  put("list_manual.txt", line + "\nshort\n");
  auto rows = read_list_file("jpn", "list_manual.txt", 10);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].size(), 1023u);
  EXPECT_EQ(rows[1].size(), 477u);
  EXPECT_EQ(rows[2], "short");
}

// The message names the file and carries the same fixed phrase. With only lang/jpn present, asking
// for eng fails even though jpn holds the file.
TEST_F(LangFiles, MissingFilesGiveEmptyTextAndAMessage) {
  testing::internal::CaptureStderr();
  auto rows = read_list_file("jpn", "list_title.txt", 13);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(rows.empty());
  EXPECT_NE(err.find("list_title.txt"), std::string::npos);
  EXPECT_NE(err.find("読み込めません"), std::string::npos);

  testing::internal::CaptureStderr();
  EXPECT_EQ(load_lang_text("jpn", "comment_pause.txt"), "");
  err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("comment_pause.txt"), std::string::npos);
  EXPECT_NE(err.find("読み込めません"), std::string::npos);

  // Another language folder does not stand in for the missing one.
  put("comment_medal.txt", "x\n");
  testing::internal::CaptureStderr();
  EXPECT_EQ(load_lang_text("eng", "comment_medal.txt"), "");
  EXPECT_NE(testing::internal::GetCapturedStderr().find("読み込めません"), std::string::npos);
}

// Data lines are joined with "#r" after each one, the last included, under the same skip and EOF
// rules. Cells stay as written.
TEST_F(LangFiles, TextFile) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string text;
  } cases[] = {
      {"plain", "one\ntwo\n", "one#rtwo#r"},
      {"crlf and bom", "\xEF\xBB\xBFone\r\ntwo", "one#rtwo#r"},
      {"skips", "//c\n\none\n\n//d\ntwo\n", "one#rtwo#r"},
      {"eof mid-file", "one\nEOF\ntwo\n", "one#r"},
      {"eof first", "EOF\none\n", ""},
      {"empty file", "", ""},
      {"only comments", "//a\n//b\n", ""},
      {"cells kept", "a|b||c\n", "a|b||c#r"},
  };
  for (const Case& c : cases) {
    put("comment_test.txt", c.bytes);
    EXPECT_EQ(load_lang_text("jpn", "comment_test.txt"), c.text) << c.name;
  }
}

TEST_F(LangFiles, CellFileWithDamagedLines) {
  // The layout of the tutorial texts: seven cells a line.
  put("text_tutorial_2.txt",
      "0|60|0|NONE|0|NONE|first card\n"
      "0||0|||NONE|||runs of bars\n"
      "no bars at all\n");
  std::vector<std::string> lines;
  ASSERT_TRUE(read_data_lines(lang_path("jpn", "text_tutorial_2.txt"), lines, 32, 512));
  ASSERT_EQ(lines.size(), 3u);
  // Seven takes on the second line give 0, "", 0, "", "", NONE and "", so the seventh is empty. A
  // line with no bars comes back whole on every take.
  auto seventh = [](std::string buf) {
    std::string cell;
    for (int i = 0; i < 7; ++i) cell = strip_tabs_cr(take_cell(buf));
    return cell;
  };
  EXPECT_EQ(seventh(lines[0]), "first card");
  EXPECT_EQ(seventh(lines[1]), "");
  EXPECT_EQ(seventh(lines[2]), "no bars at all");
  EXPECT_EQ(split_cells(lines[1]), (std::vector<std::string>{"0", "0", "NONE", "runs of bars"}));
}

TEST_F(LangFiles, ReadLimits) {
  std::string many;
  // Lines with i divisible by 3 are comments, 100 of 300. The fifth argument limits raw lines
  // read: the first 192 hold 128 data lines, so the 64 cap decides, and the first 30 hold 10
  // comments, leaving 20. A missing file returns false and empties lines.
  for (int i = 0; i < 300; ++i) many += (i % 3 == 0 ? "//c\n" : "line\n");
  put("list_result.txt", many);
  std::vector<std::string> lines;
  ASSERT_TRUE(read_data_lines(lang_path("jpn", "list_result.txt"), lines, 64, 1024, 192));
  EXPECT_EQ(lines.size(), 64u);
  ASSERT_TRUE(read_data_lines(lang_path("jpn", "list_result.txt"), lines, 1000, 1024, 30));
  EXPECT_EQ(lines.size(), 20u);
  EXPECT_FALSE(read_data_lines(lang_path("jpn", "nothing.txt"), lines));
  EXPECT_TRUE(lines.empty());
}

// An archive entry for the language folder is read like the plain file.
using StringStream = pf::MemoryStream;

// The opener gets the name with forward slashes and returns nullptr for anything it lacks. The
// last line needs no newline.
TEST_F(LangFiles, ReadsFromArchive) {
  pf::set_archive_opener([](const std::string& rel) -> std::unique_ptr<pf::ReadStream> {
    if (rel == "lang/eng/list_pause.txt") return std::make_unique<StringStream>("RESUME\nQUIT");
    return nullptr;
  });
  EXPECT_EQ(read_list_file("eng", "list_pause.txt", 4),
            (std::vector<std::string>{"RESUME", "QUIT"}));
}

// Each width is the measure plus 16, kept between 256 and 720 and never below the width before. So
// 10 gives 256, 800 gives 816 capped to 720, and 5 then stays 720.
TEST(ResultLabels, WidthsNeverShrink) {
  auto measure = [](const std::string& s) { return std::atoi(s.c_str()); };
  EXPECT_EQ(result_label_widths({"300", "200", "500"}, measure), (std::vector<int>{316, 316, 516}));
  EXPECT_EQ(result_label_widths({"10", "240", "800", "5"}, measure),
            (std::vector<int>{256, 256, 720, 720}));
  EXPECT_TRUE(result_label_widths({}, measure).empty());
}

}  // namespace
