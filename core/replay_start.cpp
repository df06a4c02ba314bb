/*
 * Fixes what a play reads at its start: begin_play_setup gives the loop either the playback's
 * prepared set-up or a copy of the player's save, capture_play_start records the loop's counters
 * and the seven equipped inventory entries, play_start_usable range-checks such a record, and
 * apply_play_start writes one back into a loop and set-up for a playback. capture_play_start reads
 * loop.play_setup, so it needs begin_play_setup to have run first.
 */
#include "core/replay_start.h"

#include <climits>
#include <utility>

#include "core/game_loop.h"
#include "core/save_data.h"

namespace {

// Highest start rank play_start_usable accepts; the range is 0 to 100 inclusive.
constexpr int RANK_LIMIT = 100;
// The stage select offers loops 0 to 4; a run goes on into later ones from there.
constexpr int LOOP_LIMIT = 255;

bool inventory_slot(int slot) { return slot >= 0 && slot < equip::INVENTORY_SIZE; }

}  // namespace

const equip_item* play_setup::item(int slot) const {
  if (slot < 0 || slot >= static_cast<int>(inventory.size())) return nullptr;
  return &inventory[static_cast<size_t>(slot)];
}

play_setup player_setup(const save_data& save) {
  play_setup s;
  s.player_level = save.player_level;
  s.support_levels = save.support_levels;
  s.weapon_slots = save.weapon_slots;
  s.inventory = save.inventory;
  return s;
}

void begin_play_setup(game_loop& loop) {
  if (loop.replay_playing != 0 && loop.playback_setup)
    loop.play_setup = std::move(*loop.playback_setup);
  else
    loop.play_setup = player_setup(loop.save_data);
  // Cleared in both branches, so a prepared set-up serves one play only.
  loop.playback_setup.reset();
}

play_start_values capture_play_start(const game_loop& loop, const int (&fighter_slots)[3]) {
  play_start_values v;
  v.continues_used = loop.continues_used;
  v.start_rank = loop.sel_rank;
  v.sel_loop = loop.sel_loop;
  v.loop_number = loop.loop_number;
  v.mode_flag = loop.mode_flag;
  const play_setup& setup = loop.play_setup;
  v.player_level = setup.player_level;
  for (int i = 0; i < play_start_values::SLOT_COUNT; ++i) {
    // Indices 0 to 3 come from the set-up's weapon slots and 4 to 6 from fighter_slots; for
    // example, i = 5 reads fighter_slots[1].
    const int slot = i < save::WEAPON_SLOTS ? setup.weapon_slots[static_cast<size_t>(i)]
                                            : fighter_slots[i - save::WEAPON_SLOTS];
    const equip_item* it = setup.item(slot);
    // A slot outside the inventory is stored as -1, and its entry keeps its default value.
    v.slots[static_cast<size_t>(i)] = it != nullptr ? slot : -1;
    if (it != nullptr) v.entries[static_cast<size_t>(i)] = *it;
  }
  return v;
}

bool play_start_usable(const play_start_values& v) {
  if (v.continues_used < 0 || v.start_rank < 0 || v.start_rank > RANK_LIMIT) return false;
  if (v.sel_loop < 0 || v.sel_loop > LOOP_LIMIT || v.loop_number < 0 || v.loop_number > LOOP_LIMIT)
    return false;
  if (v.mode_flag != 0 && v.mode_flag != 1) return false;
  if (v.player_level < 1) return false;
  for (int slot : v.slots)
    if (slot != -1 && !inventory_slot(slot)) return false;
  return true;
}

void apply_play_start(const play_start_values& v, game_loop& loop, play_setup& setup) {
  loop.continues_used = v.continues_used;
  loop.sel_rank = v.start_rank;
  loop.sel_loop = v.sel_loop;
  loop.loop_number = v.loop_number;
  loop.mode_flag = v.mode_flag;
  setup.player_level = v.player_level;
  for (size_t i = 0; i < v.slots.size(); ++i) {
    const int slot = v.slots[i];
    // Checked against both the fixed inventory size and this set-up's own inventory length, so a
    // shorter inventory is never indexed past its end; -1 slots are skipped.
    if (inventory_slot(slot) && slot < static_cast<int>(setup.inventory.size()))
      setup.inventory[static_cast<size_t>(slot)] = v.entries[i];
  }
}
