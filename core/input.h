// The input word of a frame and the key assignment that builds it.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/input.h"

// One frame's input: four directions, eight play actions, four menu actions (low 16 bits).
using input_flags = int;

constexpr int IN_DOWN = 0x1;
constexpr int IN_LEFT = 0x2;
constexpr int IN_RIGHT = 0x4;
constexpr int IN_UP = 0x8;
constexpr int IN_DIRECTIONS = 0xF;
constexpr int PLAY_ATTACK = 0x10;
constexpr int PLAY_VOBURN = 0x20;
constexpr int PLAY_2 = 0x40;
constexpr int PLAY_3 = 0x80;
constexpr int PLAY_4 = 0x100;
constexpr int PLAY_PAUSE = 0x200;
constexpr int PLAY_6 = 0x400;
constexpr int PLAY_SCREEN_SHOT = 0x800;
constexpr int MENU_OK = 0x1000;
constexpr int MENU_BACK = 0x2000;
constexpr int MENU_CANCEL = 0x4000;
constexpr int MENU_DELETE = 0x8000;

constexpr int PLAY_ACTION_COUNT = 8;
constexpr int MENU_ACTION_COUNT = 4;  // menu table columns 4 to 7 are stored but never read

// Rows of the key tables.
constexpr int KEY_ROW_PAD = 0;  // pad-button masks (0x10 << i is button i + 1)
constexpr int KEY_ROW_KEY = 1;  // keyboard scan codes (0 = none)

// save\input.dat: play pad row, menu pad row, play key row, menu key row; 8 int32 LE each.
inline constexpr const char* KEY_CONFIG_PATH = "save\\input.dat";
constexpr int KEY_CONFIG_FILE_SIZE = 4 * 8 * 4;

// PAD TYPE of the configuration: 0 reads the standard pad state, anything else the raw pad.
constexpr int PAD_TYPE_STANDARD = 0;

using key_row = std::array<int, 8>;
using key_table = std::array<key_row, 2>;

// The key assignment, held by the game loop. Starts as the loop has it just before
// save\input.dat is read: action bits set, play table set, menu table empty.
struct key_config {
  key_row play_action_bits = {0x10, 0x20, 0x40, 0x80, 0x100, 0x200, 0x400, 0x800};
  key_row menu_action_bits = {0x1000, 0x2000, 0x4000, 0x8000, 0, 0, 0, 0};
  key_table play_key_table = {{{0x10, 0x20, 0x40, 0x80, 0x100, 0x200, 0x400, 0x800},
                               {44, 45, 46, 30, 31, 32, 16, 17}}};
  key_table menu_key_table = {};

  bool operator==(const key_config&) const = default;
};

// The default assignment (the key-assignment menu's RESET too). Writes no file.
void reset_key_config(key_config& keys);

// Writes save\input.dat (atomically). False when it could not be written; callers say
// nothing about it.
bool write_key_config(const key_config& keys);

enum class key_file_status {
  loaded,   // the file was read
  created,  // missing: defaults written
  damaged,  // wrong size or a key code no key has: kept as input.dat.bad, defaults written
  unreadable,  // there but not readable: defaults in use, the file left alone (saves fail)
};
// Start-up read of save\input.dat into the tables.
key_file_status read_key_config(key_config& keys);

// The file image of the tables, and its parse. parse fails on a wrong size or on a key
// code of an action outside 0..255, leaving `keys` untouched.
std::vector<uint8_t> key_config_bytes(const key_config& keys);
bool parse_key_config(const uint8_t* data, size_t size, key_config& keys);

// The pad word from the raw record of the first pad, in the standard pad-state layout.
int pad_mask_from_raw(const pf::RawPad& raw);
int read_pad_mask();

// The pad word of this frame from the source PAD TYPE names: the standard pad state for
// PAD_TYPE_STANDARD, the raw pad for anything else.
int read_pad_word(int pad_type);
// The input word from a pad word and the keyboard.
input_flags input_word_from(const key_config& keys, int pad);
// This frame's input word; `pad_type` is the configuration's PAD TYPE.
input_flags read_input_word(const key_config& keys, int pad_type);

// True when `scan_code` is the key of a play action or of one of the menu actions: such a
// key means that action alone, so fixed keys that share it must stand aside. The unread
// menu columns 4 to 7 and code 0 (no key) assign nothing.
bool key_assigned(const key_config& keys, int scan_code);

// One-character name of a scan code for the key-assignment screen; "_" for unnamed keys.
std::string key_label(int scan_code);
