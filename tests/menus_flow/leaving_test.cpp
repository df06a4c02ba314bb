// Leaving the game writes back first what the save folder lacks of the run's save files. A player
// who removes the save files while the game runs (rm -f save/*.dat at the title: the lock file
// stays), or the whole folder, and then leaves (EXIT on the title, the window's close button,
// Shift+Esc) finds every file back as the run last read or saved it, and the next start is the
// returning player. Where something cannot be written back (a full disk that stays full, a folder
// that cannot be had), one line says what stays unsaved and what the next start finds. Nothing
// missing or waiting, or saving switched off: nothing written, nothing said.
#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "../support/lock_list.h"
#include "../support/returning_player.h"
#include "core/config_files.h"
#include "core/frame.h"
#include "core/game_loop.h"
#include "core/input.h"
#include "core/leaving.h"
#include "core/rank_list.h"
#include "core/save_data.h"
#include "flow_fixture.h"
#include "menus/game_title.h"
#include "platform/files.h"
#include "platform/system.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* AFRESH_HINT = " (to start afresh, remove it while the game is not running)";
// Where an expected line below names the save files, or what they hold, a new save file joins it.
constexpr const char* A_NEW_FILE_JOINS =
    "where a new save file is what changed this line: its name joins the files named, and what it holds joins in "
    "the words of its row in FILE_WORDS (core/save_folder_words.cpp), in that table's order; add them to the "
    "expected line";

class Leaving : public menu_fixture {
 protected:
  void SetUp() override {
    menu_fixture::SetUp();
    // As start-up installs it once the save folder is claimed.
    write_back_when_leaving();
  }
  void TearDown() override {
    pf::set_before_leaving(nullptr);
    pf::set_write_refusal_for_tests(nullptr);
    pf::set_lock_list_for_tests("");
    pf::set_saving(true);
    pf::let_go_of_save_folder_for_tests();
    pf::forget_kept_for_tests();
    menu_fixture::TearDown();
  }

 public:
  // Used by the tables of cases below.
  std::string save_folder() const { return (fs::path(dir_) / "save").string(); }
  save_data& sd() { return loop().save_data; }

  // The start: every save file read as the game reads it.
  void start() { start_reading_save_files(loop()); }

  // A player who has played a while, started again in an empty save folder of their own: the folder
  // claimed, every file read as the game reads it (the rank list where the ranking screen shows it,
  // the server address where start-up reads it).
  void returning_player_starts() {
    pf::let_go_of_save_folder_for_tests();
    std::error_code ec;
    fs::remove_all(save_folder(), ec);
    fs::create_directories(save_folder());
    write_returning_player_files(loop(), RETURNING);
    write_text("save/url.dat", "http://127.0.0.1:9/players/\n");

    pf::forget_kept_for_tests();
    ASSERT_TRUE(pf::claim_save_folder());
    start();
    rank_list shown;
    ASSERT_TRUE(shown.read(RETURNING.rank_file));
    ASSERT_EQ(read_server_base(), "http://127.0.0.1:9/players/");
  }

  // The next start: the returning player, as the run left the files.
  void expect_the_returning_player_next() {
    pf::let_go_of_save_folder_for_tests();
    pf::forget_kept_for_tests();
    testing::internal::CaptureStderr();
    start();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "the next start found a file missing or damaged";
    EXPECT_EQ(sd().launch_count, RETURNING.launches) << "the next start is a new player";
    EXPECT_EQ(sd().play_counters[0], RETURNING.materials);
    EXPECT_EQ(sd().config[CONFIG_VOL_BGM], RETURNING.bgm);
    EXPECT_EQ(loop().keys.play_key_table[KEY_ROW_KEY][2], RETURNING.key);
    rank_list list;
    EXPECT_TRUE(list.read(RETURNING.rank_file));
    EXPECT_EQ(list.entries[0].total(), RETURNING.total);
    EXPECT_EQ(read_server_base(), "http://127.0.0.1:9/players/");
  }

  // The save files in the folder, by name, byte for byte (not the lock file).
  std::map<std::string, std::vector<uint8_t>> save_files() const {
    std::map<std::string, std::vector<uint8_t>> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(save_folder(), ec)) {
      if (e.path().extension() != ".dat") continue;
      std::ifstream in(e.path(), std::ios::binary);
      out[e.path().filename().string()] = std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }
    return out;
  }
  // Their names, for a message.
  static std::string names_of(const std::map<std::string, std::vector<uint8_t>>& files) {
    std::string out;
    for (const auto& [name, bytes] : files) out += (out.empty() ? "" : ", ") + name;
    return out;
  }
  // rm -f save/*.dat: the lock file stays, and with it the run's claim.
  void remove_save_files() const {
    for (const auto& [name, bytes] : save_files()) fs::remove(fs::path(save_folder()) / name);
  }

  // Leaves the game one way; what leaving said on standard error. The leaving must end the program.
  std::string leave(const std::function<void(Leaving&)>& way) {
    testing::internal::CaptureStderr();
    int status = -1;
    try {
      way(*this);
    } catch (const program_exit& e) {
      status = e.status;
    }
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 0) << "the game did not end";
    return said;
  }

  // The ways a player leaves.
  static void exit_on_the_title(Leaving& t) {
    game_title title;
    t.open(title);
    frame(title);
    for (int i = 0; i < 7; ++i) press(title, pf::key::DOWN);
    ASSERT_EQ(title.entries[static_cast<size_t>(title.cursor)].name, "EXIT");
    frame(title, {pf::key::Z});
  }
  static void close_the_window(Leaving&) {
    // What the window system sends for the close button (and SDL for SIGINT and SIGTERM).
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&quit), 1);
    frame_flip();
  }
  static void shift_esc(Leaving&) {
    hold({pf::key::ESCAPE, pf::key::LSHIFT});
    frame_flip();
  }

  std::string written_back_line() const {
    return "taliverne: this run wrote back into the save folder " + save_folder() + " every save file it holds" +
           AFRESH_HINT + "\n";
  }
  std::string made_again_line(const std::string& wrote) const {
    return "taliverne: the save folder " + save_folder() + " went away while the game ran; this run made it again" +
           wrote + AFRESH_HINT + "\n";
  }
};

const struct {
  const char* name;
  void (*leave)(Leaving&);
} WAYS_OUT[] = {
    {"EXIT on the title", Leaving::exit_on_the_title},
    {"the window's close button", Leaving::close_the_window},
    {"Shift+Esc", Leaving::shift_esc},
};

// What went: the save files (the lock file stays, and the run's claim), or the whole folder.
enum class gone { save_files, folder };

TEST_F(Leaving, EveryWayOutWritesBackWhatTheFolderLacksAndTheNextStartIsTheReturningPlayer) {
  for (const auto& way : WAYS_OUT) {
    for (const gone what : {gone::save_files, gone::folder}) {
      SCOPED_TRACE(std::string(way.name) +
                   (what == gone::save_files ? ", the save files removed" : ", the folder removed"));
      returning_player_starts();
      const auto players = save_files();
      ASSERT_EQ(players.size(), 7u)
          << "the returning player's save files are " << names_of(players)
          << ". A new save file: its returning player's value (not a new player's) in RETURNING and written in "
             "write_returning_player_files (tests/support/returning_player.h), its row in FILE_WORDS "
             "(core/save_folder_words.cpp), and then this count and the lines of this file that name the files";

      if (what == gone::save_files)
        remove_save_files();
      else
        fs::remove_all(save_folder());
      const std::string said = leave(way.leave);
      EXPECT_EQ(said, what == gone::save_files ? written_back_line()
                                               : made_again_line(", and wrote back every save file it holds"));
      EXPECT_EQ(save_files(), players) << "the files are not back as the run last read them";
      expect_the_returning_player_next();
    }
  }
}

// Where the writes still fail as the game ends (a full disk that stays full), or the folder cannot
// be had, the one line that says so names what stays unsaved in the player's terms, and what the
// next start finds: a folder without the play data is a new player. What went in is said as at a
// save, without what failed: that is the quitting line's alone, and no save comes to try it again.
TEST_F(Leaving, WhatStaysUnsavedIsSaidOnceInThePlayersTerms) {
  const auto everything = [](const std::string& why, const std::string& next = "is a new player") {
    return "taliverne: quitting leaves the experience and chips, the equipment, the achievements, the settings, the "
           "key assignment, the server address and the rank lists unsaved (" +
           why + "); the next start " + next + "\n";
  };
  const std::string all_files = "config.dat, equip.dat, input.dat, play_data.dat, rank_list_normal.dat, result.dat "
                                "and url.dat";
  const std::string refused = std::strerror(EACCES);
  struct unsaved_case {
    const char* name;
    const char* refused;  // the one file whose writes the disk refuses; nullptr: every write
    std::function<void(Leaving&)> before;  // what happens before the player leaves
    std::function<std::string(Leaving&)> said;
  };
  const unsaved_case cases[] = {
      {"the save files removed", nullptr,
       [](Leaving& t) { t.remove_save_files(); },
       [&](Leaving& t) {
         return everything(all_files + " could not be written into the save folder " + t.save_folder() + ": " +
                           refused);
       }},
      {"the save files removed, one file refused", "config.dat",
       [](Leaving& t) { t.remove_save_files(); },
       [&](Leaving& t) {
         return "taliverne: this run wrote back into the save folder " + t.save_folder() +
                " the save files it holds that the folder lacked: equip.dat, input.dat, play_data.dat, "
                "rank_list_normal.dat, result.dat and url.dat" +
                AFRESH_HINT +
                "\ntaliverne: quitting leaves the settings unsaved (config.dat could not be written into the save "
                "folder " +
                t.save_folder() + ": " + refused + "); the next start plays with what that folder holds\n";
       }},
      {"a save refused and told before", nullptr,
       [](Leaving& t) {
         testing::internal::CaptureStderr();
         t.sd().config[CONFIG_VOL_BGM] = 9;
         EXPECT_FALSE(t.sd().write_config());
         EXPECT_NE(testing::internal::GetCapturedStderr(), "") << "the refused save is told at once";
       },
       [&](Leaving& t) {
         return "taliverne: quitting leaves the settings unsaved (config.dat could not be written into the save "
                "folder " +
                t.save_folder() + ": " + refused + "); the next start plays with what that folder holds\n";
       }},
      {"the folder removed", nullptr,
       [](Leaving& t) { fs::remove_all(t.save_folder()); },
       [&](Leaving& t) {
         return t.made_again_line("") + everything(all_files + " could not be written into the save folder " +
                                                   t.save_folder() + ": " + refused);
       }},
      {"a file in the folder's place", nullptr,
       [](Leaving& t) {
         fs::remove_all(t.save_folder());
         std::ofstream(t.save_folder()) << "not a folder";
       },
       [&](Leaving& t) {
         const std::string why = std::strerror(ENOTDIR);
         return "taliverne: the save folder " + t.save_folder() +
                " went away while the game ran and cannot be made again (" + why +
                "); this run saves nothing more until it can be\n" +
                everything("the save folder " + t.save_folder() + " went away and cannot be made again: " + why);
       }},
      {"another copy's folder in its place, held by that copy", nullptr,
       [](Leaving& t) {
         // Another copy started while the folder was gone: its new player's play data, and its lock
         // file, which the system's list of locks shows held by that copy.
         save_data other;
         other.set_new_player("fedcba9876543210");
         const std::vector<uint8_t> theirs = other.play_data_bytes();
         fs::remove_all(t.save_folder());
         fs::create_directories(t.save_folder());
         const fs::path folder = t.save_folder();
         std::ofstream(folder / "play_data.dat", std::ios::binary)
             .write(reinterpret_cast<const char*>(theirs.data()), static_cast<std::streamsize>(theirs.size()));
         std::ofstream(folder / "taliverne.lock", std::ios::binary);
         struct stat lock_file {};
         ASSERT_EQ(::stat((folder / "taliverne.lock").c_str(), &lock_file), 0);
         std::ofstream(folder.parent_path() / "locks")
             << flock_line(static_cast<long>(::getpid()) + 1, major(lock_file.st_dev), minor(lock_file.st_dev),
                           lock_file.st_ino);
         pf::set_lock_list_for_tests((folder.parent_path() / "locks").string());
       },
       [&](Leaving& t) {
         return "taliverne: the save folder " + t.save_folder() +
                " went away while the game ran, and another copy of the game holds the folder now in its place; "
                "this run saves nothing there while it does\n" +
                everything("another copy of the game holds the save folder " + t.save_folder(),
                           "is another player, whose play data that folder holds");
       }},
  };
  for (const unsaved_case& c : cases) {
    SCOPED_TRACE(c.name);
    returning_player_starts();
    const std::string one = c.refused ? c.refused : "";
    pf::set_write_refusal_for_tests(
        [one](const std::string& path) { return one.empty() || fs::path(path).filename() == one; });
    c.before(*this);
    EXPECT_EQ(leave(shift_esc), c.said(*this)) << A_NEW_FILE_JOINS;
    pf::set_write_refusal_for_tests(nullptr);
    pf::set_lock_list_for_tests("");
  }
}

// A folder in the run's place that holds another player's play data is left as it is, with its
// line; leaving adds what stays unsaved, and that the next start is that player.
TEST_F(Leaving, AnotherPlayersFolderInItsPlaceIsLeftAndTheNextStartIsThatPlayer) {
  returning_player_starts();
  save_data other;
  other.reset_play_data("fedcba9876543210");
  other.launch_count = 40;
  const std::vector<uint8_t> theirs = other.play_data_bytes();
  fs::remove_all(save_folder());
  write_file("save/play_data.dat", theirs);
  const std::string said = leave(shift_esc);
  const size_t last = said.rfind('\n', said.size() - 2);
  ASSERT_NE(last, std::string::npos) << said;
  EXPECT_NE(said.substr(0, last).find("leaves it as it is and saves nothing into it"), std::string::npos) << said;
  EXPECT_EQ(said.substr(last + 1),
            "taliverne: quitting leaves the experience and chips, the equipment, the achievements, the settings, the "
            "key assignment, the server address and the rank lists unsaved (the save folder " +
                save_folder() +
                " is not this run's, and is left as it is); the next start is another player, whose play data that "
                "folder holds\n")
      << A_NEW_FILE_JOINS;
  EXPECT_EQ(save_files(), (std::map<std::string, std::vector<uint8_t>>{{"play_data.dat", theirs}}))
      << "the folder left as it is was written";
}

// Nothing missing and nothing waiting, or saving switched off at start-up: leaving writes nothing
// and says nothing.
TEST_F(Leaving, NothingMissingOrSavingOffWritesAndSaysNothing) {
  enum class stands { nothing_missing, saving_off };
  for (const stands how : {stands::nothing_missing, stands::saving_off}) {
    SCOPED_TRACE(how == stands::nothing_missing ? "nothing missing" : "saving off, the save files removed");
    returning_player_starts();
    const auto players = save_files();
    if (how == stands::saving_off) {
      pf::set_saving(false);
      remove_save_files();
    }
    std::vector<std::string> written;
    pf::set_write_refusal_for_tests([&](const std::string& path) {
      written.push_back(path);
      return false;
    });
    EXPECT_EQ(leave(shift_esc), "");
    pf::set_write_refusal_for_tests(nullptr);
    EXPECT_EQ(written, std::vector<std::string>{});
    EXPECT_EQ(save_files(), how == stands::nothing_missing ? players : decltype(players){});
    pf::set_saving(true);
  }
}

}  // namespace
