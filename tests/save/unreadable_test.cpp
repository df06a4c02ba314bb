// Save files that are there but cannot be read: a file without read permission, a named
// pipe and a folder in a save file's place. Every reader goes on without the file, says so,
// and never writes over it; the saves that follow fail and say so too. Each table has a row
// for every file a first start writes (first_start_files.h says which are not among them).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../support/first_start_files.h"
#include "../support/unreadable_file.h"
#include "core/config_files.h"
#include "core/game_loop.h"
#include "core/input.h"
#include "core/rank_list.h"
#include "core/save_data.h"
#include "platform/files.h"
#include "../support/temp_program_dir.h"
#include "save_dir_fixture.h"

namespace {

enum class blocker { no_permission, named_pipe, folder };

const char* blocker_name(blocker b) {
  switch (b) {
    case blocker::no_permission: return "no read permission";
    case blocker::named_pipe: return "named pipe";
    default: return "folder";
  }
}

struct reader_case {
  const char* file;  // in save/
  // Reads the file as the game does and checks that it went on with the defaults.
  std::function<void(save_data&)> read;
  // The save that follows; false when it failed.
  std::function<bool(save_data&)> write;
  const char* title;  // of the notices; nullptr: the file has no save notice
};

class UnreadableSaveFile : public TempProgramDir {
 protected:
  void SetUp() override {
    TempProgramDir::SetUp();
    // A reader that waits on a pipe would hang the suite: end it as a failure instead.
    ::alarm(120);
    save_io::take_save_notices();
  }
  void TearDown() override {
    ::alarm(0);
    pf::set_open_refusal_for_tests({});
    TempProgramDir::TearDown();
  }
};

TEST_F(UnreadableSaveFile, EveryReaderGoesOnWithoutItAndNothingWritesOverIt) {
  const reader_case cases[] = {
      {"play_data.dat",
       [](save_data& d) {
         EXPECT_FALSE(d.read_play_data("0123abcd"));
         EXPECT_EQ(d.launch_count, 0);
         EXPECT_EQ(d.weapon_slots[1], 6);  // a new player's equipment
         EXPECT_EQ(d.notices, std::vector<std::string>{"PlayData file not found"});
         d.notices.clear();
       },
       [](save_data& d) { return d.write_play_data(); }, "PlayData"},
      {"config.dat",
       [](save_data& d) {
         d.config[CONFIG_VOL_BGM] = 3;
         d.read_config();
         EXPECT_EQ(d.config[CONFIG_VOL_BGM], 7);
       },
       [](save_data& d) { return d.write_config(); }, "Config"},
      {"equip.dat",
       [](save_data& d) {
         d.weapon_slots[0] = 40;
         d.read_equip();
         EXPECT_EQ(d.weapon_slots[0], 0);
       },
       [](save_data& d) { return d.write_equip(); }, "Equip"},
      {"result.dat",
       [](save_data& d) {
         d.results[3].progress = 5;
         d.read_result();
         EXPECT_EQ(d.results[3].progress, 0);
       },
       [](save_data& d) { return d.write_result(); }, "Result"},
      {"input.dat",
       [](save_data&) {
         key_config keys;
         keys.play_key_table[KEY_ROW_KEY][0] = 77;
         EXPECT_EQ(read_key_config(keys), key_file_status::unreadable);
         key_config defaults;
         reset_key_config(defaults);
         EXPECT_EQ(keys.play_key_table[KEY_ROW_KEY], defaults.play_key_table[KEY_ROW_KEY]);
       },
       [](save_data&) {
         key_config keys;
         reset_key_config(keys);
         return write_key_config(keys);
       },
       "KeyConfig"},
      {"rank_list_normal.dat",
       [](save_data&) {
         rank_list list;
         EXPECT_FALSE(list.read("rank_list_normal.dat"));
         ASSERT_EQ(list.entries.size(), 256u);
         EXPECT_EQ(list.entries[0].total(), 0);
       },
       [](save_data&) {
         rank_list list;
         rank_entry e;
         e.run_tally[rank::TALLY_TOTAL] = 500;
         return list.insert("rank_list_normal.dat", e) >= 0 && list.write("rank_list_normal.dat");
       },
       "rank_list_normal.dat"},
      {"url.dat",
       [](save_data&) { EXPECT_EQ(read_server_base(), ""); },
       [](save_data&) { return pf::write_file_atomic("save\\url.dat", "http://a.test/\n", 15); },
       nullptr},
  };
  std::vector<std::string> rows;
  for (const reader_case& c : cases) rows.push_back(c.file);
  expect_a_row_for_every_start_up_file(
      path("first_start"), rows, "`cases` of UnreadableSaveFile.EveryReaderGoesOnWithoutItAndNothingWritesOverIt",
      "with its reader, its save and the title of its notices");
  const std::vector<uint8_t> players_bytes = {'K', 'E', 'E', 'P', ' ', 'M', 'E', '\n', 0, 1, 2};
  for (blocker b : {blocker::no_permission, blocker::named_pipe, blocker::folder}) {
    for (const reader_case& c : cases) {
      SCOPED_TRACE(std::string(c.file) + ", " + blocker_name(b));
      // Each case is a start of its own: a file held by the one before is free again.
      pf::forget_kept_for_tests();
      const std::string rel = std::string("save/") + c.file;
      std::error_code ec;
      std::filesystem::remove_all(path(rel), ec);
      std::unique_ptr<unreadable_file> locked;
      if (b == blocker::no_permission) {
        write_bytes(rel, players_bytes);
        locked = std::make_unique<unreadable_file>(path(rel));
      } else if (b == blocker::named_pipe) {
        ASSERT_EQ(::mkfifo(path(rel).c_str(), 0644), 0);
      } else {
        std::filesystem::create_directories(path(rel));
      }
      save_data d;
      c.read(d);
      std::vector<std::string> expected;
      if (c.title) expected.push_back(std::string(c.title) + " file not found");
      if (std::string(c.file) == "url.dat") expected.push_back("url.dat file not found");
      if (std::string(c.file) == "play_data.dat") expected.clear();  // the record's own notice
      EXPECT_EQ(save_io::take_save_notices(), expected);
      EXPECT_FALSE(c.write(d));
      if (c.title) {
        EXPECT_EQ(save_io::take_save_notices(),
                  std::vector<std::string>{std::string(c.title) + " file could not be saved"});
      }
      if (locked) locked->restore();

      struct stat st{};
      ASSERT_EQ(::lstat(path(rel).c_str(), &st), 0);
      if (b == blocker::no_permission) {
        EXPECT_EQ(read_bytes(rel), players_bytes);
      } else if (b == blocker::named_pipe) {
        EXPECT_TRUE(S_ISFIFO(st.st_mode));
      } else {
        EXPECT_TRUE(S_ISDIR(st.st_mode));
      }
      // What cannot be read cannot be kept either: no copy, no leftover.
      EXPECT_FALSE(exists(rel + ".bad"));
      for (const auto& e : std::filesystem::directory_iterator(path("save")))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
      std::filesystem::remove_all(path(rel), ec);
    }
  }
}

// How a file the run has read whole stands at a later read.
enum class later_read { unreadable, missing, damaged, damaged_without_copy };

const char* later_read_name(later_read s) {
  switch (s) {
    case later_read::unreadable: return "unreadable (read permission taken away)";
    case later_read::missing: return "missing (deleted)";
    case later_read::damaged: return "damaged (another program wrote it)";
    default: return "damaged, and every copy name taken";
  }
}

// A file the run has read whole that a later read cannot take as it stands: the player took its
// read permission away mid-run, deleted it, or another program wrote over it. The run keeps what
// it has in memory, the file's data and the changes made since, never the defaults:
// - unreadable: nothing is held and nothing said; its saves fail with their notice while it
//   cannot be read, and write once it can;
// - missing: it is written back from the run's data at once, without a word (a file that is not
//   there has nothing to tell);
// - damaged: told as at any read and kept as <name>.bad, then written again from the run's data,
//   and its line on standard error says so; where no copy can be kept it is held as it stands,
//   and the run still goes on with its own data, at that read and the ones after.
// Every file the game reads again in a run has a row: equip.dat (the weapon inventory, the
// pre-game rows, the support items) and a rank list (the ranking screen, the end of a play).
TEST_F(UnreadableSaveFile, AFileReadWholeEarlierKeepsTheRunsDataWhenALaterReadFails) {
  constexpr const char* RANK = "rank_list_hard_01.dat";
  const auto result_of = [](int total) {
    rank_entry e;
    e.run_tally[rank::TALLY_TOTAL] = total;
    return e;
  };
  struct reread_case {
    const char* file;
    const char* title;
    const char* corrupted;  // the notice of a damaged one; nullptr: none is shown
    // The first read, whole, and a change the run makes in memory after it.
    std::function<void(save_data&)> read_whole;
    // The later read, whatever the file has become: the run's data are kept.
    std::function<void(save_data&)> read_again;
    // The file's bytes made from the run's data: what a later read that writes it back writes.
    std::function<std::vector<uint8_t>(save_data&)> runs_bytes;
    std::function<bool(save_data&)> save;
    // What the file holds once the save has written.
    std::function<void(save_data&)> check_saved;
  };
  const reread_case cases[] = {
      {"equip.dat", "Equip", "Equip file is corrupted",
       [](save_data& d) {
         d.support_levels[0] = 2;
         d.weapon_slots = {40, 6, 12, 18};
         ASSERT_TRUE(d.write_equip());
         d.default_equip();
         d.read_equip();
         ASSERT_EQ(d.support_levels[0], 2);
         d.weapon_slots[1] = 41;  // a weapon equipped in this run, saved as the inventory's Back does
         ASSERT_TRUE(d.write_equip());
       },
       [](save_data& d) {
         // START: the mode select resets the equipment, and the pre-game screen reads the file.
         d.default_equip();
         d.read_equip();
         EXPECT_EQ(d.support_levels[0], 2) << "the equipment was reset to the defaults";
         EXPECT_EQ(d.weapon_slots, (std::array<int, save::WEAPON_SLOTS>{40, 41, 12, 18}))
             << "the run's change was dropped";
       },
       [](save_data& d) {
         std::vector<int32_t> ints(d.support_levels.begin(), d.support_levels.end());
         ints.insert(ints.end(), d.weapon_slots.begin(), d.weapon_slots.end());
         return save_io::byte_sum_file(ints);
       },
       [](save_data& d) { return d.write_equip(); },
       [](save_data& d) {
         save_data back;
         back.read_equip();
         EXPECT_EQ(back.support_levels, d.support_levels);
         EXPECT_EQ(back.weapon_slots, d.weapon_slots);
       }},
      {RANK, RANK, nullptr,
       [&](save_data&) {
         rank_list list;
         list.entries[0] = result_of(4321);
         ASSERT_TRUE(list.write(RANK));
         rank_list shown;  // the ranking screen
         ASSERT_TRUE(shown.read(RANK));
       },
       [](save_data&) {
         rank_list shown;
         EXPECT_TRUE(shown.read(RANK)) << "the list was reset";
         EXPECT_EQ(shown.entries[0].total(), 4321) << "shown otherwise than it was read";
       },
       [&](save_data&) {
         rank_list read;
         read.entries[0] = result_of(4321);
         return read.to_file();
       },
       [&](save_data&) {
         rank_list ended;  // the end of a play
         ended.read(RANK);
         ended.insert(RANK, result_of(5000));
         return ended.write(RANK);
       },
       [](save_data&) {
         rank_list back;
         ASSERT_TRUE(back.read(RANK));
         EXPECT_EQ(back.entries[0].total(), 5000);
         EXPECT_EQ(back.entries[1].total(), 4321);
       }},
  };
  const std::vector<uint8_t> another_programs = {'N', 'O', 'T', ' ', 'O', 'U', 'R', 'S', '\n', 0, 0xff};
  int run = 0;
  for (later_read state : {later_read::unreadable, later_read::missing, later_read::damaged,
                           later_read::damaged_without_copy}) {
    for (const reread_case& c : cases) {
      SCOPED_TRACE(std::string(c.file) + ", " + later_read_name(state));
      // A program folder of its own: each case is a run of its own, and standard error names a
      // file once a run.
      const std::string folder = "run_" + std::to_string(++run);
      std::filesystem::create_directories(path(folder + "/save"));
      pf::set_program_dir(path(folder));
      pf::forget_kept_for_tests();
      const std::string game_path = std::string("save\\") + c.file;
      const std::string rel = folder + "/save/" + c.file;
      save_data d;
      c.read_whole(d);
      save_io::take_save_notices();
      std::unique_ptr<unreadable_file> locked;
      if (state == later_read::unreadable) locked = std::make_unique<unreadable_file>(path(rel));
      if (state == later_read::missing) std::filesystem::remove(path(rel));
      if (state == later_read::damaged_without_copy)
        for (int n = 1; n <= 99; ++n) write_text(folder + "/save/" + copy_name(c.file, n), "an earlier copy");
      if (state == later_read::damaged || state == later_read::damaged_without_copy) write_bytes(rel, another_programs);
      const bool damaged = state == later_read::damaged || state == later_read::damaged_without_copy;
      const bool held = state == later_read::damaged_without_copy;
      const std::vector<std::string> none;

      testing::internal::CaptureStderr();
      c.read_again(d);
      EXPECT_EQ(pf::kept_unwritten(game_path), held)
          << (held ? "damaged without a copy, it was not held" : "read whole earlier, it was held at a later read");
      EXPECT_EQ(save_io::take_save_notices(), none) << "nothing to say before a save fails";
      EXPECT_EQ(d.notices, damaged && c.corrupted ? std::vector<std::string>{c.corrupted} : none);
      d.notices.clear();
      if (state == later_read::unreadable || held) {
        EXPECT_FALSE(c.save(d));
        EXPECT_FALSE(c.save(d));
        EXPECT_EQ(save_io::take_save_notices(),
                  std::vector<std::string>{std::string(c.title) + " file could not be saved"});
      }
      if (held) c.read_again(d);  // a later visit goes on with the run's data too
      const std::string said = testing::internal::GetCapturedStderr();
      const std::string line = std::string("taliverne: save/") + c.file + ": ";
      switch (state) {
        case later_read::unreadable:
          EXPECT_FALSE(pf::kept_unwritten(game_path)) << "a refused save held it";
          EXPECT_NE(said.find("cannot save " + path(rel) + ": it is there but cannot be read"), std::string::npos)
              << said;
          locked->restore();
          break;
        case later_read::missing:
          EXPECT_EQ(said.find(c.file), std::string::npos) << "standard error spoke of a file that is not there:\n"
                                                          << said;
          break;
        case later_read::damaged:
          EXPECT_NE(said.find(line + "damaged; kept as " + copy_name(c.file, 1) +
                              " and written again from what this run has read\n"),
                    std::string::npos)
              << "standard error does not say the file was written again from the run's data:\n" << said;
          EXPECT_EQ(read_bytes(rel + ".bad"), another_programs) << "the damaged file was not kept as its copy";
          break;
        case later_read::damaged_without_copy:
          EXPECT_NE(said.find(line + "damaged; no copy of it could be kept"), std::string::npos) << said;
          EXPECT_EQ(said.find("from the defaults"), std::string::npos)
              << "the line says the game goes on from the defaults, yet it goes on with what this run has read:\n"
              << said;
          EXPECT_EQ(read_bytes(rel), another_programs) << "the file held as it stands was written over";
          break;
      }
      if (state == later_read::missing || state == later_read::damaged) {
        EXPECT_TRUE(read_bytes(rel) == c.runs_bytes(d)) << "the file was not written back from the run's data at once";
      }
      if (held) {
        pf::forget_kept_for_tests();  // the next start
        continue;
      }
      EXPECT_TRUE(c.save(d)) << "the save does not write";
      c.check_saved(d);
      EXPECT_EQ(save_io::take_save_notices(), none);
    }
  }
}

// A file this run has not read whole that is missing at a read starts from the defaults, written
// at once, as at a first start: what the run holds in its place (equipment it wrote but never
// read back, a list it wrote before any screen read it) is not what the player's file held as
// far as the run knows.
TEST_F(UnreadableSaveFile, AFileNeverReadWholeThatIsMissingStartsFromTheDefaults) {
  constexpr const char* RANK = "rank_list_extra_02.dat";
  struct never_read_case {
    const char* file;
    // What the run writes without reading it back.
    std::function<void(save_data&)> write_unread;
    // The read once it is gone: the defaults.
    std::function<void(save_data&)> read;
    std::vector<uint8_t> defaults;
  };
  const never_read_case cases[] = {
      {"equip.dat",
       [](save_data& d) {
         d.support_levels[0] = 2;
         d.weapon_slots = {40, 41, 12, 18};
         ASSERT_TRUE(d.write_equip());
       },
       [](save_data& d) {
         d.read_equip();
         EXPECT_EQ(d.support_levels[0], 0) << "the run's equipment was kept for a file it never read";
         EXPECT_EQ(d.weapon_slots, (std::array<int, save::WEAPON_SLOTS>{0, 0, 0, 0}))
             << "the run's equipment was kept for a file it never read";
       },
       std::vector<uint8_t>(save_io::EQUIP_FILE_BYTES, 0)},
      {RANK,
       [&](save_data&) {
         rank_list list;
         list.entries[0].run_tally[rank::TALLY_TOTAL] = 4321;
         ASSERT_TRUE(list.write(RANK));
       },
       [&](save_data&) {
         rank_list shown;
         EXPECT_FALSE(shown.read(RANK));
         EXPECT_EQ(shown.entries[0].total(), 0) << "the list the run wrote was kept for a file it never read";
       },
       rank_list().to_file()},
  };
  for (const never_read_case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string rel = std::string("save/") + c.file;
    save_data d;
    c.write_unread(d);
    std::filesystem::remove(path(rel));
    c.read(d);
    EXPECT_TRUE(read_bytes(rel) == c.defaults) << "the defaults were not written at once";
    EXPECT_FALSE(pf::kept_unwritten(std::string("save\\") + c.file));
    EXPECT_EQ(save_io::take_save_notices(), std::vector<std::string>{});
  }
}

// A held file is named once on standard error, where it is first held; its saves, however
// often the run makes them and whatever became of the file since (made readable, removed),
// add no line there: the on-screen notice of each failed save is enough.
TEST_F(UnreadableSaveFile, AHeldFileIsNamedOnceOnStandardError) {
  struct held_case {
    const char* file;
    std::function<void()> read;
    std::function<bool()> save;
  };
  save_data d;
  key_config keys;
  reset_key_config(keys);
  const held_case cases[] = {
      {"config.dat", [&] { d.read_config(); }, [&] { return d.write_config(); }},
      {"equip.dat", [&] { d.read_equip(); }, [&] { return d.write_equip(); }},
      {"result.dat", [&] { d.read_result(); }, [&] { return d.write_result(); }},
      {"input.dat", [&] { read_key_config(keys); }, [&] { return write_key_config(keys); }},
      {"rank_list_extra_01.dat", [] { rank_list().read("rank_list_extra_01.dat"); },
       [] { return rank_list().write("rank_list_extra_01.dat"); }},
      // Last: held play data holds equip.dat and result.dat with it for the rest of the run.
      {"play_data.dat", [&] { d.read_play_data("0123abcd"); }, [&] { return d.write_play_data(); }},
  };
  std::vector<std::string> rows;
  for (const held_case& c : cases) rows.push_back(c.file);
  expect_a_row_for_every_start_up_file(path("first_start"), rows,
                                       "`cases` of UnreadableSaveFile.AHeldFileIsNamedOnceOnStandardError",
                                       "with its read and its save (play_data.dat's row stays last)");
  for (const held_case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string rel = std::string("save/") + c.file;
    write_text(rel, "the player's");
    auto locked = std::make_unique<unreadable_file>(path(rel));
    testing::internal::CaptureStderr();
    c.read();
    ASSERT_TRUE(pf::kept_unwritten(std::string("save\\") + c.file));
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(c.save());
    locked->restore();
    EXPECT_FALSE(c.save());
    std::filesystem::remove(path(rel));
    EXPECT_FALSE(c.save());
    const std::string said = testing::internal::GetCapturedStderr();
    size_t lines = 0;
    for (size_t at = said.find(rel); at != std::string::npos; at = said.find(rel, at + 1)) ++lines;
    EXPECT_EQ(lines, 1u) << "standard error said:\n" << said;
    EXPECT_EQ(said.find("cannot save"), std::string::npos) << "a refused save of a held file said more:\n" << said;
    EXPECT_FALSE(exists(rel));
  }
  save_io::take_save_notices();
  pf::forget_kept_for_tests();
}

}  // namespace

// Where no folder can take the saves the player is told once at the start; every save after
// that keeps nothing and says so to its caller, but queues no notice of its own.
TEST_F(UnreadableSaveFile, WithSavingOffEverySaveKeepsNothingAndQueuesNoNotice) {
  save_data d;
  key_config keys{};
  const std::pair<const char*, std::function<bool()>> saves[] = {
      {"play_data.dat", [&] { return d.write_play_data(); }},
      {"config.dat", [&] { return d.write_config(); }},
      {"equip.dat", [&] { return d.write_equip(); }},
      {"result.dat", [&] { return d.write_result(); }},
      {"input.dat", [&] { return write_key_config(keys); }},
  };
  std::vector<std::string> rows;
  for (const auto& [file, save] : saves) rows.push_back(file);
  expect_a_row_for_every_start_up_file(
      path("first_start"), rows, "`saves` of UnreadableSaveFile.WithSavingOffEverySaveKeepsNothingAndQueuesNoNotice",
      "with its save");
  pf::set_saving(false);
  for (const auto& [file, save] : saves) {
    SCOPED_TRACE(file);
    EXPECT_FALSE(save());
    EXPECT_FALSE(exists(std::string("save/") + file));
  }
  EXPECT_EQ(save_io::take_save_notices(), std::vector<std::string>{});
  pf::set_saving(true);
}
