// Recorded runs go through the replay slot screens: saved into a slot by the save screen, the
// game loop then left as another run would leave it, loaded by the load screen and played
// back. The playback must repeat every frame of the recording and hand over to the title when
// it ends or is stopped. The runs: a stage-1 run from the mode select's state, a run the
// stage select started at stage 6, and a run continued after a game over (the last two play
// with a continue count the record does not carry).
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "../support/play_scene_fixture.h"
#include "../support/replayed_play.h"
#include "../support/scripted_play.h"
#include "core/random.h"
#include "menus/game_stage_select.h"
#include "menus/menu_continue.h"
#include "menus/menu_replay.h"
#include "objects/player.h"
#include "platform/input.h"
#include "ranking/replay_file.h"
#include "../support/state_hash.h"

namespace {

namespace key = pf::key;

constexpr int SLOT_FRAME_LIMIT = 6000;
using replayed_play::FAST_KEY;  // menu BACK: fast-forward in a replay, closes the pause menu
constexpr int SLOT = 5;

struct slot_trace {
  std::vector<det::frame_hash> frames;
  int end_frame = 0;
  int score = 0;
};

// Shot held with breaks, a weaving course, a bomb now and then.
std::vector<int> course_keys(int f) {
  std::vector<int> k;
  if (f % 300 < 270) k.push_back(key::Z);
  static constexpr int course[6] = {key::LEFT, 0, key::RIGHT, key::UP, key::RIGHT, key::DOWN};
  if (course[(f / 60) % 6] != 0) k.push_back(course[(f / 60) % 6]);
  if (f % 700 >= 350 && f % 700 < 353) k.push_back(key::X);
  return k;
}

class ReplaySlotRoundTrip : public play_scene_fixture,
                            public ::testing::WithParamInterface<std::vector<int>> {
 protected:
  void SetUp() override {
    play_scene_fixture::SetUp();
    game_loop& g = *loop_;
    replayed_play::arm_fast_forward(g);
    // As the mode select leaves a Very Hard run.
    g.sc_stage = 9;
    g.sel_rank = 16;
    g.sel_loop = 0;
    g.loop_number = 0;
    g.mode_flag = 0;
    g.sel_section = 0;
    std::memcpy(g.save_data.player_name, "ROUNDTRIP", 10);
  }

  static void hold(const std::vector<int>& keys) {
    pf::clear_injected();
    for (int k : keys) pf::inject_key(k, true);
  }

  slot_trace run(const std::vector<int>& pauses) {
    game_loop& g = *loop_;
    next_scene = SCENE_GAME_MAIN;
    slot_trace t;
    game_main& p = new_play();
    p.set_up();
    t.frames.push_back(det::hash_frame(p));
    for (int f = 1; f <= SLOT_FRAME_LIMIT && p.close_flag == 0; ++f) {
      if (g.replay_playing != 0) {
        hold({FAST_KEY});
      } else if (std::find(pauses.begin(), pauses.end(), f) != pauses.end()) {
        hold({key::RETURN, FAST_KEY});
      } else {
        hold(course_keys(f));
      }
      p.draw_skip = 1;
      p.run_frame();
      t.frames.push_back(det::hash_frame(p));
      if (p.close_flag != 0) t.end_frame = f;
    }
    pf::clear_injected();
    t.score = p.run_tally.total();
    p.close_flag = 1;
    p.tear_down();
    p.record_run();
    return t;
  }

  // The screen's loop with these keys, until it has handed over.
  void drive(menu_replay& m, const std::vector<std::vector<int>>& presses) {
    m.context = loop_.get();
    m.init();
    auto frame = [&](const std::vector<int>& keys) {
      hold(keys);
      const bool on = m.run_replay_frame();
      pf::clear_injected();
      return on;
    };
    for (int i = 0; i < 11; ++i) frame({});
    for (const auto& k : presses) {
      frame(k);
      frame({});
    }
    int n = 0;
    while (frame({}) && n++ < 30) {
    }
  }
};

TEST_P(ReplaySlotRoundTrip, TheLoadedReplayRepeatsTheRecordedRun) {
  game_loop& g = *loop_;
  const slot_trace rec = run(GetParam());
  ASSERT_EQ(next_scene, SCENE_GAME_OVER);  // a recorded run
  EXPECT_GT(rec.score, 0);
  EXPECT_GT(rec.end_frame, 0);  // played to the player's end
  EXPECT_EQ(g.current_result.total(), rec.score);

  std::vector<std::vector<int>> to_slot(SLOT, std::vector<int>{key::DOWN});
  to_slot.push_back({key::Z});
  {
    next_scene = SCENE_REPLAY_SAVE;
    menu_replay_save save;
    drive(save, to_slot);
    ASSERT_EQ(next_scene, SCENE_TITLE);
  }
  replay_record saved;
  ASSERT_EQ(read_replay_file(replay_slot_path(SLOT), saved), replay_read::ok);
  EXPECT_EQ(saved.header[RH_SCORE], rec.score);
  EXPECT_STREQ(saved.name, "ROUNDTRIP");
  EXPECT_TRUE(saved.input_log == g.input_log);

  // Another run's leftovers: a different mode, loop, rank, character and log.
  g.game_mode = 4;
  g.mode_flag = 1;
  g.character = 3;
  g.sel_stage = 2;
  g.sel_rank = 70;
  g.loop_number = 2;
  g.sel_loop = 2;
  g.input_log.clear();
  g.replay_playing = 0;
  g.input_pos = 1234;

  {
    next_scene = SCENE_REPLAY_LOAD;
    menu_replay_load load;
    drive(load, to_slot);
    ASSERT_EQ(next_scene, SCENE_GAME_MAIN);
    ASSERT_EQ(g.replay_playing, 1);
  }
  const slot_trace rep = run({});
  EXPECT_EQ(rep.end_frame, rec.end_frame);
  EXPECT_EQ(rep.score, rec.score);
  ASSERT_EQ(rep.frames.size(), rec.frames.size());
  for (size_t f = 0; f < rec.frames.size(); ++f) {
    for (int part = 0; part < det::P_COUNT; ++part) {
      ASSERT_EQ(rec.frames[f][static_cast<size_t>(part)], rep.frames[f][static_cast<size_t>(part)])
          << "frame " << f << ", " << det::part_name(part);
    }
  }
  // The playback ends in the title, not in a game over.
  EXPECT_EQ(next_scene, SCENE_TITLE);
}

INSTANTIATE_TEST_SUITE_P(Stage1, ReplaySlotRoundTrip,
                         ::testing::Values(std::vector<int>{}, std::vector<int>{400, 1300}),
                         [](const ::testing::TestParamInfo<std::vector<int>>& i) {
                           return i.param.empty() ? std::string("plain") : std::string("paused");
                         });


// `n` presses of DOWN, then OK.
std::vector<int> down_then_ok(int n) {
  std::vector<int> k(static_cast<size_t>(n), key::DOWN);
  k.push_back(key::Z);
  return k;
}

// How a run reaches the recorded play through the real screens.
enum class run_start { stage_select_at_stage_6, continued_after_game_over };

// Genocide Hard with a fixed fighter: its bomb stock and stage 6's escorts follow the
// continue count.
class ReplayOfALaterStart : public play_scene_fixture, public ::testing::WithParamInterface<run_start> {
 protected:
  static constexpr int RECORDED_FRAMES = 900;
  static constexpr int GENOCIDE_HARD = 3;
  static constexpr int FIXED_FIGHTER = 2;

  void SetUp() override {
    play_scene_fixture::SetUp();
    game_loop& g = *loop_;
    replayed_play::arm_fast_forward(g);
    // As the mode select and the character select leave a Genocide Hard run.
    g.game_mode = GENOCIDE_HARD;
    g.character = FIXED_FIGHTER;
    g.sc_stage = 9;
    g.sel_rank = 16;
    g.sel_loop = 0;
    g.loop_number = 0;
    g.mode_flag = 0;
    g.continues_used = 0;
    g.input_log.clear();
    g.input_pos = 0;
    g.replay_playing = 0;
    std::memcpy(g.save_data.player_name, "LATER", 6);
  }

  static void hold(std::initializer_list<int> keys) {
    pf::clear_injected();
    for (int k : keys) pf::inject_key(k, true);
  }
  // A screen's own frames: `step` runs one and says whether the screen goes on. The fade-in,
  // then each press for a frame and released for one, then until it hands over.
  template <class Step>
  static void press_through(Step step, const std::vector<int>& presses, int fade_in) {
    auto frame = [&](std::initializer_list<int> keys) {
      hold(keys);
      const bool on = step();
      pf::clear_injected();
      return on;
    };
    for (int i = 0; i < fade_in; ++i) frame({});
    for (int k : presses) {
      frame({k});
      frame({});
    }
    int n = 0;
    while (frame({}) && n++ < 200) {
    }
  }
  void menu(game_menu& m, const std::vector<int>& presses, int fade_in = 9) {
    m.context = loop_.get();
    m.init();
    press_through([&] { return m.run_frame(); }, presses, fade_in);
  }
  void slot_menu(menu_replay& m, const std::vector<int>& presses) {
    m.context = loop_.get();
    m.init();
    press_through([&] { return m.run_replay_frame(); }, presses, 11);
  }

  // The stage select on stage `stage`, section 0 (opened for this mode).
  void start_from_stage_select(int stage) {
    game_loop& g = *loop_;
    g.save_data.reached_grid[GENOCIDE_HARD][static_cast<size_t>(stage)][0] = 1;
    next_scene = SCENE_STAGE_SELECT;
    game_stage_select m;
    menu(m, down_then_ok(stage - 1));
    ASSERT_EQ(next_scene, SCENE_GAME_MAIN);
    ASSERT_EQ(g.sel_stage, stage);
    ASSERT_EQ(g.sel_section, 0);
  }

  // Stage 1 flown by the scripted player into stage 2, where the ship is lost for good.
  void play_into_a_game_over_in_stage_2() {
    game_loop& g = *loop_;
    game_main& p = new_play();
    p.set_up();
    for (int f = 1; f <= 40000 && p.close_flag == 0; ++f) {
      pf::clear_injected();
      const bool in_stage_1 = p.stage <= 1;
      if (in_stage_1) {
        scripted_play::script_keys(f);
        scripted_play::keep_alive(p);
      } else {
        pf::inject_key(key::O, f % 2 == 0);  // the test's key that loses the ship
      }
      p.draw_skip = 1;
      p.run_frame();
    }
    pf::clear_injected();
    ASSERT_NE(p.close_flag, 0);
    ASSERT_EQ(g.continue_stage, 2);
    p.tear_down();
    p.record_run();
    ASSERT_EQ(next_scene, SCENE_GAME_OVER);
  }

  // The recorded play: a weave with the shot held and the bomb key pressed now and then.
  std::vector<det::frame_hash> record() {
    game_loop& g = *loop_;
    std::vector<det::frame_hash> frames;
    game_main& p = new_play();
    p.set_up();
    frames.push_back(det::hash_frame(p));
    for (int f = 1; f <= RECORDED_FRAMES && p.close_flag == 0; ++f) {
      pf::clear_injected();
      scripted_play::script_keys(f);
      pf::inject_key(key::X, f % 150 == 30);
      scripted_play::keep_alive(p);
      p.draw_skip = 1;
      p.run_frame();
      frames.push_back(det::hash_frame(p));
      // The case this run is about: one continue counted leaves the fixed fighter no bombs.
      if (f == 1 && p.player != nullptr) {
        EXPECT_EQ(p.player->ilist2[PC_VOBURN], 0);
      }
    }
    pf::clear_injected();
    EXPECT_EQ(p.close_flag, 0);
    // Ended as a lost ship ends it, so that the run is recorded for the save screen.
    p.close_flag = 1;
    next_scene = SCENE_GAME_OVER;
    p.tear_down();
    p.record_run();
    EXPECT_NE(g.game_mode, 0);
    return frames;
  }

  // The playback, then stopped with OK: the title follows.
  std::vector<det::frame_hash> play_back() {
    std::vector<det::frame_hash> frames;
    game_main& p = new_play();
    p.set_up();
    frames.push_back(det::hash_frame(p));
    for (int f = 1; f <= RECORDED_FRAMES && p.close_flag == 0; ++f) {
      pf::clear_injected();
      pf::inject_key(FAST_KEY, true);
      scripted_play::keep_alive(p);
      p.draw_skip = 1;
      p.run_frame();
      frames.push_back(det::hash_frame(p));
    }
    hold({key::Z});
    p.run_frame();
    pf::clear_injected();
    EXPECT_NE(p.close_flag, 0);
    p.tear_down();
    p.record_run();
    EXPECT_EQ(next_scene, SCENE_TITLE);
    return frames;
  }
};

TEST_P(ReplayOfALaterStart, TheLoadedReplayRepeatsTheRecordedRun) {
  game_loop& g = *loop_;
  if (GetParam() == run_start::stage_select_at_stage_6) {
    start_from_stage_select(6);
    ASSERT_EQ(g.continues_used, 1);
  } else {
    start_from_stage_select(1);
    ASSERT_EQ(g.continues_used, 0);
    play_into_a_game_over_in_stage_2();
    next_scene = SCENE_CONTINUE;
    menu_continue c;
    menu(c, {key::Z}, 12);  // YES, once the count has run a few frames
    ASSERT_EQ(next_scene, SCENE_GAME_MAIN);
    ASSERT_EQ(g.sel_stage, 2);
    ASSERT_EQ(g.continues_used, 1);
  }
  const int stage = g.sel_stage;
  const std::vector<det::frame_hash> rec = record();

  const std::vector<int> to_slot = down_then_ok(SLOT);
  {
    next_scene = SCENE_REPLAY_SAVE;
    menu_replay_save save;
    slot_menu(save, to_slot);
    ASSERT_EQ(next_scene, SCENE_TITLE);
  }
  replay_record saved;
  ASSERT_EQ(read_replay_file(replay_slot_path(SLOT), saved), replay_read::ok);
  EXPECT_EQ(saved.header[RH_START_STAGE], stage);
  EXPECT_TRUE(saved.input_log == g.input_log);

  // The title's REPLAY row leaves no continue counted; another run left the rest.
  g.continues_used = 0;
  g.ending_reached = 0;
  g.game_mode = 2;
  g.character = 0;
  g.sel_stage = 1;
  g.sel_section = 3;
  g.input_log.clear();
  g.input_pos = 77;
  {
    next_scene = SCENE_REPLAY_LOAD;
    menu_replay_load load;
    slot_menu(load, to_slot);
    ASSERT_EQ(next_scene, SCENE_GAME_MAIN);
    ASSERT_EQ(g.replay_playing, 1);
  }
  const std::vector<det::frame_hash> rep = play_back();
  ASSERT_EQ(rep.size(), rec.size());
  for (size_t f = 0; f < rec.size(); ++f) {
    for (int part = 0; part < det::P_COUNT; ++part) {
      ASSERT_EQ(rec[f][static_cast<size_t>(part)], rep[f][static_cast<size_t>(part)])
          << "frame " << f << ", " << det::part_name(part);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(GenocideHard, ReplayOfALaterStart,
                         ::testing::Values(run_start::stage_select_at_stage_6,
                                           run_start::continued_after_game_over),
                         [](const ::testing::TestParamInfo<run_start>& i) {
                           return i.param == run_start::stage_select_at_stage_6 ? std::string("stage_select_at_stage_6")
                                                                                : std::string("continued_after_game_over");
                         });

}  // namespace
