// The per-frame input record of a play, its playback, and the replay record that stores it.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/input.h"

// 90 minutes at 60 frames a second. Index 0 is never used: a play's first frame is 1.
constexpr int INPUT_LOG_FRAMES = 324000;

// A recorded frame: the four direction bits of the input word and play actions 0 to 3.
// The other actions (pause, screenshot...) are read live from the word, never replayed.
constexpr int LOG_ACTION_0 = 0x10;
constexpr int LOG_RECORDED_ACTIONS = 4;

// While a replay's fast-forward key is held, it draws one frame in this many.
constexpr int REPLAY_FAST_FORWARD = 17;

// One byte per play frame. Sized once; positions outside it read 0 and write nothing.
class input_log {
 public:
  input_log() : bytes_(INPUT_LOG_FRAMES, 0) {}
  void clear();
  uint8_t at(int pos) const;
  void put(int pos, uint8_t byte);
  uint8_t* data() { return bytes_.data(); }
  const uint8_t* data() const { return bytes_.data(); }
  static constexpr size_t size() { return INPUT_LOG_FRAMES; }
  bool operator==(const input_log&) const = default;

 private:
  std::vector<uint8_t> bytes_;
};

// The frame after `pos`; at the end of the log the last frame is used again and again.
int next_input_pos(int pos);

// The byte a live frame records for `word`.
uint8_t encode_input_byte(input_flags word, const key_config& keys);

// What the player reads each frame (the play's input object holds these).
struct play_input {
  int input_byte = 0;
  int x_dir = 0;  // -1 left, 1 right
  int y_dir = 0;  // -1 up, 1 down
  std::array<int, LOG_RECORDED_ACTIONS> action = {};
};
// Right wins over left and up over down when both are present.
play_input decode_input_byte(int byte);

// Everything one frame of play input reads and changes outside the input object.
struct play_input_context {
  // game loop
  ::input_log& input_log;
  int& input_pos;
  int& next_scene;
  int& continues_used;
  int replay_playing;  // 1 plays the log back, 0 records into it
  int debug_mode;
  const key_config& keys;
  // the play
  int& close_flag;
  int& draw_skip;
  int& hud_hold;
  int& debug_key_guard;
  int& rank;
  bool player_live;
};

// What the frame asks of the caller besides the fields above.
struct play_input_frame {
  play_input input;
  bool kill_player = false;  // key O with the player LIVE: STATE DEATH, CNT 60
  int vsync_waits = 0;       // debug stalls already waited this frame
};

// One frame of play input: advances input_pos, records `word` or plays the log back,
// decodes the byte and handles the quit, self-destruct, replay and debug keys.
// `word` is this frame's read_input_word.
play_input_frame update_play_input(play_input_context& c, input_flags word);

// One saved replay: a name, 21 header ints and the input log (324,100 bytes on disk).
struct replay_record {
  static constexpr int NAME_SIZE = 16;
  static constexpr int HEADER_INTS = 21;
  static constexpr size_t FILE_SIZE = NAME_SIZE + HEADER_INTS * 4 + INPUT_LOG_FRAMES;

  char name[NAME_SIZE] = {};
  std::array<int32_t, HEADER_INTS> header = {};
  ::input_log input_log;

  replay_record() { reset(); }
  // Name "---", header and log all 0.
  void reset();
  // The file image (little-endian ints), and its parse; parse fails on a wrong size.
  std::vector<uint8_t> to_bytes() const;
  // The same image into FILE_SIZE bytes the caller holds, for one that keeps a buffer for
  // many records rather than a third of a megabyte each.
  void to_bytes(uint8_t out[FILE_SIZE]) const;
  bool from_bytes(const uint8_t* data, size_t size);
};
