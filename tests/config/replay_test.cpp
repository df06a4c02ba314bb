// A play whose pause visits the configuration (music volume, window size and the attack
// key changed, both files saved) replays frame for frame from its input log.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "../support/state_hash.h"
#include "../support/play_scene_fixture.h"
#include "../support/key_script.h"
#include "platform/system.h"

namespace {

using namespace ck;
namespace key = pf::key;

constexpr int FRAMES = 900;
constexpr int PAUSE_FRAME = 300;

// Shot held, a slow weave; after the pause the new attack key V is held as well.
std::vector<int> keys_of(int f) {
  std::vector<int> k = {key::Z};
  if (f > PAUSE_FRAME) k.push_back(key::V);
  k.push_back((f / 60) % 2 == 0 ? key::LEFT : key::RIGHT);
  if ((f / 90) % 3 == 0) k.push_back(key::UP);
  return k;
}

// From the pause's first frame: Config; the Game group's window size; the attack key; the
// music volume; then back to the play.
key_script config_visit() {
  key_script s;
  s.open_then(DOWN).press(DOWN).press(OK);        // the pause's Config
  s.open_then(OK);                                // Game
  s.open_then(DOWN).press(RIGHT).press(BACK);     // WINDOW SIZE x 1.5
  s.open_then(DOWN).press(OK);                    // Input
  s.open_then(OK);                                // KEY CONFIG
  s.open_then(DOWN);
  for (int i = 1; i < 5; ++i) s.press(DOWN);      // ATTACK
  s.press(key::V);
  s.press(UP).press(UP).press(UP).press(UP).press(UP).press(UP);  // up to CONFIG
  s.press(key::RETURN);
  s.open_then(BACK);                              // the Input group
  s.open_then(DOWN).press(OK);                    // Sound
  s.open_then(LEFT).press(BACK);                  // VOL BGM 7 -> 6
  s.open_then(BACK);                              // the group list
  s.open_then(UP).press(UP).press(OK);            // Back to Game
  return s;
}

class ConfigReplay : public play_scene_fixture {
 protected:
  void SetUp() override {
    play_scene_fixture::SetUp();
    loop_->sel_section = 0;
    loop_->save_data.default_config();
    pf::set_window_scale(1.0);
  }
  void TearDown() override {
    key_script::remove();
    pf::clear_injected();
    play_scene_fixture::TearDown();
  }

  std::vector<det::frame_hash> run(bool replay, key_script* visit) {
    game_loop& g = *loop_;
    g.replay_playing = replay ? 1 : 0;
    if (replay) g.input_pos = 0;
    next_scene = SCENE_GAME_MAIN;
    std::vector<det::frame_hash> frames;
    auto p = std::make_unique<game_main>();
    p->context = &g;
    p->set_up();
    frames.push_back(det::hash_frame(*p));
    for (int f = 1; f <= FRAMES && p->close_flag == 0; ++f) {
      pf::clear_injected();
      if (!replay) {
        for (int k : keys_of(f)) pf::inject_key(k, true);
        if (f == PAUSE_FRAME && visit) {
          pf::inject_key(key::RETURN, true);
          visit->install();
        }
      }
      p->draw_skip = 1;
      p->run_frame();
      if (f == PAUSE_FRAME && visit) {
        key_script::remove();
        EXPECT_TRUE(visit->finished());
      }
      frames.push_back(det::hash_frame(*p));
    }
    pf::clear_injected();
    p->tear_down();
    return frames;
  }
};

TEST_F(ConfigReplay, APauseWithAConfigVisitReplaysFrameForFrame) {
  key_script visit = config_visit();
  const std::vector<det::frame_hash> rec = run(false, &visit);
  // The visit happened: the settings changed and both files were written.
  EXPECT_EQ(loop_->keys.play_key_table[KEY_ROW_KEY][0], key::V);
  EXPECT_EQ(loop_->save_data.config[CONFIG_WINDOW_SIZE], 1);
  EXPECT_EQ(loop_->save_data.config[CONFIG_VOL_BGM], 6);
  EXPECT_EQ(pf::window_scale(), 1.5);
  EXPECT_TRUE(exists("save/config.dat"));
  EXPECT_TRUE(exists("save/input.dat"));

  const std::vector<det::frame_hash> rep = run(true, nullptr);
  ASSERT_EQ(rep.size(), rec.size());
  for (size_t f = 0; f < rec.size(); ++f) {
    for (int part = 0; part < det::P_COUNT; ++part)
      ASSERT_EQ(rec[f][static_cast<size_t>(part)], rep[f][static_cast<size_t>(part)])
          << "frame " << f << ", part " << det::part_name(part);
  }
}

}  // namespace
