/*
 * Builds and runs the six playable ships and the shared FRIEND frame. create_player makes a SET
 * ship; update_friend, the kind behaviour of every FRIEND, records the start position, runs the
 * SPC's behaviour and frees GRAVE objects after a few frames. For ships, player_behaviour sets the
 * ship up in its first frame, then runs fighter_control and friend_move_clamp while LIVE and
 * friend_death_sequence in DEATH. A ship's counters live in ilist2 under the PC_ indices. Its
 * trail ring (draw_x, draw_y, sel) is where trace options steer. The play's guard_timer, rank and
 * tallies are changed here by VoBurn.
 */
#include "objects/player.h"

#include <algorithm>

#include "core/cell_tables.h"
#include "core/depth_bands.h"
#include "core/dispatch.h"
#include "core/equip.h"
#include "core/game_loop.h"
#include "core/math.h"
#include "core/random.h"
#include "core/tables.h"
#include "objects/option.h"
#include "objects/player_support.h"
#include "objects/shot_friend.h"
#include "objects/weapon.h"
#include "play_state/game_main.h"
#include "play_state/score.h"

using namespace player_detail;

namespace {

// What the ship reads of the play input object this frame (its members after the object
// part: input byte, x direction, y direction, actions 0 to 3).
struct ship_input {
  // Each axis is -1, 0 or 1 after read_ship_input.
  int x = 0;
  int y = 0;
  bool attack = false;
  bool voburn = false;
  bool action2 = false;
};

ship_input read_ship_input(game_main& play) {
  ship_input in;
  // Without an input object the ship neither moves nor fires.
  if (!play.input_pool.built() || play.input_pool.count < 1) return in;
  const object_input& o = play.input_pool[0];
  in.x = clamp_int(-1, o.ints[1], 1);
  in.y = clamp_int(-1, o.ints[2], 1);
  in.attack = o.ints[3] != 0;
  in.voburn = o.ints[4] != 0;
  in.action2 = o.ints[5] != 0;
  return in;
}

bool is_option_kind(int spc) { return spc == FR_OPTION_ANOP || spc == FR_OPTION_TRACE; }

}  // namespace

// The trail ring: a circle of radius 128 around the start position.
void fighter_trail(object_main& o) {
  // Angles step by a 128th of a turn, so of the 160 entries the last 32 lie on the first 32 points
  // again.
  o.draw_x.resize(PLAYER_TRAIL);
  o.draw_y.resize(PLAYER_TRAIL);
  o.sel = 0;
  for (int i = 0; i < PLAYER_TRAIL; ++i) {
    const float a = two_pi_f * static_cast<float>(i) / 128.0f;
    o.draw_x[static_cast<size_t>(i)] = o.X + 128.0f * fcos(a);
    o.draw_y[static_cast<size_t>(i)] = o.Y + 128.0f * fsin(a);
  }
}

void fighter_options(object_main& o, float side_x) {
  game_main& play = *o.parent;
  // Only an option item makes an option: any other id would re-type the placeholder into
  // a ship, a shield or a bomb.
  o.plist1.assign(4, work_value(nullptr));
  // The weapon id of the item in the ship's WIGGLER slot, or -1 when the ship has no owner or the
  // slot holds nothing.
  const int option_spc = o.owner ? equipped_weapon_id(*o.owner, counter(o, PC_WIGGLER_SLOT)) : -1;
  if (is_option_kind(option_spc)) {
    for (int k = 0; k < 2; ++k) {
      object_main* opt = play.create_main(FRIEND, FR_DUMMY);
      if (opt == nullptr) continue;
      // Created as FR_DUMMY, which update_friend skips, then given its real option SPC.
      opt->SPC = option_spc;
      opt->FF8 = k;
      opt->link = &o;
      // Option 0 starts at +side_x and option 1 at -side_x; option_setup later moves both to its
      // own starting points.
      opt->X = k == 0 ? side_x : -side_x;
      opt->Y = -256.0f;
      opt->MODE = 0;
      // plist1 entries 0 and 1 hold the two options.
      o.plist1[static_cast<size_t>(k)] = work_value(opt);
      // Trace options start on the ship, with top speed 16 and a spacing of 16 trail entries per
      // option.
      if (option_spc == FR_OPTION_TRACE) {
        opt->X = o.X;
        opt->Y = o.Y;
        opt->FT2 = 16.0f;
        opt->FF7 = 16;
      }
    }
  }
  o.plist1[PLAYER_LASER_SLOT] = work_value(nullptr);
}

void fighter_flash(object_main& o) {
  if (object_main* flash = o.parent->create_main(EFX, EFX_JIKI_FLASH)) {
    flash->link = &o;
    flash->X = o.X;
    flash->Y = o.Y;
    flash->Z = o.Z;
  }
}

void fighter_body(object_main& o, sprite_sheet* sheet, float side_x) {
  o.sheet = sheet;
  o.sheet_row = 0;
  o.FT1 = 8.0f;
  o.FF8 = 2;
  // The trail ring exists before the options are made, so trace options find points from their
  // first frame.
  fighter_trail(o);
  o.SCALE = 1.0f;
  fighter_options(o, side_x);
  fighter_flash(o);
}

namespace {

const cells::sheet_layout& fighter_sheet_of_type(int type) {
  // Types 2 to 5 use sheets 1 to 4; any other type, the first fighters included, uses sheet 0.
  return cells::fighter_sheets[(type >= 2 && type <= 5) ? type - 1 : 0];
}

// Steps 6 to 14 of a fighter's set-up: sheet, trail, options, flash and HUD elements.
void fighter_finish(object_main& o, int type) {
  game_main& play = *o.parent;
  sprite_sheet* sheet = play.load_sheet_cells(fighter_sheet_of_type(type));
  // plist3 keeps the loaded sheet.
  o.plist3.assign(1, work_value(sheet));

  fighter_body(o, sheet, 512.0f);

  // One HUD object of each of the two kinds, linked to the ship; a full HUD pool just skips it.
  for (int spc : {HUD_ZANKI, HUD_BOMB}) {
    if (object_hud* hud = play.create_hud_object(play.hud_pool.data(), 512, HUD, spc)) {
      hud->STATE = SET;
      hud->Z = depth::HUD_COUNTERS;
      hud->link = &o;
    }
  }

  o.CNT = 0;
  // 24 is the level resting point of the banking counter: frame 24 / 6 = 4 in fighter_control.
  o.anim_tick = 24;
  o.ANGLE = UP;
}

void set_thresholds(object_main& o, const character_record& row) {
  // The ship starts with 3 VoBurns out of 3; entries 2, 4, 6, 8, 9, 10 and 11 (running counters,
  // the fire hold and the held count among them) start at 0.
  o.ilist2[PC_VOBURN] = 3;
  o.ilist2[PC_VOBURN_LIMIT] = 3;
  for (int i : {2, 4, 6, 8, 9, 10, 11}) o.ilist2[static_cast<size_t>(i)] = 0;
  o.ilist2[PC_VOBURN_EXTEND_AT] = row.voburn_extend;
  o.ilist2[PC_VOBURN_REFILL_AT] = row.voburn_refill;
  o.ilist2[PC_HEAL_AT] = row.heal_threshold;
}

void copy_equip_slots(object_main& o, game_loop& loop) {
  // fighter_control sums the RecAuto of the items in these three slots for regeneration.
  loop.equip_slots[0] = o.ilist2[PC_MAIN_SLOT];
  loop.equip_slots[1] = o.ilist2[PC_SUB_SLOT];
  loop.equip_slots[2] = o.ilist2[PC_WIGGLER_SLOT];
}

void anopheles_setup(object_main& o) {
  game_loop& loop = *o.owner;
  o.proj_mode = 1;
  friend_setup_common(o);
  // Only in hard mode is hp_max brought down from 2048 to 3 plus support level 0.
  if (hard_mode(loop)) o.hp_max = sat(static_cast<int64_t>(support_level(loop, 0)) + 3);
  o.hp = 3;
  set_thresholds(o, tables::character_row(loop.character_table, 0));
  int slots[3];
  ship_weapon_slots(loop, FR_ANOPHELES, slots);
  o.ilist2[PC_MAIN_SLOT] = slots[0];
  o.ilist2[PC_SUB_SLOT] = slots[1];
  o.ilist2[PC_WIGGLER_SLOT] = slots[2];
  copy_equip_slots(o, loop);
  // Type 1 selects sheet 0.
  fighter_finish(o, 1);
}

void player_behaviour(object_main& o) {
  // Set-up and control need both the play and the game loop.
  if (o.parent == nullptr || o.owner == nullptr) return;
  if (o.STATE == SET) {
    if (o.SPC == FR_ANOPHELES) {
      anopheles_setup(o);
    } else {
      // The other ships map SPC 18 to 22 to types 1 to 5.
      fighter_setup(o, o.SPC - FR_ANOPHELES);
    }
  }
  // Set-up leaves the ship LIVE, so control and movement already run on its first frame.
  if (o.STATE == LIVE) {
    fighter_control(o);
    friend_move_clamp(o);
  }
  if (o.STATE == DEATH) friend_death_sequence(o);
}

// Six fire balls around the wreck, a blast sound and a short shake.
void death_burst(object_main& o, int count) {
  game_main& play = *o.parent;
  for (int i = 0; i < count; ++i) {
    object_main* e = play.create_main(EFX, EFX_EXP_FIRE);
    if (e == nullptr) continue;
    // `count` effects evenly around the ship at 32 to 159 units out, with speed 2 to 8 and scale
    // 1.0 to 1.45.
    e->ANGLE = two_pi_f * static_cast<float>(i) / static_cast<float>(count);
    e->SPEED = static_cast<float>(rnd::rand() % 7 + 2);
    const float d = static_cast<float>(rnd::rand() % 128 + 32);
    e->XV = fcos(e->ANGLE) * e->SPEED;
    e->YV = fsin(e->ANGLE) * e->SPEED;
    e->X = o.X + fcos(e->ANGLE) * d;
    e->Y = o.Y + fsin(e->ANGLE) * d;
    e->Z = o.Z - 1.0f - static_cast<float>(e->ID % 128) * 0.001f;
    e->SCALE = static_cast<float>(rnd::rand() % 10) * 0.05f + 1.0f;
  }
}

void player_burst(object_main& o) {
  game_main& play = *o.parent;
  death_burst(o, 6);
  // A one-in-three chance of the other blast sound.
  play_sound(play, rnd::rand() % 3 == 0 ? SE_BOMB_JIKI : SE_BOMB_00, 1.0f);
  camera_shake(camera_of(play), 8.0f, 8.0f, 10);
}

void ring(object_main& o) {
  game_main& play = *o.parent;
  for (int i = 0; i < 64; ++i) {
    object_main* e = play.create_main(EFX, EFX_EXP_BLOOD);
    if (e == nullptr) continue;
    // Two rings of 32 angles: entries 32 to 63 are 4 faster, with speeds 12 to 19 instead of 8 to
    // 15.
    e->ANGLE = static_cast<float>(i % 32) * two_pi_f / 32.0f;
    e->SPEED = static_cast<float>(rnd::rand() % 8 + 8 + (i / 32) * 4);
    e->XV = fcos(e->ANGLE) * e->SPEED;
    e->YV = fsin(e->ANGLE) * e->SPEED;
    e->X = o.X;
    e->Y = o.Y;
    e->Z = o.Z - 1.0f - static_cast<float>(e->ID % 128) * 0.001f;
  }
}

void set_colour(object_main& e, int flag) {
  if (flag == 0) {
    // flist3 takes one of two fixed triples, chosen by whether flag is 0.
    e.flist3 = {0.2f, 1.0f, 1.0f};
  } else {
    e.flist3 = {1.0f, 0.8f, 0.2f};
  }
}

}  // namespace

void ship_weapon_slots(const game_loop& loop, int spc, int (&out)[3]) {
  if (spc == FR_ANOPHELES) {
    // SPC 17 takes its slots from the play's set-up; others take the fixed slots of their
    // character row, SPC minus 17.
    for (int i = 0; i < 3; ++i) out[i] = loop.play_setup.weapon_slots[static_cast<size_t>(i)];
    return;
  }
  const character_record& row = tables::character_row(loop.character_table, spc - FR_ANOPHELES);
  for (int i = 0; i < 3; ++i) out[i] = row.slots[i];
}

const equip_item* equipped_item(const game_loop& loop, int slot) {
  return loop.play_setup.item(slot);
}

int equipped_weapon_id(const game_loop& loop, int slot) {
  const equip_item* item = equipped_item(loop, slot);
  return item ? item->weapon_id : -1;
}

object_main* create_player(game_main& play, int spc) {
  // The header's pool-full case returns null before the play's player is set.
  object_main* p = play.create_main(FRIEND, spc);
  if (p == nullptr) return nullptr;
  p->STATE = SET;
  p->X = 0.0f;
  p->Y = 120.0f;
  p->Z = 0.5f;
  p->anim_frame = 0;
  p->anim_tick = 0;
  p->anim_step = 1;
  p->link2 = nullptr;
  play.player = p;
  return p;
}

void update_friend(object_main& o) {
  // aux7/aux8 keep the position before this frame's behaviour runs.
  o.aux7 = work_value(o.X);
  o.aux8 = work_value(o.Y);
  // SPC FR_DUMMY and above run no behaviour.
  if (o.SPC >= 0 && o.SPC < FR_DUMMY) run_spc_behaviour(o);
  // GRAVE objects count CNT and free their slot once it passes 6.
  if (o.STATE == GRAVE) {
    o.CNT += 1;
    if (o.CNT > 6) {
      o.STATE = EMPTY;
      o.CNT = 0;
    }
  }
}

void friend_setup_common(object_main& o) {
  o.STATE = LIVE;
  o.ANGLE = UP;
  o.hit_flags = 1;
  // The high hp is replaced by every ship set-up, which sets hp to 3.
  o.hp_max = o.hp = 2048;
  o.power = 16;
  o.hit_r = 16.0f;
  o.Z = screen_depth;
  o.ilist2.resize(PC_COUNT);
  // ilist2 grows to PC_COUNT (24) entries; only the first 20 are cleared.
  std::fill(o.ilist2.begin(), o.ilist2.begin() + 20, 0);
  // FF1 is the fire delay (no shots until it reaches 0), FF2 the VoBurn cooldown, FF5 the buttons
  // of the frame.
  o.FF1 = 16;
  o.FF2 = 0;
  o.FF3 = 0;
  o.FF5 = 0;
}

void fighter_setup(object_main& o, int type) {
  game_loop& loop = *o.owner;
  o.proj_mode = 1;
  friend_setup_common(o);
  // Unlike the first ship, these ships always get 3 plus support level 0 as hp_max.
  o.hp_max = sat(static_cast<int64_t>(support_level(loop, 0)) + 3);
  o.hp = 3;
  const character_record& row = tables::character_row(loop.character_table, type);
  set_thresholds(o, row);
  int slots[3];
  ship_weapon_slots(loop, FR_ANOPHELES + type, slots);
  o.ilist2[PC_MAIN_SLOT] = slots[0];
  o.ilist2[PC_SUB_SLOT] = slots[1];
  o.ilist2[PC_WIGGLER_SLOT] = slots[2];
  copy_equip_slots(o, loop);
  // Only a count of exactly one continue starts the ship with no VoBurns.
  if (loop.continues_used == 1) o.ilist2[PC_VOBURN] = 0;
  fighter_finish(o, type);
}

void fighter_control(object_main& o) {
  game_main& play = *o.parent;
  game_loop& loop = *o.owner;
  // The row of the loop's selected character, not of this object's SPC.
  const character_record& row = tables::character_row(loop.character_table, loop.character);
  std::vector<int>& c = o.ilist2;
  if (c.size() < PC_COUNT) c.resize(PC_COUNT);
  const ship_input in = read_ship_input(play);

  // 1. Frames alive; the shadow list takes the ship once it has settled.
  o.CNT += 1;
  // Added to the shadow list once, on the tenth frame.
  if (o.CNT == 10) o.register_shadow();

  // 2. Regeneration.
  if (o.CNT % 10 == 0 && o.hp < o.hp_max) {
    // Every 10 frames below full hp, PC_HEAL gains (100 + the RecAuto of the equipped items) * f /
    // 100; with no items and f 8 that is 8, so a PC_HEAL_AT of 100 gives 1 hp every 130 frames (13
    // steps, 104 > 100).
    int64_t r = 100;
    for (int slot : loop.equip_slots) {
      if (const equip_item* item = equipped_item(loop, slot)) r += item->RecAuto;
    }
    int64_t f = 8;
    if (hard_mode(loop)) f += support_level(loop, 3);
    c[PC_HEAL] = sat(static_cast<int64_t>(c[PC_HEAL]) + sat(r * f / 100));
    // The heal also brings a shield and the recovery effect.
    if (c[PC_HEAL] > c[PC_HEAL_AT]) {
      o.hp = std::min(std::max(sat(static_cast<int64_t>(o.hp) + 1), 0), o.hp_max);
      c[PC_HEAL] = 0;
      o.spawn_shield_bc();
      spawn_recover_effect(o, 0);
    }
  }

  // 3. Speed (reads the held count of the previous frame).
  o.SPEED = row.speed;
  if (hard_mode(loop)) {
    o.SPEED += static_cast<float>(support_level(loop, 5)) * row.speed * 0.1f;
  }
  if (c[PC_ATTACK_HELD] > 20) o.SPEED = row.slow_speed;

  // 4. Direction: diagonals as fast as straight moves.
  const float a = angle_to(0.0f, 0.0f, 1024.0f * static_cast<float>(in.x),
                           1024.0f * static_cast<float>(in.y));
  if (in.x == 0 && in.y == 0) {
    o.XV = 0.0f;
    o.YV = 0.0f;
  } else {
    o.XV = fcos(a) * o.SPEED;
    o.YV = fsin(a) * o.SPEED;
  }

  // 5. Banking.
  if (fabs_f(o.XV) >= 1e-6f) o.anim_tick += o.XV < 0.0f ? -1 : 1;
  if (fabs_f(o.XV) < 1.0f) o.anim_tick += sign_int(24 - o.anim_tick);
  o.anim_tick = clamp_int(0, o.anim_tick, 54);
  o.anim_frame = std::min(o.anim_tick / 6, 8);

  // 6. Timers.
  if (o.FF2 > 0) o.FF2 -= 1;
  if (o.FF1 > 0) o.FF1 -= 1;
  if (c[PC_FIRE_HOLD] > 0) c[PC_FIRE_HOLD] -= 1;

  // 7. Buttons of this frame.
  o.FF5 = (in.attack ? 1 : 0) + (in.voburn ? 2 : 0) + (in.action2 ? 4 : 0);

  // 8. Attack button.
  if (in.attack) {
    // Firing goes on for 12 frames after the last press; the held count is capped at 180.
    c[PC_FIRE_HOLD] = 12;
    c[PC_ATTACK_HELD] = std::min(c[PC_ATTACK_HELD] + 1, 180);
  } else {
    c[PC_ATTACK_HELD] = 0;
    // Releasing the button drops the held laser and adds a 6-frame fire delay.
    if (entry_set(o, PLAYER_LASER_SLOT)) {
      o.plist1[PLAYER_LASER_SLOT] = work_value(nullptr);
      o.FF1 = 6;
    }
  }

  // 9. Firing: MAIN on a tap or a short hold, SUB on a long hold.
  if (o.FF1 == 0 && c[PC_FIRE_HOLD] > 0) {
    // A held count of exactly 24 fires neither weapon; the sub weapon is not fired again while a
    // laser is held.
    if (c[PC_ATTACK_HELD] < 24) {
      o.FF6 = equipped_weapon_id(loop, c[PC_MAIN_SLOT]);
      fire_weapon(o);
    } else if (c[PC_ATTACK_HELD] > 24) {
      o.FF6 = equipped_weapon_id(loop, c[PC_SUB_SLOT]);
      if (!entry_set(o, PLAYER_LASER_SLOT)) fire_weapon(o);
    }
  }

  // 10. VoBurn: spent even when the bomb cannot be made.
  if (in.voburn && o.FF2 == 0 && c[PC_VOBURN] > 0) {
    if (object_main* bomb = play.create_object_in_pool(play.friend_pool.data(), play.friend_pool.count,
                                                       FRIEND, FR_BOMB_EXP_PARENT)) {
      rnd::rand();
      rnd::rand();
      bomb->X = o.X;
      bomb->Y = o.Y;
      bomb->Z = o.Z + 1.0f + static_cast<float>(bomb->ID % 128) * 0.0001f;
      bomb->link = &o;
    }
    c[PC_VOBURN] -= 1;
    // 120 frames before the next VoBurn; the added guard time keeps the ship's shields up and is
    // counted down in friend_move_clamp.
    o.FF2 = 120;
    play.guard_timer = sat(static_cast<int64_t>(play.guard_timer) + 115);
    // Only a stage within the tally array is counted per stage; the run tally always counts.
    if (play.stage >= 0 && play.stage < STAGE_TALLY_COUNT) {
      play.stage_tallies[play.stage].v[score_tally::BOMBS] += 1;
    }
    play.run_tally.v[score_tally::BOMBS] += 1;
    play.rank_gauge = 0;
    // Each VoBurn lowers the rank by 3, within 0 to 100, and empties the rank gauge.
    play.rank = clamp_int(0, play.rank - 3, 100);
    play.section_bombs += 1;
  }

  // 11. Trail: carried along while firing, extended while moving.
  if (o.draw_x.size() < PLAYER_TRAIL || o.draw_y.size() < PLAYER_TRAIL) {
    o.draw_x.resize(PLAYER_TRAIL);
    o.draw_y.resize(PLAYER_TRAIL);
  }
  // After 8 held frames the whole ring moves with the ship, keeping its shape; otherwise each
  // frame with a direction held writes the position into the next entry, which trace options read
  // 16 and 32 entries back.
  if (c[PC_ATTACK_HELD] > 8) {
    for (int i = 0; i < PLAYER_TRAIL; ++i) {
      o.draw_x[static_cast<size_t>(i)] += o.XV;
      o.draw_y[static_cast<size_t>(i)] += o.YV;
    }
  } else if (in.x != 0 || in.y != 0) {
    o.sel = ((o.sel + 1) % PLAYER_TRAIL + PLAYER_TRAIL) % PLAYER_TRAIL;
    o.draw_x[static_cast<size_t>(o.sel)] = o.X;
    o.draw_y[static_cast<size_t>(o.sel)] = o.Y;
  }
}

void friend_move_clamp(object_main& o) {
  game_main& play = *o.parent;
  // When the guard time runs out the ship's hit flags go back to 1.
  if (play.guard_timer > 0) {
    play.guard_timer -= 1;
    if (play.guard_timer == 0) o.hit_flags = 1;
  }
  // aux4/aux5 add an extra push to this frame's move, then are stored back through toward_zero
  // with 1.6.
  float kx = o.aux4.as_float();
  float ky = o.aux5.as_float();
  o.X += o.XV + kx;
  o.Y += o.YV + ky;
  o.aux5 = work_value(toward_zero(ky, 1.6f));
  o.aux4 = work_value(toward_zero(kx, 1.6f));

  // X stays within 328 of the camera's X (of 0 without a camera) and Y within -296 to 352;
  // velocity is turned to point back inside.
  const float c = play.camera.built() ? play.cam().X : 0.0f;
  if (o.X > c + 328.0f) {
    o.XV = -fabs_f(o.XV);
    o.X = c + 328.0f;
  }
  if (o.X < c - 328.0f) {
    o.XV = fabs_f(o.XV);
    o.X = c - 328.0f;
  }
  if (o.Y > 352.0f) {
    o.Y = 352.0f;
    o.YV = -fabs_f(o.YV);
  } else if (o.Y < -296.0f) {
    o.Y = -296.0f;
    o.YV = fabs_f(o.YV);
  }
}

void friend_death_sequence(object_main& o) {
  game_main& play = *o.parent;
  if (o.MODE == 0) {
    o.CNT += 1;
    // Six bursts (frames 14 to 84), then on frame 121 the final blast, ring and a long shake.
    if (o.CNT % 14 == 0 && o.CNT < 90) player_burst(o);
    if (o.CNT > 120) {
      o.CNT = 0;
      o.MODE = 1;
      play_sound(play, SE_BOMB_01, 1.0f);
      play.hud_hold = 1;
      camera_shake(camera_of(play), 8.0f, 16.0f, 60);
      ring(o);
    }
  }
  if (o.MODE == 1) {
    o.CNT += 1;
    play.hud_hold = 1;
    o.alpha = clamp_f(0.0f, o.alpha - 0.02f, 1.0f);
    // The play is flagged to close 90 frames after the final blast, while the wreck fades by 0.02
    // per frame.
    if (o.CNT > 90) play.close_flag = 1;
  }
  // In mode 2 a 32-ball burst opens, bursts come every 14 frames to 238, rings come at 160 and
  // 200, and the HUD is held at 240.
  if (o.MODE == 2) {
    o.CNT += 1;
    if (o.CNT == 1) {
      camera_shake(camera_of(play), 16.0f, 8.0f, 60);
      play_sound(play, SE_BOMB_01, 1.0f);
      death_burst(o, 32);
    }
    if (o.CNT % 14 == 0 && o.CNT < 240) player_burst(o);
    if (o.CNT == 160 || o.CNT == 200) {
      play_sound(play, SE_BOMB_01, 1.0f);
      camera_shake(camera_of(play), 16.0f, 16.0f, 60);
      ring(o);
    }
    if (o.CNT == 240) play.hud_hold = 1;
  }
  // The wreck shakes; the view clamp does not hold it any more.
  const float a = static_cast<float>(rnd::rand() % 1024) * two_pi_f / 1024.0f;
  // Each frame a new random direction at speed 8 to 11.9.
  const float s = static_cast<float>(rnd::rand() % 40) * 0.1f + 8.0f;
  o.XV = fcos(a) * s;
  o.YV = fsin(a) * s;
  o.X += o.XV;
  o.Y += o.YV;
}

namespace {

// An effect of `kind` riding on the ship, in the colour of `flag`.
void ship_glow(game_main& play, object_main& o, int kind, int flag) {
  if (object_main* e = play.create_main(EFX, kind)) {
    e->link = &o;
    e->X = o.X;
    e->Y = o.Y;
    e->Z = o.Z + 1.0f;
    set_colour(*e, flag);
  }
}

}  // namespace

void spawn_recover_effect(object_main& o, int flag) {
  if (o.parent == nullptr) return;
  game_main& play = *o.parent;
  play_sound(play, SE_RECOVER, 1.0f);
  ship_glow(play, o, EFX_RECOVER_PARENT, flag);
}

void spawn_extend_effect(object_main& o, int flag) {
  if (o.parent == nullptr) return;
  game_main& play = *o.parent;
  if (object_main* e = play.create_main(EFX, EFX_EXTEND_RING)) {
    e->link = &o;
    e->X = o.X;
    // The ring sits at the ship's X but at the fixed height 360, drawn 128 above that; row 2 for a
    // nonzero flag, row 1 otherwise.
    e->Y = 360.0f;
    e->Z = o.Z + 1.0f;
    e->sheet_row = flag != 0 ? 2 : 1;
    e->ofs_x = 0.0f;
    e->ofs_y = 128.0f;
  }
  ship_glow(play, o, EFX_RECOVER_PARENT_02, flag);
}

const char* fighter_sheet_path(int spc) {
  // SPC 17 and 18 both use sheet 0; 19 to 22 use sheets 1 to 4.
  return fighter_sheet_of_type(spc == FR_ANOPHELES ? 1 : spc - FR_ANOPHELES).path;
}

void register_player_behaviours() {
  // update_friend runs for every FRIEND and dispatches to the per-SPC behaviours installed below.
  register_kind_behaviour(FRIEND, update_friend);
  player_extend_effect = &spawn_extend_effect;
  // The six ships, SPC 17 to 22, share player_behaviour.
  for (int spc = FR_ANOPHELES; spc <= FR_FIGHTER_05; ++spc) {
    register_behaviour(FRIEND, spc, player_behaviour);
  }
  register_option_behaviours();
  register_shot_friend_behaviours();
}
