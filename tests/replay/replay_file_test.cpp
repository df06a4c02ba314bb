// The replay file: the byte layout of a captured run, the default record of an empty slot,
// the restore before a playback, the slot list's lines, and damaged slot files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../support/unreadable_file.h"
#include "core/save_data.h"
#include "core/stage_count.h"
#include "replay_fixture.h"

namespace {

using namespace replay_keys;

int32_t le32_at(const std::vector<uint8_t>& b, size_t off) {
  return static_cast<int32_t>(uint32_t(b[off]) | uint32_t(b[off + 1]) << 8 | uint32_t(b[off + 2]) << 16 |
                              uint32_t(b[off + 3]) << 24);
}

void set_le32(std::vector<uint8_t>& b, size_t off, int32_t v) {
  for (int i = 0; i < 4; ++i) b[off + static_cast<size_t>(i)] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
}

// The default record as the file holds it, spelled out by offset.
std::vector<uint8_t> default_file_image() {
  std::vector<uint8_t> b(324100, 0);
  std::memcpy(b.data(), "NANASHI", 7);
  const int32_t ints[] = {2, 9, 0, 27, 0, 1, 1, 1900, 1, 1, 0};
  for (size_t i = 0; i < 11; ++i) set_le32(b, 16 + 4 * i, ints[i]);
  return b;
}

class ReplayFile : public replay_fixture {};

TEST_F(ReplayFile, EveryMissingSlotIsCreatedWithTheDefaultRecordAndShownAsEmpty) {
  menu_replay_load m;
  open_screen(m);
  const std::vector<uint8_t> expected = default_file_image();
  // Score, name, type, mode and date in their columns.
  const std::string line = std::string(9, ' ') + "0  " + std::string(10, ' ') + "NANASHI  " +
                           std::string(8, ' ') + "---  EASY" + std::string(9, ' ') + "  1900/01/01";
  for (int slot = 1; slot <= 24; ++slot) {
    SCOPED_TRACE(slot);
    EXPECT_EQ(slot_bytes(slot), expected);
    EXPECT_EQ(m.slot_states[static_cast<size_t>(slot - 1)], slot_state::empty);
    EXPECT_EQ(replay_slot_line(m.slot_headers[static_cast<size_t>(slot - 1)],
                               m.slot_names[static_cast<size_t>(slot - 1)]),
              line);
  }
  EXPECT_FALSE(std::filesystem::exists(slot_file(25)));
  EXPECT_FALSE(std::filesystem::exists(slot_file(0)));
}

TEST_F(ReplayFile, CaptureFillsEveryFieldAtItsOffset) {
  game_loop& g = loop();
  std::memcpy(g.save_data.player_name, "ABCDEFGHIJKLMNO", 16);  // 15 letters and the zero
  g.game_mode = 8;
  g.sc_stage = 2;
  g.current_result.run_tally[7] = 98765;
  g.character = 5;
  g.sel_stage = 3;
  g.sel_section = 2;
  g.save_data.support_levels = {1, 2, 3, 0, 0, 1};
  g.save_data.weapon_slots = {0, 6, 12, -1};
  g.input_log.clear();
  g.input_log.put(1, 0x15);  // down, right and play action 0
  g.input_log.put(100, 0x80);
  g.input_log.put(INPUT_LOG_FRAMES - 1, 0x0f);
  std::tm date{};
  date.tm_year = 2026 - 1900;
  date.tm_mon = 11;
  date.tm_mday = 12;

  replay_record r;
  capture_replay(r, g, date);
  const std::vector<uint8_t> b = r.to_bytes();
  ASSERT_EQ(b.size(), 324100u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.data()), 16), std::string("ABCDEFGHIJKLMNO\0", 16));
  const int32_t ints[21] = {8, 2, 98765, 5, 0, 3, 2, 2026, 12, 12, 0, 1, 2, 3, 0, 0, 1, 0, 6, 12, -1};
  for (size_t i = 0; i < 21; ++i) EXPECT_EQ(le32_at(b, 16 + 4 * i), ints[i]) << "int " << i;
  EXPECT_EQ(b[100 + 0], 0);
  EXPECT_EQ(b[100 + 1], 0x15);
  EXPECT_EQ(b[100 + 100], 0x80);
  EXPECT_EQ(b[100 + 101], 0);
  EXPECT_EQ(b[324099], 0x0f);

  // A name that fills all 16 bytes keeps 15 and its zero.
  std::memcpy(g.save_data.player_name, "PPPPPPPPPPPPPPPP", 16);
  capture_replay(r, g, date);
  EXPECT_EQ(std::string(r.name, 16), std::string("PPPPPPPPPPPPPPP\0", 16));
}

TEST_F(ReplayFile, RestoreSetsUpThePlayAsTheModeSelectWould) {
  struct restore_case {
    int mode, sc_stage, mode_flag;
  };
  const restore_case cases[] = {{2, 9, 0}, {3, 9, 0}, {4, 9, 1}, {6, 9, 0}, {8, 4, 0}};
  for (const restore_case& c : cases) {
    SCOPED_TRACE(c.mode);
    game_loop& g = loop();
    // What a previous run left behind.
    g.mode_flag = 1 - c.mode_flag;
    g.loop_number = 3;
    g.sel_loop = 3;
    g.sel_rank = 80;
    g.continues_used = 2;
    g.ending_reached = 1;
    g.replay_playing = 0;
    g.input_pos = 500;
    next_scene = SCENE_REPLAY_LOAD;
    replay_record r = playable_replay();
    r.header[RH_GAME_MODE] = c.mode;
    r.header[RH_SC_STAGE] = c.sc_stage;
    r.header[RH_SUPPORT + 1] = 1;
    r.header[RH_EQUIP + 3] = -1;
    ASSERT_TRUE(replay_playable(r, g));
    const auto owned_support = g.save_data.support_levels;
    const auto owned_slots = g.save_data.weapon_slots;
    restore_replay(r, g);
    EXPECT_EQ(g.game_mode, c.mode);
    EXPECT_EQ(g.sc_stage, c.sc_stage);
    EXPECT_EQ(g.character, 2);
    EXPECT_EQ(g.sel_stage, 4);
    EXPECT_EQ(g.sel_section, 1);
    // The record's equipment is the playback's own; the player's stays as it was.
    ASSERT_TRUE(g.playback_setup.has_value());
    EXPECT_EQ(g.playback_setup->support_levels[1], 1);
    EXPECT_EQ(g.playback_setup->weapon_slots[1], 6);
    EXPECT_EQ(g.playback_setup->weapon_slots[3], -1);
    EXPECT_EQ(g.save_data.support_levels, owned_support);
    EXPECT_EQ(g.save_data.weapon_slots, owned_slots);
    EXPECT_TRUE(g.input_log == r.input_log);
    EXPECT_EQ(g.mode_flag, c.mode_flag);
    EXPECT_EQ(g.loop_number, 0);
    EXPECT_EQ(g.sel_loop, 0);
    EXPECT_EQ(g.sel_rank, 16);
    EXPECT_EQ(g.ending_reached, 0);
    EXPECT_EQ(g.replay_playing, 1);
    EXPECT_EQ(g.input_pos, 0);
    EXPECT_EQ(next_scene, SCENE_GAME_MAIN);
  }
}

// The continue count a play starts with (the fixed fighters' bomb stock and stage 6's escorts
// read it) is not in the record: the restore gives the one the stage select and the continue
// screen gave the recorded play, from where it started and the stage select's stage.
TEST_F(ReplayFile, RestoreGivesThePlayTheContinueCountOfTheRecordedRun) {
  struct continue_case {
    const char* run;
    int mode, sc_stage, stage, section, continues;
  };
  const continue_case cases[] = {
      {"MHN Hard from the character select", 4, 9, 1, 0, 0},
      {"stage select, stage 1 section 0", 3, 0, 1, 0, 0},
      {"stage select, stage 1 section 2", 2, 0, 1, 2, 1},
      {"stage select, the last stage", 3, STAGE_COUNT - 1, STAGE_COUNT, 0, 1},
      {"stage select, stage 3 section 1", 8, 2, 3, 1, 1},
      {"Very Hard continued in stage 1 section 3", 2, 0, 1, 3, 1},
      {"continued at stage 4 after a start at stage 1", 3, 0, 4, 0, 1},
      {"continued at stage 5 after a start at stage 2", 8, 1, 5, 0, 2},
      {"continued in the next loop's stage 2 after a start at the last stage", 6, STAGE_COUNT - 1, 2, 0, 2},
  };
  for (const continue_case& c : cases) {
    SCOPED_TRACE(c.run);
    game_loop& g = loop();
    g.continues_used = 7;
    replay_record r = playable_replay();
    r.header[RH_GAME_MODE] = c.mode;
    r.header[RH_SC_STAGE] = c.sc_stage;
    r.header[RH_START_STAGE] = c.stage;
    r.header[RH_START_SECTION] = c.section;
    ASSERT_TRUE(replay_playable(r, g));
    restore_replay(r, g);
    EXPECT_EQ(g.continues_used, c.continues);
  }
}

TEST(ReplayModeName, ByGameModeAndScoreAttackStage) {
  struct name_case {
    int mode, sc_stage;
    const char* name;
  };
  const name_case cases[] = {
      {1, 9, "VERY EASY"},    {2, 9, "EASY"},         {3, 9, "NORMAL"},        {4, 9, "HARD_01"},
      {5, 9, "HARD_02"},      {6, 9, "EXTRA_01"},     {7, 9, "EXTRA_02"},      {8, 0, "SC ATTACK 01"},
      {8, 2, "SC ATTACK 03"}, {8, 6, "SC ATTACK 07"}, {8, 7, "-------"},       {8, 9, "-------"},
      {8, -1, "-------"},     {0, 0, "-------"},      {9, 2, "-------"},       {INT_MIN, 0, "-------"},
      {3, 2, "NORMAL"},  // the stage counts only in score attack
  };
  for (const name_case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mode << " " << c.sc_stage);
    EXPECT_STREQ(replay_mode_name(c.mode, c.sc_stage), c.name);
  }
}

TEST_F(ReplayFile, WrittenFileReadsBackAsTheSameRecord) {
  const replay_record r = playable_replay();
  ASSERT_TRUE(write_replay_file("save\\replay_07.dat", r));
  EXPECT_EQ(slot_bytes(7), r.to_bytes());
  replay_record back;
  ASSERT_EQ(read_replay_file("save\\replay_07.dat", back), replay_read::ok);
  EXPECT_EQ(back.to_bytes(), r.to_bytes());
  EXPECT_EQ(temporary_files(), 0);
}

// A slot file of any content: what the list shows, whether the load screen plays it, and
// that neither the scan nor the load changes the file.
// What choosing a slot does: start its playback, show the read error, or (an empty slot)
// only sound the cancel.
enum class on_load { plays, error, silent };

struct damaged_case {
  const char* name;
  std::vector<uint8_t> bytes;
  slot_state state;
  on_load load;
  std::string shown_name;
};

std::vector<uint8_t> with_int(int index, int32_t v) {
  replay_record r = playable_replay();
  r.header[static_cast<size_t>(index)] = v;
  return r.to_bytes();
}

std::vector<uint8_t> resized(size_t n) {
  std::vector<uint8_t> b = playable_replay().to_bytes();
  b.resize(n, 0x5a);
  return b;
}

TEST_F(ReplayFile, DamagedSlotFilesShowAsEmptyOrAreRefusedAndNeverChange) {
  std::vector<uint8_t> no_zero = playable_replay().to_bytes();
  std::memset(no_zero.data(), 'W', 16);
  std::vector<uint8_t> all_min = playable_replay().to_bytes();
  for (size_t off = 16; off < 100; off += 4) set_le32(all_min, off, INT_MIN);
  std::vector<uint8_t> all_max = playable_replay().to_bytes();
  for (size_t off = 16; off < 100; off += 4) set_le32(all_max, off, INT_MAX);

  const damaged_case cases[] = {
      {"whole and playable", playable_replay().to_bytes(), slot_state::saved, on_load::plays, "PILOT"},
      {"name without its zero byte", no_zero, slot_state::saved, on_load::plays, "WWWWWWWWWWWWWWWW"},
      {"empty file", {}, slot_state::damaged, on_load::error, "NANASHI"},
      {"name and half the header", resized(56), slot_state::damaged, on_load::error, "NANASHI"},
      {"header only", resized(100), slot_state::damaged, on_load::error, "NANASHI"},
      {"one byte short", resized(324099), slot_state::damaged, on_load::error, "NANASHI"},
      // A record followed by bytes that are no trailer: the list shows its header, the load
      // refuses it (it would play another run than the one recorded).
      {"one byte long", resized(324101), slot_state::saved, on_load::error, "PILOT"},
      {"a trailer's size of other bytes", resized(324100 + REPLAY_TRAILER_SIZE), slot_state::saved, on_load::error, "PILOT"},
      {"as long as a slot may be", resized(324100 + REPLAY_TRAILER_ROOM), slot_state::saved, on_load::error, "PILOT"},
      {"longer than any trailer", resized(324100 + REPLAY_TRAILER_ROOM + 1), slot_state::damaged, on_load::error, "NANASHI"},
      {"twice the size", resized(648200), slot_state::damaged, on_load::error, "NANASHI"},
      {"the default record", default_file_image(), slot_state::empty, on_load::silent, "NANASHI"},
      {"tutorial mode", with_int(RH_GAME_MODE, 0), slot_state::saved, on_load::error, "PILOT"},
      {"unselectable mode 5", with_int(RH_GAME_MODE, 5), slot_state::saved, on_load::error, "PILOT"},
      {"unselectable mode 7", with_int(RH_GAME_MODE, 7), slot_state::saved, on_load::error, "PILOT"},
      {"mode far out", with_int(RH_GAME_MODE, INT_MAX), slot_state::saved, on_load::error, "PILOT"},
      {"stage select's score-attack stage in another mode", with_int(RH_SC_STAGE, 2), slot_state::saved, on_load::plays, "PILOT"},
      {"score-attack stage past the last", with_int(RH_SC_STAGE, STAGE_COUNT), slot_state::saved, on_load::error, "PILOT"},
      {"score-attack stage -1", with_int(RH_SC_STAGE, -1), slot_state::saved, on_load::error, "PILOT"},
      {"character 6", with_int(RH_CHARACTER, 6), slot_state::saved, on_load::error, "PILOT"},
      {"character -1", with_int(RH_CHARACTER, -1), slot_state::saved, on_load::error, "PILOT"},
      {"stage 0", with_int(RH_START_STAGE, 0), slot_state::saved, on_load::error, "PILOT"},
      {"the last stage", with_int(RH_START_STAGE, STAGE_COUNT), slot_state::saved, on_load::plays, "PILOT"},
      {"stage past the last", with_int(RH_START_STAGE, STAGE_COUNT + 1), slot_state::saved, on_load::error, "PILOT"},
      {"section -1", with_int(RH_START_SECTION, -1), slot_state::saved, on_load::error, "PILOT"},
      {"section 4", with_int(RH_START_SECTION, 4), slot_state::saved, on_load::error, "PILOT"},
      {"support level beyond the shop", with_int(RH_SUPPORT + 2, 99), slot_state::saved, on_load::error, "PILOT"},
      {"negative support level", with_int(RH_SUPPORT, -1), slot_state::saved, on_load::error, "PILOT"},
      {"weapon slot past the inventory", with_int(RH_EQUIP, 1024), slot_state::saved, on_load::error, "PILOT"},
      {"weapon slot -2", with_int(RH_EQUIP + 3, -2), slot_state::saved, on_load::error, "PILOT"},
      {"every header int the lowest", all_min, slot_state::saved, on_load::error, "PILOT"},
      {"every header int the highest", all_max, slot_state::saved, on_load::error, "PILOT"},
  };
  // Score attack keeps its own stage numbers.
  {
    replay_record r = playable_replay();
    r.header[RH_GAME_MODE] = 8;
    r.header[RH_SC_STAGE] = STAGE_COUNT - 1;
    ASSERT_TRUE(replay_playable(r, loop()));
    r.header[RH_SC_STAGE] = STAGE_COUNT;
    EXPECT_FALSE(replay_playable(r, loop()));
    r.header[RH_SC_STAGE] = 9;
    EXPECT_FALSE(replay_playable(r, loop()));
  }
  for (const damaged_case& c : cases) {
    SCOPED_TRACE(c.name);
    put_slot(3, c.bytes);
    next_scene = SCENE_REPLAY_LOAD;
    loop().game_mode = 99;
    loop().input_log.clear();
    menu_replay_load m;
    open_screen(m);
    EXPECT_EQ(slot_bytes(3), c.bytes);
    EXPECT_EQ(m.slot_states[2], c.state);
    const std::string line = replay_slot_line(m.slot_headers[2], m.slot_names[2]);
    EXPECT_LT(line.size(), 128u);
    EXPECT_NE(line.find(c.shown_name), std::string::npos) << line;

    to_row(m, 3);
    forget_sounds();
    testing::internal::CaptureStderr();
    step(m, {OK});
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(slot_bytes(3), c.bytes);
    if (c.load == on_load::plays) {
      EXPECT_EQ(err.find("ファイル読み込みエラー"), std::string::npos);
      EXPECT_TRUE(played(SE_SELECT_OK));
      EXPECT_EQ(next_scene, SCENE_GAME_MAIN);
      EXPECT_EQ(m.fade_state, 2);
      EXPECT_EQ(loop().replay_playing, 1);
    } else {
      if (c.load == on_load::error) {
        EXPECT_NE(err.find("ファイル読み込みエラー"), std::string::npos);
        EXPECT_NE(err.find("エラー"), std::string::npos);
      } else {
        EXPECT_EQ(err, "");
        EXPECT_TRUE(played(SE_SELECT_CANCEL));
        EXPECT_FALSE(played(SE_SELECT_OK));
      }
      // Nothing is handed to a play; the list stays open for another choice.
      EXPECT_EQ(next_scene, SCENE_REPLAY_LOAD);
      EXPECT_EQ(m.fade_state, 1);
      EXPECT_EQ(loop().game_mode, 99);
      EXPECT_EQ(loop().input_log.at(1), 0);
      EXPECT_EQ(m.input_latch, 1);
    }
  }
}

// A folder where a slot file should be: the scan cannot read or create it, the row shows
// the default values, and loading it shows the read error.
TEST_F(ReplayFile, AFolderInPlaceOfASlotFile) {
  std::filesystem::create_directories(slot_file(9) / "inside");
  menu_replay_load m;
  open_screen(m);
  EXPECT_NE(m.slot_states[8], slot_state::saved);
  EXPECT_STREQ(m.slot_names[8], "NANASHI");
  EXPECT_TRUE(std::filesystem::is_directory(slot_file(9)));
  to_row(m, 9);
  testing::internal::CaptureStderr();
  step(m, {OK});
  EXPECT_NE(testing::internal::GetCapturedStderr().find("ファイル読み込みエラー"), std::string::npos);
  EXPECT_EQ(m.fade_state, 1);
}

// A slot file that is there but cannot be read: without read permission, a named pipe (whose
// open would wait for a writer for ever) or a folder. Both screens open at once, the row shows
// the default values, loading it shows the read error, and saving into it fails with the same
// box: the file is never written over, whatever it holds.
TEST_F(ReplayFile, AnUnreadableSlotIsShownEmptyRefusedAndNeverWrittenOver) {
  ::alarm(120);  // a screen stuck on the pipe ends the test as a failure, not a hang
  const std::vector<uint8_t> saved_run = playable_replay().to_bytes();
  for (const char* kind : {"no read permission", "named pipe", "folder"}) {
    SCOPED_TRACE(kind);
    const std::string slot = slot_file(6).string();
    std::error_code ec;
    std::filesystem::remove_all(slot, ec);
    std::unique_ptr<unreadable_file> locked;
    if (std::string(kind) == "no read permission") {
      put_slot(6, saved_run);
      locked = std::make_unique<unreadable_file>(slot);
    } else if (std::string(kind) == "named pipe") {
      ASSERT_EQ(::mkfifo(slot.c_str(), 0644), 0);
    } else {
      std::filesystem::create_directories(slot);
    }

    next_scene = SCENE_REPLAY_LOAD;
    menu_replay_load load;
    open_screen(load);
    EXPECT_EQ(load.slot_states[5], slot_state::damaged);
    EXPECT_STREQ(load.slot_names[5], "NANASHI");
    to_row(load, 6);
    testing::internal::CaptureStderr();
    step(load, {OK});
    EXPECT_NE(testing::internal::GetCapturedStderr().find("ファイル読み込みエラー"), std::string::npos);
    EXPECT_EQ(load.fade_state, 1);

    next_scene = SCENE_REPLAY_SAVE;
    loop().input_log.clear();
    loop().input_log.put(1, 0x15);
    menu_replay_save save;
    open_screen(save);
    to_row(save, 6);
    testing::internal::CaptureStderr();
    step(save, {OK});
    EXPECT_NE(testing::internal::GetCapturedStderr().find("ファイル読み込みエラー"), std::string::npos);
    EXPECT_EQ(next_scene, SCENE_TITLE);

    if (locked) locked->restore();
    struct stat st{};
    ASSERT_EQ(::lstat(slot.c_str(), &st), 0);
    if (locked) {
      EXPECT_EQ(slot_bytes(6), saved_run);
    } else {
      EXPECT_FALSE(S_ISREG(st.st_mode));
    }
    EXPECT_EQ(temporary_files(), 0);
    std::filesystem::remove_all(slot, ec);
  }
  ::alarm(0);
}

}  // namespace
