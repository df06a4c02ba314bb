#include "platform/save_watch.h"

#include <dirent.h>

#include <fcntl.h>

#include <cstring>
#include <vector>

#include "platform/file_layer.h"

namespace pf::file_layer {

namespace {

entry_seen seen_of(const struct stat& st) {
  return {st.st_dev, st.st_ino, st.st_size, int64_t{st.st_mtim.tv_sec} * 1000000000 + st.st_mtim.tv_nsec,
          S_ISDIR(st.st_mode)};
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

bool file_hash(const std::string& path, uint64_t& out) {
  const auto stream = open_plain_resolved(path);
  std::vector<uint8_t> bytes;
  if (!stream || stream->size() > HASHED_UP_TO || !read_all(stream.get(), bytes) ||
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
}


bool folder_watch::runs_alone(const std::string& dir, bool& empty) {
  const std::map<std::string, entry_seen> there = list_save_folder(dir, false);
  empty = there.empty();
  for (auto [name, now] : there) {
    const auto at = seen_.find(name);
    if (at == seen_.end()) return false;
    entry_seen& was = at->second;
    if (was.same_entry(now)) continue;
    // A folder in it (the replays') holds no save file of its own here.
    if (was.folder && now.folder) continue;
    if (was.size != now.size) return false;
    if (was.hashed) {
      if (!file_hash(join(dir, name), now.hash) || now.hash != was.hash) return false;
      now.hashed = true;
    } else if (now.mtime_ns != was.mtime_ns || now.size > HASHED_UP_TO) {
      return false;
    }
    was = now;
  }
  return true;
}

}  // namespace pf::file_layer
