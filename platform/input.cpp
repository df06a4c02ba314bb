// Keyboard and pad over SDL, in the kit's numbering: DirectInput key codes and the
// kit's pad bits.
#include "platform/input.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/internal.h"

namespace pf {
namespace {

// SDL scancode -> kit key code. The one place where keys are numbered.
struct KeyPair {
  // The SDL scancode, used as the index into SCANCODE_MAP, so it must be below SDL_NUM_SCANCODES.
  SDL_Scancode sdl;
  // The kit code, used as the index into the key arrays, so it must lie in 0..key::COUNT-1;
  // entries given as bare numbers are codes with no named constant in key.
  int kit;
};
// Each scancode should appear once: build_scancode_map writes the entries in order, so a repeated
// scancode keeps only its last kit code.
constexpr KeyPair KEY_TABLE[] = {
    {SDL_SCANCODE_ESCAPE, key::ESCAPE}, {SDL_SCANCODE_1, key::K1}, {SDL_SCANCODE_2, key::K2},
    {SDL_SCANCODE_3, key::K3}, {SDL_SCANCODE_4, key::K4}, {SDL_SCANCODE_5, key::K5},
    {SDL_SCANCODE_6, key::K6}, {SDL_SCANCODE_7, key::K7}, {SDL_SCANCODE_8, key::K8},
    {SDL_SCANCODE_9, key::K9}, {SDL_SCANCODE_0, key::K0}, {SDL_SCANCODE_MINUS, key::MINUS},
    {SDL_SCANCODE_EQUALS, 0x0D}, {SDL_SCANCODE_BACKSPACE, key::BACK},
    {SDL_SCANCODE_TAB, key::TAB}, {SDL_SCANCODE_Q, key::Q}, {SDL_SCANCODE_W, key::W},
    {SDL_SCANCODE_E, key::E}, {SDL_SCANCODE_R, key::R}, {SDL_SCANCODE_T, key::T},
    {SDL_SCANCODE_Y, key::Y}, {SDL_SCANCODE_U, key::U}, {SDL_SCANCODE_I, key::I},
    {SDL_SCANCODE_O, key::O}, {SDL_SCANCODE_P, key::P},
    {SDL_SCANCODE_LEFTBRACKET, key::LBRACKET}, {SDL_SCANCODE_RIGHTBRACKET, key::RBRACKET},
    {SDL_SCANCODE_RETURN, key::RETURN}, {SDL_SCANCODE_LCTRL, key::LCONTROL},
    {SDL_SCANCODE_A, key::A}, {SDL_SCANCODE_S, key::S}, {SDL_SCANCODE_D, key::D},
    {SDL_SCANCODE_F, key::F}, {SDL_SCANCODE_G, key::G}, {SDL_SCANCODE_H, key::H},
    {SDL_SCANCODE_J, key::J}, {SDL_SCANCODE_K, key::K}, {SDL_SCANCODE_L, key::L},
    {SDL_SCANCODE_SEMICOLON, key::SEMICOLON}, {SDL_SCANCODE_APOSTROPHE, 0x28},
    {SDL_SCANCODE_GRAVE, 0x29}, {SDL_SCANCODE_LSHIFT, key::LSHIFT},
    {SDL_SCANCODE_BACKSLASH, key::BACKSLASH}, {SDL_SCANCODE_Z, key::Z},
    {SDL_SCANCODE_X, key::X}, {SDL_SCANCODE_C, key::C}, {SDL_SCANCODE_V, key::V},
    {SDL_SCANCODE_B, key::B}, {SDL_SCANCODE_N, key::N}, {SDL_SCANCODE_M, key::M},
    {SDL_SCANCODE_COMMA, key::COMMA}, {SDL_SCANCODE_PERIOD, key::PERIOD},
    {SDL_SCANCODE_SLASH, key::SLASH}, {SDL_SCANCODE_RSHIFT, key::RSHIFT},
    {SDL_SCANCODE_KP_MULTIPLY, key::MULTIPLY}, {SDL_SCANCODE_LALT, key::LALT},
    {SDL_SCANCODE_SPACE, key::SPACE}, {SDL_SCANCODE_CAPSLOCK, key::CAPSLOCK},
    {SDL_SCANCODE_F1, key::F1}, {SDL_SCANCODE_F2, key::F2}, {SDL_SCANCODE_F3, key::F3},
    {SDL_SCANCODE_F4, key::F4}, {SDL_SCANCODE_F5, key::F5}, {SDL_SCANCODE_F6, key::F6},
    {SDL_SCANCODE_F7, key::F7}, {SDL_SCANCODE_F8, key::F8}, {SDL_SCANCODE_F9, key::F9},
    {SDL_SCANCODE_F10, key::F10}, {SDL_SCANCODE_NUMLOCKCLEAR, key::NUMLOCK},
    {SDL_SCANCODE_SCROLLLOCK, key::SCROLL}, {SDL_SCANCODE_KP_7, key::NUMPAD7},
    {SDL_SCANCODE_KP_8, key::NUMPAD8}, {SDL_SCANCODE_KP_9, key::NUMPAD9},
    {SDL_SCANCODE_KP_MINUS, key::SUBTRACT}, {SDL_SCANCODE_KP_4, key::NUMPAD4},
    {SDL_SCANCODE_KP_5, key::NUMPAD5}, {SDL_SCANCODE_KP_6, key::NUMPAD6},
    {SDL_SCANCODE_KP_PLUS, key::ADD}, {SDL_SCANCODE_KP_1, key::NUMPAD1},
    {SDL_SCANCODE_KP_2, key::NUMPAD2}, {SDL_SCANCODE_KP_3, key::NUMPAD3},
    {SDL_SCANCODE_KP_0, key::NUMPAD0}, {SDL_SCANCODE_KP_PERIOD, key::DECIMAL},
    {SDL_SCANCODE_NONUSBACKSLASH, 0x56}, {SDL_SCANCODE_F11, key::F11},
    {SDL_SCANCODE_F12, key::F12}, {SDL_SCANCODE_INTERNATIONAL2, 0x70},
    {SDL_SCANCODE_INTERNATIONAL1, 0x73}, {SDL_SCANCODE_INTERNATIONAL4, 0x79},
    {SDL_SCANCODE_INTERNATIONAL5, 0x7B}, {SDL_SCANCODE_INTERNATIONAL3, 0x7D},
    {SDL_SCANCODE_KP_EQUALS, 0x8D}, {SDL_SCANCODE_KP_ENTER, key::NUMPADENTER},
    {SDL_SCANCODE_RCTRL, key::RCONTROL}, {SDL_SCANCODE_KP_COMMA, 0xB3},
    {SDL_SCANCODE_KP_DIVIDE, key::DIVIDE}, {SDL_SCANCODE_PRINTSCREEN, key::SYSRQ},
    {SDL_SCANCODE_RALT, key::RALT}, {SDL_SCANCODE_PAUSE, key::PAUSE},
    {SDL_SCANCODE_HOME, key::HOME}, {SDL_SCANCODE_UP, key::UP}, {SDL_SCANCODE_PAGEUP, key::PGUP},
    {SDL_SCANCODE_LEFT, key::LEFT}, {SDL_SCANCODE_RIGHT, key::RIGHT},
    {SDL_SCANCODE_END, key::END}, {SDL_SCANCODE_DOWN, key::DOWN},
    {SDL_SCANCODE_PAGEDOWN, key::PGDN}, {SDL_SCANCODE_INSERT, key::INSERT},
    {SDL_SCANCODE_DELETE, key::DELETE_}, {SDL_SCANCODE_LGUI, 0xDB}, {SDL_SCANCODE_RGUI, 0xDC},
    {SDL_SCANCODE_APPLICATION, 0xDD},
};

// Inverts KEY_TABLE into a direct lookup by scancode; every scancode not listed stays -1, which
// callers read as "no kit key".
std::array<int16_t, SDL_NUM_SCANCODES> build_scancode_map() {
  std::array<int16_t, SDL_NUM_SCANCODES> m{};
  m.fill(-1);
  for (const KeyPair& p : KEY_TABLE) m[static_cast<size_t>(p.sdl)] = static_cast<int16_t>(p.kit);
  return m;
}
// Built once during static initialisation; both kit_code_from_scancode and poll_input read it
// without any further setup.
const std::array<int16_t, SDL_NUM_SCANCODES> SCANCODE_MAP = build_scancode_map();

// SDL game-controller button -> kit pad button n (bit 0x10 << n), in the order a
// DirectInput driver numbers an Xbox-style pad. The triggers count as buttons 11 and 12.
constexpr SDL_GameControllerButton PAD_BUTTONS[] = {
    SDL_CONTROLLER_BUTTON_A,           SDL_CONTROLLER_BUTTON_B,
    SDL_CONTROLLER_BUTTON_X,           SDL_CONTROLLER_BUTTON_Y,
    SDL_CONTROLLER_BUTTON_LEFTSHOULDER, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
    SDL_CONTROLLER_BUTTON_BACK,        SDL_CONTROLLER_BUTTON_START,
    SDL_CONTROLLER_BUTTON_LEFTSTICK,   SDL_CONTROLLER_BUTTON_RIGHTSTICK,
    SDL_CONTROLLER_BUTTON_GUIDE,
};
// These follow the 11 entries of PAD_BUTTONS (buttons 0..10), so the triggers set 0x10 << 11 =
// 0x8000 and 0x10 << 12 = 0x10000.
constexpr int PAD_TRIGGER_LEFT_BUTTON = 11, PAD_TRIGGER_RIGHT_BUTTON = 12;
// Stick and trigger travel that counts as pressed: half way.
constexpr int PAD_THRESHOLD = 16384;

// Shared by every function here; keys is rebuilt on each poll_input, while injected and
// injected_pad keep their values until changed or cleared.
struct InputState {
  uint8_t keys[key::COUNT] = {};
  uint8_t injected[key::COUNT] = {};
  int injected_pad = 0;
  SDL_GameController* pad = nullptr;
  SDL_Joystick* joy = nullptr;  // the pad's joystick, or the first plain joystick
  // When the joystick came from the controller, closing the controller releases it, so
  // close_devices closes the joystick itself only when this is set.
  bool joy_owned = false;       // opened by itself, not through the controller
  bool open = false;
};

// Created on first use, so input functions called before input_open see an empty, closed state.
InputState& is() {
  static InputState s;
  return s;
}

// Leaves open as it is, so the next poll or device event may pick up a device again.
void close_devices() {
  InputState& s = is();
  if (s.pad) SDL_GameControllerClose(s.pad);
  if (s.joy && s.joy_owned) SDL_JoystickClose(s.joy);
  s.pad = nullptr;
  s.joy = nullptr;
  s.joy_owned = false;
}

// Does nothing before input_open or while a device is held. The first pass prefers devices SDL
// knows as game controllers; only when none opens does the second pass take the first index that
// opens as a plain joystick.
void open_first_device() {
  InputState& s = is();
  if (!s.open || s.joy) return;
  int n = SDL_NumJoysticks();
  for (int i = 0; i < n && !s.joy; ++i) {
    if (SDL_IsGameController(i)) {
      s.pad = SDL_GameControllerOpen(i);
      if (s.pad) s.joy = SDL_GameControllerGetJoystick(s.pad);
    }
  }
  for (int i = 0; i < n && !s.joy; ++i) {
    s.joy = SDL_JoystickOpen(i);
    s.joy_owned = s.joy != nullptr;
  }
}

// Maps SDL's -32768..32767 to the kit's range by truncating division: -32768 gives -1000, 16384
// gives 500, 32767 gives 999.
int scale_axis(int v) { return v * 1000 / 32768; }

}  // namespace

namespace detail {
// Both an out-of-range scancode and one missing from KEY_TABLE give -1.
int kit_code_from_scancode(int sdl_scancode) {
  if (sdl_scancode < 0 || sdl_scancode >= SDL_NUM_SCANCODES) return -1;
  return SCANCODE_MAP[static_cast<size_t>(sdl_scancode)];
}

// open must be set before open_first_device, which returns at once while input is closed.
void input_open() {
  is().open = true;
  std::memset(is().keys, 0, sizeof is().keys);
  open_first_device();
}

// Devices are closed before open is cleared; once closed, poll_input leaves the real keys empty
// and opens no device.
void input_close() {
  close_devices();
  is().open = false;
  std::memset(is().keys, 0, sizeof is().keys);
}

// A removal matters only when it is the held device, matched by instance id; an added device is
// taken only if none is held.
void input_event(const SDL_Event& e) {
  InputState& s = is();
  if (e.type == SDL_JOYDEVICEREMOVED && s.joy &&
      e.jdevice.which == SDL_JoystickInstanceID(s.joy))
    close_devices();
  if (e.type == SDL_JOYDEVICEADDED || e.type == SDL_CONTROLLERDEVICEADDED) open_first_device();
}
}  // namespace detail

namespace {

// Test seam for whole-program runs: TALIVERNE_INPUT_SCRIPT names a text file of lines
// "<frame> down|up <kit key code>" (code decimal or 0x hex; '#' starts a comment). From the
// given frame on, the key is held or released exactly as injected keys are.
struct script_step {
  long frame;
  int code;
  bool down;
};

// Built as a static inside poll_input, so the file is read once, on the first poll; without the
// variable or a readable file there are no steps.
struct input_script {
  std::vector<script_step> steps;
  size_t next = 0;
  long frame = 0;
  input_script() {
    const char* path = std::getenv("TALIVERNE_INPUT_SCRIPT");
    if (!path) return;
    std::FILE* f = std::fopen(path, "r");
    if (!f) return;
    char line[256];
    while (std::fgets(line, sizeof line, f)) {
      long frame = 0;
      char what[16] = {};
      char code_text[32] = {};
      // Lines starting with '#' or without three fields are skipped; the widths keep the words
      // inside their buffers. Any word other than "down" counts as up.
      if (line[0] == '#' || std::sscanf(line, "%ld %15s %31s", &frame, what, code_text) != 3)
        continue;
      // Base 0 takes decimal, 0x hex and, by the C rules, a leading 0 as octal, so "010" is 8.
      const long code = std::strtol(code_text, nullptr, 0);
      if (code < 0 || code >= key::COUNT) continue;
      steps.push_back({frame, static_cast<int>(code), std::strcmp(what, "down") == 0});
    }
    std::fclose(f);
    // The stable sort keeps file order within one frame, so "5 down 30" then "5 up 30" leaves key
    // 30 released after frame 5.
    std::stable_sort(steps.begin(), steps.end(),
                     [](const script_step& a, const script_step& b) { return a.frame < b.frame; });
  }
  // The counter rises before steps are applied, so the first poll is frame 1 and every step at
  // frame 1 or earlier fires on it.
  void advance() {
    ++frame;
    while (next < steps.size() && steps[next].frame <= frame) {
      inject_key(steps[next].code, steps[next].down);
      ++next;
    }
  }
};

}  // namespace

std::function<void()>& poll_hook() {
  static std::function<void()> hook;
  return hook;
}

void set_poll_hook(std::function<void()> hook) { poll_hook() = std::move(hook); }

// The script and the hook run before the devices are read, so what they inject counts from this
// very frame. Keys are cleared before the open check, so closed input reports injected keys only.
void poll_input() {
  static input_script script;
  script.advance();
  if (poll_hook()) poll_hook()();
  InputState& s = is();
  std::memset(s.keys, 0, sizeof s.keys);
  if (!s.open) return;
  int n = 0;
  const Uint8* st = SDL_GetKeyboardState(&n);
  // Bounded by both SDL's count and the map size, so SCANCODE_MAP is never indexed past its end.
  for (int i = 0; i < n && i < SDL_NUM_SCANCODES; ++i) {
    if (!st[i]) continue;
    int k = SCANCODE_MAP[static_cast<size_t>(i)];
    if (k >= 0) s.keys[k] = 1;
  }
  // A detached joystick is dropped first so that open_first_device can take another one on the
  // same poll.
  if (s.joy && !SDL_JoystickGetAttached(s.joy)) close_devices();
  open_first_device();
}

// Real and injected states are combined with OR: injecting "up" cannot release a key that is
// physically held.
bool key_down(int code) {
  if (code < 0 || code >= key::COUNT) return false;
  return is().keys[code] || is().injected[code];
}

int first_key_down() {
  for (int k = 0; k < key::COUNT; ++k)
    if (key_down(k)) return k;
  return -1;
}

bool any_key_down() { return first_key_down() >= 0; }

// Writes exactly key::COUNT (256) entries.
void all_keys(uint8_t out[256]) {
  for (int k = 0; k < key::COUNT; ++k) out[k] = key_down(k) ? 1 : 0;
}

// Starts from the injected bits and ORs in the real ones. Only a game controller adds bits; a
// plain joystick is seen only through raw_pad. The stick must pass the threshold: ly = 20000 sets
// DOWN, ly = 16384 does not.
int pad_state() {
  InputState& s = is();
  int bits = s.injected_pad;
  if (SDL_GameController* c = s.pad) {
    auto btn = [c](SDL_GameControllerButton b) { return SDL_GameControllerGetButton(c, b) != 0; };
    const int lx = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX);
    const int ly = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY);
    if (btn(SDL_CONTROLLER_BUTTON_DPAD_DOWN) || ly > PAD_THRESHOLD) bits |= pad::DOWN;
    if (btn(SDL_CONTROLLER_BUTTON_DPAD_LEFT) || lx < -PAD_THRESHOLD) bits |= pad::LEFT;
    if (btn(SDL_CONTROLLER_BUTTON_DPAD_RIGHT) || lx > PAD_THRESHOLD) bits |= pad::RIGHT;
    if (btn(SDL_CONTROLLER_BUTTON_DPAD_UP) || ly < -PAD_THRESHOLD) bits |= pad::UP;
    int n = 0;
    for (SDL_GameControllerButton b : PAD_BUTTONS) {
      if (btn(b)) bits |= pad::button(n);
      ++n;
    }
    if (SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_TRIGGERLEFT) > PAD_THRESHOLD)
      bits |= pad::button(PAD_TRIGGER_LEFT_BUTTON);
    if (SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_TRIGGERRIGHT) > PAD_THRESHOLD)
      bits |= pad::button(PAD_TRIGGER_RIGHT_BUTTON);
  }
  return bits;
}

// Reads the held joystick, whether it came through a controller or alone. Axes past 8, hats past 4
// and buttons past 32 are ignored, and those the device lacks keep their defaults.
RawPad raw_pad() {
  RawPad p;
  SDL_Joystick* j = is().joy;
  if (!j) return p;
  int* axes[8] = {&p.x, &p.y, &p.z, &p.rx, &p.ry, &p.rz, &p.slider[0], &p.slider[1]};
  const int na = SDL_JoystickNumAxes(j);
  for (int i = 0; i < 8 && i < na; ++i) *axes[i] = scale_axis(SDL_JoystickGetAxis(j, i));
  const int nh = SDL_JoystickNumHats(j);
  for (int i = 0; i < 4 && i < nh; ++i) {
    // POV in hundredths of a degree clockwise from up.
    switch (SDL_JoystickGetHat(j, i)) {
      case SDL_HAT_UP: p.pov[i] = 0; break;
      case SDL_HAT_RIGHTUP: p.pov[i] = 4500; break;
      case SDL_HAT_RIGHT: p.pov[i] = 9000; break;
      case SDL_HAT_RIGHTDOWN: p.pov[i] = 13500; break;
      case SDL_HAT_DOWN: p.pov[i] = 18000; break;
      case SDL_HAT_LEFTDOWN: p.pov[i] = 22500; break;
      case SDL_HAT_LEFT: p.pov[i] = 27000; break;
      case SDL_HAT_LEFTUP: p.pov[i] = 31500; break;
      // Centred, or any value not listed above, reads as -1.
      default: p.pov[i] = -1; break;
    }
  }
  const int nb = SDL_JoystickNumButtons(j);
  for (int i = 0; i < 32 && i < nb; ++i) p.buttons[i] = SDL_JoystickGetButton(j, i) ? 128 : 0;
  return p;
}

bool pad_connected() { return is().joy != nullptr; }

// Codes outside 0..255 are ignored without any report.
void inject_key(int code, bool down) {
  if (code >= 0 && code < key::COUNT) is().injected[code] = down ? 1 : 0;
}

// Replaces the injected pad bits rather than adding to them.
void inject_pad(int bits) { is().injected_pad = bits; }

// Clears injected keys and pad bits only; the script position and the poll hook stay as they are.
void clear_injected() {
  std::memset(is().injected, 0, sizeof is().injected);
  is().injected_pad = 0;
}

}  // namespace pf
