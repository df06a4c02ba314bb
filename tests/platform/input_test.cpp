/*
 * Checks the platform input layer against fixed expectations. One group tests the mapping from SDL
 * scancodes to the game's kit key codes: known keys, codes with no mapping, and that no two
 * scancodes share a code. A second group injects keys and pad bits and reads them back through the
 * query functions, with a fixture that clears the shared injected state around each test. A last
 * test checks what raw_pad reports when no pad is connected.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/input.h"
#include "platform/internal.h"

namespace {

// One expected pair: an SDL scancode and the kit code it must map to.
struct ScanCase {
  SDL_Scancode sdl;
  int kit;
};

// The codes the game's key assignment and save\input.dat rely on.
const ScanCase SCAN_CASES[] = {
    {SDL_SCANCODE_ESCAPE, 0x01},   {SDL_SCANCODE_1, 0x02},      {SDL_SCANCODE_0, 0x0B},
    {SDL_SCANCODE_BACKSPACE, 0x0E}, {SDL_SCANCODE_Q, 0x10},     {SDL_SCANCODE_RETURN, 0x1C},
    {SDL_SCANCODE_LCTRL, 0x1D},    {SDL_SCANCODE_A, 0x1E},      {SDL_SCANCODE_LSHIFT, 0x2A},
    {SDL_SCANCODE_Z, 0x2C},        {SDL_SCANCODE_X, 0x2D},      {SDL_SCANCODE_C, 0x2E},
    {SDL_SCANCODE_RSHIFT, 0x36},   {SDL_SCANCODE_SPACE, 0x39},  {SDL_SCANCODE_F1, 0x3B},
    {SDL_SCANCODE_F10, 0x44},      {SDL_SCANCODE_F11, 0x57},    {SDL_SCANCODE_F12, 0x58},
    {SDL_SCANCODE_KP_0, 0x52},     {SDL_SCANCODE_KP_ENTER, 0x9C}, {SDL_SCANCODE_RCTRL, 0x9D},
    {SDL_SCANCODE_UP, 0xC8},       {SDL_SCANCODE_LEFT, 0xCB},   {SDL_SCANCODE_RIGHT, 0xCD},
    {SDL_SCANCODE_DOWN, 0xD0},     {SDL_SCANCODE_HOME, 0xC7},   {SDL_SCANCODE_DELETE, 0xD3},
    {SDL_SCANCODE_PAUSE, 0xC5},    {SDL_SCANCODE_RALT, 0xB8},   {SDL_SCANCODE_KP_DIVIDE, 0xB5},
};

TEST(InputScanCodes, MapsKnownKeys) {
  for (const ScanCase& c : SCAN_CASES)
    EXPECT_EQ(pf::detail::kit_code_from_scancode(c.sdl), c.kit) << SDL_GetScancodeName(c.sdl);
}

TEST(InputScanCodes, UnknownAndOutOfRangeHaveNoCode) {
  EXPECT_EQ(pf::detail::kit_code_from_scancode(SDL_SCANCODE_UNKNOWN), -1);
  // A real scancode with no kit code also gives -1, as do values below zero and at
  // SDL_NUM_SCANCODES.
  EXPECT_EQ(pf::detail::kit_code_from_scancode(SDL_SCANCODE_AUDIOPLAY), -1);
  EXPECT_EQ(pf::detail::kit_code_from_scancode(-5), -1);
  EXPECT_EQ(pf::detail::kit_code_from_scancode(SDL_NUM_SCANCODES), -1);
}

TEST(InputScanCodes, NoTwoKeysShareACode) {
  // Indexed by kit code, holding the first scancode that produced it, or -1 while unused.
  int owner[256];
  std::fill(std::begin(owner), std::end(owner), -1);
  for (int sc = 0; sc < SDL_NUM_SCANCODES; ++sc) {
    int k = pf::detail::kit_code_from_scancode(sc);
    if (k < 0) continue;
    ASSERT_LT(k, 256);
    EXPECT_EQ(owner[k], -1) << "kit code " << k << " from scancodes " << owner[k] << " and " << sc;
    owner[k] = sc;
  }
}

class InputInjected : public ::testing::Test {
 protected:
  // Injected keys and pad bits are global, so clearing on both sides keeps each test from seeing
  // another's input.
  void SetUp() override { pf::clear_injected(); }
  void TearDown() override { pf::clear_injected(); }
};

TEST_F(InputInjected, KeysAreSeenUntilCleared) {
  EXPECT_FALSE(pf::any_key_down());
  EXPECT_EQ(pf::first_key_down(), -1);
  pf::inject_key(pf::key::Z, true);
  pf::inject_key(pf::key::ESCAPE, true);
  EXPECT_TRUE(pf::key_down(pf::key::Z));
  EXPECT_TRUE(pf::any_key_down());
  // The lowest held code wins, not the first injected: ESCAPE (0x01) beats Z (0x2C), and once
  // ESCAPE is released Z is reported.
  EXPECT_EQ(pf::first_key_down(), pf::key::ESCAPE);
  uint8_t all[256];
  pf::all_keys(all);
  for (int k = 0; k < 256; ++k)
    EXPECT_EQ(all[k], (k == pf::key::Z || k == pf::key::ESCAPE) ? 1 : 0) << k;
  pf::inject_key(pf::key::ESCAPE, false);
  EXPECT_EQ(pf::first_key_down(), pf::key::Z);
  pf::clear_injected();
  EXPECT_FALSE(pf::key_down(pf::key::Z));
  EXPECT_FALSE(pf::any_key_down());
}

TEST_F(InputInjected, OutOfRangeCodesAreNeverDown) {
  pf::inject_key(-1, true);
  pf::inject_key(256, true);
  for (int code : {-1000, -1, 256, 257, 100000}) EXPECT_FALSE(pf::key_down(code)) << code;
  // The -1 and 256 injections must have been dropped, not stored anywhere a query could see them.
  EXPECT_FALSE(pf::any_key_down());
}

TEST_F(InputInjected, PadBits) {
  EXPECT_EQ(pf::pad_state(), 0);
  pf::inject_pad(pf::pad::LEFT | pf::pad::button(0) | pf::pad::button(7));
  // LEFT is 2 and button(n) is 0x10 << n, so button(7) is 0x800.
  EXPECT_EQ(pf::pad_state(), 2 | 0x10 | 0x800);
  pf::clear_injected();
  EXPECT_EQ(pf::pad_state(), 0);
}

// No fixture and no injection: this relies on no pad being attached. Every axis then reads 0,
// every POV -1 and every button 0.
TEST(InputRawPad, NothingConnectedGivesTheRestRecord) {
  pf::RawPad p = pf::raw_pad();
  EXPECT_EQ(p.x, 0);
  EXPECT_EQ(p.y, 0);
  for (int pov : p.pov) EXPECT_EQ(pov, -1);
  for (uint8_t b : p.buttons) EXPECT_EQ(b, 0);
}

}  // namespace
