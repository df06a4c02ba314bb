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
  // Once per file where it is: the same name in another program or save folder (a test's
  // own folder) is another file.
  const std::string where = rel.empty() ? std::string() : resolve_path(file);
  std::lock_guard lock(mu);
  if (!noted.insert(where.empty() ? shown : where).second) return;
  std::fprintf(stderr, "taliverne: %s: %s\n", shown.c_str(), what.c_str());
  std::fflush(stderr);
}

}  // namespace pf
