// equip.dat belongs with the play data: its weapon slots point into the inventory the play data
// holds. When start-up finds the play data damaged, missing or unreadable and goes on as a new
// player, equip.dat is never lost: a damaged one is kept as a copy as every damaged save is,
// the one beside damaged play data is kept beside that file's copy, and beside play data the
// run cannot read (or keep) it is held as it is while the run plays with a new player's
// equipment. A row per start-up, each read in start-up's order; the same rows with equip.dat
// read first lose nothing either.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../support/unreadable_file.h"
#include "core/config_files.h"
#include "core/game_loop.h"
#include "core/input.h"
#include "core/save_data.h"
#include "platform/files.h"
#include "save_dir_fixture.h"

namespace {

namespace fs = std::filesystem;

enum class play_file { damaged, missing, unreadable };

// What a file in save/ holds afterwards.
enum class held_bytes {
  play_before,   // the play data as it was
  equip_before,  // equip.dat as it was
  new_play,      // the run's new player (as the record in memory has it)
  new_equip,     // a new player's equipment
};

struct equip_start {
  const char* name;
  play_file play;
  bool equip_damaged;     // otherwise a returning player's equipment, support levels 2 and 1
  const char* refused;    // copies whose names hold this cannot be written; nullptr: none
  std::vector<std::string> notices;
  held_bytes play_after;  // at play_data.dat
  held_bytes equip_after;
  std::map<std::string, held_bytes> copies;  // every other name in save/ but the untouched files
  // Why a save of equip.dat fails for the rest of the run ("cannot save <file>: <why>");
  // nullptr: it is saved.
  const char* equip_refusal;
};

const char* const UNREADABLE_PLAY = "it belongs with play_data.dat, which cannot be read";

const equip_start EQUIP_STARTS[] = {
    {"damaged play data, damaged equip.dat", play_file::damaged, true, nullptr,
     {"PlayData file is corrupted", "Equip file is corrupted"}, held_bytes::new_play, held_bytes::new_equip,
     {{"play_data.dat.bad", held_bytes::play_before}, {"equip.dat.bad", held_bytes::equip_before}}, nullptr},
    {"damaged play data, sound equip.dat", play_file::damaged, false, nullptr, {"PlayData file is corrupted"},
     held_bytes::new_play, held_bytes::new_equip,
     {{"play_data.dat.bad", held_bytes::play_before}, {"equip.dat.bad", held_bytes::equip_before}}, nullptr},
    {"missing play data, damaged equip.dat", play_file::missing, true, nullptr,
     {"PlayData file not found", "Equip file is corrupted"}, held_bytes::new_play, held_bytes::new_equip,
     {{"equip.dat.bad", held_bytes::equip_before}}, nullptr},
    {"missing play data, sound equip.dat", play_file::missing, false, nullptr, {"PlayData file not found"},
     held_bytes::new_play, held_bytes::new_equip, {}, nullptr},
    {"unreadable play data, damaged equip.dat", play_file::unreadable, true, nullptr, {"PlayData file not found"},
     held_bytes::play_before, held_bytes::equip_before, {}, UNREADABLE_PLAY},
    {"unreadable play data, sound equip.dat", play_file::unreadable, false, nullptr, {"PlayData file not found"},
     held_bytes::play_before, held_bytes::equip_before, {}, UNREADABLE_PLAY},
    // Where no copy can be made, what has none stays as it is.
    {"damaged play data, sound equip.dat of which no copy can be made", play_file::damaged, false, "equip.dat.bad",
     {"PlayData file is corrupted"}, held_bytes::new_play, held_bytes::equip_before,
     {{"play_data.dat.bad", held_bytes::play_before}},
     "it belongs with the damaged play_data.dat and no copy of it could be kept"},
    {"damaged play data, damaged equip.dat of which no copy can be made", play_file::damaged, true, "equip.dat.bad",
     {"PlayData file is corrupted", "Equip file is corrupted"}, held_bytes::new_play, held_bytes::equip_before,
     {{"play_data.dat.bad", held_bytes::play_before}}, "it is damaged and no copy of it could be kept"},
    {"damaged play data of which no copy can be made, sound equip.dat", play_file::damaged, false, ".bad",
     {"PlayData file is corrupted"}, held_bytes::play_before, held_bytes::equip_before, {},
     "it belongs with play_data.dat, which is damaged and of which no copy could be kept"},
};

std::vector<uint8_t> text_bytes(const std::string& text) {
  std::vector<uint8_t> bytes(text.begin(), text.end());
  bytes.insert(bytes.end(), {0, 0xff, '\n'});  // too short for either file's layout
  return bytes;
}

// A returning player's files: 41 starts, and the equipment that goes with that inventory.
std::vector<uint8_t> returning_play_data() {
  save_data d;
  d.set_new_player("returning");
  d.launch_count = 41;
  d.play_counters[0] = 500;
  return d.play_data_bytes();
}
const std::array<int, save::SUPPORT_SLOTS> RETURNING_SUPPORT = {2, 1, 0, 0, 0, 0};
std::vector<uint8_t> returning_equip() { return save_io::byte_sum_file({2, 1, 0, 0, 0, 0, 32, 6, 12, 18}); }
const std::array<int, save::WEAPON_SLOTS> NEW_PLAYER_WEAPONS = {0, 6, 12, 18};
std::vector<uint8_t> new_player_equip() { return save_io::byte_sum_file({0, 0, 0, 0, 0, 0, 0, 6, 12, 18}); }

using folder_bytes = std::map<std::string, std::vector<uint8_t>>;

class ResetEquipment : public SaveFileDir {
 protected:
  // A program folder of the row's own: a file held unwritten stays so for the whole process.
  std::string row_dir(const std::string& order, size_t row) const {
    return path(order + "_" + std::to_string(row));
  }

  // Puts the row's files into save/ (and the other start-up files, sound); what they hold.
  folder_bytes put_files(const std::string& dir, const equip_start& row) const {
    pf::set_program_dir(dir);
    fs::create_directories(dir + "/save");
    save_data others;
    others.default_config();
    others.config[CONFIG_VOL_BGM] = 3;
    others.results[5] = {2, 1, 1};
    key_config keys;
    reset_key_config(keys);
    EXPECT_TRUE(others.write_config() && others.write_result() && write_key_config(keys));
    folder_bytes before = files_in(dir);
    if (row.play == play_file::damaged) before["play_data.dat"] = text_bytes("damaged play data");
    if (row.play == play_file::unreadable) before["play_data.dat"] = returning_play_data();
    before["equip.dat"] = row.equip_damaged ? text_bytes("damaged equipment") : returning_equip();
    for (const auto& [name, bytes] : before) write_bytes_at(dir + "/save/" + name, bytes);
    return before;
  }

  static void write_bytes_at(const std::string& file, const std::vector<uint8_t>& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

  // Every name in save/ with its bytes ("folder" and the like for what is not a file).
  static folder_bytes files_in(const std::string& dir) {
    folder_bytes out;
    for (const auto& e : fs::directory_iterator(dir + "/save")) {
      const std::string name = e.path().filename().string();
      if (!e.is_regular_file()) {
        out[name] = text_bytes("not a file");
        continue;
      }
      std::ifstream in(e.path(), std::ios::binary);
      out[name] = std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }
    return out;
  }
};

TEST_F(ResetEquipment, StartUpKeepsOrHoldsEquipFileBesideThePlayData) {
  for (size_t r = 0; r < std::size(EQUIP_STARTS); ++r) {
    const equip_start& row = EQUIP_STARTS[r];
    SCOPED_TRACE(row.name);
    const std::string dir = row_dir("start", r);
    const folder_bytes before = put_files(dir, row);
    const std::string play_file_path = dir + "/save/play_data.dat";
    std::unique_ptr<unreadable_file> locked;
    if (row.play == play_file::unreadable) locked = std::make_unique<unreadable_file>(play_file_path);
    if (row.refused) {
      const std::string refused = row.refused;
      pf::set_write_refusal_for_tests([refused](const std::string& p) { return p.find(refused) != std::string::npos; });
    }

    testing::internal::CaptureStderr();
    auto loop = std::make_unique<game_loop>();
    loop->read_save_files();
    const save_data& s = loop->save_data;
    EXPECT_EQ(s.notices, row.notices);
    // The run plays as a new player, with a new player's equipment whatever the file holds.
    EXPECT_EQ(s.launch_count, 0);
    EXPECT_EQ(s.support_levels, (std::array<int, save::SUPPORT_SLOTS>{}));
    EXPECT_EQ(s.weapon_slots, NEW_PLAYER_WEAPONS);
    // A screen that opens reads equip.dat again: the same.
    loop->save_data.read_equip();
    EXPECT_EQ(s.support_levels, (std::array<int, save::SUPPORT_SLOTS>{}));
    EXPECT_EQ(s.weapon_slots, NEW_PLAYER_WEAPONS);
    EXPECT_EQ(s.notices, row.notices);  // and says nothing more
    // And a later save of the equipment.
    EXPECT_EQ(s.write_equip(), row.equip_refusal == nullptr);
    const std::string said = testing::internal::GetCapturedStderr();
    pf::set_write_refusal_for_tests({});
    if (row.equip_refusal) {
      EXPECT_EQ(save_io::take_save_notices(), std::vector<std::string>{"Equip file could not be saved"});
      const std::string line = "taliverne: cannot save " + dir + "/save/equip.dat: " + row.equip_refusal + "\n";
      EXPECT_NE(said.find(line), std::string::npos) << "standard error lacks \"" << line << "\"; it said:\n" << said;
    } else {
      EXPECT_EQ(save_io::take_save_notices(), std::vector<std::string>{});
    }
    if (locked) locked->restore();

    const std::map<held_bytes, std::vector<uint8_t>> held = {
        {held_bytes::play_before, before.count("play_data.dat") ? before.at("play_data.dat") : std::vector<uint8_t>{}},
        {held_bytes::equip_before, before.at("equip.dat")},
        {held_bytes::new_play, s.play_data_bytes()},
        {held_bytes::new_equip, new_player_equip()},
    };
    folder_bytes expected = before;
    expected["play_data.dat"] = held.at(row.play_after);
    expected["equip.dat"] = held.at(row.equip_after);
    for (const auto& [name, what] : row.copies) expected[name] = held.at(what);
    EXPECT_EQ(files_in(dir), expected);
    loop.reset();

    if (row.play == play_file::unreadable) {
      // Once the player can read it again, the player comes back with the equipment kept.
      game_loop next;
      next.read_save_files();
      EXPECT_EQ(next.save_data.launch_count, 41);
      EXPECT_EQ(next.save_data.play_data_bytes(), before.at("play_data.dat"));
      if (!row.equip_damaged) {
        EXPECT_EQ(next.save_data.support_levels, RETURNING_SUPPORT);
      }
      save_io::take_save_notices();
    }
    pf::set_program_dir(dir_);
  }
}

// What a row's start-up keeps of a file as it was: at its name or under a copy's.
bool start_keeps(const equip_start& row, held_bytes what) {
  if (row.play_after == what || row.equip_after == what) return true;
  for (const auto& [name, kept] : row.copies)
    if (kept == what) return true;
  return false;
}

// Read in the other order, equip.dat before the play data, what start-up keeps is kept too (at
// its name or under a copy's), a damaged equip.dat is still told, and the run still plays as
// a new player.
TEST_F(ResetEquipment, EquipFileReadFirstLosesNothing) {
  for (size_t r = 0; r < std::size(EQUIP_STARTS); ++r) {
    const equip_start& row = EQUIP_STARTS[r];
    if (row.refused) continue;
    SCOPED_TRACE(row.name);
    const std::string dir = row_dir("equip_first", r);
    const folder_bytes before = put_files(dir, row);
    std::unique_ptr<unreadable_file> locked;
    if (row.play == play_file::unreadable) locked = std::make_unique<unreadable_file>(dir + "/save/play_data.dat");

    save_data d;
    d.read_equip();
    d.read_play_data("first");
    if (locked) locked->restore();
    EXPECT_EQ(d.support_levels, (std::array<int, save::SUPPORT_SLOTS>{}));
    EXPECT_EQ(d.weapon_slots, NEW_PLAYER_WEAPONS);
    if (row.equip_damaged) {
      EXPECT_NE(std::find(d.notices.begin(), d.notices.end(), "Equip file is corrupted"), d.notices.end());
    }
    const folder_bytes after = files_in(dir);
    const std::pair<const char*, held_bytes> files[] = {{"play_data.dat", held_bytes::play_before},
                                                        {"equip.dat", held_bytes::equip_before}};
    for (const auto& [file, as_it_was] : files) {
      if (!start_keeps(row, as_it_was)) continue;
      bool kept = false;
      for (const auto& [name, bytes] : after) kept |= name.rfind(file, 0) == 0 && bytes == before.at(file);
      EXPECT_TRUE(kept) << file << " was lost";
    }
    save_io::take_save_notices();
    pf::set_program_dir(dir_);
  }
}

}  // namespace
