// The replay reader on arbitrary bytes: the byte image, the check of the header against the
// play's ranges, the slot-list line and the restore of a playable record; the trailer after a
// record (its tag, version, check, value ranges and inventory entries) and the restore with
// its values. An input
// shorter than a record is also tried as the start of one (the rest zeros), so that short
// inputs reach the header checks, and as a trailer after the default slot record, so that
// they reach the trailer's parse past its check.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "core/game_loop.h"
#include "core/input_log.h"
#include "core/replay_start.h"
#include "ranking/replay_file.h"

namespace {

// A trailer that parses writes back as the same bytes, holds only values a play knows and
// entries the play-data reader would take, and sets them into a loop without reaching outside
// the inventory.
void check_trailer(const replay_record& r, const play_start_values& v, const uint8_t* data, size_t size) {
  if (!play_start_usable(v)) std::abort();
  for (const equip_item& e : v.entries)
    if (!e.readable()) std::abort();
  const std::vector<uint8_t> again = replay_trailer_bytes(r, v);
  if (again.size() != size || std::memcmp(again.data(), data, size) != 0) std::abort();
}

// A record is a third of a megabyte: the sanitizer's allocator maps, clears and unmaps a
// block that size for every allocation, which cost far more than the reading. So the
// record, its image, the padded copy and the loop are made once. The record is not cleared
// between inputs: a parse that succeeds writes every byte of it, and one that left any
// byte as it was would show in the image check below.
void check(const uint8_t* data, size_t size, game_loop& loop) {
  static replay_record* const r = new replay_record();
  const size_t record_size = std::min(size, replay_record::FILE_SIZE);
  if (!r->from_bytes(data, record_size)) return;
  // What follows the record, read as a slot file's trailer.
  const std::optional<play_start_values> start =
      size > replay_record::FILE_SIZE
          ? parse_replay_trailer(*r, data + replay_record::FILE_SIZE, size - replay_record::FILE_SIZE)
          : std::nullopt;
  if (start) check_trailer(*r, *start, data + replay_record::FILE_SIZE, size - replay_record::FILE_SIZE);
  const slot_header h = slot_header_of(*r);
  const std::string line = replay_slot_line(h, r->name);
  if (line.size() >= 128) std::abort();  // the list's line buffer
  if (replay_playable(*r, loop)) {
    restore_replay(*r, loop, start ? &*start : nullptr);
    if (start && (loop.sel_rank != start->start_rank || loop.continues_used != start->continues_used))
      std::abort();
    // The playback runs with a set-up of its own (the play itself is not run here).
    if (!loop.playback_setup) std::abort();
    if (loop.character < 0 || loop.character > 5 || loop.sel_stage < 1 || loop.sel_stage > 6)
      std::abort();
    if (!(loop.input_log == r->input_log)) std::abort();
  }
  // The image of what was read is the input itself. The buffer is refilled with a byte
  // besides the zeros of a padded input, so that a byte the image leaves unwritten shows.
  static uint8_t* const image = new uint8_t[replay_record::FILE_SIZE];
  std::memset(image, 0xBE, replay_record::FILE_SIZE);
  r->to_bytes(image);
  if (record_size != replay_record::FILE_SIZE || std::memcmp(image, data, record_size) != 0) std::abort();
}

// The input as the trailer of the default slot record: past the tag, version and check only
// when a seed or a mutation of one supplies them.
void check_as_trailer(const uint8_t* data, size_t size, game_loop& loop) {
  static replay_record* const empty = [] {
    auto* d = new replay_record();
    make_default_slot_record(*d);
    return d;
  }();
  const std::optional<play_start_values> v = parse_replay_trailer(*empty, data, size);
  if (!v) return;
  check_trailer(*empty, *v, data, size);
  play_setup setup = player_setup(loop.save_data);
  apply_play_start(*v, loop, setup);
  if (loop.sel_rank != v->start_rank || setup.player_level != v->player_level) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static game_loop* loop = [] {
    auto* g = new game_loop();
    // Two support items with levels, as a shop table would give them.
    g->shop_table.resize(2);
    g->shop_table[0].max_level = 3;
    g->shop_table[1].max_level = 1;
    return g;
  }();
  check(data, size, *loop);
  if (size <= REPLAY_TRAILER_SIZE) check_as_trailer(data, size, *loop);
  if (size < replay_record::FILE_SIZE) {
    // All zeros between inputs: only the bytes an input put at its start are cleared again.
    static uint8_t* const padded = new uint8_t[replay_record::FILE_SIZE]();
    if (size > 0) std::memcpy(padded, data, size);
    check(padded, replay_record::FILE_SIZE, *loop);
    if (size > 0) std::memset(padded, 0, size);
  }
  return 0;
}
