// A recorded stage-1 run goes through the replay slot screens: saved into a slot by the save
// screen, the game loop then left as another run would leave it, loaded by the load screen
// and played back. The playback must repeat every frame of the recording and hand over to
// the replay menu when it ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "../play/play_scene_fixture.h"
#include "../support/replayed_play.h"
#include "core/random.h"
#include "menus/menu_replay.h"
#include "platform/input.h"
#include "ranking/replay_file.h"
#include "state_hash.h"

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
  // The playback ends in the replay menu, not in a game over.
  EXPECT_EQ(next_scene, SCENE_REPLAY_LOAD);
}

INSTANTIATE_TEST_SUITE_P(Stage1, ReplaySlotRoundTrip,
                         ::testing::Values(std::vector<int>{}, std::vector<int>{400, 1300}),
                         [](const ::testing::TestParamInfo<std::vector<int>>& i) {
                           return i.param.empty() ? std::string("plain") : std::string("paused");
                         });

}  // namespace
