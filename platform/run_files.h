// The run's record of its save files, and the write back of it into the save folder. Part of the
// file layer (platform/files.h, which includes this). The record is kept by the readers and
// writers of save files; resolving a save file's path asks it for the name the run knows the file
// by on disk; the write back writes through the layer's writer that asks no seam
// (platform/file_layer.h) and is called by the claim (save_folder.h).
#pragma once
#include <cstdint>
#include <functional>
#include <string>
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
using save_file_player = std::function<std::string(const std::string& game_path, const std::vector<uint8_t>& bytes)>;
void set_save_file_player(save_file_player who);

}  // namespace pf
