/*
 * Tests how held keys and pad state become an input word. Each column of the play and menu key
 * tables pairs a pad mask and a key code with an action bit, and a held code or a matching pad bit
 * sets that column's bit. pad_mask_from_raw first folds raw stick, hat and button readings into
 * the pad mask, and key_label names key codes for display. Every fixture test starts and ends with
 * no injected keys.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "core/input.h"
#include "platform/input.h"

namespace {

key_config stock_keys() {
  key_config keys;
  reset_key_config(keys);
  return keys;
}

class InputWord : public ::testing::Test {
 protected:
  void SetUp() override { pf::clear_injected(); }
  void TearDown() override { pf::clear_injected(); }
  // Presses each key and replaces the pad state. Keys pressed earlier stay held, which is why the
  // case loop clears first.
  void hold(std::initializer_list<int> keys, int pad = 0) {
    for (int k : keys) pf::inject_key(k, true);
    pf::inject_pad(pad);
  }
};

struct word_case {
  const char* name;
  std::initializer_list<int> keys;
  int pad;
  int expected;
};

TEST_F(InputWord, DefaultAssignmentFromKeysAndPad) {
  namespace k = pf::key;
  // Stock keys Z, X, C, A, S, D, Q and W are codes 44, 45, 46, 30, 31, 32, 16 and 17, as
  // key_file_test lists. A key or pad bit can carry a play and a menu action at once, and a pad
  // bit whose only column is an unread menu one adds nothing.
  const word_case cases[] = {
      {"nothing", {}, 0, 0},
      {"arrows", {k::UP, k::LEFT}, 0, IN_UP | IN_LEFT},
      {"all arrows", {k::UP, k::DOWN, k::LEFT, k::RIGHT}, 0, IN_DIRECTIONS},
      // Z is attack and OK, X VoBurn and BACK, C play 2 and CANCEL, A play 3 and DELETE.
      {"Z", {k::Z}, 0, PLAY_ATTACK | MENU_OK},
      {"X", {k::X}, 0, PLAY_VOBURN | MENU_BACK},
      {"C", {k::C}, 0, PLAY_2 | MENU_CANCEL},
      {"A", {k::A}, 0, PLAY_3 | MENU_DELETE},
      {"S D Q W", {k::S, k::D, k::Q, k::W}, 0, PLAY_4 | PLAY_PAUSE | PLAY_6 | PLAY_SCREEN_SHOT},
      {"unassigned key", {k::SPACE, k::V}, 0, 0},
      {"pad directions", {}, pf::pad::DOWN | pf::pad::RIGHT, IN_DOWN | IN_RIGHT},
      {"pad button 1", {}, pf::pad::button(0), PLAY_ATTACK | MENU_OK},
      {"pad button 3", {}, pf::pad::button(2), PLAY_4 | MENU_CANCEL},
      {"pad button 6", {}, pf::pad::button(5), PLAY_2},
      {"pad button 8", {}, pf::pad::button(7), PLAY_PAUSE},
      {"pad button 5 and 7", {}, pf::pad::button(4) | pf::pad::button(6), PLAY_SCREEN_SHOT | PLAY_6},
      {"pad button 9 (menu column 4)", {}, pf::pad::button(8), 0},
      {"pad and key", {k::D}, pf::pad::UP | pf::pad::button(1), IN_UP | PLAY_PAUSE | PLAY_VOBURN | MENU_BACK},
  };
  const key_config keys = stock_keys();
  for (const word_case& c : cases) {
    SCOPED_TRACE(c.name);
    pf::clear_injected();
    hold(c.keys, c.pad);
    // read_input_word takes the injected keyboard and pad state; the other tests give the pad mask
    // to input_word_from directly.
    EXPECT_EQ(read_input_word(keys, PAD_TYPE_STANDARD), c.expected);
  }
}

// A column with mask 0 or key code 0 never fires, even with Z and X held and most pad bits set.
TEST_F(InputWord, ZeroMaskAndZeroCodeNeverTrigger) {
  key_config keys = stock_keys();
  keys.play_key_table[KEY_ROW_PAD].fill(0);
  keys.play_key_table[KEY_ROW_KEY].fill(0);
  keys.menu_key_table[KEY_ROW_PAD].fill(0);
  keys.menu_key_table[KEY_ROW_KEY].fill(0);
  hold({pf::key::Z, pf::key::X}, 0xFFF0);
  EXPECT_EQ(input_word_from(keys, 0xFFF0), 0);
}

// Each column is checked on its own, so one key in two play columns sets both bits.
TEST_F(InputWord, TwoActionsOnOneKeySetBoth) {
  key_config keys = stock_keys();
  keys.play_key_table[KEY_ROW_KEY][5] = pf::key::Z;
  hold({pf::key::Z});
  EXPECT_EQ(input_word_from(keys, 0), PLAY_ATTACK | PLAY_PAUSE | MENU_OK);
}

// Codes below 0 or above 255 are skipped rather than looked up.
TEST_F(InputWord, KeyCodesOutsideTheKeyboardAreIgnored) {
  key_config keys = stock_keys();
  keys.play_key_table[KEY_ROW_KEY] = {-1, 256, 1 << 30, INT32_MIN, 0, 0, 0, 0};
  EXPECT_EQ(input_word_from(keys, 0), 0);
}

// The menu action bits of the table before the file is read: only the play keys work.
TEST_F(InputWord, StartingTablesHaveNoMenuKeys) {
  const key_config keys;
  hold({pf::key::Z});
  EXPECT_EQ(input_word_from(keys, 0), PLAY_ATTACK);
}

struct raw_case {
  const char* name;
  int x, y, pov;
  std::initializer_list<int> buttons;
  int expected;
};

// A stick axis counts only past 50 either way (51 yes, 50 no), and negative y is up. The hat is in
// hundredths of a degree from up; only exact multiples of 4500 give a direction, 4500 meaning up
// and right, and -1 is centred. Stick and hat are ORed together, and only buttons 0 to 11 enter
// the mask.
TEST(PadMask, StickHatAndButtons) {
  const raw_case cases[] = {
      {"rest", 0, 0, -1, {}, 0},
      {"stick x 40", 40, 0, -1, {}, 0},
      {"stick x 50", 50, 0, -1, {}, 0},
      {"stick x 51", 51, 0, -1, {}, pf::pad::RIGHT},
      {"stick x -51", -51, 0, -1, {}, pf::pad::LEFT},
      {"stick y -1000", 0, -1000, -1, {}, pf::pad::UP},
      {"stick y 51", 0, 51, -1, {}, pf::pad::DOWN},
      {"hat 0", 0, 0, 0, {}, pf::pad::UP},
      {"hat 4500", 0, 0, 4500, {}, pf::pad::UP | pf::pad::RIGHT},
      {"hat 9000", 0, 0, 9000, {}, pf::pad::RIGHT},
      {"hat 13500", 0, 0, 13500, {}, pf::pad::RIGHT | pf::pad::DOWN},
      {"hat 18000", 0, 0, 18000, {}, pf::pad::DOWN},
      {"hat 22500", 0, 0, 22500, {}, pf::pad::DOWN | pf::pad::LEFT},
      {"hat 27000", 0, 0, 27000, {}, pf::pad::LEFT},
      {"hat 31500", 0, 0, 31500, {}, pf::pad::LEFT | pf::pad::UP},
      {"hat between", 0, 0, 4400, {}, 0},
      {"hat 4500 and stick left", -600, 0, 4500, {}, pf::pad::UP | pf::pad::RIGHT | pf::pad::LEFT},
      {"buttons 0 and 11", 0, 0, -1, {0, 11}, pf::pad::button(0) | pf::pad::button(11)},
      {"button 12 ignored", 0, 0, -1, {12}, 0},
  };
  for (const raw_case& c : cases) {
    SCOPED_TRACE(c.name);
    pf::RawPad raw;
    raw.x = c.x;
    raw.y = c.y;
    raw.pov[0] = c.pov;
    for (int b : c.buttons) raw.buttons[b] = 128;
    EXPECT_EQ(pad_mask_from_raw(raw), c.expected);
  }
}

TEST(PadMask, OnlyTheValue128CountsAsPressed) {
  pf::RawPad raw;
  raw.buttons[0] = 1;
  raw.buttons[1] = 255;
  raw.buttons[2] = 127;
  EXPECT_EQ(pad_mask_from_raw(raw), 0);
}

// The digit and letter rows give their character: 2 to 11 for 1 to 0, and the letter rows starting
// at 16, 30 and 44. Codes between or beyond the rows, negative and huge ones too, give "_".
TEST(KeyLabel, NamedAndUnnamedCodes) {
  const struct {
    int code;
    const char* label;
  } cases[] = {{2, "1"},  {10, "9"}, {11, "0"}, {16, "Q"}, {25, "P"}, {30, "A"}, {38, "L"},
               {44, "Z"}, {50, "M"}, {0, "_"},  {1, "_"},  {12, "_"}, {26, "_"}, {29, "_"},
               {39, "_"}, {51, "_"}, {57, "_"}, {200, "_"}, {-1, "_"}, {1 << 20, "_"}};
  for (const auto& c : cases) EXPECT_EQ(key_label(c.code), c.label) << c.code;
}

}  // namespace
