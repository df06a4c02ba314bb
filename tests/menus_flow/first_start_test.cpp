/*
 * Tests the first-start screens: the input device chooser, the name entry grid, and the name check
 * and glyph motion they use. The device tests show that OK in the middle column only sounds, while
 * OK at either end writes the pad type and the config file at once. The name tests drive
 * name_input through its own step_frame with held keys, and put an empty frame between moves. The
 * picks walk a grid where row 3 ends with underscore, delete and end at columns 7, 8 and 9.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "core/random.h"
#include "menus/name_input.h"
#include "menus/select_input_device.h"
#include "flow_fixture.h"

namespace {

using namespace keys2;

class FirstStart : public menu_fixture {
 protected:
  // Checks the file on disk, not the in-memory config.
  bool config_written() const {
    return std::filesystem::exists(std::filesystem::path(dir_) / "save" / "config.dat");
  }
};

// ---- input device ----

TEST_F(FirstStart, DeviceStartsInTheMiddleAndChoosingThereOnlySounds) {
  select_input_device m;
  open(m);
  EXPECT_EQ(m.column, select_input_device::POS_MIDDLE);
  frame(m);
  press(m, OK);
  EXPECT_EQ(m.fade_state, 1);
  EXPECT_FALSE(config_written());
}

TEST_F(FirstStart, DeviceHeldPlayButtonInTheMiddleSoundsOnce) {
  // The default keys of the eight play actions: Z X C A S D Q W.
  for (int key : {pf::key::Z, pf::key::X, pf::key::C, pf::key::A, pf::key::S, pf::key::D,
                  pf::key::Q, pf::key::W}) {
    SCOPED_TRACE(key);
    select_input_device m;
    open(m);
    frame(m);
    ASSERT_EQ(m.input_latch, 0);
    // Held: the first frame sounds and latches; the latch holds while the key does.
    for (int i = 0; i < 5; ++i) {
      frame(m, {key});
      EXPECT_EQ(m.input_latch, 1) << "frame " << i;
    }
    frame(m);
    EXPECT_EQ(m.input_latch, 0);
    EXPECT_EQ(m.column, select_input_device::POS_MIDDLE);
  }
}

struct device_case {
  int key;
  int column;
  int pad_type;
};

TEST_F(FirstStart, DeviceChoiceWritesThePadTypeAtOnce) {
  // LEFT twice stops at column 0 and gives pad type 1. RIGHT twice stops at column 2 and gives pad
  // type 0.
  for (const device_case c : {device_case{LEFT, 0, 1}, device_case{RIGHT, 2, 0}}) {
    SCOPED_TRACE(c.column);
    // Removing the file and setting the pad type to 7 first means both the value and the file must
    // come from this choice.
    std::filesystem::remove(std::filesystem::path(dir_) / "save" / "config.dat");
    loop().save_data.config[CONFIG_PAD_TYPE] = 7;
    select_input_device m;
    open(m);
    frame(m);
    press(m, c.key);
    press(m, c.key);  // the ends do not wrap
    EXPECT_EQ(m.column, c.column);
    press(m, OK);
    EXPECT_EQ(m.fade_state, 2);
    EXPECT_EQ(loop().save_data.config[CONFIG_PAD_TYPE], c.pad_type);
    EXPECT_TRUE(config_written());
  }
}

TEST_F(FirstStart, DeviceMenuActionsDoNotChoose) {
  select_input_device m;
  open(m);
  frame(m);
  press(m, LEFT);
  // Return is no play action in the default keys; only Z, X, C, A, S, D, Q and W are.
  press(m, pf::key::RETURN);
  EXPECT_EQ(m.fade_state, 1);
}

// ---- name entry ----

class NameEntry : public FirstStart {
 protected:
  // The stored name and launch count are set before set_up, because the first-start behaviour
  // depends on a launch count of 0.
  void start(const std::string& name, int launch_count) {
    rank_entry::set_text(loop().save_data.player_name, sizeof loop().save_data.player_name, name);
    loop().save_data.launch_count = launch_count;
    m.context = &loop();
    m.set_up();
    ASSERT_TRUE(step({}));  // the latch is released
  }
  bool step(std::initializer_list<int> keys) {
    hold(keys);
    const bool on = m.step_frame();
    pf::clear_injected();
    return on;
  }
  // Moves the cursor to (column, row) and presses OK there; true while the screen stays.
  bool pick(int col, int row) {
    while (m.cursor != row) step({DOWN}), step({});
    while (m.column != col) step({col < m.column ? LEFT : RIGHT}), step({});
    // When OK ends the screen, step_frame returns false and no release frame follows.
    const bool on = step({OK});
    if (on) step({});
    return on;
  }
  // Reads up to the first NUL or the end of the buffer, whichever comes first.
  std::string stored() {
    return std::string(loop().save_data.player_name,
                       strnlen(loop().save_data.player_name, sizeof loop().save_data.player_name));
  }
  name_input m;
};

TEST_F(NameEntry, StartsOnTheEndMarkAndTypesCharacters) {
  start("AB", 3);
  EXPECT_EQ(m.index(), NAME_END_INDEX);
  ASSERT_TRUE(pick(1, 0));   // '1'
  ASSERT_TRUE(pick(5, 1));   // 'A'
  ASSERT_TRUE(pick(7, 3));   // '_'
  EXPECT_EQ(m.name, "AB1A_");
  // Picking (8,3) deletes the last character, and picking (9,3) ends the screen, so pick returns
  // false.
  ASSERT_TRUE(pick(8, 3));   // delete
  EXPECT_EQ(m.name, "AB1A");
  EXPECT_FALSE(pick(9, 3));  // end
  m.finish();
  EXPECT_EQ(stored(), "AB1A");
  // Reading the play data back from disk shows that finish saved the name, not only copied it into
  // memory.
  save_data reread;
  reread.owner = &loop();
  ASSERT_TRUE(reread.read_play_data(loop().player_key));
  EXPECT_EQ(std::string(reread.player_name), "AB1A");
}

TEST_F(NameEntry, FifteenCharactersAtMostAndDeleteStillWorks) {
  start("ABCDEFGHIJKLMNO", 1);
  // A 15-character name is full, so typing '0' adds nothing until a delete makes room.
  ASSERT_TRUE(pick(0, 0));
  EXPECT_EQ(m.name, "ABCDEFGHIJKLMNO");
  ASSERT_TRUE(pick(8, 3));
  EXPECT_EQ(m.name, "ABCDEFGHIJKLMN");
  ASSERT_TRUE(pick(0, 0));
  EXPECT_EQ(m.name, "ABCDEFGHIJKLMN0");
}

TEST_F(NameEntry, DeleteOnAnEmptyNameDoesNothing) {
  start("", 1);
  const uint64_t before = rnd::draw_count();
  ASSERT_TRUE(pick(8, 3));
  EXPECT_EQ(m.name, "");
  // The random draw count is unchanged, because the glyphs scatter only when the name changes.
  EXPECT_EQ(rnd::draw_count(), before);  // no scatter
}

TEST_F(NameEntry, FirstStartEmptiesTheDefaultWithTheFirstPress) {
  // With a launch count of 0, the first press clears the preset name instead of typing, and the
  // second press types.
  start("ID_150102030405", 0);
  ASSERT_TRUE(pick(2, 0));
  EXPECT_EQ(m.name, "");
  ASSERT_TRUE(pick(2, 0));
  EXPECT_EQ(m.name, "2");
}

TEST_F(NameEntry, CursorWrapsBackOntoTheEndMark) {
  start("X", 1);
  step({RIGHT});  // column 10 of row 3 is past the grid
  EXPECT_EQ(m.index(), NAME_END_INDEX);
  step({});
  // From the end mark at column 9, two LEFT presses reach column 7. Then UP and DOWN come back to
  // row 3.
  step({LEFT});
  step({});
  step({LEFT});
  step({});
  EXPECT_EQ(m.column, 7);
  step({UP});
  step({});
  step({DOWN});
  EXPECT_EQ(m.cursor, 3);
}

TEST_F(NameEntry, HoppingDrawsTwoRandomsPerOtherGlyph) {
  start("", 1);
  while (m.column != 0) step({LEFT}), step({});
  rnd::reset_draw_count();
  // The cursor stays on row 3, so OK types 'T'. Every other glyph on the grid draws two randoms.
  step({OK});
  EXPECT_EQ(rnd::draw_count(), 2u * (NAME_GLYPHS - 1));
  EXPECT_EQ(m.name, "T");  // row 3, column 0
}

TEST(NameCheck, RejectedAndEmptyNamesGetTheStamp) {
  struct name_case {
    const char* typed;
    const char* stored;
  };
  const name_case cases[] = {
      {"", "ID_150102030405"},     {"SEX", "ID_150102030405"},  {"MANKO", "ID_150102030405"},
      {"AHO", "ID_150102030405"},  {"BAKA", "ID_150102030405"}, {"CHINKO", "ID_150102030405"},
      {"TINKO", "ID_150102030405"}, {"0", "ID_150102030405"},   {"SEXY", "SEXY"},
      {"BAKA0", "BAKA0"},          {"sex", "sex"},              {"ABCDEFGHIJKLMNO", "ABCDEFGHIJKLMNO"},
  };
  for (const name_case& c : cases) {
    SCOPED_TRACE(c.typed);
    // Only exact, whole, upper-case matches and the empty name get the stamp built from the six
    // numbers. SEXY, BAKA0 and lowercase sex are kept as typed.
    EXPECT_EQ(checked_player_name(c.typed, 2015, 1, 2, 3, 4, 5), c.stored);
  }
}

TEST(NameGlyph, SettlesOnItsPlaceAtRestDepth) {
  name_glyph g{};
  g.x = 300.0f;
  g.y = -200.0f;
  g.z = 500.0f;
  g.rest_z = NAME_REST_DEPTH;
  g.speed = 5.0f;
  g.target_x = -48.0f;
  g.target_y = 48.0f;
  g.target_alpha = g.target_bright = g.target_scale = g.scale = 1.0f;
  // After 600 steps, x and y sit on their targets exactly, while z keeps moving within 2 below the
  // rest depth.
  for (int i = 0; i < 600; ++i) name_glyph_step(g);
  EXPECT_EQ(g.x, -48.0f);
  EXPECT_EQ(g.y, 48.0f);
  // Resting, the depth sinks by 2 and is put back in turns.
  EXPECT_GE(g.z, NAME_REST_DEPTH - 2.0f);
  EXPECT_LE(g.z, NAME_REST_DEPTH);
  EXPECT_EQ(g.alpha, 1.0f);
}

}  // namespace
