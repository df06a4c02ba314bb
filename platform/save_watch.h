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
#include <vector>

namespace pf::file_layer {

// Files up to this size found at the claim or read are known by what they hold too, so that a copy
// of the folder put back unchanged is the run's whatever the numbers of its files; larger ones
// (screenshots) by their size and time, which a copy that keeps times (cp -a) keeps too, unless
// the run wrote them, when what it wrote is known whatever its size.
constexpr off_t HASHED_UP_TO = off_t{1} << 20;

// What a file holds, in 64 bits. It tells a changed file from the run's, not a file made on
// purpose to match.
uint64_t bytes_hash(const void* data, size_t size);
// The hash of the regular file at `path`; false where it cannot be read whole, or is larger than
// `up_to`.
bool file_hash(const std::string& path, uint64_t& out, off_t up_to = HASHED_UP_TO);

// One entry of the save folder as the run last saw it: a file rewritten since (by another copy,
// or by hand) has another number, and one written in place another change time, whatever its
// size and modification time say (those a player or a coarse filesystem may put back).
struct entry_seen {
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = 0;
  int64_t mtime_ns = 0;
  int64_t ctime_ns = 0;
  bool folder = false;
  bool hashed = false;  // what it held is known
  uint64_t hash = 0;
  // The same entry, untouched since.
  bool same_entry(const entry_seen& o) const {
    return dev == o.dev && ino == o.ino && size == o.size && mtime_ns == o.mtime_ns && ctime_ns == o.ctime_ns;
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
  void take(const std::string& dir);
  // The entry of the folder `dir` that `target` lies in, as it stands now: the run has seen it,
  // holding `data` where it has just written that, else what a read of it finds.
  void note(const std::string& dir, const std::string& target, const void* data = nullptr, size_t size = 0);
  // What a folder at the run's place was found to hold (runs_alone).
  struct judged {
    bool runs_alone = true;  // every entry is one the run had: the folder is the run's
    bool empty = true;       // it holds nothing (but the lock file and temporary files)
    // Entries holding a version the run had before its last read or save of them, by name.
    std::vector<std::string> older;
    // Entries that cannot be told from the large file the run found there: the same size, other
    // times (a copy that keeps no times), and the file it found no longer there to compare with.
    // Never the run's.
    std::vector<std::string> untold;
    bool only_untold = false;  // every entry not the run's is in `untold`
    // The other entries that are not the run's are all save files (.dat).
    bool only_save_files = true;
  };
  // Whether everything in the folder at `dir` is the run's: as the run last saw it, or holding,
  // byte for byte (or, for a large file found and never read whole, at the same size and time),
  // any version of it the run found at its claim, read or saved. A large file the run only found,
  // at its size with other times, is compared byte for byte with the one the run last saw, where
  // that is still in the folder the run claimed (`claimed`, kept open: moved aside, say) as the run
  // saw it. The game makes no folder in the save folder: one the run found there at its claim is
  // the player's and counts as the run's by its name, whatever it holds; any other is not the
  // run's. What it finds of the run's entries becomes what the run last saw of them.
  judged runs_alone(const std::string& dir, int claimed);

 private:
  // A version of an entry the run had: what it held, or for a large file only seen, its size and
  // time.
  struct version {
    off_t size = 0;
    bool hashed = false;
    uint64_t hash = 0;
    int64_t mtime_ns = 0;
    bool operator==(const version& o) const {
      return size == o.size && hashed == o.hashed && (hashed ? hash == o.hash : mtime_ns == o.mtime_ns);
    }
  };
  void remember(const std::string& name, const entry_seen& seen);
  std::map<std::string, entry_seen> seen_;
  // Entries found unlike the large file the run last saw under their name, compared byte for byte:
  // not compared again while they stand so.
  std::map<std::string, entry_seen> unlike_;
  // Every version of each entry the run had, by name, the last one last; kept when the folder
  // goes, so that a folder put back holding any of them is known for the run's.
  std::map<std::string, std::vector<version>> had_;
};

}  // namespace pf::file_layer
