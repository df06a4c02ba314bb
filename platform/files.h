// Reading data files: the layer in place of the kit's file functions.
// Paths are written as the game writes them ("data\map\map_01_01.fmf"): backslashes
// become slashes, a missing exact name falls back to a case-insensitive match, and every
// path is relative to the program folder and may never leave it.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pf {

// A readable stream, from a plain file or from an archive entry.
class ReadStream {
 public:
  virtual ~ReadStream() = default;
  // Reads up to n bytes; returns how many were read (0 at the end).
  virtual size_t read(void* dst, size_t n) = 0;
  virtual bool seek(int64_t pos) = 0;
  virtual int64_t tell() const = 0;
  virtual int64_t size() const = 0;
  // True for a file that an archive holds but cannot deliver (it does not decode): the
  // open fails instead of falling back to the plain file.
  virtual bool refused() const { return false; }
};

// A stream over bytes held in memory (a decompressed archive entry).
class MemoryStream : public ReadStream {
 public:
  explicit MemoryStream(std::string bytes) : bytes_(std::move(bytes)) {}
  size_t read(void* dst, size_t n) override;
  bool seek(int64_t pos) override;
  int64_t tell() const override { return static_cast<int64_t>(pos_); }
  int64_t size() const override { return static_cast<int64_t>(bytes_.size()); }

 private:
  std::string bytes_;
  size_t pos_ = 0;
};

// The archive reader plugs in here: given the program-relative path with '/' separators,
// it returns a stream, nullptr to let the plain file be used, or a refused stream to fail.
using ArchiveOpener = std::function<std::unique_ptr<ReadStream>(const std::string& rel_path)>;
void set_archive_opener(ArchiveOpener opener);

// Maps a game path to a plain file path under the program folder. Returns "" when the
// path would leave the program folder. The case-insensitive fallback only applies when
// the exact name does not exist.
std::string resolve_path(const std::string& game_path);
// Normalises separators and rejects escapes; "" when the path leaves the folder.
std::string normalise_rel_path(const std::string& game_path);

// Opens a data file: the archive opener first (when set), then the plain file.
std::unique_ptr<ReadStream> open_read(const std::string& game_path);
// What opening a plain file came to. Only regular files are read: a named pipe, a device or
// a folder in a file's place is unreadable, as is a file the player may not read.
enum class plain_read { ok, missing, unreadable };

// Opens a plain file only (start.txt, save files, url.dat). `status`, when given, tells a
// file that is not there from one that is there but cannot be read. A file of the save folder
// reads as not there while the run does not have the folder it claimed (see
// save_folder_held): nothing of another's folder is read as the run's.
std::unique_ptr<ReadStream> open_plain(const std::string& game_path, plain_read* status = nullptr);
// Whole file into memory; false when missing or unreadable.
bool read_file(const std::string& game_path, std::vector<uint8_t>& out);
bool read_plain_file(const std::string& game_path, std::vector<uint8_t>& out);
// The same, saying why nothing was read (out is empty then).
plain_read read_plain(const std::string& game_path, std::vector<uint8_t>& out);

// Test seam: files whose resolved path the predicate accepts are treated as unreadable by
// every reader (and so never written over), as a file without read permission is for a
// player; tests that run as root, whom permissions do not stop, need it. Empty: none.
void set_open_refusal_for_tests(std::function<bool(const std::string& path)> refuse);
// Test seam: writes (write_file_atomic, and so copy_file) whose resolved target the predicate
// accepts fail as in a folder the player may not write, and leave the target as it was: one
// write fails while the others succeed, also for root. Empty: none.
void set_write_refusal_for_tests(std::function<bool(const std::string& path)> refuse);

// The kit's handle-based reader. file_open returns 0 when the file cannot be opened.
int file_open(const std::string& game_path);
// Reads one line without its line end (LF or CR LF) into buf (NUL-terminated), skipping
// a byte-order mark at the start of the file. A line longer than size - 1 bytes is
// handed over in pieces. Returns the length, or -1 at the end of the file.
int file_gets(char* buf, int size, int handle);
// Convenience: one whole line (any length); false at the end of the file.
bool file_getline(std::string& line, int handle);
size_t file_read(void* dst, size_t n, int handle);
bool file_eof(int handle);
void file_close(int handle);

// The save folder. Game paths that start with "save\\" go into it: the folder "save" beside
// the executable, unless it cannot be used there (the program folder cannot be written, as in
// an install shared by the users of the machine or a read-only one, or "save" is a file, a
// folder the player may not write, a link to such a place), where each player's saves go to
// $XDG_DATA_HOME/taliverne/save (~/.local/share/taliverne/save when it is not set).
// A folder passed over for the saves, and the system's reason.
struct save_folder_refusal {
  std::string dir;              // "" where the player has no home folder to save in
  int error = 0;
  bool program_folder = false;  // the program folder itself cannot be written
};
struct save_folder_choice {
  std::string dir;       // the folder in use, as a full path
  bool moved = false;    // out of the program folder, into the user's data folder
  bool usable = false;   // saves can be made there; otherwise nothing is saved this run
  std::vector<save_folder_refusal> refused;  // in the order they were tried
};
// Chooses the save folder as above and makes it when it is missing. Start-up calls it once,
// before anything is read from or written to the save folder. Where neither folder can be
// used, saving is switched off: what the folder beside the program (or else the user's) holds
// is still read.
save_folder_choice choose_save_folder();
// The user's save folder the saves move to: $XDG_DATA_HOME/taliverne/save when that is an
// absolute path, else ~/.local/share/taliverne/save; "" without a home folder.
std::string user_save_dir();
// Points the save folder at a full path; "" puts it back beside the executable.
void set_save_dir(const std::string& dir);
// The save folder in use, as a full path.
std::string save_dir();
// While saving is off (the player has been told once that nothing is kept), a write into the
// save folder fails without a word (the caller still learns that nothing was kept: a replay
// saved on purpose says so) and a folder made there is passed over.
void set_saving(bool on);
bool saving();

// The file in the save folder whose lock marks the folder as in use by a running copy.
inline constexpr const char* SAVE_LOCK_FILE = "save\\taliverne.lock";
// Takes the save folder for this process (an advisory lock held until the process ends, also
// when it crashes) and removes the temporary files a copy that crashed mid-save left there.
// False when it cannot; `held_elsewhere` tells another running copy apart from a folder where
// no lock can be made at all, whose reason goes to `error`. A lock file this user may not
// write (another member's in a folder a group shares) is locked all the same.
bool claim_save_folder(bool* held_elsewhere = nullptr, int* error = nullptr);
// What the run holds of its save files: one record, for the readers that go on with the run's
// data, for the write back into the save folder, and for the tests. For each file, the bytes the
// run last read whole from it or saved to it (a save that did not go in too), under the game's own
// name whatever the case of the name on disk (see held_key in files.cpp), and whether that last
// save went in. save_io::read_save_file and save_io::write_save_file keep it; a file joins it by
// being read or saved through them. forget_kept_for_tests empties it, as a new start has it.
// A file of the record is the file of the name the run last read or saved it under, and no other
// whose name differs only in case.
void hold_run_file(const std::string& game_path, const std::vector<uint8_t>& bytes, bool went_in = true);
// The bytes the run holds of the file; false where it has neither read it whole nor saved it.
bool run_file(const std::string& game_path, std::vector<uint8_t>& out);
// Test seam: writes every file the run holds (but those kept as they are: keep_unwritten) into the
// save folder, as the run last read or saved it.
void write_back_run_files_for_tests();
// Who the player of a save file is, as the game reads the file ("" where it names no player or
// cannot be read as a file that does): the play data names its player. The line for a folder left
// alone says from it whether quitting leaves this player's whole record behind. Empty: none.
using save_file_player = std::function<std::string(const std::string& game_path, const std::vector<uint8_t>& bytes)>;
void set_save_file_player(save_file_player who);
// The folder the run holds comes to hold every save file the run holds, as the run last read or
// saved it: at each save into it, what it lacks of the record (judged by the name the run knows
// the file by on disk) or whose last save did not go in is written first (but the file being
// saved), and one line on standard error says so. A write back that fails is named with its reason
// once, and tried again at each later save until it goes in. Nothing missing or waiting: nothing is
// written, and a save costs one listing of the folder more.
// A claimed save folder that goes away while the game runs (the whole folder, or only its lock
// file) is noticed at the next read or write in it (one stat of the lock file). What then stands
// at its place decides:
// - nothing: the folder is made again as start-up makes it (choose_save_folder) and claimed
//   before anything is written into it;
// - a folder with no save file in it, or with only the run's own: each as the run last saw it, or
//   holding, byte for byte, what it held then (a copy of the folder put back unchanged): claimed;
// - the run's own folder, every file in it the run's (only its lock file went, or it was moved
//   away and back): locked again;
// - a folder holding a save file that differs from what the run last read, saved or found there
//   (put back by the player after changes, made by another copy, behind a link; or the run's own
//   after another copy held it): left as it is, and said once with what each choice costs, in the
//   player's terms (where it holds another player's play data, or none, quitting leaves this
//   player's whole record behind: set_save_file_player). Nothing is written into it, and its
//   files read as not there: nothing of it becomes the run's. Once it is gone the run makes its
//   folder again.
// A folder the run has again gets every file the run holds that it lacks or whose last save did
// not go in, written once it is claimed, and one line on standard error says so, naming with its
// reason each that could not be written. Where only the lock file went and nothing is missing or
// waiting, nothing is said.
// Where the folder cannot be had (it cannot be made, another copy holds it), one line says why and
// the writes into it fail without a word; each later save tries again. The look for another copy
// takes no lock, so a copy starting on the folder meanwhile is never turned away. The folder
// claimed is kept open, so a folder made in its place is never taken for it by its number.
// Saving switched off at start-up stays off.
//
// False while the run does not have the save folder it claimed (gone and not made again, held
// by another copy, another's in its place), as the last read or write in it found; a read that
// found a save file missing then found nothing of the run's. True for a run that never claimed it.
bool save_folder_held();
// Test seam: the run's claim on the save folder is given up (and the folder no longer watched).
void let_go_of_save_folder_for_tests();
// Test seam: called while the run looks whether another copy holds a save folder it finds in its
// place (a copy starting right then), once the look's work is done but before it returns. Empty:
// none.
void set_look_hook_for_tests(std::function<void()> hook);

// Writing (save files, screenshots): to a temporary file in the same folder, then renamed
// over the target so that a crash never leaves half a file.
// The folder must exist; an existing target keeps the case it has on disk. A target that is
// there but unreadable (see plain_read) is never replaced: the write fails.
// The temporary file's name is this process's and this write's alone.
bool write_file_atomic(const std::string& game_path, const void* data, size_t size, std::string* why = nullptr);
// A failed write says on standard error which file and why (but for a file kept as it is:
// see keep_unwritten), or, where `why` is given, puts the reason there in the system's words
// for a caller that tells of the file in a line of its own.
// A plain regular file (archives are not consulted).
bool file_exists(const std::string& game_path);
// Keeps a file as it is for the rest of the run: every write to it fails. Whoever keeps it
// says why once, on standard error (`why` is the reason it is kept); its refused writes add
// nothing more there, since the player has been told and the file may have changed since.
// Whoever keeps it must not take its place otherwise.
// Kept by the game's name (held_key), whatever the case of the name on disk, so a file kept stays
// kept also where the folder is made again and the name would be found otherwise.
void keep_unwritten(const std::string& game_path, const std::string& why);
bool kept_unwritten(const std::string& game_path);
// Gives a kept file back to the run's writes: for a file kept because it could not be read,
// that its reader has since read whole, so that what it holds is in view again.
void release_unwritten(const std::string& game_path);
// The files read whole in this run: what they hold the run has in memory, so one that cannot
// be read later is not kept as it is (its reader keeps what it has; the writes that meet it
// fail until it can be read again).
void note_read_whole(const std::string& game_path);
bool read_whole(const std::string& game_path);
// Test seam: what a new start finds, no file kept as it is or read whole any more, and nothing
// held of any save file (hold_run_file).
void forget_kept_for_tests();
// Why a file that is there cannot be read, in the system's words where it has them
// ("Permission denied"), for the line that tells the player.
std::string unreadable_reason(const std::string& game_path);
// Anything at the name, as a write to it would find it: a file, a folder, a link (also one
// that leads nowhere), a pipe. False for a path that leaves the program folder.
bool name_taken(const std::string& game_path);
// Creates every missing folder along the path.
bool make_dir(const std::string& game_path);
// Plain file to plain file, written atomically (keeping a copy of a damaged save). A refused
// write gives its reason in `why`, where given, instead of its line on standard error.
bool copy_file(const std::string& from_game_path, const std::string& to_game_path, std::string* why = nullptr);
// Renames whatever stands at the name (also a file the player may not read: a rename needs no
// read permission) to a name nothing occupies; it never replaces anything. A file kept as it is
// (keep_unwritten) stays kept under its new name, and its old name may be written again. False
// when it could not be moved, saying why: in `why`, in the system's words ("Permission
// denied"), for a caller that tells of the file in a line of its own; without `why`, on
// standard error. While saving is off it is not moved, without a word.
bool move_file(const std::string& from_game_path, const std::string& to_game_path, std::string* why = nullptr);

}  // namespace pf
