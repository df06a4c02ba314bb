// Inside the file layer: what its parts share, and the seams between them. The game calls
// platform/files.h (with save_folder.h and run_files.h); nothing outside platform/ includes this.
//
// The parts, each one job, lowest first:
// - files.cpp, paths and streams: normalising and resolving game paths, the readers and their
//   handles, the atomic write, the files kept as they are.
// - save_watch.cpp, watching the save folder: what the run saw of each entry (number, size, time,
//   a hash of what it held), and whether a folder in its place is the run's.
// - run_files.cpp, the run's record of its save files and the write back of it.
// - save_folder.cpp, choosing and claiming the save folder: the lock, the look for another copy,
//   claiming again a folder that went away.
//
// The seams, where a lower part asks a higher one (declared here, defined by the higher part):
// - resolving a path of the save folder asks the record for the name the run knows the file by on
//   disk (run_disk_name);
// - a read in the save folder asks the claim first (before_save_read) and tells the watch and the
//   record what it read after (after_save_read); a write asks the claim first, which writes back
//   what the folder lacks (before_save_write), and tells both what it wrote after
//   (after_save_write); a move, after (after_save_move);
// - the claim calls the write back (run_files.h) and asks the record what quitting costs;
// - leaving the game (write_back_before_leaving, run_files.h) is the claim's: it asks the claim as
//   a save does, with no file being saved, and the record what stays unsaved;
// - the write back writes through write_unwatched, which asks no seam, and tells the watch and the
//   record what it wrote itself (after_save_write): it never enters write_file_atomic again.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/files.h"

namespace pf::file_layer {

// --- files.cpp ---
bool ascii_iequal(const std::string& a, const std::string& b);
bool path_exists(const std::string& p);
// The program folder, without the slashes that end it.
std::string base_dir();
bool is_dir(const std::string& p);
std::string join(const std::string& dir, const std::string& name);
// The one entry of `dir` that equals `name` ignoring ASCII case ("" where none does).
std::string find_icase(const std::string& dir, const std::string& name);
// mkdir -p of an absolute folder; folders made here are the player's alone.
bool make_dirs_along(const std::string& dir);
std::unique_ptr<ReadStream> open_plain_resolved(const std::string& path, plain_read* status = nullptr);
bool read_all(ReadStream* s, std::vector<uint8_t>& out);
// The save folder in use is the user's, out of the program folder (set_save_dir).
bool save_folder_moved();
// A game path into the save folder ("save\...", in any case).
bool in_save_folder(const std::string& game_path);
// The name every list of this layer keys a file by: the game's own path in lower case.
std::string held_key(const std::string& game_path);
// "<file>.<process>.<serial>.tmp": what a copy that ended in the middle of a save left.
bool is_write_temporary(const std::string& name);
bool is_kept(const std::string& key);
// The atomic write without the seams: no claim asked, nothing noted.
bool write_unwatched(const std::string& game_path, const void* data, size_t size, std::string* why);
// Empties the lists of files kept as they are and read whole.
void forget_kept_lists();

// --- run_files.cpp ---
// The name on disk of the run's file; "" where the run has neither read nor saved it there.
// `spelled_so`: the game named it as `rel` does when it last read or saved it.
std::string run_disk_name(const std::string& rel, bool* spelled_so = nullptr);
// The run read or saved the file at `target` (or, "", it is gone from there).
void note_disk_name(const std::string& game_path, const std::string& target);
// A failure of this file's writes was said in this spell (a write back of it, or its last save).
bool failure_told(const std::string& key);
// What a write back of the run's files came to, by file name.
struct write_back {
  std::vector<std::string> lacked;  // written: the folder did not have them
  std::vector<std::string> older;   // written: the folder held a version the run had before
  std::vector<std::string> waited;  // written: their last save had not gone in
  // Could not be written, with the system's reason: those to be said (not said before in this spell).
  std::vector<std::pair<std::string, std::string>> failed;
  size_t failing = 0;  // could not be written, said before or not
  size_t lacking = 0;  // the folder lacked them, written or not
  size_t held = 0;     // files the run holds that may be written
  bool skip_lacking = false;  // the folder lacks the file being saved, left to the save itself
  size_t written() const { return lacked.size() + older.size() + waited.size(); }
};

// Writes the run's files into the save folder `dir`: all of them (`all`), or those it lacks, by
// the name the run knows each by on disk, and those whose last save did not go in; never `skip`
// (the file being saved) nor a file kept as it is (what the run has of it is made up, or not the
// player's). A file the folder lacks goes back under the game's own name. A failure is put in
// `failed` where `tell_all`, or where it was not said since the file's last write that went in.
// `older_too`: also those the folder holds in another version than the record's (a folder put back
// holding what the run had before). Each file is named as the folder knows it.
write_back write_back_held(const std::string& dir, bool all, const std::string& skip = {}, bool tell_all = true,
                           bool older_too = false);
// What a write back came to, told in the news of the save folder (see save_folder_news). Before a
// save of a file the folder lacks, "every file" only where that save went in (`save_went_in`).
void tell_write_back(save_folder_news& news, const write_back& back, bool save_went_in = true);
// The news of a write back into the folder `dir` the run holds, told as above.
save_folder_news wrote_back_news(const std::string& dir, const write_back& back, bool save_went_in = true);
// At each save into the folder the run holds, before it (`saving`: the file's held_key).
write_back write_back_into_held_folder(const std::string& dir, const std::string& saving);
// At leaving, into the folder the run holds: as at a save, with no file being saved, but its line
// says only what went in; every file that could not be written is in `failed`, said before or not.
write_back write_back_leaving(const std::string& dir);
// The files of the record a write back may write (not those kept as they are), by the name the
// run knows each by on disk, sorted.
std::vector<std::string> held_names();
// Those of held_names that the folder at `dir` does not hold byte for byte as the record does.
std::vector<std::string> held_names_not_in(const std::string& dir);
// Whether quitting now would leave this player's whole record behind (run_files.h): the folder at
// `dir` holds another player's play data, or none, where the run holds a file that names its
// player.
left_behind record_left_behind(const std::string& dir);

// --- save_folder.cpp ---
// The line the game words for what happened to the save folder ("" where it has set no words).
std::string worded(const save_folder_news& news);
bool before_save_read();
// Before a write into the save folder (`key`: the file's held_key): false where the run does not
// have its folder; what the folder lacks of the record is written back first.
bool before_save_write(const std::string& key);
void after_save_read(const std::string& game_path, const std::string& path);
void after_save_write(const std::string& game_path, const void* data, size_t size);
// After every write that before_save_write let through, whatever it came to: the line of the write
// back before it is said now, true to the save's outcome.
void after_save_attempt(bool went_in);
void after_save_move(const std::string& from_game_path, const std::string& to_game_path, const std::string& from,
                     const std::string& to);

}  // namespace pf::file_layer
