// The save folder: which folder the saves go to, and the run's claim on it. Part of the file
// layer (platform/files.h, which includes this). The claim (save_folder.cpp) writes back the run's
// record (run_files.h) into a folder it has again, and asks the record what quitting costs; every
// read and write of a save file asks the claim first (platform/file_layer.h).
#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/run_files.h"

namespace pf {

// The save folder. Game paths that start with "save\\" go into it: the folder "save" beside
// the executable, unless it cannot be used there (the program folder cannot be written, as in
// an install shared by the users of the machine or a read-only one, or "save" is a file, a
// folder the player may not write, a link to such a place), where each player's saves go to
// $XDG_DATA_HOME/taliverne/save (~/.local/share/taliverne/save when it is not set).
// A folder passed over for the saves, and the system's reason.
struct save_folder_refusal {
  std::string dir;              // "" where the player has no home folder to save in
  int error = 0;
  bool program_folder = false;  // the program folder itself cannot be written
};
struct save_folder_choice {
  std::string dir;       // the folder in use, as a full path
  bool moved = false;    // out of the program folder, into the user's data folder
  bool usable = false;   // saves can be made there; otherwise nothing is saved this run
  std::vector<save_folder_refusal> refused;  // in the order they were tried
};
// Chooses the save folder as above and makes it when it is missing. Start-up calls it once,
// before anything is read from or written to the save folder. Where neither folder can be
// used, saving is switched off: what the folder beside the program (or else the user's) holds
// is still read.
save_folder_choice choose_save_folder();
// The user's save folder the saves move to: $XDG_DATA_HOME/taliverne/save when that is an
// absolute path, else ~/.local/share/taliverne/save; "" without a home folder.
std::string user_save_dir();
// Points the save folder at a full path; "" puts it back beside the executable.
void set_save_dir(const std::string& dir);
// The save folder in use, as a full path.
std::string save_dir();
// While saving is off (the player has been told once that nothing is kept), a write into the
// save folder fails without a word (the caller still learns that nothing was kept: a replay
// saved on purpose says so) and a folder made there is passed over.
void set_saving(bool on);
bool saving();

// The file in the save folder whose lock marks the folder as in use by a running copy.
inline constexpr const char* SAVE_LOCK_FILE = "save\\taliverne.lock";
// Takes the save folder for this process (an advisory lock held until the process ends, also
// when it crashes) and removes the temporary files a copy that crashed mid-save left there.
// False when it cannot; `held_elsewhere` tells another running copy apart from a folder where
// no lock can be made at all, whose reason goes to `error`. A lock file this user may not
// write (another member's in a folder a group shares) is locked all the same.
bool claim_save_folder(bool* held_elsewhere = nullptr, int* error = nullptr);
// The folder the run holds comes to hold every save file the run holds, as the run last read or
// saved it: at each save into it, what it lacks of the record (judged by the name the run knows
// the file by on disk) or whose last save did not go in is written first (but the file being
// saved), and one line on standard error says so. A write back that fails is named with its reason
// once, and tried again at each later save until it goes in. Nothing missing or waiting: nothing is
// written, and a save costs one listing of the folder more.
// A claimed save folder that goes away while the game runs (the whole folder, or only its lock
// file) is noticed at the next read or write in it (one stat of the lock file). What then stands
// at its place decides:
// - nothing: the folder is made again as start-up makes it (choose_save_folder) and claimed
//   before anything is written into it;
// - a folder with nothing in it, or with only the run's own: each entry as the run last saw it,
//   or holding, byte for byte, any version the run found there at its claim, read or saved (a copy
//   of the folder put back, also an older one; see platform/save_watch.h): claimed. A large file
//   the run only found is known by its size and time, which a copy that keeps no times (cp -r)
//   loses: at its size with other times it is compared byte for byte with the file the run found,
//   where that still stands in the folder claimed (kept open: moved aside, say); where it does not,
//   nothing can tell the two apart, and the folder is left alone with a line that says so;
// - the run's own folder, every file in it the run's (only its lock file went, or it was moved
//   away and back): locked again;
// - a folder holding a file the run never had in that version (put back by the player after
//   changes, made by another copy, behind a link; or the run's own after another copy held it):
//   left as it is, and said once with what each choice costs, in the
//   player's terms (where it holds another player's play data, or none, quitting leaves this
//   player's whole record behind: set_save_file_player). Nothing is written into it, and its
//   files read as not there: nothing of it becomes the run's. Once it is gone the run makes its
//   folder again.
// A folder the run has again gets every file the run holds that it lacks, holds in an older version
// or whose last save did not go in, written once it is claimed, and one line on standard error says so, naming with its
// reason each that could not be written, and each it holds older that the write back cannot write
// (not in the record, as a replay recorded over since the copy was made). Where only the lock file
// went and nothing is missing, waiting or older, nothing is said.
// Where the folder cannot be had (it cannot be made, another copy holds it), one line says why and
// the writes into it fail without a word; each later save tries again. The look for another copy
// takes no lock, so a copy starting on the folder meanwhile is never turned away. The folder
// claimed is kept open, so a folder made in its place is never taken for it by its number.
// Saving switched off at start-up stays off.
//
// False while the run does not have the save folder it claimed (gone and not made again, held
// by another copy, another's in its place), as the last read or write in it found; a read that
// found a save file missing then found nothing of the run's. True for a run that never claimed it.
bool save_folder_held();
// What the file layer has to tell the player of the save folder, as it happened; the game words it
// (set_save_folder_words) and the layer says the line on standard error (once, where it says a
// thing once). The layer knows files, folders and failures; the player's words live above it.
struct save_folder_news {
  enum class event {
    wrote_back,        // a save into the folder the run holds first wrote back what it lacked
    cannot_be_made,    // the folder went away and cannot be made again (`error`)
    held_elsewhere,    // another copy of the game holds it (`own`), or the folder now in its place
    not_the_runs,      // the folder there holds files the run never had: left as it is
    cannot_be_locked,  // it cannot be locked again (`own`), or the folder in its place claimed (`error`)
    had_again,         // the run has a folder again: made, locked again, or one put in its place
  };
  enum class how_gone { not_gone, went_away, went_away_and_is_back, lost_lock_file, lost_lock_file_and_save_files };
  enum class taken { made_again, locked_again, empty_folder, only_its_own };
  event what = event::wrote_back;
  std::string dir;  // the save folder, as a full path
  how_gone gone = how_gone::not_gone;
  bool own = false;            // the folder there is the one the run claimed
  std::string error;           // the system's reason it cannot be made or locked
  bool only_save_files = true;  // not_the_runs: the others not the run's are all save files (".dat")
  // not_the_runs: large files the run only found there, at the size it found them with other times
  // (a copy that keeps no times), whose original is no longer there to compare with: they cannot
  // be told from the run's.
  std::vector<std::string> untold;
  bool only_untold = false;  // not_the_runs: every file not the run's is in `untold`
  left_behind cost = left_behind::nothing_but_changes;  // not_the_runs: what quitting leaves
  taken took = taken::made_again;                      // had_again
  // What the write back came to (wrote_back, had_again), each file by the name the folder knows:
  bool every_file = false;          // it wrote every save file the run holds
  std::vector<std::string> lacked;  // written: the folder lacked them
  std::vector<std::string> older;   // written: the folder held a version the run had before
  std::vector<std::string> waited;  // written: their last save had not gone in
  std::vector<std::pair<std::string, std::string>> failed;  // not written, to be said: (name, reason)
  bool any_failed = false;          // some could not be written, said before or not
  // had_again: files the folder holds older than the run last read or saved them that the write
  // back cannot write (not in the record, or kept as they are): the run's newer version is gone.
  std::vector<std::string> left_older;
};
// The line (ending in a line end) for what happened; "" says nothing. Empty: nothing is said.
using save_folder_words = std::function<std::string(const save_folder_news& news)>;
void set_save_folder_words(save_folder_words words);

// Test seam: the run's claim on the save folder is given up (and the folder no longer watched).
void let_go_of_save_folder_for_tests();
// Test seam: called while the run looks whether another copy holds a save folder it finds in its
// place (a copy starting right then), once the look's work is done but before it returns. Empty:
// none.
void set_look_hook_for_tests(std::function<void()> hook);
// Test seam: the file the look reads as the system's list of the locks it holds (/proc/locks'
// form); "" puts back the system's own.
void set_lock_list_for_tests(const std::string& path);

}  // namespace pf
