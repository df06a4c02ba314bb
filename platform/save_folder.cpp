#include "platform/save_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>

#include "platform/file_layer.h"
#include "platform/files.h"
#include "platform/save_watch.h"

// Choosing the save folder and the run's claim on it: the lock, the look whether another copy
// holds a folder found in its place, claiming again a folder that went away. Every read and write
// of a save file asks the claim first (before_save_read, before_save_write) and tells it after
// (platform/file_layer.h).
namespace pf {

using namespace file_layer;

namespace {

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
  // last saw it.
  folder_watch watch;
  std::string told;  // the line said of the folder while it is not had, said once
  // Why the run does not have it, while it does not: for the line leaving says.
  leaving_unsaved::folder_state lost_as = leaving_unsaved::folder_state::had;
  std::string lost_reason;  // the system's reason it cannot be made or locked again
};
save_claim g_claim;
std::function<void()> g_look_hook;  // under g_claim_mutex
std::string g_lock_list = "/proc/locks";  // under g_claim_mutex: where the system lists its locks
// Writes may come from more than one thread; a refill writes from inside the check.
std::recursive_mutex g_claim_mutex;

// The run has seen the entry of its folder that `target` lies in, as it stands now (holding `data`
// where it has just written that).
void note_seen(const std::string& target, const void* data = nullptr, size_t size = 0) {
  std::lock_guard<std::recursive_mutex> lock(g_claim_mutex);
  if (g_claim.state != claim_state::held || g_claim.dir.empty()) return;
  g_claim.watch.note(g_claim.dir, target, data, size);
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
  FILE* f = std::fopen(g_lock_list.c_str(), "re");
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

save_folder_words g_words;  // under g_claim_mutex

// The line of a write back before a save, said once the save's outcome is known (after_save_attempt);
// with no save (`saving` null: a read), at once.
std::function<std::string(bool)> g_said_after_save;  // under g_claim_mutex

void say_after_save(const std::string* saving, std::function<std::string(bool)> line) {
  if (saving) {
    g_said_after_save = std::move(line);
    return;
  }
  const std::string said = line(true);
  if (!said.empty()) std::fputs(said.c_str(), stderr);
}

// The run does not have its folder (`why`, with the system's reason where there is one): says
// `line` unless it was the last thing said of it.
bool not_had(const std::string& line, leaving_unsaved::folder_state why, const std::string& reason = {}) {
  if (g_claim.fd >= 0) ::close(g_claim.fd);
  g_claim.fd = -1;
  g_claim.state = claim_state::lost;
  g_claim.lost_as = why;
  g_claim.lost_reason = reason;
  if (g_claim.told != line) std::fputs(line.c_str(), stderr);
  g_claim.told = line;
  return false;
}

// The save folder claimed once more after it, or its lock file, went away mid-run. What stands
// at its place decides:
// - nothing: the folder is made again as start-up makes it and claimed before anything is
//   written into it;
// - a folder with no save file in it, or with this run's alone (each as the run last saw it, or
//   holding a version the run had: folder_watch::runs_alone): claimed;
// - the run's own folder with its files as the run last saw them: locked again;
// - a folder holding a save file the run did not last read or write (put back by the player after
//   changes, made by another copy, behind a link; or the run's own after another copy held it):
//   left as it is, nothing written there, and said once. Once it is gone the run makes its folder
//   again.
// A folder had again gets what the run holds that it lacks or that did not go in meanwhile, and
// one line says so, naming too what it holds older that the write back cannot write; the run's own
// folder that lacks nothing is taken again without a word.
// Where the folder cannot be had, says why once and refuses the write; each later save tries
// again. Before a save (`saving`: the file's held_key) that file is left to the save itself, which
// says so where it fails. At leaving (`leaving`), what the write back into a folder had again came
// to is handed back there, every failure in it, and the line leaves the failures to leaving's own.
bool claim_again(const std::string* saving = nullptr, write_back* leaving = nullptr) {
  using folder_state = leaving_unsaved::folder_state;
  using event = save_folder_news::event;
  const std::string& dir = g_claim.dir;
  save_folder_news news;
  news.dir = dir;
  struct stat st {};
  bool made = false;
  if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    const int err = make_save_folder(dir, g_claim.with_parents);
    if (err != 0) {
      news.what = event::cannot_be_made;
      news.error = std::strerror(err);
      return not_had(worded(news), folder_state::cannot_be_made, news.error);
    }
    made = true;
    if (::stat(dir.c_str(), &st) != 0) return not_had("", folder_state::cannot_be_made, std::strerror(errno));
  }
  const bool own = st.st_dev == g_claim.folder_dev && st.st_ino == g_claim.folder_ino;
  // The run's own folder with the lock file it locked: moved away and back, not emptied.
  struct stat lock_st {};
  const bool own_lock = own && ::lstat(g_claim.lock_path.c_str(), &lock_st) == 0 &&
                        lock_st.st_dev == g_claim.lock_dev && lock_st.st_ino == g_claim.lock_ino;
  news.own = own;
  news.gone = !own ? save_folder_news::how_gone::went_away
              : own_lock ? save_folder_news::how_gone::went_away_and_is_back
                         : save_folder_news::how_gone::lost_lock_file;
  const auto held_elsewhere = [&] {
    news.what = event::held_elsewhere;
    return not_had(worded(news), folder_state::held_by_another_copy);
  };
  if (locked_elsewhere(g_claim.lock_path)) return held_elsewhere();
  folder_watch::judged found = g_claim.watch.runs_alone(dir, g_claim.dir_fd);
  if (!found.runs_alone) {
    news.what = event::not_the_runs;
    news.only_save_files = found.only_save_files;
    news.untold = found.untold;
    news.only_untold = found.only_untold;
    news.cost = record_left_behind(dir);
    return not_had(worded(news), folder_state::not_the_runs);
  }
  const int fd = lock_save_folder(g_claim.lock_path);
  if (fd < 0) {
    const int err = errno ? errno : EIO;
    if (err == EWOULDBLOCK) return held_elsewhere();
    news.what = event::cannot_be_locked;
    news.error = std::strerror(err);
    return not_had(worded(news), folder_state::cannot_be_locked, news.error);
  }
  // Another copy may have saved there between the look and the lock.
  std::vector<std::string> older = found.older;
  found = g_claim.watch.runs_alone(dir, g_claim.dir_fd);
  if (!found.runs_alone) {
    ::close(fd);
    return claim_again(saving, leaving);
  }
  older.insert(older.end(), found.older.begin(), found.older.end());
  note_claimed(fd);
  // A folder holding versions the run had before its last (the player's older copy put back) gets
  // what the run holds newer.
  const write_back back = write_back_held(dir, false, saving ? *saving : std::string(), true, !older.empty());
  if (leaving) *leaving = back;
  // Those it holds older that the write back cannot write (not in the record, or kept as they are):
  // the run's newer version is gone, and the line says so.
  if (!older.empty()) {
    const std::vector<std::string> writable = held_names();
    for (const std::string& name : older)
      if (!std::binary_search(writable.begin(), writable.end(), name)) news.left_older.push_back(name);
    std::sort(news.left_older.begin(), news.left_older.end());
    news.left_older.erase(std::unique(news.left_older.begin(), news.left_older.end()), news.left_older.end());
  }
  // What could not be written: said here at a save; at leaving, in the line leaving says.
  const bool failures_said_here = !leaving && !back.failed.empty();
  // Only the lock file went, or the folder was moved away and back: nothing to tell.
  if (own && back.written() == 0 && !failures_said_here && news.left_older.empty()) return true;
  news.what = event::had_again;
  news.took = made    ? save_folder_news::taken::made_again
              : own   ? save_folder_news::taken::locked_again
              : found.empty ? save_folder_news::taken::empty_folder
                            : save_folder_news::taken::only_its_own;
  // Emptied in place: the files went with the lock file.
  if (own && !own_lock && back.lacking > 0) news.gone = save_folder_news::how_gone::lost_lock_file_and_save_files;
  say_after_save(saving, [news, back, failures_said_here](bool save_went_in) {
    save_folder_news told = news;
    tell_write_back(told, back, save_went_in);
    if (!failures_said_here) told.failed.clear();
    return worded(told);
  });
  return true;
}

// The run holds its claim and the lock file it locked is still there (under g_claim_mutex).
bool still_held() {
  if (g_claim.state != claim_state::held) return false;
  struct stat on_disk {};
  return ::stat(g_claim.lock_path.c_str(), &on_disk) == 0 && on_disk.st_dev == g_claim.lock_dev &&
         on_disk.st_ino == g_claim.lock_ino;
}

// Before a read or a write in the save folder: true while the run holds its claim, checked with
// a stat of the lock file against the file locked; false where the folder went away and could
// not be had again (see claim_again). Before a save (`saving`: the file's held_key), what the
// folder lacks of the run's files is written back first. A run that never claimed it (start-up
// could not lock it) is not held to it.
bool save_folder_claimed(const std::string* saving = nullptr) {
  std::lock_guard<std::recursive_mutex> lock(g_claim_mutex);
  if (g_claim.state == claim_state::none) return true;
  if (still_held()) {
    if (saving) {
      const write_back back = write_back_into_held_folder(g_claim.dir, *saving);
      if (back.written() > 0 || !back.failed.empty())
        say_after_save(saving, [dir = g_claim.dir, back](bool save_went_in) {
          return worded(wrote_back_news(dir, back, save_went_in));
        });
    }
    return true;
  }
  return claim_again(saving);
}

}  // namespace

std::string file_layer::worded(const save_folder_news& news) {
  std::lock_guard<std::recursive_mutex> lock(g_claim_mutex);
  return g_words ? g_words(news) : std::string();
}

bool file_layer::before_save_read() { return save_folder_claimed(); }

leaving_unsaved write_back_before_leaving() {
  leaving_unsaved out;
  if (!saving()) return out;
  std::lock_guard<std::recursive_mutex> lock(g_claim_mutex);
  if (g_claim.state == claim_state::none) return out;
  out.dir = g_claim.dir;
  write_back back;
  if (still_held()) {
    back = write_back_leaving(g_claim.dir);
  } else if (!claim_again(nullptr, &back)) {
    // Nothing of the record is in a folder of the run's; of a folder left alone in its place, what
    // it holds as the run does is what the next start finds all the same.
    out.folder = g_claim.lost_as;
    const std::vector<std::string> unsaved = out.folder == leaving_unsaved::folder_state::not_the_runs
                                                 ? held_names_not_in(g_claim.dir)
                                                 : held_names();
    for (const std::string& name : unsaved) out.files.emplace_back(name, g_claim.lost_reason);
  }
  if (out.folder == leaving_unsaved::folder_state::had) {
    out.files = back.failed;
    std::sort(out.files.begin(), out.files.end());
  }
  if (!out.files.empty()) out.next_start = record_left_behind(out.dir);
  return out;
}

bool file_layer::before_save_write(const std::string& key) { return save_folder_claimed(&key); }

void file_layer::after_save_attempt(bool went_in) {
  std::function<std::string(bool)> line;
  {
    std::lock_guard<std::recursive_mutex> lock(g_claim_mutex);
    line.swap(g_said_after_save);
  }
  if (!line) return;
  const std::string said = line(went_in);
  if (!said.empty()) std::fputs(said.c_str(), stderr);
}

void file_layer::after_save_read(const std::string& game_path, const std::string& path) {
  note_seen(path);
  note_disk_name(game_path, path);
}

void file_layer::after_save_write(const std::string& game_path, const void* data, size_t size) {
  std::lock_guard<std::recursive_mutex> lock(g_claim_mutex);
  const std::string target = resolve_path(game_path);
  note_seen(target, data, size);
  note_disk_name(game_path, target);
}

void file_layer::after_save_move(const std::string& from_game_path, const std::string& to_game_path,
                                 const std::string& from, const std::string& to) {
  note_seen(from);
  note_seen(to);
  note_disk_name(from_game_path, "");
  note_disk_name(to_game_path, to);
}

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

std::string user_save_dir() {
  const std::string home = user_data_home();
  return home.empty() ? std::string() : join(home, "taliverne/save");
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
  // The user's folder, made with the folders above it; the one beside the program alone.
  g_claim.with_parents = save_folder_moved();
  note_claimed(fd);
  if (saving()) remove_stale_temporaries(save_dir());
  g_claim.watch.take(g_claim.dir);
  return true;
}

void set_save_folder_words(save_folder_words words) {
  std::lock_guard<std::recursive_mutex> lock(g_claim_mutex);
  g_words = std::move(words);
}

void set_lock_list_for_tests(const std::string& path) {
  std::lock_guard<std::recursive_mutex> lock(g_claim_mutex);
  g_lock_list = path.empty() ? "/proc/locks" : path;
}

void set_look_hook_for_tests(std::function<void()> hook) {
  std::lock_guard<std::recursive_mutex> lock(g_claim_mutex);
  g_look_hook = std::move(hook);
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

}  // namespace pf
