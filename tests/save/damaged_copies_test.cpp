// A damaged save file is kept as a copy before its reader starts afresh, and no copy ever
// replaces another: the first free name of NAME.bad, NAME.bad.2, ... takes it, whatever stands
// at the others (an earlier copy, a folder, a link). Where no copy can be made, the damaged
// file is left as it is for the rest of the run, as an unreadable one is: said on standard
// error, never written, its saves failing with their notice. Every save file that keeps its
// damaged copies has a row; every row meets every case.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "../support/first_start_files.h"
#include "../support/unreadable_file.h"
#include "core/config_files.h"
#include "core/input.h"
#include "core/rank_list.h"
#include "core/save_data.h"
#include "platform/files.h"
#include "platform/system.h"
#include "save_dir_fixture.h"

namespace {

namespace fs = std::filesystem;

const char* const COPY_RANK_LIST = "rank_list_easy.dat";

struct copy_row {
  const char* file;   // in save/
  const char* title;  // of its save notices
  // Reads it as the game does; true when the reader went on with the defaults (and queued the
  // file's corrupted notice, for the files that have one).
  bool (*read)();
  // A later save of it; false when it failed.
  bool (*save)();
};

using notice_list = std::vector<std::string>;

const copy_row COPY_ROWS[] = {
    {"play_data.dat", "PlayData",
     [] {
       save_data d;
       d.launch_count = 99;
       const bool read = d.read_play_data("fresh");
       return !read && d.launch_count == 0 && d.notices == notice_list{"PlayData file is corrupted"};
     },
     [] { return save_data().write_play_data(); }},
    {"config.dat", "Config",
     [] {
       save_data d;
       d.config[CONFIG_VOL_BGM] = 3;
       d.read_config();
       return d.config[CONFIG_VOL_BGM] == 7 && d.notices == notice_list{"Config file is corrupted"};
     },
     [] {
       save_data d;
       d.default_config();
       return d.write_config();
     }},
    {"equip.dat", "Equip",
     [] {
       save_data d;
       d.weapon_slots[0] = 40;
       d.read_equip();
       return d.weapon_slots[0] == 0 && d.notices == notice_list{"Equip file is corrupted"};
     },
     [] { return save_data().write_equip(); }},
    {"result.dat", "Result",
     [] {
       save_data d;
       d.results[3].progress = 5;
       d.read_result();
       return d.results[3].progress == 0 && d.notices == notice_list{"Result file is corrupted"};
     },
     [] { return save_data().write_result(); }},
    {"input.dat", "KeyConfig",
     [] {
       key_config keys, defaults;
       reset_key_config(defaults);
       keys.play_key_table[KEY_ROW_KEY][0] = 77;
       return read_key_config(keys) == key_file_status::damaged && keys == defaults;
     },
     [] {
       key_config keys;
       reset_key_config(keys);
       return write_key_config(keys);
     }},
    {COPY_RANK_LIST, COPY_RANK_LIST,
     [] {
       rank_list list;
       list.entries[0].run_tally[rank::TALLY_TOTAL] = 500;
       return !list.read(COPY_RANK_LIST) && list.entries.size() == 256u && list.entries[0].total() == 0;
     },
     [] { return rank_list().write(COPY_RANK_LIST); }},
};

// Damaged contents no reader takes (too short for every layout), told apart by `which`.
std::vector<uint8_t> damaged_bytes(const copy_row& row, const std::string& which) {
  const std::string text = which + " damage of " + row.file;
  std::vector<uint8_t> bytes(text.begin(), text.end());
  bytes.insert(bytes.end(), {0, 0xff, 0x80, '\n'});
  return bytes;
}

class DamagedSaveFile : public SaveFileDir {
 public:
  using SaveFileDir::path;
  // In the program folder in use: each row of each case has one of its own, since the files
  // of one save folder belong together (play data kept as it is holds equip.dat with it, for
  // the rest of the process).
  std::string save(const std::string& name) const { return pf::program_dir() + "/save/" + name; }
  void put(const std::string& name, const std::vector<uint8_t>& bytes) const {
    std::ofstream out(save(name), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  void put(const std::string& name, const std::string& text) const {
    put(name, std::vector<uint8_t>(text.begin(), text.end()));
  }
  std::vector<uint8_t> bytes_of(const std::string& name) const {
    std::ifstream in(save(name), std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  }

  // What stands at each of the row's copy names: a file and its bytes, a folder, or a link
  // and where it leads.
  std::map<std::string, std::string> copy_names(const copy_row& row) const {
    std::map<std::string, std::string> out;
    const std::string prefix = std::string(row.file) + ".bad";
    for (const auto& e : fs::directory_iterator(save(""))) {
      const std::string name = e.path().filename().string();
      if (name.compare(0, prefix.size(), prefix) != 0) continue;
      if (e.is_symlink()) out[name] = "link to " + fs::read_symlink(e.path()).string();
      else if (e.is_directory()) out[name] = "folder";
      else out[name] = file_word(bytes_of(name));
    }
    return out;
  }
  // The bytes as printable text ("\xNN" for the others): a child process's report is text.
  static std::string file_word(const std::vector<uint8_t>& bytes) {
    std::string out = "file \"";
    for (uint8_t b : bytes) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", b);
      out += b >= 0x20 && b < 0x7f && b != '\\' ? std::string(1, static_cast<char>(b)) : std::string(hex);
    }
    return out + "\"";
  }
  bool temporaries_left() const {
    for (const auto& e : fs::directory_iterator(save("")))
      if (e.path().filename().string().find(".tmp") != std::string::npos) return true;
    return false;
  }
};

struct copy_case {
  const char* name;
  // Its note is checked: a note is printed once per file and process, so such a case runs in
  // a process of its own (every row in one).
  bool own_process;
  // What the game meets at the copy names; "" or what went wrong.
  std::string (*prepare)(const DamagedSaveFile&, const copy_row&);
  bool copies_refused;  // every write of a copy fails, as on a full disk or in a folder that refuses it
  int kept_as;          // n of the copy it is kept as (1: NAME.bad, n: NAME.bad.n), 0: none can be
  // The line on standard error, after "taliverne: save/<file>: "; nullptr: not checked.
  std::string (*note)(const copy_row&);
};

std::string copy_kept_note(const copy_row& row, int n) {
  return "damaged; kept as " + copy_name(row.file, n) + " and started afresh from the defaults";
}

const char* const COPY_LEFT_AS_IT_IS =
    ", so it is left as it is and not saved over in this run; the game goes on from the defaults";

const copy_case COPY_CASES[] = {
    {"damaged twice in a row", false,
     [](const DamagedSaveFile& t, const copy_row& row) -> std::string {
       t.put(row.file, damaged_bytes(row, "first"));
       if (!row.read()) return "the first damage was not read as damaged";
       if (t.bytes_of(copy_name(row.file, 1)) != damaged_bytes(row, "first"))
         return "the first copy is not the first damage";
       // The second damage is met by a later start: in this run the reader would go on with
       // what it read the first time.
       pf::forget_kept_for_tests();
       return "";
     },
     false, 2, nullptr},
    {"NAME.bad is a folder", true,
     [](const DamagedSaveFile& t, const copy_row& row) -> std::string {
       fs::create_directory(t.save(copy_name(row.file, 1)));
       return "";
     },
     false, 2, [](const copy_row& row) { return copy_kept_note(row, 2); }},
    {"an earlier copy, and a link leading nowhere at NAME.bad.2", false,
     [](const DamagedSaveFile& t, const copy_row& row) -> std::string {
       t.put(copy_name(row.file, 1), std::string("a copy kept in an earlier run"));
       fs::create_symlink(t.save("nowhere"), t.save(copy_name(row.file, 2)));
       return "";
     },
     false, 3, nullptr},
    {"no copy can be made", true, nullptr, true, 0,
     [](const copy_row& row) {
       // One line, with the system's reason for the refused copy in it.
       return "damaged; no copy of it could be kept (writing it to " + copy_name(row.file, 1) +
              ": Permission denied)" + COPY_LEFT_AS_IT_IS;
     }},
    {"every copy name taken", true,
     [](const DamagedSaveFile& t, const copy_row& row) -> std::string {
       for (int n = 1; n <= 99; ++n) t.put(copy_name(row.file, n), "copy " + std::to_string(n));
       return "";
     },
     false, 0,
     [](const copy_row& row) {
       return "damaged; no copy of it could be kept (" + copy_name(row.file, 1) + " to " + copy_name(row.file, 99) +
              " are all taken; remove or move away one of them and start again)" + COPY_LEFT_AS_IT_IS;
     }},
};

// One case over one row in a save folder of its own; "" or what went wrong.
std::string run_copy_case(const DamagedSaveFile& t, const copy_case& c, const copy_row& row) {
  std::string failed;
  const auto check = [&](bool ok, const std::string& what) {
    if (!ok) failed += std::string(row.file) + ", " + c.name + ": " + what + "\n";
  };
  const std::string folder = t.path("case_" + std::to_string(&c - COPY_CASES) + "_" + row.file);
  fs::create_directories(folder + "/save");
  pf::set_program_dir(folder);
  pf::forget_kept_for_tests();  // a run of its own
  testing::internal::CaptureStderr();
  if (c.prepare) {
    const std::string prepared = c.prepare(t, row);
    check(prepared.empty(), prepared);
  }
  save_io::take_save_notices();
  const std::vector<uint8_t> damaged = damaged_bytes(row, "second");
  t.put(row.file, damaged);
  std::map<std::string, std::string> expected = t.copy_names(row);
  if (c.kept_as > 0) expected[copy_name(row.file, c.kept_as)] = DamagedSaveFile::file_word(damaged);
  if (c.copies_refused)
    pf::set_write_refusal_for_tests([](const std::string& p) { return p.find(".bad") != std::string::npos; });

  check(row.read(), "the reader did not go on with the defaults");
  if (c.kept_as > 0) {
    check(t.bytes_of(row.file) != damaged && !t.bytes_of(row.file).empty(), "the defaults were not written");
    check(row.save(), "a later save failed");
    check(save_io::take_save_notices().empty(), "a save notice was queued");
  } else {
    check(save_io::take_save_notices().empty(), "the reader queued a save notice");
    check(t.bytes_of(row.file) == damaged, "the damaged file was written over by its reader");
    check(row.read(), "a second read did not go on with the defaults");
    check(!row.save(), "a later save did not fail");
    check(save_io::take_save_notices() == notice_list{std::string(row.title) + " file could not be saved"},
          "the failed save queued no notice");
    check(t.bytes_of(row.file) == damaged, "the damaged file was written over by a later save");
  }
  const std::string said = testing::internal::GetCapturedStderr();
  pf::set_write_refusal_for_tests({});

  const std::map<std::string, std::string> found = t.copy_names(row);
  for (const auto& [name, what] : expected) {
    const auto it = found.find(name);
    check(it != found.end() && it->second == what,
          name + " should be " + what + ", is " + (it == found.end() ? "missing" : it->second));
  }
  for (const auto& [name, what] : found) check(expected.count(name) != 0, name + " was made: " + what);
  check(!t.temporaries_left(), "a temporary file was left");
  if (c.note) {
    const std::string line = std::string("taliverne: save/") + row.file + ": " + c.note(row) + "\n";
    check(said.find(line) != std::string::npos, "standard error lacks \"" + line + "\"; it said:\n" + said);
  }
  if (c.copies_refused)
    check(said.find("cannot save") == std::string::npos,
          "the refused copy said a line of its own beside the file's, which has its reason:\n" + said);
  return failed;
}

TEST_F(DamagedSaveFile, EveryCopyIsKeptAndAFileWithoutOneIsLeftAsItIs) {
  // The cases that check their note first, each in a process of its own that starts this test
  // afresh and stops in its case: nothing before them may print a note.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const copy_case& c : COPY_CASES) {
    if (!c.own_process) continue;
    SCOPED_TRACE(c.name);
    EXPECT_EXIT(
        {
          std::string failed;
          for (const copy_row& row : COPY_ROWS) failed += run_copy_case(*this, c, row);
          std::fputs(failed.c_str(), stderr);
          std::fflush(stderr);
          std::error_code ec;
          fs::remove_all(dir_, ec);  // this process never reaches TearDown
          std::_Exit(failed.empty() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
  }
  for (const copy_case& c : COPY_CASES) {
    if (c.own_process) continue;
    for (const copy_row& row : COPY_ROWS) {
      const std::string failed = run_copy_case(*this, c, row);
      EXPECT_TRUE(failed.empty()) << failed;
    }
  }
}

// Every file a first start writes keeps its damaged copies, so each has its row. A test of its
// own: the processes of the test above start it afresh, and nothing there may print a note
// before their case does.
TEST_F(DamagedSaveFile, EveryFileStartUpReadsHasACopyRow) {
  std::vector<std::string> rows;
  for (const copy_row& row : COPY_ROWS) rows.push_back(row.file);
  expect_a_row_for_every_start_up_file(path("first_start"), rows, "COPY_ROWS",
                                       "with its reader (going on from the defaults, its notice queued), "
                                       "its save and the title of its notices");
}

// The screens that read equip.dat again (the weapon inventory, the pre-game screens) say a
// held damaged file is damaged once a run, not at each visit, and keep the run's equipment; a
// file damaged anew after its copy was kept says so again. A rank list, read again at every
// ranking screen and at the end of every play, says once a run that it cannot be read.
TEST_F(DamagedSaveFile, AHeldDamagedFileSaysSoOnceARun) {
  put("equip.dat", "damaged equip");
  for (int n = 1; n <= 99; ++n) put(n == 1 ? "equip.dat.bad" : "equip.dat.bad." + std::to_string(n), "older");
  save_data d;
  d.read_equip();
  EXPECT_EQ(d.notices, notice_list{"Equip file is corrupted"});
  d.weapon_slots[0] = 7;  // a change of this run that no save could keep
  EXPECT_FALSE(d.write_equip());
  d.default_equip();  // START: the mode select resets the equipment before the pre-game screen reads
  d.read_equip();
  d.read_equip();
  EXPECT_EQ(d.notices, notice_list{"Equip file is corrupted"});
  EXPECT_EQ(d.weapon_slots[0], 7);
  const std::string damaged = "damaged equip";
  EXPECT_EQ(bytes_of("equip.dat"), std::vector<uint8_t>(damaged.begin(), damaged.end()));

  // Another folder, a sound file damaged twice in the run: each time a copy, each time said.
  pf::forget_kept_for_tests();
  fs::remove(save("equip.dat.bad"));
  save_data e;
  ASSERT_TRUE(e.write_equip());
  e.read_equip();
  EXPECT_TRUE(e.notices.empty());
  for (int time = 1; time <= 2; ++time) {
    SCOPED_TRACE(time);
    put("equip.dat", "damaged again");
    e.notices.clear();
    e.read_equip();
    EXPECT_EQ(e.notices, notice_list{"Equip file is corrupted"});
    EXPECT_TRUE(fs::exists(save("equip.dat.bad")));
    fs::remove(save("equip.dat.bad"));  // the player moved the copy away
  }

  // A new start, an unreadable rank list: the ranking screen and two play ends, twice.
  pf::forget_kept_for_tests();
  save_io::take_save_notices();
  const std::string players_list = "the player's list";
  put(COPY_RANK_LIST, players_list);
  unreadable_file locked(save(COPY_RANK_LIST));
  notice_list said;
  for (int visit = 1; visit <= 2; ++visit) {
    rank_list shown;
    shown.read(COPY_RANK_LIST);
    for (int play = 1; play <= 2; ++play) {
      rank_list ended;
      ended.read(COPY_RANK_LIST);
      rank_entry e;
      e.run_tally[rank::TALLY_TOTAL] = 100 * play;
      ended.insert(COPY_RANK_LIST, e);
    }
    for (std::string& t : save_io::take_save_notices()) said.push_back(std::move(t));  // shown between screens
  }
  const std::string not_found = std::string(COPY_RANK_LIST) + " file not found";
  EXPECT_EQ(std::count(said.begin(), said.end(), not_found), 1)
      << "an unreadable rank list says it was not found at every read, not once a run";
  locked.restore();
  EXPECT_EQ(bytes_of(COPY_RANK_LIST), std::vector<uint8_t>(players_list.begin(), players_list.end()));
  pf::forget_kept_for_tests();
}

}  // namespace
