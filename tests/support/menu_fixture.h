// A program folder of its own (the generated data linked in, a fresh save folder), the
// kit up on the dummy drivers and a game loop with what the menus read of it.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <fstream>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

#include "generated_data.h"
#include "core/bitmap_font.h"
#include "core/game_loop.h"
#include "core/game_menu.h"
#include "core/input.h"
#include "platform/files.h"
#include "platform/graphics.h"
#include "platform/input.h"
#include "platform/sound.h"
#include "platform/system.h"
#include "platform/text.h"

struct program_exit : std::runtime_error {
  int status;
  explicit program_exit(int s) : std::runtime_error("exit"), status(s) {}
};

class menu_fixture : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::make_unique<gen_test::program_copy>();
    dir_ = folder_->dir;
    old_dir_ = pf::program_dir();
    pf::set_program_dir(dir_);
    // A new start: nothing held of another test's save files.
    pf::forget_kept_for_tests();
    pf::set_exit_hook([](int s) { throw program_exit(s); });
    ASSERT_TRUE(pf::init(pf::ScreenSetup{}));
    // The screens draw every frame as always; only the pixels are left out of the back
    // buffer, which most of these tests never look at (filling them took most of a menu test's
    // time under ASan). A test that reads or saves what a screen shows sets pictures_shown.
    pf::set_back_buffer_shown(pictures_shown);
    load_bitmap_fonts();
    pf::clear_injected();

    loop_ = std::make_unique<game_loop>();
    game_loop& g = *loop_;
    reset_key_config(g.keys);
    g.language = "jpn";
    g.font_size = 20;
    load_menu_sounds(g.menu_sounds);
    g.window_sheet = g.load_sheet_cells(cells::window_sheet);
    g.bg_common_sheets.assign(4, nullptr);
    g.bg_common_sheets[0] = g.load_sheet_cells(cells::bg_common_sheet);
    g.button_sheet = g.load_sheet_cells(cells::button_sheet);
    tables::load_shop_table(g.shop_table, g.language);
    g.save_data.owner = &g;
    g.save_data.reset_play_data(g.player_key);
    next_scene = 0;
    return_scene = 0;
  }

  void TearDown() override {
    pf::clear_injected();
    if (loop_) stop_sound_clip(loop_->music);
    loop_.reset();
    pf::init_sound_mem();
    pf::set_back_buffer_shown(true);
    pf::shutdown();
    pf::set_exit_hook(nullptr);
    pf::set_program_dir(old_dir_);
    folder_.reset();
  }

  game_loop& loop() { return *loop_; }

  void write_file(const std::string& rel, const std::vector<uint8_t>& bytes) {
    const std::filesystem::path p = std::filesystem::path(dir_) / rel;
    std::filesystem::remove(p);
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  void write_text(const std::string& rel, const std::string& text) {
    write_file(rel, std::vector<uint8_t>(text.begin(), text.end()));
  }

  // Holds exactly these keys for the next frame.
  static void hold(std::initializer_list<int> keys) {
    pf::clear_injected();
    for (int k : keys) pf::inject_key(k, true);
  }
  // One pass of the menu loop with these keys held. False when the loop has ended.
  static bool frame(game_menu& m, std::initializer_list<int> keys = {}) {
    hold(keys);
    const bool on = m.run_frame();
    pf::clear_injected();
    return on;
  }
  // Init and the eight fade-in frames: the next pass runs update.
  void open(game_menu& m) {
    m.context = loop_.get();
    m.init();
    for (int i = 0; i < 8; ++i) frame(m);
    ASSERT_EQ(m.fade_state, 0);
    ASSERT_EQ(m.alpha, 1.0f);
  }
  // Keeps these keys down through `frames` passes of `pass` (a player holding them, not
  // tapping), then lets them go for one pass. `each` runs after every pass with the keys down.
  template <class Pass, class Each>
  static void hold_down(std::initializer_list<int> keys, int frames, Pass pass, Each each) {
    for (int i = 0; i < frames; ++i) {
      hold(keys);
      pass();
      each();
    }
    pf::clear_injected();
    pass();
  }
  // Holds a key through `frames` passes of the menu loop, then lets it go for one.
  static void hold_down(game_menu& m, int key, int frames) {
    hold_down({key}, frames, [&m] { m.run_frame(); }, [] {});
  }
  // Presses a key for one frame and releases it for one.
  static void press(game_menu& m, int key) {
    frame(m, {key});
    frame(m);
  }

  // Set in a test's constructor where it reads the back buffer's pixels or saves a frame.
  bool pictures_shown = false;
  std::unique_ptr<gen_test::program_copy> folder_;
  std::string dir_;
  std::string old_dir_;
  std::unique_ptr<game_loop> loop_;
};
