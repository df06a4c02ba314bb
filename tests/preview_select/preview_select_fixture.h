// A program folder of its own, the kit up on the dummy drivers, the play behaviours
// installed and a game loop with what the character select with live preview reads: the
// menu sounds and sheets, the default keys and a new player's save data.
#pragma once
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>

#include "../support/play_kit.h"
#include "../support/play_loop.h"
#include "core/bitmap_font.h"
#include "core/dispatch.h"
#include "core/game_loop.h"
#include "core/input.h"
#include "core/sound.h"
#include "menus/game_main_select.h"
#include "play/register_behaviours.h"
#include "platform/input.h"
#include "platform/sound.h"
#include "platform/system.h"

// Result entries and the play counter that unlock characters.
constexpr int RESULT_ST_02 = 1;
constexpr int RESULT_ST_03 = 2;
constexpr int RESULT_NO_CONTINUE = 10;
constexpr int COUNTER_HOURS = 3;

class preview_select_fixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(kit_.start());

    loop_ = std::make_unique<game_loop>();
    game_loop& g = *loop_;
    prepare_play_loop(g);
    g.font_size = 20;
    g.game_mode = 3;
    load_menu_sounds(g.menu_sounds);
    g.window_sheet = g.load_sheet_cells(cells::window_sheet);
    g.bg_common_sheets.assign(4, nullptr);
    g.bg_common_sheets[0] = g.load_sheet_cells(cells::bg_common_sheet);
    g.button_sheet = g.load_sheet_cells(cells::button_sheet);
    for (result_entry& r : g.save_data.results) r.state = 0;
    g.save_data.play_counters.fill(0);
    next_scene = SCENE_MAIN_SELECT;
    return_scene = 0;
  }

  void TearDown() override {
    if (select_ && started_) select_->end_preview();
    select_.reset();
    if (loop_) stop_sound_clip(loop_->music);
    loop_.reset();
    kit_.stop();
  }

  game_loop& loop() { return *loop_; }

  void achieve(std::initializer_list<int> ids) {
    for (int id : ids) loop().save_data.results[static_cast<size_t>(id)].state = 2;
  }

  // A select with its list built, no preview running (enough for the list and the cursor).
  game_main_select& list_only() {
    select_ = std::make_unique<game_main_select>();
    select_->context = loop_.get();
    select_->init();
    return *select_;
  }

  // The run's set-up and init, as run does them; frames are then driven by frame().
  game_main_select& start() {
    select_ = std::make_unique<game_main_select>();
    select_->context = loop_.get();
    select_->start_preview();
    started_ = true;
    select_->init();
    return *select_;
  }
  void end() {
    select_->end_preview();
    started_ = false;
  }

  // One frame of the run's loop with exactly these keys held; drawn only when asked
  // (reading the screen back for the capture is slow on the software renderer).
  void frame(std::initializer_list<int> keys = {}, bool drawn = false) {
    pf::clear_injected();
    for (int k : keys) pf::inject_key(k, true);
    select_->draw_skip = drawn ? 0 : 1;
    select_->run_preview_frame();
    pf::clear_injected();
  }
  // One update of the list alone with these keys held.
  void update(std::initializer_list<int> keys = {}) {
    pf::clear_injected();
    for (int k : keys) pf::inject_key(k, true);
    select_->update();
    pf::clear_injected();
  }

  // Forgets which menu sounds were played.
  void clear_sounds() {
    for (sound_entry& e : loop().menu_sounds) e.factor = 0.0f;
  }
  bool played(int id) const { return loop_->menu_sounds[static_cast<size_t>(id)].factor == 1.0f; }

  play_kit kit_;
  std::unique_ptr<game_loop> loop_;
  std::unique_ptr<game_main_select> select_;
  bool started_ = false;
};
