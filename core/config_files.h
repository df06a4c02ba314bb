// Configuration, equipment and achievement files, and the little-endian helpers every
// save file shares.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/files.h"

enum config_index {
  CONFIG_DAMAGE_VOICE = 0,
  CONFIG_VOL_BGM = 1,
  CONFIG_VOL_WAV = 2,
  CONFIG_SCREEN_SHOT = 3,
  CONFIG_WINDOW_SIZE = 4,
  CONFIG_HP_GAUGE = 5,
  CONFIG_NET_RANKING = 6,
  CONFIG_KEY_CONFIG = 7,
  CONFIG_PAD_TYPE = 8,
  CONFIG_RESET = 9,
  CONFIG_BACK = 10,
  CONFIG_TUTORIAL = 11,
  CONFIG_COUNT = 16
};

namespace save_io {

constexpr int CHECK_MOD = 100000000;

constexpr int CONFIG_FILE_BYTES = CONFIG_COUNT * 4 + 4;  // 68
constexpr int EQUIP_INTS = 6 + 4;
constexpr int EQUIP_FILE_BYTES = EQUIP_INTS * 4 + 4;     // 44
constexpr int RESULT_COUNT = 64;
constexpr int RESULT_BLOCK_BYTES = RESULT_COUNT * 3 * 4;  // 768

constexpr const char* CONFIG_PATH = "save\\config.dat";
constexpr const char* EQUIP_PATH = "save\\equip.dat";
constexpr const char* RESULT_PATH = "save\\result.dat";

// Notices of save files that could not be read or written since the last call ("<title>
// file not found" for one that is there but unreadable, "<title> file could not be saved"),
// oldest first and each once. The scene loop shows them, so a player learns that a file
// was passed over or a save was lost instead of finding out later.
std::vector<std::string> take_save_notices();

// "a", "a and b", "a, b and c": files or things named in one line for the player.
std::string listed(const std::vector<std::string>& names);

void put_le32(std::vector<uint8_t>& out, int32_t v);
int32_t get_le32(const uint8_t* p);

// s = (s + v) mod 100000000 with 32-bit wrapping sums and a remainder that keeps the
// sign of the dividend.
int32_t add_mod(int32_t s, int32_t v);

// The byte rule of config.dat and equip.dat: each byte as a signed 8-bit value, widened,
// taken as unsigned and reduced mod 100000000, added with 32-bit wrap.
uint32_t byte_sum_add(uint32_t sum, uint8_t b);
uint32_t byte_sum(const uint8_t* p, size_t n);

// Ints followed by their four-byte byte sum.
std::vector<uint8_t> byte_sum_file(const std::vector<int32_t>& ints);
// False when the size is not exactly ints * 4 + 4 or the sum differs.
bool read_byte_sum_file(const std::vector<uint8_t>& bytes, size_t count,
                        std::vector<int32_t>& ints);

// Appends the checksum as decimal text (minus sign when negative, no line end).
void put_decimal(std::vector<uint8_t>& out, int32_t v);
// The whole of [p, end) must be one decimal int (optional minus, 1 to 11 characters,
// inside the int range).
bool parse_decimal(const uint8_t* p, const uint8_t* end, int32_t& out);

// Reading a save file: plain file only. A file that is not there is `missing`; one that is
// there but cannot be read (no permission, not a regular file) is `unreadable`: its reader
// goes on without it and never writes over it (the writes fail and say so), since the
// player's data may still be in it. A file read is noted as read whole in the run, and what it
// holds becomes what the run holds of it (pf::hold_run_file), damaged or not: a reader that may go
// on with the run's data takes them before the read.
pf::plain_read read_save_file(const std::string& path, std::vector<uint8_t>& out);
// True for a save file read whole earlier in the run and not held since: one that cannot be
// read now is not held, and its reader keeps what the run has in memory (the file's data, and
// the changes made since) instead of starting afresh. Nothing is said: a save of it fails with
// its notice while it cannot be read, as any refused write does, and writes once it can. One
// missing now is written from the run's data at once, and one damaged now is written from them
// once its copy is kept (keep_damaged with `runs_data`). Ask it before reading the file: a read
// notes the file read whole, even one that turns out damaged.
bool read_whole_earlier(const std::string& path);
// Holds a save file that is there but cannot be read as it is for the rest of the run: what
// the run goes on with in its place (a new player, the defaults, an empty list) is never
// written over it, even once it can be read again, so the next start finds the player's
// data. Says so once on standard error, with the system's reason. True when it was not held
// before (the caller tells the player then); false for a file held already. `how_long`
// ends the line: how long it is held (a replay slot only until a listing reads it whole).
bool hold_unreadable(const std::string& path,
                     const char* how_long = "in this run, which goes on without it; a later start reads it once "
                                            "it can be read");
// Holds the file (hold_unreadable) and, the first time in the run, queues its read-failure
// notice ("<title> file not found"): a screen that reads the file again says nothing more.
void report_unreadable(const std::string& path);
// Start-up reads result.dat before the play data, whose new player may yet move it out of the
// way, or fail to and say why. So that the file has one account on standard error, the line of
// holding it unreadable (hold_unreadable) waits from line_waits(path) to say_waiting_lines();
// a line about what became of the file said in between (moved aside, or not moved and why:
// move_unreadable_aside) takes its place.
void line_waits(const std::string& path);
void say_waiting_lines();
// Writing one: atomically (temporary file and rename). False when it failed, and always
// for a damaged file of which no copy could be kept (see keep_damaged). The run holds the bytes
// from then on (pf::hold_run_file), also where the save failed, so that a save folder it has
// again gets them; `hold` false leaves what it holds of the file as it was (a rank list held
// for the run keeps what it showed when it was held).
bool write_save_file(const std::string& path, const std::vector<uint8_t>& bytes, bool hold = true);
// Copies made together (a damaged play data's and those of the files that belong with it, or
// the files moved out of a new player's way) share one suffix, the first at which every name
// they need is free, so that a player putting them back tells them from older copies by their
// names: play_data.dat.bad.2 goes with equip.dat.bad.2 and result.dat.bad.2.
struct shared_suffix {
  int n = 1;  // 1 for ".bad", 2 for ".bad.2" ...; 0 where no suffix is free for them all
  // Where none is: the file that has no copy name (the first whose own are all taken, else the
  // first of them), and why and what the player can do, to end its line on standard error.
  std::string blamed;
  std::string why;
};
// The first suffix free for a copy of every file of `paths`.
shared_suffix first_shared_suffix(const std::vector<std::string>& paths);

// Keeps a copy of a damaged file before its reader starts afresh and writes the defaults
// over it: <path>.bad, or the first of <path>.bad.2 to <path>.bad.99 that nothing occupies
// (earlier copies are never replaced), and names the copy on standard error. True when a
// copy was kept. False when none could be: that is said on standard error, and the file is
// held as it is for the rest of the run, as an unreadable one is: its reader must not
// write it, and every save of it fails (with the notice "<title> file could not be saved").
// `kept_as`, when given, receives the copy's name. `together`, when given, is the suffix the
// copy shares with the others made with it, in place of the file's own first free name.
// `runs_data`: the reader goes on with what the run read of the file earlier (read_whole_earlier)
// instead of the defaults, and writes that; the line says so.
bool keep_damaged(const std::string& path, std::string* kept_as = nullptr, const shared_suffix* together = nullptr,
                  bool runs_data = false);
// Keeps a copy of a sound file that belongs with a damaged one (`damaged_path`, kept as
// `damaged_copy`) before both start afresh, under the damaged one's suffix (`together`), so
// that the player can put the two back together. True when a copy was kept; otherwise the file
// is held as it is for the rest of the run, as keep_damaged holds a damaged one.
bool keep_with_damaged(const std::string& path, const std::string& damaged_path, const std::string& damaged_copy,
                       const shared_suffix& together);

// Moves a file that is there but cannot be read to its copy name (the suffix it shares with the
// copies made with it, or its own first free one: <path>.bad, <path>.bad.2 ...) before a new
// player's file is written in its place, and names the copy on standard error: a rename needs no
// read permission, and whatever it holds is kept. A hold on it (hold_unreadable) goes with it.
// False when it could not be moved: it is held as it is then, and its one line says why (the
// copy names taken, or the system's reason for the refused move), but where its reader has said
// already that it is left as it is (the refused move then says its own line).
bool move_unreadable_aside(const std::string& path, const shared_suffix* together = nullptr);
// Holds a file whose values belong with play data that the run holds or does not save (its
// new player's are in memory), saying so once on standard error with `why`; every save of it
// fails for the rest of the run. A file held already keeps its own reason. Where nothing is at
// the name it is held all the same (no new player's file is written there) without a line:
// there is no file to speak of.
void hold_with_play_data(const std::string& path, const std::string& why);

// What keeping a file that belongs with the play data (equip.dat, result.dat) out of a new
// player's way takes, known before anything is kept so that the copies made together can share
// their suffix.
enum class keep_step {
  none,          // nothing to keep: not there, or what a first start replaces
  keep_damaged,  // damaged: a copy, as its own reader keeps one
  keep_beside,   // sound, beside damaged play data: a copy beside the play data's
  move_aside,    // there but unreadable: moved to its copy name
  cannot,        // held already: damaged, and no copy of it could be kept
};
inline bool makes_copy(keep_step step) {
  return step == keep_step::keep_damaged || step == keep_step::keep_beside || step == keep_step::move_aside;
}
// Takes the step for `path`; the play data's copy is `play_data_copy`. True when the file is
// out of the new player's way; false when it could not be kept (it is held then).
bool keep_for_new_player(const std::string& path, keep_step step, const std::string& play_data_copy,
                         const shared_suffix& together);

// The notice text of a save-file failure: kind 0 corrupted, 1 not found, else the title.
std::string save_error_text(int kind, const std::string& title);

}  // namespace save_io
