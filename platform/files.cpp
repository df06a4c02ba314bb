#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <set>

#include "platform/system.h"

namespace pf {

namespace {

std::mutex g_opener_mutex;
ArchiveOpener g_opener;

bool ascii_iequal(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]);
    unsigned char y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

bool path_exists(const std::string& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0;
}

bool is_regular(const std::string& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool is_dir(const std::string& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string base_dir() {
  std::string d = program_dir();
  if (d.empty()) d = ".";
  while (d.size() > 1 && d.back() == '/') d.pop_back();
  return d;
}

std::string join(const std::string& dir, const std::string& name) {
  if (!dir.empty() && dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

// The one entry of `dir` that equals `name` ignoring ASCII case; the smallest such name
// when several do, so the choice does not depend on the directory order.
std::string find_icase(const std::string& dir, const std::string& name) {
  DIR* d = ::opendir(dir.c_str());
  if (!d) return {};
  std::string best;
  while (dirent* e = ::readdir(d)) {
    std::string n = e->d_name;
    if (n == "." || n == "..") continue;
    if (ascii_iequal(n, name) && (best.empty() || n < best)) best = n;
  }
  ::closedir(d);
  return best;
}

std::vector<std::string> split_rel(const std::string& rel) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= rel.size()) {
    size_t slash = rel.find('/', start);
    if (slash == std::string::npos) slash = rel.size();
    parts.push_back(rel.substr(start, slash - start));
    start = slash + 1;
  }
  return parts;
}

class PlainStream : public ReadStream {
 public:
  PlainStream(int fd, int64_t size) : fd_(fd), size_(size) {}
  ~PlainStream() override { ::close(fd_); }
  size_t read(void* dst, size_t n) override {
    size_t done = 0;
    auto* out = static_cast<uint8_t*>(dst);
    while (done < n) {
      ssize_t r = ::pread(fd_, out + done, n - done, pos_);
      if (r < 0 && errno == EINTR) continue;
      if (r <= 0) break;
      done += static_cast<size_t>(r);
      pos_ += r;
    }
    return done;
  }
  bool seek(int64_t pos) override {
    if (pos < 0) return false;
    pos_ = pos;
    return true;
  }
  int64_t tell() const override { return pos_; }
  int64_t size() const override { return size_; }

 private:
  int fd_;
  int64_t size_;
  int64_t pos_ = 0;
};

std::mutex g_refuse_mutex;
std::function<bool(const std::string&)> g_refuse_open;

bool refused_by_seam(const std::string& path) {
  std::lock_guard<std::mutex> lock(g_refuse_mutex);
  return g_refuse_open && g_refuse_open(path);
}

std::function<bool(const std::string&)> g_refuse_write;  // under g_refuse_mutex too

bool write_refused_by_seam(const std::string& path) {
  std::lock_guard<std::mutex> lock(g_refuse_mutex);
  return g_refuse_write && g_refuse_write(path);
}

// Opens a regular file for reading. Anything else (a named pipe, a device, a folder) would
// block or mean nothing to a reader, so it is refused before it is opened, and the open
// itself never waits (a file swapped for a pipe in between is refused by fstat). `status`
// tells a missing file from one that is there but cannot be read.
int open_regular_fd(const std::string& path, plain_read* status, int64_t* size) {
  if (status) *status = plain_read::unreadable;
  if (path.empty()) return -1;
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) {
    if (status && (errno == ENOENT || errno == ENOTDIR)) *status = plain_read::missing;
    return -1;
  }
  if (!S_ISREG(st.st_mode) || refused_by_seam(path)) return -1;
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (status && errno == ENOENT) *status = plain_read::missing;
    return -1;
  }
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  if (status) *status = plain_read::ok;
  if (size) *size = static_cast<int64_t>(st.st_size);
  return fd;
}

std::unique_ptr<ReadStream> open_plain_resolved(const std::string& path, plain_read* status = nullptr) {
  int64_t size = 0;
  const int fd = open_regular_fd(path, status, &size);
  if (fd < 0) return nullptr;
  return std::make_unique<PlainStream>(fd, size);
}

bool read_all(ReadStream* s, std::vector<uint8_t>& out) {
  out.clear();
  if (!s) return false;
  int64_t sz = s->size();
  if (sz > 0 && sz < (int64_t{1} << 30)) {
    // The size is known: straight into place (a map sheet is 25 MB), then whatever follows.
    out.resize(static_cast<size_t>(sz));
    size_t got = 0;
    while (got < out.size()) {
      const size_t n = s->read(out.data() + got, out.size() - got);
      if (n == 0) break;
      got += n;
    }
    out.resize(got);
    if (got < static_cast<size_t>(sz)) return true;
  }
  uint8_t chunk[16384];
  for (;;) {
    size_t n = s->read(chunk, sizeof chunk);
    if (n == 0) break;
    out.insert(out.end(), chunk, chunk + n);
  }
  return true;
}

// One open handle of the kit-style reader, with its own read-ahead.
struct OpenFile {
  std::unique_ptr<ReadStream> stream;
  std::vector<uint8_t> buf;
  size_t pos = 0;
  int64_t consumed = 0;  // bytes handed out so far
  bool stream_end = false;

  size_t available() const { return buf.size() - pos; }

  // Makes at least `want` bytes available when the stream still has them.
  void fill(size_t want) {
    while (available() < want && !stream_end) {
      if (pos > 0) {
        buf.erase(buf.begin(), buf.begin() + static_cast<std::ptrdiff_t>(pos));
        pos = 0;
      }
      size_t old = buf.size();
      buf.resize(old + 4096);
      size_t n = stream->read(buf.data() + old, 4096);
      buf.resize(old + n);
      if (n == 0) stream_end = true;
    }
  }
  int peek(size_t k) {
    fill(k + 1);
    return available() > k ? buf[pos + k] : -1;
  }
  void skip(size_t n) {
    pos += n;
    consumed += static_cast<int64_t>(n);
  }
  void skip_bom() {
    if (consumed == 0 && peek(0) == 0xEF && peek(1) == 0xBB && peek(2) == 0xBF) skip(3);
  }
  // Consumes a line end (LF or CR LF) when one comes next.
  bool take_line_end() {
    const int c = peek(0);
    if (c == '\n') {
      skip(1);
      return true;
    }
    if (c == '\r' && peek(1) == '\n') {
      skip(2);
      return true;
    }
    return false;
  }
  // One line or piece of at most `cap` bytes into `out`; false at the end of the file.
  // The text up to the next CR or LF is taken from the buffer in one piece.
  bool line(std::string& out, size_t cap) {
    out.clear();
    skip_bom();
    if (peek(0) < 0) return false;
    for (;;) {
      if (take_line_end() || out.size() >= cap || peek(0) < 0) break;
      const char* start = reinterpret_cast<const char*>(buf.data() + pos);
      const size_t scan = std::min(available(), cap - out.size());
      const void* lf = std::memchr(start, '\n', scan);
      size_t k = lf ? static_cast<size_t>(static_cast<const char*>(lf) - start) : scan;
      const void* cr = std::memchr(start, '\r', k);
      if (cr) k = static_cast<size_t>(static_cast<const char*>(cr) - start);
      if (k == 0) {
        // A CR that does not end the line is text.
        out.push_back('\r');
        skip(1);
        continue;
      }
      out.append(start, k);
      skip(k);
    }
    return true;
  }
};

std::mutex g_handles_mutex;
std::map<int, std::shared_ptr<OpenFile>> g_handles;
int g_next_handle = 1;

std::shared_ptr<OpenFile> find_handle(int handle) {
  std::lock_guard<std::mutex> lock(g_handles_mutex);
  auto it = g_handles.find(handle);
  return it == g_handles.end() ? nullptr : it->second;
}

bool write_all(int fd, const void* data, size_t size) {
  const auto* p = static_cast<const uint8_t*>(data);
  size_t done = 0;
  while (done < size) {
    ssize_t w = ::write(fd, p + done, size - done);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    done += static_cast<size_t>(w);
  }
  return true;
}

void sync_dir_of(const std::string& path) {
  size_t slash = path.rfind('/');
  std::string dir = slash == std::string::npos ? "." : path.substr(0, slash);
  if (dir.empty()) dir = "/";
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

std::mutex g_save_mutex;
std::string g_save_dir;  // "" while the save folder is the one beside the executable

// A game path into the save folder ("save/..."), while that folder has moved out of the
// program folder: `rel` becomes the rest of the path and `base` the moved folder.
bool in_moved_save_folder(std::string& rel, std::string& base) {
  std::string moved;
  {
    std::lock_guard<std::mutex> lock(g_save_mutex);
    moved = g_save_dir;
  }
  if (moved.empty()) return false;
  const size_t slash = rel.find('/');
  if (!ascii_iequal(rel.substr(0, slash), "save")) return false;
  rel = slash == std::string::npos ? std::string() : rel.substr(slash + 1);
  base = moved;
  return true;
}

// mkdir -p of an absolute folder; folders made here are the player's alone.
bool make_dirs_along(const std::string& dir) {
  std::string cur;
  for (const std::string& part : split_rel(dir)) {
    if (part.empty()) continue;
    cur += "/" + part;
    if (!is_dir(cur) && ::mkdir(cur.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  return is_dir(dir);
}

bool folder_writable(const std::string& dir) {
  return ::faccessat(AT_FDCWD, dir.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

// Makes the save folder `dir` when it is missing (with the folders above it, for the user's
// one); 0 when saves can be made in it, else the system's reason, named for what is there: a
// file in its place is "not a directory", not the "file exists" its making met.
int make_save_folder(const std::string& dir, bool with_parents) {
  errno = 0;
  int made = 0;
  if (with_parents ? !make_dirs_along(dir) : (::mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST))
    made = errno;
  struct stat st;
  if (::stat(dir.c_str(), &st) != 0) return made ? made : errno;
  if (!S_ISDIR(st.st_mode)) return ENOTDIR;
  return folder_writable(dir) ? 0 : errno;
}

// A folder named in the environment, without the slashes that end it ("/" becomes "").
std::string without_trailing_slashes(std::string dir) {
  while (!dir.empty() && dir.back() == '/') dir.pop_back();
  return dir;
}

// The user's data folder: $XDG_DATA_HOME when it is an absolute path, else ~/.local/share.
std::string user_data_home() {
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && x[0] == '/') {
    const std::string dir = without_trailing_slashes(x);
    return dir.empty() ? "/" : dir;
  }
  std::string home;
  if (const char* h = std::getenv("HOME"); h && h[0] == '/') home = h;
  if (home.empty())
    if (const passwd* pw = getpwuid(geteuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/') home = pw->pw_dir;
  if (home.empty()) return {};
  return without_trailing_slashes(home) + "/.local/share";
}

std::atomic<bool> g_saving{true};

// A game path into the save folder ("save\...", in any case).
bool in_save_folder(const std::string& game_path) {
  const std::string rel = normalise_rel_path(game_path);
  return !rel.empty() && ascii_iequal(rel.substr(0, rel.find('/')), "save");
}

// The name every list of this layer keys a file by: the game's own path in lower case. The game
// names its files in one case and the layer finds them on disk in any (PLAY_DATA.DAT is the run's
// play_data.dat), so a file keeps its place in every list whatever its case on disk.
std::string held_key(const std::string& game_path) {
  std::string key = normalise_rel_path(game_path);
  for (char& c : key)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return key;
}

// A save that fails says which file and why, for the player who wonders where progress
// went (the game's own notice names only the kind of file).
// A caller that tells of the file in a line of its own takes the reason in `said` instead.
bool write_failed(const std::string& target, const char* why, std::string* said = nullptr) {
  if (said)
    *said = why;
  else
    std::fprintf(stderr, "taliverne: cannot save %s: %s\n", target.c_str(), why);
  return false;
}

bool write_failed(const std::string& target, int err, std::string* said = nullptr) {
  return write_failed(target, err == 0 ? "it is there but cannot be read" : std::strerror(err), said);
}

// Files kept as they are for the rest of the run, with the reason they are kept; and the files
// read whole in the run. Both by held_key.
std::mutex g_kept_mutex;
std::map<std::string, std::string> g_kept;
std::set<std::string> g_read_whole;

bool is_kept(const std::string& key) {
  std::lock_guard<std::mutex> lock(g_kept_mutex);
  return g_kept.count(key) != 0;
}

// "<file>.<process>.<serial>.tmp": what a copy that ended in the middle of a save left.
bool is_write_temporary(const std::string& name) {
  if (name.size() < 8 || name.compare(name.size() - 4, 4, ".tmp") != 0) return false;
  size_t end = name.size() - 4;
  for (int field = 0; field < 2; ++field) {
    size_t start = end;
    while (start > 0 && name[start - 1] >= '0' && name[start - 1] <= '9') --start;
    if (start == end || start == 0 || name[start - 1] != '.') return false;
    end = start - 1;
  }
  return end > 0;
}

// Only the holder of the save folder runs this, so no other copy is writing there.
void remove_stale_temporaries(const std::string& dir) {
  DIR* d = ::opendir(dir.c_str());
  if (!d) return;
  while (dirent* e = ::readdir(d))
    if (is_write_temporary(e->d_name)) ::unlink(join(dir, e->d_name).c_str());
  ::closedir(d);
}

// The lock file, made when it is missing. The lock needs only a descriptor: a lock file this
// user may not write (made by another member of a group that shares the program folder, or a
// stale one of another account) is opened for reading. In a folder a group shares (its
// set-group-ID bit), a new lock file is the group's to write too, as the folder is.
int open_lock_file(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd >= 0) {
    struct stat dir;
    if (::stat(save_dir().c_str(), &dir) == 0 && (dir.st_mode & S_ISGID) != 0) ::fchmod(fd, 0664);
    return fd;
  }
  int err = errno;
  if (err == EEXIST) {
    fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    err = errno;
  }
  if (fd < 0 && (err == EACCES || err == EPERM || err == EROFS)) {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0 && errno != ENOENT) err = errno;
  }
  if (fd < 0) errno = err;
  return fd;
}

// The run's claim on the save folder (claim_save_folder). The lock lives on the lock file's
// descriptor, so a lock file removed mid-run (alone, or with the whole folder) leaves the run
// holding a lock on nothing: a second copy started then would take the folder beside it.
enum class claim_state { none, held, lost };

// Save files up to this size are known by what they hold too, so that a copy of the folder put
// back unchanged is the run's whatever the numbers of its files; larger ones (screenshots) by
// their size and time alone, which a copy that keeps times (cp -a) keeps too.
constexpr off_t HASHED_UP_TO = off_t{1} << 20;

// What a file holds, in 64 bits: eight bytes a step (a full save folder is read at the claim),
// each word mixed in and the whole stirred at the end. It tells a changed file from the run's,
// not a file made on purpose to match.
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

// The hash of the regular file at `path`; false where it is larger than HASHED_UP_TO or cannot
// be read whole.
bool file_hash(const std::string& path, uint64_t& out) {
  const auto stream = open_plain_resolved(path);
  std::vector<uint8_t> bytes;
  if (!stream || stream->size() > HASHED_UP_TO || !read_all(stream.get(), bytes) ||
      static_cast<int64_t>(bytes.size()) != stream->size())
    return false;
  out = bytes_hash(bytes.data(), bytes.size());
  return true;
}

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
entry_seen seen_of(const struct stat& st) {
  return {st.st_dev, st.st_ino, st.st_size, int64_t{st.st_mtim.tv_sec} * 1000000000 + st.st_mtim.tv_nsec,
          S_ISDIR(st.st_mode)};
}

// What the run holds of its save files (hold_run_file), by held_key.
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
// put beside the run's result.dat never stands in for it once result.dat goes.
std::map<std::string, std::string> g_disk_name;  // under g_held_mutex

std::string file_name_of(const std::string& path) { return path.substr(path.find_last_of("\\/") + 1); }

bool right_in_save_folder(const std::string& key) {
  return in_save_folder(key) && std::count(key.begin(), key.end(), '/') == 1;
}

// The run read or saved the file at `target` (or, "", it is gone from there).
void note_disk_name(const std::string& game_path, const std::string& target) {
  const std::string key = held_key(game_path);
  if (!right_in_save_folder(key)) return;
  std::lock_guard<std::mutex> lock(g_held_mutex);
  if (target.empty())
    g_disk_name.erase(key);
  else
    g_disk_name[key] = file_name_of(target);
}

// The name on disk of the run's file; "" where the run has neither read nor saved it there.
std::string save_file_on_disk(const std::string& rel) {
  // `rel` is normalised: a path of the save folder starts "save/" in some case.
  if (rel.size() <= 5 || rel[4] != '/' || !ascii_iequal(rel.substr(0, 4), "save")) return {};
  const std::string key = held_key(rel);
  std::lock_guard<std::mutex> lock(g_held_mutex);
  const auto at = g_disk_name.find(key);
  return at == g_disk_name.end() ? std::string() : at->second;
}

save_file_player g_player_of;  // under g_held_mutex

struct save_claim {
  claim_state state = claim_state::none;
  int fd = -1;
  // The folder claimed, kept open while the run lives: a folder removed and made again can get
  // the same number, but never while this one is still open.
  int dir_fd = -1;
  std::string dir;        // the folder claimed, as a full path
  std::string lock_path;  // its lock file
  bool with_parents = false;  // the user's folder: made with the folders above it
  dev_t folder_dev = 0;
  ino_t folder_ino = 0;
  dev_t lock_dev = 0;  // the lock file locked, as it was when claimed
  ino_t lock_ino = 0;
  // Every entry of the folder (but the lock file and the temporary files of a save) as the run
  // last saw it: when it claimed the folder, and at each of its reads and writes there since.
  std::map<std::string, entry_seen> seen;
  std::string told;  // the line said of the folder while it is not had, said once
  bool refilling = false;  // writing back: the writes go into the folder just checked
};
save_claim g_claim;
std::function<void()> g_look_hook;  // under g_claim_mutex
// Writes may come from more than one thread; a refill writes from inside the check.
std::recursive_mutex g_claim_mutex;

// The folder's entries as they stand, by name; with what each holds where `hashed`.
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

// The entry of the claimed folder that `target` lies in, as it stands now: the run has seen it,
// holding `data` where it has just written that, else what a read of it finds.
void note_seen(const std::string& target, const void* data = nullptr, size_t size = 0) {
  std::lock_guard<std::recursive_mutex> lock(g_claim_mutex);
  if (g_claim.state != claim_state::held || g_claim.dir.empty()) return;
  const std::string prefix = g_claim.dir + "/";
  if (target.compare(0, prefix.size(), prefix) != 0) return;
  const std::string name = target.substr(prefix.size(), target.find('/', prefix.size()) - prefix.size());
  if (name.empty()) return;
  struct stat st {};
  if (::lstat((prefix + name).c_str(), &st) != 0) {
    g_claim.seen.erase(name);
    return;
  }
  entry_seen seen = seen_of(st);
  entry_seen& was = g_claim.seen[name];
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

// Locks the lock file at `path`; the descriptor, or -1 with errno (EWOULDBLOCK: another copy
// holds it).
int lock_save_folder(const std::string& path) {
  const int fd = open_lock_file(path);
  if (fd < 0) return -1;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int err = errno;
    ::close(fd);
    errno = err;
    return -1;
  }
  return fd;
}

// True while another process holds the lock file there, as the system lists the locks it holds.
// Asked without taking a lock (a shared one would turn away a copy starting on that folder right
// then) and without making the file: a folder that is not the run's gets nothing from it. Where
// the list cannot be read, the lock the run then tries finds a holder all the same.
bool locked_elsewhere(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  FILE* f = std::fopen("/proc/locks", "re");
  if (!f) {
    if (g_look_hook) g_look_hook();
    return false;
  }
  const long self = static_cast<long>(::getpid());
  bool held = false;
  char line[512];
  while (!held && std::fgets(line, sizeof line, f)) {
    // "1: FLOCK  ADVISORY  WRITE 2503 fe:00:10952877 0 EOF"; a waiter's line has "->" for its kind.
    char kind[16] = {};
    long pid = 0;
    unsigned maj = 0, min = 0;
    unsigned long long ino = 0;
    if (std::sscanf(line, "%*d: %15s %*s %*s %ld %x:%x:%llu", kind, &pid, &maj, &min, &ino) != 5) continue;
    held = std::strcmp(kind, "FLOCK") == 0 && pid != self && maj == major(st.st_dev) && min == minor(st.st_dev) &&
           ino == static_cast<unsigned long long>(st.st_ino);
  }
  // The look's work is done but for closing the list: whatever it took (a lock, say) it still has.
  if (g_look_hook) g_look_hook();
  std::fclose(f);
  return held;
}

void note_claimed(int fd) {
  if (g_claim.fd >= 0 && g_claim.fd != fd) ::close(g_claim.fd);
  g_claim.fd = fd;
  g_claim.state = claim_state::held;
  g_claim.told.clear();
  struct stat st {};
  if (::fstat(fd, &st) == 0) {
    g_claim.lock_dev = st.st_dev;
    g_claim.lock_ino = st.st_ino;
  }
  const int dir_fd = ::open(g_claim.dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir_fd >= 0 && ::fstat(dir_fd, &st) == 0) {
    if (g_claim.dir_fd >= 0) ::close(g_claim.dir_fd);
    g_claim.dir_fd = dir_fd;
    g_claim.folder_dev = st.st_dev;
    g_claim.folder_ino = st.st_ino;
  } else if (dir_fd >= 0) {
    ::close(dir_fd);
  }
}

// The run does not have its folder: says `line` unless it was the last thing said of it.
bool not_had(const std::string& line) {
  if (g_claim.fd >= 0) ::close(g_claim.fd);
  g_claim.fd = -1;
  g_claim.state = claim_state::lost;
  if (g_claim.told != line) std::fputs(line.c_str(), stderr);
  g_claim.told = line;
  return false;
}

// "a", "a and b", "a, b and c".
std::string listed(const std::vector<std::string>& names) {
  std::string out;
  for (size_t i = 0; i < names.size(); ++i) {
    if (i > 0) out += i + 1 == names.size() ? " and " : ", ";
    out += names[i];
  }
  return out;
}

// What a write back of the run's files came to, by file name.
struct write_back {
  std::vector<std::string> lacked;  // written: the folder did not have them
  std::vector<std::string> waited;  // written: their last save had not gone in
  // Could not be written, with the system's reason: those to be said (not said before in this spell).
  std::vector<std::pair<std::string, std::string>> failed;
  size_t failing = 0;  // could not be written, said before or not
  size_t lacking = 0;  // the folder lacked them, written or not
  size_t held = 0;     // files the run holds that may be written
  size_t written() const { return lacked.size() + waited.size(); }
};

// The names of the folder's entries, as they are on disk.
std::set<std::string> names_in(const std::string& dir) {
  std::set<std::string> out;
  DIR* d = ::opendir(dir.c_str());
  if (!d) return out;
  while (dirent* e = ::readdir(d)) out.insert(e->d_name);
  ::closedir(d);
  return out;
}

// Writes the run's files into the save folder `dir`: all of them (`all`), or those it lacks, by
// the name the run knows each by on disk, and those whose last save did not go in; never `skip`
// (the file being saved) nor a file kept as it is (what the run has of it is made up, or not the
// player's). A file the folder lacks goes back under the game's own name. A failure is put in
// `failed` where `tell_all`, or where it was not said since the file's last write that went in.
write_back write_back_held(const std::string& dir, bool all, const std::string& skip = {}, bool tell_all = true) {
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
  };
  std::vector<to_write> files;
  {
    std::lock_guard<std::mutex> lock(g_held_mutex);
    for (const auto& [key, file] : g_held) {
      if (key == skip || is_kept(key)) continue;
      ++out.held;
      const auto named = g_disk_name.find(key);
      const bool lacking = !there.count(named == g_disk_name.end() ? file_name_of(file.game_path) : named->second);
      if (all || lacking || !file.went_in) files.push_back({key, file, lacking});
    }
  }
  for (const auto& [key, file, lacking] : files) {
    const std::string own_name = file_name_of(file.game_path);
    if (lacking) {
      ++out.lacking;
      note_disk_name(key, own_name);
    }
    std::string why;
    const bool ok = write_file_atomic(file.game_path, file.bytes.data(), file.bytes.size(), &why);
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
      (lacking || all ? out.lacked : out.waited).push_back(own_name);
      continue;
    }
    ++out.failing;
    if (say) out.failed.emplace_back(own_name, why.empty() ? "it could not be written" : why);
  }
  std::sort(out.lacked.begin(), out.lacked.end());
  std::sort(out.waited.begin(), out.waited.end());
  return out;
}

bool failing_told(const std::string& key) {
  std::lock_guard<std::mutex> lock(g_held_mutex);
  const auto at = g_held.find(key);
  return at != g_held.end() && at->second.told_failing;
}

// What a write back wrote: "every save file it holds", or the files and why each was written.
std::string written_clause(const write_back& back, const char* when) {
  if (back.waited.empty() && back.failing == 0 && back.lacked.size() == back.held) return "every save file it holds";
  std::vector<std::string> names = back.lacked;
  names.insert(names.end(), back.waited.begin(), back.waited.end());
  std::sort(names.begin(), names.end());
  const std::string why = back.waited.empty()  ? "the folder lacked"
                          : back.lacked.empty() ? std::string("it could not save there ") + when
                                                : std::string("the folder lacked or it could not save there ") + when;
  return "the save files it holds that " + why + ": " + listed(names);
}

// "a and b: reason; c: other reason": what could not be written back, by reason.
std::string failures_clause(const write_back& back) {
  std::map<std::string, std::vector<std::string>> by_reason;
  for (const auto& [name, why] : back.failed) by_reason[why].push_back(name);
  std::string out;
  for (auto& [why, names] : by_reason) {
    std::sort(names.begin(), names.end());
    out += (out.empty() ? "" : "; ") + listed(names) + ": " + why;
  }
  return out;
}

const char* const AFRESH = " (to start afresh, remove it while the game is not running)";

// At each save into the folder the run holds, before it: what the folder lacks of the run's files,
// or whose last save did not go in, is written back, with one line. A file that cannot be written
// is said once, and tried again at each save until it goes in. Nothing missing or waiting: nothing
// written.
void write_back_into_held_folder(const std::string& saving) {
  g_claim.refilling = true;
  const write_back back = write_back_held(g_claim.dir, false, saving, false);
  g_claim.refilling = false;
  if (back.written() == 0 && back.failed.empty()) return;
  std::string line = "taliverne: this run ";
  if (back.written() > 0) {
    line += "wrote back into the save folder " + g_claim.dir + " " + written_clause(back, "before");
    if (!back.failed.empty()) line += "; it could not write back " + failures_clause(back);
  } else {
    line += "could not write back into the save folder " + g_claim.dir + " " + failures_clause(back);
  }
  if (!back.failed.empty()) line += ", and tries again at each save";
  if (back.written() > 0) line += AFRESH;
  std::fputs((line + "\n").c_str(), stderr);
}

// Whether quitting now would leave this player's whole record behind: the folder at `dir` holds
// another player's play data, or none, where the run holds a file that names its player.
enum class left_behind { nothing_but_changes, record_to_another, record_to_a_new_player };
left_behind record_left_behind(const std::string& dir) {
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
    const std::string name = find_icase(dir, file_name_of(game_path));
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

// The save folder claimed once more after it, or its lock file, went away mid-run. What stands
// at its place decides:
// - nothing: the folder is made again as start-up makes it and claimed before anything is
//   written into it;
// - a folder with no save file in it, or with this run's alone (each as the run last saw it, or
//   holding what it last held): claimed;
// - the run's own folder with its files as the run last saw them: locked again;
// - a folder holding a save file the run did not last read or write (put back by the player after
//   changes, made by another copy, behind a link; or the run's own after another copy held it):
//   left as it is, nothing written there, and said once. Once it is gone the run makes its folder
//   again.
// A folder had again gets what the run holds that it lacks or that did not go in meanwhile, and
// one line says so; the run's own folder that lacks nothing is taken again without a word.
// Where the folder cannot be had, says why once and refuses the write; each later save tries
// again. Before a save (`saving`: the file's held_key) that file is left to the save itself, which
// says so where it fails.
bool claim_again(const std::string* saving = nullptr) {
  const std::string& dir = g_claim.dir;
  struct stat st {};
  bool made = false;
  if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    const int err = make_save_folder(dir, g_claim.with_parents);
    if (err != 0)
      return not_had("taliverne: the save folder " + dir + " went away while the game ran and cannot be made again (" +
                     std::strerror(err) + "); this run saves nothing more until it can be\n");
    made = true;
    if (::stat(dir.c_str(), &st) != 0) return not_had("");
  }
  const bool own = st.st_dev == g_claim.folder_dev && st.st_ino == g_claim.folder_ino;
  // The run's own folder with the lock file it locked: moved away and back, not emptied.
  struct stat lock_st {};
  const bool own_lock = own && ::lstat(g_claim.lock_path.c_str(), &lock_st) == 0 &&
                        lock_st.st_dev == g_claim.lock_dev && lock_st.st_ino == g_claim.lock_ino;
  const std::string what = !own       ? " went away while the game ran"
                           : own_lock ? " went away while the game ran and is back"
                                      : " lost its lock file while the game ran";
  const auto leave = [&] {
    std::string out =
        "; this run leaves it as it is and saves nothing into it. Moving that folder away keeps both: this run "
        "then makes its folder again with everything it holds, and the folder moved stays as it is. ";
    const left_behind cost = record_left_behind(dir);
    if (cost == left_behind::nothing_but_changes)
      return out + "Quitting now leaves what this run holds since the folder went unsaved, and the next start "
                   "plays with what that folder holds\n";
    return out + "Quitting now leaves this player's whole record behind (experience, chips, equipment, "
                 "achievements, settings and server address): that folder holds " +
           (cost == left_behind::record_to_another
                ? "another player's play data, and the next start is that player\n"
                : "no play data of this player's, and the next start is a new player\n");
  };
  const auto held_elsewhere = [&] {
    return not_had("taliverne: the save folder " + dir + what + ", and another copy of the game holds " +
                   (own ? "it now" : "the folder now in its place") + "; this run saves nothing there while it does\n");
  };
  if (locked_elsewhere(g_claim.lock_path)) return held_elsewhere();
  // Whether everything in it is the run's: as the run last saw it, or holding what it last held (a
  // copy of the run's file, another number, the same bytes); whether it holds anything.
  const auto runs_alone = [&](bool& empty) {
    const std::map<std::string, entry_seen> there = list_save_folder(dir, false);
    empty = there.empty();
    for (auto [name, now] : there) {
      const auto at = g_claim.seen.find(name);
      if (at == g_claim.seen.end()) return false;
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
  };
  bool empty = true;
  if (!runs_alone(empty)) {
    if (own)
      return not_had("taliverne: the save folder " + dir + what +
                     ", and the save files in it have changed since (another copy of the game saved there, or they "
                     "were changed by hand)" + leave());
    return not_had("taliverne: the save folder " + dir + what +
                   ", and the folder now in its place holds save files other than those this run last read or saved "
                   "(another copy's, the player's put back after changes, or changed by hand)" + leave());
  }
  const int fd = lock_save_folder(g_claim.lock_path);
  if (fd < 0) {
    const int err = errno ? errno : EIO;
    if (err == EWOULDBLOCK) return held_elsewhere();
    return not_had("taliverne: the save folder " + dir + what + (own ? " and it cannot be locked again (" : " and the folder now in its place cannot be claimed (") +
                   std::strerror(err) + "); this run saves nothing there until it can be\n");
  }
  // Another copy may have saved there between the look and the lock.
  if (!runs_alone(empty)) {
    ::close(fd);
    return claim_again(saving);
  }
  note_claimed(fd);
  if (empty) g_claim.seen.clear();
  g_claim.refilling = true;
  const write_back back = write_back_held(dir, false, saving ? *saving : std::string());
  g_claim.refilling = false;
  // Only the lock file went, or the folder was moved away and back: nothing to tell.
  if (own && back.written() == 0 && back.failed.empty()) return true;
  std::string took;
  if (made)
    took = "this run made it again";
  else if (own)
    took = "this run locked it again";
  else if (empty)
    took = "this run took the empty folder put in its place";
  else
    took = "this run took the folder put in its place, which holds only its own save files";
  std::string wrote;
  if (back.written() > 0)
    wrote = ", and wrote back " + written_clause(back, "meanwhile");
  else if (back.failed.empty())
    wrote = ", as it left them";
  if (!back.failed.empty())
    wrote += (back.written() > 0 ? "; it could not write back " : ", but could not write back ") +
             failures_clause(back) + ", and tries again at each save";
  // Emptied in place: the files went with the lock file.
  const std::string went =
      own && !own_lock && back.lacking > 0 ? " lost its lock file and save files while the game ran" : what;
  std::fprintf(stderr, "taliverne: the save folder %s%s; %s%s%s\n", dir.c_str(), went.c_str(), took.c_str(),
               wrote.c_str(), AFRESH);
  return true;
}

// Before a read or a write in the save folder: true while the run holds its claim, checked with
// a stat of the lock file against the file locked; false where the folder went away and could
// not be had again (see claim_again). Before a save (`saving`: the file's held_key), what the
// folder lacks of the run's files is written back first. A run that never claimed it (start-up
// could not lock it) is not held to it.
bool save_folder_claimed(const std::string* saving = nullptr) {
  std::lock_guard<std::recursive_mutex> lock(g_claim_mutex);
  if (g_claim.state == claim_state::none || g_claim.refilling) return true;
  if (g_claim.state == claim_state::held) {
    struct stat on_disk {};
    if (::stat(g_claim.lock_path.c_str(), &on_disk) == 0 && on_disk.st_dev == g_claim.lock_dev &&
        on_disk.st_ino == g_claim.lock_ino) {
      if (saving) write_back_into_held_folder(*saving);
      return true;
    }
  }
  return claim_again(saving);
}

}  // namespace

save_folder_choice choose_save_folder() {
  save_folder_choice c;
  set_saving(true);
  set_save_dir("");
  // Beside the program first, where existing saves are; a program folder that cannot be
  // written keeps no saves even in a "save" folder someone made writable there.
  const std::string beside = save_dir();
  const std::string base = base_dir();
  int why = 0;
  if (!folder_writable(base))
    c.refused.push_back({base, errno, true});
  else if ((why = make_save_folder(beside, false)) != 0)
    c.refused.push_back({beside, why, false});
  else {
    c.dir = beside;
    c.usable = true;
    return c;
  }
  const std::string moved = user_save_dir();
  if (!moved.empty() && (why = make_save_folder(moved, true)) == 0) {
    set_save_dir(moved);
    c.dir = moved;
    c.moved = c.usable = true;
    return c;
  }
  c.refused.push_back({moved, moved.empty() ? ENOENT : why, false});
  // Nothing can be saved: the game plays on reading what there is.
  c.moved = !is_dir(beside) && !moved.empty() && is_dir(moved);
  set_save_dir(c.moved ? moved : std::string());
  c.dir = save_dir();
  set_saving(false);
  return c;
}

void set_save_dir(const std::string& dir) {
  std::lock_guard<std::mutex> lock(g_save_mutex);
  g_save_dir = dir;
}

std::string user_save_dir() {
  const std::string home = user_data_home();
  return home.empty() ? std::string() : join(home, "taliverne/save");
}

void set_saving(bool on) { g_saving = on; }

bool saving() { return g_saving; }

std::string save_dir() {
  {
    std::lock_guard<std::mutex> lock(g_save_mutex);
    if (!g_save_dir.empty()) return g_save_dir;
  }
  return resolve_path("save");
}

bool claim_save_folder(bool* held_elsewhere, int* error) {
  if (held_elsewhere) *held_elsewhere = false;
  if (error) *error = 0;
  const std::string path = resolve_path(SAVE_LOCK_FILE);
  if (path.empty()) {
    if (error) *error = EINVAL;
    return false;
  }
  // Kept open for the life of the process: the system drops the lock when it ends, however
  // it ends.
  std::lock_guard<std::recursive_mutex> claim_lock(g_claim_mutex);
  if (g_claim.fd >= 0) return true;
  const int fd = lock_save_folder(path);
  if (fd < 0) {
    if (held_elsewhere) *held_elsewhere = errno == EWOULDBLOCK;
    if (error) *error = errno;
    return false;
  }
  g_claim.dir = save_dir();
  g_claim.lock_path = path;
  {
    // The user's folder, made with the folders above it; the one beside the program alone.
    std::lock_guard<std::mutex> lock(g_save_mutex);
    g_claim.with_parents = !g_save_dir.empty();
  }
  note_claimed(fd);
  if (saving()) remove_stale_temporaries(save_dir());
  g_claim.seen = list_save_folder(g_claim.dir, true);
  return true;
}

void set_look_hook_for_tests(std::function<void()> hook) {
  std::lock_guard<std::recursive_mutex> lock(g_claim_mutex);
  g_look_hook = std::move(hook);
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

void set_save_file_player(save_file_player who) {
  std::lock_guard<std::mutex> lock(g_held_mutex);
  g_player_of = std::move(who);
}

bool save_folder_held() {
  std::lock_guard<std::recursive_mutex> lock(g_claim_mutex);
  return g_claim.state != claim_state::lost;
}

void let_go_of_save_folder_for_tests() {
  std::lock_guard<std::recursive_mutex> lock(g_claim_mutex);
  if (g_claim.fd >= 0) ::close(g_claim.fd);
  if (g_claim.dir_fd >= 0) ::close(g_claim.dir_fd);
  g_claim = save_claim{};
}

void set_archive_opener(ArchiveOpener opener) {
  std::lock_guard<std::mutex> lock(g_opener_mutex);
  g_opener = std::move(opener);
}

std::string normalise_rel_path(const std::string& game_path) {
  if (game_path.empty() || game_path.find('\0') != std::string::npos) return {};
  std::string p = game_path;
  std::replace(p.begin(), p.end(), '\\', '/');
  if (p[0] == '/') return {};
  // A drive letter ("C:/...") is an absolute Windows path.
  if (p.size() >= 2 && p[1] == ':' &&
      ((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z')))
    return {};
  std::vector<std::string> kept;
  for (const std::string& part : split_rel(p)) {
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (kept.empty()) return {};
      kept.pop_back();
      continue;
    }
    kept.push_back(part);
  }
  std::string out;
  for (const std::string& part : kept) {
    if (!out.empty()) out += '/';
    out += part;
  }
  return out;
}

std::string resolve_path(const std::string& game_path) {
  std::string rel = normalise_rel_path(game_path);
  if (rel.empty()) return {};
  const std::string on_disk = save_file_on_disk(rel);
  std::string base = base_dir();
  if (in_moved_save_folder(rel, base)) {
    if (rel.empty()) return base;
  }
  std::string exact = join(base, rel);
  if (path_exists(exact)) return exact;
  // A save file of the run is the one it read or saved, not another whose name differs in case.
  if (!on_disk.empty()) return join(save_dir(), on_disk);
  // Walk the components, taking each one's case-insensitive match where the exact name
  // is missing; once nothing matches, the rest stays as written (a file to be created).
  std::string cur = base;
  bool matching = true;
  for (const std::string& part : split_rel(rel)) {
    if (matching) {
      std::string cand = join(cur, part);
      if (path_exists(cand)) {
        cur = cand;
        continue;
      }
      std::string found = find_icase(cur, part);
      if (!found.empty()) {
        cur = join(cur, found);
        continue;
      }
      matching = false;
    }
    cur = join(cur, part);
  }
  return cur;
}

std::unique_ptr<ReadStream> open_read(const std::string& game_path) {
  std::string rel = normalise_rel_path(game_path);
  if (rel.empty()) return nullptr;
  ArchiveOpener opener;
  {
    std::lock_guard<std::mutex> lock(g_opener_mutex);
    opener = g_opener;
  }
  if (opener) {
    if (auto s = opener(rel)) return s->refused() ? nullptr : std::move(s);
  }
  if (in_save_folder(rel)) return open_plain(rel);
  return open_plain_resolved(resolve_path(rel));
}

std::unique_ptr<ReadStream> open_plain(const std::string& game_path, plain_read* status) {
  if (in_save_folder(game_path)) {
    // A save folder the run does not hold now (gone and not made again, another copy's, one put
    // in its place) is nothing of the run's: its files read as not there, and the reader goes on
    // with what the run has.
    if (!save_folder_claimed()) {
      if (status) *status = plain_read::missing;
      return nullptr;
    }
    const std::string path = resolve_path(game_path);
    auto stream = open_plain_resolved(path, status);
    if (stream) {
      note_seen(path);
      note_disk_name(game_path, path);
    }
    return stream;
  }
  return open_plain_resolved(resolve_path(game_path), status);
}

bool read_file(const std::string& game_path, std::vector<uint8_t>& out) {
  auto s = open_read(game_path);
  if (!s) {
    out.clear();
    return false;
  }
  return read_all(s.get(), out);
}

bool read_plain_file(const std::string& game_path, std::vector<uint8_t>& out) {
  return read_plain(game_path, out) == plain_read::ok;
}

plain_read read_plain(const std::string& game_path, std::vector<uint8_t>& out) {
  plain_read status = plain_read::unreadable;
  auto s = open_plain(game_path, &status);
  if (!s) {
    out.clear();
    return status;
  }
  read_all(s.get(), out);
  return plain_read::ok;
}

void set_open_refusal_for_tests(std::function<bool(const std::string& path)> refuse) {
  std::lock_guard<std::mutex> lock(g_refuse_mutex);
  g_refuse_open = std::move(refuse);
}

void set_write_refusal_for_tests(std::function<bool(const std::string& path)> refuse) {
  std::lock_guard<std::mutex> lock(g_refuse_mutex);
  g_refuse_write = std::move(refuse);
}

int file_open(const std::string& game_path) {
  auto s = open_read(game_path);
  if (!s) return 0;
  auto f = std::make_shared<OpenFile>();
  f->stream = std::move(s);
  std::lock_guard<std::mutex> lock(g_handles_mutex);
  // Handles stay positive; skip any still in use after a wrap.
  for (int tries = 0; tries < 1 << 20; ++tries) {
    int h = g_next_handle;
    g_next_handle = g_next_handle >= 0x3fffffff ? 1 : g_next_handle + 1;
    if (!g_handles.count(h)) {
      g_handles[h] = std::move(f);
      return h;
    }
  }
  return 0;
}

int file_gets(char* buf, int size, int handle) {
  if (!buf || size < 2) return -1;
  auto f = find_handle(handle);
  if (!f) {
    buf[0] = '\0';
    return -1;
  }
  std::string line;
  if (!f->line(line, static_cast<size_t>(size - 1))) {
    buf[0] = '\0';
    return -1;
  }
  std::memcpy(buf, line.data(), line.size());
  buf[line.size()] = '\0';
  return static_cast<int>(line.size());
}

bool file_getline(std::string& line, int handle) {
  auto f = find_handle(handle);
  if (!f) {
    line.clear();
    return false;
  }
  return f->line(line, std::string::npos);
}

size_t file_read(void* dst, size_t n, int handle) {
  auto f = find_handle(handle);
  if (!f || !dst) return 0;
  auto* out = static_cast<uint8_t*>(dst);
  size_t done = std::min(n, f->available());
  if (done) std::memcpy(out, f->buf.data() + f->pos, done);
  f->skip(done);
  if (done < n && !f->stream_end) {
    size_t r = f->stream->read(out + done, n - done);
    if (r == 0) f->stream_end = true;
    f->consumed += static_cast<int64_t>(r);
    done += r;
  }
  return done;
}

bool file_eof(int handle) {
  auto f = find_handle(handle);
  if (!f) return true;
  return f->peek(0) < 0;
}

void file_close(int handle) {
  std::lock_guard<std::mutex> lock(g_handles_mutex);
  g_handles.erase(handle);
}

namespace {

bool write_file_atomic_unwatched(const std::string& game_path, const void* data, size_t size, std::string* why);

}  // namespace

bool write_file_atomic(const std::string& game_path, const void* data, size_t size, std::string* why) {
  const bool ok = write_file_atomic_unwatched(game_path, data, size, why);
  if (!ok || !in_save_folder(game_path)) return ok;
  std::lock_guard<std::recursive_mutex> lock(g_claim_mutex);
  const std::string target = resolve_path(game_path);
  note_seen(target, data, size);
  note_disk_name(game_path, target);
  return ok;
}

namespace {

bool write_file_atomic_unwatched(const std::string& game_path, const void* data, size_t size, std::string* why) {
  if (!saving() && in_save_folder(game_path)) return false;
  // A save folder that went away mid-run is made again and claimed first (its one line says
  // so), or, where it cannot be, takes nothing and says no more.
  std::string unsaid;
  if (in_save_folder(game_path)) {
    const std::string key = held_key(game_path);
    if (!save_folder_claimed(&key)) return false;
    // The file's failure was said in this spell (a write back of it, or its last save): once.
    if (!why && failing_told(key)) why = &unsaid;
  }
  if (!data && size > 0) return write_failed(game_path, EINVAL, why);
  std::string target = resolve_path(game_path);
  if (target.empty()) return write_failed(game_path, EINVAL, why);
  if (is_dir(target)) return write_failed(target, EISDIR, why);
  if (write_refused_by_seam(target)) return write_failed(target, EACCES, why);
  // Said once when it was kept; the reason would be stale by now (the player may have made it
  // readable or removed it).
  if (is_kept(held_key(game_path))) return false;
  // A file that is there but cannot be read is the player's to sort out: writing over it
  // would lose whatever it holds.
  if (path_exists(target)) {
    const int fd = open_regular_fd(target, nullptr, nullptr);
    if (fd < 0) return write_failed(target, 0, why);
    ::close(fd);
  }
  // A name of this process and this write alone: another copy of the game, or another
  // thread, writing the same file never writes into the same temporary file.
  static std::atomic<unsigned> serial{0};
  const std::string tmp = target + "." + std::to_string(::getpid()) + "." +
                          std::to_string(serial.fetch_add(1)) + ".tmp";
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) return write_failed(target, errno, why);
  int err = 0;
  errno = 0;
  if (!write_all(fd, data, size) || ::fsync(fd) != 0) err = errno ? errno : EIO;
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err == 0 && ::rename(tmp.c_str(), target.c_str()) != 0) err = errno;
  if (err != 0) {
    ::unlink(tmp.c_str());
    return write_failed(target, err, why);
  }
  sync_dir_of(target);
  return true;
}

}  // namespace

bool file_exists(const std::string& game_path) {
  std::string p = resolve_path(game_path);
  return !p.empty() && is_regular(p);
}

void keep_unwritten(const std::string& game_path, const std::string& why) {
  const std::string key = held_key(game_path);
  if (key.empty()) return;
  std::lock_guard<std::mutex> lock(g_kept_mutex);
  g_kept[key] = why;
}

bool kept_unwritten(const std::string& game_path) {
  const std::string key = held_key(game_path);
  return !key.empty() && is_kept(key);
}

void release_unwritten(const std::string& game_path) {
  const std::string key = held_key(game_path);
  std::lock_guard<std::mutex> lock(g_kept_mutex);
  g_kept.erase(key);
}

void note_read_whole(const std::string& game_path) {
  const std::string key = held_key(game_path);
  if (key.empty()) return;
  std::lock_guard<std::mutex> lock(g_kept_mutex);
  g_read_whole.insert(key);
}

bool read_whole(const std::string& game_path) {
  const std::string key = held_key(game_path);
  std::lock_guard<std::mutex> lock(g_kept_mutex);
  return !key.empty() && g_read_whole.count(key) != 0;
}

void forget_kept_for_tests() {
  {
    std::lock_guard<std::mutex> lock(g_kept_mutex);
    g_kept.clear();
    g_read_whole.clear();
  }
  std::lock_guard<std::mutex> lock(g_held_mutex);
  g_held.clear();
  g_disk_name.clear();
}

std::string unreadable_reason(const std::string& game_path) {
  const std::string p = resolve_path(game_path);
  if (p.empty()) return std::strerror(EINVAL);
  struct stat st;
  if (::stat(p.c_str(), &st) != 0) return std::strerror(errno);
  if (S_ISDIR(st.st_mode)) return "a folder stands in its place";
  if (!S_ISREG(st.st_mode)) return "it is not a plain file";
  if (refused_by_seam(p)) return std::strerror(EACCES);
  const int fd = ::open(p.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::strerror(errno);
  ::close(fd);
  return "it could not be read";
}

bool name_taken(const std::string& game_path) {
  const std::string p = resolve_path(game_path);
  struct stat st;
  return !p.empty() && ::lstat(p.c_str(), &st) == 0;
}

bool make_dir(const std::string& game_path) {
  std::string rel = normalise_rel_path(game_path);
  if (rel.empty()) return false;
  if (!saving() && in_save_folder(rel)) return true;
  std::string cur = base_dir();
  if (in_moved_save_folder(rel, cur)) {
    if (!make_dirs_along(cur)) return false;
    if (rel.empty()) return true;
  }
  for (const std::string& part : split_rel(rel)) {
    std::string cand = join(cur, part);
    if (!path_exists(cand)) {
      std::string found = find_icase(cur, part);
      if (!found.empty()) cand = join(cur, found);
    }
    if (!is_dir(cand) && ::mkdir(cand.c_str(), 0755) != 0 && errno != EEXIST) return false;
    if (!is_dir(cand)) return false;
    cur = cand;
  }
  return true;
}

bool copy_file(const std::string& from_game_path, const std::string& to_game_path, std::string* why) {
  std::vector<uint8_t> data;
  if (!read_plain_file(from_game_path, data)) return false;
  return write_file_atomic(to_game_path, data.data(), data.size(), why);
}

bool move_file(const std::string& from_game_path, const std::string& to_game_path, std::string* why) {
  if (!saving() && (in_save_folder(from_game_path) || in_save_folder(to_game_path))) return false;
  const std::string from = resolve_path(from_game_path);
  const std::string to = resolve_path(to_game_path);
  const auto failed = [&](int err) {
    if (why)
      *why = std::strerror(err);
    else
      std::fprintf(stderr, "taliverne: cannot move %s to %s: %s\n",
                   from.empty() ? from_game_path.c_str() : from.c_str(), to.empty() ? to_game_path.c_str() : to.c_str(),
                   std::strerror(err));
    return false;
  };
  if (from.empty() || to.empty()) return failed(EINVAL);
  struct stat st;
  if (::lstat(to.c_str(), &st) == 0) return failed(EEXIST);
  if (write_refused_by_seam(to) || write_refused_by_seam(from)) return failed(EACCES);
  if (::rename(from.c_str(), to.c_str()) != 0) return failed(errno);
  sync_dir_of(to);
  note_seen(from);
  note_seen(to);
  note_disk_name(from_game_path, "");
  note_disk_name(to_game_path, to);
  const std::string from_key = held_key(from_game_path), to_key = held_key(to_game_path);
  std::lock_guard<std::mutex> lock(g_kept_mutex);
  if (const auto it = g_kept.find(from_key); it != g_kept.end()) {
    g_kept[to_key] = it->second;
    g_kept.erase(from_key);
  }
  return true;
}

size_t MemoryStream::read(void* dst, size_t n) {
  const size_t k = std::min(n, bytes_.size() - pos_);
  std::memcpy(dst, bytes_.data() + pos_, k);
  pos_ += k;
  return k;
}

bool MemoryStream::seek(int64_t pos) {
  if (pos < 0 || static_cast<size_t>(pos) > bytes_.size()) return false;
  pos_ = static_cast<size_t>(pos);
  return true;
}

}  // namespace pf
