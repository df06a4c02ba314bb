// A returning player's save file that is there but cannot be read when the game starts is
// held for the whole run: the run goes on with what it makes up in its place (a new player,
// the defaults, an empty list), and no save of the run writes that over the file, also once
// the player has made it readable again. The screens that save on Back leave after saying
// the file was not saved, and the next start finds the player's own data.
// Every file the game reads at the start, left unreadable or made readable before the first
// save of the run. And the whole save folder removed mid-run: every file of the table comes
// back from the run's data at the next save.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "../support/first_start_files.h"
#include "../support/returning_player.h"
#include "../support/unreadable_file.h"
#include "core/game_loop.h"
#include "core/input.h"
#include "core/rank_list.h"
#include "menus/menu_equip.h"
#include "menus/menu_shop.h"
#include "platform/files.h"
#include "play_state/score.h"
#include "shop_fixture.h"

namespace {

using namespace shop_keys;

constexpr const char* RANK_FILE = RETURNING.rank_file;
constexpr int RETURNING_PROGRESS = 2;
// The line for a folder left alone names the player's whole record, file by file.
constexpr const char* A_NEW_FILE_JOINS =
    "a new save file's words join the record the line names, from its row in FILE_WORDS "
    "(core/save_folder_words.cpp), in that table's order: add them to not_the_runs_line";

// What the next start must find of a returning player's file that was held: their own data.
void returning_equipment(const game_loop& g) {
  EXPECT_EQ(g.save_data.support_levels[0], 2) << "the equipment is lost";
}
void returning_achievements(const game_loop& g) {
  EXPECT_TRUE(g.save_data.achieved(0)) << "the achievements are lost";
  EXPECT_EQ(g.save_data.results[3].progress, RETURNING_PROGRESS);
}
// The files whose values a new player's reset replaces: held with the play data, they wait with
// it. A new file of that kind gets its line here, with its returning player's check.
const struct {
  const char* file;
  void (*next_start)(const game_loop&);
} WAIT_WITH_PLAY_DATA[] = {
    {"equip.dat", returning_equipment},
    {"result.dat", returning_achievements},
};

bool waits_with_play_data(const std::string& file) {
  for (const auto& w : WAIT_WITH_PLAY_DATA)
    if (file == w.file) return true;
  return false;
}

void returning_play_data(const game_loop& g) {
  EXPECT_EQ(g.save_data.launch_count, RETURNING.launches);
  EXPECT_EQ(g.save_data.play_counters[0], RETURNING.materials);
  for (const auto& w : WAIT_WITH_PLAY_DATA) {
    SCOPED_TRACE(std::string(w.file) + " waited with the play data");
    w.next_start(g);
  }
}
void returning_config(const game_loop& g) { EXPECT_EQ(g.save_data.config[CONFIG_VOL_BGM], RETURNING.bgm); }
void returning_keys(const game_loop& g) { EXPECT_EQ(g.keys.play_key_table[KEY_ROW_KEY][2], RETURNING.key); }
void returning_rank_list(const game_loop&) {
  rank_list list;
  ASSERT_TRUE(list.read(RANK_FILE));
  EXPECT_EQ(list.entries[0].total(), RETURNING.total);
  EXPECT_EQ(list.entries[1].total(), 0);
}

// A file of the table: the returning player writes it (write_returning_player_files), the run saves
// it (play_a_run_that_saves), and the next start reads it back.
struct held_file {
  const char* file;  // in save/
  // The box of the screens that save it on Back, or nullptr: no such screen.
  const char* box_title;
  // What the next start reads of it: the returning player's values, not the run's.
  void (*next_start)(const game_loop&);
};

const held_file HELD_FILES[] = {
    {"play_data.dat", "PlayData", returning_play_data},
    {"equip.dat", "Equip", returning_equipment},
    {"config.dat", nullptr, returning_config},
    {"input.dat", nullptr, returning_keys},
    {"result.dat", nullptr, returning_achievements},
    {RANK_FILE, nullptr, returning_rank_list},
};

// A run of the returning player that saves every file of the table.
class run_that_saves : public shop_fixture {
 protected:
  void TearDown() override {
    pf::forget_kept_for_tests();
    shop_fixture::TearDown();
  }

  save_data& sd() { return loop().save_data; }
  std::string path_of(const std::string& rel) const { return (std::filesystem::path(dir_) / rel).string(); }

  // What a player who has played a while leaves on disk.
  void write_returning_player() {
    write_returning_player_files(
        loop(), RETURNING, [](save_data& s) {
          s.support_stock[0] = {STOCK_ON_SALE, 2};
          s.results[3].goal = 10;
          s.results[3].progress = RETURNING_PROGRESS;
        });
  }

  static rank_entry result_of(int total) {
    rank_entry e;
    e.run_tally[rank::TALLY_TOTAL] = total;
    return e;
  }

  std::map<std::string, std::vector<uint8_t>> files_on_disk() const {
    std::map<std::string, std::vector<uint8_t>> out;
    for (const held_file& f : HELD_FILES) out[f.file] = file_bytes(std::string("save/") + f.file);
    return out;
  }

  // The start: every save file read as the game reads it, in a run of its own.
  void start() { start_reading_save_files(loop()); }

  // A screen that saves when Back leaves it, changed and left. Where `box_title` is given the
  // save fails: the box says the file was not saved, and the next Back leaves.
  void change_and_leave(std::unique_ptr<game_menu> m, const std::vector<int>& change,
                        const save_failure_notice& (*notice_of)(const game_menu&), const char* box_title) {
    open(*m);
    frame(*m);
    ASSERT_EQ(m->fade_state, 1);
    for (int k : change) press(*m, k);
    press(*m, BACK);
    if (box_title) {
      const save_failure_notice& notice = notice_of(*m);
      EXPECT_EQ(m->fade_state, 1) << "the failed save is shown before the screen leaves";
      EXPECT_TRUE(notice.leaves) << "no save of a held file can work in this run";
      EXPECT_EQ(notice.text, std::string(box_title) + " file was not saved");
      frame(*m);
      frame(*m, {BACK});
    }
    EXPECT_EQ(m->fade_state, 2) << "Back leaves";
    EXPECT_TRUE(run_out(*m));
  }

  // Every save a run makes: the launch, the settings, the shop, the weapon inventory, a stage
  // result and the rank entry at the end of a play.
  void play_a_run_that_saves(const held_file& held) {
    save_data& s = sd();
    s.launch_count += 1;
    s.write_play_data();
    s.config[CONFIG_VOL_BGM] = 9;
    s.write_config();
    loop().keys.play_key_table[KEY_ROW_KEY][2] = pf::key::B;
    write_key_config(loop().keys);

    // Play data held, the equipment and the achievements go with it: both screens meet a held
    // file. The screens write no other file, so where another is held their saves are made as
    // they make them.
    const std::string file = held.file;
    const bool play_data_held = file == "play_data.dat";
    const bool equip_held = play_data_held || file == "equip.dat";
    give_two_weapons(s);
    if (!equip_held) {
      s.shop_counter += 1;
      s.weapon_slots[0] = 40;
      s.write_play_data();
      s.write_equip();
    } else {
      s.play_counters[0] = 100;
      change_and_leave(std::make_unique<menu_shop>(), {OK},
                       [](const game_menu& m) -> const save_failure_notice& {
                         return static_cast<const menu_shop&>(m).notice;
                       },
                       play_data_held ? "PlayData" : nullptr);
      change_and_leave(std::make_unique<menu_select_magic>(), {DOWN, OK},
                       [](const game_menu& m) -> const save_failure_notice& {
                         return static_cast<const menu_select_magic&>(m).notice;
                       },
                       "Equip");
    }

    s.count_result(3);
    s.play_counters[0] += 500;
    s.write_play_data();
    s.write_result();
    rank_list list;
    list.read(RANK_FILE);
    list.insert(RANK_FILE, result_of(RETURNING.total + 1000));
  }
};

class HeldUnreadable : public run_that_saves,
                       public ::testing::WithParamInterface<std::tuple<const held_file*, bool>> {};

TEST_P(HeldUnreadable, NoSaveOfTheRunWritesOverItAndTheNextStartReadsThePlayersData) {
  const held_file& held = *std::get<0>(GetParam());
  const bool made_readable = std::get<1>(GetParam());
  const std::string rel = std::string("save/") + held.file;
  write_returning_player();
  const std::map<std::string, std::vector<uint8_t>> before = files_on_disk();
  for (const auto& [f, bytes] : before)
    ASSERT_FALSE(bytes.empty()) << "save/" << f
                                << " is not there: write_returning_player_files (tests/support/returning_player.h) "
                                   "writes every file of the table";

  auto locked = std::make_unique<unreadable_file>(path_of(rel));
  start();
  EXPECT_TRUE(pf::kept_unwritten("save\\" + std::string(held.file)) || held.file == std::string(RANK_FILE));
  if (held.file == std::string(RANK_FILE)) {
    // The list is first read where it is shown: the ranking screen.
    rank_list shown;
    EXPECT_FALSE(shown.read(RANK_FILE));
    EXPECT_EQ(shown.entries[0].total(), 0) << "shown empty";
    EXPECT_TRUE(pf::kept_unwritten(std::string("save\\") + RANK_FILE));
  }
  if (made_readable) locked->restore();
  play_a_run_that_saves(held);
  locked.reset();

  const std::map<std::string, std::vector<uint8_t>> after = files_on_disk();
  EXPECT_EQ(after.at(held.file), before.at(held.file)) << "the held file is as the player left it";
  const bool play_data_held = held.file == std::string("play_data.dat");
  if (play_data_held) {
    for (const auto& w : WAIT_WITH_PLAY_DATA) EXPECT_EQ(after.at(w.file), before.at(w.file)) << w.file << " waits with it";
  }
  for (const held_file& other : HELD_FILES) {
    const std::string f = other.file;
    const bool held_here = f == held.file || (play_data_held && waits_with_play_data(f));
    if (!held_here && after.at(f) == before.at(f))
      ADD_FAILURE() << f << " is sound: the run's saves should reach it (play_a_run_that_saves makes a save of "
                    << "every file of the table)"
                    << (play_data_held ? "; or, if a new player's reset replaces its values, it is held with the "
                                         "play data and needs its line in WAIT_WITH_PLAY_DATA"
                                       : "");
  }

  // The next start: the player's own data, where the file was held.
  pf::forget_kept_for_tests();
  start();
  ASSERT_NE(held.next_start, nullptr) << held.file << " has no check of what the next start reads in HELD_FILES";
  held.next_start(loop());
}

// The whole save folder removed while the game runs (with the lock file that keeps a second copy
// off it): the run's next save makes it again, claims it before anything is written into it, and
// writes back every file of the table, and url.dat, as the run last read or saved them, so that
// the next start is the returning player with the run's data, not a new player. A folder that
// stands in its place holding another's files is left as it is, and nothing of it becomes the
// run's.
class SaveFolderGone : public run_that_saves {
 protected:
  void TearDown() override {
    pf::set_write_refusal_for_tests(nullptr);
    pf::let_go_of_save_folder_for_tests();
    run_that_saves::TearDown();
  }
  std::string made_again_line() const {
    return "taliverne: the save folder " + path_of("save") +
           " went away while the game ran; this run made it again, and wrote back every save file it holds (to "
           "start afresh, remove it while the game is not running)\n";
  }
  // What quitting costs, as the line for a folder left alone says it: that folder holds this
  // player's play data (older), another player's, or none the game can read as this player's.
  enum class quitting { leaves_what_changed, leaves_the_record_to_another, leaves_the_record_to_a_new_player };
  std::string not_the_runs_line(quitting cost) const {
    const std::string record =
        "Quitting now leaves this player's whole record behind (the experience and chips, the equipment, the "
        "achievements, the settings, the key assignment, the server address and the rank lists): that folder holds ";
    return "taliverne: the save folder " + path_of("save") +
           " went away while the game ran, and the folder now in its place holds save files other than those this "
           "run last read or saved (another copy's, the player's put back after changes, or changed by hand); this "
           "run leaves it as it is and saves nothing into it. Moving that folder away keeps both: this run then makes "
           "its folder again with everything it holds, and the folder moved stays as it is. " +
           (cost == quitting::leaves_what_changed
                ? std::string("Quitting now leaves what this run holds since the folder went unsaved, and the next "
                              "start plays with what that folder holds\n")
            : cost == quitting::leaves_the_record_to_another
                ? record + "another player's play data, and the next start is that player\n"
                : record + "no play data of this player's, and the next start is a new player\n");
  }
  // Every file of a folder by name, byte for byte.
  std::map<std::string, std::vector<uint8_t>> whole_folder(const std::string& rel) const {
    std::map<std::string, std::vector<uint8_t>> out;
    for (const auto& e : std::filesystem::directory_iterator(path_of(rel)))
      out[e.path().filename().string()] = file_bytes(rel + "/" + e.path().filename().string());
    return out;
  }
  // The names of the files that differ between two readings of a folder (gone, new or changed).
  static std::vector<std::string> changed(const std::map<std::string, std::vector<uint8_t>>& before,
                                          const std::map<std::string, std::vector<uint8_t>>& after) {
    std::vector<std::string> out;
    for (const auto& [name, bytes] : before)
      if (!after.count(name) || after.at(name) != bytes) out.push_back(name);
    for (const auto& [name, bytes] : after)
      if (!before.count(name)) out.push_back(name);
    return out;
  }
  int listed_total(int at) {
    rank_list list;
    list.read(RANK_FILE);
    return list.entries[static_cast<size_t>(at)].total();
  }
  std::string lock_path() const { return path_of("save/taliverne.lock"); }
  // True while this process holds the lock on the lock file (a second open of it cannot lock).
  bool claimed() const {
    const int fd = ::open(lock_path().c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
  }
};

TEST_F(SaveFolderGone, TheNextSaveWritesEveryFileBackFromTheRunAndTheNextStartIsTheReturningPlayer) {
  write_returning_player();
  const std::string players_server = "http://127.0.0.1:9/players/\n";
  {
    std::ofstream url(path_of("save/url.dat"), std::ios::binary);
    url << players_server;
  }
  start();
  EXPECT_EQ(read_server_base(), "http://127.0.0.1:9/players/");
  ASSERT_TRUE(pf::claim_save_folder()) << "the program claims the save folder before it reads it";
  const held_file none{"", nullptr, nullptr};
  play_a_run_that_saves(none);
  const std::map<std::string, std::vector<uint8_t>> runs = files_on_disk();
  for (const auto& [f, bytes] : runs) ASSERT_FALSE(bytes.empty()) << "save/" << f << " was not saved by the run";
  const int runs_launches = sd().launch_count;
  // A play in progress: its frames and medals are in memory, saved only at its end.
  sd().play_counters[4] = 1234;
  sd().results[3].progress = 7;

  std::filesystem::remove_all(path_of("save"));
  // Every write into the folder made again is watched: the folder must be claimed by then.
  std::vector<std::string> unclaimed;
  pf::set_write_refusal_for_tests([&](const std::string& path) {
    if (!claimed()) unclaimed.push_back(std::filesystem::path(path).filename().string());
    return false;
  });
  testing::internal::CaptureStderr();
  // The run's next save: a screenshot during the play.
  EXPECT_TRUE(pf::write_file_atomic("save\\20261216120000.bmp", "BM", 2));
  const std::string said = testing::internal::GetCapturedStderr();
  pf::set_write_refusal_for_tests(nullptr);
  std::filesystem::remove(path_of("save/20261216120000.bmp"));
  EXPECT_EQ(said, made_again_line());
  EXPECT_TRUE(claimed()) << "the save folder made again is not claimed";
  for (const std::string& f : unclaimed)
    ADD_FAILURE() << "save/" << f << " was written into the save folder made again before it was claimed";
  for (const held_file& f : HELD_FILES) {
    const std::vector<uint8_t> back = file_bytes(std::string("save/") + f.file);
    if (back.empty())
      ADD_FAILURE() << "save/" << f.file << " is not written back when the save folder is made again mid-run: "
                    << "the run must hold it (save_io::read_save_file or save_io::write_save_file)";
    else
      EXPECT_EQ(back, runs.at(f.file)) << "save/" << f.file << " is written back with other data than the run last "
                                       << "saved (the play in progress in memory?)";
  }
  const std::vector<uint8_t> url = file_bytes("save/url.dat");
  EXPECT_EQ(std::string(url.begin(), url.end()), players_server) << "save/url.dat is not written back as the run read it";
  EXPECT_TRUE(save_io::take_save_notices().empty()) << "a save failed";

  // The next start: the returning player, with every file as the run left it.
  pf::let_go_of_save_folder_for_tests();
  testing::internal::CaptureStderr();
  start();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(sd().launch_count, runs_launches) << "the next start is a new player";
  EXPECT_EQ(sd().config[CONFIG_VOL_BGM], 9);
  EXPECT_EQ(files_on_disk(), runs) << "the next start found a file missing or damaged and wrote it afresh";
}

// A file held for the run stays unwritten when the folder is made again, whatever the case of its
// name on disk: the run has nothing of it to write, and the next start finds it missing rather
// than overwritten.
TEST_F(SaveFolderGone, AFileHeldForTheRunStaysUnwrittenInTheFolderMadeAgain) {
  for (const char* on_disk : {"input.dat", "INPUT.DAT"}) {
    SCOPED_TRACE(on_disk);
    std::filesystem::remove_all(path_of("save"));
    std::filesystem::create_directories(path_of("save"));
    pf::forget_kept_for_tests();
    write_returning_player();
    std::filesystem::rename(path_of("save/input.dat"), path_of(std::string("save/") + on_disk));
    pf::forget_kept_for_tests();
    auto locked = std::make_unique<unreadable_file>(path_of(std::string("save/") + on_disk));
    testing::internal::CaptureStderr();
    start();
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_NE(told.find(std::string("taliverne: save/") + on_disk + ": "), std::string::npos)
        << "the file held is not named as the folder knows it: " << told;
    ASSERT_TRUE(pf::kept_unwritten(KEY_CONFIG_PATH));
    ASSERT_TRUE(pf::claim_save_folder());
    // KEY CONFIG saved: refused, and what the run made up in the file's place is what it holds.
    EXPECT_FALSE(write_key_config(loop().keys));
    locked.reset();
    std::filesystem::remove_all(path_of("save"));
    testing::internal::CaptureStderr();
    EXPECT_TRUE(sd().write_config());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), made_again_line());
    EXPECT_FALSE(std::filesystem::exists(path_of("save/input.dat")))
        << "save/input.dat, held for the run, was written into the save folder made again";
    EXPECT_FALSE(file_bytes("save/play_data.dat").empty()) << "the folder made again is not filled";
    pf::let_go_of_save_folder_for_tests();
  }
}

// The player removes every save file while the game runs (rm -f save/*.dat; the lock file stays, and
// so the run's claim), or the folder goes while nothing can be written there (a full disk): the
// run's next save writes back every file it holds; what cannot be written is said once and tried
// again at each save until it goes in. The next start is the returning player.
TEST_F(SaveFolderGone, EveryFileComesBackAtTheNextSaveThatCanWriteIt) {
  enum class loss { files_removed, folder_removed_with_a_full_disk };
  for (const loss how : {loss::files_removed, loss::folder_removed_with_a_full_disk}) {
    SCOPED_TRACE(how == loss::files_removed ? "files removed, the lock file kept" : "folder removed, a full disk");
    std::filesystem::remove_all(path_of("save"));
    std::filesystem::create_directories(path_of("save"));
    pf::forget_kept_for_tests();
    write_returning_player();
    const std::string players_server = "http://127.0.0.1:9/players/\n";
    std::ofstream(path_of("save/url.dat"), std::ios::binary) << players_server;
    pf::forget_kept_for_tests();
    start();
    EXPECT_EQ(read_server_base(), "http://127.0.0.1:9/players/");
    ASSERT_TRUE(pf::claim_save_folder());
    EXPECT_EQ(listed_total(0), RETURNING.total) << "the ranking screen, before the files go";
    const std::map<std::string, std::vector<uint8_t>> players = whole_folder("save");
    bool full = false;
    pf::set_write_refusal_for_tests([&](const std::string&) { return full; });
    if (how == loss::files_removed) {
      for (const auto& e : std::filesystem::directory_iterator(path_of("save")))
        if (e.path().extension() == ".dat") std::filesystem::remove(e.path());
    } else {
      std::filesystem::remove_all(path_of("save"));
      full = true;
      testing::internal::CaptureStderr();
      EXPECT_FALSE(sd().write_config());
      const std::string said = testing::internal::GetCapturedStderr();
      // The save that met the folder gone says its own failure; the others are named once.
      EXPECT_NE(said.find("; this run made it again, but could not write back equip.dat, input.dat, play_data.dat, "
                          "rank_list_normal.dat, result.dat and url.dat: " + std::string(std::strerror(EACCES)) +
                          ", and tries again at each save"),
                std::string::npos)
          << said << "(where a new save file is what changed the line: its name joins the files the expected line names)";
      EXPECT_EQ(said.find("could not write back config.dat"), std::string::npos) << "one failure said twice: " << said;
      testing::internal::CaptureStderr();
      EXPECT_FALSE(sd().write_config());
      EXPECT_EQ(testing::internal::GetCapturedStderr(), "")
          << "a failure said once (the save's, or a write back's) is said again at the next save";
      full = false;
    }
    testing::internal::CaptureStderr();
    EXPECT_TRUE(sd().write_config());
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said, "taliverne: this run wrote back into the save folder " + path_of("save") +
                        " every save file it holds (to start afresh, remove it while the game is not running)\n");
    pf::set_write_refusal_for_tests(nullptr);
    EXPECT_EQ(whole_folder("save"), players) << "the folder does not hold what the run holds";
    pf::let_go_of_save_folder_for_tests();
    testing::internal::CaptureStderr();
    start();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(sd().launch_count, RETURNING.launches) << "the next start is a new player";
    EXPECT_EQ(sd().config[CONFIG_VOL_BGM], RETURNING.bgm);
    EXPECT_EQ(loop().keys.play_key_table[KEY_ROW_KEY][2], RETURNING.key);
    EXPECT_EQ(read_server_base(), "http://127.0.0.1:9/players/");
    pf::let_go_of_save_folder_for_tests();
  }
}

// A save folder another copy made while the run's was gone (its own new player): the run's reads
// find nothing there (the pre-game screen keeps the run's equipment, also one it saved but never
// read), its saves go nowhere, and
// its rank entry stays in its list. Moved away as the line says, the next save makes the folder
// again with the run's data, and the next start is the returning player.
TEST_F(SaveFolderGone, AnotherCopysFolderIsLeftAsItIsAndNothingOfItBecomesTheRuns) {
  write_returning_player();
  // The equipment the run has it saved, never read whole: missing at the start, then chosen.
  std::filesystem::remove(path_of("save/equip.dat"));
  start();
  ASSERT_TRUE(pf::claim_save_folder());
  sd().support_levels[0] = 2;
  sd().weapon_slots = {2, 8, 14, 20};
  ASSERT_TRUE(sd().write_equip());
  EXPECT_EQ(listed_total(0), RETURNING.total) << "the ranking screen, before the folder goes";
  const std::vector<uint8_t> runs_equipment = equip_bytes(sd());

  std::filesystem::remove_all(path_of("save"));
  // The other copy: a new player's files, with equipment of its own, and its lock file left.
  save_data other;
  other.weapon_slots = {0, 6, 12, 18};
  std::filesystem::create_directories(path_of("save"));
  {
    std::ofstream(path_of("save/play_data.dat"), std::ios::binary) << "another copy's new player";
    const std::vector<uint8_t> theirs = equip_bytes(other);
    std::ofstream(path_of("save/equip.dat"), std::ios::binary).write(reinterpret_cast<const char*>(theirs.data()),
                                                                     static_cast<std::streamsize>(theirs.size()));
    std::ofstream(path_of("save/taliverne.lock"), std::ios::binary);
  }
  const std::map<std::string, std::vector<uint8_t>> theirs = whole_folder("save");

  testing::internal::CaptureStderr();
  // The mode select resets the equipment; the pre-game screen reads it again.
  sd().default_equip();
  sd().read_equip();
  EXPECT_EQ(equip_bytes(sd()), runs_equipment) << "the other copy's equip.dat was taken for the run's";
  // A play's saves: the play data and its rank entry.
  sd().play_counters[0] += 1;
  EXPECT_FALSE(sd().write_play_data());
  rank_list list;
  list.read(RANK_FILE);
  EXPECT_EQ(list.entries[0].total(), RETURNING.total) << "the run's list is not the one shown";
  list.insert(RANK_FILE, result_of(RETURNING.total + 7));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), not_the_runs_line(quitting::leaves_the_record_to_a_new_player))
      << "one line for a folder that is not the run's, however many reads and saves meet it; " << A_NEW_FILE_JOINS;
  EXPECT_EQ(changed(theirs, whole_folder("save")), std::vector<std::string>{})
      << "the other copy's folder was written into";

  std::filesystem::rename(path_of("save"), path_of("save.theirs"));
  testing::internal::CaptureStderr();
  EXPECT_TRUE(sd().write_config());
  EXPECT_EQ(testing::internal::GetCapturedStderr(), made_again_line());
  EXPECT_EQ(file_bytes("save/equip.dat"), runs_equipment) << "the run's equipment is not written back";
  EXPECT_EQ(changed(theirs, whole_folder("save.theirs")), std::vector<std::string>{});
  EXPECT_EQ(listed_total(0), RETURNING.total + 7) << "the rank entry refused while the folder was another's is lost";
  EXPECT_EQ(listed_total(1), RETURNING.total);

  pf::let_go_of_save_folder_for_tests();
  start();
  EXPECT_EQ(sd().support_levels[0], 2) << "the next start is not the returning player";
  EXPECT_EQ(sd().play_counters[0], RETURNING.materials + 1);
}

// The player moves the save folder away while the game runs, the ranking screen reads a list
// meanwhile (the folder is made again with the run's files), and the player puts their own
// folder back in its place: moved back or copied back unchanged, every file in it is the run's
// (whatever its number or time), and the play's saves go in; put back after a change, the run
// leaves it as it is, and every list in it keeps its entries.
TEST_F(SaveFolderGone, ThePlayersFolderPutBackIsTheRunsUnlessItWasChanged) {
  enum class back { moved, copied, copied_after_a_change };
  for (const back how : {back::moved, back::copied, back::copied_after_a_change}) {
    SCOPED_TRACE(how == back::moved ? "moved back" : how == back::copied ? "copied back" : "copied back after a change");
    std::filesystem::remove_all(path_of("save"));
    std::filesystem::remove_all(path_of("save.away"));
    pf::forget_kept_for_tests();
    std::filesystem::create_directories(path_of("save"));
    write_returning_player();
    start();
    ASSERT_TRUE(pf::claim_save_folder());
    std::filesystem::rename(path_of("save"), path_of("save.away"));
    testing::internal::CaptureStderr();
    listed_total(0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), made_again_line());
    std::filesystem::remove_all(path_of("save"));
    if (how == back::moved) {
      std::filesystem::rename(path_of("save.away"), path_of("save"));
    } else {
      std::filesystem::copy(path_of("save.away"), path_of("save"), std::filesystem::copy_options::recursive);
      std::filesystem::remove_all(path_of("save.away"));
    }
    if (how == back::copied_after_a_change) {
      // The player's own edit of the settings: same size, another volume.
      std::vector<uint8_t> config = file_bytes("save/config.dat");
      config[CONFIG_VOL_BGM * 4] ^= 1;
      std::ofstream(path_of("save/config.dat"), std::ios::binary)
          .write(reinterpret_cast<const char*>(config.data()), static_cast<std::streamsize>(config.size()));
    }
    const std::map<std::string, std::vector<uint8_t>> players = whole_folder("save");
    testing::internal::CaptureStderr();
    rank_list list;
    list.read(RANK_FILE);
    const bool changed_by_the_player = how == back::copied_after_a_change;
    list.insert(RANK_FILE, result_of(RETURNING.total + 7));
    EXPECT_EQ(sd().write_play_data(), !changed_by_the_player);
    const std::string said = testing::internal::GetCapturedStderr();
    if (changed_by_the_player) {
      EXPECT_EQ(said, not_the_runs_line(quitting::leaves_what_changed));
      EXPECT_EQ(changed(players, whole_folder("save")), std::vector<std::string>{})
          << "the folder put back after a change was written into";
    } else {
      EXPECT_EQ(said, "taliverne: the save folder " + path_of("save") +
                          " went away while the game ran; this run took the folder put in its place, which holds only "
                          "its own save files, as it left them (to start afresh, remove it while the game is not "
                          "running)\n")
          << "the player's folder put back unchanged is not taken as the run's";
      EXPECT_TRUE(claimed());
      EXPECT_EQ(listed_total(0), RETURNING.total + 7) << "the play's rank entry did not go in";
      EXPECT_EQ(listed_total(1), RETURNING.total) << "the list lost its entries";
    }
    pf::let_go_of_save_folder_for_tests();
  }
}

// While the save folder cannot be had (a file stands in its place), a play's rank entry is
// refused; it stays in the run's list (the ranking screen shows it, also of a list the run saved
// but never read), and goes into the folder with it once it is made again.
TEST_F(SaveFolderGone, ARankEntryRefusedMeanwhileComesBackWithTheFolder) {
  write_returning_player();  // the list saved, never read back, in this run
  start();
  ASSERT_TRUE(pf::claim_save_folder());
  std::filesystem::remove_all(path_of("save"));
  {
    std::ofstream(path_of("save"), std::ios::binary) << "not a folder";
  }
  testing::internal::CaptureStderr();
  rank_list list;
  list.read(RANK_FILE);
  EXPECT_EQ(list.insert(RANK_FILE, result_of(RETURNING.total + 7)), 0);
  EXPECT_EQ(listed_total(0), RETURNING.total + 7) << "the ranking screen does not show the refused entry";
  EXPECT_EQ(listed_total(1), RETURNING.total) << "the ranking screen does not show the run's list";
  sd().play_counters[0] += 1;
  EXPECT_FALSE(sd().write_play_data());
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "taliverne: the save folder " + path_of("save") + " went away while the game ran and cannot be made again (" +
                std::strerror(ENOTDIR) + "); this run saves nothing more until it can be\n");
  std::filesystem::remove(path_of("save"));
  testing::internal::CaptureStderr();
  EXPECT_TRUE(sd().write_config());
  EXPECT_EQ(testing::internal::GetCapturedStderr(), made_again_line());
  EXPECT_EQ(listed_total(0), RETURNING.total + 7) << "the rank entry refused while the folder could not be had is lost";
  EXPECT_EQ(listed_total(1), RETURNING.total);
  pf::let_go_of_save_folder_for_tests();
  start();
  EXPECT_EQ(sd().play_counters[0], RETURNING.materials + 1) << "the play's data refused meanwhile is lost";
}

// The player moves the run's folder away and puts another player's in its place: a play's rank
// entry and a setting changed meanwhile are refused, that folder left as it is. Then that folder
// goes and the run's own comes back: the next save writes into it what was refused, with one line,
// and the next start has both.
TEST_F(SaveFolderGone, TheRunsOwnFolderBackGetsWhatWasRefusedMeanwhile) {
  write_returning_player();
  start();
  ASSERT_TRUE(pf::claim_save_folder());
  EXPECT_EQ(listed_total(0), RETURNING.total);
  std::filesystem::rename(path_of("save"), path_of("save.mine"));
  std::filesystem::create_directories(path_of("save"));
  {
    save_data another;
    another.set_new_player("another");
    std::snprintf(another.player_name, sizeof another.player_name, "ANOTHER");
    const std::vector<uint8_t> theirs = another.play_data_bytes();
    std::ofstream(path_of("save/play_data.dat"), std::ios::binary)
        .write(reinterpret_cast<const char*>(theirs.data()), static_cast<std::streamsize>(theirs.size()));
    std::ofstream(path_of("save/taliverne.lock"), std::ios::binary);
  }
  const std::map<std::string, std::vector<uint8_t>> others = whole_folder("save");
  testing::internal::CaptureStderr();
  rank_list list;
  list.read(RANK_FILE);
  EXPECT_EQ(list.insert(RANK_FILE, result_of(RETURNING.total + 7)), 0);
  sd().config[CONFIG_VOL_BGM] = 8;
  EXPECT_FALSE(sd().write_config());
  EXPECT_EQ(testing::internal::GetCapturedStderr(), not_the_runs_line(quitting::leaves_the_record_to_another))
      << A_NEW_FILE_JOINS;
  EXPECT_EQ(changed(others, whole_folder("save")), std::vector<std::string>{}) << "the other player's folder was written into";

  std::filesystem::rename(path_of("save"), path_of("save.other"));
  std::filesystem::rename(path_of("save.mine"), path_of("save"));
  testing::internal::CaptureStderr();
  // The run's next save: a screenshot during a play.
  EXPECT_TRUE(pf::write_file_atomic("save\\20261216120000.bmp", "BM", 2));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "taliverne: the save folder " + path_of("save") +
                " went away while the game ran and is back; this run locked it again, and wrote back the save files it "
                "holds that it could not save there meanwhile: config.dat and " + RANK_FILE +
                " (to start afresh, remove it while the game is not running)\n");
  EXPECT_TRUE(claimed()) << "the run's own folder back is not locked again";
  EXPECT_EQ(changed(others, whole_folder("save.other")), std::vector<std::string>{});
  pf::let_go_of_save_folder_for_tests();
  start();
  EXPECT_EQ(sd().config[CONFIG_VOL_BGM], 8) << "the setting refused meanwhile is lost";
  EXPECT_EQ(listed_total(0), RETURNING.total + 7) << "the rank entry refused meanwhile is lost";
  EXPECT_EQ(listed_total(1), RETURNING.total);
}

// Save files named in another case (PLAY_DATA.DAT, URL.DAT: the game reads them as its own) are the
// run's under the game's names: a save folder made again gets each back as the run read it, and the
// next start is the returning player with the player's server. Every file start-up reads, and
// url.dat.
TEST_F(SaveFolderGone, FilesNamedInAnotherCaseComeBackWithTheFolder) {
  std::vector<std::string> names = {"url.dat"};
  for (const auto& [name, bytes] : first_start_files(path_of("first_start"))) names.push_back(name);
  write_returning_player();
  const std::string players_server = "http://127.0.0.1:9/players/\n";
  {
    std::ofstream url(path_of("save/url.dat"), std::ios::binary);
    url << players_server;
  }
  for (const std::string& name : names) {
    ASSERT_TRUE(std::filesystem::exists(path_of("save/" + name)))
        << "save/" << name << " is read at start-up, but the returning player has none: give it its returning "
        << "player's value in write_returning_player_files (tests/support/returning_player.h)";
    std::string upper = name;
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    std::filesystem::rename(path_of("save/" + name), path_of("save/" + upper));
  }
  // A new start: the run holds only what it reads.
  pf::forget_kept_for_tests();
  const std::map<std::string, std::vector<uint8_t>> players = whole_folder("save");
  start();
  EXPECT_EQ(read_server_base(), "http://127.0.0.1:9/players/");
  ASSERT_TRUE(pf::claim_save_folder());
  EXPECT_EQ(listed_total(0), RETURNING.total) << "the ranking screen, before the folder goes";
  std::filesystem::remove_all(path_of("save"));
  testing::internal::CaptureStderr();
  EXPECT_TRUE(pf::write_file_atomic("save\\20261216120000.bmp", "BM", 2));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), made_again_line());
  for (const auto& [name, bytes] : players) {
    std::string lower = name;
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    EXPECT_EQ(file_bytes("save/" + lower), bytes) << "save/" << name << " read at the start is not written back as save/"
                                                  << lower << " with what the run read";
  }
  pf::let_go_of_save_folder_for_tests();
  start();
  EXPECT_EQ(sd().launch_count, RETURNING.launches) << "the next start is a new player";
  EXPECT_EQ(sd().config[CONFIG_VOL_BGM], RETURNING.bgm);
  EXPECT_EQ(loop().keys.play_key_table[KEY_ROW_KEY][2], RETURNING.key);
  EXPECT_EQ(read_server_base(), "http://127.0.0.1:9/players/");
}

class ResetReaches : public run_that_saves {};

// Which files hold values a new player's reset replaces, found from the files themselves: the
// returning player's, read as a start reads them, written out from the run before and after the
// player's own reset. Each such file goes with the play data: copied, moved or held with it at a
// start that finds the play data damaged or unreadable, so it has its line in
// WAIT_WITH_PLAY_DATA (which the held rows above then hold it to). config.dat is not of them: the
// reset gives the settings their defaults in memory alone, and writes no settings file; each file
// is written back as the run last saved it, so a file the reset does not write reads unchanged.
TEST_F(ResetReaches, EveryFileItChangesWaitsWithThePlayData) {
  write_returning_player();
  start();
  pf::write_back_run_files_for_tests();
  const std::map<std::string, std::vector<uint8_t>> before = files_on_disk();
  // As the Reset row of the game data window does: the reset, then the play data.
  sd().reset_play_data(loop().player_key);
  sd().write_play_data();
  pf::write_back_run_files_for_tests();
  const std::map<std::string, std::vector<uint8_t>> after = files_on_disk();
  EXPECT_NE(after.at("play_data.dat"), before.at("play_data.dat")) << "the reset left the play data as it was";
  for (const held_file& f : HELD_FILES) {
    const std::string name = f.file;
    if (name == "play_data.dat") continue;
    const bool changed = after.at(name) != before.at(name);
    if (changed && !waits_with_play_data(name))
      ADD_FAILURE() << "save/" << name << " holds values a new player's reset replaces (its bytes change with "
                    << "reset_play_data), so it goes with the play data: its line in WAIT_WITH_PLAY_DATA, and the "
                    << "steps of a file the reset replaces (core/README.md, step 5: its keep step, its hold and "
                    << "its column in ResetEquipment)";
    if (!changed && waits_with_play_data(name))
      ADD_FAILURE() << "save/" << name << " waits with the play data but the reset leaves it as it was: give the "
                    << "returning player values other than a new player's in write_returning_player_files "
                    << "(tests/support/returning_player.h)";
  }
}

class HeldFileTable : public shop_fixture {};

// The table has a row for every file start-up reads: the files a first start writes into an
// empty save folder.
TEST_F(HeldFileTable, EveryFileStartUpReadsHasARow) {
  std::vector<std::string> rows;
  for (const held_file& f : HELD_FILES) rows.push_back(f.file);
  expect_a_row_for_every_start_up_file((std::filesystem::path(dir_) / "first_start").string(), rows, "HELD_FILES",
                                       "with its returning player's value in write_returning_player_files "
                                       "(tests/support/returning_player.h) and its save in play_a_run_that_saves");
}

std::vector<const held_file*> held_files() {
  std::vector<const held_file*> out;
  for (const held_file& f : HELD_FILES) out.push_back(&f);
  return out;
}

INSTANTIATE_TEST_SUITE_P(EveryFileReadAtTheStart, HeldUnreadable,
                         ::testing::Combine(::testing::ValuesIn(held_files()), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<const held_file*, bool>>& info) {
                           std::string name = std::get<0>(info.param)->file;
                           for (char& c : name)
                             if (c == '.') c = '_';
                           return name + (std::get<1>(info.param) ? "_MadeReadable" : "_LeftUnreadable");
                         });

}  // namespace
