#include "core/save_folder_words.h"

#include <algorithm>
#include <cstddef>
#include <map>
#include <vector>

#include "core/config_files.h"
#include "core/save_data.h"

namespace {

using news_event = pf::save_folder_news::event;
using how_gone = pf::save_folder_news::how_gone;
using taken = pf::save_folder_news::taken;

// What each save file holds, in the player's words, in the order the lines name them; a file of
// none of these is named by its own name. A new save file gets its row here, and so joins both
// lines that speak of the record: the quitting line (core/leaving.cpp) names its words among what
// stays unsaved, and the line for a folder left alone among the whole record quitting leaves
// behind. The tests that spell those lines out then expect its words too:
// tests/menus_flow/leaving_test.cpp, tests/shop/held_unreadable_test.cpp (SaveFolderGone) and
// tests/files/folder_put_back_test.cpp.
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

// Everything the save files hold, in the player's words: the whole record.
std::string the_whole_record() {
  std::vector<std::string> words;
  for (const file_words& row : FILE_WORDS) words.push_back(row.words);
  return save_io::listed(words);
}

const char* const START_AFRESH = " (to start afresh, remove it while the game is not running)";

std::string gone_words(how_gone gone) {
  switch (gone) {
    case how_gone::went_away: return " went away while the game ran";
    case how_gone::went_away_and_is_back: return " went away while the game ran and is back";
    case how_gone::lost_lock_file: return " lost its lock file while the game ran";
    case how_gone::lost_lock_file_and_save_files: return " lost its lock file and save files while the game ran";
    case how_gone::not_gone: break;
  }
  return "";
}

// What a write back wrote: "every save file it holds", or the files and why each was written.
std::string written_words(const pf::save_folder_news& news, const char* when) {
  if (news.every_file) return "every save file it holds";
  std::vector<std::string> names = news.lacked;
  names.insert(names.end(), news.older.begin(), news.older.end());
  names.insert(names.end(), news.waited.begin(), news.waited.end());
  std::sort(names.begin(), names.end());
  std::vector<std::string> whys;
  if (!news.lacked.empty()) whys.push_back("the folder lacked");
  if (!news.older.empty()) whys.push_back(news.lacked.empty() ? "the folder held older" : "held older");
  if (!news.waited.empty()) whys.push_back(std::string("it could not save there ") + when);
  std::string why;
  for (size_t i = 0; i < whys.size(); ++i) why += (i == 0 ? "" : i + 1 == whys.size() ? " or " : ", ") + whys[i];
  return "the save files it holds that " + why + ": " + save_io::listed(names);
}

// What leaving a folder that is not the run's costs the player, whichever way they choose.
std::string choices_words(pf::left_behind cost) {
  const std::string out =
      "; this run leaves it as it is and saves nothing into it. Moving that folder away keeps both: this run "
      "then makes its folder again with everything it holds, and the folder moved stays as it is. ";
  if (cost == pf::left_behind::nothing_but_changes)
    return out + "Quitting now leaves what this run holds since the folder went unsaved, and the next start "
                 "plays with what that folder holds\n";
  return out + "Quitting now leaves this player's whole record behind (" + the_whole_record() +
         "): that folder holds " +
         (cost == pf::left_behind::record_to_another
              ? "another player's play data, and the next start is that player\n"
              : "no play data of this player's, and the next start is a new player\n");
}

// Large files the run found that a folder holds at their size with other times, where the file
// the run found is no longer there to compare with.
// "it" for one file, "them" for more.
std::string it_or_them(const std::vector<std::string>& names) { return names.size() == 1 ? "it" : "them"; }

std::string untold_words(const std::vector<std::string>& names) {
  const bool one = names.size() == 1;
  const std::string them = it_or_them(names);
  return save_io::listed(names) + " at the size" + (one ? "" : "s") + " this run found " + them +
         " but with other times (as a copy that does not keep times makes " + them + "; cp -a keeps them), and " +
         (one ? "the one this run found is" : "those this run found are") + " no longer there to compare " + them +
         " with";
}

std::string taken_words(taken took) {
  switch (took) {
    case taken::made_again: return "this run made it again";
    case taken::locked_again: return "this run locked it again";
    case taken::empty_folder: return "this run took the empty folder put in its place";
    case taken::only_its_own: break;
  }
  return "this run took the folder put in its place, which holds only its own save files";
}

}  // namespace

std::string what_they_hold(const std::vector<std::string>& names) {
  bool named[FILE_KINDS] = {};
  std::vector<std::string> others;
  for (const std::string& name : names) {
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

std::string names_by_reason(const std::vector<std::pair<std::string, std::string>>& failed,
                            const std::string& after_first) {
  std::map<std::string, std::vector<std::string>> by_reason;
  for (const auto& [name, why] : failed) by_reason[why].push_back(name);
  std::string out;
  for (auto& [why, names] : by_reason) {
    std::sort(names.begin(), names.end());
    out += (out.empty() ? save_io::listed(names) + after_first : "; " + save_io::listed(names)) + ": " + why;
  }
  return out;
}

std::string save_folder_line(const pf::save_folder_news& news) {
  const std::string folder = "taliverne: the save folder " + news.dir;
  const std::string gone = gone_words(news.gone);
  const bool wrote = !news.lacked.empty() || !news.older.empty() || !news.waited.empty();
  switch (news.what) {
    case news_event::wrote_back: {
      if (!wrote && news.failed.empty()) return "";
      std::string line = "taliverne: this run ";
      if (wrote) {
        line += "wrote back into the save folder " + news.dir + " " + written_words(news, "before");
        if (!news.failed.empty()) line += "; it could not write back " + names_by_reason(news.failed);
      } else {
        line += "could not write back into the save folder " + news.dir + " " + names_by_reason(news.failed);
      }
      if (!news.failed.empty()) line += ", and tries again at each save";
      if (wrote) line += START_AFRESH;
      return line + "\n";
    }
    case news_event::cannot_be_made:
      return folder + " went away while the game ran and cannot be made again (" + news.error +
             "); this run saves nothing more until it can be\n";
    case news_event::held_elsewhere:
      return folder + gone + ", and another copy of the game holds " +
             (news.own ? "it now" : "the folder now in its place") + "; this run saves nothing there while it does\n";
    case news_event::not_the_runs: {
      const std::string files = news.only_save_files ? "save files" : "files";
      std::string holds;
      if (news.only_untold)
        holds = news.own ? ", and holds " : ", and the folder now in its place holds ";
      else if (news.own)
        holds = ", and the " + files +
                " in it have changed since (another copy of the game saved there, or they were changed by hand)";
      else
        holds = ", and the folder now in its place holds " + files +
                " other than those this run last read or saved (another copy's, the player's put back after changes, "
                "or changed by hand)";
      if (!news.untold.empty()) holds += (news.only_untold ? "" : "; it also holds ") + untold_words(news.untold);
      return folder + gone + holds + choices_words(news.cost);
    }
    case news_event::cannot_be_locked:
      return folder + gone +
             (news.own ? " and it cannot be locked again (" : " and the folder now in its place cannot be claimed (") +
             news.error + "); this run saves nothing there until it can be\n";
    case news_event::had_again: {
      std::string written;
      if (wrote)
        written = ", and wrote back " + written_words(news, "meanwhile");
      else if (!news.any_failed && news.left_older.empty())
        written = ", as it left them";
      if (!news.failed.empty())
        written += (wrote ? "; it could not write back " : ", but could not write back ") + names_by_reason(news.failed) +
                   ", and tries again at each save";
      if (!news.left_older.empty()) {
        const std::string them = it_or_them(news.left_older);
        written += "; " + save_io::listed(news.left_older) + " there " + (them == "it" ? "is" : "are") +
                   " older than this run last read or saved " + them + ", and this run cannot write " + them + " back";
      }
      return folder + gone + "; " + taken_words(news.took) + written + START_AFRESH + "\n";
    }
  }
  return "";
}

void tell_save_folder_in_players_words() {
  pf::set_save_folder_words(save_folder_line);
  pf::set_save_file_player(save_file_player);
}
