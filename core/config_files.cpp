#include "core/config_files.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>

#include "core/save_data.h"
#include "platform/file_notes.h"
#include "platform/files.h"

namespace save_io {

void put_le32(std::vector<uint8_t>& out, int32_t v) {
  const uint32_t u = static_cast<uint32_t>(v);
  out.push_back(static_cast<uint8_t>(u));
  out.push_back(static_cast<uint8_t>(u >> 8));
  out.push_back(static_cast<uint8_t>(u >> 16));
  out.push_back(static_cast<uint8_t>(u >> 24));
}

int32_t get_le32(const uint8_t* p) {
  const uint32_t u = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                     (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
  return static_cast<int32_t>(u);
}

int32_t add_mod(int32_t s, int32_t v) {
  const int32_t t = static_cast<int32_t>(static_cast<uint32_t>(s) + static_cast<uint32_t>(v));
  return t % CHECK_MOD;
}

uint32_t byte_sum_add(uint32_t sum, uint8_t b) {
  const int32_t widened = static_cast<int8_t>(b);
  return sum + static_cast<uint32_t>(widened) % static_cast<uint32_t>(CHECK_MOD);
}

uint32_t byte_sum(const uint8_t* p, size_t n) {
  uint32_t s = 0;
  for (size_t i = 0; i < n; ++i) s = byte_sum_add(s, p[i]);
  return s;
}

std::vector<uint8_t> byte_sum_file(const std::vector<int32_t>& ints) {
  std::vector<uint8_t> out;
  out.reserve(ints.size() * 4 + 4);
  for (int32_t v : ints) put_le32(out, v);
  put_le32(out, static_cast<int32_t>(byte_sum(out.data(), out.size())));
  return out;
}

bool read_byte_sum_file(const std::vector<uint8_t>& bytes, size_t count,
                        std::vector<int32_t>& ints) {
  if (bytes.size() != count * 4 + 4) return false;
  const uint32_t stored = static_cast<uint32_t>(get_le32(bytes.data() + count * 4));
  if (byte_sum(bytes.data(), count * 4) != stored) return false;
  ints.resize(count);
  for (size_t i = 0; i < count; ++i) ints[i] = get_le32(bytes.data() + i * 4);
  return true;
}

void put_decimal(std::vector<uint8_t>& out, int32_t v) {
  char text[16];
  const int n = std::snprintf(text, sizeof text, "%d", static_cast<int>(v));
  out.insert(out.end(), text, text + n);
}

bool parse_decimal(const uint8_t* p, const uint8_t* end, int32_t& out) {
  if (p >= end || end - p > 11) return false;
  bool neg = false;
  if (*p == '-') {
    neg = true;
    ++p;
  }
  if (p >= end) return false;
  int64_t v = 0;
  for (; p < end; ++p) {
    if (*p < '0' || *p > '9') return false;
    v = v * 10 + (*p - '0');
  }
  if (neg) v = -v;
  if (v < INT32_MIN || v > INT32_MAX) return false;
  out = static_cast<int32_t>(v);
  return true;
}

pf::plain_read read_save_file(const std::string& path, std::vector<uint8_t>& out) {
  out.clear();
  const pf::plain_read got = pf::read_plain(path, out);
  if (got == pf::plain_read::ok) {
    pf::note_read_whole(path);
    pf::hold_run_file(path, out);
  }
  return got;
}

bool read_whole_earlier(const std::string& path) { return pf::read_whole(path) && !pf::kept_unwritten(path); }

namespace {

std::vector<std::string>& pending_notices() {
  static std::vector<std::string> list;
  return list;
}

// The title a notice gives a save file: the play-data screens' own names where they have
// one, otherwise the file's name.
std::string save_file_title(const std::string& path) {
  std::string name = path.substr(path.find_last_of("\\/") + 1);
  if (name == "play_data.dat") return "PlayData";
  if (name == "config.dat") return "Config";
  if (name == "result.dat") return "Result";
  if (name == "equip.dat") return "Equip";
  if (name == "input.dat") return "KeyConfig";
  return name;
}

void queue_notice(const std::string& text) {
  auto& list = pending_notices();
  if (std::find(list.begin(), list.end(), text) == list.end()) list.push_back(text);
}

// The lines that wait (see line_waits), by path: "" while the file has none.
std::map<std::string, std::string>& waiting_lines() {
  static std::map<std::string, std::string> lines;
  return lines;
}

// True when the file's line was waiting: the caller's line says what became of the file instead.
bool take_waiting_line(const std::string& path) {
  const auto at = waiting_lines().find(path);
  if (at == waiting_lines().end()) return false;
  const bool had_one = !at->second.empty();
  at->second.clear();
  return had_one;
}

// The copies of a damaged file: <name>.bad, then <name>.bad.2 up to this.
constexpr int MOST_DAMAGED_COPIES = 99;

std::string damaged_copy_name(const std::string& path, int n) {
  return path + ".bad" + (n == 1 ? std::string() : "." + std::to_string(n));
}

// The files' names, listed.
std::string names_listed(const std::vector<std::string>& paths) {
  std::vector<std::string> names;
  for (const std::string& path : paths) names.push_back(pf::file_name_of(path));
  return save_io::listed(names);
}

// "x.bad to x.bad.99 are all taken".
std::string copy_names_taken(const std::string& path) {
  return pf::file_name_of(damaged_copy_name(path, 1)) + " to " +
         pf::file_name_of(damaged_copy_name(path, MOST_DAMAGED_COPIES)) + " are all taken";
}

// What the player can do where the copies of `paths` have no name free, to end the reason in
// the line: free one name (one suffix for all, for copies made together), then start again.
// The first copies have no number (x.bad), so those names are given as they are.
std::string free_a_copy_name(const std::vector<std::string>& paths) {
  if (paths.size() == 1) return "; remove or move away one of them and start again";
  std::vector<std::string> first, numbered;
  for (const std::string& p : paths) {
    first.push_back(damaged_copy_name(p, 1));
    numbered.push_back(p + ".bad.N");
  }
  return "; remove or move away " + names_listed(first) + ", or " + names_listed(numbered) + " for one N from 2 to " +
         std::to_string(MOST_DAMAGED_COPIES) + ", and start again";
}

// The first copy name of <path>.bad, <path>.bad.2 ... that nothing occupies, or "" with `why`
// naming the copies that are all taken and what to do.
std::string first_free_copy_name(const std::string& path, std::string& why) {
  int n = 1;
  while (n <= MOST_DAMAGED_COPIES && pf::name_taken(damaged_copy_name(path, n))) ++n;
  if (n > MOST_DAMAGED_COPIES) {
    why = " (" + copy_names_taken(path) + free_a_copy_name({path}) + ")";
    return "";
  }
  return damaged_copy_name(path, n);
}

// The copy name of `path`: the suffix it shares with the copies made with it (`together`), or
// its own first free one. "" with `why` when it has none; a name taken since is never replaced.
std::string copy_name_for(const std::string& path, const shared_suffix* together, std::string& why) {
  if (!together) return first_free_copy_name(path, why);
  if (together->n == 0) {
    why = together->why;
    return "";
  }
  const std::string copy = damaged_copy_name(path, together->n);
  if (pf::name_taken(copy)) {
    why = " (" + pf::file_name_of(copy) + " is taken)";
    return "";
  }
  return copy;
}

// Copies the file to its copy name: an earlier copy may hold progress the player wants back, so
// none is replaced. The copy's name, or "" when none could be made (`why` then names the copies
// that are taken, or the system's reason for the refused write, for the file's one line).
std::string copy_aside(const std::string& path, const shared_suffix* together, std::string& why) {
  const std::string copy = copy_name_for(path, together, why);
  if (copy.empty()) return "";
  std::string refused;
  if (pf::copy_file(path, copy, &refused)) return copy;
  if (!refused.empty()) why = " (writing it to " + pf::file_name_of(copy) + ": " + refused + ")";
  return "";
}

}  // namespace

bool write_save_file(const std::string& path, const std::vector<uint8_t>& bytes, bool hold) {
  const bool ok = pf::write_file_atomic(path, bytes.data(), bytes.size());
  if (hold) pf::hold_run_file(path, bytes, ok);
  if (ok) return true;
  // With saving off the player was told once already; a notice per file would bury the game.
  if (pf::saving()) queue_notice(save_error_text(2, save_file_title(path)));
  return false;
}

bool hold_unreadable(const std::string& path, const char* how_long) {
  if (pf::kept_unwritten(path)) return false;
  const std::string line =
      "cannot be read (" + pf::unreadable_reason(path) + "), so it is left as it is and not saved over " + how_long;
  const auto waiting = waiting_lines().find(path);
  if (waiting != waiting_lines().end())
    waiting->second = line;
  else
    pf::note_file_problem(path, line);
  pf::keep_unwritten(path, "it is there but cannot be read");
  return true;
}

void line_waits(const std::string& path) { waiting_lines()[path].clear(); }

void say_waiting_lines() {
  for (const auto& [path, line] : waiting_lines())
    if (!line.empty()) pf::note_file_problem(path, line);
  waiting_lines().clear();
}

void report_unreadable(const std::string& path) {
  if (hold_unreadable(path)) queue_notice(save_error_text(1, save_file_title(path)));
}

std::string listed(const std::vector<std::string>& names) {
  std::string out;
  for (size_t i = 0; i < names.size(); ++i) {
    if (i > 0) out += i + 1 == names.size() ? " and " : ", ";
    out += names[i];
  }
  return out;
}

std::vector<std::string> take_save_notices() {
  std::vector<std::string> out;
  out.swap(pending_notices());
  return out;
}

shared_suffix first_shared_suffix(const std::vector<std::string>& paths) {
  shared_suffix s;
  for (s.n = 1; s.n <= MOST_DAMAGED_COPIES; ++s.n)
    if (std::none_of(paths.begin(), paths.end(),
                     [&](const std::string& p) { return pf::name_taken(damaged_copy_name(p, s.n)); }))
      return s;
  s.n = 0;
  const auto full = std::find_if(paths.begin(), paths.end(), [](const std::string& p) {
    std::string why;
    return first_free_copy_name(p, why).empty();
  });
  s.blamed = full != paths.end() ? *full : paths.front();
  s.why = " (" +
          (full != paths.end() ? copy_names_taken(*full)
                               : "no suffix from .bad to .bad." + std::to_string(MOST_DAMAGED_COPIES) +
                                     " is free for " + names_listed(paths) + " alike") +
          free_a_copy_name(paths) + ")";
  return s;
}

bool keep_damaged(const std::string& path, std::string* kept_as, const shared_suffix* together, bool runs_data) {
  if (pf::kept_unwritten(path)) return false;  // said so when it was first read
  std::string why;
  const std::string copy = copy_aside(path, together, why);
  if (!copy.empty()) {
    pf::note_file_problem(path, "damaged; kept as " + pf::file_name_of(copy) +
                                    (runs_data ? " and written again from what this run has read"
                                               : " and started afresh from the defaults"));
    if (kept_as) *kept_as = copy;
    return true;
  }
  pf::note_file_problem(path, "damaged; no copy of it could be kept" + why +
                                  ", so it is left as it is and not saved over in this run; "
                                  "the game goes on " +
                                  (runs_data ? "with what this run has read" : "from the defaults"));
  pf::keep_unwritten(path, "it is damaged and no copy of it could be kept");
  return false;
}

bool keep_with_damaged(const std::string& path, const std::string& damaged_path, const std::string& damaged_copy,
                       const shared_suffix& together) {
  if (pf::kept_unwritten(path)) return false;
  const std::string damaged = pf::file_name_of(damaged_path);
  std::string why;
  const std::string copy = copy_aside(path, &together, why);
  if (!copy.empty()) {
    pf::note_file_problem(path, "belongs with the damaged " + damaged + "; kept as " + pf::file_name_of(copy) +
                                    " beside " + pf::file_name_of(damaged_copy) + " and started afresh");
    return true;
  }
  pf::note_file_problem(path, "belongs with the damaged " + damaged + ", but no copy of it could be kept" +
                                  why + ", so it is left as it is and not saved over in this run");
  pf::keep_unwritten(path, "it belongs with the damaged " + damaged + " and no copy of it could be kept");
  return false;
}

bool move_unreadable_aside(const std::string& path, const shared_suffix* together) {
  const std::string reason = pf::unreadable_reason(path);
  // A reader that held the file with its line waiting leaves the line to what becomes of it here.
  const bool reader_said = pf::kept_unwritten(path) && !take_waiting_line(path);
  std::string why;
  const std::string copy = copy_name_for(path, together, why);
  // The system's reason for a refused move goes into the file's own line; where the reader has
  // said its line already, the move says its own.
  std::string refused;
  if (!copy.empty() && pf::move_file(path, copy, reader_said ? nullptr : &refused)) {
    pf::note_file_problem(copy, pf::file_name_of(path) + " as it was: it cannot be read (" + reason +
                                    "), so it was moved here out of the way of a new player's");
    return true;
  }
  // A reader that came first and said that the file is left as it is said what stays true.
  if (reader_said) return false;
  if (!refused.empty()) why = " (moving it to " + pf::file_name_of(copy) + ": " + refused + ")";
  pf::note_file_problem(path, "cannot be read (" + reason + ") and could not be moved out of the way of a new player's" +
                                  why + ", so it is left as it is and not saved over in this run");
  pf::keep_unwritten(path, "it is there but cannot be read");
  return false;
}

void hold_with_play_data(const std::string& path, const std::string& why) {
  if (pf::kept_unwritten(path)) return;  // held already, for a reason of its own
  if (pf::name_taken(path)) pf::note_file_problem(path, "left as it is and not saved over in this run: " + why);
  pf::keep_unwritten(path, why);
}

bool keep_for_new_player(const std::string& path, keep_step step, const std::string& play_data_copy,
                         const shared_suffix& together) {
  switch (step) {
    case keep_step::none:
      return true;
    case keep_step::keep_damaged:
      return keep_damaged(path, nullptr, &together);
    case keep_step::keep_beside:
      return keep_with_damaged(path, save::PLAY_DATA_PATH, play_data_copy, together);
    case keep_step::move_aside:
      return move_unreadable_aside(path, &together);
    case keep_step::cannot:
      break;
  }
  return false;
}

std::string save_error_text(int kind, const std::string& title) {
  if (kind == 0) return title + " file is corrupted";
  if (kind == 1) return title + " file not found";
  if (kind == 2) return title + " file could not be saved";
  return title;
}

}  // namespace save_io

using namespace save_io;

// --- config.dat ---

void save_data::default_config() {
  static const int defaults[CONFIG_COUNT] = {1, 7, 7, 1, 0, 1, 1, -1, 0, -1, -1, 2, -1, -1, -1, -1};
  for (int i = 0; i < CONFIG_COUNT; ++i) config[i] = defaults[i];
}

bool save_data::write_config() const {
  return write_save_file(CONFIG_PATH, byte_sum_file(std::vector<int32_t>(config.begin(), config.end())));
}

void save_data::read_config() {
  std::vector<uint8_t> bytes;
  const pf::plain_read got = read_save_file(CONFIG_PATH, bytes);
  if (got != pf::plain_read::ok) {
    default_config();
    if (got == pf::plain_read::missing)
      write_config();
    else
      report_unreadable(CONFIG_PATH);
    return;
  }
  std::vector<int32_t> ints;
  if (read_byte_sum_file(bytes, CONFIG_COUNT, ints)) {
    for (int i = 0; i < CONFIG_COUNT; ++i) config[i] = ints[i];
    return;
  }
  show_save_error(0, "Config");
  default_config();
  if (keep_damaged(CONFIG_PATH)) write_config();
}

// --- equip.dat ---

namespace {

// The support levels and weapon slots an equip.dat holds; false (nothing set) when it is damaged.
bool equip_from_bytes(const std::vector<uint8_t>& bytes, std::array<int, save::SUPPORT_SLOTS>& levels,
                      std::array<int, save::WEAPON_SLOTS>& slots) {
  std::vector<int32_t> ints;
  if (!read_byte_sum_file(bytes, EQUIP_INTS, ints)) return false;
  // Weapon slots are inventory indexes: one outside the inventory makes the file damaged.
  for (int i = 0; i < save::WEAPON_SLOTS; ++i) {
    const int s = ints[save::SUPPORT_SLOTS + i];
    if (s < -1 || s >= equip::INVENTORY_SIZE) return false;
  }
  for (int i = 0; i < save::SUPPORT_SLOTS; ++i) levels[i] = ints[i];
  for (int i = 0; i < save::WEAPON_SLOTS; ++i) slots[i] = ints[save::SUPPORT_SLOTS + i];
  return true;
}

std::vector<uint8_t> equip_bytes(const save_data& d) {
  std::vector<int32_t> ints(d.support_levels.begin(), d.support_levels.end());
  ints.insert(ints.end(), d.weapon_slots.begin(), d.weapon_slots.end());
  return byte_sum_file(ints);
}

// The run's equipment as the bytes of equip.dat: what it last read whole from the file, saved to it
// (also a save that failed: the run goes on with it) or keeps in memory while the file is held;
// none where it has done neither. The members alone cannot be trusted for it: the mode select
// resets them so that the pre-game screen shows what the file holds, and a read that cannot take
// the file then goes back to this.
std::vector<uint8_t> recalled_equipment() {
  std::vector<uint8_t> bytes;
  pf::run_file(EQUIP_PATH, bytes);
  return bytes;
}

}  // namespace

void save_data::default_equip() {
  support_levels.fill(0);
  weapon_slots.fill(0);
}

bool save_data::write_equip() const { return write_save_file(EQUIP_PATH, equip_bytes(*this)); }

void save_data::read_equip() {
  // A file held for the run keeps the run's equipment: beside a new player the file's would
  // point into another player's inventory; read again, an unreadable one that has become
  // readable would bring back what no save of this run may touch, and a damaged one would
  // say so again at every screen.
  if (equip_held) {
    equip_from_bytes(recalled_equipment(), support_levels, weapon_slots);
    return;
  }
  // Read whole before (asked before this read, which notes a file read whole even when it
  // turns out damaged): the run's equipment is the player's, with this run's changes, and
  // stays so when the file has become unreadable, gone or damaged since; never the defaults.
  // The run's equipment is taken before the read too: the read holds what it finds, also a damaged
  // file's bytes.
  const bool earlier = read_whole_earlier(EQUIP_PATH);
  std::vector<uint8_t> runs = recalled_equipment();
  std::vector<uint8_t> bytes;
  const pf::plain_read got = read_save_file(EQUIP_PATH, bytes);
  // A save folder the run does not have now shows nothing of the run's: the run goes on with its
  // equipment, read or saved.
  const bool not_had = got == pf::plain_read::missing && !pf::save_folder_held();
  if (!earlier && !not_had) runs.clear();
  if (got == pf::plain_read::ok && equip_from_bytes(bytes, support_levels, weapon_slots)) return;
  const bool runs_own = equip_from_bytes(runs, support_levels, weapon_slots);
  if (!runs_own) default_equip();
  if (got == pf::plain_read::missing) {
    write_equip();
  } else if (got == pf::plain_read::unreadable) {
    // Read whole before: a save keeps the run's equipment once the file can be written.
    if (runs_own) return;
    report_unreadable(EQUIP_PATH);
    equip_held = true;
    pf::hold_run_file(EQUIP_PATH, equip_bytes(*this));
  } else {
    show_save_error(0, "Equip");
    if (keep_damaged(EQUIP_PATH, nullptr, nullptr, runs_own)) {
      write_equip();
    } else {
      equip_held = true;
      pf::hold_run_file(EQUIP_PATH, equip_bytes(*this));
    }
  }
}

keep_step save_data::equip_keep_step(bool beside_damaged_play_data) const {
  std::vector<uint8_t> bytes;
  const pf::plain_read got = read_save_file(EQUIP_PATH, bytes);
  if (got == pf::plain_read::missing) return keep_step::none;
  if (got == pf::plain_read::unreadable) return keep_step::move_aside;
  std::array<int, save::SUPPORT_SLOTS> levels{};
  std::array<int, save::WEAPON_SLOTS> slots{};
  if (!equip_from_bytes(bytes, levels, slots))
    return pf::kept_unwritten(EQUIP_PATH) ? keep_step::cannot : keep_step::keep_damaged;
  return beside_damaged_play_data ? keep_step::keep_beside : keep_step::none;
}

bool save_data::equip_new_player(keep_step step, const std::string& play_data_copy, const shared_suffix& together) {
  if (!keep_for_new_player(EQUIP_PATH, step, play_data_copy, together)) return false;
  // The new player's equipment is what a later read finds there from now on.
  equip_held = false;
  return true;
}

void save_data::hold_equip(const std::string& why) {
  // On screen the play data's own notice has told the player already; standard error names
  // this file too, so that the player knows both are still there to be had back.
  hold_with_play_data(EQUIP_PATH, why);
  equip_held = true;
  pf::hold_run_file(EQUIP_PATH, equip_bytes(*this));
}

// --- result.dat ---

void save_data::reset_result() {
  for (auto& r : results) {
    r.state = 0;
    r.progress = 0;
  }
}

std::vector<uint8_t> save_data::result_bytes() const {
  std::vector<uint8_t> out;
  out.reserve(RESULT_BLOCK_BYTES + 12);
  int32_t s = 0;
  for (const auto& r : results) {
    put_le32(out, r.state);
    put_le32(out, r.progress);
    put_le32(out, r.goal);
    s = add_mod(s, static_cast<int32_t>(static_cast<uint32_t>(r.state) + static_cast<uint32_t>(r.progress)));
  }
  put_decimal(out, s);
  return out;
}

bool save_data::write_result() const { return write_save_file(RESULT_PATH, result_bytes()); }

namespace {

// The achievements a result.dat holds; false (nothing set) when it is damaged.
bool results_from_bytes(const std::vector<uint8_t>& bytes, std::array<result_entry, save::RESULT_COUNT>& results) {
  if (bytes.size() <= static_cast<size_t>(RESULT_BLOCK_BYTES)) return false;
  int32_t stored = 0;
  if (!parse_decimal(bytes.data() + RESULT_BLOCK_BYTES, bytes.data() + bytes.size(), stored)) return false;
  int32_t s = 0;
  for (int i = 0; i < save::RESULT_COUNT; ++i) {
    const uint8_t* p = bytes.data() + i * 12;
    s = add_mod(s, static_cast<int32_t>(static_cast<uint32_t>(get_le32(p)) + static_cast<uint32_t>(get_le32(p + 4))));
  }
  if (s != stored) return false;
  for (int i = 0; i < save::RESULT_COUNT; ++i) {
    const uint8_t* p = bytes.data() + i * 12;
    results[i].state = get_le32(p);
    results[i].progress = get_le32(p + 4);
    results[i].goal = get_le32(p + 8);
  }
  return true;
}

}  // namespace

void save_data::read_result() {
  std::vector<uint8_t> bytes;
  const pf::plain_read got = read_save_file(RESULT_PATH, bytes);
  if (got != pf::plain_read::ok) {
    reset_result();
    if (got == pf::plain_read::missing)
      write_result();
    else
      report_unreadable(RESULT_PATH);
    return;
  }
  if (results_from_bytes(bytes, results)) return;
  show_save_error(0, "Result");
  reset_result();
  if (keep_damaged(RESULT_PATH)) write_result();
}

keep_step save_data::result_keep_step(bool beside_damaged_play_data) const {
  std::vector<uint8_t> bytes;
  const pf::plain_read got = read_save_file(RESULT_PATH, bytes);
  if (got == pf::plain_read::missing) return keep_step::none;
  if (got == pf::plain_read::unreadable) return keep_step::move_aside;
  if (pf::kept_unwritten(RESULT_PATH)) return keep_step::cannot;  // damaged, and no copy of it could be kept
  // Damaged where its reader has not come to it yet (start-up's reader keeps a copy and resets it).
  std::array<result_entry, save::RESULT_COUNT> old{};
  if (!results_from_bytes(bytes, old)) return keep_step::keep_damaged;
  // A file that holds the new player's achievements already (a damaged one, kept and reset
  // when it was read) has nothing to keep.
  return beside_damaged_play_data && bytes != result_bytes() ? keep_step::keep_beside : keep_step::none;
}

bool save_data::result_new_player(keep_step step, const std::string& play_data_copy, const shared_suffix& together) {
  return keep_for_new_player(RESULT_PATH, step, play_data_copy, together);
}

void save_data::tell_in_the_way(const char* path, const std::string& title, keep_step step) {
  if (step == keep_step::keep_damaged) show_save_error(0, title);
  if (step == keep_step::move_aside && !pf::kept_unwritten(path)) show_save_error(1, title);
}
