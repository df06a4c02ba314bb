// equip.dat and result.dat belong with the play data: the weapon slots point into the inventory
// the play data holds, and a new player's reset replaces the achievements with the rest. When
// start-up finds the play data damaged, missing or unreadable and goes on as a new player, the
// two files are never lost and never left for a later start to pair with the new player: a
// damaged one is kept as a copy as every damaged save is, a sound one beside damaged play data
// is kept beside that file's copy, an unreadable one is moved to a copy name, and beside play
// data the run cannot read (or keep) both are held as they are while the run plays with a new
// player's. A new player is saved with their own two files or not at all, and the copies made
// together share one suffix. A row per start-up, each read in start-up's order, checked by the
// bytes on disk, the copies, every line on standard error (one account of each file, none of a
// file that is not there), the run's saves and what the next start reads; the same rows with
// equip.dat read first lose nothing either.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../support/first_start_files.h"
#include "../support/unreadable_file.h"
#include "core/config_files.h"
#include "core/game_loop.h"
#include "core/input.h"
#include "core/save_data.h"
#include "platform/files.h"
#include "save_dir_fixture.h"

namespace {

namespace fs = std::filesystem;

// A save file as start-up finds it; "sound" is a returning player's.
enum class file_state { sound, missing, damaged, unreadable };

// What a file in save/ holds afterwards.
enum class held_bytes {
  none,           // nothing there
  play_before,    // the file as it was
  equip_before,
  result_before,
  run_play,       // the run's new player (as the record in memory has it)
  new_equip,      // a new player's equipment
  default_equip,  // the equipment file's defaults, all zero
  run_result,     // the run's achievements (a new player's: all reset)
};

// Who the next start finds, once every file can be read again.
enum class player {
  returning,          // the returning player, 41 starts
  new_player,         // the new player the start before saved
  first_start_again,  // none was saved: a new player again, with the play data's notice
};

enum class equipment {
  returning,   // support levels 2 and 1, weapon slots 32, 6, 12, 18
  new_player,  // support levels 0, weapon slots 0, 6, 12, 18
  defaults,    // all zero
};

struct next_start {
  player who;
  equipment equip;
  bool achievements;  // the returning player's achievement 5 is there
  std::vector<std::string> notices = {};
};

struct start_row {
  const char* name;
  file_state play;
  file_state equip;
  file_state result = file_state::sound;
  const char* refused = nullptr;  // copies and moves whose target holds this fail
  std::vector<std::string> taken = {};  // names in save/ before the start: earlier copies
  std::vector<std::string> notices = {};
  equipment run_equip = equipment::new_player;
  held_bytes play_after;  // at play_data.dat
  held_bytes equip_after;
  held_bytes result_after;
  std::map<std::string, held_bytes> copies = {};  // every other name in save/ but the untouched files
  // The lines start-up writes on standard error, whole and in order, after "taliverne: " (the
  // row's save folder written "save/").
  std::vector<std::string> lines = {};
  bool saves = true;  // a later save of play_data.dat writes
  bool equip_saves = true;
  bool result_saves = saves;  // and of result.dat: not where its own reader held it
  next_start next;
};

// The lines start-up says.
const char* const PLAY_KEPT = "save/play_data.dat: damaged; kept as play_data.dat.bad and started afresh from the defaults";
const char* const PLAY_UNREADABLE =
    "save/play_data.dat: cannot be read (Permission denied), so it is left as it is and not saved over in this run, "
    "which goes on without it; a later start reads it once it can be read";
const char* const EQUIP_KEPT = "save/equip.dat: damaged; kept as equip.dat.bad and started afresh from the defaults";
const char* const EQUIP_BESIDE = "save/equip.dat: belongs with the damaged play_data.dat; kept as equip.dat.bad beside "
                                 "play_data.dat.bad and started afresh";
const char* const RESULT_BESIDE = "save/result.dat: belongs with the damaged play_data.dat; kept as result.dat.bad "
                                  "beside play_data.dat.bad and started afresh";
const char* const EQUIP_MOVED =
    "save/equip.dat.bad: equip.dat as it was: it cannot be read (Permission denied), so it was moved here out of "
    "the way of a new player's";
const char* const RESULT_MOVED =
    "save/result.dat.bad: result.dat as it was: it cannot be read (Permission denied), so it was moved here out of "
    "the way of a new player's";
const char* const EQUIP_UNREADABLE =
    "save/equip.dat: cannot be read (Permission denied), so it is left as it is and not saved over in this run, "
    "which goes on without it; a later start reads it once it can be read";
const char* const RESULT_UNREADABLE =
    "save/result.dat: cannot be read (Permission denied), so it is left as it is and not saved over in this run, "
    "which goes on without it; a later start reads it once it can be read";
const char* const EQUIP_WITH_UNSAVED_PLAYER =
    "save/equip.dat: left as it is and not saved over in this run: it belongs with a new player, who is not saved "
    "in this run";
const char* const EQUIP_WITH_UNREADABLE_PLAY =
    "save/equip.dat: left as it is and not saved over in this run: it belongs with play_data.dat, which cannot be "
    "read";
const char* const RESULT_WITH_UNREADABLE_PLAY =
    "save/result.dat: left as it is and not saved over in this run: it belongs with play_data.dat, which cannot be "
    "read";
const char* const PLAY_NOT_THERE_UNSAVED_EQUIP =
    "save/play_data.dat: not there, and the new player who starts in its place is not saved in this run: a new "
    "player is saved only with their own equip.dat, and the one there could not be kept";
const char* const PLAY_NOT_THERE_UNSAVED_RESULT =
    "save/play_data.dat: not there, and the new player who starts in its place is not saved in this run: a new "
    "player is saved only with their own result.dat, and the one there could not be kept";
// One line for a move the system refused, with its reason.
const char* const EQUIP_NOT_MOVED =
    "save/equip.dat: cannot be read (Permission denied) and could not be moved out of the way of a new player's "
    "(moving it to equip.dat.bad: Permission denied), so it is left as it is and not saved over in this run";
const char* const RESULT_WITH_UNSAVED_PLAYER =
    "save/result.dat: left as it is and not saved over in this run: it belongs with a new player, who is not saved "
    "in this run";

const next_start RETURNING = {player::returning, equipment::returning, true, {}};
const next_start NEW_PLAYER = {player::new_player, equipment::new_player, false, {}};
// No new player was saved; every file readable again, the next start saves one.
const next_start FIRST_START_AGAIN = {player::first_start_again, equipment::new_player, false,
                                      {"PlayData file not found"}};

// A file's copy names, <name>.bad to <name>.bad.99: earlier copies that take every one.
std::vector<std::string> every_copy_name(const std::string& name) {
  std::vector<std::string> out;
  for (int n = 1; n <= 99; ++n) out.push_back(copy_name(name, n));
  return out;
}
// Every suffix up to `last` taken by one file or the other, each file with free names of its own.
std::vector<std::string> every_suffix_taken_by(const std::string& odd, const std::string& even, int last = 99) {
  std::vector<std::string> out;
  for (int n = 1; n <= last; ++n) out.push_back(copy_name(n % 2 ? odd : even, n));
  return out;
}

using enum file_state;
using enum held_bytes;

const start_row STARTS[] = {
    // Sound play data: each file is its own reader's.
    {.name = "sound play data, sound equip.dat", .play = sound, .equip = sound, .notices = {},
     .run_equip = equipment::returning, .play_after = play_before, .equip_after = equip_before,
     .result_after = result_before, .next = RETURNING},
    {.name = "sound play data, missing equip.dat", .play = sound, .equip = missing, .notices = {},
     .run_equip = equipment::defaults, .play_after = play_before, .equip_after = default_equip,
     .result_after = result_before, .next = {player::returning, equipment::defaults, true, {}}},
    {.name = "sound play data, damaged equip.dat", .play = sound, .equip = damaged,
     .notices = {"Equip file is corrupted"}, .run_equip = equipment::defaults, .play_after = play_before,
     .equip_after = default_equip, .result_after = result_before, .copies = {{"equip.dat.bad", equip_before}},
     .lines = {EQUIP_KEPT}, .next = {player::returning, equipment::defaults, true, {}}},
    // Held, and made readable before a screen reads it again: the run keeps its own equipment.
    {.name = "sound play data, unreadable equip.dat", .play = sound, .equip = unreadable,
     .notices = {"Equip file not found"}, .run_equip = equipment::defaults, .play_after = play_before,
     .equip_after = equip_before, .result_after = result_before, .lines = {EQUIP_UNREADABLE}, .equip_saves = false,
     .next = RETURNING},
    // Held by its reader, which comes first; the returning player's play data leaves it so.
    {.name = "sound play data, unreadable result.dat", .play = sound, .equip = sound, .result = unreadable,
     .notices = {"Result file not found"}, .run_equip = equipment::returning, .play_after = play_before,
     .equip_after = equip_before, .result_after = result_before, .lines = {RESULT_UNREADABLE},
     .result_saves = false, .next = RETURNING},

    // Missing play data, a first start: the new player's reset stands, and every file it replaces
    // is written at once.
    {.name = "missing play data, sound equip.dat", .play = missing, .equip = sound,
     .notices = {"PlayData file not found"}, .play_after = run_play, .equip_after = new_equip,
     .result_after = run_result, .next = NEW_PLAYER},
    {.name = "missing play data, missing equip.dat", .play = missing, .equip = missing,
     .notices = {"PlayData file not found"}, .play_after = run_play, .equip_after = new_equip,
     .result_after = run_result, .next = NEW_PLAYER},
    {.name = "missing play data, damaged equip.dat", .play = missing, .equip = damaged,
     .notices = {"PlayData file not found", "Equip file is corrupted"}, .play_after = run_play,
     .equip_after = new_equip, .result_after = run_result, .copies = {{"equip.dat.bad", equip_before}},
     .lines = {EQUIP_KEPT}, .next = NEW_PLAYER},
    // Another player's equipment, which the new player must never be given at a later start.
    {.name = "missing play data, unreadable equip.dat", .play = missing, .equip = unreadable,
     .notices = {"PlayData file not found", "Equip file not found"}, .play_after = run_play,
     .equip_after = new_equip, .result_after = run_result, .copies = {{"equip.dat.bad", equip_before}},
     .lines = {EQUIP_MOVED}, .next = NEW_PLAYER},

    // Damaged play data, kept as a copy: what went with it is kept beside it.
    {.name = "damaged play data, sound equip.dat", .play = damaged, .equip = sound,
     .notices = {"PlayData file is corrupted"}, .play_after = run_play, .equip_after = new_equip,
     .result_after = run_result,
     .copies = {{"play_data.dat.bad", play_before}, {"equip.dat.bad", equip_before}, {"result.dat.bad", result_before}},
     .lines = {PLAY_KEPT, EQUIP_BESIDE, RESULT_BESIDE}, .next = NEW_PLAYER},
    {.name = "damaged play data, missing equip.dat", .play = damaged, .equip = missing,
     .notices = {"PlayData file is corrupted"}, .play_after = run_play, .equip_after = new_equip,
     .result_after = run_result, .copies = {{"play_data.dat.bad", play_before}, {"result.dat.bad", result_before}},
     .lines = {PLAY_KEPT, RESULT_BESIDE}, .next = NEW_PLAYER},
    {.name = "damaged play data, damaged equip.dat", .play = damaged, .equip = damaged,
     .notices = {"PlayData file is corrupted", "Equip file is corrupted"}, .play_after = run_play,
     .equip_after = new_equip, .result_after = run_result,
     .copies = {{"play_data.dat.bad", play_before}, {"equip.dat.bad", equip_before}, {"result.dat.bad", result_before}},
     .lines = {PLAY_KEPT, EQUIP_KEPT, RESULT_BESIDE}, .next = NEW_PLAYER},
    {.name = "damaged play data, unreadable equip.dat", .play = damaged, .equip = unreadable,
     .notices = {"PlayData file is corrupted", "Equip file not found"}, .play_after = run_play,
     .equip_after = new_equip, .result_after = run_result,
     .copies = {{"play_data.dat.bad", play_before}, {"equip.dat.bad", equip_before}, {"result.dat.bad", result_before}},
     .lines = {PLAY_KEPT, EQUIP_MOVED, RESULT_BESIDE}, .next = NEW_PLAYER},

    // Unreadable play data: the run plays a new player and saves none of the three files.
    {.name = "unreadable play data, sound equip.dat", .play = unreadable, .equip = sound,
     .notices = {"PlayData file not found"}, .play_after = play_before, .equip_after = equip_before,
     .result_after = result_before, .lines = {PLAY_UNREADABLE, EQUIP_WITH_UNREADABLE_PLAY, RESULT_WITH_UNREADABLE_PLAY},
     .saves = false, .equip_saves = false, .next = RETURNING},
    {.name = "unreadable play data, missing equip.dat", .play = unreadable, .equip = missing,
     .notices = {"PlayData file not found"}, .play_after = play_before, .equip_after = none,
     .result_after = result_before, .lines = {PLAY_UNREADABLE, RESULT_WITH_UNREADABLE_PLAY},
     .saves = false, .equip_saves = false, .next = {player::returning, equipment::defaults, true, {}}},
    {.name = "unreadable play data, damaged equip.dat", .play = unreadable, .equip = damaged,
     .notices = {"PlayData file not found"}, .play_after = play_before, .equip_after = equip_before,
     .result_after = result_before, .lines = {PLAY_UNREADABLE, EQUIP_WITH_UNREADABLE_PLAY, RESULT_WITH_UNREADABLE_PLAY},
     .saves = false, .equip_saves = false,
     .next = {player::returning, equipment::defaults, true, {"Equip file is corrupted"}}},
    {.name = "unreadable play data, unreadable equip.dat", .play = unreadable, .equip = unreadable,
     .notices = {"PlayData file not found"}, .play_after = play_before, .equip_after = equip_before,
     .result_after = result_before, .lines = {PLAY_UNREADABLE, EQUIP_WITH_UNREADABLE_PLAY, RESULT_WITH_UNREADABLE_PLAY},
     .saves = false, .equip_saves = false, .next = RETURNING},

    // The achievements go the equipment's way.
    {.name = "missing play data, unreadable result.dat", .play = missing, .equip = sound, .result = unreadable,
     .notices = {"PlayData file not found", "Result file not found"}, .play_after = run_play,
     .equip_after = new_equip, .result_after = run_result, .copies = {{"result.dat.bad", result_before}},
     .lines = {RESULT_MOVED}, .next = NEW_PLAYER},
    // Held by its own reader, which comes first: its line, said once the play data has left it so.
    {.name = "unreadable play data, unreadable result.dat", .play = unreadable, .equip = sound, .result = unreadable,
     .notices = {"PlayData file not found", "Result file not found"}, .play_after = play_before,
     .equip_after = equip_before, .result_after = result_before,
     .lines = {PLAY_UNREADABLE, EQUIP_WITH_UNREADABLE_PLAY, RESULT_UNREADABLE}, .saves = false, .equip_saves = false,
     .next = RETURNING},
    {.name = "missing play data, unreadable equip.dat and result.dat", .play = missing, .equip = unreadable,
     .result = unreadable, .notices = {"PlayData file not found", "Equip file not found", "Result file not found"},
     .play_after = run_play, .equip_after = new_equip, .result_after = run_result,
     .copies = {{"equip.dat.bad", equip_before}, {"result.dat.bad", result_before}},
     .lines = {EQUIP_MOVED, RESULT_MOVED}, .next = NEW_PLAYER},

    // Where a file cannot be kept out of the new player's way, no new player is saved: the next
    // start is a first start again, and nothing is lost.
    {.name = "missing play data, unreadable equip.dat that cannot be moved", .play = missing, .equip = unreadable,
     .refused = "equip.dat.bad", .notices = {"PlayData file not found", "Equip file not found"}, .play_after = none,
     .equip_after = equip_before, .result_after = result_before,
     .lines = {EQUIP_NOT_MOVED, PLAY_NOT_THERE_UNSAVED_EQUIP, RESULT_WITH_UNSAVED_PLAYER},
     .saves = false, .equip_saves = false, .next = FIRST_START_AGAIN},
    {.name = "missing play data, unreadable equip.dat whose copy names are all taken", .play = missing,
     .equip = unreadable, .taken = every_copy_name("equip.dat"),
     .notices = {"PlayData file not found", "Equip file not found"}, .play_after = none, .equip_after = equip_before,
     .result_after = result_before,
     .lines = {"save/equip.dat: cannot be read (Permission denied) and could not be moved out of the way of a new "
               "player's (equip.dat.bad to equip.dat.bad.99 are all taken; remove or move away one of them and start "
               "again), so it is left as it is and not saved over in this run",
               PLAY_NOT_THERE_UNSAVED_EQUIP, RESULT_WITH_UNSAVED_PLAYER},
     .saves = false, .equip_saves = false, .next = FIRST_START_AGAIN},
    // Its reader held it and said nothing yet: the one line says why it was not moved.
    {.name = "missing play data, unreadable result.dat whose copy names are all taken", .play = missing,
     .equip = sound, .result = unreadable, .taken = every_copy_name("result.dat"),
     .notices = {"PlayData file not found", "Result file not found"}, .play_after = none,
     .equip_after = equip_before, .result_after = result_before,
     .lines = {"save/result.dat: cannot be read (Permission denied) and could not be moved out of the way of a new "
               "player's (result.dat.bad to result.dat.bad.99 are all taken; remove or move away one of them and "
               "start again), so it is left as it is and not saved over in this run",
               PLAY_NOT_THERE_UNSAVED_RESULT, EQUIP_WITH_UNSAVED_PLAYER},
     .saves = false, .equip_saves = false, .next = FIRST_START_AGAIN},
    // Damaged and held by its reader, which came first, without a copy: the new player cannot be
    // saved with their own achievements, and the play data's line says which file stood in the way.
    {.name = "missing play data, damaged result.dat whose copy names are all taken", .play = missing,
     .equip = sound, .result = damaged, .taken = every_copy_name("result.dat"),
     .notices = {"Result file is corrupted", "PlayData file not found"}, .play_after = none,
     .equip_after = equip_before, .result_after = result_before,
     .lines = {"save/result.dat: damaged; no copy of it could be kept (result.dat.bad to result.dat.bad.99 are all "
               "taken; remove or move away one of them and start again), so it is left as it is and not saved over "
               "in this run; the game goes on from the defaults",
               PLAY_NOT_THERE_UNSAVED_RESULT, EQUIP_WITH_UNSAVED_PLAYER},
     .saves = false, .equip_saves = false,
     .next = {player::first_start_again, equipment::new_player, false,
              {"Result file is corrupted", "PlayData file not found"}}},
    // Neither is moved: equip.dat's copy would have no result.dat beside it.
    {.name = "missing play data, unreadable equip.dat, unreadable result.dat whose copy names are all taken",
     .play = missing, .equip = unreadable, .result = unreadable, .taken = every_copy_name("result.dat"),
     .notices = {"PlayData file not found", "Equip file not found", "Result file not found"}, .play_after = none,
     .equip_after = equip_before, .result_after = result_before,
     .lines = {"save/result.dat: cannot be read (Permission denied) and could not be moved out of the way of a new "
               "player's (result.dat.bad to result.dat.bad.99 are all taken; remove or move away equip.dat.bad and "
               "result.dat.bad, or equip.dat.bad.N and result.dat.bad.N for one N from 2 to 99, and start again), "
               "so it is left as it is and not saved over in this run",
               PLAY_NOT_THERE_UNSAVED_RESULT, EQUIP_WITH_UNSAVED_PLAYER},
     .saves = false, .equip_saves = false, .next = FIRST_START_AGAIN},
    // Nothing is copied: the play data's copy would have no result.dat beside it.
    {.name = "damaged play data, sound equip.dat, result.dat whose copy names are all taken", .play = damaged,
     .equip = sound, .taken = every_copy_name("result.dat"), .notices = {"PlayData file is corrupted"},
     .play_after = play_before, .equip_after = equip_before, .result_after = result_before,
     .lines = {"save/result.dat: belongs with the damaged play_data.dat, but no copy of it could be kept "
               "(result.dat.bad to result.dat.bad.99 are all taken; remove or move away play_data.dat.bad, "
               "equip.dat.bad and result.dat.bad, or play_data.dat.bad.N, equip.dat.bad.N and result.dat.bad.N for "
               "one N from 2 to 99, and start again), so it is left as it is and not saved over in this run",
               "save/play_data.dat: left as it is and not saved over in this run: a new player is saved only with "
               "their own result.dat, and the one there could not be kept",
               EQUIP_WITH_UNSAVED_PLAYER},
     .saves = false, .equip_saves = false,
     .next = {player::first_start_again, equipment::new_player, false, {"PlayData file is corrupted"}}},
    // equip.dat moved before result.dat's move failed: no line of a file at equip.dat's name.
    {.name = "missing play data, unreadable equip.dat moved, unreadable result.dat that cannot be moved",
     .play = missing, .equip = unreadable, .result = unreadable, .refused = "result.dat.bad",
     .notices = {"PlayData file not found", "Equip file not found", "Result file not found"}, .play_after = none,
     .equip_after = none, .result_after = result_before, .copies = {{"equip.dat.bad", equip_before}},
     .lines = {EQUIP_MOVED,
               "save/result.dat: cannot be read (Permission denied) and could not be moved out of the way of a new "
               "player's (moving it to result.dat.bad: Permission denied), so it is left as it is and not saved over "
               "in this run",
               PLAY_NOT_THERE_UNSAVED_RESULT},
     .saves = false, .equip_saves = false, .next = FIRST_START_AGAIN},
    {.name = "damaged play data, sound equip.dat, every suffix taken by one or the other", .play = damaged,
     .equip = sound, .taken = every_suffix_taken_by("play_data.dat", "equip.dat"),
     .notices = {"PlayData file is corrupted"}, .play_after = play_before, .equip_after = equip_before,
     .result_after = result_before,
     .lines = {"save/play_data.dat: damaged; no copy of it could be kept (no suffix from .bad to .bad.99 is free for "
               "play_data.dat, equip.dat and result.dat alike; remove or move away play_data.dat.bad, "
               "equip.dat.bad and result.dat.bad, or play_data.dat.bad.N, equip.dat.bad.N and result.dat.bad.N for "
               "one N from 2 to 99, and start again), so it is left as it is and not saved over in this run; the game "
               "goes on from the defaults",
               "save/equip.dat: left as it is and not saved over in this run: it belongs with play_data.dat, which "
               "is damaged and of which no copy could be kept",
               "save/result.dat: left as it is and not saved over in this run: it belongs with play_data.dat, which "
               "is damaged and of which no copy could be kept"},
     .saves = false, .equip_saves = false,
     .next = {player::first_start_again, equipment::new_player, false, {"PlayData file is corrupted"}}},
    // The last suffix serves as well as the first.
    {.name = "damaged play data, sound equip.dat, only the last suffix free for all", .play = damaged,
     .equip = sound, .taken = every_suffix_taken_by("play_data.dat", "equip.dat", 98),
     .notices = {"PlayData file is corrupted"}, .play_after = run_play, .equip_after = new_equip,
     .result_after = run_result,
     .copies = {{"play_data.dat.bad.99", play_before},
                {"equip.dat.bad.99", equip_before},
                {"result.dat.bad.99", result_before}},
     .lines = {"save/play_data.dat: damaged; kept as play_data.dat.bad.99 and started afresh from the defaults",
               "save/equip.dat: belongs with the damaged play_data.dat; kept as equip.dat.bad.99 beside "
               "play_data.dat.bad.99 and started afresh",
               "save/result.dat: belongs with the damaged play_data.dat; kept as result.dat.bad.99 beside "
               "play_data.dat.bad.99 and started afresh"},
     .next = NEW_PLAYER},
    // A save folder where nothing can be renamed or written.
    {.name = "missing play data, unreadable equip.dat and result.dat in a folder that refuses renames",
     .play = missing, .equip = unreadable, .result = unreadable, .refused = "/save/",
     .notices = {"PlayData file not found", "Equip file not found", "Result file not found"}, .play_after = none,
     .equip_after = equip_before, .result_after = result_before,
     .lines = {EQUIP_NOT_MOVED, PLAY_NOT_THERE_UNSAVED_EQUIP, RESULT_UNREADABLE},
     .saves = false, .equip_saves = false, .next = FIRST_START_AGAIN},
    {.name = "damaged play data, sound equip.dat of which no copy can be made", .play = damaged, .equip = sound,
     .refused = "equip.dat.bad", .notices = {"PlayData file is corrupted"}, .play_after = play_before,
     .equip_after = equip_before, .result_after = result_before, .copies = {{"play_data.dat.bad", play_before}},
     .lines = {PLAY_KEPT,
               "save/equip.dat: belongs with the damaged play_data.dat, but no copy of it could be kept (writing it "
               "to equip.dat.bad: Permission denied), so it is left as it is and not saved over in this run",
               RESULT_WITH_UNSAVED_PLAYER},
     .saves = false, .equip_saves = false,
     .next = {player::first_start_again, equipment::new_player, false, {"PlayData file is corrupted"}}},
    {.name = "damaged play data, damaged equip.dat of which no copy can be made", .play = damaged, .equip = damaged,
     .refused = "equip.dat.bad", .notices = {"PlayData file is corrupted", "Equip file is corrupted"},
     .play_after = play_before, .equip_after = equip_before, .result_after = result_before,
     .copies = {{"play_data.dat.bad", play_before}},
     .lines = {PLAY_KEPT,
               "save/equip.dat: damaged; no copy of it could be kept (writing it to equip.dat.bad: Permission "
               "denied), so it is left as it is and not saved over in this run; the game goes on from the defaults",
               RESULT_WITH_UNSAVED_PLAYER},
     .saves = false, .equip_saves = false,
     .next = {player::first_start_again, equipment::new_player, false,
              {"PlayData file is corrupted", "Equip file is corrupted"}}},
    {.name = "damaged play data of which no copy can be made, sound equip.dat", .play = damaged, .equip = sound,
     .refused = ".bad", .notices = {"PlayData file is corrupted"}, .play_after = play_before,
     .equip_after = equip_before, .result_after = result_before,
     .lines = {"save/play_data.dat: damaged; no copy of it could be kept (writing it to play_data.dat.bad: "
               "Permission denied), so it is left as it is and not saved over in this run; the game goes on from "
               "the defaults",
               "save/equip.dat: left as it is and not saved over in this run: it belongs with play_data.dat, which "
               "is damaged and of which no copy could be kept",
               "save/result.dat: left as it is and not saved over in this run: it belongs with play_data.dat, which "
               "is damaged and of which no copy could be kept"},
     .saves = false, .equip_saves = false,
     .next = {player::first_start_again, equipment::new_player, false, {"PlayData file is corrupted"}}},
    // The reset never comes to equip.dat: held with the play data, it is told of at a later start.
    {.name = "damaged play data of which no copy can be made, damaged equip.dat", .play = damaged, .equip = damaged,
     .refused = ".bad", .notices = {"PlayData file is corrupted"}, .play_after = play_before,
     .equip_after = equip_before, .result_after = result_before,
     .lines = {"save/play_data.dat: damaged; no copy of it could be kept (writing it to play_data.dat.bad: "
               "Permission denied), so it is left as it is and not saved over in this run; the game goes on from "
               "the defaults",
               "save/equip.dat: left as it is and not saved over in this run: it belongs with play_data.dat, which "
               "is damaged and of which no copy could be kept",
               "save/result.dat: left as it is and not saved over in this run: it belongs with play_data.dat, which "
               "is damaged and of which no copy could be kept"},
     .saves = false, .equip_saves = false,
     .next = {player::first_start_again, equipment::new_player, false,
              {"PlayData file is corrupted", "Equip file is corrupted"}}},

    // Copies made together share one suffix, the first free for them all, so that they are told
    // from the earlier copies by their names; a file copied on its own takes its own first free name.
    {.name = "damaged play data beside an earlier copy, sound equip.dat", .play = damaged, .equip = sound,
     .taken = {"play_data.dat.bad"}, .notices = {"PlayData file is corrupted"}, .play_after = run_play,
     .equip_after = new_equip, .result_after = run_result,
     .copies = {{"play_data.dat.bad.2", play_before},
                {"equip.dat.bad.2", equip_before},
                {"result.dat.bad.2", result_before}},
     .lines = {"save/play_data.dat: damaged; kept as play_data.dat.bad.2 and started afresh from the defaults",
               "save/equip.dat: belongs with the damaged play_data.dat; kept as equip.dat.bad.2 beside "
               "play_data.dat.bad.2 and started afresh",
               "save/result.dat: belongs with the damaged play_data.dat; kept as result.dat.bad.2 beside "
               "play_data.dat.bad.2 and started afresh"},
     .next = NEW_PLAYER},
    // Its own reader came first and kept its copy at its own first free name, then reset it: the
    // new player's achievements, with nothing to keep beside the play data's copy.
    {.name = "damaged play data beside an earlier copy, damaged result.dat", .play = damaged, .equip = sound,
     .result = damaged, .taken = {"play_data.dat.bad"},
     .notices = {"Result file is corrupted", "PlayData file is corrupted"}, .play_after = run_play,
     .equip_after = new_equip, .result_after = run_result,
     .copies = {{"play_data.dat.bad.2", play_before}, {"equip.dat.bad.2", equip_before}, {"result.dat.bad", result_before}},
     .lines = {"save/result.dat: damaged; kept as result.dat.bad and started afresh from the defaults",
               "save/play_data.dat: damaged; kept as play_data.dat.bad.2 and started afresh from the defaults",
               "save/equip.dat: belongs with the damaged play_data.dat; kept as equip.dat.bad.2 beside "
               "play_data.dat.bad.2 and started afresh"},
     .next = NEW_PLAYER},
    // Held by its reader, which came first, and moved with the play data's copy.
    {.name = "damaged play data beside an earlier copy, unreadable result.dat", .play = damaged, .equip = sound,
     .result = unreadable, .taken = {"play_data.dat.bad"},
     .notices = {"PlayData file is corrupted", "Result file not found"}, .play_after = run_play,
     .equip_after = new_equip, .result_after = run_result,
     .copies = {{"play_data.dat.bad.2", play_before},
                {"equip.dat.bad.2", equip_before},
                {"result.dat.bad.2", result_before}},
     .lines = {"save/play_data.dat: damaged; kept as play_data.dat.bad.2 and started afresh from the defaults",
               "save/equip.dat: belongs with the damaged play_data.dat; kept as equip.dat.bad.2 beside "
               "play_data.dat.bad.2 and started afresh",
               "save/result.dat.bad.2: result.dat as it was: it cannot be read (Permission denied), so it was moved "
               "here out of the way of a new player's"},
     .next = NEW_PLAYER},
    {.name = "damaged play data and equip.dat beside earlier copies", .play = damaged, .equip = damaged,
     .taken = {"play_data.dat.bad", "equip.dat.bad.2"},
     .notices = {"PlayData file is corrupted", "Equip file is corrupted"}, .play_after = run_play,
     .equip_after = new_equip, .result_after = run_result,
     .copies = {{"play_data.dat.bad.3", play_before},
                {"equip.dat.bad.3", equip_before},
                {"result.dat.bad.3", result_before}},
     .lines = {"save/play_data.dat: damaged; kept as play_data.dat.bad.3 and started afresh from the defaults",
               "save/equip.dat: damaged; kept as equip.dat.bad.3 and started afresh from the defaults",
               "save/result.dat: belongs with the damaged play_data.dat; kept as result.dat.bad.3 beside "
               "play_data.dat.bad.3 and started afresh"},
     .next = NEW_PLAYER},
    {.name = "missing play data, unreadable equip.dat and result.dat beside an earlier copy", .play = missing,
     .equip = unreadable, .result = unreadable, .taken = {"equip.dat.bad"},
     .notices = {"PlayData file not found", "Equip file not found", "Result file not found"},
     .play_after = run_play, .equip_after = new_equip, .result_after = run_result,
     .copies = {{"equip.dat.bad.2", equip_before}, {"result.dat.bad.2", result_before}},
     .lines = {"save/equip.dat.bad.2: equip.dat as it was: it cannot be read (Permission denied), so it was moved "
               "here out of the way of a new player's",
               "save/result.dat.bad.2: result.dat as it was: it cannot be read (Permission denied), so it was moved "
               "here out of the way of a new player's"},
     .next = NEW_PLAYER},
    {.name = "sound play data, damaged equip.dat beside an earlier copy", .play = sound, .equip = damaged,
     .taken = {"equip.dat.bad", "play_data.dat.bad.2"}, .notices = {"Equip file is corrupted"},
     .run_equip = equipment::defaults, .play_after = play_before, .equip_after = default_equip,
     .result_after = result_before, .copies = {{"equip.dat.bad.2", equip_before}},
     .lines = {"save/equip.dat: damaged; kept as equip.dat.bad.2 and started afresh from the defaults"},
     .next = {player::returning, equipment::defaults, true, {}}},
};

std::vector<uint8_t> text_bytes(const std::string& text) {
  std::vector<uint8_t> bytes(text.begin(), text.end());
  bytes.insert(bytes.end(), {0, 0xff, '\n'});  // too short for any save file's layout
  return bytes;
}

// A returning player's files: 41 starts, the equipment that goes with that inventory, and an
// achievement.
constexpr int RETURNING_LAUNCHES = 41;
std::vector<uint8_t> returning_play_data() {
  save_data d;
  d.set_new_player("returning");
  d.launch_count = RETURNING_LAUNCHES;
  d.play_counters[0] = 500;
  return d.play_data_bytes();
}
std::vector<uint8_t> returning_results() {
  save_data d;
  d.results[5] = {2, 1, 1};
  d.results[36] = {0, 500, 1000};
  return d.result_bytes();
}
const std::array<int, save::SUPPORT_SLOTS> RETURNING_SUPPORT = {2, 1, 0, 0, 0, 0};
const std::array<int, save::WEAPON_SLOTS> RETURNING_WEAPONS = {32, 6, 12, 18};
std::vector<uint8_t> returning_equip() { return save_io::byte_sum_file({2, 1, 0, 0, 0, 0, 32, 6, 12, 18}); }
const std::array<int, save::WEAPON_SLOTS> NEW_PLAYER_WEAPONS = {0, 6, 12, 18};
std::vector<uint8_t> new_player_equip() { return save_io::byte_sum_file({0, 0, 0, 0, 0, 0, 0, 6, 12, 18}); }

void expect_equipment(const save_data& s, equipment e, const char* when) {
  SCOPED_TRACE(when);
  switch (e) {
    case equipment::returning:
      EXPECT_EQ(s.support_levels, RETURNING_SUPPORT);
      EXPECT_EQ(s.weapon_slots, RETURNING_WEAPONS);
      break;
    case equipment::new_player:
      EXPECT_EQ(s.support_levels, (std::array<int, save::SUPPORT_SLOTS>{})) << "another player's support items";
      EXPECT_EQ(s.weapon_slots, NEW_PLAYER_WEAPONS) << "another player's weapon slots";
      break;
    case equipment::defaults:
      EXPECT_EQ(s.support_levels, (std::array<int, save::SUPPORT_SLOTS>{}));
      EXPECT_EQ(s.weapon_slots, (std::array<int, save::WEAPON_SLOTS>{}));
      break;
  }
}

using folder_bytes = std::map<std::string, std::vector<uint8_t>>;

// What was said on standard error, line by line, without "taliverne: ", the program folder
// `dir` left out of the paths.
std::vector<std::string> lines_of(std::string said, const std::string& dir) {
  for (size_t at; (at = said.find(dir + "/")) != std::string::npos;) said.erase(at, dir.size() + 1);
  std::vector<std::string> out;
  for (size_t begin = 0, end; begin < said.size(); begin = end + 1) {
    end = said.find('\n', begin);
    if (end == std::string::npos) end = said.size();
    std::string line = said.substr(begin, end - begin);
    if (line.rfind("taliverne: ", 0) == 0) line.erase(0, 11);
    out.push_back(line);
  }
  return out;
}

// The save file a line on standard error is about ("save/equip.dat: ...", or its copy
// "save/equip.dat.bad.2: ..."), or "" for a line about no save file.
std::string file_of_line(const std::string& line) {
  if (line.rfind("save/", 0) != 0) return "";
  const std::string name = line.substr(5, line.find(':') - 5);
  return name.substr(0, name.find(".bad"));
}

// The files this table has a column for: the play data and the files its new player replaces.
bool has_a_column(const std::string& file) {
  return file == "play_data.dat" || file == "equip.dat" || file == "result.dat";
}

// The files of a row that cannot be read, all at once.
using locks = std::vector<std::unique_ptr<unreadable_file>>;

class ResetEquipment : public SaveFileDir {
 protected:
  // A program folder of the row's own: a file held unwritten stays so for the whole process.
  std::string row_dir(const std::string& order, size_t row) const {
    return path(order + "_" + std::to_string(row));
  }

  // Every other file start-up reads, sound: what a first start writes in a folder of its own,
  // so that a file start-up learns to read is among them by itself. The rows say what becomes
  // of the three files of a player. One first start serves every row of the test.
  const folder_bytes& other_start_up_files() const {
    if (!other_files_) {
      other_files_ = first_start_files(path("first_start"));
      for (const char* own : {"play_data.dat", "equip.dat", "result.dat"}) other_files_->erase(own);
    }
    return *other_files_;
  }
  mutable std::optional<folder_bytes> other_files_;

  // Puts the row's files into save/ (and the other start-up files, sound); what they hold.
  folder_bytes put_files(const std::string& dir, const start_row& row) const {
    const folder_bytes& other_files = other_start_up_files();
    pf::set_program_dir(dir);
    pf::forget_kept_for_tests();  // each row is a start of its own
    fs::create_directories(dir + "/save");
    for (const auto& [name, bytes] : other_files) write_bytes_at(dir + "/save/" + name, bytes);
    save_data others;
    others.default_config();
    others.config[CONFIG_VOL_BGM] = 3;
    key_config keys;
    reset_key_config(keys);
    EXPECT_TRUE(others.write_config() && write_key_config(keys));
    folder_bytes before = files_in(dir);
    before["result.dat"] = returning_results();
    if (row.play == damaged) before["play_data.dat"] = text_bytes("damaged play data");
    if (row.play == sound || row.play == unreadable) before["play_data.dat"] = returning_play_data();
    if (row.equip == damaged) before["equip.dat"] = text_bytes("damaged equipment");
    if (row.equip == sound || row.equip == unreadable) before["equip.dat"] = returning_equip();
    if (row.result == damaged) before["result.dat"] = text_bytes("damaged achievements");
    for (const std::string& name : row.taken) before[name] = text_bytes("an earlier copy, " + name);
    for (const auto& [name, bytes] : before) write_bytes_at(dir + "/save/" + name, bytes);
    return before;
  }

  static locks lock_files(const std::string& dir, const start_row& row) {
    locks out;
    const std::pair<const char*, file_state> files[] = {
        {"play_data.dat", row.play}, {"equip.dat", row.equip}, {"result.dat", row.result}};
    for (const auto& [name, state] : files)
      if (state == unreadable) out.push_back(std::make_unique<unreadable_file>(dir + "/save/" + name));
    return out;
  }

  static void restore(locks& locked) {
    for (auto& l : locked) l->restore();
  }

  static void write_bytes_at(const std::string& file, const std::vector<uint8_t>& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

  // Every name in save/ with its bytes ("folder" and the like for what is not a file). A file
  // moved aside without its read permission is made readable to be looked at.
  static folder_bytes files_in(const std::string& dir) {
    folder_bytes out;
    for (const auto& e : fs::directory_iterator(dir + "/save")) {
      const std::string name = e.path().filename().string();
      if (!e.is_regular_file()) {
        out[name] = text_bytes("not a file");
        continue;
      }
      fs::permissions(e.path(), fs::perms::owner_read, fs::perm_options::add);
      std::ifstream in(e.path(), std::ios::binary);
      out[name] = std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }
    return out;
  }
};

TEST_F(ResetEquipment, EveryStartUpOfTheTwoFilesByTheirBytes) {
  for (size_t r = 0; r < std::size(STARTS); ++r) {
    const start_row& row = STARTS[r];
    SCOPED_TRACE(row.name);
    const std::string dir = row_dir("start", r);
    const folder_bytes before = put_files(dir, row);
    locks locked = lock_files(dir, row);
    if (row.refused) {
      const std::string refused = row.refused;
      pf::set_write_refusal_for_tests([refused](const std::string& p) { return p.find(refused) != std::string::npos; });
    }

    testing::internal::CaptureStderr();
    auto loop = std::make_unique<game_loop>();
    loop->read_save_files();
    const std::string said = testing::internal::GetCapturedStderr();
    const save_data& s = loop->save_data;
    EXPECT_EQ(s.notices, row.notices);
    EXPECT_EQ(s.launch_count, row.play == sound ? RETURNING_LAUNCHES : 0);
    if (row.play != sound) {
      EXPECT_FALSE(s.achieved(5)) << "a new player has earned nothing";
    }
    expect_equipment(s, row.run_equip, "the run");
    EXPECT_EQ(lines_of(said, dir), row.lines) << "the lines on standard error, one account of each file";
    for (const std::string& line : lines_of(said, dir))
      if (const std::string file = file_of_line(line); !file.empty() && !has_a_column(file))
        ADD_FAILURE() << "save/" << file << " has a line at this start but no column in this table: a file whose "
                      << "values a new player's reset replaces gets its own column of rows (core/README.md, "
                      << "step 8): " << line;

    // Made readable, and a screen that opens reads equip.dat again: the run's equipment stays.
    restore(locked);
    loop->save_data.read_equip();
    expect_equipment(s, row.run_equip, "a screen read a held equip.dat in over the run's equipment");
    EXPECT_EQ(s.notices, row.notices);  // and says nothing more

    // The run's later saves: a held file refuses them by itself.
    testing::internal::CaptureStderr();
    EXPECT_EQ(s.write_play_data(), row.saves);
    EXPECT_EQ(s.write_equip(), row.equip_saves);
    EXPECT_EQ(s.write_result(), row.result_saves);
    testing::internal::GetCapturedStderr();
    pf::set_write_refusal_for_tests({});
    std::vector<std::string> refused;
    if (!row.saves) refused.push_back("PlayData file could not be saved");
    if (!row.equip_saves) refused.push_back("Equip file could not be saved");
    if (!row.result_saves) refused.push_back("Result file could not be saved");
    EXPECT_EQ(save_io::take_save_notices(), refused);

    const std::map<held_bytes, std::vector<uint8_t>> held = {
        {play_before, before.count("play_data.dat") ? before.at("play_data.dat") : std::vector<uint8_t>{}},
        {equip_before, before.count("equip.dat") ? before.at("equip.dat") : std::vector<uint8_t>{}},
        {result_before, before.at("result.dat")},
        {run_play, s.play_data_bytes()},
        {new_equip, new_player_equip()},
        {default_equip, std::vector<uint8_t>(save_io::EQUIP_FILE_BYTES, 0)},
        {run_result, s.result_bytes()},
    };
    folder_bytes expected = before;
    const std::pair<const char*, held_bytes> at_names[] = {
        {"play_data.dat", row.play_after}, {"equip.dat", row.equip_after}, {"result.dat", row.result_after}};
    for (const auto& [name, what] : at_names) {
      if (what == none)
        expected.erase(name);
      else
        expected[name] = held.at(what);
    }
    for (const auto& [name, what] : row.copies) expected[name] = held.at(what);
    const folder_bytes after = files_in(dir);
    std::vector<std::string> names_after, names_expected;
    for (const auto& [name, bytes] : after) names_after.push_back(name);
    for (const auto& [name, bytes] : expected) names_expected.push_back(name);
    EXPECT_EQ(names_after, names_expected) << "the names in save/";
    for (const auto& [name, bytes] : expected)
      if (after.count(name) && after.at(name) != bytes) ADD_FAILURE() << name << " does not hold what it should";
    loop.reset();

    // The next start, every file readable: what it reads.
    pf::forget_kept_for_tests();
    game_loop next;
    next.read_save_files();
    const save_data& n = next.save_data;
    EXPECT_EQ(n.notices, row.next.notices) << "at the next start";
    if (row.next.who == player::returning) {
      EXPECT_EQ(n.launch_count, RETURNING_LAUNCHES) << "the returning player is not back";
      EXPECT_EQ(n.play_data_bytes(), before.at("play_data.dat"));
    } else {
      EXPECT_EQ(n.launch_count, 0) << "the next start has not a new player";
    }
    expect_equipment(n, row.next.equip, "the next start");
    EXPECT_EQ(n.achieved(5), row.next.achievements) << "the achievements at the next start";
    if (row.next.achievements) {
      EXPECT_EQ(n.results[36].progress, 500);
    }
    save_io::take_save_notices();
    pf::set_program_dir(dir_);
  }
}

// What a row's start-up keeps of a file as it was: at its name or under a copy's.
bool start_keeps(const start_row& row, held_bytes what) {
  if (row.play_after == what || row.equip_after == what) return true;
  for (const auto& [name, kept] : row.copies)
    if (kept == what) return true;
  return false;
}

// Read in the other order, equip.dat before the play data, what start-up keeps is kept too (at
// its name or under a copy's), a damaged equip.dat is still told, and the run still plays as
// a new player.
TEST_F(ResetEquipment, EquipFileReadFirstLosesNothing) {
  for (size_t r = 0; r < std::size(STARTS); ++r) {
    const start_row& row = STARTS[r];
    if (row.refused || row.play == sound) continue;
    SCOPED_TRACE(row.name);
    const std::string dir = row_dir("equip_first", r);
    const folder_bytes before = put_files(dir, row);
    locks locked = lock_files(dir, row);

    save_data d;
    d.read_equip();
    d.read_play_data("first");
    restore(locked);
    expect_equipment(d, equipment::new_player, "the run");
    if (row.equip == damaged) {
      EXPECT_NE(std::find(d.notices.begin(), d.notices.end(), "Equip file is corrupted"), d.notices.end());
    }
    const folder_bytes after = files_in(dir);
    const std::pair<const char*, held_bytes> files[] = {{"play_data.dat", play_before}, {"equip.dat", equip_before}};
    for (const auto& [file, as_it_was] : files) {
      if (!start_keeps(row, as_it_was)) continue;
      bool kept = false;
      for (const auto& [name, bytes] : after) kept |= name.rfind(file, 0) == 0 && bytes == before.at(file);
      EXPECT_TRUE(kept) << file << " was lost";
    }
    save_io::take_save_notices();
    pf::set_program_dir(dir_);
  }
}

}  // namespace
