#include "ranking/replay_file.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "core/equip.h"
#include "core/game_loop.h"
#include "core/config_files.h"
#include "core/lang_text.h"
#include "core/save_data.h"
#include "core/stage_count.h"
#include "core/tables.h"
#include "platform/files.h"

namespace {

constexpr const char* DEFAULT_NAME = "NANASHI";
constexpr int DEFAULT_GAME_MODE = 2;
constexpr int NO_SC_STAGE = 9;
constexpr int NO_CHARACTER = 27;
constexpr int SC_STAGE_MODE = 8;
constexpr int MHN_HARD_MODE = 4;
constexpr int MODE_SELECT_RANK = 16;
constexpr int CHARACTER_COUNT = 6;
constexpr int SECTION_MAX = 3;
// The stage select stores the chosen stage - 1 as the score-attack stage.
constexpr int SC_STAGE_MAX = STAGE_COUNT - 1;
static_assert(SC_STAGE_MAX < NO_SC_STAGE, "a score-attack stage would read as none");

// Copies a text into a fixed name field: at most size - 1 bytes, then zeros to the end.
void set_name(char (&field)[replay_record::NAME_SIZE], const char* text, size_t max_len) {
  std::memset(field, 0, sizeof field);
  const size_t n = std::min(strnlen(text, max_len), sizeof field - 1);
  std::memcpy(field, text, n);
}

// Game modes a player can choose, and so the only ones a recorded run can hold.
bool selectable_mode(int mode) { return mode == 2 || mode == 3 || mode == 4 || mode == 6 || mode == 8; }

// The continue count the recorded play ran with, which the record does not carry but the
// fighters' bomb stock and stage 6's escorts read. The stage select counts a start anywhere
// but stage 1 section 0 as continued (1) and leaves its stage - 1 in the score-attack stage
// field for the whole run; each continue adds 1 and restarts at the stage reached. So a play
// that starts elsewhere than the stage select's stage was continued, once more than its
// stage select start counted. What the record cannot tell (the section the stage select
// started from, a continue at the stage the run started in, a second continue) is taken as
// the likelier run: section 0, and no further continue.
int continues_of_run(int sc_stage, int start_stage, int start_section) {
  const int selected_stage = sc_stage >= 0 && sc_stage <= SC_STAGE_MAX ? sc_stage + 1 : 1;
  if (start_stage != selected_stage) return selected_stage == 1 ? 1 : 2;
  return start_stage == 1 && start_section == 0 ? 0 : 1;
}

constexpr uint8_t TRAILER_TAG[4] = {'R', 'P', 'T', 'R'};
constexpr int32_t TRAILER_VERSION = 1;
constexpr size_t HEAD_SIZE = replay_record::NAME_SIZE + replay_record::HEADER_INTS * 4;

}  // namespace

// FNV-1a over the record's name and header as the file holds them, then the trailer's bytes:
// a trailer copied after another record, or damaged, does not match.
uint32_t replay_trailer_check(const replay_record& r, const uint8_t* trailer, size_t size) {
  uint32_t h = 2166136261u;
  auto add = [&h](uint8_t b) { h = (h ^ b) * 16777619u; };
  for (char c : r.name) add(static_cast<uint8_t>(c));
  std::vector<uint8_t> header;
  for (int32_t v : r.header) save_io::put_le32(header, v);
  for (uint8_t b : header) add(b);
  for (size_t i = 0; i < size; ++i) add(trailer[i]);
  return h;
}

std::string replay_slot_path(int slot) {
  if (slot < 1 || slot > REPLAY_SLOT_COUNT) return {};
  char path[32];
  std::snprintf(path, sizeof path, "save\\replay_%02d.dat", slot);
  return path;
}

void make_default_slot_record(replay_record& r) {
  r.reset();
  set_name(r.name, DEFAULT_NAME, sizeof r.name);
  r.header[RH_GAME_MODE] = DEFAULT_GAME_MODE;
  r.header[RH_SC_STAGE] = NO_SC_STAGE;
  r.header[RH_CHARACTER] = NO_CHARACTER;
  r.header[RH_START_STAGE] = 1;
  r.header[RH_START_SECTION] = 1;
  r.header[RH_YEAR] = 1900;
  r.header[RH_MONTH] = 1;
  r.header[RH_DAY] = 1;
}

bool is_default_slot_record(const replay_record& r) {
  static const replay_record empty = [] {
    replay_record d;
    make_default_slot_record(d);
    return d;
  }();
  return std::memcmp(r.name, empty.name, sizeof r.name) == 0 && r.header == empty.header;
}

void capture_replay(replay_record& r, const game_loop& loop, const std::tm& now) {
  const save_data& save = loop.save_data;
  set_name(r.name, save.player_name, sizeof save.player_name);
  r.header.fill(0);
  r.header[RH_GAME_MODE] = loop.game_mode;
  r.header[RH_SC_STAGE] = loop.sc_stage;
  r.header[RH_SCORE] = loop.current_result.total();
  r.header[RH_CHARACTER] = loop.character;
  r.header[RH_START_STAGE] = loop.sel_stage;
  r.header[RH_START_SECTION] = loop.sel_section;
  r.header[RH_YEAR] = now.tm_year + 1900;
  r.header[RH_MONTH] = now.tm_mon + 1;
  r.header[RH_DAY] = now.tm_mday;
  for (int i = 0; i < save::SUPPORT_SLOTS; ++i)
    r.header[static_cast<size_t>(RH_SUPPORT + i)] = save.support_levels[static_cast<size_t>(i)];
  for (int i = 0; i < save::WEAPON_SLOTS; ++i)
    r.header[static_cast<size_t>(RH_EQUIP + i)] = save.weapon_slots[static_cast<size_t>(i)];
  r.input_log = loop.input_log;
}

void capture_replay(replay_record& r, const game_loop& loop) {
  const std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  capture_replay(r, loop, local);
}

bool replay_playable(const replay_record& r, const game_loop& loop) {
  const auto& h = r.header;
  const int mode = h[RH_GAME_MODE], sc_stage = h[RH_SC_STAGE], character = h[RH_CHARACTER];
  const int stage = h[RH_START_STAGE], section = h[RH_START_SECTION];
  if (!selectable_mode(mode)) return false;
  // The stage select stores its stage - 1 in every mode, a run that skips it keeps "none";
  // only score attack needs one of its stages.
  const bool stage_known = sc_stage >= 0 && sc_stage <= SC_STAGE_MAX;
  if (!stage_known && (mode == SC_STAGE_MODE || sc_stage != NO_SC_STAGE)) return false;
  if (character < 0 || character >= CHARACTER_COUNT) return false;
  if (stage < 1 || stage > STAGE_COUNT || section < 0 || section > SECTION_MAX) return false;
  for (int i = 0; i < save::SUPPORT_SLOTS; ++i) {
    const int level = h[static_cast<size_t>(RH_SUPPORT + i)];
    const shop_record* row = tables::shop_row(loop.shop_table, i);
    const int max_level = row ? row->max_level : 0;
    if (level < 0 || level > max_level) return false;
  }
  for (int i = 0; i < save::WEAPON_SLOTS; ++i) {
    const int slot = h[static_cast<size_t>(RH_EQUIP + i)];
    if (slot < -1 || slot >= equip::INVENTORY_SIZE) return false;
  }
  return true;
}

void restore_replay(const replay_record& r, game_loop& loop, const play_start_values* start) {
  const auto& h = r.header;
  loop.game_mode = h[RH_GAME_MODE];
  loop.sc_stage = h[RH_SC_STAGE];
  loop.sel_stage = h[RH_START_STAGE];
  loop.sel_section = h[RH_START_SECTION];
  loop.character = h[RH_CHARACTER];
  // The playback's own set-up: the record's support items and weapon slots over the player's
  // level and inventory (and over those the trailer's). The player's data is left alone.
  play_setup setup = player_setup(loop.save_data);
  for (int i = 0; i < save::SUPPORT_SLOTS; ++i)
    setup.support_levels[static_cast<size_t>(i)] = h[static_cast<size_t>(RH_SUPPORT + i)];
  for (int i = 0; i < save::WEAPON_SLOTS; ++i)
    setup.weapon_slots[static_cast<size_t>(i)] = h[static_cast<size_t>(RH_EQUIP + i)];
  loop.input_log = r.input_log;
  // The record does not carry these; a run is only recorded from loop 0 as the mode select
  // leaves it, so a playback after an MHN Hard run or a later loop still repeats the run.
  loop.mode_flag = loop.game_mode == MHN_HARD_MODE ? 1 : 0;
  loop.loop_number = 0;
  loop.sel_loop = 0;
  loop.sel_rank = MODE_SELECT_RANK;
  loop.continues_used = continues_of_run(h[RH_SC_STAGE], h[RH_START_STAGE], h[RH_START_SECTION]);
  loop.ending_reached = 0;
  if (start != nullptr && play_start_usable(*start)) apply_play_start(*start, loop, setup);
  loop.playback_setup = std::move(setup);

  next_scene = SCENE_GAME_MAIN;
  loop.replay_playing = 1;
  loop.input_pos = 0;
}

std::vector<uint8_t> replay_trailer_bytes(const replay_record& r, const play_start_values& v) {
  std::vector<uint8_t> out(TRAILER_TAG, TRAILER_TAG + 4);
  save_io::put_le32(out, TRAILER_VERSION);
  for (int x : {v.continues_used, v.start_rank, v.sel_loop, v.loop_number, v.mode_flag, v.player_level})
    save_io::put_le32(out, x);
  for (size_t i = 0; i < v.slots.size(); ++i) {
    save_io::put_le32(out, v.slots[i]);
    int32_t ints[12];
    v.entries[i].to_ints(ints);
    for (int32_t x : ints) save_io::put_le32(out, x);
  }
  save_io::put_le32(out, static_cast<int32_t>(replay_trailer_check(r, out.data(), out.size())));
  return out;
}

std::optional<play_start_values> parse_replay_trailer(const replay_record& r, const uint8_t* data,
                                                      size_t size) {
  if (data == nullptr || size != REPLAY_TRAILER_SIZE || std::memcmp(data, TRAILER_TAG, 4) != 0 ||
      save_io::get_le32(data + 4) != TRAILER_VERSION)
    return std::nullopt;
  const size_t check_at = REPLAY_TRAILER_SIZE - 4;
  if (static_cast<uint32_t>(save_io::get_le32(data + check_at)) != replay_trailer_check(r, data, check_at))
    return std::nullopt;
  const uint8_t* p = data + 8;
  auto next = [&p] {
    const int32_t v = save_io::get_le32(p);
    p += 4;
    return v;
  };
  play_start_values v;
  v.continues_used = next();
  v.start_rank = next();
  v.sel_loop = next();
  v.loop_number = next();
  v.mode_flag = next();
  v.player_level = next();
  for (size_t i = 0; i < v.slots.size(); ++i) {
    v.slots[i] = next();
    int32_t ints[12];
    for (int32_t& x : ints) x = next();
    v.entries[i].from_ints(ints);
  }
  if (!play_start_usable(v)) return std::nullopt;
  // Each entry goes into the inventory for the playback: the play-data reader's rules hold.
  for (const equip_item& e : v.entries)
    if (!e.readable()) return std::nullopt;
  return v;
}

namespace {

// Opens a slot file and checks its size before anything is read, so a huge file costs
// nothing. `size` is the file's size when it may hold a record.
replay_read open_slot_file(const std::string& path, std::unique_ptr<pf::ReadStream>& in, size_t& size) {
  pf::plain_read status = pf::plain_read::unreadable;
  in = pf::open_plain(path, &status);
  if (!in) return status == pf::plain_read::missing ? replay_read::missing : replay_read::unreadable;
  const int64_t n = in->size();
  if (n < static_cast<int64_t>(replay_record::FILE_SIZE) ||
      n > static_cast<int64_t>(replay_record::FILE_SIZE + REPLAY_TRAILER_ROOM))
    return replay_read::wrong_size;
  size = static_cast<size_t>(n);
  return replay_read::ok;
}

bool read_exactly(pf::ReadStream& in, uint8_t* out, size_t size) {
  size_t got = 0;
  while (got < size) {
    const size_t n = in.read(out + got, size - got);
    if (n == 0) break;
    got += n;
  }
  return got == size;
}

}  // namespace

replay_read read_replay_file(const std::string& path, replay_record& r,
                             std::optional<play_start_values>* start) {
  std::unique_ptr<pf::ReadStream> in;
  size_t size = 0;
  const replay_read opened = open_slot_file(path, in, size);
  if (opened != replay_read::ok) return opened;
  // Anything after the record must be one whole usable trailer: a slot whose trailer is cut,
  // followed by other bytes or unusable would play another run than the one recorded.
  const bool has_trailer = size > replay_record::FILE_SIZE;
  if (has_trailer && size != replay_record::FILE_SIZE + REPLAY_TRAILER_SIZE) return replay_read::damaged;
  // The record's bytes first, as any reader of the record layout reads them.
  std::vector<uint8_t> bytes(size);
  if (!read_exactly(*in, bytes.data(), bytes.size())) return replay_read::wrong_size;
  replay_record read;
  if (!read.from_bytes(bytes.data(), replay_record::FILE_SIZE)) return replay_read::wrong_size;
  std::optional<play_start_values> values;
  if (has_trailer) {
    values = parse_replay_trailer(read, bytes.data() + replay_record::FILE_SIZE, REPLAY_TRAILER_SIZE);
    if (!values) return replay_read::damaged;
  }
  r = read;
  if (start != nullptr) *start = values;
  return replay_read::ok;
}

replay_read read_replay_head(const std::string& path, replay_record& r) {
  std::unique_ptr<pf::ReadStream> in;
  size_t size = 0;
  const replay_read opened = open_slot_file(path, in, size);
  if (opened != replay_read::ok) return opened;
  uint8_t head[HEAD_SIZE];
  if (!read_exactly(*in, head, sizeof head)) return replay_read::wrong_size;
  std::memcpy(r.name, head, replay_record::NAME_SIZE);
  for (int i = 0; i < replay_record::HEADER_INTS; ++i)
    r.header[static_cast<size_t>(i)] = save_io::get_le32(head + replay_record::NAME_SIZE + 4 * i);
  return replay_read::ok;
}

bool write_replay_file(const std::string& path, const replay_record& r, const play_start_values* start,
                       std::string* why) {
  std::vector<uint8_t> bytes = r.to_bytes();
  if (start != nullptr) {
    const std::vector<uint8_t> trailer = replay_trailer_bytes(r, *start);
    bytes.insert(bytes.end(), trailer.begin(), trailer.end());
  }
  return pf::write_file_atomic(path, bytes.data(), bytes.size(), why);
}

slot_header slot_header_of(const replay_record& r) {
  const auto& h = r.header;
  slot_header s;
  s.game_mode = h[RH_GAME_MODE];
  s.sc_stage = h[RH_SC_STAGE];
  s.score = h[RH_SCORE];
  s.character = h[RH_CHARACTER];
  s.reserved = h[RH_RESERVED_1];
  s.year = h[RH_YEAR];
  s.month = h[RH_MONTH];
  s.day = h[RH_DAY];
  return s;
}

const char* replay_mode_name(int game_mode, int sc_stage) {
  static const char* const MODE_NAMES[] = {"VERY EASY", "EASY",     "NORMAL",  "HARD_01",
                                           "HARD_02",   "EXTRA_01", "EXTRA_02"};
  static const char* const SC_NAMES[] = {"SC ATTACK 01", "SC ATTACK 02", "SC ATTACK 03", "SC ATTACK 04",
                                         "SC ATTACK 05", "SC ATTACK 06", "SC ATTACK 07"};
  if (game_mode >= 1 && game_mode <= 7) return MODE_NAMES[game_mode - 1];
  constexpr int SC_NAME_COUNT = sizeof SC_NAMES / sizeof SC_NAMES[0];
  static_assert(SC_NAME_COUNT >= STAGE_COUNT, "a score-attack stage without a name");
  if (game_mode == SC_STAGE_MODE && sc_stage >= 0 && sc_stage < SC_NAME_COUNT) return SC_NAMES[sc_stage];
  return "-------";
}

std::string replay_list_heading() {
  char line[128];
  std::snprintf(line, sizeof line, "%10s  %17s  %11s  %-13s  %8s", "Score", "Name", "Type", "Mode",
                "Date");
  return line;
}

std::string replay_slot_line(const slot_header& h, const char (&name)[replay_record::NAME_SIZE]) {
  const std::string shown(name, strnlen(name, sizeof name));
  char line[128];
  std::snprintf(line, sizeof line, "%10d  %17s  %11s  %-13s  %02d/%02d/%02d", h.score, shown.c_str(),
                character_type_name(h.character).c_str(), replay_mode_name(h.game_mode, h.sc_stage),
                h.year, h.month, h.day);
  return line;
}
