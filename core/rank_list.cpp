#include "core/rank_list.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/config_files.h"
#include "platform/system.h"

using namespace save_io;

rank_entry::rank_entry() { reset(); }

void rank_entry::set_text(char* field, size_t size, const std::string& text) {
  std::memset(field, 0, size);
  std::memcpy(field, text.data(), std::min(text.size(), size - 1));
}

std::string rank_entry::name_text() const { return std::string(name, strnlen(name, sizeof name)); }

void rank_entry::reset() {
  set_text(name, sizeof name, "Nanashi");
  fps = 0;
  character = 27;
  time_ms = 0;
  start_stage = 0;
  end_stage = 0;
  std::memset(run_tally, 0, sizeof run_tally);
  std::memset(stage_tallies, 0, sizeof stage_tallies);
  set_text(date, sizeof date, "2015/01/01");
  set_text(version, sizeof version, "----");
  set_text(player_key, sizeof player_key, "0123456789abcdef");
  set_text(save_key, sizeof save_key, "0123456789abcdef");
}

void rank_entry::to_bytes(uint8_t out[rank::ENTRY_BYTES]) const {
  std::vector<uint8_t> b;
  b.reserve(rank::ENTRY_BYTES);
  b.insert(b.end(), name, name + sizeof name);
  put_le32(b, fps);
  put_le32(b, character);
  put_le32(b, time_ms);
  put_le32(b, start_stage);
  put_le32(b, end_stage);
  for (int v : run_tally) put_le32(b, v);
  for (const auto& t : stage_tallies)
    for (int v : t) put_le32(b, v);
  b.insert(b.end(), date, date + sizeof date);
  b.insert(b.end(), version, version + sizeof version);
  b.insert(b.end(), player_key, player_key + sizeof player_key);
  b.insert(b.end(), save_key, save_key + sizeof save_key);
  b.push_back(0);  // filler
  std::memcpy(out, b.data(), rank::ENTRY_BYTES);
}

bool rank_entry::from_bytes(const uint8_t in[rank::ENTRY_BYTES]) {
  rank_entry e;
  const uint8_t* p = in;
  auto text = [&p](char* field, size_t size) {
    std::memcpy(field, p, size);
    p += size;
    return std::memchr(field, 0, size) != nullptr;
  };
  auto next = [&p]() {
    const int32_t v = get_le32(p);
    p += 4;
    return v;
  };
  if (!text(e.name, sizeof e.name)) return false;
  e.fps = next();
  e.character = next();
  e.time_ms = next();
  e.start_stage = next();
  e.end_stage = next();
  for (int& v : e.run_tally) v = next();
  for (auto& t : e.stage_tallies)
    for (int& v : t) v = next();
  if (!text(e.date, sizeof e.date) || !text(e.version, sizeof e.version) ||
      !text(e.player_key, sizeof e.player_key) || !text(e.save_key, sizeof e.save_key))
    return false;
  *this = e;
  return true;
}

int rank_list_checksum(const std::vector<rank_entry>& entries) {
  // Per stage: HIT, BONUS, category 1, CHIP, ENEMY, total, misses, bombs.
  static const int stage_slots[] = {0, 1, 2, 3, 6, 7, 8, 9};
  int32_t s = 0;
  for (const auto& e : entries) {
    s = add_mod(s, e.total());
    s = add_mod(s, e.fps);
    s = add_mod(s, e.time_ms);
    for (const auto& t : e.stage_tallies)
      for (int slot : stage_slots) s = add_mod(s, t[slot]);
  }
  return s;
}

bool rank_file_name_ok(const std::string& name) {
  if (name.empty() || name.size() > 64 || name[0] == '.') return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '.';
  });
}

bool rank_list_held(const std::string& name) {
  return rank_file_name_ok(name) && pf::kept_unwritten("save\\" + name);
}

rank_list::rank_list() : entries(rank::ENTRY_COUNT) {}

int rank_list::checksum() const { return rank_list_checksum(entries); }

void rank_list::clear() {
  for (auto& e : entries) e.reset();
}

std::vector<uint8_t> rank_list::to_file() const {
  std::vector<uint8_t> out(static_cast<size_t>(rank::ENTRY_COUNT) * rank::ENTRY_BYTES);
  for (int i = 0; i < rank::ENTRY_COUNT; ++i) entries[i].to_bytes(out.data() + i * rank::ENTRY_BYTES);
  put_decimal(out, checksum());
  return out;
}

bool rank_list::from_file(const std::vector<uint8_t>& bytes) {
  const size_t block = static_cast<size_t>(rank::ENTRY_COUNT) * rank::ENTRY_BYTES;
  if (bytes.size() <= block) return false;
  int32_t stored = 0;
  if (!parse_decimal(bytes.data() + block, bytes.data() + bytes.size(), stored)) return false;
  std::vector<rank_entry> read(rank::ENTRY_COUNT);
  for (int i = 0; i < rank::ENTRY_COUNT; ++i)
    if (!read[i].from_bytes(bytes.data() + i * rank::ENTRY_BYTES)) return false;
  if (rank_list_checksum(read) != stored) return false;
  entries = std::move(read);
  return true;
}

namespace {

// The list the run holds of the file (pf::run_file): the list last read from it or saved to it (a
// save that failed too). A list read whole that cannot be read at a later visit is shown as this.
bool known_list(const std::string& path, std::vector<rank_entry>& entries) {
  std::vector<uint8_t> bytes;
  rank_list list;
  if (!pf::run_file(path, bytes) || !list.from_file(bytes)) return false;
  entries = std::move(list.entries);
  return true;
}

// Holds `entries` as the run's list of the file without saving them: the file is held as it is.
void note_known(const std::string& path, const std::vector<rank_entry>& entries) {
  rank_list list;
  list.entries = entries;
  pf::hold_run_file(path, list.to_file());
}

}  // namespace

bool rank_list::read(const std::string& name) {
  entries.assign(rank::ENTRY_COUNT, rank_entry());
  if (!rank_file_name_ok(name)) return false;
  const std::string path = "save\\" + name;
  const bool held = pf::kept_unwritten(path);
  // The list the run knows, where it read the file whole at an earlier visit (asked before this
  // read, which notes a file read whole even when it turns out damaged): a file that cannot be
  // read now, or is gone or damaged, shows it, with the results added since, not an empty list.
  std::vector<rank_entry> known;
  const bool knows = known_list(path, known);
  bool runs_own = (held ? pf::read_whole(path) : read_whole_earlier(path)) && knows;
  // A held list is not read again (a list it read in now could be neither kept nor deleted): the
  // run goes on with the list it showed when it held the file, and says nothing more.
  if (held) {
    if (runs_own) entries = std::move(known);
    return runs_own;
  }
  std::vector<uint8_t> bytes;
  const pf::plain_read got = read_save_file(path, bytes);
  // A save folder the run does not have now shows nothing of the run's: the run goes on with the
  // list it knows, read or saved (a result refused meanwhile in it).
  if (got == pf::plain_read::missing && !pf::save_folder_held()) runs_own = knows;
  if (got == pf::plain_read::ok && from_file(bytes)) return true;
  if (runs_own) entries = std::move(known);
  if (got == pf::plain_read::unreadable) {
    // Read whole at an earlier visit: not held; a result added to it meanwhile is not saved (its
    // notice says so), and the next one is once the file can be written.
    if (runs_own) return true;
    // The list may still be in the file: shown empty, and never written over.
    report_unreadable(path);
    return false;
  }
  if (got == pf::plain_read::missing) {
    write(name);
    return runs_own;
  }
  const bool copied = keep_damaged(path, nullptr, nullptr, runs_own);
  // Held without a copy, a list the run did not know before is shown empty from now on (what the
  // run holds of it is the damaged file, no list).
  if (copied)
    write(name);
  else if (runs_own)
    note_known(path, entries);
  return runs_own;
}

bool rank_list::write(const std::string& name) const {
  if (!rank_file_name_ok(name) || entries.size() != static_cast<size_t>(rank::ENTRY_COUNT)) return false;
  // Held by the run also where the save failed: a result refused while the save folder cannot be
  // had stays in the run's list, and goes into the folder with it once the folder is had again. A
  // list held for the run keeps what it showed when it was held: no save of it can work before the
  // next start.
  return write_save_file("save\\" + name, to_file(), !rank_list_held(name));
}

int rank_list::insert(const std::string& name, const rank_entry& entry) {
  if (entries.size() != static_cast<size_t>(rank::ENTRY_COUNT)) entries.assign(rank::ENTRY_COUNT, rank_entry());
  const int last = rank::ENTRY_COUNT - 1;
  if (entry.total() < entries[last].total()) return -1;
  rank_entry e = entry;
  const pf::DateTime now = pf::date_time();
  char date[32];
  std::snprintf(date, sizeof date, "%04d/%02d/%02d", now.year, now.mon, now.day);
  rank_entry::set_text(e.date, sizeof e.date, date);
  entries[last] = e;
  // Exchange sort from the bottom: the new result rises above every smaller total and
  // stays below equal ones (the older of two equal results stays ahead).
  int pos = last;
  for (int p = last; p >= 0; --p) {
    for (int q = p; q >= 0; --q) {
      if (entries[q].total() < entries[p].total()) {
        std::swap(entries[q], entries[p]);
        if (pos == p) pos = q;
        else if (pos == q) pos = p;
      }
    }
  }
  write(name);
  return pos;
}
