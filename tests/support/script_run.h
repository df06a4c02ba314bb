// A stage script run headless on the generated data: the stage fixture in a program folder of
// its own over the generated data, so that whatever a script saves (at a stage clear, say) goes
// to that folder's save folder and never to the build's; the folder and the kit up on the dummy
// drivers once a suite, a program exit thrown rather than taken, and the pools and music let go
// after each test.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "core/sound.h"
#include "generated_data.h"
#include "objects/hud.h"
#include "platform/system.h"
#include "stage_fixture.h"

// What a script's call of the program exit throws in these tests.
struct script_run_exit : std::runtime_error {
  explicit script_run_exit(int) : std::runtime_error("exit") {}
};

class script_run_fixture : public stage_fixture {
 protected:
  static void SetUpTestSuite() {
    folder() = std::make_unique<gen_test::program_copy>();
    old_dir() = pf::program_dir();
    pf::set_program_dir(folder()->dir);
    pf::set_exit_hook([](int s) { throw script_run_exit(s); });
    ASSERT_TRUE(pf::init(pf::ScreenSetup{}));
  }
  static void TearDownTestSuite() {
    pf::shutdown();
    pf::set_exit_hook(nullptr);
    pf::set_program_dir(old_dir());
    folder().reset();
  }
  static std::unique_ptr<gen_test::program_copy>& folder() {
    static std::unique_ptr<gen_test::program_copy> f;
    return f;
  }
  static std::string& old_dir() {
    static std::string d;
    return d;
  }
  // The scripts make HUD pieces and numbers (the stage result, the tutorial's marks): they
  // run as in the game.
  void SetUp() override {
    stage_fixture::SetUp();
    register_hud_behaviours();
  }
  void TearDown() override {
    stop_sound_clip(loop.music);
    play.destroy_pools();
    stage_fixture::TearDown();
  }

  // Runs frames until the condition holds; the number of frames, or -1 past the limit.
  int run_until(const std::function<bool()>& done, int limit) {
    for (int n = 1; n <= limit; ++n) {
      play.update_all_objects();
      if (done()) return n;
    }
    return -1;
  }
  int count_enemies(int spc) const {
    int n = 0;
    for (int i = 0; i < play.enemy_pool.count; ++i)
      n += play.enemy_pool[i].STATE != EMPTY && play.enemy_pool[i].SPC == spc;
    return n;
  }
  object_main* find_efx(int spc) {
    for (object_main& e : play.efx_pool)
      if (e.STATE != EMPTY && e.SPC == spc) return &e;
    return nullptr;
  }
  object_scene* find_scene(int spc) {
    for (object_scene& o : play.scene_pool)
      if (o.STATE != EMPTY && o.SPC == spc) return &o;
    return nullptr;
  }
};
