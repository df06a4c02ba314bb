/*
 * Tests that turn a rank record into the stage result table's text lines and its play-time line,
 * checking the heading, every stage line with its column order, the total and the time format.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/stage_count.h"
#include "menus/stage_result_table.h"

namespace {

TEST(StageResultTable, ZeroRecordShowsZerosEverywhere) {
  rank_entry r;
  r.reset();
  // Built from a reset record, so every counter and the time read zero.
  const std::vector<std::string> lines = stage_result_lines(r);
  // The heading, a line a stage and the total.
  ASSERT_EQ(lines.size(), size_t{STAGE_COUNT} + 2);
  EXPECT_EQ(lines[0], "             Score    Enemy      Hit     Chip    Medal    Bonus Bomb Miss");
  const std::string zeros = "         0        0        0        0        0        0    0    0";
  // Each of the six wide columns is 10 characters and each of the two narrow ones 5, so the zero
  // row after the 8-character label spans 70 columns.
  EXPECT_EQ(lines[1], "STAGE 1 " + zeros + std::string(70 - zeros.size(), ' '));
  EXPECT_EQ(lines[STAGE_COUNT + 1].substr(0, 8), "TOTAL   ");
  EXPECT_EQ(stage_result_time_line(r), "PlayTime 00:00   FPS  0");
}

TEST(StageResultTable, ColumnsTakeTheirCountersAndEveryStageItsLine) {
  rank_entry r;
  r.reset();
  for (int c = 0; c < rank::TALLY_INTS; ++c) {
    r.run_tally[c] = 100 + c;
    // Each counter holds its stage times 1000 plus its column, so any value tells both where it
    // came from.
    for (int s = 0; s < rank::STAGE_TALLIES; ++s) r.stage_tallies[s][c] = s * 1000 + c;
  }
  const std::vector<std::string> lines = stage_result_lines(r);
  // score 7, enemy 6, hit 0, chip 3, medal 4, bonus 1, bomb 9, miss 8
  const std::string stage3 = "STAGE 3       3007     3006     3000     3003     3004     3001 3009 3008";
  // 3007 shows that stage 3's line reads tally row 3 and puts counter 7 (score) first.
  EXPECT_EQ(lines[3].substr(0, stage3.size()), stage3);
  const std::string last = "STAGE " + std::to_string(STAGE_COUNT) + " ";
  EXPECT_EQ(lines[STAGE_COUNT].substr(0, 8), last);
  EXPECT_NE(lines[STAGE_COUNT].find(std::to_string(STAGE_COUNT * 1000 + 7)), std::string::npos);
  // The total line takes the run's own tallies (100 + column), not a sum of the stage rows.
  const std::string total = "TOTAL          107      106      100      103      104      101  109  108";
  EXPECT_EQ(lines[STAGE_COUNT + 1].substr(0, total.size()), total);
}

TEST(StageResultTable, MinutesAreNotWrappedIntoHours) {
  rank_entry r;
  r.reset();
  // 3,725,000 ms is 3,725 s, which is 62 minutes and 5 seconds, printed as 62:05 rather than being
  // carried into hours.
  r.time_ms = 3725000;
  r.fps = 60;
  EXPECT_EQ(stage_result_time_line(r), "PlayTime 62:05   FPS 60");
}

}  // namespace
