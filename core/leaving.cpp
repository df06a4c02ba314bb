/*
 * Installs a routine that the platform layer runs before the program ends. That routine asks the
 * platform to write back the save files the folder lacks. If anything still stays unsaved, it
 * prints one line on standard error. The line names what those files hold, why they stayed
 * unsaved, and what the next start will find. why_unsaved puts a folder problem ahead of the
 * per-file reasons, and next_start turns the platform's left_behind verdict into words.
 */
#include "core/leaving.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "core/save_folder_words.h"
#include "platform/files.h"
#include "platform/system.h"

namespace {

// Why they stay unsaved: the writes that failed, by reason, or why the folder is not had.
std::string why_unsaved(const pf::leaving_unsaved& u) {
  using folder_state = pf::leaving_unsaved::folder_state;
  // The reason of the first unsaved file, used as the cause for the folder states that quote one;
  // front() needs at least one entry in files.
  const std::string why = u.files.front().second;
  switch (u.folder) {
    case folder_state::had: break;
    case folder_state::cannot_be_made:
      return "the save folder " + u.dir + " went away and cannot be made again: " + why;
    case folder_state::cannot_be_locked: return "the save folder " + u.dir + " cannot be locked again: " + why;
    case folder_state::held_by_another_copy: return "another copy of the game holds the save folder " + u.dir;
    case folder_state::not_the_runs: return "the save folder " + u.dir + " is not this run's, and is left as it is";
  }
  // Only a folder that is had gets here, so the failed writes are grouped and named by their
  // reasons.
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
  std::vector<std::string> names;
  // Only the names go to what_they_hold; their reasons reach the line through why_unsaved.
  for (const auto& [name, why] : unsaved.files) names.push_back(name);
  const std::string line = "taliverne: quitting leaves " + what_they_hold(names) + " unsaved (" +
                           why_unsaved(unsaved) + "); the next start " + next_start(unsaved.next_start) + "\n";
  std::fputs(line.c_str(), stderr);
}

}  // namespace

// The routine runs only when the game ends, not now.
void write_back_when_leaving() { pf::set_before_leaving(leave_with_the_record); }
