// What a player opens while a playback or the title's demo runs, in the real program driven
// only by keys: the pause menu's Manual (a topic read), its Config (every group, the key
// assignment, the defaults) and its way back to the title, the playback stopped with OK, and
// afterwards the GAME DATA manual, which saves the play data again. The slot played back was
// recorded at level 1 with weapon 3 in inventory entry 0; the player is at level 3 with
// weapon 7 there. Every save file afterwards must be what it was but for what the player did
// that is theirs (the topic read, the configuration changed) and the launch count.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "../support/program_run.h"
#include "core/config_files.h"
#include "core/input.h"
#include "core/input_log.h"
#include "core/save_data.h"
#include "core/replay_start.h"
#include "platform/system.h"
#include "ranking/replay_file.h"

namespace {

using namespace program_run;

constexpr int KEY_BACK = 0x2D;    // back
constexpr int KEY_ESCAPE = 0x01;  // pause

constexpr int PLAYER_LEVEL = 3, RUN_LEVEL = 1;
constexpr int PLAYER_WEAPON = 7, RUN_WEAPON = 3;  // in inventory entry 0
constexpr int READ_TOPIC = 0;                     // the manual topic marked unread

// The player as the program finds them: levels, weapons and marks of their own, and every
// save file there already, so that whatever the runs write shows.
save_data prepare_owner(const program_folder& folder) {
  pf::set_program_dir(folder.dir);
  save_data s;
  s.reset_play_data("0123456789abcdef");
  s.launch_count = 1;
  std::memcpy(s.player_name, "OWNER", 6);
  s.player_level = PLAYER_LEVEL;
  s.inventory[0].weapon_id = PLAYER_WEAPON;
  s.hint_flags[READ_TOPIC] = 1;
  s.support_levels = {1, 0, 0, 0, 0, 0};
  s.weapon_slots = {0, 6, 12, 18};
  s.default_config();
  EXPECT_TRUE(s.write_play_data());
  EXPECT_TRUE(s.write_config());
  EXPECT_TRUE(s.write_equip());
  EXPECT_TRUE(s.write_result());
  key_config keys;
  reset_key_config(keys);
  EXPECT_TRUE(write_key_config(keys));
  folder.replace_file("save/url.dat", "http://127.0.0.1:8080/\n");

  // Slot 1: a Genocide Hard run of the first fighter without support items, recorded at level 1
  // with the starting weapon in entry 0, firing and swaying. The other slots are empty.
  replay_record r;
  make_default_slot_record(r);
  std::memcpy(r.name, "RUN", 4);
  r.header[RH_GAME_MODE] = 3;
  r.header[RH_CHARACTER] = 0;
  r.header[RH_START_STAGE] = 1;
  r.header[RH_START_SECTION] = 0;
  for (int i = 0; i < save::WEAPON_SLOTS; ++i)
    r.header[static_cast<size_t>(RH_EQUIP + i)] = s.weapon_slots[static_cast<size_t>(i)];
  for (int f = 1; f < INPUT_LOG_FRAMES; ++f)
    r.input_log.put(f, static_cast<uint8_t>(LOG_ACTION_0 | ((f / 90) % 2 == 0 ? IN_LEFT : IN_RIGHT)));
  // The trailer: level 1, and the run's own entry 0 (the starting weapon) in every equipped
  // slot that reads it.
  play_start_values start;
  start.player_level = RUN_LEVEL;
  const int slots[play_start_values::SLOT_COUNT] = {0, 6, 12, 18, 0, 6, 12};
  for (int i = 0; i < play_start_values::SLOT_COUNT; ++i) {
    start.slots[static_cast<size_t>(i)] = slots[i];
    start.entries[static_cast<size_t>(i)] = s.inventory[static_cast<size_t>(slots[i])];
  }
  start.entries[0].weapon_id = start.entries[4].weapon_id = RUN_WEAPON;
  replay_record empty;
  make_default_slot_record(empty);
  for (int slot = 1; slot <= REPLAY_SLOT_COUNT; ++slot)
    EXPECT_TRUE(slot == 1 ? write_replay_file(replay_slot_path(slot), r, &start)
                          : write_replay_file(replay_slot_path(slot), empty));
  return s;
}

std::map<std::string, std::vector<uint8_t>> save_files(const program_folder& folder) {
  std::map<std::string, std::vector<uint8_t>> out;
  for (const auto& e : std::filesystem::directory_iterator(folder.path("save")))
    if (e.is_regular_file() && e.path().filename() != "taliverne.lock")
      out[e.path().filename().string()] = gen_test::read_all(e.path());
  return out;
}

// Frames count from the program's first frame. A returning player's title takes keys from
// frame 200; REPLAY, then slot 1: the playback runs from about frame 350.
const std::vector<key_run> LOAD_SLOT_1 = {{200, {KEY_DOWN, KEY_DOWN, KEY_Z}}, {300, {KEY_DOWN, KEY_Z}}};

struct road {
  const char* name;
  bool demo;                    // the title's demo instead of slot 1
  std::vector<key_run> keys;    // after the playback or the demo has started
  int cap;                      // frames the program may run (it exits before)
  bool topic_read;              // the manual topic was read
  std::vector<int> config_set;  // the configuration entries changed
  std::vector<int> shots;       // frames kept to look at
};

// Pauses at `f` and opens the Manual: topic 0 read, back to the pause menu (its cursor stays
// on Manual).
std::vector<key_run> manual_read(int f) {
  return {{f, {KEY_ESCAPE}}, {f + 80, {KEY_DOWN, KEY_Z}}, {f + 180, {KEY_Z}}, {f + 230, {KEY_BACK}}};
}

// From the pause menu's Manual row: Config, Sound, the music one step down, back three times
// to the play (OK would close the pause too, but the playback would take it as its stop).
std::vector<key_run> sound_changed(int f) {
  return {{f, {KEY_DOWN, KEY_Z}}, {f + 80, {KEY_DOWN, KEY_DOWN, KEY_Z}}, {f + 160, {KEY_LEFT}},
          {f + 210, {KEY_BACK}},  {f + 280, {KEY_BACK}},                  {f + 360, {KEY_BACK}}};
}

std::vector<key_run> joined(std::initializer_list<std::vector<key_run>> parts) {
  std::vector<key_run> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

std::vector<road> roads() {
  return {
      // Manual and Config's Sound in the pause, the playback stopped with OK, then the GAME
      // DATA manual saves the play data from the title; EXIT.
      {"manual_sound_then_game_data",
       false,
       joined({manual_read(600), sound_changed(920),
               {{1400, {KEY_Z}},
                {1550, {KEY_UP, KEY_UP, KEY_Z}},
                {1650, {KEY_Z}},
                {1730, {KEY_BACK}},
                {1800, {KEY_BACK}},
                {1880, {KEY_UP, KEY_Z}}}}),
       2000,
       true,
       {CONFIG_VOL_BGM},
       {500, 650, 760, 1100, 1380, 1500, 1600, 1700}},
      // The Manual, then Config's defaults, Game (screen shots on) and Input (the key
      // assignment entered and left), then Back to Title Menu ends the playback; EXIT. Nothing
      // after the playback saves the play data again.
      {"manual_config_groups_then_back_to_title",
       false,
       joined({manual_read(600),
               {{920, {KEY_DOWN, KEY_Z}},                     // Config
                {1000, {KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_Z}},  // Default Setting
                {1080, {KEY_UP, KEY_UP, KEY_UP, KEY_Z}},        // Game
                {1160, {KEY_RIGHT}},                            // SCREEN SHOT
                {1210, {KEY_BACK}},
                {1280, {KEY_DOWN, KEY_Z}},                      // Input
                {1360, {KEY_Z}},                                // KEY CONFIG
                {1440, {KEY_UP, KEY_Z}},                        // its LEAVE row
                {1520, {KEY_BACK}},
                {1590, {KEY_BACK}},
                {1670, {KEY_DOWN, KEY_Z}},                      // Back to Title Menu
                {1800, {KEY_UP, KEY_Z}}}}),
       1950,
       true,
       {CONFIG_SCREEN_SHOT},
       {650, 760, 1040, 1180, 1400, 1720}},
      // The title's demo: Manual and Config's Sound in its pause, stopped with OK; EXIT.
      {"attract_demo",
       true,
       joined({manual_read(900), sound_changed(1220), {{1700, {KEY_Z}}, {1850, {KEY_UP, KEY_Z}}}}),
       2000,
       true,
       {CONFIG_VOL_BGM},
       {850, 950, 1060, 1400, 1650, 1800}},
  };
}

class PlaybackOwned : public ::testing::TestWithParam<size_t> {};

TEST_P(PlaybackOwned, EverySaveFileIsThePlayersOwnButForWhatThePlayerChanged) {
  ASSERT_NE(std::getenv("DISPLAY"), nullptr);
  const road r = roads()[GetParam()];
  const program_folder folder;
  const save_data before = prepare_owner(folder);
  const std::map<std::string, std::vector<uint8_t>> files_before = save_files(folder);

  std::vector<key_run> keys = r.demo ? std::vector<key_run>{} : LOAD_SLOT_1;
  keys.insert(keys.end(), r.keys.begin(), r.keys.end());
  folder.replace_file("keys.txt", key_script(keys));
  std::string frames;
  for (int f : r.shots) frames += std::to_string(f) + ",";
  frames += std::to_string(r.cap - 10);
  const std::vector<std::string> env = {
      "TALIVERNE_TEST_FRAMES=" + std::to_string(r.cap), "TALIVERNE_SHOT_DIR=shots", "TALIVERNE_SHOT_FRAMES=" + frames,
      "TALIVERNE_INPUT_SCRIPT=" + folder.path("keys.txt").string()};
  ASSERT_EQ(run_program(folder, env, 600), 0) << "the program crashed or hung";
  for (int f : r.shots) {
    ASSERT_TRUE(std::filesystem::exists(folder.shot(f))) << "frame " << f << " was not saved";
    keep_artefact(folder.shot(f), std::string("owned_") + r.name + "_" + std::to_string(f) + ".bmp");
  }
  EXPECT_FALSE(std::filesystem::exists(folder.shot(r.cap - 10))) << "still running after EXIT: the road lost its way";

  // The same files; each byte for byte as before but play_data.dat and config.dat.
  const std::map<std::string, std::vector<uint8_t>> files_after = save_files(folder);
  for (const auto& [name, bytes] : files_after)
    EXPECT_TRUE(files_before.count(name) != 0) << name << " was made";
  for (const auto& [name, bytes] : files_before) {
    const auto it = files_after.find(name);
    ASSERT_NE(it, files_after.end()) << name << " is gone";
    if (name != "play_data.dat" && name != "config.dat") EXPECT_TRUE(it->second == bytes) << name << " changed";
  }

  // The play data: the launch counted and the topic read, nothing else.
  pf::set_program_dir(folder.dir);
  save_data after;
  ASSERT_TRUE(after.read_play_data("0123456789abcdef"));
  save_data expected = before;
  expected.launch_count += 1;
  if (r.topic_read) expected.hint_flags[READ_TOPIC] = 2;
  EXPECT_EQ(after.player_level, PLAYER_LEVEL) << "the recorded run's level was saved";
  EXPECT_EQ(after.inventory[0].weapon_id, PLAYER_WEAPON) << "the recorded run's weapon was saved";
  EXPECT_EQ(after.hint_flags[READ_TOPIC], expected.hint_flags[READ_TOPIC]) << "the topic read was lost";
  EXPECT_TRUE(after.play_data_bytes() == expected.play_data_bytes()) << "the play data changed elsewhere";

  // The configuration: the entries changed, and only those.
  after.read_config();
  for (size_t i = 0; i < before.config.size(); ++i) {
    const bool set = std::find(r.config_set.begin(), r.config_set.end(), static_cast<int>(i)) != r.config_set.end();
    if (set) {
      EXPECT_NE(after.config[i], before.config[i]) << "configuration entry " << i << " was not changed";
    } else {
      EXPECT_EQ(after.config[i], before.config[i]) << "configuration entry " << i;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Roads, PlaybackOwned, ::testing::Range<size_t>(0, roads().size()),
                         [](const ::testing::TestParamInfo<size_t>& i) { return std::string(roads()[i.param].name); });

}  // namespace
