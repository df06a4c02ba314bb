// The menu fixture with the achievement notices loaded, a key script that reaches nested
// screens (it runs at the end of every frame), and two players' records: a new player's
// and one with achievements, medals, play records and unread manual topics.
#pragma once
#include <deque>
#include <initializer_list>
#include <stdexcept>
#include <vector>

#include "../support/menu_fixture.h"
#include "core/frame.h"
#include "core/lang_text.h"
#include "menus/game_data.h"
#include "platform/input.h"

namespace gd {
constexpr int OK = pf::key::Z;      // menu OK, play action 0
constexpr int BACK = pf::key::X;    // menu back, play action 1
constexpr int CANCEL = pf::key::C;  // menu action 2
constexpr int DOWN = pf::key::DOWN;
constexpr int UP = pf::key::UP;
constexpr int LEFT = pf::key::LEFT;
constexpr int RIGHT = pf::key::RIGHT;
}  // namespace gd

// Keys for the frames to come, one set per frame, whatever screen runs them. Past the end
// of the script no key is held; a screen that never ends fails the test instead of hanging.
class key_script {
 public:
  explicit key_script(int frame_limit = 3000) : limit_(frame_limit) {
    set_frame_hook([this] { next(); });
  }
  ~key_script() { set_frame_hook(nullptr); }
  key_script(const key_script&) = delete;
  key_script& operator=(const key_script&) = delete;

  // `frames` frames with these keys held.
  key_script& hold(std::initializer_list<int> keys, int frames = 1) {
    for (int i = 0; i < frames; ++i) steps_.emplace_back(keys);
    return *this;
  }
  key_script& idle(int frames) { return hold({}, frames); }
  // One frame down, one frame up.
  key_script& press(int key) { return hold({key}).idle(1); }
  // Holds the first step's keys for the coming frame.
  void start() { next(); }
  int frames() const { return frames_; }
  bool done() const { return steps_.empty(); }

 private:
  void next() {
    ++frames_;
    if (frames_ > limit_) throw std::runtime_error("a screen did not end within the frame limit");
    pf::clear_injected();
    if (steps_.empty()) return;
    for (int k : steps_.front()) pf::inject_key(k, true);
    steps_.pop_front();
  }
  std::deque<std::vector<int>> steps_;
  int frames_ = 0;
  int limit_;
};

class gamedata_fixture : public menu_fixture {
 protected:
  gamedata_fixture() { pictures_shown = true; }
  void SetUp() override {
    menu_fixture::SetUp();
    game_loop& g = loop();
    g.result_label_count = load_result_labels(g.language, g.font_size, g.window_sheet, g.result_labels);
    g.save_data.reset_result();
  }
  void TearDown() override {
    set_frame_hook(nullptr);
    menu_fixture::TearDown();
  }

  // A player with a record: 10 of the 40 achievements earned and one half way, medals in
  // Very Hard and MHN Hard, play records, and topics 0, 2 and 19 unread, 1 read.
  void seasoned_player() {
    save_data& s = loop().save_data;
    for (int i : {0, 1, 2, 6, 7, 11, 15, 19, 23, 27}) {
      s.results[static_cast<size_t>(i)].state = 2;
      s.results[static_cast<size_t>(i)].goal = 8;
      s.results[static_cast<size_t>(i)].progress = 8;
    }
    s.results[12].progress = 3;
    s.results[12].goal = 10;
    s.clear_grid[2][1][0] = 15;
    s.clear_grid[2][1][1] = 1;
    s.clear_grid[2][2][3] = 6;
    s.clear_grid[4][6][2] = 9;
    s.clear_grid[2][0][0] = 15;  // row 0 and sections past 3 are never shown
    s.clear_grid[2][1][5] = 8;
    s.play_counters[0] = 1234;
    s.play_counters[1] = 56789;
    s.play_counters[2] = 42;
    s.play_counters[3] = 2;
    s.play_counters[4] = 7384;
    s.launch_count = 17;
    s.player_level = 5;
    s.player_exp = 31000;
    std::snprintf(s.player_name, sizeof s.player_name, "ACE_PILOT");
    s.hint_flags[0] = 1;
    s.hint_flags[1] = 2;
    s.hint_flags[2] = 1;
    s.hint_flags[19] = 1;
  }
};
