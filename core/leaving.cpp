#include "core/leaving.h"

#include <cstddef>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "core/config_files.h"
#include "core/save_folder_words.h"
#include "platform/files.h"
#include "platform/system.h"

namespace {

// What each save file holds, in the player's words, in the order the line names them; a file of
// none of these is named by its own name.
struct file_words {
  const char* name;  // the file's name in lower case, or the start of it where `prefix`
  bool prefix;
  const char* words;
};
constexpr file_words FILE_WORDS[] = {
    {"play_data.dat", false, "the experience and chips"},
    {"equip.dat", false, "the equipment"},
    {"result.dat", false, "the achievements"},
    {"config.dat", false, "the settings"},
    {"input.dat", false, "the key assignment"},
    {"url.dat", false, "the server address"},
    {"rank_list_", true, "the rank lists"},
};
constexpr size_t FILE_KINDS = sizeof FILE_WORDS / sizeof FILE_WORDS[0];

// The row of FILE_WORDS of a file named `on_disk` (in any case); FILE_KINDS for none.
size_t kind_of(const std::string& on_disk) {
  const std::string name = pf::lower_ascii(on_disk);
  for (size_t k = 0; k < FILE_KINDS; ++k)
    if (FILE_WORDS[k].prefix ? name.rfind(FILE_WORDS[k].name, 0) == 0 : name == FILE_WORDS[k].name) return k;
  return FILE_KINDS;
}

// What the files hold, each thing once, in the order of FILE_WORDS, then the others by name.
std::string what_they_hold(const std::vector<std::pair<std::string, std::string>>& files) {
  bool named[FILE_KINDS] = {};
  std::vector<std::string> others;
  for (const auto& [name, why] : files) {
    const size_t k = kind_of(name);
    if (k < FILE_KINDS)
      named[k] = true;
    else
      others.push_back(name);
  }
  std::vector<std::string> words;
  for (size_t k = 0; k < FILE_KINDS; ++k)
    if (named[k]) words.push_back(FILE_WORDS[k].words);
  words.insert(words.end(), others.begin(), others.end());
  return save_io::listed(words);
}

// Why they stay unsaved: the writes that failed, by reason, or why the folder is not had.
std::string why_unsaved(const pf::leaving_unsaved& u) {
  using folder_state = pf::leaving_unsaved::folder_state;
  const std::string why = u.files.front().second;
  switch (u.folder) {
    case folder_state::had: break;
    case folder_state::cannot_be_made:
      return "the save folder " + u.dir + " went away and cannot be made again: " + why;
    case folder_state::cannot_be_locked: return "the save folder " + u.dir + " cannot be locked again: " + why;
    case folder_state::held_by_another_copy: return "another copy of the game holds the save folder " + u.dir;
    case folder_state::not_the_runs: return "the save folder " + u.dir + " is not this run's, and is left as it is";
  }
  return names_by_reason(u.files, " could not be written into the save folder " + u.dir);
}

std::string next_start(pf::left_behind found) {
  switch (found) {
    case pf::left_behind::nothing_but_changes: return "plays with what that folder holds";
    case pf::left_behind::record_to_another: return "is another player, whose play data that folder holds";
    case pf::left_behind::record_to_a_new_player: break;
  }
  return "is a new player";
}

void leave_with_the_record() {
  const pf::leaving_unsaved unsaved = pf::write_back_before_leaving();
  if (unsaved.empty()) return;
  const std::string line = "taliverne: quitting leaves " + what_they_hold(unsaved.files) + " unsaved (" +
                           why_unsaved(unsaved) + "); the next start " + next_start(unsaved.next_start) + "\n";
  std::fputs(line.c_str(), stderr);
}

}  // namespace

void write_back_when_leaving() { pf::set_before_leaving(leave_with_the_record); }
