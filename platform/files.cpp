#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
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

#include "platform/file_layer.h"
#include "platform/system.h"

// Paths and streams: game paths resolved under the program folder (or the save folder in use),
// the readers and their handles, the atomic write and the files kept as they are. A read or a
// write in the save folder asks the claim first and tells the watch and the record after
// (platform/file_layer.h).
namespace pf {

namespace {

std::mutex g_opener_mutex;
ArchiveOpener g_opener;

}  // namespace

namespace file_layer {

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

bool is_dir(const std::string& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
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

}  // namespace file_layer

std::string lower_ascii(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

std::string file_name_of(const std::string& path) { return path.substr(path.find_last_of("\\/") + 1); }

namespace {

using namespace file_layer;

bool is_regular(const std::string& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

std::string file_layer::base_dir() {
  std::string d = program_dir();
  if (d.empty()) d = ".";
  while (d.size() > 1 && d.back() == '/') d.pop_back();
  return d;
}

namespace {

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

}  // namespace

std::unique_ptr<ReadStream> file_layer::open_plain_resolved(const std::string& path, plain_read* status) {
  int64_t size = 0;
  const int fd = open_regular_fd(path, status, &size);
  if (fd < 0) return nullptr;
  return std::make_unique<PlainStream>(fd, size);
}

bool file_layer::read_all(ReadStream* s, std::vector<uint8_t>& out) {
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

namespace {

using namespace file_layer;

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

}  // namespace

bool file_layer::save_folder_moved() {
  std::lock_guard<std::mutex> lock(g_save_mutex);
  return !g_save_dir.empty();
}

bool file_layer::make_dirs_along(const std::string& dir) {
  std::string cur;
  for (const std::string& part : split_rel(dir)) {
    if (part.empty()) continue;
    cur += "/" + part;
    if (!is_dir(cur) && ::mkdir(cur.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  return is_dir(dir);
}

namespace {

std::atomic<bool> g_saving{true};

}  // namespace

bool file_layer::in_save_folder(const std::string& game_path) {
  const std::string rel = normalise_rel_path(game_path);
  return !rel.empty() && ascii_iequal(rel.substr(0, rel.find('/')), "save");
}

// The game names its files in one case and the layer finds them on disk in any (PLAY_DATA.DAT is
// the run's play_data.dat), so a file keeps its place in every list whatever its case on disk.
std::string file_layer::held_key(const std::string& game_path) { return lower_ascii(normalise_rel_path(game_path)); }

namespace {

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

}  // namespace

bool file_layer::is_kept(const std::string& key) {
  std::lock_guard<std::mutex> lock(g_kept_mutex);
  return g_kept.count(key) != 0;
}

void file_layer::forget_kept_lists() {
  std::lock_guard<std::mutex> lock(g_kept_mutex);
  g_kept.clear();
  g_read_whole.clear();
}

bool file_layer::is_write_temporary(const std::string& name) {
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


void set_save_dir(const std::string& dir) {
  std::lock_guard<std::mutex> lock(g_save_mutex);
  g_save_dir = dir;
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


using namespace file_layer;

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
  bool spelled_so = false;
  const std::string on_disk = run_disk_name(rel, &spelled_so);
  std::string base = base_dir();
  if (in_moved_save_folder(rel, base)) {
    if (rel.empty()) return base;
  }
  // A save file of the run is the one it read or saved, not another whose name differs in case:
  // also where one spelled as the game names it is put beside it. A name spelled otherwise (the
  // game names no file two ways) goes by the exact name first.
  if (!on_disk.empty() && spelled_so) return join(save_dir(), on_disk);
  std::string exact = join(base, rel);
  if (path_exists(exact)) return exact;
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
    if (!before_save_read()) {
      if (status) *status = plain_read::missing;
      return nullptr;
    }
    const std::string path = resolve_path(game_path);
    auto stream = open_plain_resolved(path, status);
    if (stream) after_save_read(game_path, path);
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

bool write_file_atomic(const std::string& game_path, const void* data, size_t size, std::string* why) {
  const bool to_save_folder = in_save_folder(game_path);
  if (!saving() && to_save_folder) return false;
  // A save folder that went away mid-run is made again and claimed first (its one line says
  // so), or, where it cannot be, takes nothing and says no more.
  std::string unsaid;
  if (to_save_folder) {
    const std::string key = held_key(game_path);
    if (!before_save_write(key)) return false;
    // The file's failure was said in this spell (a write back of it, or its last save): once.
    if (!why && failure_told(key)) why = &unsaid;
  }
  const bool ok = write_unwatched(game_path, data, size, why);
  if (ok && to_save_folder) after_save_write(game_path, data, size);
  if (to_save_folder) after_save_attempt(ok);
  return ok;
}

bool file_layer::write_unwatched(const std::string& game_path, const void* data, size_t size, std::string* why) {
  if (!saving() && in_save_folder(game_path)) return false;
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
  after_save_move(from_game_path, to_game_path, from, to);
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
