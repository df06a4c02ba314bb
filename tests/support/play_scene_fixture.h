// A program folder of its own (generated data linked in, a fresh save folder), the kit up
// on the dummy drivers and a game loop ready for a play.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "generated_data.h"
#include "play_kit.h"
#include "play_loop.h"
#include "replayed_play.h"
#include "core/bitmap_font.h"
#include "core/dispatch.h"
#include "core/game_loop.h"
#include "core/input.h"
#include "core/random.h"
#include "core/sound.h"
#include "core/tables.h"
#include "play_state/game_main.h"
#include "play/register_behaviours.h"
#include "platform/input.h"
#include "platform/sound.h"
#include "platform/system.h"
#include "rules_fixture.h"

class play_scene_fixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(kit_.start());
    dir_ = kit_.folder->dir;

    loop_ = std::make_unique<game_loop>();
    game_loop& g = *loop_;
    prepare_play_loop(g);
    for (int i = 0; i < 40; ++i) g.save_data.results[static_cast<size_t>(i)].goal = ACHIEVEMENT_GOALS[i];
    // The effect volume as the game loop's start-up sets it from the configuration (stage 6
    // fades it and keeps the level it starts from).
    se_volume = static_cast<float>(g.save_data.config[CONFIG_VOL_WAV] / 10.0);
    next_scene = SCENE_GAME_MAIN;
  }

  void TearDown() override {
    play_.reset();
    if (loop_) stop_sound_clip(loop_->music);
    loop_.reset();
    kit_.stop();
  }

  game_main& new_play() {
    play_ = std::make_unique<game_main>();
    play_->context = loop_.get();
    return *play_;
  }
  // A play set up at the start of a stage's section, as the stage select starts one.
  std::unique_ptr<game_main> start_play(int stage, int section = 0) {
    return replayed_play::start(loop(), stage, section, false);
  }
  // Set-up and n frames, the first `drawn` of them drawn (reading the screen back for the
  // capture is slow on the software renderer); the rest run as fast-forward frames.
  void play_frames(game_main& p, int n, int drawn = 5) {
    p.set_up();
    for (int i = 0; i < n && p.close_flag == 0; ++i) {
      p.draw_skip = i < drawn ? 0 : 1;
      p.run_frame();
    }
    p.draw_skip = 0;
  }
  // The end of the play as the death sequence leaves it.
  void finish(game_main& p) {
    p.close_flag = 1;
    p.tear_down();
    p.record_run();
  }
  bool exists(const std::string& rel) const { return std::filesystem::exists(dir_ + "/" + rel); }

  game_loop& loop() { return *loop_; }
  play_kit kit_;
  std::string dir_;
  std::unique_ptr<game_loop> loop_;
  std::unique_ptr<game_main> play_;
};
