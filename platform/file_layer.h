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
// ASCII lower case: every list of the layer keys a name this way.
std::string lower_ascii(std::string s);
bool path_exists(const std::string& p);
// The program folder, without the slashes that end it.
std::string base_dir();
bool is_dir(const std::string& p);
std::string join(const std::string& dir, const std::string& name);
// The one entry of `dir` that equals `name` ignoring ASCII case ("" where none does).
std::string find_icase(const std::string& dir, const std::string& name);
// The last component of a path, '\' or '/' separated.
std::string file_name_of(const std::string& path);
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
std::string run_disk_name(const std::string& rel);
// The run read or saved the file at `target` (or, "", it is gone from there).
void note_disk_name(const std::string& game_path, const std::string& target);
// A failure of this file's writes was said in this spell (a write back of it, or its last save).
bool failure_told(const std::string& key);
// What a write back of the run's files came to, by file name.
struct write_back {
  std::vector<std::string> lacked;  // written: the folder did not have them
  std::vector<std::string> waited;  // written: their last save had not gone in
  // Could not be written, with the system's reason: those to be said (not said before in this spell).
  std::vector<std::pair<std::string, std::string>> failed;
  size_t failing = 0;  // could not be written, said before or not
  size_t lacking = 0;  // the folder lacked them, written or not
  size_t held = 0;     // files the run holds that may be written
  size_t written() const { return lacked.size() + waited.size(); }
};

// Writes the run's files into the save folder `dir`: all of them (`all`), or those it lacks, by
// the name the run knows each by on disk, and those whose last save did not go in; never `skip`
// (the file being saved) nor a file kept as it is (what the run has of it is made up, or not the
// player's). A file the folder lacks goes back under the game's own name. A failure is put in
// `failed` where `tell_all`, or where it was not said since the file's last write that went in.
write_back write_back_held(const std::string& dir, bool all, const std::string& skip = {}, bool tell_all = true);
// What a write back wrote: "every save file it holds", or the files and why each was written.
std::string written_clause(const write_back& back, const char* when);
// "a and b: reason; c: other reason": what could not be written back, by reason.
std::string failures_clause(const write_back& back);
inline constexpr const char* AFRESH = " (to start afresh, remove it while the game is not running)";
// At each save into the folder the run holds, before it (`saving`: the file's held_key).
void write_back_into_held_folder(const std::string& dir, const std::string& saving);
// Whether quitting now would leave this player's whole record behind: the folder at `dir` holds
// another player's play data, or none, where the run holds a file that names its player.
enum class left_behind { nothing_but_changes, record_to_another, record_to_a_new_player };
left_behind record_left_behind(const std::string& dir);

// --- save_folder.cpp ---
bool before_save_read();
// Before a write into the save folder (`key`: the file's held_key): false where the run does not
// have its folder; what the folder lacks of the record is written back first.
bool before_save_write(const std::string& key);
void after_save_read(const std::string& game_path, const std::string& path);
void after_save_write(const std::string& game_path, const void* data, size_t size);
void after_save_move(const std::string& from_game_path, const std::string& to_game_path, const std::string& from,
                     const std::string& to);

}  // namespace pf::file_layer
