// The trailer a slot file carries after its record: what a play read besides its set-up,
// written by the save screen and set by the load screen for the playback only. A reader of the
// record layout and the slot list never see it; a damaged or foreign trailer, an older slot
// without one and a demo restore as before.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "core/save_data.h"
#include "replay_fixture.h"

namespace {

using namespace replay_keys;

// Start values unlike the ones the restore gives without a trailer.
play_start_values unusual_start() {
  play_start_values v;
  v.continues_used = 2;
  v.start_rank = 26;
  v.sel_loop = 3;
  v.loop_number = 4;
  v.mode_flag = 1;
  v.player_level = 17;
  v.slots = {40, 6, 12, 18, 2, 8, 14};
  for (size_t i = 0; i < v.slots.size(); ++i) {
    equip_item& e = v.entries[i];
    e.category = static_cast<int>(i % 3);
    e.weapon_id = 5 + static_cast<int>(i);
    e.item_state = equip::ITEM_OWNED;
    e.Pow = 30 + static_cast<int>(i);
    e.RecAuto = 4;
    e.RecChip = 5;
    e.RecBurn = 6;
    e.LV = 11 + static_cast<int>(i);
    e.rarity = 1;
    e.Material = 99;
    e.spare = 7;
  }
  return v;
}

std::vector<uint8_t> with_trailer(const replay_record& r, const std::vector<uint8_t>& trailer) {
  std::vector<uint8_t> b = r.to_bytes();
  b.insert(b.end(), trailer.begin(), trailer.end());
  return b;
}

using ReplayTrailer = replay_fixture;

TEST_F(ReplayTrailer, ReadsBackOnlyWithItsOwnRecordAndUndamaged) {
  const replay_record r = playable_replay();
  const play_start_values v = unusual_start();
  const std::vector<uint8_t> t = replay_trailer_bytes(r, v);
  ASSERT_EQ(t.size(), REPLAY_TRAILER_SIZE);
  EXPECT_EQ(std::string(t.begin(), t.begin() + 4), "RPTR");
  const std::optional<play_start_values> back = parse_replay_trailer(r, t.data(), t.size());
  ASSERT_TRUE(back.has_value());
  EXPECT_TRUE(*back == v);

  // Every byte matters: a change anywhere is a damaged trailer.
  for (size_t i = 0; i < t.size(); ++i) {
    std::vector<uint8_t> d = t;
    d[i] ^= 0x10;
    EXPECT_FALSE(parse_replay_trailer(r, d.data(), d.size()).has_value()) << "byte " << i;
  }
  // A trailer cut short or grown, or one written after another record.
  EXPECT_FALSE(parse_replay_trailer(r, t.data(), t.size() - 1).has_value());
  std::vector<uint8_t> longer = t;
  longer.push_back(0);
  EXPECT_FALSE(parse_replay_trailer(r, longer.data(), longer.size()).has_value());
  EXPECT_FALSE(parse_replay_trailer(r, nullptr, 0).has_value());
  replay_record other = r;
  other.header[RH_SCORE] += 1;
  EXPECT_FALSE(parse_replay_trailer(other, t.data(), t.size()).has_value());
  other = r;
  other.name[0] = 'Q';
  EXPECT_FALSE(parse_replay_trailer(other, t.data(), t.size()).has_value());
}

TEST_F(ReplayTrailer, AValueOutsideThePlaysRangesMakesTheTrailerUnusable) {
  struct range_case {
    const char* name;
    void (*change)(play_start_values&);
    bool usable;
  };
  const range_case cases[] = {
      {"as written", [](play_start_values&) {}, true},
      {"no continue", [](play_start_values& v) { v.continues_used = 0; }, true},
      {"negative continues", [](play_start_values& v) { v.continues_used = -1; }, false},
      {"rank 0", [](play_start_values& v) { v.start_rank = 0; }, true},
      {"rank 100", [](play_start_values& v) { v.start_rank = 100; }, true},
      {"rank 101", [](play_start_values& v) { v.start_rank = 101; }, false},
      {"rank -1", [](play_start_values& v) { v.start_rank = -1; }, false},
      {"chosen loop -1", [](play_start_values& v) { v.sel_loop = -1; }, false},
      {"loop past any run", [](play_start_values& v) { v.loop_number = 256; }, false},
      {"loop lowest", [](play_start_values& v) { v.loop_number = INT_MIN; }, false},
      {"hard flag 2", [](play_start_values& v) { v.mode_flag = 2; }, false},
      {"level 0", [](play_start_values& v) { v.player_level = 0; }, false},
      {"level highest", [](play_start_values& v) { v.player_level = INT_MAX; }, true},
      {"no weapon in a slot", [](play_start_values& v) { v.slots[3] = -1; }, true},
      {"slot past the inventory", [](play_start_values& v) { v.slots[0] = 1024; }, false},
      {"slot -2", [](play_start_values& v) { v.slots[6] = -2; }, false},
  };
  const replay_record r = playable_replay();
  for (const range_case& c : cases) {
    SCOPED_TRACE(c.name);
    play_start_values v = unusual_start();
    c.change(v);
    EXPECT_EQ(play_start_usable(v), c.usable);
    const std::vector<uint8_t> t = replay_trailer_bytes(r, v);
    EXPECT_EQ(parse_replay_trailer(r, t.data(), t.size()).has_value(), c.usable);
  }
}

// The slot file: the record's 324,100 bytes as before, then the trailer. A reader of the record
// layout takes the first 324,100 bytes and the slot list only the header.
TEST_F(ReplayTrailer, TheSlotFileIsTheRecordThenTheTrailer) {
  const replay_record r = playable_replay();
  const play_start_values v = unusual_start();
  ASSERT_TRUE(write_replay_file("save\\replay_07.dat", r, &v));
  const std::vector<uint8_t> file = slot_bytes(7);
  ASSERT_EQ(file.size(), replay_record::FILE_SIZE + REPLAY_TRAILER_SIZE);
  EXPECT_EQ(file, with_trailer(r, replay_trailer_bytes(r, v)));

  replay_record layout;
  ASSERT_TRUE(layout.from_bytes(file.data(), replay_record::FILE_SIZE));
  EXPECT_EQ(layout.to_bytes(), r.to_bytes());

  replay_record back;
  std::optional<play_start_values> start;
  ASSERT_EQ(read_replay_file("save\\replay_07.dat", back, &start), replay_read::ok);
  EXPECT_EQ(back.to_bytes(), r.to_bytes());
  ASSERT_TRUE(start.has_value());
  EXPECT_TRUE(*start == v);

  replay_record head;
  head.input_log.put(5, 0x33);
  ASSERT_EQ(read_replay_head("save\\replay_07.dat", head), replay_read::ok);
  EXPECT_EQ(std::memcmp(head.name, r.name, sizeof head.name), 0);
  EXPECT_EQ(head.header, r.header);
  EXPECT_EQ(head.input_log.at(5), 0x33);  // the log is not read for the list

  // An older slot (no trailer), and one whose trailer is damaged: the record, no values.
  put_slot(8, r.to_bytes());
  std::vector<uint8_t> damaged = file;
  damaged[replay_record::FILE_SIZE + 20] ^= 1;
  put_slot(9, damaged);
  for (int slot : {8, 9}) {
    SCOPED_TRACE(slot);
    start = v;
    ASSERT_EQ(read_replay_file(replay_slot_path(slot), back, &start), replay_read::ok);
    EXPECT_EQ(back.to_bytes(), r.to_bytes());
    EXPECT_FALSE(start.has_value());
  }
}

// The load screen: a slot with a usable trailer plays with its values; without one (an older
// slot, a damaged or foreign trailer) as the mode select would set it up. Either way the
// player's own level, inventory and equipment are untouched until the playback ends, when they
// come back exactly, in memory and on disk.
TEST_F(ReplayTrailer, TheLoadScreenSetsTheTrailersValuesForThePlaybackOnly) {
  const replay_record r = playable_replay();
  const play_start_values v = unusual_start();
  replay_record foreign = r;
  foreign.header[RH_DAY] += 1;
  struct load_case {
    const char* name;
    std::vector<uint8_t> bytes;
    bool trailer_used;
  };
  const load_case cases[] = {
      {"with its trailer", with_trailer(r, replay_trailer_bytes(r, v)), true},
      {"an older slot", r.to_bytes(), false},
      {"another record's trailer", with_trailer(r, replay_trailer_bytes(foreign, v)), false},
  };
  for (const load_case& c : cases) {
    SCOPED_TRACE(c.name);
    game_loop& g = loop();
    g.save_data.player_level = 5;
    g.save_data.inventory[40].LV = 1;
    g.save_data.inventory[40].weapon_id = 2;
    g.save_data.weapon_slots = {40, 7, 13, -1};
    g.save_data.support_levels = {1, 0, 0, 0, 0, 0};
    ASSERT_TRUE(g.save_data.write_play_data());
    ASSERT_TRUE(g.save_data.write_equip());
    const save_data owned = g.save_data;
    const std::vector<uint8_t> play_data_file = gen_test::read_all(std::filesystem::path(dir_) / "save/play_data.dat");
    const std::vector<uint8_t> equip_file = gen_test::read_all(std::filesystem::path(dir_) / "save/equip.dat");

    put_slot(3, c.bytes);
    next_scene = SCENE_REPLAY_LOAD;
    menu_replay_load m;
    open_screen(m);
    to_row(m, 3);
    step(m, {OK});
    ASSERT_EQ(next_scene, SCENE_GAME_MAIN);
    ASSERT_EQ(g.replay_playing, 1);
    ASSERT_TRUE(g.playback_setup.has_value());
    const play_setup& run = *g.playback_setup;
    EXPECT_EQ(run.weapon_slots[0], 0);  // the record's
    if (c.trailer_used) {
      EXPECT_EQ(g.continues_used, 2);
      EXPECT_EQ(g.sel_rank, 26);
      EXPECT_EQ(g.sel_loop, 3);
      EXPECT_EQ(g.loop_number, 4);
      EXPECT_EQ(g.mode_flag, 1);
      EXPECT_EQ(run.player_level, 17);
      for (size_t i = 0; i < v.slots.size(); ++i) {
        int32_t want[12], got[12];
        v.entries[i].to_ints(want);
        run.inventory[static_cast<size_t>(v.slots[i])].to_ints(got);
        EXPECT_EQ(std::vector<int32_t>(want, want + 12), std::vector<int32_t>(got, got + 12)) << i;
      }
    } else {
      EXPECT_EQ(g.sel_rank, 16);
      EXPECT_EQ(g.sel_loop, 0);
      EXPECT_EQ(g.loop_number, 0);
      EXPECT_EQ(g.mode_flag, 0);
      EXPECT_EQ(run.player_level, 5);
      EXPECT_EQ(run.inventory[40].LV, 1);
    }
    // Nothing the player owns was written meanwhile.
    EXPECT_EQ(gen_test::read_all(std::filesystem::path(dir_) / "save/play_data.dat"), play_data_file);
    EXPECT_EQ(gen_test::read_all(std::filesystem::path(dir_) / "save/equip.dat"), equip_file);

    // Nor in memory: the run's values live only in the playback's set-up.
    EXPECT_EQ(g.save_data.play_data_bytes(), owned.play_data_bytes());
    EXPECT_EQ(g.save_data.weapon_slots, owned.weapon_slots);
    EXPECT_EQ(g.save_data.support_levels, owned.support_levels);
  }
}

}  // namespace
