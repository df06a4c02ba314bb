// The run's record of its save files, and the write back of it into the save folder. Part of the
// file layer (platform/files.h, which includes this). The record is kept by the readers and
// writers of save files; resolving a save file's path asks it for the name the run knows the file
// by on disk; the write back writes through the layer's writer that asks no seam
// (platform/file_layer.h) and is called by the claim (save_folder.h).
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace pf {

// What the run holds of its save files: one record, for the readers that go on with the run's
// data, for the write back into the save folder, and for the tests. For each file, the bytes the
// run last read whole from it or saved to it (a save that did not go in too), under the game's own
// name whatever the case of the name on disk (see held_key in files.cpp), and whether that last
// save went in. save_io::read_save_file and save_io::write_save_file keep it; a file joins it by
// being read or saved through them. forget_kept_for_tests empties it, as a new start has it.
// A file of the record is the file of the name the run last read or saved it under, and no other
// whose name differs only in case.
void hold_run_file(const std::string& game_path, const std::vector<uint8_t>& bytes, bool went_in = true);
// The bytes the run holds of the file; false where it has neither read it whole nor saved it.
bool run_file(const std::string& game_path, std::vector<uint8_t>& out);
// Test seam: writes every file the run holds (but those kept as they are: keep_unwritten) into the
// save folder, as the run last read or saved it.
void write_back_run_files_for_tests();
// Who the player of a save file is, as the game reads the file ("" where it names no player or
// cannot be read as a file that does): the play data names its player. The line for a folder left
// alone says from it whether quitting leaves this player's whole record behind. Empty: none.
using player_reader = std::function<std::string(const std::string& game_path, const std::vector<uint8_t>& bytes)>;
void set_save_file_player(player_reader who);

// What quitting would leave of this player's record in a save folder, as the files that name the
// player (set_save_file_player) find it there: the folder holds this player's (the run's changes
// since are all that is lost), another player's, or none of this player's.
enum class left_behind { nothing_but_changes, record_to_another, record_to_a_new_player };

// What leaving the game leaves unsaved of the run's record, for the one line that tells the
// player; nothing (no files) where everything the run holds is in the folder.
struct leaving_unsaved {
  // How the run stands with its save folder as it leaves: it has it, or it does not (it went away
  // and cannot be made again, or cannot be locked again; another copy of the game holds it; the
  // folder in its place holds save files that are not the run's, and is left as it is).
  enum class folder_state { had, cannot_be_made, cannot_be_locked, held_by_another_copy, not_the_runs };
  folder_state folder = folder_state::had;
  std::string dir;  // the save folder, as a full path
  // The run's files that stay unsaved, by the name the folder knows each by (or would), sorted,
  // each with why: the system's reason its write failed where the folder is had; where it is not,
  // the system's reason the folder cannot be made or locked, else "". Of a folder left alone in
  // its place (not_the_runs), only those it does not hold byte for byte as the run does.
  std::vector<std::pair<std::string, std::string>> files;
  // What the next start finds of the player in that folder.
  left_behind next_start = left_behind::nothing_but_changes;
  bool empty() const { return files.empty(); }
};
// Leaving the game, whichever way it ends: does what a save does before it, with no file being
// saved. The folder the run holds gets what it lacks of the record, or whose last save did not go
// in (one line says what was written, as at a save, but not what could not be: that is returned);
// a folder that went away is made again, taken, or left alone as at a save, with its one line.
// Nothing missing or waiting: nothing written, nothing said, one listing of the folder. Saving
// switched off, or a folder the run never claimed (start-up could not lock it): nothing at all.
leaving_unsaved write_back_before_leaving();

}  // namespace pf
