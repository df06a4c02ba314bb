// Runs whose play reads more than the replay record's set-up, each recorded, saved by the
// replay-save screen, changed the way a player's later runs change things, loaded by the
// replay-load screen and played back: every frame must repeat the recording, and while the
// playback runs (where a screen opened from the pause menu saves the player's data) and
// after it the player's play data, inventory, level and equipment are what they were, in
// memory and on disk. The loop values are set as the mode, stage, character and continue
// screens leave them for each run.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "../support/play_scene_fixture.h"
#include "../support/replayed_play.h"
#include "../support/save_data_members.h"
#include "../support/scripted_play.h"
#include "core/save_data.h"
#include "menus/game_title.h"
#include "menus/menu_continue.h"
#include "menus/menu_replay.h"
#include "objects/item.h"
#include "objects/player.h"
#include "play_state/score.h"
#include "platform/input.h"
#include "ranking/replay_file.h"
#include "../support/state_hash.h"

namespace {

namespace key = pf::key;
using replayed_play::FAST_KEY;

constexpr int RUN_FRAMES = 700;
constexpr int BOX_FRAME = 150;  // a weapon box put on the ship, in both runs alike
constexpr int TABLE_SLOT = 4;
constexpr int FOUND_SLOT = 40;  // an inventory entry past the starting weapons

constexpr int VERY_HARD = 2, GENOCIDE_HARD = 3, EXTRA_GENOCIDE = 6, SCORE_ATTACK = 8;

struct setup_case {
  const char* name;
  int game_mode, character, stage, sc_stage;
  // The loop as the screens leave it when the recorded play starts.
  void (*before)(game_loop&);
  // Between the save and the load: what the player's later runs and the shop changed.
  void (*later)(game_loop&);
  bool weapon_box;  // a weapon box is taken (its weapon is made for the player's level)
  bool old_slot;    // the slot file as the previous build wrote it: the record alone
  friend void PrintTo(const setup_case& c, std::ostream* os) { *os << c.name; }
};

void nothing(game_loop&) {}

// The continue screen's YES after a game over at `stage`.
void continue_at(game_loop& g, int stage) {
  g.continue_stage = stage;
  g.continue_section = 0;
  next_scene = SCENE_CONTINUE;
  menu_continue c;
  c.context = &g;
  c.init();
  for (int i = 0; i < 12; ++i) c.run_frame();
  pf::inject_key(key::Z, true);
  c.run_frame();
  pf::clear_injected();
  for (int i = 0; i < 40 && c.run_frame(); ++i) {
  }
}

// A main weapon of the inventory copied into FOUND_SLOT and equipped there.
void equip_found_weapon(game_loop& g, int from) {
  g.save_data.inventory[FOUND_SLOT] = g.save_data.inventory[static_cast<size_t>(from)];
  g.save_data.inventory[FOUND_SLOT].lock_bits = equip::LOCK_FREE;
  g.save_data.weapon_slots[0] = FOUND_SLOT;
}

const setup_case CASES[] = {
    {"equipped_entry_refilled_after_recording", VERY_HARD, 0, 1, 9,
     [](game_loop& g) { equip_found_weapon(g, 0); },
     // Dismantled, and the entry filled by a later find: another weapon at the same number.
     [](game_loop& g) {
       g.save_data.inventory[FOUND_SLOT] = g.save_data.inventory[4];
       g.save_data.inventory[FOUND_SLOT].Pow = 40;
     },
     false, false},
    {"player_level_raised_after_recording", VERY_HARD, 0, 1, 9,
     [](game_loop& g) { g.save_data.player_level = 6; },
     [](game_loop& g) { g.save_data.player_level = 23; }, true, false},
    {"extra_genocide_third_loop", EXTRA_GENOCIDE, 0, 1, 0,
     [](game_loop& g) {
       g.sel_loop = 2;
       g.loop_number = 2;
     },
     nothing, false, false},
    {"fixed_fighter_after_two_continues", GENOCIDE_HARD, 3, 2, 1,
     [](game_loop& g) {
       g.continues_used = 1;  // the stage select's start at stage 2
       continue_at(g, 2);
     },
     nothing, false, false},
    {"score_attack_from_rank_26", SCORE_ATTACK, 1, 1, 0, [](game_loop& g) { g.sel_rank = 26; }, nothing,
     false, false},
    {"fixed_fighter_continued_at_its_first_stage", GENOCIDE_HARD, 3, 1, 0,
     [](game_loop& g) { continue_at(g, 1); }, nothing, false, false},
    {"slot_without_trailer", VERY_HARD, 0, 1, 9, nothing, nothing, false, true},
};

std::vector<uint8_t> file_bytes(const std::string& dir, const char* rel) {
  return gen_test::read_all(std::filesystem::path(dir) / rel);
}

// Every file in save/ with its bytes.
std::map<std::string, std::vector<uint8_t>> save_folder(const std::string& dir) {
  std::map<std::string, std::vector<uint8_t>> out;
  for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(dir) / "save"))
    out[e.path().filename().string()] = gen_test::read_all(e.path());
  return out;
}

class ReplaySetupTable : public play_scene_fixture, public ::testing::WithParamInterface<setup_case> {
 protected:
  void SetUp() override {
    play_scene_fixture::SetUp();
    replayed_play::arm_fast_forward(loop());
  }

  static void hold(std::initializer_list<int> keys) {
    pf::clear_injected();
    for (int k : keys) pf::inject_key(k, true);
  }

  void slot_menu(menu_replay& m, int slot) {
    m.context = loop_.get();
    m.init();
    auto frame = [&](std::initializer_list<int> keys) {
      hold(keys);
      const bool on = m.run_replay_frame();
      pf::clear_injected();
      return on;
    };
    for (int i = 0; i < 11; ++i) frame({});
    for (int i = 0; i < slot; ++i) {
      frame({key::DOWN});
      frame({});
    }
    frame({key::Z});
    for (int n = 0; n < 40 && frame({}); ++n) {
    }
  }

  // The play, recorded (the scripted keys, bombs now and then) or played back (the fast
  // key held); both keep the ship alive alike and get the same weapon box. `before_end` runs
  // after the last frame, while the play is still on.
  std::vector<det::frame_hash> fly(bool replay, bool weapon_box, const std::function<void()>& before_end = {},
                                   int* materials_rate = nullptr) {
    std::vector<det::frame_hash> frames;
    game_main& p = new_play();
    p.set_up();
    if (materials_rate != nullptr) *materials_rate = loop().play_setup.sc_rate;
    frames.push_back(det::hash_frame(p));
    for (int f = 1; f <= RUN_FRAMES && p.close_flag == 0; ++f) {
      pf::clear_injected();
      if (replay) {
        pf::inject_key(FAST_KEY, true);
      } else {
        scripted_play::script_keys(f);
        pf::inject_key(key::X, f % 150 == 40);
      }
      scripted_play::keep_alive(p);
      if (weapon_box && f == BOX_FRAME && p.player != nullptr)
        drop_item(p, ITEM_BOX_WEAPON, p.player->X, p.player->Y, p.player->Z);
      p.draw_skip = 1;
      p.run_frame();
      frames.push_back(det::hash_frame(p));
    }
    if (!replay && weapon_box) EXPECT_EQ(p.boxes_taken, 1) << "the box was not taken";
    pf::clear_injected();
    EXPECT_EQ(p.close_flag, 0);
    if (before_end) before_end();
    if (replay) {
      hold({key::Z});  // stops the playback
      p.run_frame();
      pf::clear_injected();
    } else {
      p.close_flag = 1;
      next_scene = SCENE_GAME_OVER;  // as a lost ship ends it
    }
    p.tear_down();
    p.record_run();
    return frames;
  }

  // A play the player starts, as the mode select leaves the loop (no playback): its set-up is
  // the player's own level, support items, weapon slots and inventory, whatever a playback or
  // the title's demo flew before it. Returns the materials rate the play set itself.
  int normal_play_takes_players_own(int game_mode) {
    game_loop& g = loop();
    const save_data& own = g.save_data;
    g.replay_playing = 0;
    g.game_mode = game_mode;
    g.sel_stage = 1;
    g.sel_section = 0;
    g.continues_used = 0;
    game_main& p = new_play();
    p.set_up();
    const play_setup& setup = g.play_setup;
    EXPECT_EQ(setup.player_level, own.player_level);
    EXPECT_EQ(setup.weapon_slots, own.weapon_slots);
    EXPECT_EQ(setup.support_levels, own.support_levels);
    EXPECT_EQ(setup.inventory.size(), own.inventory.size());
    for (size_t i = 0; i < own.inventory.size() && i < setup.inventory.size(); ++i) {
      int32_t flown[12], owned[12];
      setup.inventory[i].to_ints(flown);
      own.inventory[i].to_ints(owned);
      EXPECT_EQ(std::vector<int32_t>(flown, flown + 12), std::vector<int32_t>(owned, owned + 12)) << "entry " << i;
    }
    const int rate = setup.sc_rate;
    for (int f = 0; f < 5 && p.close_flag == 0; ++f) {
      p.draw_skip = 1;
      p.run_frame();
    }
    p.close_flag = 1;
    next_scene = SCENE_GAME_OVER;
    p.tear_down();
    return rate;
  }
};

TEST_P(ReplaySetupTable, ThePlaybackRepeatsTheRunAndLeavesThePlayersOwnAlone) {
  const setup_case& c = GetParam();
  game_loop& g = loop();
  g.game_mode = c.game_mode;
  g.character = c.character;
  g.sc_stage = c.sc_stage;
  g.sel_stage = c.stage;
  g.sel_section = 0;
  g.sel_rank = 16;
  g.sel_loop = 0;
  g.loop_number = 0;
  g.mode_flag = 0;
  g.continues_used = c.stage == 1 ? 0 : 1;
  g.replay_playing = 0;
  g.save_data.weapon_slots = {0, 6, 12, 18};
  c.before(g);
  ASSERT_EQ(g.sel_stage, c.stage);

  int recorded_rate = 0;
  const std::vector<det::frame_hash> rec = fly(false, c.weapon_box, {}, &recorded_rate);
  ASSERT_EQ(next_scene, SCENE_GAME_OVER);
  {
    next_scene = SCENE_REPLAY_SAVE;
    menu_replay_save save;
    slot_menu(save, TABLE_SLOT);
    ASSERT_EQ(next_scene, SCENE_TITLE);
  }
  const std::filesystem::path slot_file = std::filesystem::path(dir_) / "save/replay_04.dat";
  if (c.old_slot) std::filesystem::resize_file(slot_file, replay_record::FILE_SIZE);

  // What came after: the case's own change, another run's leftovers, the equipment changed
  // in the shop and a level gained.
  c.later(g);
  g.save_data.player_level += 2;
  g.save_data.weapon_slots = {2, 8, 14, -1};
  g.save_data.support_levels[1] += 3;
  g.save_data.support_levels[4] += 2;
  g.game_mode = VERY_HARD;
  g.character = 5;
  g.sel_rank = 70;
  g.sel_loop = 4;
  g.loop_number = 4;
  g.mode_flag = 1;
  g.continues_used = 0;  // the title's REPLAY row
  g.input_log.clear();
  ASSERT_TRUE(g.save_data.write_play_data());
  ASSERT_TRUE(g.save_data.write_equip());
  const save_data owned = g.save_data;
  const std::vector<uint8_t> play_data_file = file_bytes(dir_, "save/play_data.dat");
  const std::vector<uint8_t> equip_file = file_bytes(dir_, "save/equip.dat");
  const auto folder = save_folder(dir_);

  {
    next_scene = SCENE_REPLAY_LOAD;
    menu_replay_load load;
    slot_menu(load, TABLE_SLOT);
    ASSERT_EQ(next_scene, SCENE_GAME_MAIN);
    ASSERT_EQ(g.replay_playing, 1);
  }
  // The player's own, as before the playback: every value a play reads or changes of theirs.
  // Nothing of a value kept in memory alone reaches the save folder, so the record's size and its
  // count of members stand guard for a member this list does not know yet (the count sees one
  // the size cannot, in the record's padding).
  constexpr size_t KNOWN_RECORD_BYTES = 10416;
  constexpr size_t KNOWN_RECORD_MEMBERS = 22;
  const std::string changed = save_data_members::changed_from(KNOWN_RECORD_BYTES, KNOWN_RECORD_MEMBERS, owned);
  ASSERT_TRUE(changed.empty())
      << changed
      << ": a member a play reads or changes needs its line in players_own_kept below (a value marked at a stage or "
         "section clear, its line in progress_test.ReplaysMarkNothingThePlayerOwns); then set KNOWN_RECORD_BYTES and "
         "KNOWN_RECORD_MEMBERS to the new figures";
  auto players_own_kept = [&] {
    EXPECT_EQ(g.save_data.play_data_bytes(), owned.play_data_bytes());
    EXPECT_EQ(g.save_data.player_level, owned.player_level);
    EXPECT_EQ(g.save_data.weapon_slots, owned.weapon_slots);
    EXPECT_EQ(g.save_data.support_levels, owned.support_levels);
    ASSERT_EQ(g.save_data.inventory.size(), owned.inventory.size());
    for (size_t i = 0; i < owned.inventory.size(); ++i) {
      int32_t now[12], before[12];
      g.save_data.inventory[i].to_ints(now);
      owned.inventory[i].to_ints(before);
      ASSERT_EQ(std::vector<int32_t>(now, now + 12), std::vector<int32_t>(before, before + 12)) << "entry " << i;
    }
    EXPECT_EQ(g.save_data.results.size(), owned.results.size());
    for (size_t i = 0; i < owned.results.size(); ++i) {
      EXPECT_EQ(g.save_data.results[i].state, owned.results[i].state) << "result " << i;
      EXPECT_EQ(g.save_data.results[i].progress, owned.results[i].progress) << "result " << i;
    }
  };
  int playback_rate = 0;
  const std::vector<det::frame_hash> rep = fly(
      true, c.weapon_box,
      [&] {
        SCOPED_TRACE("during the playback");
        players_own_kept();
      },
      &playback_rate);
  // The materials a chip gives follow the recorded equipment's load, not the player's now.
  EXPECT_EQ(playback_rate, recorded_rate);
  EXPECT_EQ(next_scene, SCENE_TITLE);
  ASSERT_EQ(rep.size(), rec.size());
  for (size_t f = 0; f < rec.size(); ++f)
    for (int part = 0; part < det::P_COUNT; ++part)
      ASSERT_EQ(rec[f][static_cast<size_t>(part)], rep[f][static_cast<size_t>(part)])
          << "frame " << f << ", " << det::part_name(part);

  {
    SCOPED_TRACE("after the playback");
    players_own_kept();
  }
  EXPECT_EQ(file_bytes(dir_, "save/play_data.dat"), play_data_file);
  EXPECT_EQ(file_bytes(dir_, "save/equip.dat"), equip_file);
  // Whatever file the player's things are kept in.
  const auto folder_after = save_folder(dir_);
  for (const auto& [name, bytes] : folder_after)
    if (!folder.count(name) || folder.at(name) != bytes)
      ADD_FAILURE() << "save/" << name << " was written by the playback: only a play the player flies saves";
  for (const auto& [name, bytes] : folder)
    if (!folder_after.count(name)) ADD_FAILURE() << "save/" << name << " went during the playback";

  {
    SCOPED_TRACE("a play of the player's own after the playback");
    const int own_rate = normal_play_takes_players_own(c.game_mode);
    // In the modes whose rate follows the equipment's load, the player's things now weigh
    // otherwise than the recorded run's, so the playback's rate above proves something.
    if (material_rate_for(c.game_mode, 1) != material_rate_for(c.game_mode, 1000))
      EXPECT_NE(own_rate, recorded_rate);
  }
}

// The title's demo flies its record's equipment; a play the player starts after it flies the
// player's own.
TEST_F(ReplaySetupTable, APlayAfterTheTitleDemoTakesThePlayersOwn) {
  game_loop& g = loop();
  g.save_data.player_level = 9;
  g.save_data.weapon_slots = {2, 8, 14, -1};
  g.save_data.support_levels[1] = 3;
  g.replay_playing = 0;
  next_scene = SCENE_TITLE;
  game_title title;
  title.context = &g;
  title.init();
  title.timer = 480;  // the title's wait for the demo is over
  for (int i = 0; i < 40 && next_scene == SCENE_TITLE; ++i) title.run_frame();
  ASSERT_EQ(next_scene, SCENE_GAME_MAIN);
  ASSERT_EQ(g.replay_playing, 1);
  ASSERT_TRUE(g.playback_setup.has_value());
  ASSERT_NE(g.playback_setup->support_levels, g.save_data.support_levels)
      << "the demo would prove nothing: it flies the player's own support items";
  fly(true, false);
  normal_play_takes_players_own(VERY_HARD);
}

INSTANTIATE_TEST_SUITE_P(Runs, ReplaySetupTable, ::testing::ValuesIn(CASES),
                         [](const ::testing::TestParamInfo<setup_case>& i) { return std::string(i.param.name); });

}  // namespace
