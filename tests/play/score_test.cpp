// Points, extends, rank steps and achievements of a play.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "play_state/score.h"
#include "../support/rules_fixture.h"

namespace {

// Rows check score_multiplier as rank / 10 + 1, capped at 11 from rank 100 up and never below 1
// for a negative rank; for example, rank 25 gives 25 / 10 + 1 = 3, the multiplier used below.
TEST(ScoreRules, MultiplierFollowsTheRankInStepsOfTen) {
  struct row { int rank, multiplier; };
  for (const row& r : std::vector<row>{{0, 1}, {9, 1}, {10, 2}, {19, 2}, {20, 3}, {99, 10},
                                       {100, 11}, {150, 11}, {-30, 1}})
    EXPECT_EQ(score_multiplier(r.rank), r.multiplier) << "rank " << r.rank;
}

// Points are value times the rank's multiplier, held to 0..1000000000. At rank 100 (x11), 90909090
// gives 999999990, just under the cap. 200000000 and INT32_MAX would go past it, and the INT32_MAX
// product would not even fit an int, yet both must come back as the cap.
TEST(ScoreRules, PointsAreCappedAndNeverNegative) {
  struct row { int rank, value, points; };
  for (const row& r : std::vector<row>{{0, 500, 500},
                                       {15, 500, 1000},
                                       {100, 200000000, 1000000000},
                                       {100, 90909090, 999999990},
                                       {100, INT32_MAX, 1000000000},
                                       {50, -10, 0}})
    EXPECT_EQ(score_points(r.rank, r.value), r.points) << r.rank << " x " << r.value;
}

// Modes 2, 6 and 7 scale with the load as 10000 / load, held to 1..1000. For example, 10000 / 120
// = 83, 10000 / 10001 rounds to 0 and is raised to 1, and 10000 / 5 = 2000 is cut to 1000. Modes 3
// and 8 give 100, mode 4 gives 200, and modes 0, 1 and 5 give 50, whatever the load.
TEST(ScoreRules, MaterialRateByModeAndLoad) {
  struct row { int mode, load, rate; };
  for (const row& r : std::vector<row>{{2, 120, 83},   {2, 240, 41},   {6, 120, 83},
                                       {7, 10001, 1},  {2, 50000, 1},  {2, 5, 1000},
                                       {3, 120, 100},  {8, 9999, 100}, {4, 120, 200},
                                       {5, 120, 50},   {0, 120, 50},   {1, 120, 50}})
    EXPECT_EQ(material_rate_for(r.mode, r.load), r.rate) << "mode " << r.mode << " load " << r.load;
}

// The gain is the total divided by 1000, so 999 adds nothing. A level rises only when the
// experience goes past the need, which these rows put at 10000 for level 0 and 15000 for level 1.
// Last row: 35001 experience goes past 10000, leaving 25001 at level 1, then past 15000, leaving
// 10001 at level 2.
TEST(ScoreRules, ExperienceLevelsUpOnlyPastTheNeed) {
  struct row { int level, exp, total, new_level, new_exp; };
  for (const row& r : std::vector<row>{{0, 0, 10001000, 1, 1},
                                       {0, 0, 10000000, 0, 10000},
                                       {0, 10000, 999, 0, 10000},
                                       {1, 0, 15001000, 2, 1},
                                       {0, 0, 35001000, 2, 10001}}) {
    int level = r.level, exp = r.exp;
    gain_experience(level, exp, r.total);
    EXPECT_EQ(level, r.new_level) << r.total;
    EXPECT_EQ(exp, r.new_exp) << r.total;
  }
}

// In mode 8 the stage picks the file sc01.. and board 6 + stage, with the board capped at 12.
// Stages outside 0..8 fall back to the scxx file. Modes 0 and 1 get an empty file name and board
// 16.
TEST(ScoreRules, RankListAndBoardOfEachMode) {
  struct row { int mode, sc_stage; const char* file; int board; };
  for (const row& r : std::vector<row>{{2, 0, "rank_list_easy.dat", 0},
                                       {3, 0, "rank_list_normal.dat", 1},
                                       {4, 0, "rank_list_hard_01.dat", 2},
                                       {5, 0, "rank_list_hard_02.dat", 3},
                                       {6, 0, "rank_list_extra_01.dat", 4},
                                       {7, 0, "rank_list_extra_02.dat", 5},
                                       {8, 0, "rank_list_sc01.dat", 6},
                                       {8, 5, "rank_list_sc06.dat", 11},
                                       {8, 6, "rank_list_sc07.dat", 12},
                                       {8, 8, "rank_list_sc09.dat", 12},
                                       {8, 9, "rank_list_scxx.dat", 12},
                                       {8, -1, "rank_list_scxx.dat", 12},
                                       {0, 0, "", 16},
                                       {1, 0, "", 16}}) {
    EXPECT_STREQ(rank_list_file(r.mode, r.sc_stage), r.file) << r.mode << "/" << r.sc_stage;
    EXPECT_EQ(score_board(r.mode, r.sc_stage), r.board) << r.mode << "/" << r.sc_stage;
  }
}

// Counters are held to 0..999999999, even when the sum would overflow an int.
TEST(ScoreRules, PlayCountersStayWithinTheirRange) {
  EXPECT_EQ(add_play_counter(999999990, 100), 999999999);
  EXPECT_EQ(add_play_counter(5, -10), 0);
  EXPECT_EQ(add_play_counter(INT32_MAX, INT32_MAX), 999999999);
}

using AddScore = rules_fixture;

TEST_F(AddScore, EachCategoryGoesToItsSlotOfBothTallies) {
  struct row { int category, slot; };
  const std::vector<row> rows = {{SCORE_HIT, 0}, {SCORE_CAT_1, 2}, {SCORE_CHIP, 3},
                                 {SCORE_BONUS, 1}, {SCORE_CAT_4, 5}, {SCORE_ENEMY, 6},
                                 {SCORE_CAT_6, 10}, {SCORE_MEDAL, 4}};
  play->stage = 3;
  // Every points check below multiplies by this 3, and stage 3 picks which stage tally must grow.
  play->rank = 25;  // x3
  for (const row& r : rows) {
    play->add_score(r.category, 100 + r.slot);
    EXPECT_EQ(play->stage_tallies[3].v[r.slot], 3 * (100 + r.slot)) << r.category;
    EXPECT_EQ(play->run_tally.v[r.slot], 3 * (100 + r.slot)) << r.category;
  }
  // Category 1 is kept apart from the total; an unknown category books nothing.
  EXPECT_EQ(play->run_tally.total(), 3 * (100 + 101 + 103 + 104 + 105 + 106 + 110));
  const score_tally before = play->run_tally;
  const int progress = play->extend_progress;
  // Category 9 is not a known category, yet it still moves extend_progress by its value times the
  // multiplier: 10 x 3 = 30.
  play->add_score(9, 10);
  EXPECT_EQ(std::vector<int>(std::begin(play->run_tally.v), std::end(play->run_tally.v)),
            std::vector<int>(std::begin(before.v), std::end(before.v)));
  EXPECT_EQ(play->extend_progress, progress + 30);
  // Only the current stage's tally is booked, so stage 0's stays empty.
  EXPECT_EQ(play->stage_tallies[0].v[0], 0);
}

TEST_F(AddScore, ExtendStepsGrowEveryFourExtends) {
  play->extend_count = 1;
  play->extend_threshold = 1000;
  play->extend_step = 1000;
  // Increments of the first seven extends of a play: 1, 1, 9, 9, 9, 9, 17 steps.
  const int steps[] = {1, 1, 9, 9, 9, 9, 17};
  int threshold = 1000;
  for (int k = 0; k < 7; ++k) {
    // Each call books exactly the current threshold, enough for one extend, after which progress
    // must fall back to 0.
    play->add_score(SCORE_BONUS, play->extend_threshold);
    threshold += steps[k] * 1000;
    EXPECT_EQ(play->extend_count, 2 + k);
    EXPECT_EQ(play->extend_threshold, threshold) << "extend " << k + 1;
    EXPECT_EQ(play->extend_progress, 0);
  }
}

TEST_F(AddScore, OneExtendPerCallCountedFromTheOldThreshold) {
  object_main* p = play->create_main(FRIEND, 27);
  ASSERT_NE(p, nullptr);
  p->hp_max = 3;
  play->player = p;
  play->extend_count = 1;
  play->extend_threshold = 1000;
  play->extend_step = 1000;
  // However many thresholds the value covers, only one extend happens. The threshold moves one
  // step up from the old value, 1000 to 2000, and the rest of the value is dropped with the
  // progress.
  play->add_score(SCORE_BONUS, 50000);  // worth many extends
  EXPECT_EQ(play->extend_count, 2);
  EXPECT_EQ(play->extend_threshold, 2000);
  EXPECT_EQ(play->extend_progress, 0);
  // The extend shows on the player as one more hp_max.
  EXPECT_EQ(p->hp_max, 4);
  // Six banners, three lanes each way.
  int banners = 0;
  for (object_number& n : play->number_pool) {
    if (n.STATE == EMPTY || n.SPC != 2) continue;
    ++banners;
    EXPECT_EQ(n.number_text, "EXTEND:SHIELD");
    EXPECT_EQ(n.FT1, n.FT2);
    EXPECT_FLOAT_EQ(n.color_r, 0.0f);
    EXPECT_FLOAT_EQ(n.color_g, 1.0f);
    EXPECT_FLOAT_EQ(n.color_b, 0.5f);
  }
  EXPECT_EQ(banners, 6);
  // Slot 0 holds the first banner, moving one way (FT1 -1) in lane 0. Slot 5 holds the last,
  // moving the other way in lane 2.
  EXPECT_EQ(play->number_pool[0].FT1, -1.0f);
  EXPECT_EQ(play->number_pool[0].FF1, 0);
  EXPECT_EQ(play->number_pool[5].FT1, 1.0f);
  EXPECT_EQ(play->number_pool[5].FF1, 2);
}

// A play whose extend effect was never installed would extend without it and say nothing;
// debug and sanitizer builds stop there and name the hook.
TEST_F(AddScore, AnExtendWithoutItsEffectInstalledStopsNamingTheHook) {
  // The threadsafe style re-runs the test binary for the child instead of forking, so the hook is
  // cleared only in that child.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  object_main* p = play->create_main(FRIEND, 27);
  ASSERT_NE(p, nullptr);
  play->player = p;
  play->extend_threshold = 1000;
  EXPECT_DEATH(
      {
        player_extend_effect = nullptr;
        play->add_score(SCORE_BONUS, 5000);
      },
      "the hook player_extend_effect was never installed");
  EXPECT_NE(player_extend_effect, nullptr);  // the parent process's stays installed
}

using RankUp = rules_fixture;

TEST_F(RankUp, GaugePastTheStepRaisesTheRankOncePerFrame) {
  struct row { int rank, gauge, new_rank, new_gauge, flash, bonus; };
  // The step is 8192, and a gauge must go past it to count, so 8192 alone stays. A rise takes 8192
  // off the gauge, sets rank_flash to 50 and books 100 times the new rank's multiplier into bonus
  // slot 1: 19 to 20 gives 100 x 3 = 300. A gauge of 20000 holds two steps but rises once. At rank
  // 100 the rank stays, yet the gauge is still drained and the bonus still paid.
  for (const row& r : std::vector<row>{{0, 8192, 0, 8192, 0, 0},
                                       {0, 8193, 1, 1, 50, 100},
                                       {19, 20000, 20, 20000 - 8192, 50, 300},
                                       {99, 8200, 100, 8, 50, 1100},
                                       {100, 9000, 100, 808, 50, 1100}}) {
    play->rank = r.rank;
    play->rank_gauge = r.gauge;
    play->rank_flash = 0;
    play->run_tally = score_tally{};
    play->check_rank_up();
    EXPECT_EQ(play->rank, r.new_rank) << r.rank << "/" << r.gauge;
    EXPECT_EQ(play->rank_gauge, r.new_gauge) << r.rank << "/" << r.gauge;
    EXPECT_EQ(play->rank_flash, r.flash);
    EXPECT_EQ(play->run_tally.v[1], r.bonus) << r.rank << "/" << r.gauge;
  }
}

TEST_F(RankUp, FramesAtRank100CountOutsideScoreAttackAndReplays) {
  result_entry& r = loop->save_data.results[RSD_RANK_100];
  struct row { int mode, replay, rank, counted; };
  // Only a non-replay play outside mode 8 at rank 100 adds a frame.
  for (const row& c : std::vector<row>{{2, 0, 100, 1}, {2, 0, 99, 0}, {8, 0, 100, 0}, {2, 1, 100, 0}}) {
    r.progress = 10;
    loop->game_mode = c.mode;
    loop->replay_playing = c.replay;
    play->rank = c.rank;
    play->check_rank_up();
    EXPECT_EQ(r.progress, 10 + c.counted) << c.mode << "/" << c.replay << "/" << c.rank;
  }
  loop->game_mode = 2;
  loop->replay_playing = 0;
  play->rank = 100;
  // Progress already at its goal does not grow past it.
  r.progress = r.goal;
  play->check_rank_up();
  EXPECT_EQ(r.progress, r.goal);
}

using Medals = rules_fixture;

TEST_F(Medals, AchievementsEarnedTogetherAppearASecondApart) {
  auto& c = loop->save_data.play_counters;
  // State 2 marks an achievement as earned. 100000 materials earns 15, while 16 stays at state 0.
  c[2] = 64;  // 23..26: plays recorded
  c[1] = 100000;  // 15: materials gathered
  play->check_medals();
  std::vector<std::pair<int, int>> notices;  // (id, CNT)
  for (object_hud& h : play->hud_pool)
    if (h.STATE != EMPTY && h.SPC == 12) notices.emplace_back(h.anim_frame, h.CNT);
  // The check order puts the play counts (23..26) before the materials (15). Notices fill
  // the HUD from its end, so the slot order is not the creation order: sort by delay.
  std::sort(notices.begin(), notices.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
  // Delays grow by 60 frames per notice, in check order.
  const std::vector<std::pair<int, int>> expected = {{23, 0}, {24, 60}, {25, 120}, {26, 180}, {15, 240}};
  EXPECT_EQ(notices, expected);
  for (int id : {15, 23, 24, 25, 26}) EXPECT_EQ(loop->save_data.results[id].state, 2);
  EXPECT_EQ(loop->save_data.results[16].state, 0);
  // Earned once, never announced again.
  play->check_medals();
  EXPECT_EQ(live(play->hud_pool, 12), 5);
}

TEST_F(Medals, ProgressFollowsItsSources) {
  auto& res = loop->save_data.results;
  auto& c = loop->save_data.play_counters;
  play->run_tally.v[7] = 3000000;
  res[12].progress = 3500000;
  // One hour plus 18100 frames, at 3600 frames a minute, is 60 + 5 = 65 minutes; the 100 leftover
  // frames are dropped.
  c[3] = 1;
  c[4] = 3600 * 5 + 100;  // 65 minutes
  play->check_medals();
  EXPECT_EQ(res[11].state, 2);          // 2 000 000 reached
  EXPECT_EQ(res[12].progress, 3500000);  // keeps the larger
  EXPECT_EQ(res[13].progress, 3000000);
  EXPECT_EQ(res[19].progress, 60);  // limited to the goal
  EXPECT_EQ(res[19].state, 2);
  EXPECT_EQ(res[20].progress, 65);
  EXPECT_EQ(res[20].state, 0);
}

TEST_F(Medals, OnePlayCountsAreNeverSummedOverPlays) {
  auto& res = loop->save_data.results;
  // 12799 chips is one short of the 12800 that earns the chip achievement. Progress stays 0, so
  // one play's count is not stored toward later plays.
  play->chips_taken = 12799;
  play->medals_taken = 200;
  play->rank_items_taken = 128;
  play->check_medals();
  EXPECT_EQ(res[RSD_CHIP].state, 0);
  EXPECT_EQ(res[RSD_CHIP].progress, 0);
  EXPECT_EQ(res[RSD_MEDAL].progress, 0);
  EXPECT_EQ(res[RSD_RANK_ITEM].state, 2);
  // The next play starts from nothing again.
  play->chips_taken = 1;
  play->check_medals();
  EXPECT_EQ(res[RSD_CHIP].state, 0);
  play->chips_taken = 12800;
  play->check_medals();
  EXPECT_EQ(res[RSD_CHIP].state, 2);
}

using Spawns = rules_fixture;

TEST_F(Spawns, StageResultAndScreenHelpers) {
  play->hud_hold = 0;
  // The result freezes the HUD through hud_hold and makes the effect 176 plus five number lines.
  play->show_stage_result();
  EXPECT_EQ(play->hud_hold, 1);
  const object_main& result = play->efx_pool[0];
  EXPECT_EQ(result.SPC, 176);
  EXPECT_EQ(result.FF1, 60);
  // Z is spread by ID % 128 hundredths below -2050, so results made at once stack apart.
  EXPECT_FLOAT_EQ(result.Z, -2050.0f - static_cast<float>(result.ID % 128) * 0.01f);
  for (int i = 0; i < 5; ++i) {
    const object_number& line = play->number_pool[i];
    EXPECT_EQ(line.SPC, 1);
    EXPECT_EQ(line.FF3, i);
    // Lines start 10 frames apart, from frame 110 to 150.
    EXPECT_EQ(line.FF1, 110 + 10 * i);
    EXPECT_EQ(line.STATE, SET);
  }
  // The fade uses the SPC of the opening fade. Starting at 1.0 and changing by about 1/120 per
  // frame, it takes about 120 frames.
  play->spawn_screen_fade(1.0f, -0.0083333f);
  EXPECT_EQ(play->efx_pool[1].SPC, 53);
  EXPECT_FLOAT_EQ(play->efx_pool[1].alpha, 1.0f);
  EXPECT_FLOAT_EQ(play->efx_pool[1].FT1, -0.0083333f);
  play->spawn_screen_efx(10.0f, -20.0f, 30);
  EXPECT_EQ(play->hud_pool[0].SPC, 11);
  EXPECT_EQ(play->hud_pool[0].FF1, 30);
  EXPECT_FLOAT_EQ(play->hud_pool[0].ofs_y, -20.0f);
}

TEST_F(Spawns, EquipmentBonusSumsTheThreeEquippedWeapons) {
  auto& inv = loop->play_setup.inventory;
  ASSERT_GE(inv.size(), 40u);
  inv[33].Pow = 5;
  inv[33].RecChip = 7;
  inv[34].Pow = 11;
  inv[35].RecBurn = 2;
  // Equipment slots name inventory indices; -1 names none.
  loop->equip_slots[0] = 33;
  loop->equip_slots[1] = 34;
  loop->equip_slots[2] = -1;  // an empty slot counts nothing
  // The base is 100, plus one field summed over the equipped items. Kind 0 adds Pow: 100 + 5 + 11
  // = 116. Kind 2 adds item 33's RecChip: 107. Item 35 is in no slot, so its RecBurn never counts.
  // Kinds 4 and -1 add nothing.
  EXPECT_EQ(play->equipment_bonus(0), 116);
  EXPECT_EQ(play->equipment_bonus(2), 107);
  EXPECT_EQ(play->equipment_bonus(3), 100);
  EXPECT_EQ(play->equipment_bonus(4), 100);
  EXPECT_EQ(play->equipment_bonus(-1), 100);
}

}  // namespace
