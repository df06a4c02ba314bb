/*
 * Records or replays one byte of play input per frame, and stores that log with a replay's name
 * and header. update_play_input advances the shared position, then either encodes the live word
 * into the log or reads the logged byte back; in both cases it decodes the byte into directions
 * and four actions. The live word is still read for the quit and self-destruct keys and the replay
 * stop and fast-forward keys. replay_record lays its name, its little-endian header and the log
 * end to end in one fixed-size image.
 */
#include "core/input_log.h"

#include <algorithm>
#include <cstring>

#include "core/config_files.h"
#include "platform/system.h"

namespace {

// Live keys that a replay watches for: after this many frames OK or CANCEL stops it.
constexpr int REPLAY_STOP_GUARD = 60;
// While Y is held in debug mode outside a replay, draw_skip counts 0 to 32 and wraps.
constexpr int DEBUG_FAST_FORWARD = 33;
// Set on a P press; P toggles the HUD only while this guard is 0.
constexpr int DEBUG_KEY_GUARD_FRAMES = 20;
constexpr int RANK_MAX = 100;

void end_play(play_input_context& c) {
  // Scene 0 with the close flag ends the play.
  c.next_scene = 0;
  c.close_flag = 1;
}

void debug_keys(play_input_context& c, play_input_frame& out) {
  if (pf::key_down(pf::key::P) && c.debug_key_guard == 0) {
    // 1 - hud_hold flips 0 and 1.
    c.hud_hold = 1 - c.hud_hold;
    c.debug_key_guard = DEBUG_KEY_GUARD_FRAMES;
  }
  const bool ctrl = pf::key_down(pf::key::LCONTROL);
  // Each frame with F4 held moves rank by one, down with left Ctrl, and keeps it within 0..100.
  if (pf::key_down(pf::key::F4)) c.rank = ctrl ? std::max(c.rank - 1, 0) : std::min(c.rank + 1, RANK_MAX);
  if (ctrl && pf::key_down(pf::key::F1)) {
    c.continues_used = 0;
    pf::wait_vsync(24);
    // Waits already taken are added to the frame's result so the caller can account for them.
    out.vsync_waits += 24;
  }
  if (pf::key_down(pf::key::T)) {  // slow motion
    pf::wait_vsync(6);
    out.vsync_waits += 6;
  }
  if (c.replay_playing == 0)
    c.draw_skip = pf::key_down(pf::key::Y) ? (c.draw_skip + 1) % DEBUG_FAST_FORWARD : 0;
}

}  // namespace

// Zeroes the whole log, frame 0 included, keeping its size.
void input_log::clear() { std::fill(bytes_.begin(), bytes_.end(), 0); }

uint8_t input_log::at(int pos) const {
  // A position outside the log reads 0, which decodes to no input.
  return pos >= 0 && pos < INPUT_LOG_FRAMES ? bytes_[static_cast<size_t>(pos)] : 0;
}

void input_log::put(int pos, uint8_t byte) {
  if (pos >= 0 && pos < INPUT_LOG_FRAMES) bytes_[static_cast<size_t>(pos)] = byte;
}

// Clamped, so -5 gives 0 and the last frame 323999 stays 323999.
int next_input_pos(int pos) { return std::clamp(pos + 1, 0, INPUT_LOG_FRAMES - 1); }

uint8_t encode_input_byte(input_flags word, const key_config& keys) {
  int byte = word & IN_DIRECTIONS;
  // Only actions 0 to 3 are stored. Whichever word bit play_action_bits[k] names becomes
  // LOG_ACTION_0 << k, so the byte keeps its layout even if the action bits are remapped.
  for (int k = 0; k < LOG_RECORDED_ACTIONS; ++k)
    if ((word & keys.play_action_bits[k]) != 0) byte |= LOG_ACTION_0 << k;
  return static_cast<uint8_t>(byte);
}

play_input decode_input_byte(int byte) {
  play_input in;
  in.input_byte = byte;
  // The later tests win: right overwrites left, and up overwrites down.
  if (byte & IN_DOWN) in.y_dir = 1;
  if (byte & IN_LEFT) in.x_dir = -1;
  if (byte & IN_RIGHT) in.x_dir = 1;
  if (byte & IN_UP) in.y_dir = -1;
  for (int k = 0; k < LOG_RECORDED_ACTIONS; ++k) in.action[k] = (byte & (LOG_ACTION_0 << k)) != 0 ? 1 : 0;
  return in;
}

play_input_frame update_play_input(play_input_context& c, input_flags word) {
  play_input_frame out;
  // The position advances before it is used, so a play starting from 0 records its first frame at
  // 1.
  c.input_pos = next_input_pos(c.input_pos);

  int byte = 0;
  if (c.replay_playing == 0) {
    byte = encode_input_byte(word, c.keys);
    c.input_log.put(c.input_pos, static_cast<uint8_t>(byte));
  } else {
    byte = c.input_log.at(c.input_pos);
    // Menu actions 0 and 2 stop a replay, but only after frame 60, so a key still held from the
    // menu does not end it at once.
    const int stop = c.keys.menu_action_bits[0] | c.keys.menu_action_bits[2];
    if ((word & stop) != 0 && c.input_pos > REPLAY_STOP_GUARD) end_play(c);
    // Menu action 1 makes draw_skip count 0 to 16 while held.
    c.draw_skip = (word & c.keys.menu_action_bits[1]) != 0 ? (c.draw_skip + 1) % REPLAY_FAST_FORWARD : 0;
  }
  out.input = decode_input_byte(byte);

  // Self-destruct and quit only while the player has not given O or R to an action:
  // otherwise one press of a play or menu key would blow the ship up or throw the play away.
  auto fixed_key_down = [&](int code) { return pf::key_down(code) && !key_assigned(c.keys, code); };
  // A kill is only requested; the caller acts on kill_player.
  if (fixed_key_down(pf::key::O) && c.player_live) out.kill_player = true;
  // R ends the play in a replay too, but only when no action is assigned to R.
  if (fixed_key_down(pf::key::R)) end_play(c);
  if (c.debug_mode == 1) debug_keys(c, out);
  return out;
}

void replay_record::reset() {
  std::memset(name, 0, sizeof name);
  // The name becomes "---" followed by zeros.
  std::memcpy(name, "---", 3);
  header.fill(0);
  input_log.clear();
}

// The image holds 16 name bytes, then 21 * 4 = 84 header bytes, then the 324000 log bytes, 324100
// bytes in all.
void replay_record::to_bytes(uint8_t out[FILE_SIZE]) const {
  std::vector<uint8_t> head;
  head.reserve(NAME_SIZE + HEADER_INTS * 4);
  head.insert(head.end(), name, name + NAME_SIZE);
  for (int32_t v : header) save_io::put_le32(head, v);
  std::memcpy(out, head.data(), head.size());
  std::memcpy(out + head.size(), input_log.data(), INPUT_LOG_FRAMES);
}

std::vector<uint8_t> replay_record::to_bytes() const {
  std::vector<uint8_t> out(FILE_SIZE);
  to_bytes(out.data());
  return out;
}

bool replay_record::from_bytes(const uint8_t* data, size_t size) {
  // Only the size is checked; the name is copied as stored and need not end in a zero.
  if (data == nullptr || size != FILE_SIZE) return false;
  std::memcpy(name, data, NAME_SIZE);
  for (int i = 0; i < HEADER_INTS; ++i) header[i] = save_io::get_le32(data + NAME_SIZE + 4 * i);
  std::memcpy(input_log.data(), data + NAME_SIZE + 4 * HEADER_INTS, INPUT_LOG_FRAMES);
  return true;
}
