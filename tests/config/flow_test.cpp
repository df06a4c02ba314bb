// Whole visits driven by held keys: the group list with its nested screens, the pause menu's
// Config, and the configuration list window; the save files byte for byte afterwards.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../support/config_fixture.h"
#include "core/object.h"
#include "core/random.h"
#include "menus/config_select.h"
#include "menus/config_values.h"
#include "menus/menu_keyconfig.h"
#include "menus/menu_pause.h"
#include "menus/menu_window.h"
#include "menus/window_config.h"
#include "play_state/game_main.h"

namespace {

using namespace ck;
namespace key = pf::key;

// The group list opened: the Sound group, music volume up one, back out.
void sound_up(key_script& s) {
  s.open_then(DOWN).press(DOWN).press(OK);       // Sound
  s.open_then(RIGHT).press(BACK);                 // VOL BGM 7 -> 8, leave the group
}

struct flow_case {
  const char* name;
  std::vector<int32_t> start;                  // the configuration before
  std::function<void(key_script&)> script;     // from the group list's first frame
  std::vector<int32_t> after;                  // the configuration after
  bool file_written;
  double scale;
  float music;
};

class ConfigFlow : public config_fixture {
 protected:
  void set_config(const std::vector<int32_t>& v) {
    for (size_t i = 0; i < v.size(); ++i) loop().save_data.config[i] = v[i];
  }
  std::vector<int32_t> config() const {
    return std::vector<int32_t>(loop_->save_data.config.begin(), loop_->save_data.config.end());
  }
  // The settings whose values differ, by their labels, with the two values.
  static std::string settings_differing(const std::vector<int32_t>& got, const std::vector<int32_t>& want) {
    std::string out;
    for (size_t i = 0; i < got.size() && i < want.size(); ++i) {
      if (got[i] == want[i]) continue;
      const std::string label = config_label(static_cast<int>(i));
      out += (label.empty() ? "setting " + std::to_string(i) : label) + " is " + std::to_string(got[i]) +
             ", not " + std::to_string(want[i]) + "; ";
    }
    return out;
  }
};

TEST_F(ConfigFlow, GroupListVisits) {
  std::vector<int32_t> d = default_config_values();
  auto with = [&](std::initializer_list<std::pair<int, int>> changes) {
    std::vector<int32_t> v = d;
    for (auto [i, x] : changes) v[static_cast<size_t>(i)] = x;
    return v;
  };
  const flow_case cases[] = {
      {"back at once writes nothing", d, [](key_script& s) { s.open_then(BACK).wait(12); }, d,
       false, 1.0, 0.7f},
      {"back row", d, [](key_script& s) { s.open_then(UP).press(OK).wait(12); }, d, false, 1.0, 0.7f},
      {"music volume", d,
       [](key_script& s) {
         sound_up(s);
         s.open_then(BACK).wait(12);
       },
       with({{CONFIG_VOL_BGM, 8}}), true, 1.0, 0.8f},
      {"game group: window size, screen shot, net ranking", d,
       [](key_script& s) {
         s.open_then(OK);                                       // Game
         s.open_then(LEFT).press(DOWN).press(RIGHT).press(RIGHT).press(DOWN).press(RIGHT);
         s.press(DOWN).press(OK);                               // BACK row
         s.open_then(BACK).wait(12);
       },
       with({{CONFIG_SCREEN_SHOT, 0}, {CONFIG_WINDOW_SIZE, 2}, {CONFIG_NET_RANKING, 0}}), true,
       2.0, 0.7f},
      {"default setting applies and saves", with({{CONFIG_VOL_BGM, 2}, {CONFIG_VOL_WAV, 0},
                                                  {CONFIG_WINDOW_SIZE, 3}, {CONFIG_PAD_TYPE, 1}}),
       [](key_script& s) {
         s.open_then(UP).press(UP).press(OK);  // Default Setting
         s.wait(4).press(BACK).wait(12);
       },
       d, true, 1.0, 0.7f},
      {"the pad alone: music volume", d,
       [](key_script& s) {
         s.wait(12).press_pad(pf::pad::DOWN).press_pad(pf::pad::DOWN).press_pad(pf::pad::button(0));
         s.wait(12).press_pad(pf::pad::RIGHT).press_pad(pf::pad::button(1));  // button 2 is back
         s.wait(12).press_pad(pf::pad::button(1)).wait(12);
       },
       with({{CONFIG_VOL_BGM, 8}}), true, 1.0, 0.8f},
      {"input group: pad type", d,
       [](key_script& s) {
         s.open_then(DOWN).press(OK);
         s.open_then(DOWN).press(LEFT).press(BACK);
         s.open_then(BACK).wait(12);
       },
       with({{CONFIG_PAD_TYPE, 1}}), true, 1.0, 0.7f},
  };
  for (const flow_case& c : cases) {
    SCOPED_TRACE(c.name);
    remove_save("config.dat");
    set_config(c.start);
    bgm_volume = static_cast<float>(c.start[CONFIG_VOL_BGM] / 10.0);
    apply_window_size_setting(c.start[CONFIG_WINDOW_SIZE]);
    next_scene = 9;
    key_script s;
    c.script(s);
    run_scripted(s, [&] { run_config_select(loop()); });
    EXPECT_EQ(config(), c.after) << settings_differing(config(), c.after);
    EXPECT_EQ(next_scene, 0);
    EXPECT_EQ(pf::window_scale(), c.scale);
    EXPECT_FLOAT_EQ(bgm_volume, c.music);
    EXPECT_EQ(save_exists("config.dat"), c.file_written);
    if (c.file_written) {
      EXPECT_EQ(save_file("config.dat"), expected_config_file(c.after));
    }
  }
}

TEST_F(ConfigFlow, TheDefaultFileIsTheKnownBytes) {
  set_config({3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  key_script s;
  s.open_then(UP).press(UP).press(OK).wait(4).press(BACK).wait(12);
  run_scripted(s, [&] { run_config_select(loop()); });
  const std::vector<uint8_t> expected = {
      0x01, 0, 0, 0, 0x07, 0, 0, 0, 0x07, 0, 0, 0, 0x01, 0, 0, 0, 0, 0, 0, 0, 0x01, 0, 0, 0,
      0x01, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
      0xFF, 0xFF, 0x02, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
      0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xF8, 0x67, 0x7E, 0x9E};
  EXPECT_EQ(save_file("config.dat"), expected);
}

TEST_F(ConfigFlow, OneKeyFromTheGroupListSavesBothFiles) {
  reset_key_config(loop().keys);
  key_script s;
  s.open_then(DOWN).press(OK);          // Input
  s.open_then(OK);                      // KEY CONFIG
  s.open_then(DOWN);
  for (int i = 1; i < 5; ++i) s.press(DOWN);  // onto ATTACK
  s.press(key::V);
  for (int i = 5; i < KEYCONFIG_LEAVE; ++i) s.press(DOWN);
  s.press(key::RETURN);                 // CONFIG: leave and save
  s.open_then(BACK);                    // back in the group: leave it
  s.open_then(BACK).wait(12);           // and the list
  run_scripted(s, [&] { run_config_select(loop()); });
  EXPECT_EQ(loop().keys.play_key_table[KEY_ROW_KEY][0], key::V);
  const std::vector<uint8_t> file = save_file("input.dat");
  ASSERT_EQ(file.size(), 128u);
  EXPECT_EQ(file[64], key::V);  // the play key row starts the third block
  EXPECT_EQ(save_file("config.dat"), expected_config_file(default_config_values()));
}

// The pause menu's Config: the play goes on with its numbering and random sequence, and
// the configuration is saved.
TEST_F(ConfigFlow, PauseConfigVisitLeavesThePlayAsItWas) {
  game_main play;
  play.context = &loop();
  rnd::srand(4242);
  rnd::rand();
  object_serial = 321;
  const uint32_t seed = rnd::seed();
  play.close_flag = 0;
  next_scene = SCENE_GAME_MAIN;
  key_script s;
  s.open_then(DOWN).press(DOWN).press(OK);  // the pause's Config
  sound_up(s);
  s.open_then(UP).press(OK);                 // Input
  s.open_then(OK);                           // KEY CONFIG, then straight out by CONFIG
  s.open_then(UP).press(key::RETURN);
  s.open_then(BACK);                         // the group
  s.open_then(BACK);                         // the group list
  s.open_then(UP).press(UP).press(OK);       // Back to Game
  run_scripted(s, [&] { run_pause_menu(play); });
  EXPECT_EQ(next_scene, SCENE_GAME_MAIN);
  EXPECT_EQ(play.close_flag, 0);
  EXPECT_EQ(rnd::seed(), seed);
  EXPECT_EQ(object_serial, 321);
  EXPECT_EQ(loop().save_data.config[CONFIG_VOL_BGM], 8);
  std::vector<int32_t> v = default_config_values();
  v[CONFIG_VOL_BGM] = 8;
  EXPECT_EQ(save_file("config.dat"), expected_config_file(v));
  EXPECT_TRUE(save_exists("input.dat"));
}

// ---- the configuration list window ----

class ConfigWindow : public ConfigFlow {
 protected:
  void SetUp() override {
    ConfigFlow::SetUp();
    install_window_behaviour();
    install_config_window();
  }
  void run_window(key_script& s) {
    menu_window host;
    host.context = &loop();
    host.host_kind = WINDOW_CONFIG_LIST;
    ASSERT_EQ(host.add_window(0), 0);
    run_scripted(s, [&] { host.run(); });
    EXPECT_EQ(host.close_flag, 1);
  }
};

TEST_F(ConfigWindow, ListVisits) {
  std::vector<int32_t> d = default_config_values();
  auto with = [&](std::vector<int32_t> v, std::initializer_list<std::pair<int, int>> changes) {
    for (auto [i, x] : changes) v[static_cast<size_t>(i)] = x;
    return v;
  };
  // Rows: VOL BGM, VOL WAV, SCREEN SHOT, WINDOW SIZE, NET RANKING, KEY CONFIG, PAD TYPE,
  // CONFIG RESET, BACK. The window takes keys from its eleventh active frame.
  const flow_case cases[] = {
      {"volumes and window size", with(d, {{CONFIG_VOL_BGM, 10}}),
       [](key_script& s) {
         s.wait(30).press(RIGHT).press(DOWN).press(LEFT).press(DOWN).press(DOWN).press(LEFT);
         s.press(BACK);
       },
       with(d, {{CONFIG_VOL_BGM, 0}, {CONFIG_VOL_WAV, 6}, {CONFIG_WINDOW_SIZE, 6}}), true, 0.75,
       0.0f},
      {"window size wraps right to x 1", with(d, {{CONFIG_WINDOW_SIZE, 6}}),
       [](key_script& s) { s.wait(30).press(DOWN).press(DOWN).press(DOWN).press(RIGHT).press(BACK).wait(16); },
       d, true, 1.0, 0.7f},
      {"back in the frame of a move is ignored", d,
       [](key_script& s) { s.wait(30).press({DOWN, BACK}).press(BACK).wait(16); }, d, true, 1.0, 0.7f},
      {"reset restores the window size but not the volumes",
       with(d, {{CONFIG_WINDOW_SIZE, 4}, {CONFIG_VOL_BGM, 3}}),
       [](key_script& s) { s.wait(30).press(UP).press(UP).press(OK).press(BACK).wait(16); }, d,
       true, 1.0, 0.3f},
      {"a tutorial value out of range becomes 2", with(d, {{CONFIG_TUTORIAL, 7}}),
       [](key_script& s) { s.wait(30).press(UP).press(OK); }, d, true, 1.0, 0.7f},
      {"screen shot to the game area, net ranking off", d,
       [](key_script& s) {
         s.wait(30).press(DOWN).press(DOWN).press(RIGHT).press(DOWN).press(DOWN).press(LEFT);
         s.press(BACK);
       },
       with(d, {{CONFIG_SCREEN_SHOT, 2}, {CONFIG_NET_RANKING, 0}}), true, 1.0, 0.7f},
      {"screen shot wraps left from off, net ranking back on",
       with(d, {{CONFIG_SCREEN_SHOT, 0}, {CONFIG_NET_RANKING, 0}}),
       [](key_script& s) {
         s.wait(30).press(DOWN).press(DOWN).press(LEFT).press(DOWN).press(DOWN).press(RIGHT);
         s.press(BACK);
       },
       with(d, {{CONFIG_SCREEN_SHOT, 2}, {CONFIG_NET_RANKING, 1}}), true, 1.0, 0.7f},
  };
  for (const flow_case& c : cases) {
    SCOPED_TRACE(c.name);
    remove_save("config.dat");
    set_config(c.start);
    bgm_volume = static_cast<float>(c.start[CONFIG_VOL_BGM] / 10.0);
    apply_window_size_setting(c.start[CONFIG_WINDOW_SIZE]);
    next_scene = 19;
    key_script s;
    c.script(s);
    run_window(s);
    EXPECT_EQ(config(), c.after) << settings_differing(config(), c.after);
    EXPECT_EQ(next_scene, SCENE_TITLE);
    EXPECT_EQ(pf::window_scale(), c.scale);
    EXPECT_FLOAT_EQ(bgm_volume, c.music);
    EXPECT_EQ(save_file("config.dat"), expected_config_file(c.after));
  }
}

// The window's opening lockout, update by update: after its fade-in, moves, value changes and
// OK wait for the eleventh live frame, while BACK is taken from the first live frame after
// the opening latch is free. Each key is held for one update after f idle ones, f swept over
// the whole opening.
TEST_F(ConfigWindow, KeysWaitTenLiveFramesButBackDoesNot) {
  auto open_host = [&](menu_window& host) {
    loop().save_data.default_config();
    host.context = &loop();
    host.host_kind = WINDOW_CONFIG_LIST;
    ASSERT_EQ(host.add_window(0), 0);
  };
  auto update = [&](menu_window& host, std::initializer_list<int> keys) {
    hold(keys);
    host.update();
    pf::clear_injected();
  };
  // Updates until the window is live (its set-up and fade-in).
  int to_live = 0;
  {
    menu_window host;
    open_host(host);
    while (host.windows[0].STATE != LIVE && to_live < 100) {
      update(host, {});
      ++to_live;
    }
    ASSERT_EQ(host.windows[0].STATE, LIVE);
  }
  struct lockout_case {
    const char* name;
    int key;
    std::function<bool(const menu_window&)> acted;
    int first_idle_count;  // the fewest idle updates before the key acts
  };
  const lockout_case cases[] = {
      {"right raises the music volume", RIGHT,
       [&](const menu_window&) { return loop().save_data.config[CONFIG_VOL_BGM] == 8; }, to_live + 10},
      {"left lowers it", LEFT,
       [&](const menu_window&) { return loop().save_data.config[CONFIG_VOL_BGM] == 6; }, to_live + 10},
      {"down moves the cursor", DOWN, [](const menu_window& h) { return h.windows[0].cursor == 1; },
       to_live + 10},
      {"up wraps the cursor", UP, [](const menu_window& h) { return h.windows[0].cursor == 8; },
       to_live + 10},
      {"back closes", BACK, [](const menu_window& h) { return h.windows[0].STATE == DEATH; }, to_live + 1},
  };
  for (const lockout_case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int idle = 0; idle <= to_live + 14; ++idle) {
      menu_window host;
      open_host(host);
      for (int i = 0; i < idle; ++i) update(host, {});
      update(host, {c.key});
      EXPECT_EQ(c.acted(host), idle >= c.first_idle_count) << idle << " idle updates";
    }
  }
}

}  // namespace
