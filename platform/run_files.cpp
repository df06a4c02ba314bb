#include "platform/run_files.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <mutex>
#include <set>

#include <dirent.h>

#include "platform/file_layer.h"

// The run's record of its save files (hold_run_file) and the write back of it into the save
// folder. The record keeps the name the run knows each file by on disk, for the resolver
// (run_disk_name); the write back writes through the writer that asks no seam and tells the watch
// what it wrote itself (after_save_write).
namespace pf {

using namespace file_layer;

namespace {

// What the run holds of each save file, by held_key.
struct held_save {
  std::string game_path;  // as the game names it
  std::vector<uint8_t> bytes;
  bool went_in = true;        // its last save went into the folder (a read: it was there)
  bool told_failing = false;  // a write back of it failed and was said; said again once one went in
};
std::mutex g_held_mutex;
std::map<std::string, held_save> g_held;
// The name each file right in the save folder has on disk, by held_key: where the run last read or
// saved it. The run's file is that one, and no other whose name differs only in case: a RESULT.DAT
// put beside the run's result.dat never stands in for it once result.dat goes, nor a result.dat
// put beside the run's RESULT.DAT. With the name the game spelled it by then.
struct disk_name {
  std::string on_disk;
  std::string spelled;
};
std::map<std::string, disk_name> g_disk_name;  // under g_held_mutex

bool right_in_save_folder(const std::string& key) {
  return in_save_folder(key) && std::count(key.begin(), key.end(), '/') == 1;
}

// The name the folder knows a file of the record by (under g_held_mutex): where the run last read or
// saved it, else the game's own name.
std::string disk_name_of(const std::string& key, const held_save& file) {
  const auto named = g_disk_name.find(key);
  return named == g_disk_name.end() ? file_name_of(file.game_path) : named->second.on_disk;
}

}  // namespace

void file_layer::note_disk_name(const std::string& game_path, const std::string& target) {
  const std::string key = held_key(game_path);
  if (!right_in_save_folder(key)) return;
  std::lock_guard<std::mutex> lock(g_held_mutex);
  if (target.empty())
    g_disk_name.erase(key);
  else
    g_disk_name[key] = {file_name_of(target), file_name_of(game_path)};
}

// The name on disk of the run's file; "" where the run has neither read nor saved it there.
std::string file_layer::run_disk_name(const std::string& rel, bool* spelled_so) {
  if (spelled_so) *spelled_so = false;
  // `rel` is normalised: a path of the save folder starts "save/" in some case.
  if (rel.size() <= 5 || rel[4] != '/' || !ascii_iequal(rel.substr(0, 4), "save")) return {};
  const std::string key = held_key(rel);
  std::lock_guard<std::mutex> lock(g_held_mutex);
  const auto at = g_disk_name.find(key);
  if (at == g_disk_name.end()) return {};
  if (spelled_so) *spelled_so = at->second.spelled == file_name_of(rel);
  return at->second.on_disk;
}

namespace {

player_reader g_player_of;  // under g_held_mutex

// Whether the file `name` of the folder `dir` holds `bytes`, byte for byte.
bool holds_as_recorded(const std::string& dir, const std::string& name, const std::vector<uint8_t>& bytes) {
  std::vector<uint8_t> theirs;
  const auto stream = open_plain_resolved(join(dir, name));
  return stream && read_all(stream.get(), theirs) && theirs == bytes;
}

// The names of the folder's entries, as they are on disk.
std::set<std::string> names_in(const std::string& dir) {
  std::set<std::string> out;
  DIR* d = ::opendir(dir.c_str());
  if (!d) return out;
  while (dirent* e = ::readdir(d)) out.insert(e->d_name);
  ::closedir(d);
  return out;
}

}  // namespace

write_back file_layer::write_back_held(const std::string& dir, bool all, const std::string& skip, bool tell_all,
                                       bool older_too) {
  write_back out;
  {
    std::lock_guard<std::mutex> lock(g_held_mutex);
    if (g_held.empty() || (g_held.size() == 1 && g_held.count(skip))) return out;
  }
  // One listing for all; then only the files to write are taken out of the record (a save that
  // finds nothing missing copies none of it).
  const std::set<std::string> there = names_in(dir);
  struct to_write {
    std::string key;
    held_save file;
    bool lacking;
    std::string on_disk;  // the name the folder knows it by
    bool older = false;   // the folder holds another version of it
  };
  std::vector<to_write> files;
  {
    std::lock_guard<std::mutex> lock(g_held_mutex);
    for (const auto& [key, file] : g_held) {
      const std::string on_disk = disk_name_of(key, file);
      const bool lacking = !there.count(on_disk);
      // The file being saved is the save's own to write; where the folder lacks it, what the line
      // says waits for the save's outcome.
      if (key == skip && lacking && !is_kept(key)) out.skip_lacking = true;
      if (key == skip || is_kept(key)) continue;
      ++out.held;
      if (all || lacking || !file.went_in || older_too) files.push_back({key, file, lacking, on_disk});
    }
  }
  if (older_too && !all) {
    // A folder put back holding versions the run had before: what differs from the record goes in.
    files.erase(std::remove_if(files.begin(), files.end(),
                               [&](to_write& f) {
                                 if (f.lacking || !f.file.went_in) return false;
                                 f.older = !holds_as_recorded(dir, f.on_disk, f.file.bytes);
                                 return !f.older;
                               }),
                files.end());
  }
  for (const auto& [key, file, lacking, on_disk, older] : files) {
    const std::string own_name = lacking ? file_name_of(file.game_path) : on_disk;
    if (lacking) {
      ++out.lacking;
      note_disk_name(file.game_path, own_name);
    }
    std::string why;
    const bool ok = write_unwatched(file.game_path, file.bytes.data(), file.bytes.size(), &why);
    if (ok) after_save_write(file.game_path, file.bytes.data(), file.bytes.size());
    bool say = ok;
    {
      std::lock_guard<std::mutex> lock(g_held_mutex);
      const auto at = g_held.find(key);
      if (at != g_held.end()) {
        if (at->second.bytes == file.bytes) at->second.went_in = ok;
        say = ok || tell_all || !at->second.told_failing;
        at->second.told_failing = !ok;
      }
    }
    if (ok) {
      (lacking || all ? out.lacked : older ? out.older : out.waited).push_back(own_name);
      continue;
    }
    ++out.failing;
    if (say) out.failed.emplace_back(own_name, why.empty() ? "it could not be written" : why);
  }
  std::sort(out.lacked.begin(), out.lacked.end());
  std::sort(out.older.begin(), out.older.end());
  std::sort(out.waited.begin(), out.waited.end());
  return out;
}

bool file_layer::failure_told(const std::string& key) {
  std::lock_guard<std::mutex> lock(g_held_mutex);
  const auto at = g_held.find(key);
  return at != g_held.end() && at->second.told_failing;
}

save_folder_news file_layer::wrote_back_news(const std::string& dir, const write_back& back, bool save_went_in) {
  save_folder_news news;
  news.what = save_folder_news::event::wrote_back;
  news.dir = dir;
  tell_write_back(news, back, save_went_in);
  return news;
}

void file_layer::tell_write_back(save_folder_news& news, const write_back& back, bool save_went_in) {
  news.every_file = back.waited.empty() && back.older.empty() && back.failing == 0 && back.lacked.size() == back.held &&
                    (save_went_in || !back.skip_lacking);
  news.lacked = back.lacked;
  news.older = back.older;
  news.waited = back.waited;
  news.failed = back.failed;
  news.any_failed = back.failing > 0;
}

// At each save into the folder the run holds, before it: what the folder lacks of the run's files,
// or whose last save did not go in, is written back. A file that cannot be written is said once,
// and tried again at each save until it goes in. Nothing missing or waiting: nothing written.
write_back file_layer::write_back_into_held_folder(const std::string& dir, const std::string& saving) {
  return write_back_held(dir, false, saving, false);
}

write_back file_layer::write_back_leaving(const std::string& dir) {
  // Every failure is put in `failed`, said before or not: the line leaving says names them all,
  // so the write back's own line says only what went in.
  const write_back back = write_back_held(dir, false, {}, true);
  if (back.written() > 0) {
    save_folder_news news = wrote_back_news(dir, back, true);
    news.failed.clear();
    const std::string line = worded(news);
    if (!line.empty()) std::fputs(line.c_str(), stderr);
  }
  return back;
}

std::vector<std::string> file_layer::held_names() {
  std::vector<std::string> out;
  {
    std::lock_guard<std::mutex> lock(g_held_mutex);
    for (const auto& [key, file] : g_held) {
      if (!is_kept(key)) out.push_back(disk_name_of(key, file));
    }
  }
  std::sort(out.begin(), out.end());
  return out;
}

std::vector<std::string> file_layer::held_names_not_in(const std::string& dir) {
  std::vector<std::pair<std::string, std::vector<uint8_t>>> files;  // (name on disk, the record's bytes)
  {
    std::lock_guard<std::mutex> lock(g_held_mutex);
    for (const auto& [key, file] : g_held)
      if (!is_kept(key)) files.emplace_back(disk_name_of(key, file), file.bytes);
  }
  std::vector<std::string> out;
  for (const auto& [name, bytes] : files)
    if (!holds_as_recorded(dir, name, bytes)) out.push_back(name);
  std::sort(out.begin(), out.end());
  return out;
}

left_behind file_layer::record_left_behind(const std::string& dir) {
  std::vector<std::pair<std::string, std::string>> players;  // (file's name, the run's player)
  {
    std::lock_guard<std::mutex> lock(g_held_mutex);
    if (!g_player_of) return left_behind::nothing_but_changes;
    for (const auto& [key, file] : g_held) {
      const std::string who = g_player_of(file.game_path, file.bytes);
      if (!who.empty()) players.emplace_back(file.game_path, who);
    }
  }
  for (const auto& [game_path, runs] : players) {
    // The file the next start reads: the exact name where it is there, else one in another case.
    const std::string exact = file_name_of(game_path);
    const std::string name = path_exists(join(dir, exact)) ? exact : find_icase(dir, exact);
    std::vector<uint8_t> theirs;
    if (name.empty() || !read_all(open_plain_resolved(join(dir, name)).get(), theirs))
      return left_behind::record_to_a_new_player;
    std::string who;
    {
      std::lock_guard<std::mutex> lock(g_held_mutex);
      who = g_player_of(game_path, theirs);
    }
    if (who != runs) return who.empty() ? left_behind::record_to_a_new_player : left_behind::record_to_another;
  }
  return left_behind::nothing_but_changes;
}

void hold_run_file(const std::string& game_path, const std::vector<uint8_t>& bytes, bool went_in) {
  const std::string key = held_key(game_path);
  if (key.empty()) return;
  std::lock_guard<std::mutex> lock(g_held_mutex);
  held_save& file = g_held[key];
  if (file.game_path.empty()) file.game_path = game_path;
  file.bytes = bytes;
  file.went_in = went_in;
  // A save that did not go in has been said (its own line, or its caller's); the write backs that
  // try it again at each save say no more until one goes in.
  file.told_failing = !went_in;
}

bool run_file(const std::string& game_path, std::vector<uint8_t>& out) {
  std::lock_guard<std::mutex> lock(g_held_mutex);
  const auto at = g_held.find(held_key(game_path));
  if (at == g_held.end()) return false;
  out = at->second.bytes;
  return true;
}

void write_back_run_files_for_tests() { write_back_held(save_dir(), true); }

void forget_kept_for_tests() {
  forget_kept_lists();
  std::lock_guard<std::mutex> lock(g_held_mutex);
  g_held.clear();
  g_disk_name.clear();
}

void set_save_file_player(player_reader who) {
  std::lock_guard<std::mutex> lock(g_held_mutex);
  g_player_of = std::move(who);
}

}  // namespace pf
