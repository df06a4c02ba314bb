// Progress records: reached cells, clear bits, felled bosses, stage clears.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/system.h"
#include "play/progress.h"
#include "../support/program_links.h"
#include "../support/stage_fixture.h"

namespace {

// A program folder of its own: whatever a stage clear saves goes to its save folder, not to
// the test program's folder in the build tree.
class progress_test : public stage_fixture {
 protected:
  void SetUp() override {
    stage_fixture::SetUp();
    old_dir = pf::program_dir();
    dir = program_links::make_temp_dir("taliverne_progress_");
    ASSERT_FALSE(dir.empty());
    std::filesystem::create_directories(dir + "/save");
    pf::set_program_dir(dir);
    scene = static_cast<object_scene*>(play.create_object(SCENE, 0));
    play.stage = 2;
    play.section = 1;
  }
  void TearDown() override {
    pf::set_program_dir(old_dir);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    stage_fixture::TearDown();
  }
  int& clear_cell() { return loop.save_data.clear_grid[size_t(loop.game_mode)][2][1]; }
  object_scene* scene = nullptr;
  std::string dir, old_dir;
};

struct clear_case {
  int bombs, misses, before, after;
};

TEST_F(progress_test, ClearBitsAreOnlyEverAdded) {
  const clear_case cases[] = {
      {0, 0, 0, 1 | 2 | 4 | 8},  // clean section: every bit at once
      {1, 0, 0, 1 | 4},          // bomb, no miss
      {0, 2, 0, 1 | 2},          // miss, no bomb
      {3, 3, 0, 1},
      {3, 3, 2 | 4 | 8, 1 | 2 | 4 | 8},  // earlier bits stay
      {0, 0, 16, 16 | 1 | 2 | 4 | 8},
  };
  for (const clear_case& c : cases) {
    clear_cell() = c.before;
    play.section_bombs = c.bombs;
    play.section_misses = c.misses;
    record_section_clear(*scene);
    EXPECT_EQ(clear_cell(), c.after) << c.bombs << " " << c.misses << " " << c.before;
    EXPECT_EQ(play.section_bombs, 0);
    EXPECT_EQ(play.section_misses, 0);
  }
}

TEST_F(progress_test, ReachedRowsByModeAndLoop) {
  struct row_case {
    int mode, loop, row;
  };
  const row_case rows[] = {{0, 0, 0}, {2, 3, 2}, {5, 0, 5}, {7, 1, 7}, {8, 0, 8},
                           {6, 0, 9}, {6, 4, 13}, {6, 7, -1}, {9, 0, -1}, {-1, 0, -1}};
  for (const row_case& r : rows) EXPECT_EQ(reached_row(r.mode, r.loop), r.row) << r.mode;

  loop.game_mode = 6;
  loop.loop_number = 2;
  mark_mode_reached(*scene);
  EXPECT_EQ(loop.save_data.reached_grid[11][2][1], 1);
  loop.save_data.reached_grid[11][2][1] = 2;
  mark_mode_reached(*scene);
  EXPECT_EQ(loop.save_data.reached_grid[11][2][1], 2);
  loop.loop_number = 50;  // no row: nothing written, nothing out of range
  mark_mode_reached(*scene);
}

// The marks are the player's own plays': a playback leaves them as they are, but the play
// goes on as the recorded one did (the section's bombs and misses start again).
TEST_F(progress_test, ReplaysMarkNothingThePlayerOwns) {
  loop.replay_playing = 1;
  play.section_bombs = 2;
  play.section_misses = 1;
  mark_mode_reached(*scene);
  mark_section_reached(*scene);
  record_section_clear(*scene);
  EXPECT_EQ(loop.save_data.reached_grid[2][2][1], 0);
  EXPECT_EQ(play.section_grid[2][1], 0);
  EXPECT_EQ(clear_cell(), 0);
  EXPECT_EQ(play.section_bombs, 0);
  EXPECT_EQ(play.section_misses, 0);
  loop.game_mode = 3;
  play.stage = 6;
  stage_clear(*scene);
  for (const result_entry& r : loop.save_data.results) EXPECT_EQ(r.state, 0);
  EXPECT_EQ(play.stages_cleared, 1);
  loop.game_mode = 2;
  play.stage = 2;
  loop.replay_playing = 0;
  mark_section_reached(*scene);
  EXPECT_EQ(play.section_grid[2][1], 1);
}

TEST_F(progress_test, StageClearCountsMarksAndChoosesThePhase) {
  struct clear_case {
    int stage, mode, loop_no, continues, character;
    int phase;
    std::vector<int> marked;
  };
  const clear_case cases[] = {
      {2, 2, 0, 1, 1, 98, {1}},
      {0, 2, 0, 0, 1, 98, {}},                      // tutorial: no achievement
      {3, 8, 0, 0, 1, 97, {2}},                     // score attack closes the play
      {6, 3, 0, 0, 4, 98, {5, 7, 10, 30}},          // normal, no continue, fighter 4
      {6, 6, 4, 2, 2, 98, {5, 9}},                  // extra in the fifth loop
      {6, 8, 0, 0, 1, 97, {5}},                     // score attack: no no-continue mark
  };
  for (const clear_case& c : cases) {
    loop.save_data.results = {};
    loop.save_data.results[1].state = 2;  // achieved ones are left as they are
    play.stage = c.stage;
    loop.game_mode = c.mode;
    loop.loop_number = c.loop_no;
    loop.continues_used = c.continues;
    loop.character = c.character;
    const int cleared = play.stages_cleared;
    scene->MODE = 5;
    scene->CNT = 77;
    const int s = stage_clear(*scene);
    EXPECT_EQ(s, c.mode == 8 ? 1 : 0);
    EXPECT_EQ(scene->MODE, c.phase);
    EXPECT_EQ(scene->CNT, 0);
    EXPECT_EQ(play.stages_cleared, cleared + 1);
    for (int i = 0; i < 64; ++i) {
      const bool want = std::find(c.marked.begin(), c.marked.end(), i) != c.marked.end();
      if (i == 1) {
        EXPECT_EQ(loop.save_data.results[1].state, 2);
        continue;
      }
      EXPECT_EQ(loop.save_data.results[size_t(i)].state, want ? 1 : 0) << "stage " << c.stage << " entry " << i;
    }
  }
  EXPECT_EQ(play.clear_level, 6);
  int fades = 0;
  for (object_main& e : play.efx_pool) fades += e.STATE != EMPTY && e.SPC == EFX_FADE;
  EXPECT_EQ(fades, 2);
}

}  // namespace
