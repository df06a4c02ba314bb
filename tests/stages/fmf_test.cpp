// The .fmf reader: good files, and damaged ones that must leave an empty map behind.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

#include "platform/system.h"
#include "../support/stage_fixture.h"

namespace {

using fmf_test = stage_fixture;

// Records come out bottom row first and left to right within a row, whatever order place is called
// in. Worked for the third record, row 0 column 15: trigger (16 - 0) x 64 = 1024 and dx (15 - 8) x
// 64 + 32 = 480.
TEST_F(fmf_test, PlacementsAreBuiltBottomRowFirst) {
  fmf_builder f(16, 32);
  f.place(0, 15, 16, 7);   // top row: last
  f.place(31, 0, 1, 255);  // bottom row, left: first
  f.place(31, 9, 4, 3);    // bottom row, right of it: second
  // A chip at row 5, column 5. The grid is indexed row x width + column, and chip_cells keeps two
  // entries a cell, the code and then a zero.
  f.chip(5, 5, 12);
  object_map m;
  m.map_w = 16;
  m.map_h = 32;
  ASSERT_EQ(parse_fmf(m, f.bytes()), fmf_status::ok);
  ASSERT_EQ(m.placement_count, 3);
  // The record list holds 512 entries however few are placed, and the ones past the count stay
  // zeroed.
  ASSERT_EQ(m.placements.size(), 512u);
  const placement_record& a = m.placements[0];
  EXPECT_EQ(a.code, 1);
  EXPECT_EQ(a.index, 0);
  EXPECT_EQ(a.trigger, -960.0f);  // (16 - 31) x 64
  EXPECT_EQ(a.dx, -480.0f);       // (0 - 8) x 64 + 32
  EXPECT_EQ(a.dy, 992.0f);        // (31 - 16) x 64 + 32
  EXPECT_EQ(a.row_y, 2016.0f);
  EXPECT_EQ(m.placements[1].code, 4);
  EXPECT_EQ(m.placements[1].param, 3);
  EXPECT_EQ(m.placements[1].index, 1);
  EXPECT_EQ(m.placements[2].code, 16);
  EXPECT_EQ(m.placements[2].trigger, 1024.0f);
  EXPECT_EQ(m.placements[2].dx, 480.0f);
  // The record after the last is zero and can never match.
  EXPECT_EQ(m.placements[3].index, 0);
  EXPECT_EQ(m.placements[3].code, 0);
  EXPECT_EQ(m.chip_grid[5 * 16 + 5], 12);
  EXPECT_EQ(m.chip_cells[(5 * 16 + 5) * 2], 12);
  EXPECT_EQ(m.chip_cells[(5 * 16 + 5) * 2 + 1], 0);
}

// One file to accept or refuse. Its layers are built file_w x file_h, optionally without the
// header magic, cut at the end and patched in one header byte, then parsed into a map sized map_w
// x map_h.
struct damaged_case {
  const char* name;
  int map_w, map_h;  // size the creator sets
  int file_w, file_h;  // layers written
  int placements;
  int cut_bytes;       // removed from the end
  int patch_at;        // header byte to overwrite (-1: none)
  uint8_t patch;
  bool header;
  fmf_status expect;
};

// Names the case in gtest's output instead of dumping its fields.
void PrintTo(const damaged_case& c, std::ostream* os) { *os << c.name; }

class fmf_damaged : public ::testing::TestWithParam<damaged_case> {};

TEST_P(fmf_damaged, RefusedFilesLeaveAnEmptyMap) {
  const damaged_case& c = GetParam();
  fmf_builder f(c.file_w, c.file_h);
  // Placements fill cells from the top row down, left to right, each with code 1, so 1024 of them
  // fill every cell of a 32 x 32 map.
  for (int i = 0; i < c.placements; ++i) f.place(i / c.file_w, i % c.file_w, 1);
  // Every chip is 3, so a refused parse that kept any chip from the file fails the 255 check
  // below.
  for (int i = 0; i < c.file_w * c.file_h; ++i) f.chips[size_t(i)] = 3;
  std::vector<uint8_t> bytes = f.bytes(c.header);
  bytes.resize(bytes.size() - size_t(c.cut_bytes));
  if (c.patch_at >= 0) bytes[size_t(c.patch_at)] = c.patch;
  object_map m;
  m.map_w = c.map_w;
  m.map_h = c.map_h;
  EXPECT_EQ(parse_fmf(m, bytes), c.expect);
  EXPECT_EQ(m.placements.size(), 512u);
  if (c.expect == fmf_status::ok) {
    EXPECT_EQ(m.placement_count, c.placements);
    return;
  }
  // A refusal empties the map: the count is 0, every record code is 0 and every chip is 255.
  // ASSERT stops at the first wrong chip rather than reporting each one.
  EXPECT_EQ(m.placement_count, 0);
  for (const placement_record& p : m.placements) EXPECT_EQ(p.code, 0);
  for (uint8_t chip : m.chip_grid) ASSERT_EQ(chip, 255);
}

// 511 placements is the most accepted, so a 512-entry list keeps a zeroed record after the last.
// Without the magic a file still reads when the map's own size fits it, but a 32-wide map over a
// 16-wide file reads as short.
INSTANTIATE_TEST_SUITE_P(
    Variants, fmf_damaged,
    ::testing::Values(
        damaged_case{"good", 16, 32, 16, 32, 5, 0, -1, 0, true, fmf_status::ok},
        damaged_case{"no_header_magic", 16, 32, 16, 32, 5, 0, -1, 0, false, fmf_status::ok},
        damaged_case{"one_byte_short", 16, 32, 16, 32, 5, 1, -1, 0, true, fmf_status::short_file},
        damaged_case{"header_only", 16, 32, 16, 32, 0, 3 * 16 * 32, -1, 0, true, fmf_status::short_file},
        damaged_case{"smaller_map_in_file", 32, 32, 16, 32, 5, 0, -1, 0, false, fmf_status::short_file},
        damaged_case{"header_claims_other_width", 16, 32, 16, 32, 5, 0, 8, 17, true, fmf_status::header_mismatch},
        damaged_case{"header_claims_more_data", 16, 32, 16, 32, 5, 0, 5, 0x7f, true, fmf_status::header_mismatch},
        damaged_case{"header_claims_two_layers", 16, 32, 16, 32, 5, 0, 18, 2, true, fmf_status::header_mismatch},
        damaged_case{"header_of_larger_map", 16, 16, 16, 32, 5, 0, -1, 0, true, fmf_status::header_mismatch},
        damaged_case{"511_placements", 32, 32, 32, 32, 511, 0, -1, 0, true, fmf_status::ok},
        damaged_case{"512_placements", 32, 32, 32, 32, 512, 0, -1, 0, true, fmf_status::too_many_placements},
        damaged_case{"every_cell_a_placement", 32, 32, 32, 32, 1024, 0, -1, 0, true, fmf_status::too_many_placements},
        damaged_case{"size_unset", 0, 32, 16, 32, 5, 0, -1, 0, true, fmf_status::size_unset}),
    [](const ::testing::TestParamInfo<damaged_case>& i) { return std::string(i.param.name); });

// The file path of the loader: a missing or refused file shows the message and goes on.
class fmf_files : public stage_fixture {
 protected:
  void SetUp() override {
    stage_fixture::SetUp();
    // mkdtemp fills in the X's with a fresh directory. The loader's relative paths then resolve
    // under it, and TearDown puts the old program directory back.
    char tmpl[] = "/tmp/taliverne_fmf_XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    old_dir_ = pf::program_dir();
    pf::set_program_dir(dir_);
    std::filesystem::create_directories(dir_ + "/data/map");
  }
  void TearDown() override {
    pf::set_program_dir(old_dir_);
    std::filesystem::remove_all(dir_);
    stage_fixture::TearDown();
  }
  void write(const std::string& rel, const std::vector<uint8_t>& b) {
    std::ofstream out(dir_ + "/" + rel, std::ios::binary);
    out.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
  }
  std::string dir_, old_dir_;
};

TEST_F(fmf_files, LoadsThroughTheFileLayerAndRefusesMissingOrShortFiles) {
  fmf_builder f(16, 16);
  f.place(3, 3, 16, 9);
  write("data/map/good.fmf", f.bytes());
  std::vector<uint8_t> cut = f.bytes();
  cut.resize(100);
  write("data/map/short.fmf", cut);

  object_map m;
  m.map_w = 16;
  m.map_h = 16;
  // The game's backslash path finds the file written with forward slashes under the program
  // directory.
  EXPECT_TRUE(m.load_fmf("data\\map\\good.fmf"));
  EXPECT_EQ(m.placement_count, 1);
  EXPECT_EQ(m.placements[0].param, 9);

  // Refused loads print their messages to stderr, which is captured here to be checked below.
  testing::internal::CaptureStderr();
  EXPECT_FALSE(m.load_fmf("data\\map\\short.fmf"));
  // The short file's refusal empties what the good load filled.
  EXPECT_EQ(m.placement_count, 0);
  EXPECT_FALSE(m.load_fmf("data\\map\\absent.fmf"));
  // After a missing file the grid still holds map_w x map_h = 256 cells.
  EXPECT_EQ(m.chip_grid.size(), 256u);
  m.map_w = 0;
  // With no width set, even a good file is refused and the chip grid is left empty.
  EXPECT_FALSE(m.load_fmf("data\\map\\good.fmf"));
  EXPECT_TRUE(m.chip_grid.empty());
  const std::string err = testing::internal::GetCapturedStderr();
  // One message is for a file that cannot be read, one for the unset map size.
  EXPECT_NE(err.find("読み込めません"), std::string::npos);
  EXPECT_NE(err.find("マップサイズ未設定"), std::string::npos);
}

TEST(map_enemy_type_table, ListedCodesAndTheRest) {
  struct row {
    int code, spc;
  };
  // The unlisted codes give TK_NONE (0).
  const row rows[] = {{1, 1},   {11, 7}, {16, 23}, {34, 39}, {49, 53},  {54, 57}, {78, 100},
                      {85, 109}, {100, 175}, {0, 0},  {14, 0},  {95, 0},  {101, 0}, {254, 0}};
  for (const row& r : rows) EXPECT_EQ(map_enemy_type(r.code), r.spc) << r.code;
}

}  // namespace
