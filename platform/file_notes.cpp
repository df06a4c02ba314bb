#include "platform/file_notes.h"

#include <cstdio>
#include <mutex>
#include <set>

#include "platform/files.h"

namespace pf {

void note_file_problem(const std::string& file, const std::string& what) {
  static std::mutex mu;
  static std::set<std::string> noted;
  const std::string rel = normalise_rel_path(file);
  std::string shown = rel.empty() ? file : rel;
  // Once per file where it is: the same name in another program or save folder (a test's
  // own folder) is another file.
  const std::string where = rel.empty() ? std::string() : resolve_path(file);
  // Named as the folder knows it (INPUT.DAT where the game reads input.dat): the name the player
  // finds there.
  const std::string named = file_name_of(shown), on_disk = file_name_of(where);
  if (!where.empty() && on_disk != named && lower_ascii(on_disk) == lower_ascii(named))
    shown = shown.substr(0, shown.size() - named.size()) + on_disk;
  std::lock_guard lock(mu);
  if (!noted.insert(where.empty() ? shown : where).second) return;
  std::fprintf(stderr, "taliverne: %s: %s\n", shown.c_str(), what.c_str());
  std::fflush(stderr);
}

}  // namespace pf
