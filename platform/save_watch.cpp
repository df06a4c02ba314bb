#include "platform/save_watch.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/file_layer.h"

namespace pf::file_layer {

namespace {

entry_seen seen_of(const struct stat& st) {
  return {st.st_dev,
          st.st_ino,
          st.st_size,
          int64_t{st.st_mtim.tv_sec} * 1000000000 + st.st_mtim.tv_nsec,
          int64_t{st.st_ctim.tv_sec} * 1000000000 + st.st_ctim.tv_nsec,
          S_ISDIR(st.st_mode)};
}

// A save file, as the line about a folder not the run's names what it holds: the game's own files
// in the save folder all end in ".dat".
bool save_file_name(const std::string& name) {
  return name.size() > 4 && ascii_iequal(name.substr(name.size() - 4), ".dat");
}

}  // namespace

// Eight bytes a step (a full save folder is read at the claim), each word mixed in and the whole
// stirred at the end.
uint64_t bytes_hash(const void* data, size_t size) {
  const auto* p = static_cast<const uint8_t*>(data);
  uint64_t h = 0x9e3779b97f4a7c15ull ^ size;
  size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    uint64_t w;
    std::memcpy(&w, p + i, 8);
    h = ((h ^ w) * 0xff51afd7ed558ccdull);
    h ^= h >> 32;
  }
  for (; i < size; ++i) h = (h ^ p[i]) * 0x100000001b3ull;
  h ^= h >> 33;
  h *= 0xc4ceb9fe1a85ec53ull;
  return h ^ (h >> 33);
}

namespace {

// The hash of the file `name` in the folder open at `dir_fd`, whole, where it is still the entry
// `seen`.
bool hash_at(int dir_fd, const std::string& name, const entry_seen& seen, uint64_t& out) {
  const int fd = ::openat(dir_fd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  std::vector<uint8_t> bytes;
  bool ok = ::fstat(fd, &st) == 0 && seen.same_entry(seen_of(st));
  if (ok) bytes.resize(static_cast<size_t>(st.st_size));
  for (size_t done = 0; ok && done < bytes.size();) {
    const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
    if (got < 0 && errno == EINTR) continue;
    ok = got > 0;
    if (ok) done += static_cast<size_t>(got);
  }
  ::close(fd);
  if (ok) out = bytes_hash(bytes.data(), bytes.size());
  return ok;
}

}  // namespace

bool file_hash(const std::string& path, uint64_t& out, off_t up_to) {
  const auto stream = open_plain_resolved(path);
  std::vector<uint8_t> bytes;
  if (!stream || stream->size() > up_to || !read_all(stream.get(), bytes) ||
      static_cast<int64_t>(bytes.size()) != stream->size())
    return false;
  out = bytes_hash(bytes.data(), bytes.size());
  return true;
}

std::map<std::string, entry_seen> list_save_folder(const std::string& dir, bool hashed) {
  std::map<std::string, entry_seen> out;
  DIR* d = ::opendir(dir.c_str());
  if (!d) return out;
  const std::string lock_name = SAVE_LOCK_FILE + std::strlen("save\\");
  while (dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    if (name == "." || name == ".." || name == lock_name || is_write_temporary(name)) continue;
    struct stat st {};
    if (::fstatat(::dirfd(d), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    entry_seen& seen = out[name] = seen_of(st);
    if (hashed && S_ISREG(st.st_mode) && st.st_size <= HASHED_UP_TO) seen.hashed = file_hash(join(dir, name), seen.hash);
  }
  ::closedir(d);
  return out;
}

void folder_watch::note(const std::string& dir, const std::string& target, const void* data, size_t size) {
  const std::string prefix = dir + "/";
  if (target.compare(0, prefix.size(), prefix) != 0) return;
  const std::string name = target.substr(prefix.size(), target.find('/', prefix.size()) - prefix.size());
  if (name.empty()) return;
  struct stat st {};
  if (::lstat((prefix + name).c_str(), &st) != 0) {
    seen_.erase(name);
    return;
  }
  entry_seen seen = seen_of(st);
  entry_seen& was = seen_[name];
  if (data && static_cast<off_t>(size) == st.st_size && prefix + name == target) {
    seen.hashed = true;
    seen.hash = bytes_hash(data, size);
  } else if (was.hashed && was.same_entry(seen)) {
    // Read again untouched: what it holds is known already.
    seen.hashed = true;
    seen.hash = was.hash;
  } else if (S_ISREG(st.st_mode) && st.st_size <= HASHED_UP_TO) {
    seen.hashed = file_hash(prefix + name, seen.hash);
  }
  was = seen;
  remember(name, seen);
}

void folder_watch::take(const std::string& dir) {
  seen_ = list_save_folder(dir, true);
  for (const auto& [name, seen] : seen_) remember(name, seen);
}

void folder_watch::remember(const std::string& name, const entry_seen& seen) {
  std::vector<version>& versions = had_[name];
  if (seen.folder) return;  // a folder is known by its name alone (seen_)
  const version now{seen.size, seen.hashed, seen.hash, seen.mtime_ns};
  if (!versions.empty() && versions.back() == now) return;
  versions.erase(std::remove(versions.begin(), versions.end(), now), versions.end());
  versions.push_back(now);
}


folder_watch::judged folder_watch::runs_alone(const std::string& dir, int claimed) {
  judged out;
  const std::map<std::string, entry_seen> there = list_save_folder(dir, false);
  out.empty = there.empty();
  bool others = false;  // entries not the run's but those in out.untold
  const auto not_the_runs = [&](const std::string& name) {
    out.runs_alone = false;
    others = true;
    if (!save_file_name(name)) out.only_save_files = false;
  };
  // Large files the run only found, at their size with other times, whose original is still there
  // as the run last saw it: (name, the index of that version). Compared only where nothing else
  // decides, as it costs reading both whole.
  std::vector<std::pair<std::string, size_t>> to_compare;
  for (const auto& [name, now] : there) {
    const auto at = seen_.find(name);
    const auto had = had_.find(name);
    if (at != seen_.end() && at->second.same_entry(now)) continue;
    if (now.folder) {
      // The game makes none: one found at the claim (known by its name alone) is the player's and
      // is let be; any other is not the run's.
      if (had == had_.end() || !had->second.empty()) not_the_runs(name);
      continue;
    }
    if (had == had_.end() || had->second.empty()) {
      not_the_runs(name);
      continue;
    }
    // The last version first: a folder as the run left it is not older.
    const std::vector<version>& versions = had->second;
    bool tried_hash = false, hashed = false, matched = false, same_size_only_found = false;
    uint64_t hash = 0;
    for (size_t i = versions.size(); i-- > 0 && !matched;) {
      const version& v = versions[i];
      if (v.size != now.size) continue;
      if (v.hashed) {
        if (!tried_hash) {
          tried_hash = true;
          hashed = file_hash(join(dir, name), hash, std::numeric_limits<off_t>::max());
        }
        matched = hashed && hash == v.hash;
      } else {
        matched = v.mtime_ns == now.mtime_ns;
        same_size_only_found = true;
      }
      if (matched && i + 1 != versions.size()) out.older.push_back(name);
    }
    if (matched) {
      entry_seen& seen = seen_[name] = now;
      seen.hashed = hashed;
      seen.hash = hash;
      continue;
    }
    if (!same_size_only_found) {
      not_the_runs(name);
      continue;
    }
    // Known by its size and time alone: a copy that keeps no times is told by the file the run
    // last saw, where that still stands in the folder it claimed as the run saw it.
    const auto unlike = unlike_.find(name);
    if (unlike != unlike_.end() && unlike->second.same_entry(now)) {
      not_the_runs(name);
      continue;
    }
    struct stat st {};
    const bool original = claimed >= 0 && at != seen_.end() && !at->second.hashed && at->second.size == now.size &&
                          ::fstatat(claimed, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                          S_ISREG(st.st_mode) && at->second.same_entry(seen_of(st));
    const auto last_seen =
        original ? std::find(versions.begin(), versions.end(), version{now.size, false, 0, at->second.mtime_ns})
                 : versions.end();
    if (!original || last_seen == versions.end()) {
      out.untold.push_back(name);
      out.runs_alone = false;
      continue;
    }
    to_compare.emplace_back(name, static_cast<size_t>(last_seen - versions.begin()));
  }
  for (const auto& [name, index] : to_compare) {
    if (!out.runs_alone) break;
    const entry_seen& now = there.at(name);
    uint64_t theirs = 0, ours = 0;
    if (!file_hash(join(dir, name), theirs, std::numeric_limits<off_t>::max()) ||
        !hash_at(claimed, name, seen_.at(name), ours) || theirs != ours) {
      unlike_[name] = now;
      not_the_runs(name);
      break;
    }
    // Known by what it holds from now on: the original is not read again.
    version& v = had_.at(name)[index];
    v.hashed = true;
    v.hash = ours;
    if (index + 1 != had_.at(name).size()) out.older.push_back(name);
    entry_seen& seen = seen_[name] = now;
    seen.hashed = true;
    seen.hash = ours;
  }
  out.only_untold = !out.untold.empty() && !others;
  return out;
}

}  // namespace pf::file_layer
