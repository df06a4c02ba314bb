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
  const std::string& shown = rel.empty() ? file : rel;
  std::lock_guard lock(mu);
  if (!noted.insert(shown).second) return;
  std::fprintf(stderr, "taliverne: %s: %s\n", shown.c_str(), what.c_str());
  std::fflush(stderr);
}

}  // namespace pf
