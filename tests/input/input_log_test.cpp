/*
 * Tests the per-frame play input path. A frame's input word is packed into one byte of four
 * direction bits and four action bits, stored in an input_log at a clamped position, and decoded
 * back into directions and actions. replay_record wraps that log with a name and a header for the
 * replay file image. fake_play owns a log plus the loop fields that update_play_input reads and
 * writes through a play_input_context, so each test drives frames in order and then inspects those
 * fields. Fixtures clear injected platform keys before and after each test, so keys pressed in one
 * test are released before the next.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "core/input_log.h"
#include "platform/input.h"

namespace {

// A default-constructed key_config yields no menu bits, so the tests start from the assignment
// reset_key_config gives.
key_config default_keys() {
  key_config keys;
  reset_key_config(keys);
  return keys;
}

// Direction bits pass through unchanged, so each word equals its byte. The next test's 0x9A case
// fixes IN_DOWN at 1, IN_LEFT at 2, IN_RIGHT at 4 and IN_UP at 8. So case 9 (down and up) gives y
// -1 because up wins, and case 6 (left and right) gives x 1.
TEST(InputLogEncoding, EveryDirectionCombination) {
  const key_config keys = default_keys();
  // {bits, x, y}: right wins over left, up over down.
  const struct {
    int bits, x, y;
  } cases[] = {
      {0, 0, 0},   {1, 0, 1},   {2, -1, 0},  {3, -1, 1},  {4, 1, 0},   {5, 1, 1},
      {6, 1, 0},   {7, 1, 1},   {8, 0, -1},  {9, 0, -1},  {10, -1, -1}, {11, -1, -1},
      {12, 1, -1}, {13, 1, -1}, {14, 1, -1}, {15, 1, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bits);
    const uint8_t byte = encode_input_byte(c.bits, keys);
    EXPECT_EQ(byte, c.bits);
    const play_input in = decode_input_byte(byte);
    EXPECT_EQ(in.input_byte, c.bits);
    EXPECT_EQ(in.x_dir, c.x);
    EXPECT_EQ(in.y_dir, c.y);
    EXPECT_EQ(in.action, (std::array<int, 4>{0, 0, 0, 0}));
  }
}

// Action bits land in the high nibble: attack 0x10, VoBurn 0x20, play 2 0x40, play 3 0x80. Play
// actions 4 and up and all menu bits are dropped, and 0xFFFF keeps all eight bits as 0xFF. The
// mixed case is 0x80 | 0x10 | 0x0A, where 0x0A is up and left.
TEST(InputLogEncoding, OnlyPlayActionsZeroToThreeAreRecorded) {
  const key_config keys = default_keys();
  const struct {
    int word;
    int byte;
    std::array<int, 4> action;
  } cases[] = {
      {PLAY_ATTACK, 0x10, {1, 0, 0, 0}},
      {PLAY_VOBURN, 0x20, {0, 1, 0, 0}},
      {PLAY_2, 0x40, {0, 0, 1, 0}},
      {PLAY_3, 0x80, {0, 0, 0, 1}},
      {PLAY_ATTACK | PLAY_3 | IN_UP | IN_LEFT, 0x9A, {1, 0, 0, 1}},
      {PLAY_4 | PLAY_PAUSE | PLAY_6 | PLAY_SCREEN_SHOT, 0, {0, 0, 0, 0}},
      {MENU_OK | MENU_BACK | MENU_CANCEL | MENU_DELETE, 0, {0, 0, 0, 0}},
      {0xFFFF, 0xFF, {1, 1, 1, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    const uint8_t byte = encode_input_byte(c.word, keys);
    EXPECT_EQ(byte, c.byte);
    EXPECT_EQ(decode_input_byte(byte).action, c.action);
  }
}

// next_input_pos adds one and clamps into 0 to INPUT_LOG_FRAMES - 1, which these values show to be
// 323999. A huge or negative position lands on an end instead of wrapping.
TEST(InputLogEncoding, PositionStaysInsideTheLog) {
  EXPECT_EQ(next_input_pos(0), 1);
  EXPECT_EQ(next_input_pos(323997), 323998);
  EXPECT_EQ(next_input_pos(323998), 323999);
  EXPECT_EQ(next_input_pos(323999), 323999);
  EXPECT_EQ(next_input_pos(1 << 30), 323999);
  EXPECT_EQ(next_input_pos(-100), 0);
}

// put outside 0 to INPUT_LOG_FRAMES - 1 stores nothing and at there reads 0, so the log still
// equals a fresh one.
TEST(InputLogEncoding, AccessOutsideTheLogIsHarmless) {
  input_log log;
  log.put(-1, 7);
  log.put(INPUT_LOG_FRAMES, 7);
  EXPECT_EQ(log.at(-1), 0);
  EXPECT_EQ(log.at(INPUT_LOG_FRAMES), 0);
  EXPECT_EQ(log, input_log());
}

// A game loop and a play, as far as play input touches them.
struct fake_play {
  // Each fake_play brings a fresh log equal to input_log(), and p = fake_play() moves a new one
  // in.
  std::unique_ptr<input_log> log = std::make_unique<input_log>();
  key_config keys = default_keys();
  // next_scene starts at 1 so that a quit, which sets it to 0, shows. rank 50 sits inside the 0 to
  // 100 range the debug keys keep.
  int input_pos = 0, next_scene = 1, continues_used = 3;
  int close_flag = 0, draw_skip = 0, hud_hold = 1, key_guard = 0, rank = 50;
  int replay_playing = 0, debug_mode = 0;
  bool player_live = true;

  play_input_frame frame(input_flags word) {
    // The brace list follows the member order of play_input_context. The tests read close_flag,
    // draw_skip and the others from this struct after each frame, so the context writes through to
    // these fields.
    play_input_context c{*log,       input_pos, next_scene, continues_used, replay_playing,
                         debug_mode, keys,      close_flag, draw_skip,      hud_hold,
                         key_guard,  rank,      player_live};
    return update_play_input(c, word);
  }
};

class PlayInput : public ::testing::Test {
 protected:
  void SetUp() override { pf::clear_injected(); }
  void TearDown() override { pf::clear_injected(); }
  fake_play p;
};

TEST_F(PlayInput, PlaybackReproducesTheRecordedWords) {
  // Each frame first advances input_pos and then stores its byte, so eight frames fill indexes 1
  // to 8 and leave index 0 at zero.
  const std::vector<input_flags> words = {
      0, IN_LEFT | IN_RIGHT, IN_UP | PLAY_ATTACK, IN_DOWN | IN_UP | PLAY_VOBURN | PLAY_PAUSE,
      PLAY_2 | PLAY_3 | MENU_OK, IN_RIGHT | PLAY_SCREEN_SHOT, 0xFFFF, IN_LEFT};
  std::vector<play_input> live;
  for (input_flags w : words) live.push_back(p.frame(w).input);
  EXPECT_EQ(p.input_pos, static_cast<int>(words.size()));
  EXPECT_EQ(p.log->at(0), 0);  // the first frame is index 1
  EXPECT_EQ(p.log->at(2), IN_LEFT | IN_RIGHT);
  EXPECT_EQ(live[1].x_dir, 1);  // left and right together: right

  // Rewinding input_pos to 0 makes the next eight frames read indexes 1 to 8 back, whatever word
  // is passed in.
  p.replay_playing = 1;
  p.input_pos = 0;
  for (size_t i = 0; i < words.size(); ++i) {
    SCOPED_TRACE(i);
    const play_input r = p.frame(0).input;  // live keys do not reach a replay
    EXPECT_EQ(r.input_byte, live[i].input_byte);
    EXPECT_EQ(r.x_dir, live[i].x_dir);
    EXPECT_EQ(r.y_dir, live[i].y_dir);
    EXPECT_EQ(r.action, live[i].action);
  }
  EXPECT_EQ(p.close_flag, 0);
  EXPECT_EQ(p.next_scene, 1);
}

// From position 0 the frame advances to index 1 and plays back 0x15 (attack, right and down)
// instead of the live word.
TEST_F(PlayInput, ReplayWordsDoNotChangeTheLog) {
  p.log->put(1, 0x15);
  p.replay_playing = 1;
  EXPECT_EQ(p.frame(PLAY_3 | IN_UP).input.input_byte, 0x15);
  EXPECT_EQ(p.log->at(1), 0x15);
}

TEST_F(PlayInput, PlayLongerThanTheLogKeepsTheLastFrame) {
  // From 323997 the frames land on 323998 and then three times on 323999. Each later write
  // overwrites the last slot, so it ends with PLAY_ATTACK's 0x10.
  p.input_pos = INPUT_LOG_FRAMES - 3;
  p.frame(IN_UP);      // 323998
  p.frame(IN_DOWN);    // 323999
  p.frame(IN_LEFT);    // 323999 again
  p.frame(PLAY_ATTACK);
  EXPECT_EQ(p.input_pos, INPUT_LOG_FRAMES - 1);
  EXPECT_EQ(p.log->at(INPUT_LOG_FRAMES - 2), IN_UP);
  EXPECT_EQ(p.log->at(INPUT_LOG_FRAMES - 1), 0x10);

  p.replay_playing = 1;
  // Playback from 323998 reaches 323999 and stays there, so attack repeats on every frame.
  p.input_pos = INPUT_LOG_FRAMES - 2;
  for (int i = 0; i < 5; ++i) EXPECT_EQ(p.frame(0).input.action[0], 1) << i;
}

// The stop is checked after input_pos advances, so frames 1 to 60 leave the replay running and
// frame 61 closes it. The play is rebuilt so each stop key starts at position 0.
TEST_F(PlayInput, OkOrCancelEndsAReplayOnlyAfterFrame60) {
  for (input_flags stop : {MENU_OK, MENU_CANCEL}) {
    SCOPED_TRACE(stop);
    p = fake_play();
    p.replay_playing = 1;
    for (int f = 1; f <= 60; ++f) {
      p.frame(stop);
      ASSERT_EQ(p.close_flag, 0) << f;
    }
    p.frame(stop);
    EXPECT_EQ(p.input_pos, 61);
    EXPECT_EQ(p.close_flag, 1);
    EXPECT_EQ(p.next_scene, 0);
  }
}

// Position 100 is past the replay threshold, yet OK, CANCEL and BACK neither end a live play nor
// fast-forward it.
TEST_F(PlayInput, OkDuringALivePlayDoesNotEndIt) {
  p.input_pos = 100;
  p.frame(MENU_OK | MENU_CANCEL | MENU_BACK);
  EXPECT_EQ(p.close_flag, 0);
  EXPECT_EQ(p.draw_skip, 0);
}

// Holding BACK counts draw_skip 1, 2, ... 16, then 0, then 1 again. Releasing it resets the count
// in the same frame.
TEST_F(PlayInput, BackFastForwardsAReplayBy17) {
  p.replay_playing = 1;
  std::vector<int> skips;
  for (int f = 0; f < 18; ++f) {
    p.frame(MENU_BACK);
    skips.push_back(p.draw_skip);
  }
  EXPECT_EQ(skips[0], 1);
  EXPECT_EQ(skips[15], 16);
  EXPECT_EQ(skips[16], 0);  // every 17th frame is drawn
  EXPECT_EQ(skips[17], 1);
  p.frame(0);
  EXPECT_EQ(p.draw_skip, 0);  // released: normal speed at once
  EXPECT_EQ(p.close_flag, 0);
}

// O sets kill_player only while player_live is true. R ends the play, live or replay, by setting
// close_flag to 1 and next_scene to 0.
TEST_F(PlayInput, KeyRQuitsAndKeyOBlowsUpOnlyALivePlayer) {
  pf::inject_key(pf::key::O, true);
  EXPECT_TRUE(p.frame(0).kill_player);
  p.player_live = false;
  EXPECT_FALSE(p.frame(0).kill_player);
  EXPECT_EQ(p.close_flag, 0);

  pf::inject_key(pf::key::O, false);
  pf::inject_key(pf::key::R, true);
  p.replay_playing = 1;  // in a replay too
  p.frame(0);
  EXPECT_EQ(p.close_flag, 1);
  EXPECT_EQ(p.next_scene, 0);
}

// O (self-destruct) and R (quit) hold while the player left them free; a key given to a play
// or menu action is that action alone. Menu columns 4 to 7 are never read: codes there
// assign nothing.
TEST_F(PlayInput, FixedKeysOAndRStandAsideForAssignedKeys) {
  constexpr int O = pf::key::O, R = pf::key::R;
  // In row 1 both codes sit in unread menu columns, so O and R stay free and both act in the same
  // replay frame. In row 2 O and R are attack and VoBurn, recorded as 0x10 | 0x20 = 0x30. In row 3
  // R is menu BACK, which fast-forwards the replay to draw_skip 1 and no longer quits. In row 4 O
  // is menu CANCEL, which does not end a live play, while the free R does.
  const struct {
    const char* name;
    int play_col_o, play_col_r;  // -1: not in the play table
    int menu_col_o, menu_col_r;  // -1: not in the menu table
    int replay;
    bool kill, ends;
    int byte;       // the frame's recorded (or played back) byte
    int draw_skip;  // a replay fast-forwards while BACK is held
  } cases[] = {
      {"free, codes in unread menu columns, replay", -1, -1, 4, 5, 1, true, true, 0, 0},
      {"O attack, R VoBurn, live", 0, 1, -1, -1, 0, false, false, 0x30, 0},
      {"R menu BACK, O free, replay", -1, -1, -1, 1, 1, true, false, 0, 1},
      {"O menu CANCEL, R free, live", -1, -1, 2, -1, 0, false, true, 0, 0},
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(t.name);
    p = fake_play();
    p.replay_playing = t.replay;
    // Writes the code into the key row of the given column; -1 leaves the table as
    // reset_key_config made it.
    auto put = [](key_table& table, int col, int code) {
      if (col >= 0) table[KEY_ROW_KEY][static_cast<size_t>(col)] = code;
    };
    put(p.keys.play_key_table, t.play_col_o, O);
    put(p.keys.play_key_table, t.play_col_r, R);
    put(p.keys.menu_key_table, t.menu_col_o, O);
    put(p.keys.menu_key_table, t.menu_col_r, R);
    pf::inject_key(O, true);
    pf::inject_key(R, true);
    // Frame 1: too early for a replay's OK/CANCEL stop, so only R can end it.
    const play_input_frame f = p.frame(input_word_from(p.keys, 0));
    pf::clear_injected();
    EXPECT_EQ(f.kill_player, t.kill);
    EXPECT_EQ(p.close_flag, t.ends ? 1 : 0);
    EXPECT_EQ(p.next_scene, t.ends ? 0 : 1);
    EXPECT_EQ(f.input.input_byte, t.byte);
    // A replay leaves the log untouched, so index 1 stays 0; a live frame records its byte there.
    EXPECT_EQ(p.log->at(1), t.replay ? 0 : t.byte);
    EXPECT_EQ(p.draw_skip, t.draw_skip);
  }
}

// Without debug_mode, holding P, F4 and Y changes nothing.
TEST_F(PlayInput, DebugKeysNeedDebugMode) {
  for (int k : {pf::key::P, pf::key::F4, pf::key::Y}) pf::inject_key(k, true);
  p.frame(0);
  EXPECT_EQ(p.hud_hold, 1);
  EXPECT_EQ(p.rank, 50);
  EXPECT_EQ(p.draw_skip, 0);
}

TEST_F(PlayInput, DebugKeys) {
  // P flips hud_hold and sets key_guard to 20. While key_guard is nonzero a held P flips nothing,
  // so the test clears it by hand before the second flip.
  p.debug_mode = 1;
  pf::inject_key(pf::key::P, true);
  p.frame(0);
  EXPECT_EQ(p.hud_hold, 0);
  EXPECT_EQ(p.key_guard, 20);
  p.frame(0);  // the guard holds it
  EXPECT_EQ(p.hud_hold, 0);
  p.key_guard = 0;
  p.frame(0);
  EXPECT_EQ(p.hud_hold, 1);
  pf::inject_key(pf::key::P, false);

  // F4 raises rank by one a frame and stops at 100, so 99 becomes 100 after two frames. With left
  // Control held it lowers rank instead and stops at 0.
  pf::inject_key(pf::key::F4, true);
  p.rank = 99;
  p.frame(0);
  p.frame(0);
  EXPECT_EQ(p.rank, 100);
  pf::inject_key(pf::key::LCONTROL, true);
  p.rank = 1;
  p.frame(0);
  p.frame(0);
  EXPECT_EQ(p.rank, 0);
  pf::inject_key(pf::key::F4, false);

  // With left Control still held, F1 returns 24 vsync waits and sets continues_used to 0.
  pf::inject_key(pf::key::F1, true);
  EXPECT_EQ(p.frame(0).vsync_waits, 24);
  EXPECT_EQ(p.continues_used, 0);
  pf::inject_key(pf::key::LCONTROL, false);
  pf::inject_key(pf::key::F1, false);
}

// Holding Y counts draw_skip 1 to 32 and then wraps to 0, so 33 frames end at 0 and the 34th gives
// 1. Releasing Y resets it, and in a replay Y does nothing.
TEST_F(PlayInput, DebugFastForwardOnlyInALivePlay) {
  p.debug_mode = 1;
  pf::inject_key(pf::key::Y, true);
  for (int f = 0; f < 33; ++f) p.frame(0);
  EXPECT_EQ(p.draw_skip, 0);  // wrapped at 33
  p.frame(0);
  EXPECT_EQ(p.draw_skip, 1);
  pf::inject_key(pf::key::Y, false);
  p.frame(0);
  EXPECT_EQ(p.draw_skip, 0);

  p.replay_playing = 1;
  pf::inject_key(pf::key::Y, true);
  p.frame(0);
  EXPECT_EQ(p.draw_skip, 0);
}

// reset writes "---" into the name and zeros up to NAME_SIZE, zeros all 21 header ints and clears
// the log.
TEST(ReplayRecord, ResetAndFileImage) {
  auto rec = std::make_unique<replay_record>();
  rec->header[3] = 7;
  rec->input_log.put(1, 0x11);
  std::memcpy(rec->name, "ABCDEFGHIJKLMNOP", 16);
  rec->reset();
  EXPECT_STREQ(rec->name, "---");
  for (int i = 3; i < replay_record::NAME_SIZE; ++i) EXPECT_EQ(rec->name[i], 0);
  EXPECT_EQ(rec->header, (std::array<int32_t, 21>{}));
  EXPECT_EQ(rec->input_log, input_log());

  rec->header[0] = 0x01020304;
  rec->header[20] = -2;
  rec->input_log.put(1, 0x9A);
  rec->input_log.put(INPUT_LOG_FRAMES - 1, 0x55);
  // The image is 100 head bytes (16 name bytes, then 21 int32s low byte first) followed by the
  // 324000 log bytes, 324100 in all. header[0] fills bytes 16 to 19 starting with 0x04. header[20]
  // = -2 fills 96 to 99 as FE FF FF FF, and log index 1 is byte 101.
  const std::vector<uint8_t> b = rec->to_bytes();
  ASSERT_EQ(b.size(), 324100u);
  EXPECT_EQ(b[0], '-');
  EXPECT_EQ(b[16], 0x04);
  EXPECT_EQ(b[19], 0x01);
  EXPECT_EQ(b[96], 0xFE);
  EXPECT_EQ(b[99], 0xFF);
  EXPECT_EQ(b[100 + 1], 0x9A);
  EXPECT_EQ(b[324099], 0x55);

  auto back = std::make_unique<replay_record>();
  // from_bytes accepts only the exact image size and refuses a null pointer.
  ASSERT_TRUE(back->from_bytes(b.data(), b.size()));
  EXPECT_EQ(back->header, rec->header);
  EXPECT_EQ(back->input_log, rec->input_log);
  EXPECT_EQ(std::memcmp(back->name, rec->name, 16), 0);

  EXPECT_FALSE(back->from_bytes(b.data(), b.size() - 1));
  EXPECT_FALSE(back->from_bytes(nullptr, b.size()));
}

// The game loop keeps a member named like the type.
struct loop_like {
  ::input_log input_log;
  int input_pos = 0;
};

// input_log copies by plain assignment in both directions. After clear the loop reads 0 at index
// 5, and copying back restores 0x33.
TEST(ReplayRecord, CopiesIntoAndOutOfTheLoop) {
  auto loop = std::make_unique<loop_like>();
  auto rec = std::make_unique<replay_record>();
  loop->input_log.put(5, 0x33);
  rec->input_log = loop->input_log;
  EXPECT_EQ(rec->input_log.at(5), 0x33);
  loop->input_log.clear();
  EXPECT_EQ(loop->input_log.at(5), 0);
  loop->input_log = rec->input_log;
  EXPECT_EQ(loop->input_log.at(5), 0x33);
}

}  // namespace
