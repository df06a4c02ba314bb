// The replay reader on arbitrary bytes: the byte image, the check of the header against the
// play's ranges, the slot-list line and the restore of a playable record. An input shorter
// than a record is also tried as the start of one (the rest zeros), so that short inputs
// reach the header checks.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/game_loop.h"
#include "core/input_log.h"
#include "ranking/replay_file.h"

namespace {

// A record is a third of a megabyte: the sanitizer's allocator maps, clears and unmaps a
// block that size for every allocation, which cost far more than the reading. So the
// record, its image, the padded copy and the loop are made once. The record is not cleared
// between inputs: a parse that succeeds writes every byte of it, and one that left any
// byte as it was would show in the image check below.
void check(const uint8_t* data, size_t size, game_loop& loop) {
  static replay_record* const r = new replay_record();
  if (!r->from_bytes(data, size)) return;
  const slot_header h = slot_header_of(*r);
  const std::string line = replay_slot_line(h, r->name);
  if (line.size() >= 128) std::abort();  // the list's line buffer
  if (replay_playable(*r, loop)) {
    restore_replay(*r, loop);
    if (loop.character < 0 || loop.character > 5 || loop.sel_stage < 1 || loop.sel_stage > 6)
      std::abort();
    if (!(loop.input_log == r->input_log)) std::abort();
  }
  // The image of what was read is the input itself. The buffer is refilled with a byte
  // besides the zeros of a padded input, so that a byte the image leaves unwritten shows.
  static uint8_t* const image = new uint8_t[replay_record::FILE_SIZE];
  std::memset(image, 0xBE, replay_record::FILE_SIZE);
  r->to_bytes(image);
  if (size != replay_record::FILE_SIZE || std::memcmp(image, data, size) != 0) std::abort();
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
  if (size < replay_record::FILE_SIZE) {
    // All zeros between inputs: only the bytes an input put at its start are cleared again.
    static uint8_t* const padded = new uint8_t[replay_record::FILE_SIZE]();
    if (size > 0) std::memcpy(padded, data, size);
    check(padded, replay_record::FILE_SIZE, *loop);
    if (size > 0) std::memset(padded, 0, size);
  }
  return 0;
}
