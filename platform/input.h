// Keyboard and pad: the layer in place of the kit's input functions.
// Keys use the kit's scan-code numbering (DirectInput key codes).
#pragma once
#include <cstdint>
#include <functional>

namespace pf {

namespace key {
constexpr int ESCAPE = 0x01, K1 = 0x02, K2 = 0x03, K3 = 0x04, K4 = 0x05, K5 = 0x06,
              K6 = 0x07, K7 = 0x08, K8 = 0x09, K9 = 0x0A, K0 = 0x0B, MINUS = 0x0C,
              BACK = 0x0E, TAB = 0x0F, Q = 0x10, W = 0x11, E = 0x12, R = 0x13, T = 0x14,
              Y = 0x15, U = 0x16, I = 0x17, O = 0x18, P = 0x19, LBRACKET = 0x1A,
              RBRACKET = 0x1B, RETURN = 0x1C, LCONTROL = 0x1D, A = 0x1E, S = 0x1F, D = 0x20,
              F = 0x21, G = 0x22, H = 0x23, J = 0x24, K = 0x25, L = 0x26, SEMICOLON = 0x27,
              LSHIFT = 0x2A, BACKSLASH = 0x2B, Z = 0x2C, X = 0x2D, C = 0x2E, V = 0x2F,
              B = 0x30, N = 0x31, M = 0x32, COMMA = 0x33, PERIOD = 0x34, SLASH = 0x35,
              RSHIFT = 0x36, MULTIPLY = 0x37, LALT = 0x38, SPACE = 0x39, CAPSLOCK = 0x3A,
              F1 = 0x3B, F2 = 0x3C, F3 = 0x3D, F4 = 0x3E, F5 = 0x3F, F6 = 0x40, F7 = 0x41,
              F8 = 0x42, F9 = 0x43, F10 = 0x44, NUMLOCK = 0x45, SCROLL = 0x46, NUMPAD7 = 0x47,
              NUMPAD8 = 0x48, NUMPAD9 = 0x49, SUBTRACT = 0x4A, NUMPAD4 = 0x4B, NUMPAD5 = 0x4C,
              NUMPAD6 = 0x4D, ADD = 0x4E, NUMPAD1 = 0x4F, NUMPAD2 = 0x50, NUMPAD3 = 0x51,
              NUMPAD0 = 0x52, DECIMAL = 0x53, F11 = 0x57, F12 = 0x58, NUMPADENTER = 0x9C,
              RCONTROL = 0x9D, DIVIDE = 0xB5, SYSRQ = 0xB7, RALT = 0xB8, PAUSE = 0xC5,
              HOME = 0xC7, UP = 0xC8, PGUP = 0xC9, LEFT = 0xCB, RIGHT = 0xCD, END = 0xCF,
              DOWN = 0xD0, PGDN = 0xD1, INSERT = 0xD2, DELETE_ = 0xD3;
constexpr int COUNT = 256;
}  // namespace key

// State of one key by kit code (0..255); out-of-range codes are never down.
bool key_down(int code);
// Lowest kit code held now, or -1.
int first_key_down();
// True when any key is held.
bool any_key_down();
// Fills 256 entries, 1 for each held key.
void all_keys(uint8_t out[256]);

// Standard pad bits of the first pad: 1 down, 2 left, 4 right, 8 up, 0x10 << n button n.
namespace pad {
constexpr int DOWN = 1, LEFT = 2, RIGHT = 4, UP = 8;
constexpr int button(int n) { return 0x10 << n; }
}  // namespace pad
int pad_state();

// The raw record of the first pad, scaled to the kit's ranges.
struct RawPad {
  int x = 0, y = 0, z = 0, rx = 0, ry = 0, rz = 0;  // -1000 .. 1000
  int slider[2] = {0, 0};
  int pov[4] = {-1, -1, -1, -1};                      // hundredths of a degree, -1 centred
  uint8_t buttons[32] = {};                           // 128 held, 0 not
};
RawPad raw_pad();
bool pad_connected();

// Test seam: keys and pad bits forced on top of the real devices. Cleared by clear_injected.
void inject_key(int code, bool down);
void inject_pad(int bits);
void clear_injected();
// Test seam: called at the start of every poll_input, before the devices are read, so a
// test can change the injected keys frame by frame inside screens that run their own
// loops. An empty function removes it.
void set_poll_hook(std::function<void()> hook);
// Called once a frame by process_messages; refreshes the device state.
void poll_input();

}  // namespace pf
