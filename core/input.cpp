/*
 * Builds each frame's input word from the pad and the keyboard through the key assignment, and
 * keeps that assignment in save\input.dat. read_key_config loads the file at start-up; when the
 * file is missing or damaged it falls back to reset_key_config's defaults and may rewrite the
 * file. key_config_bytes and parse_key_config convert between the tables and the 128-byte image,
 * both in for_each_block's order. read_input_word picks the pad source by pad type, then
 * input_word_from ORs in each menu and play action whose pad mask or key matches, plus the fixed
 * arrow keys.
 */
#include "core/input.h"

#include <cstring>
#include <vector>

#include "core/config_files.h"

namespace {

// Directions are fixed to the arrow keys; they are not part of the assignment.
struct arrow_key {
  int code;
  int bit;
};
constexpr arrow_key ARROW_KEYS[] = {
    {pf::key::UP, IN_UP}, {pf::key::RIGHT, IN_RIGHT},
    {pf::key::DOWN, IN_DOWN}, {pf::key::LEFT, IN_LEFT}};

// A code of 0 (or one no key has) never triggers.
bool assigned_key_down(int code) { return code > 0 && code < pf::key::COUNT && pf::key_down(code); }

// Code 0 counts as valid here, since it means no key; pf::key::COUNT and above do not.
bool valid_key_code(int code) { return code >= 0 && code < pf::key::COUNT; }

// Runs of scan codes that the key-assignment screen can name.
struct label_run {
  int first;
  const char* letters;
};
constexpr label_run LABEL_RUNS[] = {
    {2, "1234567890"}, {16, "QWERTYUIOP"}, {30, "ASDFGHJKL"}, {44, "ZXCVBNM"}};

// The file's block order.
template <typename Config, typename Fn>
void for_each_block(Config& keys, Fn fn) {
  // The block index gives the file offset: block 2 (the play key row) starts at byte 2 * 8 * 4 =
  // 64.
  fn(keys.play_key_table[KEY_ROW_PAD], 0);
  fn(keys.menu_key_table[KEY_ROW_PAD], 1);
  fn(keys.play_key_table[KEY_ROW_KEY], 2);
  fn(keys.menu_key_table[KEY_ROW_KEY], 3);
}

}  // namespace

void reset_key_config(key_config& keys) {
  keys.play_key_table[KEY_ROW_PAD] = {0x10, 0x20, 0x200, 0x80, 0x40, 0x800, 0x400, 0x100};
  keys.play_key_table[KEY_ROW_KEY] = {pf::key::Z, pf::key::X, pf::key::C, pf::key::A,
                                      pf::key::S, pf::key::D, pf::key::Q, pf::key::W};
  // Menu columns 4 to 7 hold no action but are kept and saved like the others.
  keys.menu_key_table[KEY_ROW_PAD] = {0x10, 0x20, 0x40, 0x80, 0x100, 0x200, 0x400, 0x800};
  keys.menu_key_table[KEY_ROW_KEY] = {pf::key::Z, pf::key::X, pf::key::C, pf::key::A,
                                      0x100, 0x200, 0x400, 0x800};
}

std::vector<uint8_t> key_config_bytes(const key_config& keys) {
  std::vector<uint8_t> out;
  out.reserve(KEY_CONFIG_FILE_SIZE);
  for_each_block(keys, [&](const key_row& row, int) {
    // Four rows of eight 4-byte values give 128 bytes, which is KEY_CONFIG_FILE_SIZE.
    for (int v : row) save_io::put_le32(out, v);
  });
  return out;
}

bool parse_key_config(const uint8_t* data, size_t size, key_config& keys) {
  if (data == nullptr || size != KEY_CONFIG_FILE_SIZE) return false;
  // The parse fills a copy, so a rejected file leaves `keys` as it was. The copy also carries the
  // action-bit rows, which the file does not hold.
  key_config parsed = keys;
  for_each_block(parsed, [&](key_row& row, int block) {
    for (int i = 0; i < 8; ++i) row[i] = save_io::get_le32(data + (block * 8 + i) * 4);
  });
  // Only the key rows are checked, and only the columns that are read. The pad masks and menu
  // columns 4 to 7 are taken as stored.
  for (int k = 0; k < PLAY_ACTION_COUNT; ++k)
    if (!valid_key_code(parsed.play_key_table[KEY_ROW_KEY][k])) return false;
  for (int k = 0; k < MENU_ACTION_COUNT; ++k)
    if (!valid_key_code(parsed.menu_key_table[KEY_ROW_KEY][k])) return false;
  keys = parsed;
  return true;
}

bool write_key_config(const key_config& keys) {
  return save_io::write_save_file(KEY_CONFIG_PATH, key_config_bytes(keys));
}

key_file_status read_key_config(key_config& keys) {
  std::vector<uint8_t> bytes;
  const pf::plain_read got = save_io::read_save_file(KEY_CONFIG_PATH, bytes);
  // A file that is there but cannot be read is neither replaced nor reported as damaged; the
  // defaults are only held in memory.
  if (got == pf::plain_read::unreadable) {
    reset_key_config(keys);
    save_io::report_unreadable(KEY_CONFIG_PATH);
    return key_file_status::unreadable;
  }
  if (got == pf::plain_read::missing) {
    reset_key_config(keys);
    // The write's result is ignored; the status is created either way.
    write_key_config(keys);
    return key_file_status::created;
  }
  if (parse_key_config(bytes.data(), bytes.size(), keys)) return key_file_status::loaded;
  reset_key_config(keys);
  // The defaults are written over the file only when keep_damaged reports true.
  if (save_io::keep_damaged(KEY_CONFIG_PATH)) write_key_config(keys);
  return key_file_status::damaged;
}

int pad_mask_from_raw(const pf::RawPad& raw) {
  int pad = 0;
  // Each axis sets its direction only beyond ±50. The POV and the axes may set the same bit, and
  // the OR merges them.
  if (raw.x < -50) pad |= pf::pad::LEFT;
  if (raw.x > 50) pad |= pf::pad::RIGHT;
  if (raw.y < -50) pad |= pf::pad::UP;
  if (raw.y > 50) pad |= pf::pad::DOWN;
  // Only the eight values in steps of 4500 add a direction, one or two bits each; any other value
  // adds nothing.
  switch (raw.pov[0]) {
    case 0: pad |= pf::pad::UP; break;
    case 4500: pad |= pf::pad::UP | pf::pad::RIGHT; break;
    case 9000: pad |= pf::pad::RIGHT; break;
    case 13500: pad |= pf::pad::RIGHT | pf::pad::DOWN; break;
    case 18000: pad |= pf::pad::DOWN; break;
    case 22500: pad |= pf::pad::DOWN | pf::pad::LEFT; break;
    case 27000: pad |= pf::pad::LEFT; break;
    case 31500: pad |= pf::pad::LEFT | pf::pad::UP; break;
    default: break;
  }
  for (int i = 0; i < 12; ++i)
    if (raw.buttons[i] == 128) pad |= pf::pad::button(i);
  return pad;
}

int read_pad_mask() { return pad_mask_from_raw(pf::raw_pad()); }

input_flags input_word_from(const key_config& keys, int pad) {
  // The pad word's low four bits are taken as the direction bits.
  input_flags word = pad & IN_DIRECTIONS;
  for (int k = 0; k < MENU_ACTION_COUNT; ++k) {
    // Menu action k sets MENU_OK << k; for example, k = 2 gives 0x4000, MENU_CANCEL.
    if ((pad & keys.menu_key_table[KEY_ROW_PAD][k]) != 0 ||
        assigned_key_down(keys.menu_key_table[KEY_ROW_KEY][k]))
      word |= MENU_OK << k;
  }
  for (int k = 0; k < PLAY_ACTION_COUNT; ++k) {
    // Play action k sets PLAY_ATTACK << k; for example, k = 5 gives 0x200, PLAY_PAUSE.
    if ((pad & keys.play_key_table[KEY_ROW_PAD][k]) != 0 ||
        assigned_key_down(keys.play_key_table[KEY_ROW_KEY][k]))
      word |= PLAY_ATTACK << k;
  }
  // The arrows are added whatever the assignment holds.
  for (const arrow_key& a : ARROW_KEYS)
    if (pf::key_down(a.code)) word |= a.bit;
  return word;
}

int read_pad_word(int pad_type) {
  return pad_type == PAD_TYPE_STANDARD ? pf::pad_state() : read_pad_mask();
}

input_flags read_input_word(const key_config& keys, int pad_type) {
  return input_word_from(keys, read_pad_word(pad_type));
}

bool key_assigned(const key_config& keys, int scan_code) {
  // Code 0 and below never match, so unassigned columns holding 0 do not count.
  if (scan_code <= 0) return false;
  for (int k = 0; k < PLAY_ACTION_COUNT; ++k)
    if (keys.play_key_table[KEY_ROW_KEY][k] == scan_code) return true;
  for (int k = 0; k < MENU_ACTION_COUNT; ++k)
    if (keys.menu_key_table[KEY_ROW_KEY][k] == scan_code) return true;
  return false;
}

std::string key_label(int scan_code) {
  for (const label_run& run : LABEL_RUNS) {
    // The index is the code's offset into the run; for example, scan code 31 gives 31 - 30 = 1,
    // which is 'S' in the ASDF run. A code before the run or past its end goes on to the next run.
    const int i = scan_code - run.first;
    if (i >= 0 && i < static_cast<int>(std::strlen(run.letters))) return std::string(1, run.letters[i]);
  }
  return "_";
}
