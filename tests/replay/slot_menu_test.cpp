// The replay slot screens driven by injected keys: the fade, the cursor and its latch,
// CANCEL and back, loading a slot, saving into an empty and into a saved slot (with its
// question), the save screen's time-out and a save that cannot be written.
#include <gtest/gtest.h>

#include <cstring>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "../support/unreadable_file.h"
#include "menus/register_menus.h"
#include "replay_fixture.h"

namespace {

using namespace replay_keys;

class SlotMenu : public replay_fixture {
 protected:
  // The last run as the save screen captures it.
  void set_last_run() {
    game_loop& g = loop();
    std::memcpy(g.save_data.player_name, "ACE", 4);
    g.game_mode = 6;
    g.sc_stage = 9;
    g.character = 3;
    g.sel_stage = 2;
    g.sel_section = 1;
    g.current_result.run_tally[7] = 55555;
    g.save_data.weapon_slots = {0, 6, 12, 18};
    g.recorded_start.continues_used = 2;
    g.recorded_start.start_rank = 31;
    g.recorded_start.player_level = 4;
    g.recorded_start.slots = {0, 6, 12, 18, 3, 9, 15};
    g.input_log.clear();
    for (int f = 1; f <= 300; ++f) g.input_log.put(f, static_cast<uint8_t>(f * 7));
  }
  // The record the save screen should have written, dated as the file says, and after it the
  // trailer of the last recorded play's start values.
  std::vector<uint8_t> expected_save(const std::vector<uint8_t>& file) {
    replay_record r;
    std::tm date{};
    if (file.size() >= 56) {
      auto at = [&](size_t o) { return int(file[o] | file[o + 1] << 8 | file[o + 2] << 16 | file[o + 3] << 24); };
      date.tm_year = at(44) - 1900;
      date.tm_mon = at(48) - 1;
      date.tm_mday = at(52);
    }
    capture_replay(r, loop(), date);
    std::vector<uint8_t> bytes = r.to_bytes();
    const std::vector<uint8_t> trailer = replay_trailer_bytes(r, loop().recorded_start);
    bytes.insert(bytes.end(), trailer.begin(), trailer.end());
    return bytes;
  }
  // Leaves the screen's loop and counts the frames it took.
  static int frames_to_close(menu_replay& m) {
    int n = 0;
    while (step(m) && n < 100) ++n;
    return n;
  }
};

TEST_F(SlotMenu, FadesInOverTenFramesAndOutOverTen) {
  menu_replay_load m;
  m.context = loop_.get();
  m.init();
  for (int i = 0; i < 9; ++i) {
    step(m);
    EXPECT_EQ(m.fade_state, 0);
  }
  step(m);
  EXPECT_EQ(m.fade_state, 1);
  EXPECT_EQ(m.timer, 0);  // the tenth frame already ran the load screen's update
  step(m);
  step(m, {OK});  // CANCEL
  EXPECT_EQ(m.fade_state, 2);
  // The choosing frame is the first of ten fading frames; the tenth is not drawn.
  EXPECT_EQ(frames_to_close(m), 8);
  EXPECT_EQ(m.alpha, 0.0f);
}

TEST_F(SlotMenu, CursorWrapsOverTheTwentyFiveRowsAndAHeldKeyActsOnce) {
  menu_replay_load m;
  open_screen(m);
  step(m);
  forget_sounds();
  step(m, {UP});
  EXPECT_EQ(m.cursor, 24);
  EXPECT_TRUE(played(SE_CURSOR));
  step(m);
  step(m, {DOWN});
  EXPECT_EQ(m.cursor, 0);
  // Held for many frames, it moves once; a held play key keeps the latch as well.
  step(m);
  for (int i = 0; i < 30; ++i) step(m, {DOWN});
  EXPECT_EQ(m.cursor, 1);
  for (int i = 0; i < 5; ++i) step(m, {LEFT});
  step(m, {LEFT, DOWN});
  EXPECT_EQ(m.cursor, 1);
  step(m);
  step(m, {DOWN});
  EXPECT_EQ(m.cursor, 2);
}

TEST_F(SlotMenu, CancelRowPlaysTheCancelSoundOnBothScreens) {
  for (int screen = 0; screen < 2; ++screen) {
    SCOPED_TRACE(screen == 0 ? "load" : "save");
    next_scene = screen == 0 ? SCENE_REPLAY_LOAD : SCENE_REPLAY_SAVE;
    std::unique_ptr<menu_replay> m;
    if (screen == 0) m = std::make_unique<menu_replay_load>();
    else m = std::make_unique<menu_replay_save>();
    open_screen(*m);
    step(*m);
    forget_sounds();
    step(*m, {OK});
    EXPECT_TRUE(played(SE_SELECT_CANCEL));
    EXPECT_FALSE(played(SE_SELECT_OK));
    EXPECT_EQ(next_scene, SCENE_TITLE);
    EXPECT_EQ(m->fade_state, 2);
  }
}

TEST_F(SlotMenu, BackLeavesTheLoadScreenButNotTheSaveScreen) {
  {
    next_scene = SCENE_REPLAY_LOAD;
    menu_replay_load m;
    open_screen(m);
    step(m);
    to_row(m, 5);
    step(m, {BACK});
    EXPECT_EQ(next_scene, SCENE_TITLE);
    EXPECT_EQ(m.fade_state, 2);
  }
  {
    next_scene = SCENE_REPLAY_SAVE;
    menu_replay_save m;
    open_screen(m);
    step(m);
    to_row(m, 5);
    tap(m, BACK);
    EXPECT_EQ(next_scene, SCENE_REPLAY_SAVE);
    EXPECT_EQ(m.fade_state, 1);
  }
}

TEST_F(SlotMenu, LoadingASavedSlotStartsItsPlayback) {
  const replay_record r = playable_replay();
  put_slot(12, r.to_bytes());
  next_scene = SCENE_REPLAY_LOAD;
  menu_replay_load m;
  open_screen(m);
  EXPECT_EQ(m.slot_states[11], slot_state::saved);
  EXPECT_STREQ(m.slot_names[11], "PILOT");
  EXPECT_EQ(m.slot_headers[11].score, 4321);
  step(m);
  to_row(m, 12);
  forget_sounds();
  step(m, {OK});
  EXPECT_TRUE(played(SE_SELECT_OK));
  EXPECT_EQ(next_scene, SCENE_GAME_MAIN);
  EXPECT_EQ(m.fade_state, 2);
  const game_loop& g = loop();
  EXPECT_EQ(g.replay_playing, 1);
  EXPECT_EQ(g.game_mode, 3);
  EXPECT_EQ(g.character, 2);
  EXPECT_EQ(g.sel_stage, 4);
  EXPECT_TRUE(g.input_log == r.input_log);
  EXPECT_EQ(m.record.to_bytes(), r.to_bytes());
  EXPECT_EQ(slot_bytes(12), r.to_bytes());
}

TEST_F(SlotMenu, SavingIntoAnEmptySlotWritesTheRunAtOnce) {
  set_last_run();
  next_scene = SCENE_REPLAY_SAVE;
  menu_replay_save m;
  open_screen(m);
  const std::vector<uint8_t> before = slot_bytes(4);
  step(m);
  to_row(m, 4);
  EXPECT_EQ(slot_bytes(4), before);  // moving the cursor writes nothing
  const std::time_t t0 = std::time(nullptr);
  step(m, {OK});
  const std::vector<uint8_t> saved = slot_bytes(4);
  EXPECT_EQ(m.confirm_slot, 0);
  EXPECT_EQ(next_scene, SCENE_TITLE);
  EXPECT_EQ(m.fade_state, 2);
  ASSERT_EQ(saved.size(), 324100u + REPLAY_TRAILER_SIZE);
  EXPECT_EQ(saved, expected_save(saved));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(saved.data()), 4), std::string("ACE\0", 4));
  std::tm today{};
  localtime_r(&t0, &today);
  EXPECT_EQ(saved[44] | saved[45] << 8, today.tm_year + 1900);
  // Only slot 4 changed, and no temporary file is left behind.
  for (int slot = 1; slot <= 24; ++slot) {
    if (slot == 4) continue;
    EXPECT_EQ(slot_bytes(slot), before) << slot;
  }
  EXPECT_EQ(temporary_files(), 0);
}

TEST_F(SlotMenu, SavingOverASavedRunAsksFirst) {
  set_last_run();
  const std::vector<uint8_t> old = playable_replay().to_bytes();
  put_slot(2, old);
  next_scene = SCENE_REPLAY_SAVE;
  menu_replay_save m;
  open_screen(m);
  step(m);
  to_row(m, 2);

  // The question opens on CANCEL: OK at once keeps the old run and the list stays open.
  step(m, {OK});
  EXPECT_EQ(m.confirm_slot, 2);
  EXPECT_EQ(m.confirm_cursor, 1);
  for (int i = 0; i < 10; ++i) step(m, {OK});  // held: acts once
  EXPECT_EQ(m.confirm_slot, 2);
  step(m);
  forget_sounds();
  step(m, {OK});
  EXPECT_TRUE(played(SE_SELECT_CANCEL));
  EXPECT_EQ(m.confirm_slot, 0);
  EXPECT_EQ(m.fade_state, 1);
  EXPECT_EQ(slot_bytes(2), old);

  // Back closes the question too.
  step(m);
  step(m, {OK});
  ASSERT_EQ(m.confirm_slot, 2);
  step(m);
  step(m, {BACK});
  EXPECT_EQ(m.confirm_slot, 0);
  EXPECT_EQ(m.fade_state, 1);
  EXPECT_EQ(slot_bytes(2), old);

  // Down to OK, then OK: written over, and off to the title.
  step(m);
  step(m, {OK});
  step(m);
  step(m, {DOWN});
  EXPECT_EQ(m.confirm_cursor, 0);
  EXPECT_EQ(m.cursor, 2);  // the list's cursor stays while the question is open
  step(m);
  step(m, {OK});
  const std::vector<uint8_t> saved = slot_bytes(2);
  EXPECT_NE(saved, old);
  EXPECT_EQ(saved, expected_save(saved));
  EXPECT_EQ(next_scene, SCENE_TITLE);
  EXPECT_EQ(m.fade_state, 2);
}

TEST_F(SlotMenu, SaveScreenTimesOutAfter1801FramesWithoutAKey) {
  set_last_run();
  next_scene = SCENE_REPLAY_SAVE;
  menu_replay_save m;
  open_screen(m);  // the first update ran in the last fade-in frame
  // A key held past the time-out starts the count again in every frame it is held.
  for (int i = 0; i < 1801; ++i) step(m, {LEFT});
  EXPECT_EQ(m.fade_state, 1);
  EXPECT_EQ(m.timer, 1799);
  for (int i = 0; i < 1799; ++i) step(m);
  EXPECT_EQ(m.fade_state, 1);
  EXPECT_EQ(m.timer, 0);
  step(m);  // the 1801st update since the count last started
  EXPECT_EQ(m.fade_state, 2);
  EXPECT_EQ(next_scene, SCENE_TITLE);
  for (int slot = 1; slot <= 24; ++slot)
    EXPECT_EQ(slot_bytes(slot), default_record_bytes()) << slot;
}

TEST_F(SlotMenu, ASaveThatCannotBeWrittenSaysSoAndKeepsTheSlot) {
  set_last_run();
  // A folder with something in it cannot be replaced by the renamed file.
  std::filesystem::create_directories(slot_file(6) / "keep");
  next_scene = SCENE_REPLAY_SAVE;
  menu_replay_save m;
  open_screen(m);
  step(m);
  to_row(m, 6);
  testing::internal::CaptureStderr();
  step(m, {OK});
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("ファイル読み込みエラー"), std::string::npos);
  EXPECT_TRUE(std::filesystem::is_directory(slot_file(6) / "keep"));
  EXPECT_EQ(next_scene, SCENE_TITLE);
  EXPECT_EQ(m.fade_state, 2);
  EXPECT_EQ(temporary_files(), 0);
}

// A full disk refuses every empty slot the listing makes: the player hears it once, naming the
// slots, not once a slot; slots that are there are not named, and three or more in a row are named
// as a range. Where the run saves nothing, the listing makes none and says nothing.
TEST_F(SlotMenu, EmptySlotsThatCannotBeMadeAreSaidInOneLine) {
  const struct {
    const char* name;
    std::vector<int> there;  // the slots the folder holds
    bool saving;
    const char* named;  // the slots the line names; nullptr: nothing said
  } rows[] = {
      {"one slot there", {5}, true, "replay_01.dat to replay_04.dat and replay_06.dat to replay_24.dat"},
      {"runs of two and one of eighteen",
       {3, 6},
       true,
       "replay_01.dat, replay_02.dat, replay_04.dat, replay_05.dat and replay_07.dat to replay_24.dat"},
      {"one alone at each end", {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23},
       true, "replay_01.dat and replay_24.dat"},
      {"a run of three", {4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24}, true,
       "replay_01.dat to replay_03.dat"},
      {"saving off", {5}, false, nullptr},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    std::filesystem::remove_all(std::filesystem::path(dir_) / "save");
    for (int slot : row.there) put_slot(slot, default_record_bytes());
    pf::set_saving(row.saving);
    pf::set_write_refusal_for_tests([](const std::string& path) { return path.find("replay_") != std::string::npos; });
    menu_replay_save m;
    testing::internal::CaptureStderr();
    m.context = loop_.get();
    m.init();
    const std::string err = testing::internal::GetCapturedStderr();
    pf::set_write_refusal_for_tests(nullptr);
    pf::set_saving(true);
    EXPECT_EQ(err, row.named ? "taliverne: cannot make the empty replay slots " + std::string(row.named) +
                                   " in the save folder " + pf::save_dir() + ": " + std::strerror(EACCES) + "\n"
                             : std::string())
        << "one line naming each slot the listing could not make, three or more in a row as a range, with why; "
           "none where the run saves nothing";
    EXPECT_FALSE(std::filesystem::exists(slot_file(1)));
  }
}

// A slot the player could not read when the screen listed it looks empty, but may hold a
// recording they keep: made readable before the save, it is still not written over.
TEST_F(SlotMenu, ASlotUnreadableWhenListedIsNeverWrittenOverInThatRun) {
  set_last_run();
  const std::vector<uint8_t> kept = {'M', 'I', 'N', 'E', 0, 1, 2, 3};
  {
    std::ofstream out(slot_file(7), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(kept.data()), static_cast<std::streamsize>(kept.size()));
  }
  auto locked = std::make_unique<unreadable_file>(slot_file(7).string());
  next_scene = SCENE_REPLAY_SAVE;
  menu_replay_save m;
  open_screen(m);
  step(m);
  locked->restore();
  to_row(m, 7);
  testing::internal::CaptureStderr();
  step(m, {OK});
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(m.confirm_slot, 0) << "listed as empty: no question";
  EXPECT_NE(err.find("ファイル読み込みエラー"), std::string::npos) << "the failed save says so";
  EXPECT_EQ(slot_bytes(7), kept);
  EXPECT_EQ(temporary_files(), 0);
  pf::forget_kept_for_tests();
}

// A slot held because it could not be read when a screen listed it is the player's again once
// a later listing reads it: the row shows the recording, the overwrite question is asked, and
// the save the player confirms writes. A slot that still cannot be read stays held.
TEST_F(SlotMenu, AHeldSlotListedWholeLaterIsSavedOverOnThePlayersChoice) {
  set_last_run();
  const std::vector<uint8_t> old = playable_replay().to_bytes();
  put_slot(7, old);
  std::filesystem::create_directories(slot_file(8) / "keep");  // unreadable at every listing
  auto locked = std::make_unique<unreadable_file>(slot_file(7).string());
  testing::internal::CaptureStderr();
  {
    next_scene = SCENE_REPLAY_LOAD;
    menu_replay_load first;
    open_screen(first);
  }
  const std::string held_lines = testing::internal::GetCapturedStderr();
  EXPECT_NE(held_lines.find("replay_07.dat: cannot be read"), std::string::npos) << held_lines;
  EXPECT_NE(held_lines.find("until a listing of the slots can read it"), std::string::npos)
      << "the line promises a hold for the whole run, which a later listing ends: " << held_lines;
  ASSERT_TRUE(pf::kept_unwritten(replay_slot_path(7)));
  ASSERT_TRUE(pf::kept_unwritten(replay_slot_path(8)));
  locked->restore();

  next_scene = SCENE_REPLAY_SAVE;
  menu_replay_save m;
  open_screen(m);
  EXPECT_FALSE(pf::kept_unwritten(replay_slot_path(7))) << "listed whole, the slot is still held";
  EXPECT_TRUE(pf::kept_unwritten(replay_slot_path(8))) << "still unreadable, the slot was given back";
  EXPECT_EQ(m.slot_states[6], slot_state::saved);
  EXPECT_EQ(m.slot_headers[6].score, 4321);
  step(m);
  to_row(m, 7);
  step(m, {OK});
  ASSERT_EQ(m.confirm_slot, 7) << "a saved run is asked about first";
  step(m);
  step(m, {DOWN});
  step(m);
  testing::internal::CaptureStderr();
  step(m, {OK});
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err.find("ファイル読み込みエラー"), std::string::npos) << err;
  const std::vector<uint8_t> saved = slot_bytes(7);
  EXPECT_NE(saved, old) << "the save the player chose was refused";
  EXPECT_EQ(saved, expected_save(saved));
  EXPECT_EQ(next_scene, SCENE_TITLE);
  EXPECT_TRUE(std::filesystem::is_directory(slot_file(8) / "keep"));
  EXPECT_EQ(temporary_files(), 0);
  pf::forget_kept_for_tests();
}

TEST_F(SlotMenu, BothScreensAreScenesOfTheProgram) {
  register_scenes();
  EXPECT_TRUE(scene_registered(SCENE_REPLAY_LOAD));
  EXPECT_TRUE(scene_registered(SCENE_REPLAY_SAVE));
}

}  // namespace
