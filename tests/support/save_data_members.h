// How many members save_data has, counted by the compiler. The tests that look at the record
// member by member (and keep a line for each member they know) hold this count beside the
// record's size: the size alone misses a member that fits in the record's padding (a bool
// beside equip_held leaves sizeof(save_data) as it was).
#pragma once
#include <cstddef>
#include <string>

#include "core/save_data.h"

namespace save_data_members {

template <class... M>
constexpr size_t counted(const M&...) {
  return sizeof...(M);
}

// save_data's members in their order, each bound under its own name: the binding builds only
// while the names are exactly as many as the members, so a member added to save_data stops this
// from building ("only 22 names provided for structured binding ... decomposes into 23
// elements"). Add its name in its place, in both lists; the tests that hold the count
// (KNOWN_RECORD_MEMBERS) then fail saying what else they need.
inline size_t of(const save_data& record) {
  const auto& [owner, launch_count, shop_counter, player_name, config,  // a new member of save_data: its name here
               play_counters, support_stock, weapon_stock, results, hint_flags, spare_pairs, support_levels,
               weapon_slots, reached_grid, clear_grid, inventory, equip_lists, save_key, player_level, player_exp,
               notices, equip_held] = record;
  return counted(owner, launch_count, shop_counter, player_name, config, play_counters, support_stock, weapon_stock,
                 results, hint_flags, spare_pairs, support_levels, weapon_slots, reached_grid, clear_grid, inventory,
                 equip_lists, save_key, player_level, player_exp, notices, equip_held);
}

// "" while save_data has the size and the count of members a test knows; else both as they are
// now and as the test knows them, to begin the test's message with.
inline std::string changed_from(size_t known_bytes, size_t known_members, const save_data& record) {
  const size_t members = of(record);
  if (sizeof(save_data) == known_bytes && members == known_members) return "";
  return "save_data has changed (" + std::to_string(sizeof(save_data)) + " bytes and " + std::to_string(members) +
         " members, where this test knows " + std::to_string(known_bytes) + " and " + std::to_string(known_members) +
         ")";
}

}  // namespace save_data_members
