/*
 * Drives the live fighter on the character select screen, registered as the FRIEND behaviour
 * FR_SELECT_PREVIEW. On the SET frame the setup loads every fighter sheet into plist3, fills the
 * counters and equips the first fighter's weapon slots, copying them into the game loop. Each LIVE
 * frame first applies the play's chosen character through preview_switch_character. It then counts
 * down its timers and synthesises an attack button from its own clock. A short hold fires the main
 * slot, and a long hold fires the sub slot while no laser is held. FF1 is the shared cooldown:
 * fire_weapon sets it, and this code waits for it to reach 0.
 */
#include "objects/select_preview.h"

#include <algorithm>

#include "core/cell_tables.h"
#include "core/dispatch.h"
#include "core/game_loop.h"
#include "objects/efx2.h"
#include "objects/player.h"
#include "objects/player_support.h"
#include "objects/weapon.h"
#include "play_state/game_main.h"

using namespace player_detail;

namespace {

constexpr int FIGHTER_SHEETS = 5;
constexpr int SHEET_SLOTS = 8;
// The fixed inventory slots of the first fighter; character k uses k, k + 6, k + 12.
constexpr int FIRST_FIGHTER = 1;

// Only ever grows ilist2, so counters the player code stored below PREVIEW_COUNTERS survive, and
// indices such as PC_PREVIEW_CHARACTER (32) become valid.
void ensure_counters(object_main& o) {
  if (o.ilist2.size() < PREVIEW_COUNTERS) o.ilist2.resize(PREVIEW_COUNTERS, 0);
}

// Character k gets slots k, k + 6 and k + 12; character 3, for example, gets 3, 9 and 15. ilist2
// must already be sized.
void set_weapon_slots(object_main& o, int character) {
  o.ilist2[PC_MAIN_SLOT] = character;
  o.ilist2[PC_SUB_SLOT] = character + 6;
  o.ilist2[PC_WIGGLER_SLOT] = character + 12;
}

// Null for an index outside plist3, and for a slot that holds no sheet.
sprite_sheet* fighter_sheet(const object_main& o, int i) {
  if (i < 0 || i >= static_cast<int>(o.plist3.size())) return nullptr;
  return o.plist3[static_cast<size_t>(i)].as_sheet();
}

// Dereferences parent and owner, which select_preview_behaviour has checked; assigning ilist2
// zeroes every counter before the ones below are set.
void preview_setup(object_main& o) {
  game_main& play = *o.parent;
  game_loop& loop = *o.owner;
  o.proj_mode = 1;
  friend_setup_common(o);
  o.ilist2.assign(PREVIEW_COUNTERS, 0);
  o.hp_max = o.hp = 3;

  std::vector<int>& c = o.ilist2;
  c[PC_VOBURN] = 3;
  c[PC_VOBURN_LIMIT] = 3;
  c[PC_VOBURN_EXTEND_AT] = 4096;
  c[PC_VOBURN_REFILL_AT] = 512;
  c[PC_HEAL_AT] = 1500;
  set_weapon_slots(o, FIRST_FIGHTER);
  loop.equip_slots[0] = c[PC_MAIN_SLOT];
  loop.equip_slots[1] = c[PC_SUB_SLOT];
  loop.equip_slots[2] = c[PC_WIGGLER_SLOT];

  // Every look is loaded up front so that a switch never loads during the preview.
  o.plist3.assign(SHEET_SLOTS, work_value(nullptr));
  // Sheets 0 to 4 hold fighters 1 to 5, and slots 5 to 7 stay null.
  for (int i = 0; i < FIGHTER_SHEETS; ++i)
    o.plist3[static_cast<size_t>(i)] = work_value(play.load_sheet_cells(cells::fighter_sheets[i]));

  fighter_body(o, fighter_sheet(o, 0), 256.0f);

  o.CNT = 0;
  o.anim_frame = 4;
  o.ANGLE = UP;
  // Starting at FIRST_FIGHTER makes a later switch to index 1 return false, with no flash and no
  // firing pause.
  c[PC_PREVIEW_CHARACTER] = FIRST_FIGHTER;
  c[PC_PREVIEW_CLOCK] = 0;
}

// FF1 = 6 is above 3, so the check after the button logic cancels the fire hold, and nothing fires
// until FF1 counts back to 0.
void drop_held_laser(object_main& o) {
  if (!entry_set(o, PLAYER_LASER_SLOT)) return;
  o.plist1[PLAYER_LASER_SLOT] = work_value(nullptr);
  o.FF1 = 6;
}

void preview_live(object_main& o) {
  const game_loop& loop = *o.owner;
  ensure_counters(o);
  std::vector<int>& c = o.ilist2;

  o.CNT += 1;
  preview_switch_character(o, o.parent->preview_character());

  if (o.FF2 > 0) o.FF2 -= 1;
  if (o.FF1 > 0) o.FF1 -= 1;
  if (c[PC_FIRE_HOLD] > 0) c[PC_FIRE_HOLD] -= 1;

  c[PC_PREVIEW_CLOCK] += 1;
  o.FF5 = preview_attack_button(c[PC_PREVIEW_CLOCK]);
  if (o.FF5 == 1) {
    // FIRE_HOLD is counted down before being refilled, so firing continues for about 11 frames
    // after a release; ATTACK_HELD is capped at 180.
    c[PC_FIRE_HOLD] = 12;
    c[PC_ATTACK_HELD] = std::min(c[PC_ATTACK_HELD] + 1, 180);
  } else {
    c[PC_ATTACK_HELD] = 0;
    drop_held_laser(o);
  }
  // Any pause longer than 3 frames, such as the 24 set by a switch or the 6 from dropping a laser,
  // throws away the pending fire hold.
  if (o.FF1 > 3) c[PC_FIRE_HOLD] = 0;

  if (o.FF1 == 0 && c[PC_FIRE_HOLD] > 0) {
    // In the held phase ATTACK_HELD passes 24 and the sub weapon fires. The pulses last only 10
    // frames, so they always fire the main weapon. At exactly 24 neither weapon fires.
    if (c[PC_ATTACK_HELD] < 24) {
      o.FF6 = equipped_weapon_id(loop, c[PC_MAIN_SLOT]);
      fire_weapon(o);
    } else if (c[PC_ATTACK_HELD] > 24 && !entry_set(o, PLAYER_LASER_SLOT)) {
      o.FF6 = equipped_weapon_id(loop, c[PC_SUB_SLOT]);
      fire_weapon(o);
    }
  }

  friend_move_clamp(o);
}

// The state checks are not exclusive: if one step changes STATE, a later matching step runs in the
// same frame.
void select_preview_behaviour(object_main& o) {
  if (o.parent == nullptr || o.owner == nullptr) return;
  if (o.STATE == SET) preview_setup(o);
  if (o.STATE == LIVE) preview_live(o);
  if (o.STATE == DEATH) friend_death_sequence(o);
}

}  // namespace

// Clock 50 gives 1 (first phase, held). Clock 125 gives 1, since 125/10 = 12 is even. Clock 130
// gives 0, since 130/120 = 1 and 13 are both odd. Clock 240 starts a held phase again.
int preview_attack_button(int clock) {
  const bool pulses = (clock / 120) % 2 == 1;
  const bool gap = (clock / 10) % 2 == 1;
  return (pulses && gap) ? 0 : 1;
}

bool preview_switch_character(object_main& o, int index) {
  ensure_counters(o);
  std::vector<int>& c = o.ilist2;
  if (index == c[PC_PREVIEW_CHARACTER]) return false;
  // The raw index is stored, not the shown one, so going from index 7 to index 1 still switches
  // (pause, flashes) although the same first fighter stays shown.
  const int shown = (index >= 2 && index <= FIGHTER_SHEETS) ? index : FIRST_FIGHTER;
  // Sheet k - 1 belongs to character k; before the setup has loaded plist3 this sets a null sheet.
  o.sheet = fighter_sheet(o, shown - 1);
  set_weapon_slots(o, shown);
  c[PC_PREVIEW_CHARACTER] = index;
  c[PC_PREVIEW_CLOCK] = 0;
  o.FF1 = 24;
  c[PC_FIRE_HOLD] = 0;
  c[PC_ATTACK_HELD] = 0;
  if (o.parent != nullptr) {
    const float depth[] = {1.0f, 1.2f};
    const int kinds[] = {efx2::EFX_CHANGE_CHR_01, efx2::EFX_CHANGE_CHR_02};
    for (int i = 0; i < 2; ++i) {
      object_main* e = o.parent->create_main(EFX, kinds[i]);
      if (e == nullptr) continue;
      e->X = o.X;
      e->Y = o.Y;
      e->Z = o.Z - depth[i];
      e->link = &o;
    }
  }
  // Grows plist1 when needed so the laser slot exists, then forgets any held laser; unlike
  // drop_held_laser this leaves FF1 at the 24 set above.
  if (o.plist1.size() <= PLAYER_LASER_SLOT) o.plist1.resize(PLAYER_LASER_SLOT + 1, work_value(nullptr));
  o.plist1[PLAYER_LASER_SLOT] = work_value(nullptr);
  return true;
}

void register_select_preview_behaviour() {
  register_behaviour(FRIEND, FR_SELECT_PREVIEW, select_preview_behaviour);
}
