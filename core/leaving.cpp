#include "core/leaving.h"

#include <cstdio>
#include <map>
#include <string>
#include <vector>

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

std::string lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// "a", "a and b", "a, b and c".
std::string and_listed(const std::vector<std::string>& parts) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += i + 1 == parts.size() ? " and " : ", ";
    out += parts[i];
  }
  return out;
}

// What the files hold, each thing once, in the order of FILE_WORDS, then the others by name.
std::string what_they_hold(const std::vector<std::pair<std::string, std::string>>& files) {
  std::vector<std::string> words, others;
  for (const file_words& w : FILE_WORDS) {
    for (const auto& [name, why] : files) {
      const std::string n = lower(name);
      if (w.prefix ? n.rfind(w.name, 0) == 0 : n == w.name) {
        words.push_back(w.words);
        break;
      }
    }
  }
  for (const auto& [name, why] : files) {
    const std::string n = lower(name);
    bool known = false;
    for (const file_words& w : FILE_WORDS) known = known || (w.prefix ? n.rfind(w.name, 0) == 0 : n == w.name);
    if (!known) others.push_back(name);
  }
  words.insert(words.end(), others.begin(), others.end());
  return and_listed(words);
}

// Why they stay unsaved: the writes that failed, by reason, or why the folder is not had.
std::string why_unsaved(const pf::leaving_unsaved& u) {
  using folder_state = pf::leaving_unsaved::folder_state;
  const std::string why = u.files.front().second;
  switch (u.folder) {
    case folder_state::had: break;
    case folder_state::cannot_be_made:
      return "the save folder " + u.dir + " went away and cannot be made again: " + why;
    case folder_state::cannot_be_locked:
      return "the save folder " + u.dir + " went away and the folder in its place cannot be claimed: " + why;
    case folder_state::held_by_another_copy: return "another copy of the game holds the save folder " + u.dir;
    case folder_state::not_the_runs:
      return "the save folder " + u.dir + " holds save files that are not this run's, and is left as it is";
  }
  std::map<std::string, std::vector<std::string>> by_reason;
  for (const auto& [name, reason] : u.files) by_reason[reason].push_back(name);
  std::string out;
  for (const auto& [reason, names] : by_reason)
    out += (out.empty() ? and_listed(names) + " could not be written into the save folder " + u.dir
                        : "; " + and_listed(names)) +
           ": " + reason;
  return out;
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
