#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>

#include "core/game_loop.h"
#include "core/random.h"
#include "core/save_data.h"
#include "core/stage_count.h"
#include "../support/save_data_members.h"
#include "../support/temp_program_dir.h"

namespace {

const char* const PLAY = "save/play_data.dat";
const char* const PLAY_BAD = "save/play_data.dat.bad";

// A new player made at the very first start: a fresh record, then the reset.
save_data new_player(const std::string& key = "1a2b3c") {
  save_data d;
  d.reset_play_data(key);
  return d;
}

}  // namespace

class PlayData : public TempProgramDir {
 protected:
  // The names in the save folder, in order.
  std::vector<std::string> save_folder_names() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(path("save"))) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(PlayData, NewPlayerChecksumIsPinned) {
  save_data d = new_player();
  EXPECT_EQ(d.play_data_checksum(), 1834);
  d.launch_count += 1;
  EXPECT_EQ(d.play_data_checksum(), 1835);
}

TEST_F(PlayData, NewPlayerDefaults) {
  save_data d = new_player("cafe");
  EXPECT_EQ(d.save_key, "cafe");
  EXPECT_EQ(std::string(d.player_name).rfind("ID_", 0), 0u);
  EXPECT_EQ(std::strlen(d.player_name), 15u);
  EXPECT_EQ(d.weapon_slots, (std::array<int, 4>{0, 6, 12, 18}));
  EXPECT_EQ(d.equip_lists[3][0], 18);
  EXPECT_EQ(d.equip_lists[3][1], 0);  // list 3 keeps the constructor's zeros
  EXPECT_EQ(d.equip_lists[0][1], -1);
  EXPECT_EQ(d.inventory[14].weapon_id, 24);
  EXPECT_EQ(d.inventory[14].lock_bits, equip::LOCK_STARTER);
  EXPECT_EQ(d.inventory[24].category, equip::CAT_NONE);
  EXPECT_EQ(d.reached_grid[8][STAGE_COUNT][0], 1);  // the score attack opens every stage
  EXPECT_EQ(d.reached_grid[9][1][0], 1);
  EXPECT_EQ(d.reached_grid[10][1][0], 0);
  EXPECT_EQ(d.support_stock[5].state, STOCK_ON_SALE);
  EXPECT_EQ(d.support_stock[7].state, STOCK_HIDDEN);
  EXPECT_EQ(d.support_stock[8].level, -1);
  EXPECT_EQ(d.config[CONFIG_VOL_BGM], 7);
  // The reset writes the equipment file of a new player.
  EXPECT_EQ(read_bytes("save/equip.dat").size(), 44u);
}

TEST_F(PlayData, RoundTrip) {
  save_data d = new_player();
  d.launch_count = 7;
  d.player_exp = 12345;
  d.play_counters[0] = 999;
  d.hint_flags[3] = 1;
  d.reached_grid[13][6][3] = 1;
  d.clear_grid[2][1][0] = 15;
  rnd::srand(5);
  ASSERT_GE(d.add_equip_item(40, 0, 1), 32);
  ASSERT_TRUE(d.write_play_data());
  const auto bytes = read_bytes(PLAY);
  ASSERT_GT(bytes.size(), 66768u + 7u);
  EXPECT_EQ(std::string(bytes.begin() + 66768, bytes.begin() + 66768 + 7), "1a2b3c\n");
  EXPECT_EQ(std::string(bytes.begin() + 66768 + 7, bytes.end()), std::to_string(d.play_data_checksum()));

  save_data e;
  EXPECT_TRUE(e.read_play_data("other"));
  EXPECT_TRUE(e.notices.empty());
  EXPECT_EQ(e.play_data_bytes(), d.play_data_bytes());
  EXPECT_EQ(e.save_key, "1a2b3c");
  EXPECT_EQ(e.reached_grid[13][6][3], 1);
  EXPECT_FALSE(exists(PLAY_BAD));
}

TEST_F(PlayData, MissingFileGivesNewPlayerAndNotice) {
  save_data d;
  EXPECT_FALSE(d.read_play_data("beef"));
  ASSERT_EQ(d.notices.size(), 1u);
  EXPECT_EQ(d.notices[0], "PlayData file not found");
  EXPECT_EQ(d.play_data_checksum(), 1834);
  EXPECT_TRUE(exists(PLAY));
  EXPECT_FALSE(exists(PLAY_BAD));
  save_data e;
  EXPECT_TRUE(e.read_play_data("x"));
  EXPECT_EQ(e.save_key, "beef");
}

TEST_F(PlayData, UncoveredFieldsPassTheChecksum) {
  save_data d = new_player();
  const int sum = d.play_data_checksum();
  d.reached_grid[3][2][1] = 9;
  d.clear_grid[1][1][1] = 9;
  d.player_name[3] = 'Z';
  d.save_key = "zzz";
  d.inventory[40].spare = 77;        // the twelfth int
  d.spare_pairs[4].first = 12;       // first ints are not covered
  EXPECT_EQ(d.play_data_checksum(), sum);
  d.inventory[40].Material = 1;      // the eleventh int
  EXPECT_NE(d.play_data_checksum(), sum);
}

TEST_F(PlayData, ChecksumWrapsAndKeepsSign) {
  save_data d = new_player();
  d.player_exp = INT32_MAX;
  d.player_level = 2;  // the first sum wraps to a negative value
  const int s = d.play_data_checksum();
  EXPECT_GT(s, -100000000);
  EXPECT_LT(s, 100000000);
  ASSERT_TRUE(d.write_play_data());
  save_data e;
  EXPECT_TRUE(e.read_play_data("k"));
  EXPECT_EQ(e.player_exp, INT32_MAX);
}

// The play data holds only its own members: reading it leaves every other member of the record
// as it was, whichever file was read before it, and a refused read changes nothing at all. A
// member added to save_data is given a value here that is not its default, and its comparison
// line below: the members are compared one by one, so the record's size and its count of members
// stand guard for a member this test does not know yet (the count sees one the size cannot, in
// the record's padding).
TEST_F(PlayData, ReadingItLeavesWhatItDoesNotHold) {
  constexpr size_t KNOWN_RECORD_BYTES = 10416;
  constexpr size_t KNOWN_RECORD_MEMBERS = 22;
  game_loop holder;
  save_data others;
  const std::string changed = save_data_members::changed_from(KNOWN_RECORD_BYTES, KNOWN_RECORD_MEMBERS, others);
  ASSERT_TRUE(changed.empty())
      << changed
      << ": a member the play data does not hold needs a value other than its default in `others` below and its line "
         "among the EXPECT_EQs, one the play data holds needs nothing more; then set KNOWN_RECORD_BYTES and "
         "KNOWN_RECORD_MEMBERS to the new figures";
  others.set_new_player("before");
  others.launch_count = 7;
  others.owner = &holder;
  others.config[CONFIG_VOL_BGM] = 2;
  others.config[CONFIG_PAD_TYPE] = 1;
  others.results[5] = {2, 1, 1};
  others.results[36] = {0, 500, 1000};
  others.support_levels = {2, 1, 3, 0, 0, 4};
  others.weapon_slots = {32, 6, 12, -1};
  others.equip_held = true;
  others.notices = {"Result file is corrupted"};

  save_data sound;
  sound.set_new_player("sound");
  sound.launch_count = 41;
  sound.play_counters[0] = 500;
  sound.inventory[40].item_state = equip::ITEM_OWNED;
  sound.inventory[40].category = equip::CAT_SUB;
  sound.inventory[40].weapon_id = 9;
  const std::vector<uint8_t> bytes = sound.play_data_bytes();
  std::vector<uint8_t> damaged = bytes;
  damaged[8] ^= 1;  // the level, against its checksum

  const struct {
    const char* name;
    const std::vector<uint8_t>& bytes;
    bool taken;
  } reads[] = {{"a sound play data", bytes, true}, {"a damaged play data", damaged, false}};
  for (const auto& r : reads) {
    SCOPED_TRACE(r.name);
    save_data d = others;
    EXPECT_EQ(d.load_play_data_bytes(r.bytes), r.taken);
    EXPECT_EQ(d.play_data_bytes(), r.taken ? bytes : others.play_data_bytes()) << "what the play data holds";
    const char* const dropped = " changed: reading the play data changes only what the play data holds";
    EXPECT_EQ(d.owner, others.owner) << "owner" << dropped;
    EXPECT_EQ(d.config, others.config) << "config" << dropped;
    EXPECT_EQ(d.result_bytes(), others.result_bytes()) << "results" << dropped;
    EXPECT_EQ(d.support_levels, others.support_levels) << "support_levels" << dropped;
    EXPECT_EQ(d.weapon_slots, others.weapon_slots) << "weapon_slots" << dropped;
    EXPECT_EQ(d.equip_held, others.equip_held) << "equip_held" << dropped;
    EXPECT_EQ(d.notices, others.notices) << "notices" << dropped;
  }
}

// Each damaged variant gives a new player, the notice, a rewritten file and the old
// bytes kept as .bad.
struct damage_case {
  const char* name;
  std::function<std::vector<uint8_t>()> make;
};

TEST_F(PlayData, DamagedVariants) {
  const save_data good = new_player("1a2b3c");
  const std::vector<uint8_t> base = good.play_data_bytes();
  auto with = [&](const std::function<void(save_data&)>& change) {
    return [&good, change]() {
      save_data d = good;
      change(d);
      return d.play_data_bytes();  // a checksum that matches the damaged content
    };
  };
  const std::vector<damage_case> cases = {
      {"empty", [] { return std::vector<uint8_t>(); }},
      {"short", [&] { return std::vector<uint8_t>(base.begin(), base.begin() + 100); }},
      {"blocks only", [&] { return std::vector<uint8_t>(base.begin(), base.begin() + 66768); }},
      {"no checksum", [&] { return std::vector<uint8_t>(base.begin(), base.end() - 4); }},
      {"checksum changed", [&] { auto b = base; b.back() = '5'; return b; }},
      {"trailing byte", [&] { auto b = base; b.push_back('0'); return b; }},
      {"trailing line end", [&] { auto b = base; b.push_back('\n'); return b; }},
      {"checksum not a number", [&] { auto b = base; b[b.size() - 2] = 'x'; return b; }},
      {"checksum too large",
       [&] {
         auto b = std::vector<uint8_t>(base.begin(), base.end() - 4);
         const std::string t = "99999999999";
         b.insert(b.end(), t.begin(), t.end());
         return b;
       }},
      {"counter byte changed", [&] { auto b = base; b[32 + 64 + 3] ^= 1; return b; }},
      {"category out of range", with([](save_data& d) { d.inventory[50].category = 9; })},
      {"owned with no weapon", with([](save_data& d) {
         d.inventory[50].item_state = 3;
         d.inventory[50].category = 0;
         d.inventory[50].weapon_id = -1;
       })},
      {"weapon id out of range", with([](save_data& d) { d.inventory[3].weapon_id = 48; })},
      {"negative weapon id", with([](save_data& d) { d.inventory[3].weapon_id = -7; })},
      {"unknown item state", with([](save_data& d) { d.inventory[60].item_state = 5; })},
      {"list entry past the inventory", with([](save_data& d) { d.equip_lists[1][4] = 1024; })},
      {"list entry below -1", with([](save_data& d) { d.equip_lists[2][511] = -2; })},
      {"unterminated name", with([](save_data& d) { std::memset(d.player_name, 'A', 16); })},
      {"key too long", with([](save_data& d) { d.save_key = std::string(65, 'k'); })},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> damaged = c.make();
    write_bytes(PLAY, damaged);
    // The copies the case before made together (the play data's and those of the files copied with
    // it, whichever they are): left there, they would move this case's to .bad.2.
    for (const std::string& copy : save_folder_names())
      if (copy.find(".bad") != std::string::npos) std::filesystem::remove(path("save/" + copy));
    save_data d;
    d.launch_count = 99;
    EXPECT_FALSE(d.read_play_data("fresh"));
    ASSERT_EQ(d.notices.size(), 1u);
    EXPECT_EQ(d.notices[0], "PlayData file is corrupted");
    EXPECT_EQ(d.launch_count, 0);
    EXPECT_EQ(d.save_key, "fresh");
    EXPECT_EQ(read_bytes(PLAY_BAD), damaged) << "the damaged file's copy; the save folder holds "
                                             << ::testing::PrintToString(save_folder_names());
    save_data e;
    EXPECT_TRUE(e.read_play_data("x"));
    EXPECT_EQ(e.play_data_checksum(), 1834);
  }
}

// A reset from the game-data screen writes the reset achievements at once: a run that ends
// before its next play must not leave the old player's achievements beside the new player.
TEST_F(PlayData, ResetWritesTheResetAchievementsAtOnce) {
  save_data returning;
  returning.results[0] = {2, 1, 1};
  returning.results[36] = {0, 500, 1000};
  ASSERT_TRUE(returning.write_result());
  save_data d;
  d.read_result();
  ASSERT_EQ(d.results[0].state, 2);
  d.reset_play_data("k");
  save_data next;
  next.read_result();
  EXPECT_EQ(next.results[0].state, 0) << "the old player's achievement stayed on disk after the reset";
  EXPECT_EQ(next.results[36].progress, 0);
}

TEST_F(PlayData, KeyWithBlanksIsNotWritten) {
  save_data d = new_player("two words");
  EXPECT_EQ(d.save_key, "***");
}

TEST_F(PlayData, CountResultStopsAtGoal) {
  save_data d;
  d.results[11].goal = 2;
  d.count_result(11, 0);
  d.count_result(11, 0);
  d.count_result(11, 0);
  EXPECT_EQ(d.results[11].progress, 2);
  d.count_result(64, 0);  // out of range: nothing
  d.count_result(-1, 0);
}

TEST_F(PlayData, DebugFillStageGrid) {
  save_data d = new_player();
  d.debug_fill_stage_grid();
  for (int row = 0; row < 16; ++row)
    for (int st = 0; st < 8; ++st) {
      EXPECT_EQ(d.reached_grid[row][st][3], 1);
      EXPECT_EQ(d.reached_grid[row][st][4], 0);
    }
}

TEST_F(PlayData, WriteWithoutSaveFolderKeepsNothingAndReportsFalse) {
  std::filesystem::remove_all(path("save"));
  save_data d = new_player();
  EXPECT_FALSE(d.write_play_data());
}
