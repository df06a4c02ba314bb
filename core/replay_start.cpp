#include "core/replay_start.h"

#include <climits>

#include "core/game_loop.h"
#include "core/save_data.h"

namespace {

constexpr int RANK_LIMIT = 100;
// The stage select offers loops 0 to 4; a run goes on into later ones from there.
constexpr int LOOP_LIMIT = 255;

bool inventory_slot(int slot) { return slot >= 0 && slot < equip::INVENTORY_SIZE; }

}  // namespace

play_start_values capture_play_start(const game_loop& loop, const int (&fighter_slots)[3]) {
  play_start_values v;
  v.continues_used = loop.continues_used;
  v.start_rank = loop.sel_rank;
  v.sel_loop = loop.sel_loop;
  v.loop_number = loop.loop_number;
  v.mode_flag = loop.mode_flag;
  v.player_level = loop.save_data.player_level;
  for (int i = 0; i < play_start_values::SLOT_COUNT; ++i) {
    const int slot = i < save::WEAPON_SLOTS ? loop.save_data.weapon_slots[static_cast<size_t>(i)]
                                            : fighter_slots[i - save::WEAPON_SLOTS];
    const equip_item* it = loop.save_data.item(slot);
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

void apply_play_start(const play_start_values& v, game_loop& loop) {
  loop.continues_used = v.continues_used;
  loop.sel_rank = v.start_rank;
  loop.sel_loop = v.sel_loop;
  loop.loop_number = v.loop_number;
  loop.mode_flag = v.mode_flag;
  save_data& save = loop.save_data;
  save.player_level = v.player_level;
  for (size_t i = 0; i < v.slots.size(); ++i) {
    const int slot = v.slots[i];
    if (inventory_slot(slot) && slot < static_cast<int>(save.inventory.size()))
      save.inventory[static_cast<size_t>(slot)] = v.entries[i];
  }
}

void keep_owned_for_playback(game_loop& loop) {
  if (loop.owned_during_playback) return;
  loop.owned_during_playback = std::make_unique<save_data>(loop.save_data);
}

bool give_back_owned_after_playback(game_loop& loop) {
  if (!loop.owned_during_playback) return false;
  save_data& now = loop.save_data;
  save_data owned = std::move(*loop.owned_during_playback);
  loop.owned_during_playback.reset();
  // The settings are the player's present choice, and a notice still waiting is still due.
  owned.config = now.config;
  owned.notices = now.notices;
  owned.owner = now.owner;
  now = owned;
  return true;
}
