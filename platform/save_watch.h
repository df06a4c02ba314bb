// Watching the save folder: what the run saw of each entry of the folder it claimed, and whether
// a folder found in its place is the run's. Inside the file layer (see platform/file_layer.h);
// the claim (save_folder.cpp) owns the one watch and calls it under its lock. It asks nothing of
// the other parts but the layer's reader.
#pragma once
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

namespace pf::file_layer {

// Save files up to this size are known by what they hold too, so that a copy of the folder put
// back unchanged is the run's whatever the numbers of its files; larger ones (screenshots) by
// their size and time alone, which a copy that keeps times (cp -a) keeps too.
constexpr off_t HASHED_UP_TO = off_t{1} << 20;

// What a file holds, in 64 bits. It tells a changed file from the run's, not a file made on
// purpose to match.
uint64_t bytes_hash(const void* data, size_t size);
// The hash of the regular file at `path`; false where it is larger than HASHED_UP_TO or cannot
// be read whole.
bool file_hash(const std::string& path, uint64_t& out);

// One entry of the save folder as the run last saw it: a file rewritten since (by another copy,
// or by hand) has another number, and one written in place another size or time.
struct entry_seen {
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = 0;
  int64_t mtime_ns = 0;
  bool folder = false;
  bool hashed = false;  // what it held is known (HASHED_UP_TO)
  uint64_t hash = 0;
  // The same entry, untouched since.
  bool same_entry(const entry_seen& o) const {
    return dev == o.dev && ino == o.ino && size == o.size && mtime_ns == o.mtime_ns;
  }
};

// The folder's entries as they stand (but the lock file and the temporary files of a save), by
// name; with what each holds where `hashed`.
std::map<std::string, entry_seen> list_save_folder(const std::string& dir, bool hashed);

// Every entry of the claimed folder as the run last saw it: when it claimed the folder, and at
// each of its reads and writes there since.
class folder_watch {
 public:
  // The folder just claimed, as it stands.
  void take(const std::string& dir) { seen_ = list_save_folder(dir, true); }
  void forget() { seen_.clear(); }
  // The entry of the folder `dir` that `target` lies in, as it stands now: the run has seen it,
  // holding `data` where it has just written that, else what a read of it finds.
  void note(const std::string& dir, const std::string& target, const void* data = nullptr, size_t size = 0);
  // Whether everything in the folder at `dir` is the run's: as the run last saw it, or holding what
  // it last held (a copy of the run's file, another number, the same bytes); whether it holds
  // anything. What it finds of the run's entries becomes what the run last saw of them.
  bool runs_alone(const std::string& dir, bool& empty);

 private:
  std::map<std::string, entry_seen> seen_;
};

}  // namespace pf::file_layer
