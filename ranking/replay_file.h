// Replay files: the 24 slot files of the player (save\replay_NN.dat), what a slot shows in
// the slot list, and the copies between the game loop and a record (capture before saving,
// restore before a playback). The record itself and its byte image live with the input log.
#pragma once
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "core/input_log.h"
#include "core/replay_start.h"

class game_loop;

constexpr int REPLAY_SLOT_COUNT = 24;

// Where each value sits among the 21 header ints of a record.
enum replay_header_index : int {
  RH_GAME_MODE = 0,
  RH_SC_STAGE = 1,
  RH_SCORE = 2,
  RH_CHARACTER = 3,
  RH_RESERVED_1 = 4,
  RH_START_STAGE = 5,
  RH_START_SECTION = 6,
  RH_YEAR = 7,
  RH_MONTH = 8,
  RH_DAY = 9,
  RH_RESERVED_2 = 10,
  RH_SUPPORT = 11,  // six ints
  RH_EQUIP = 17,    // four ints
};

// "save\replay_NN.dat" for slot 1 to 24; "" for any other number.
std::string replay_slot_path(int slot);

// The record an empty slot is created with: "NANASHI", Easy, no score-attack stage, no
// character, stage 1 section 1, dated 1900/01/01, nothing equipped, no input.
void make_default_slot_record(replay_record& r);
// True when the name and header are those of the default record (the slot was never saved
// into); the input log is not looked at.
bool is_default_slot_record(const replay_record& r);

// Fills the record from the last play: the player's name, the run's set-up and score, the
// date `now` (local calendar), the support items and weapons in use and the input log.
void capture_replay(replay_record& r, const game_loop& loop, const std::tm& now);
// The same dated with the local date of this moment.
void capture_replay(replay_record& r, const game_loop& loop);

// True when every header value lies in the ranges a play knows: a selectable game mode
// (2, 3, 4, 6, 8), a score-attack stage of 0 to STAGE_COUNT - 1 (or 9, none, outside mode 8),
// character 0 to 5, stage 1 to STAGE_COUNT (core/stage_count.h), section 0 to 3, support
// levels the shop offers and weapon slots inside the inventory (or -1). Any other record is
// never handed to a play.
bool replay_playable(const replay_record& r, const game_loop& loop);

// Copies the record's set-up and input log into the loop, prepares the playback's own
// equipment (`playback_setup`: the player's data is left as it is) and asks for its
// playback (next scene the play, replay mode, position 0). With `start` (a slot's usable
// trailer) every value it holds is set for the playback; without (an older slot, a demo) what the record
// does not carry starts as the mode select leaves it at loop 0, and the continue count as
// the stage select and the continue screen left it for the run's start. The playback hands
// over to the title.
void restore_replay(const replay_record& r, game_loop& loop, const play_start_values* start = nullptr);

// The trailer a slot file carries after its record: a tag and a version, the start values
// and a check over them and the record's name and header (so that a trailer is only taken
// with the record it was written with).
constexpr size_t REPLAY_TRAILER_SIZE = 400;
// Room a slot file may have after its record for the slot list to show its header (its
// trailer may still be damaged, which only the load finds): a longer file is no slot file.
constexpr size_t REPLAY_TRAILER_ROOM = 65536;
std::vector<uint8_t> replay_trailer_bytes(const replay_record& r, const play_start_values& v);
// The start values of a trailer written after `r`; nothing when the bytes are not one (another
// tag, version or size, a check that does not match, a value outside the play's ranges or an
// inventory entry the play-data reader would refuse).
std::optional<play_start_values> parse_replay_trailer(const replay_record& r, const uint8_t* data,
                                                      size_t size);
// The check a trailer ends with: over the record's name and header and the trailer's bytes
// before the check.
uint32_t replay_trailer_check(const replay_record& r, const uint8_t* trailer, size_t size);

// `unreadable`: the file is there but cannot be read (no permission, not a regular file).
// `damaged`: a record followed by bytes that are not one whole usable trailer.
enum class replay_read { ok, missing, wrong_size, unreadable, damaged };
// Reads a replay file of the save folder (plain files only): the record's 324,100 bytes and,
// when the file goes on, its trailer, which must be whole and usable; its values go into
// `start` (when given; nothing for a slot saved without one). A file shorter than the record,
// or longer than the record and REPLAY_TRAILER_ROOM, is no slot file. `r` and `start` are left
// as they were unless the result is `ok`.
replay_read read_replay_file(const std::string& path, replay_record& r,
                             std::optional<play_start_values>* start = nullptr);
// The name and header of a slot file, for the slot list: only the first 100 bytes are read,
// once the size says the file holds a record (the input log is left as it was).
replay_read read_replay_head(const std::string& path, replay_record& r);
// Writes the record (and the trailer of `start`, when given) to a temporary file beside
// `path` and renames it over the old file. A failure says its line on standard error, or, where
// `why` is given, puts the reason there for a caller that tells of several files in one line.
bool write_replay_file(const std::string& path, const replay_record& r,
                       const play_start_values* start = nullptr, std::string* why = nullptr);

// What the slot list shows of a slot: game mode, score-attack stage, score, character,
// reserved, year, month, day.
struct slot_header {
  int32_t game_mode = 0, sc_stage = 0, score = 0, character = 0, reserved = 0;
  int32_t year = 0, month = 0, day = 0;
};
slot_header slot_header_of(const replay_record& r);

// The mode column of the slot list: "EASY", "SC ATTACK 03", ... or "-------".
const char* replay_mode_name(int game_mode, int sc_stage);
// The heading and one slot's line of the slot list. The name is read only up to its first
// zero byte and never past its 16 bytes.
std::string replay_list_heading();
std::string replay_slot_line(const slot_header& h, const char (&name)[replay_record::NAME_SIZE]);
