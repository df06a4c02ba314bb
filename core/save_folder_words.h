// The save folder's lines in the player's words: the file layer tells what happened to the folder
// the run holds (pf::save_folder_news) and says the line these words make of it.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "platform/files.h"

// Files that could not be written, by reason: "a and b<after_first>: reason; c: other reason", the
// names of each reason sorted.
std::string names_by_reason(const std::vector<std::pair<std::string, std::string>>& failed,
                            const std::string& after_first = {});

// What the save files named (as on disk, in any case) hold, in the player's words: each thing
// once, in the order of the table of save files, then the files of none of its rows by name.
std::string what_they_hold(const std::vector<std::string>& names);

// The line for what happened (ending in a line end); "" for nothing to say.
std::string save_folder_line(const pf::save_folder_news& news);

// From now on the file layer tells of the save folder in these words, and judges whose record a
// folder holds by the play data (save_file_player, core/save_data.h). Start-up calls it before the
// folder is claimed.
void tell_save_folder_in_players_words();
