// The key assignment screen: taking keys and pad buttons with the swap rule, reset, leaving
// and save\input.dat byte for byte.
#include <gtest/gtest.h>

#include <vector>

#include "../support/config_fixture.h"
#include "menus/menu_keyconfig.h"

namespace {

using namespace ck;
namespace key = pf::key;

TEST(KeyAssign, TheSwapRuleKeepsARowFreeOfDuplicates) {
  struct swap_case {
    const char* name;
    key_row before;
    int column, value;
    key_row after;
  };
  const swap_case cases[] = {
      {"value elsewhere swaps", {1, 2, 3, 4, 5, 6, 7, 8}, 0, 2, {2, 1, 3, 4, 5, 6, 7, 8}},
      {"value new", {1, 2, 3, 4, 5, 6, 7, 8}, 3, 9, {1, 2, 3, 9, 5, 6, 7, 8}},
      {"value already there", {1, 2, 3, 4, 5, 6, 7, 8}, 2, 3, {1, 2, 3, 4, 5, 6, 7, 8}},
      {"first match only", {1, 5, 3, 5, 0, 0, 0, 0}, 0, 5, {5, 1, 3, 5, 0, 0, 0, 0}},
      {"into the last column", {1, 2, 3, 4, 5, 6, 7, 8}, 7, 1, {8, 2, 3, 4, 5, 6, 7, 1}},
  };
  for (const swap_case& c : cases) {
    SCOPED_TRACE(c.name);
    key_table t{};
    t[KEY_ROW_KEY] = c.before;
    t[KEY_ROW_PAD] = {9, 9, 9, 9, 9, 9, 9, 9};
    assign_key(t, KEY_ROW_KEY, c.column, c.value);
    EXPECT_EQ(t[KEY_ROW_KEY], c.after);
    EXPECT_EQ(t[KEY_ROW_PAD], (key_row{9, 9, 9, 9, 9, 9, 9, 9}));  // the other row untouched
  }
}

TEST(KeyAssign, ButtonNumbers) {
  const int cases[][2] = {{0, 0}, {0xF, 0}, {0x10, 1}, {0x20, 2}, {0x800, 8}, {0x8000, 12},
                          {0x30, 2}, {0x110, 5}, {-1, 0}};
  for (const auto& c : cases) EXPECT_EQ(button_number(c[0]), c[1]) << c[0];
}

class KeyConfig : public config_fixture {
 protected:
  void SetUp() override {
    config_fixture::SetUp();
    reset_key_config(loop().keys);
  }
  // Opened, faded in, the latch freed: the next frame acts.
  void ready(menu_keyconfig& m) {
    open(m);
    frame(m);
    ASSERT_EQ(m.fade_state, 1);
    ASSERT_EQ(m.input_latch, 0);
  }
  void to_row(menu_keyconfig& m, int row) {
    while (m.cursor != row) press(m, DOWN);
  }
  key_config& keys() { return loop().keys; }
};

// Keys and buttons pressed on one row: the tables afterwards (everything else as reset).
TEST_F(KeyConfig, KeysAndButtonsTakeTheirRow) {
  struct take_case {
    const char* name;
    int row;
    std::vector<int> keys;
    int pad;
    void (*expect)(key_config&);
  };
  const take_case cases[] = {
      {"X onto OK swaps with BACK", 1, {key::X}, 0,
       [](key_config& k) {
         k.menu_key_table[KEY_ROW_KEY][0] = key::X;
         k.menu_key_table[KEY_ROW_KEY][1] = key::Z;
       }},
      {"a new key onto DELETE", 4, {key::M}, 0,
       [](key_config& k) { k.menu_key_table[KEY_ROW_KEY][3] = key::M; }},
      {"A and B together onto ATTACK: B wins, A is dropped", 5, {key::A, key::B}, 0,
       [](key_config& k) {
         k.play_key_table[KEY_ROW_KEY][0] = key::B;
         k.play_key_table[KEY_ROW_KEY][3] = key::Z;
       }},
      {"digit onto PAUSE", 10, {key::K7}, 0,
       [](key_config& k) { k.play_key_table[KEY_ROW_KEY][5] = key::K7; }},
      {"the same key on a menu and a play row", 12, {key::Z}, 0,
       [](key_config& k) {
         k.play_key_table[KEY_ROW_KEY][7] = key::Z;
         k.play_key_table[KEY_ROW_KEY][0] = key::W;
       }},
      {"an unnamed key only sounds", 6, {key::SPACE}, 0, [](key_config&) {}},
      {"button 5 onto OK moves OK's old button to column 4", 1, {}, 0x100,
       [](key_config& k) {
         k.menu_key_table[KEY_ROW_PAD][0] = 0x100;
         k.menu_key_table[KEY_ROW_PAD][4] = 0x10;
       }},
      {"two buttons stored as one mask", 7, {}, 0x30,
       [](key_config& k) { k.play_key_table[KEY_ROW_PAD][2] = 0x30; }},
      {"a pad direction is no button", 8, {}, pf::pad::RIGHT, [](key_config&) {}},
      {"button and key in one frame", 5, {key::V}, 0x400,
       [](key_config& k) {
         k.play_key_table[KEY_ROW_PAD][0] = 0x400;
         k.play_key_table[KEY_ROW_PAD][6] = 0x10;
         k.play_key_table[KEY_ROW_KEY][0] = key::V;
       }},
  };
  for (const take_case& c : cases) {
    SCOPED_TRACE(c.name);
    reset_key_config(keys());
    key_config expected = keys();
    c.expect(expected);
    menu_keyconfig m;
    ready(m);
    to_row(m, c.row);
    pf::clear_injected();
    for (int k : c.keys) pf::inject_key(k, true);
    pf::inject_pad(c.pad);
    m.run_frame();
    pf::clear_injected();
    frame(m);
    EXPECT_EQ(keys(), expected);
    EXPECT_EQ(m.fade_state, 1);  // still open
  }
}

TEST_F(KeyConfig, AnAssignmentActsInTheNextInputWord) {
  menu_keyconfig m;
  ready(m);
  to_row(m, 1);
  press(m, key::V);  // OK is now V
  hold({key::V});
  EXPECT_NE(loop().read_input_word() & MENU_OK, 0);
  hold({key::Z});
  EXPECT_EQ(loop().read_input_word() & MENU_OK, 0);
  pf::clear_injected();
}

TEST_F(KeyConfig, ResetLeaveAndTheLatch) {
  // The left arrow on RESET resets; a cursor move never captures; BACK does not leave.
  keys().play_key_table[KEY_ROW_KEY][0] = key::P;
  keys().menu_key_table[KEY_ROW_PAD][1] = 0x800;
  menu_keyconfig m;
  ready(m);
  press(m, LEFT);
  key_config fresh;
  reset_key_config(fresh);
  EXPECT_EQ(keys(), fresh);

  press(m, DOWN);  // onto OK, with nothing taken
  EXPECT_EQ(m.cursor, 1);
  EXPECT_EQ(keys(), fresh);
  frame(m, {DOWN, key::M});  // a move and a key together: the move only
  EXPECT_EQ(m.cursor, 2);
  EXPECT_EQ(keys(), fresh);

  // A key held on from that frame keeps the latch: nothing is taken until all is released.
  frame(m, {key::M});
  frame(m, {key::M});
  EXPECT_EQ(keys(), fresh);
  frame(m);
  press(m, BACK);  // BACK is just a key here: it lands on BACK (row 2) and is already there
  EXPECT_EQ(m.fade_state, 1);

  press(m, UP);
  press(m, UP);
  press(m, UP);  // wraps from RESET to CONFIG
  EXPECT_EQ(m.cursor, KEYCONFIG_LEAVE);
  press(m, DOWN);
  EXPECT_EQ(m.cursor, KEYCONFIG_RESET);
  press(m, UP);
  EXPECT_FALSE(save_exists("input.dat"));
  pf::clear_injected();
  pf::inject_pad(0x80);  // any button leaves from CONFIG
  m.run_frame();
  pf::clear_injected();
  EXPECT_EQ(m.fade_state, 2);
  EXPECT_TRUE(save_exists("input.dat"));
}

TEST_F(KeyConfig, LeavingWritesTheAssignmentByteForByte) {
  menu_keyconfig m;
  ready(m);
  to_row(m, 1);
  press(m, key::X);  // OK X, BACK Z
  to_row(m, 6);
  pf::inject_pad(0x800);
  m.run_frame();
  pf::clear_injected();
  frame(m);  // VoBurn button 8; PAUSE takes VoBurn's button 2
  to_row(m, KEYCONFIG_LEAVE);
  press(m, key::RETURN);
  int n = 0;
  while (m.run_frame() && n < 30) ++n;
  EXPECT_LT(n, 12);  // the fade-out ends the run
  auto le = [](std::vector<uint8_t>& out, std::initializer_list<int> v) {
    for (int x : v)
      for (int b = 0; b < 4; ++b) out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(x) >> (8 * b)));
  };
  std::vector<uint8_t> expected;
  le(expected, {0x10, 0x800, 0x200, 0x80, 0x40, 0x20, 0x400, 0x100});  // play pad masks
  le(expected, {0x10, 0x20, 0x40, 0x80, 0x100, 0x200, 0x400, 0x800});  // menu pad masks
  le(expected, {44, 45, 46, 30, 31, 32, 16, 17});                      // play keys Z X C A S D Q W
  le(expected, {45, 44, 46, 30, 0x100, 0x200, 0x400, 0x800});          // menu keys X Z C A
  EXPECT_EQ(save_file("input.dat"), expected);
}

}  // namespace
