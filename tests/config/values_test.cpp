// The configuration rows: steps with their wrap, value texts, and the group screen driven by
// keys (what is stored when, what takes effect at once).
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <vector>

#include "../support/config_fixture.h"
#include "platform/sound.h"
#include "menus/config_select.h"
#include "menus/config_values.h"

namespace {

using namespace ck;

// Every row's whole range walked right and left: each step and each wrap.
TEST(ConfigSteps, EachRangeWrapsBothWays) {
  struct range_case {
    int index;
    std::vector<int> right_cycle;  // values met stepping right from the first
  };
  const range_case cases[] = {
      {CONFIG_VOL_BGM, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {CONFIG_VOL_WAV, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {CONFIG_SCREEN_SHOT, {0, 1, 2}},
      {CONFIG_WINDOW_SIZE, {0, 1, 2, 3, 4, 5, 6}},
      {CONFIG_NET_RANKING, {0, 1}},
      {CONFIG_PAD_TYPE, {0, 1}},
      {CONFIG_DAMAGE_VOICE, {0, 1}},
      {CONFIG_HP_GAUGE, {0, 1}},
  };
  for (const range_case& c : cases) {
    SCOPED_TRACE(config_label(c.index));
    const size_t n = c.right_cycle.size();
    for (size_t i = 0; i < n; ++i) {
      EXPECT_EQ(config_step(c.index, c.right_cycle[i], true), c.right_cycle[(i + 1) % n]);
      EXPECT_EQ(config_step(c.index, c.right_cycle[(i + 1) % n], false), c.right_cycle[i]);
    }
  }
}

TEST(ConfigSteps, ClampedRowsRowsWithoutValueAndAlteredValues) {
  struct step_case {
    const char* name;
    int index, value;
    bool right;
    int expected;
  };
  const step_case cases[] = {
      {"tutorial at 2 stays", CONFIG_TUTORIAL, 2, true, 2},
      {"tutorial at 1 stays", CONFIG_TUTORIAL, 1, false, 1},
      {"tutorial 1 to 2", CONFIG_TUTORIAL, 1, true, 2},
      {"key config has no value", CONFIG_KEY_CONFIG, -1, true, -1},
      {"back has no value", CONFIG_BACK, -1, false, -1},
      // Truncating remainders: a negative value climbs back into the range.
      {"volume -5 right", CONFIG_VOL_BGM, -5, true, 7},
      {"volume -15 right stays negative", CONFIG_VOL_BGM, -15, true, -3},
      {"volume -3 right", CONFIG_VOL_BGM, -3, true, 9},
      {"volume 50 left", CONFIG_VOL_WAV, 50, false, 5},
      // A huge stored value must not overflow.
      {"int max right", CONFIG_WINDOW_SIZE, INT_MAX, true, static_cast<int>((int64_t{INT_MAX} + 8) % 7)},
      {"int min left", CONFIG_SCREEN_SHOT, INT_MIN, false, static_cast<int>((int64_t{INT_MIN} + 2) % 3)},
  };
  for (const step_case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(config_step(c.index, c.value, c.right), c.expected);
  }
}

TEST(ConfigSteps, ValueTexts) {
  struct text_case {
    int index, value;
    const char* text;
  };
  const text_case cases[] = {
      {CONFIG_VOL_BGM, 0, "  0%"},          {CONFIG_VOL_BGM, 7, " 70%"},
      {CONFIG_VOL_WAV, 10, "100%"},         {CONFIG_VOL_BGM, 11, " ---"},
      {CONFIG_VOL_BGM, INT_MAX, " ---"},    {CONFIG_SCREEN_SHOT, 0, " OFF"},
      {CONFIG_SCREEN_SHOT, 1, " FULL (1280x720)"}, {CONFIG_SCREEN_SHOT, 2, " GAME ( 512x720)"},
      {CONFIG_WINDOW_SIZE, 0, " x 1"},      {CONFIG_WINDOW_SIZE, 1, " x 1.5"},
      {CONFIG_WINDOW_SIZE, 4, " x 4"},      {CONFIG_WINDOW_SIZE, 5, " x 0.5"},
      {CONFIG_WINDOW_SIZE, 6, " x 0.75"},   {CONFIG_WINDOW_SIZE, -1, " ---"},
      {CONFIG_NET_RANKING, 0, " OFF"},      {CONFIG_NET_RANKING, 1, "  ON"},
      {CONFIG_PAD_TYPE, 0, " DIRECT INPUT"}, {CONFIG_PAD_TYPE, 1, " X INPUT"},
      {CONFIG_DAMAGE_VOICE, 5, "  ON"},     {CONFIG_TUTORIAL, 1, " OFF"},
      {CONFIG_TUTORIAL, 2, "  ON"},         {CONFIG_KEY_CONFIG, -1, ""},
  };
  for (const text_case& c : cases) {
    SCOPED_TRACE(std::string(config_label(c.index)) + " " + std::to_string(c.value));
    EXPECT_EQ(config_value_text(c.index, c.value), c.text);
  }
}

// ---- one group on screen ----

class ConfigGroup : public config_fixture {
 protected:
  // Set up for a group, faded in and with the latch freed: the next frame acts.
  void open_group(config_item& m, int group) {
    m.context = &loop();
    m.setup(group);
    for (int i = 0; i < 9; ++i) frame(m);
    ASSERT_EQ(m.fade_state, 1);
    ASSERT_EQ(m.input_latch, 0);
  }
  int cfg(int index) { return loop().save_data.config[static_cast<size_t>(index)]; }
  void set_cfg(int index, int v) { loop().save_data.config[static_cast<size_t>(index)] = v; }
};

TEST_F(ConfigGroup, RowsOfEachGroup) {
  struct rows_case {
    int group;
    std::vector<int> rows;
  };
  const rows_case cases[] = {
      {CONFIG_GROUP_GAME, {CONFIG_SCREEN_SHOT, CONFIG_WINDOW_SIZE, CONFIG_NET_RANKING, CONFIG_BACK}},
      {CONFIG_GROUP_INPUT, {CONFIG_KEY_CONFIG, CONFIG_PAD_TYPE, CONFIG_BACK}},
      {CONFIG_GROUP_SOUND, {CONFIG_VOL_BGM, CONFIG_VOL_WAV, CONFIG_BACK}},
  };
  for (const rows_case& c : cases) {
    SCOPED_TRACE(c.group);
    config_item m;
    open_group(m, c.group);
    ASSERT_EQ(m.item_count, static_cast<int>(c.rows.size()));
    for (size_t i = 0; i < c.rows.size(); ++i) EXPECT_EQ(m.row_ids[i], c.rows[i]);
    EXPECT_EQ(m.rows[CONFIG_VOL_BGM].label, "VOL BGM");
    EXPECT_FALSE(m.rows[CONFIG_VOL_BGM].text.empty());  // the comment from the list file
    // Up from the first row wraps to BACK, down from BACK back to the first.
    press(m, UP);
    EXPECT_EQ(m.cursor, m.item_count - 1);
    press(m, DOWN);
    EXPECT_EQ(m.cursor, 0);
  }
}

// Keys on one row of a group, from a starting value: the stored value after each press and
// what took effect.
TEST_F(ConfigGroup, KeysChangeValuesAtOnce) {
  struct key_case {
    const char* name;
    int group, row, index, start;
    std::vector<std::vector<int>> presses;  // each held one frame, then released
    std::vector<int> after;                 // the stored value after each press
  };
  const key_case cases[] = {
      {"music volume wraps up", CONFIG_GROUP_SOUND, 0, CONFIG_VOL_BGM, 9, {{RIGHT}, {RIGHT}, {RIGHT}}, {10, 0, 1}},
      {"music volume wraps down", CONFIG_GROUP_SOUND, 0, CONFIG_VOL_BGM, 1, {{LEFT}, {LEFT}, {LEFT}}, {0, 10, 9}},
      {"effect volume", CONFIG_GROUP_SOUND, 1, CONFIG_VOL_WAV, 10, {{RIGHT}, {LEFT}, {LEFT}}, {0, 10, 9}},
      {"window size cycles", CONFIG_GROUP_GAME, 1, CONFIG_WINDOW_SIZE, 0,
       {{RIGHT}, {RIGHT}, {RIGHT}, {RIGHT}, {RIGHT}, {RIGHT}, {RIGHT}}, {1, 2, 3, 4, 5, 6, 0}},
      {"window size back", CONFIG_GROUP_GAME, 1, CONFIG_WINDOW_SIZE, 0, {{LEFT}, {LEFT}}, {6, 5}},
      {"screen shot", CONFIG_GROUP_GAME, 0, CONFIG_SCREEN_SHOT, 2, {{RIGHT}, {LEFT}, {LEFT}}, {0, 2, 1}},
      {"net ranking toggles", CONFIG_GROUP_GAME, 2, CONFIG_NET_RANKING, 1, {{RIGHT}, {LEFT}}, {0, 1}},
      {"pad type", CONFIG_GROUP_INPUT, 1, CONFIG_PAD_TYPE, 0, {{RIGHT}, {RIGHT}}, {1, 0}},
      {"right and left together toggle twice", CONFIG_GROUP_GAME, 2, CONFIG_NET_RANKING, 1,
       {{RIGHT, LEFT}}, {1}},
      {"right and left together on a volume", CONFIG_GROUP_SOUND, 0, CONFIG_VOL_BGM, 10,
       {{RIGHT, LEFT}}, {10}},
      {"an altered volume steps back into range", CONFIG_GROUP_SOUND, 0, CONFIG_VOL_BGM, -5,
       {{RIGHT}}, {7}},
  };
  for (const key_case& c : cases) {
    SCOPED_TRACE(c.name);
    set_cfg(c.index, c.start);
    config_item m;
    open_group(m, c.group);
    for (int i = 0; i < c.row; ++i) press(m, DOWN);
    ASSERT_EQ(m.row_ids[static_cast<size_t>(m.cursor)], c.index);
    for (size_t p = 0; p < c.presses.size(); ++p) {
      frame_with(m, c.presses[p]);
      frame(m);
      const int v = cfg(c.index);
      EXPECT_EQ(v, c.after[p]) << "press " << p;
      if (c.index == CONFIG_VOL_BGM) {
        EXPECT_FLOAT_EQ(bgm_volume, static_cast<float>(v / 10.0));
      }
      if (c.index == CONFIG_VOL_WAV) {
        EXPECT_FLOAT_EQ(se_volume, static_cast<float>(v / 10.0));
      }
      if (c.index == CONFIG_WINDOW_SIZE) {
        static constexpr double scales[] = {1.0, 1.5, 2.0, 3.0, 4.0, 0.5, 0.75};
        EXPECT_EQ(pf::window_scale(), scales[v]);
      }
    }
  }
}

TEST_F(ConfigGroup, AHeldKeyActsOnceUntilReleased) {
  set_cfg(CONFIG_VOL_WAV, 3);
  config_item m;
  open_group(m, CONFIG_GROUP_SOUND);
  press(m, DOWN);
  for (int i = 0; i < 20; ++i) frame(m, {RIGHT});
  EXPECT_EQ(cfg(CONFIG_VOL_WAV), 4);
  frame(m);
  frame(m, {RIGHT});
  EXPECT_EQ(cfg(CONFIG_VOL_WAV), 5);
}

TEST_F(ConfigGroup, ThePlayingMusicFollowsItsVolumeAtOnce) {
  game_loop& g = loop();
  set_cfg(CONFIG_VOL_BGM, 1);
  bgm_volume = 0.1f;
  se_volume = 0.0f;  // only the music is heard, not the step sounds
  load_sound_clip(g.music, "sound\\ogg_select.ogg", 1.0f);
  play_bgm(g.music, 0, 1.0f, 0);
  auto peak = [] {
    std::vector<int16_t> buf(2 * 22050);
    pf::sound_mix_for_test(buf.data(), 22050);
    int p = 0;
    for (int16_t v : buf) p = std::max(p, std::abs(static_cast<int>(v)));
    return p;
  };
  const int quiet = peak();
  EXPECT_GT(quiet, 0);
  config_item m;
  open_group(m, CONFIG_GROUP_SOUND);
  press(m, LEFT);  // 0
  EXPECT_EQ(peak(), 0);
  press(m, LEFT);  // 10
  EXPECT_GT(peak(), 4 * quiet);
  pf::sound_set_test_mode(false);
}

TEST_F(ConfigGroup, TheEffectVolumeChangesOnlyAfterItsStepSound) {
  // Storing happens after the step sound, so the sound still plays at the old level; the
  // next sound plays at the new one.
  set_cfg(CONFIG_VOL_WAV, 7);
  se_volume = 0.7f;
  config_item m;
  open_group(m, CONFIG_GROUP_SOUND);
  press(m, DOWN);
  EXPECT_FLOAT_EQ(se_volume, 0.7f);  // a cursor move stores the unchanged value
  press(m, LEFT);
  EXPECT_FLOAT_EQ(se_volume, 0.6f);
}

TEST_F(ConfigGroup, LeavingByBackOrTheBackRow) {
  struct leave_case {
    const char* name;
    int group;
    std::vector<std::vector<int>> frames;  // keys per frame from the first active frame
    bool leaves;
  };
  const leave_case cases[] = {
      {"back key", CONFIG_GROUP_GAME, {{BACK}}, true},
      {"back while right is still held", CONFIG_GROUP_SOUND, {{RIGHT}, {RIGHT, BACK}}, true},
      {"ok on the back row", CONFIG_GROUP_SOUND, {{UP}, {}, {OK}}, true},
      {"ok on a value row stays", CONFIG_GROUP_SOUND, {{OK}}, false},
      {"down from back to the first row", CONFIG_GROUP_INPUT, {{UP}, {}, {DOWN}, {}, {DOWN}, {}, {DOWN}}, false},
  };
  for (const leave_case& c : cases) {
    SCOPED_TRACE(c.name);
    next_scene = 7;
    config_item m;
    open_group(m, c.group);
    for (const auto& keys : c.frames) frame_with(m, keys);
    EXPECT_EQ(m.fade_state == 2, c.leaves);
    if (c.leaves) {
      EXPECT_EQ(next_scene, 0);
      // No file is written by the group.
      int n = 0;
      while (m.run_frame() && n < 30) ++n;
      EXPECT_LT(n, 12);  // the fade-out ends the run
      EXPECT_FALSE(save_exists("config.dat"));
    }
  }
}

TEST_F(ConfigGroup, InputGroupWrapsFromBackToKeyConfig) {
  config_item m;
  open_group(m, CONFIG_GROUP_INPUT);
  press(m, UP);
  EXPECT_EQ(m.row_ids[static_cast<size_t>(m.cursor)], CONFIG_BACK);
  press(m, DOWN);
  EXPECT_EQ(m.row_ids[static_cast<size_t>(m.cursor)], CONFIG_KEY_CONFIG);
}

}  // namespace
