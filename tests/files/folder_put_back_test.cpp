// A folder found in the save folder's place mid-run: taken where it holds only what the run had
// (any version, any size), left alone otherwise with a line that tells the player what quitting
// costs; and the names the folder knows its files by.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "../support/lock_list.h"
#include "core/save_folder_words.h"
#include "platform/files.h"
#include "platform/system.h"

namespace {

namespace fs = std::filesystem;

const char* const START_AFRESH = " (to start afresh, remove it while the game is not running)\n";

class FolderPutBack : public ::testing::Test {
 public:  // the rows' own set-up takes the fixture
  void SetUp() override {
    char tmpl[] = "/tmp/taliverne_put_back_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root_ = tmpl;
    old_dir_ = pf::program_dir();
    pf::set_program_dir(root_);
    pf::let_go_of_save_folder_for_tests();
    pf::forget_kept_for_tests();
    pf::set_save_dir("");
    pf::set_saving(true);
    pf::set_save_folder_words(save_folder_line);  // the lines are the game's, in its words
    fs::create_directory(dir());
  }
  void TearDown() override {
    pf::set_write_refusal_for_tests(nullptr);
    pf::set_save_file_player(nullptr);
    pf::set_lock_list_for_tests("");
    pf::let_go_of_save_folder_for_tests();
    pf::forget_kept_for_tests();
    pf::set_program_dir(old_dir_);
    fs::remove_all(root_);
  }
  std::string dir() const { return root_ + "/save"; }
  void put(const std::string& rel, const std::string& bytes) { std::ofstream(root_ + "/" + rel, std::ios::binary) << bytes; }
  std::string held(const std::string& rel) const {
    std::ifstream in(root_ + "/" + rel, std::ios::binary);
    if (!in) return "(missing)";
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
  }
  void claim() { ASSERT_TRUE(pf::claim_save_folder()); }
  // The run reads a save file whole and holds what it read, as the game's readers do.
  void run_reads(const std::string& name) {
    std::vector<uint8_t> bytes;
    ASSERT_EQ(pf::read_plain("save\\" + name, bytes), pf::plain_read::ok) << name;
    pf::hold_run_file("save\\" + name, bytes);
  }
  // The run saves a file and holds it; what standard error got meanwhile.
  std::string run_saves(const std::string& name, const std::string& bytes, bool* went_in = nullptr) {
    testing::internal::CaptureStderr();
    const bool ok = pf::write_file_atomic("save\\" + name, bytes.data(), bytes.size());
    pf::hold_run_file("save\\" + name, std::vector<uint8_t>(bytes.begin(), bytes.end()), ok);
    if (went_in) *went_in = ok;
    return testing::internal::GetCapturedStderr();
  }
  // The folder swapped for `copy` (a folder of root_), as a player's mv does.
  void put_in_place(const std::string& copy) {
    fs::remove_all(dir());
    fs::rename(root_ + "/" + copy, dir());
  }
  // A copy of the folder that keeps every file's time, as cp -a does.
  void copy_keeping_times(const std::string& to) {
    ASSERT_EQ(std::system(("cp -a '" + dir() + "' '" + root_ + "/" + to + "'").c_str()), 0);
  }
  // A copy of the folder whose files take the time of the copy, as cp -r makes it.
  void copy_dropping_times(const std::string& to) { fs::copy(dir(), root_ + "/" + to, fs::copy_options::recursive); }
  // The folder moved aside (as mv does) and `copy` put in its place: the run's own is still there.
  void swap_in(const std::string& copy, const std::string& aside) {
    fs::rename(dir(), root_ + "/" + aside);
    fs::rename(root_ + "/" + copy, dir());
  }
  // A file of root_ dated a day back, as a screenshot taken before this run is.
  void date_back(const std::string& rel) {
    const std::string path = root_ + "/" + rel;
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0) << rel;
    const timespec times[2] = {st.st_atim, {st.st_mtim.tv_sec - 86400, st.st_mtim.tv_nsec}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << rel;
  }
  // The file rewritten where it stands (the same entry, its number kept) holding `bytes`, its time
  // moved on, as another program writing into it does.
  void rewrite_in_place(const std::string& rel, const std::string& bytes) {
    const int fd = ::open((root_ + "/" + rel).c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    ASSERT_GE(fd, 0) << rel;
    ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    struct stat st {};
    ASSERT_EQ(::fstat(fd, &st), 0);
    const timespec later[2] = {st.st_atim, {st.st_mtim.tv_sec + 10, st.st_mtim.tv_nsec}};
    ASSERT_EQ(::futimens(fd, later), 0);
    ::close(fd);
  }
  std::string gone() const { return "taliverne: the save folder " + dir() + " went away while the game ran"; }
  std::string root_, old_dir_;
};

const std::string SCREENSHOT(2000000, 's');

// Every folder here holds nothing but what the run found, read or saved there, in some version:
// it is taken, the save that met it goes in, and what the run holds newer is written back.
TEST_F(FolderPutBack, AFolderHoldingOnlyWhatTheRunHadIsTakenAndGetsWhatTheRunHoldsNewer) {
  struct put_back_case {
    const char* name;
    std::function<void(FolderPutBack&)> before_claim;
    std::function<void(FolderPutBack&)> mid_run;  // the folder put in place by its end
    std::string line;                             // after gone()
    std::vector<std::pair<std::string, std::string>> then;  // files the folder holds after the save
  };
  const std::string took_own = "; this run took the folder put in its place, which holds only its own save files";
  const put_back_case cases[] = {
      {"an unchanged cp -a copy holding a screenshot the run found",
       [](FolderPutBack& f) { f.put("save/20261216120000.bmp", SCREENSHOT); },
       [](FolderPutBack& f) {
         f.copy_keeping_times("save.copy");
         f.put_in_place("save.copy");
       },
       took_own + ", as it left them",
       {{"save/20261216120000.bmp", SCREENSHOT}}},
      {"a copy holding a screenshot the run took, its times not kept",
       nullptr,
       [](FolderPutBack& f) {
         ASSERT_TRUE(pf::write_file_atomic("save\\20261216120001.bmp", SCREENSHOT.data(), SCREENSHOT.size()));
         f.copy_dropping_times("save.copy");
         f.put_in_place("save.copy");
       },
       took_own + ", as it left them",
       {{"save/20261216120001.bmp", SCREENSHOT}}},
      {"the player's folder moved back after the run made it again, holding a list the run never read",
       [](FolderPutBack& f) { f.put("save/rank_list_normal.dat", "the list, never read"); },
       [](FolderPutBack& f) {
         fs::rename(f.dir(), f.root_ + "/save.away");
         EXPECT_NE(f.run_saves("equip.dat", "equip, saved while it was away"), "");
         fs::remove_all(f.dir());
         fs::rename(f.root_ + "/save.away", f.dir());
       },
       took_own + ", and wrote back the save files it holds that the folder lacked: equip.dat",
       {{"save/rank_list_normal.dat", "the list, never read"}, {"save/equip.dat", "equip, saved while it was away"}}},
      {"the player's own copy taken before a save, put back after it",
       nullptr,
       [](FolderPutBack& f) {
         f.copy_keeping_times("save.copy");
         EXPECT_EQ(f.run_saves("play_data.dat", "play data, version 2"), "");
         f.put_in_place("save.copy");
       },
       took_own + ", and wrote back the save files it holds that the folder held older: play_data.dat",
       {{"save/play_data.dat", "play data, version 2"}}},
      // Only what differs from what the run holds is older, however many files the run holds.
      {"the player's own copy of five files taken before a save of one, put back after it",
       [](FolderPutBack& f) {
         for (const char* name : {"equip.dat", "result.dat", "input.dat", "url.dat"})
           f.put(std::string("save/") + name, name);
       },
       [](FolderPutBack& f) {
         for (const char* name : {"equip.dat", "result.dat", "input.dat", "url.dat"}) f.run_reads(name);
         f.copy_keeping_times("save.copy");
         EXPECT_EQ(f.run_saves("play_data.dat", "play data, version 2"), "");
         f.put_in_place("save.copy");
       },
       took_own + ", and wrote back the save files it holds that the folder held older: play_data.dat",
       {{"save/play_data.dat", "play data, version 2"}, {"save/equip.dat", "equip.dat"}, {"save/url.dat", "url.dat"}}},
      // A file read, rewritten in place by another program (its number kept) and read again: what
      // the run read last is known by what it holds, and what it read before is older.
      {"a copy holding what the run read again after a rewrite in place",
       nullptr,
       [](FolderPutBack& f) {
         f.rewrite_in_place("save/play_data.dat", "play data, version 2");
         f.run_reads("play_data.dat");
         f.copy_dropping_times("save.copy");
         f.put_in_place("save.copy");
       },
       took_own + ", as it left them",
       {{"save/play_data.dat", "play data, version 2"}}},
      {"a copy made before a rewrite in place the run read again",
       nullptr,
       [](FolderPutBack& f) {
         f.copy_dropping_times("save.copy");
         f.rewrite_in_place("save/play_data.dat", "play data, version 2");
         f.run_reads("play_data.dat");
         f.put_in_place("save.copy");
       },
       took_own + ", and wrote back the save files it holds that the folder held older: play_data.dat",
       {{"save/play_data.dat", "play data, version 2"}}},
      // A copy that keeps no times of a screenshot the run only found: told by the one the run found,
      // still in the folder moved aside.
      {"a cp -r copy holding a screenshot the run found, the run's folder moved aside",
       [](FolderPutBack& f) {
         f.put("save/20261216120000.bmp", SCREENSHOT);
         f.date_back("save/20261216120000.bmp");
       },
       [](FolderPutBack& f) {
         f.copy_dropping_times("save.copy");
         f.swap_in("save.copy", "save.old");
       },
       took_own + ", as it left them",
       {{"save/20261216120000.bmp", SCREENSHOT}, {"save.old/20261216120000.bmp", SCREENSHOT}}},
      // The game makes no folder in the save folder: one the player keeps there is let be.
      {"a cp -a copy holding the player's folder the run found",
       [](FolderPutBack& f) {
         fs::create_directory(f.dir() + "/old shots");
         f.put("save/old shots/1.bmp", "an old shot");
       },
       [](FolderPutBack& f) {
         f.copy_keeping_times("save.copy");
         f.put_in_place("save.copy");
       },
       took_own + ", as it left them",
       {{"save/old shots/1.bmp", "an old shot"}}},
      // A replay slot recorded over after the copy was made: replays are not in the record, and
      // the one the run recorded last is gone.
      {"a copy made before a replay slot was recorded over",
       nullptr,
       [](FolderPutBack& f) {
         ASSERT_TRUE(pf::write_file_atomic("save\\replay_03.dat", "replay one", 10));
         f.copy_keeping_times("save.copy");
         ASSERT_TRUE(pf::write_file_atomic("save\\replay_03.dat", "replay two", 10));
         f.put_in_place("save.copy");
       },
       took_own + "; replay_03.dat there is older than this run last read or saved it, and this run cannot write "
                  "it back",
       {{"save/replay_03.dat", "replay one"}}},
      {"a copy made before a save and before two replay slots were recorded over",
       nullptr,
       [](FolderPutBack& f) {
         ASSERT_TRUE(pf::write_file_atomic("save\\replay_03.dat", "replay one", 10));
         ASSERT_TRUE(pf::write_file_atomic("save\\replay_07.dat", "replay one", 10));
         f.copy_keeping_times("save.copy");
         ASSERT_TRUE(pf::write_file_atomic("save\\replay_03.dat", "replay two", 10));
         ASSERT_TRUE(pf::write_file_atomic("save\\replay_07.dat", "replay two", 10));
         EXPECT_EQ(f.run_saves("play_data.dat", "play data, version 2"), "");
         f.put_in_place("save.copy");
       },
       took_own + ", and wrote back the save files it holds that the folder held older: play_data.dat; "
                  "replay_03.dat and replay_07.dat there are older than this run last read or saved them, and this "
                  "run cannot write them back",
       {{"save/play_data.dat", "play data, version 2"}, {"save/replay_07.dat", "replay one"}}},
  };
  for (const put_back_case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    put("save/play_data.dat", "play data, version 1");
    if (c.before_claim) c.before_claim(*this);
    claim();
    run_reads("play_data.dat");
    c.mid_run(*this);
    bool went_in = false;
    EXPECT_EQ(run_saves("config.dat", "settings", &went_in), gone() + c.line + START_AFRESH)
        << "a folder holding only what the run had was not taken as the run's, or what it holds older was misjudged";
    EXPECT_TRUE(went_in);
    EXPECT_TRUE(pf::save_folder_held());
    EXPECT_EQ(held("save/config.dat"), "settings");
    for (const auto& [file, bytes] : c.then) EXPECT_EQ(held(file), bytes) << file;
  }
}

// A folder holding anything the run did not have is left alone, however it came to look like the
// run's, and the line names what it holds in the player's words.
TEST_F(FolderPutBack, AFolderHoldingWhatTheRunNeverHadIsLeftAlone) {
  const std::string leave_changes =
      "; this run leaves it as it is and saves nothing into it. Moving that folder away keeps both: this run then "
      "makes its folder again with everything it holds, and the folder moved stays as it is. Quitting now leaves what "
      "this run holds since the folder went unsaved, and the next start plays with what that folder holds\n";
  // The lock file gone and the files changed in the run's own folder; another folder in its place
  // holding files the run never had.
  const auto lost = [&](const FolderPutBack& f) {
    return "taliverne: the save folder " + f.dir() +
           " lost its lock file while the game ran, and the save files in it have changed since (another copy of the "
           "game saved there, or they were changed by hand)" + leave_changes;
  };
  const auto other_files = [&](const FolderPutBack& f) {
    return f.gone() +
           ", and the folder now in its place holds files other than those this run last read or saved (another "
           "copy's, the player's put back after changes, or changed by hand)" + leave_changes;
  };
  // A screenshot the run found, at its size with other times, the one the run found gone: never
  // said to be changed.
  const std::string untold = "20261216120000.bmp at the size this run found it but with other times (as a copy that "
                             "does not keep times makes it; cp -a keeps them), and the one this run found is no longer "
                             "there to compare it with";
  const auto a_screenshot = [](FolderPutBack& f) {
    f.put("save/20261216120000.bmp", SCREENSHOT);
    f.date_back("save/20261216120000.bmp");
  };
  struct left_case {
    const char* name;
    std::function<void(FolderPutBack&)> before_claim;
    std::function<void(FolderPutBack&)> mid_run;
    std::function<std::string(const FolderPutBack&)> line;  // whole
    const char* message;
  };
  const left_case cases[] = {
      {"a file rewritten in place at its size, its time put back, the lock file removed",
       nullptr,
       [](FolderPutBack& f) {
         const std::string path = f.dir() + "/play_data.dat";
         struct stat st {};
         ASSERT_EQ(::stat(path.c_str(), &st), 0);
         f.put("save/play_data.dat", "play data, version 9");
         const timespec times[2] = {st.st_atim, st.st_mtim};
         ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
         ASSERT_EQ(::unlink((f.dir() + "/taliverne.lock").c_str()), 0);
       },
       lost, "a file changed in place with its time put back was taken for what the run last saw"},
      {"a folder holding a file that is no save file",
       nullptr,
       [](FolderPutBack& f) {
         f.copy_keeping_times("save.copy");
         f.put("save.copy/notes.txt", "the player's notes");
         f.put_in_place("save.copy");
       },
       other_files, "a folder holding a file that is no save file was taken, or said to hold save files"},
      {"a copy holding a folder the run never found",
       nullptr,
       [](FolderPutBack& f) {
         f.copy_keeping_times("save.copy");
         fs::create_directory(f.root_ + "/save.copy/backup");
         f.put_in_place("save.copy");
       },
       other_files, "a folder holding a folder the run never found there was taken"},
      {"a cp -r copy holding a screenshot the run found at its size with other bytes, the run's folder moved aside",
       a_screenshot,
       [](FolderPutBack& f) {
         f.copy_dropping_times("save.copy");
         f.put("save.copy/20261216120000.bmp", std::string(SCREENSHOT.size(), 't'));
         f.swap_in("save.copy", "save.old");
       },
       other_files, "a large file the run found was matched by its size, not what it holds"},
      {"a cp -r copy holding a screenshot the run found, the run's folder removed",
       a_screenshot,
       [](FolderPutBack& f) {
         f.copy_dropping_times("save.copy");
         f.put_in_place("save.copy");
       },
       [&](const FolderPutBack& f) {
         return f.gone() + ", and the folder now in its place holds " + untold + leave_changes;
       },
       "a large file at the size the run found, with other times, was taken with nothing to compare it with, or said "
       "to be changed"},
      {"a cp -r copy holding a screenshot the run found and changed play data, the run's folder removed",
       a_screenshot,
       [](FolderPutBack& f) {
         f.copy_dropping_times("save.copy");
         f.put("save.copy/play_data.dat", "play data, version 9");
         f.put_in_place("save.copy");
       },
       [&](const FolderPutBack& f) {
         return f.gone() +
                ", and the folder now in its place holds save files other than those this run last read or saved "
                "(another copy's, the player's put back after changes, or changed by hand); it also holds " + untold +
                leave_changes;
       },
       "a large file that cannot be told was counted among the changed files"},
      {"the screenshot the run found copied over by a copy of it, the lock file removed",
       a_screenshot,
       [](FolderPutBack& f) {
         ASSERT_EQ(::unlink((f.dir() + "/taliverne.lock").c_str()), 0);
         fs::copy_file(f.dir() + "/20261216120000.bmp", f.root_ + "/shot.bmp");
         fs::remove(f.dir() + "/20261216120000.bmp");
         fs::copy_file(f.root_ + "/shot.bmp", f.dir() + "/20261216120000.bmp");
       },
       [&](const FolderPutBack& f) {
         return "taliverne: the save folder " + f.dir() + " lost its lock file while the game ran, and holds " +
                untold + leave_changes;
       },
       "a large file at the size the run found, with other times, was taken with nothing to compare it with, or said "
       "to be changed"},
  };
  for (const left_case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    put("save/play_data.dat", "play data, version 1");
    if (c.before_claim) c.before_claim(*this);
    claim();
    run_reads("play_data.dat");
    c.mid_run(*this);
    const std::string before = held("save/play_data.dat");
    EXPECT_EQ(run_saves("config.dat", "settings"), c.line(*this)) << c.message;
    EXPECT_FALSE(pf::save_folder_held()) << c.message;
    EXPECT_EQ(held("save/config.dat"), "(missing)") << "a save went into a folder not the run's";
    EXPECT_EQ(held("save/play_data.dat"), before);
  }
}

// What the line for a folder left alone tells a player who would quit: judged from the play data
// the next start would read there.
TEST_F(FolderPutBack, TheLeftAloneLineSaysWhatQuittingCostsByThePlayDataTheNextStartReads) {
  // A player is named by what comes before '|' in the play data; anything else names no one.
  const auto player_of = [](const std::string& path, const std::vector<uint8_t>& bytes) -> std::string {
    const std::string text(bytes.begin(), bytes.end());
    if (path.find("play_data") == std::string::npos || text.find('|') == std::string::npos) return "";
    return text.substr(0, text.find('|'));
  };
  const auto head = [&] {
    return gone() +
                           ", and the folder now in its place holds save files other than those this run last read "
                           "or saved (another copy's, the player's put back after changes, or changed by hand); this "
                           "run leaves it as it is and saves nothing into it. Moving that folder away keeps both: this "
                           "run then makes its folder again with everything it holds, and the folder moved stays as it "
                           "is. Quitting now leaves ";
  };
  const std::string whole = "this player's whole record behind (the experience and chips, the equipment, the "
                            "achievements, the settings, the key assignment, the server address and the rank lists): "
                            "that folder holds ";
  struct cost_case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> folder;  // what the folder put in place holds
    std::string ending;
  };
  const cost_case cases[] = {
      {"another player's play data", {{"play_data.dat", "bob|1"}},
       whole + "another player's play data, and the next start is that player\n"},
      {"play data that names no player", {{"play_data.dat", "damaged"}},
       whole + "no play data of this player's, and the next start is a new player\n"},
      {"no play data", {{"result.dat", "results"}},
       whole + "no play data of this player's, and the next start is a new player\n"},
      {"this player's play data the run never had", {{"play_data.dat", "alice|7"}},
       "what this run holds since the folder went unsaved, and the next start plays with what that folder holds\n"},
      {"this player's beside another's in the exact name the next start reads",
       {{"PLAY_DATA.DAT", "alice|7"}, {"play_data.dat", "bob|1"}},
       whole + "another player's play data, and the next start is that player\n"},
  };
  for (const cost_case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    pf::set_save_file_player(player_of);
    put("save/play_data.dat", "alice|1");
    claim();
    run_reads("play_data.dat");
    fs::create_directory(root_ + "/theirs");
    for (const auto& [name, bytes] : c.folder) put("theirs/" + name, bytes);
    put_in_place("theirs");
    EXPECT_EQ(run_saves("config.dat", "settings"), head() + c.ending) << "the line misjudges what quitting costs (a new save file's words join the whole record's list from "
           "FILE_WORDS in core/save_folder_words.cpp: add them to `whole` here)";
  }
}

// Leaving while a folder not the run's stands in its place: what that folder holds byte for byte
// as the run holds it is what the next start finds all the same; only the rest stays unsaved.
TEST_F(FolderPutBack, LeavingBesideAFolderLeftAloneLeavesUnsavedOnlyWhatItDoesNotHoldAsTheRunDoes) {
  struct leaving_case {
    const char* name;
    std::function<void(FolderPutBack&)> mid_run;  // the folder put in place by its end
    std::vector<std::string> unsaved;
  };
  const leaving_case cases[] = {
      {"a copy with only url.dat edited",
       [](FolderPutBack& f) {
         f.copy_keeping_times("save.copy");
         f.put("save.copy/url.dat", "http://elsewhere/");
         f.put_in_place("save.copy");
       },
       {"url.dat"}},
      {"a copy holding every file as the run does, and the player's notes",
       [](FolderPutBack& f) {
         f.copy_keeping_times("save.copy");
         f.put("save.copy/notes.txt", "the player's notes");
         f.put_in_place("save.copy");
       },
       {}},
      {"a copy holding the player's notes, and a save it refused",
       [](FolderPutBack& f) {
         f.copy_keeping_times("save.copy");
         f.put("save.copy/notes.txt", "the player's notes");
         f.put_in_place("save.copy");
         f.run_saves("play_data.dat", "play data, version 2");
       },
       {"play_data.dat"}},
      {"a copy without equip.dat, its input.dat in another case",
       [](FolderPutBack& f) {
         f.copy_keeping_times("save.copy");
         fs::remove(f.root_ + "/save.copy/equip.dat");
         fs::rename(f.root_ + "/save.copy/input.dat", f.root_ + "/save.copy/INPUT.DAT");
         f.put_in_place("save.copy");
       },
       {"equip.dat", "input.dat"}},
  };
  for (const leaving_case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    for (const char* name : {"play_data.dat", "equip.dat", "input.dat", "url.dat"})
      put(std::string("save/") + name, name);
    claim();
    for (const char* name : {"play_data.dat", "equip.dat", "input.dat", "url.dat"}) run_reads(name);
    c.mid_run(*this);
    testing::internal::CaptureStderr();  // the folder's own line, said once
    const pf::leaving_unsaved left = pf::write_back_before_leaving();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(left.folder, pf::leaving_unsaved::folder_state::not_the_runs);
    std::vector<std::string> names;
    for (const auto& [name, why] : left.files) names.push_back(name);
    EXPECT_EQ(names, c.unsaved) << "leaving named as unsaved files the folder left alone holds as the run does, or "
                                   "left out one it does not";
  }
}

// The folder the run holds knows each of the run's files by the name it has on disk.
TEST_F(FolderPutBack, TheRunsFilesAreTheOnesOfTheNamesOnDisk) {
  put("save/INPUT.DAT", "keys");
  put("save/RESULT.DAT", "the run's results");
  claim();
  run_reads("input.dat");
  run_reads("result.dat");
  EXPECT_EQ(run_saves("config.dat", "settings"), "")
      << "the write back into a held folder judged what it lacks by the game's name, not the name on disk";
  EXPECT_EQ(held("save/input.dat"), "(missing)");
  put("save/result.dat", "not the run's");
  std::vector<uint8_t> read_back;
  ASSERT_EQ(pf::read_plain("save\\result.dat", read_back), pf::plain_read::ok);
  EXPECT_EQ(std::string(read_back.begin(), read_back.end()), "the run's results")
      << "a file of the game's spelling put beside the run's was read as the run's";
}

// A save whose own file fails again once the folder is made again: the line does not say the
// folder got every file the run holds.
TEST_F(FolderPutBack, AFolderMadeAgainIsNotSaidWholeWhileTheFileBeingSavedFails) {
  claim();
  EXPECT_EQ(run_saves("input.dat", "keys"), "");
  EXPECT_EQ(run_saves("result.dat", "results"), "");
  fs::remove_all(dir());
  pf::set_write_refusal_for_tests([](const std::string& path) { return fs::path(path).filename() == "result.dat"; });
  bool went_in = true;
  const std::string said = run_saves("result.dat", "results, later", &went_in);
  EXPECT_FALSE(went_in);
  EXPECT_NE(said.find(gone() + "; this run made it again, and wrote back the save files it holds that the folder "
                               "lacked: input.dat" + START_AFRESH),
            std::string::npos)
      << said;
  EXPECT_EQ(said.find("every save file it holds"), std::string::npos) << said;
}

// The look whether another copy holds a folder found in the run's place reads the system's lock
// list: a lock on a file of another device, with the same number, is not the folder's.
TEST_F(FolderPutBack, ALockOnAnotherDeviceIsNotAnotherCopysHold) {
  claim();
  EXPECT_EQ(run_saves("input.dat", "keys"), "");
  copy_keeping_times("save.copy");
  put_in_place("save.copy");
  struct stat st {};
  ASSERT_EQ(::stat((dir() + "/taliverne.lock").c_str(), &st), 0);
  put("locks", flock_line(static_cast<long>(::getpid()) + 1, major(st.st_dev) + 1, minor(st.st_dev), st.st_ino));
  pf::set_lock_list_for_tests(root_ + "/locks");
  EXPECT_EQ(run_saves("config.dat", "settings"),
            gone() + "; this run took the folder put in its place, which holds only its own save files, as it left "
                     "them" + START_AFRESH)
      << "a lock of another device was taken for another copy's hold on the folder";
  EXPECT_EQ(held("save/config.dat"), "settings");
}

}  // namespace
