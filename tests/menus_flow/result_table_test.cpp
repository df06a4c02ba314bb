#include <gtest/gtest.h>

#include "menus/stage_result_table.h"

namespace {

TEST(StageResultTable, ZeroRecordShowsZerosEverywhere) {
  rank_entry r;
  r.reset();
  const std::vector<std::string> lines = stage_result_lines(r);
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[0], "             Score    Enemy      Hit     Chip    Medal    Bonus Bomb Miss");
  const std::string zeros = "         0        0        0        0        0        0    0    0";
  EXPECT_EQ(lines[1], "STAGE 1 " + zeros + std::string(70 - zeros.size(), ' '));
  EXPECT_EQ(lines[7].substr(0, 8), "TOTAL   ");
  EXPECT_EQ(stage_result_time_line(r), "PlayTime 00:00   FPS  0");
}

TEST(StageResultTable, ColumnsTakeTheirCountersAndStagesOneToSix) {
  rank_entry r;
  r.reset();
  for (int c = 0; c < rank::TALLY_INTS; ++c) {
    r.run_tally[c] = 100 + c;
    for (int s = 0; s < rank::STAGE_TALLIES; ++s) r.stage_tallies[s][c] = s * 1000 + c;
  }
  const std::vector<std::string> lines = stage_result_lines(r);
  // score 7, enemy 6, hit 0, chip 3, medal 4, bonus 1, bomb 9, miss 8
  const std::string stage3 = "STAGE 3       3007     3006     3000     3003     3004     3001 3009 3008";
  EXPECT_EQ(lines[3].substr(0, stage3.size()), stage3);
  EXPECT_EQ(lines[6].substr(0, 8), "STAGE 6 ");
  EXPECT_NE(lines[6].find("6007"), std::string::npos);
  const std::string total = "TOTAL          107      106      100      103      104      101  109  108";
  EXPECT_EQ(lines[7].substr(0, total.size()), total);
}

TEST(StageResultTable, MinutesAreNotWrappedIntoHours) {
  rank_entry r;
  r.reset();
  r.time_ms = 3725000;
  r.fps = 60;
  EXPECT_EQ(stage_result_time_line(r), "PlayTime 62:05   FPS 60");
}

}  // namespace
