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

// The last component of a path, '\' or '/' separated: a file as a line names it.
std::string file_name_of(const std::string& path);
// ASCII lower case: the file layer keys every name this way (PLAY_DATA.DAT is the game's
// play_data.dat), and so does whoever compares a file's name as the game spells it.
std::string lower_ascii(std::string s);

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

// The save folder and its claim: platform/save_folder.h; the run's record of its save files:
// platform/run_files.h. Both come with this header.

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

#include "platform/run_files.h"
#include "platform/save_folder.h"
