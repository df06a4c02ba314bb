/*
 * Applies the hit rules: what a hit on the player costs the play, what a shot does to an enemy,
 * and what an enemy's kill gives out, plus small helpers for shadows, leaving the area and the bc
 * shield. Both damage paths write play-wide state through parent, such as tallies, rank, gauges
 * and medal level. They then create follow-on objects through create_main, each of which can come
 * back null when its pool is full. The kill path's item and box gauges carry their remainders from
 * one kill to the next.
 */
#include "play_state/hits.h"

#include <algorithm>
#include <cstdint>

#include "core/depth_bands.h"
#include "core/dispatch.h"
#include "core/math.h"
#include "core/random.h"
#include "play_state/game_main.h"

namespace {
// Sums and differences are taken in 64 bits and clamped, so a large power or gauge value saturates
// at the int range instead of wrapping.
int clamp_to_int(int64_t v) {
  return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}
}  // namespace

void object_main::damage_player(int, int) {
  game_main* play = parent;
  if (play == nullptr) return;
  // In ghost mode a hit changes nothing: no hp, tally, rank, sound or effect.
  if (play->debug.ghost == 1) return;

  // The damage is the loop number clamped to 1..16: loop 0 still costs 1 hp, loop 3 costs 3.
  hp = clamp_to_int(static_cast<int64_t>(hp) - clamp_int(1, play->loop_number(), 16));
  // Only stages 0 to 7 have a stage tally; the run tally and section misses always count.
  if (play->stage >= 0 && play->stage < 8) play->stage_tallies[play->stage].v[score_tally::MISSES] += 1;
  play->run_tally.v[score_tally::MISSES] += 1;
  play->section_misses += 1;

  // Medal level drops by one but never below 1; rank loses 5 with a floor of 0, so rank 3 becomes
  // 0.
  play->medal_level = clamp_int(1, play->medal_level - 1, 8);
  play->rank_gauge = 0;
  play->rank = clamp_int(0, play->rank - 5, 100);

  camera_shake(play->camera.built() ? &play->cam() : nullptr, 8.0f, 16.0f, 30);
  if (play->sound_table.size() > PLAY_SOUND_PLAYER_HIT) {
    play_se(play->sound_table[PLAY_SOUND_PLAYER_HIT], 1.0f);
  }

  // A surviving player gets the guard time back and a shield linked to it at 0.1 less Z; with
  // zombie on, hp refills instead of dying; otherwise the player enters DEATH.
  if (hp > 0) {
    play->guard_timer = play->shield_guard_time;
    hit_flags = 0;
    if (object_main* shield = play->create_main(FRIEND, FR_SHIELD)) {
      shield->X = X;
      shield->Y = Y;
      shield->Z = Z - 0.1f;
      shield->link = this;
    }
  } else if (play->debug.zombie != 0) {
    hp = hp_max;
  } else {
    STATE = DEATH;
    CNT = 0;
    hp = 0;
  }

  // Sixteen sparks at equal steps of 2π/16 (i = 4 gives π/2), each at a speed from 2.0 to 6.5 in
  // steps of 0.5.
  for (int i = 0; i < 16; ++i) {
    object_main* spark = play->create_main(EFX, EFX_EXP_FIRE);
    if (spark == nullptr) continue;  // no draw for a spark that was not made
    spark->ANGLE = 2.0f * pi_f * static_cast<float>(i) * 0.0625f;
    spark->SPEED = static_cast<float>(rnd::rand() % 10) * 0.5f + 2.0f;
    spark->XV = fcos(ANGLE) * SPEED;
    spark->YV = fsin(ANGLE) * SPEED;
    spark->X = X;
    spark->Y = Y;
    spark->Z = Z - 0.1f;
  }
}

void object_main::damage_enemy(object_main* shot) {
  // Only LIVE enemies react, so a second shot landing after the killing one changes nothing.
  if (STATE != LIVE || shot == nullptr) return;
  game_main* play = parent;
  if (play == nullptr) return;

  hp = clamp_to_int(static_cast<int64_t>(hp) - shot->power);
  // The tint follows the hp ratio: 50 of 100 gives b = 0.75 and blue and green 0.375; at 0 hp b is
  // 0.5.
  flash = 4;
  // A zero maximum would divide by zero; such an enemy is shown at the half tint.
  const float b = hp_max != 0
                      ? static_cast<float>(hp) / static_cast<float>(hp_max) * 0.5f + 0.5f
                      : 0.5f;
  tint2 = b;
  tint3 = b;
  color_b = b * 0.5f;
  color_g = b * 0.5f;
  // An enemy at exactly 0 hp survives; only negative hp counts as a kill.
  if (hp >= 0) return;

  killed = 1;

  // When the gauge passes 8, it loses 8 and one item drops, at most one per kill. Every third drop
  // (3rd, 6th, ...) raises rank and the others lower it; a gauge of 7 plus 3 leaves 2 and drops
  // one.
  play->rank_item_gauge = clamp_to_int(static_cast<int64_t>(play->rank_item_gauge) + gauge_value);
  if (play->rank_item_gauge > 8) {
    play->rank_item_gauge -= 8;
    play->rank_items_dropped += 1;
    const int spc = (play->rank_items_dropped % 3 != 0) ? ITEM_RANK_DOWN : ITEM_RANK_UP;
    if (object_main* item = play->create_main(ITEM, spc)) {
      item->X = X;
      item->Y = Y;
      item->Z = depth::POPUP + static_cast<float>(item->ID % 128) * 0.001f;
    }
  }

  play->box_gauge = clamp_to_int(static_cast<int64_t>(play->box_gauge) + gauge_value);
  // The weapon box works the same way at a threshold of 128.
  if (play->box_gauge > 128) {
    play->box_gauge -= 128;
    if (object_main* box = play->create_main(ITEM, ITEM_BOX_WEAPON)) {
      box->X = X;
      box->Y = Y;
      box->ofs_z = static_cast<float>(box->ID % 128) * 0.001f;
      box->Z = depth::POPUP - ofs_z + box->ofs_z;
    }
  }

  // A kill wears down nearby enemy bullets that carry flag bit 1, within twice the enemy's hit
  // radius plus the bullet's own. Each such bullet loses 10 hp; bullets with SPC 89, bit 4 set or
  // the enemy's own ID are skipped.
  if (play->bullet_enemy_pool.built()) {
    for (object_main& bullet : play->bullet_enemy_pool) {
      if (bullet.SPC == 89 || bullet.STATE != LIVE || bullet.ID == ID || (bullet.hit_flags & 4)) {
        continue;
      }
      const float r = hit_r * 2.0f + bullet.hit_r;
      const float dy = Y - bullet.Y;
      const float dx = X - bullet.X;
      if (r * r > dy * dy + dx * dx && (bullet.hit_flags & 1)) {
        bullet.hp = clamp_to_int(static_cast<int64_t>(bullet.hp) - 10);
        if (bullet.hp < 0) bullet.enter_death_anim(DEATH);
      }
    }
  }

  play->add_score(SCORE_ENEMY, score_value);

  // Kills worth over 3000 show a popup whose value is score times rank/10 clamped to 1..10; a
  // score of 5000 at rank 45 shows 20000, at scale 1.125.
  if (score_value > 3000) {
    if (auto* pop = static_cast<object_number*>(play->create_object(NUMBER, NUMBER_POPUP))) {
      pop->reset();
      float sx = 0.0f;
      float sy = 0.0f;
      project_to_screen(*this, X, sx, sy, Y, Z);
      pop->X = sx;
      pop->Y = sy + 64.0f;
      pop->Z = depth::POPUP - static_cast<float>(pop->ID % 128) * 0.01f;
      pop->number_font = 5;
      pop->FF1 = 0;
      pop->FF2 = 120;
      pop->number_value =
          clamp_to_int(static_cast<int64_t>(score_value) * clamp_int(1, play->rank / 10, 10));
      pop->SCALE = clamp_f(1.0f, static_cast<float>(score_value) / 40000.0f + 1.0f, 4.0f);
    }
  }

  // A drop base of 2400 gives 3 of item 0 and 2 of item 1; item 0 always gets at least one. SPC 93
  // keeps the drops it already has.
  if (SPC != 93) {
    drops[0] = clamp_int(1, drop_base / 800, 64);
    drops[1] = clamp_int(0, drop_base / 1200, 64);
  }

  CNT = 0;
  MODE = 0;
  STATE = DEATH;

  // These kinds die without dropping anything.
  if (SPC == 19 || SPC == 20 || SPC == 151) return;
  // Drop index i is the item kind. A kind's n items sit on a circle of radius 16, starting at
  // 1.5π, and kind 2 items carry the medal level in FF1.
  for (int i = 0; i < 10 && i < static_cast<int>(drops.size()); ++i) {
    const int n = drops[static_cast<size_t>(i)];
    for (int j = 0; j < n; ++j) {
      object_main* item = play->create_main(ITEM, i);
      if (item == nullptr) return;  // the pool stays full for the rest of the loop
      const float a = 2.0f * pi_f * static_cast<float>(j) / static_cast<float>(n) + 1.5f * pi_f;
      item->X = X + fcos(a) * 16.0f;
      item->Y = Y + fsin(a) * 16.0f;
      item->ofs_z = static_cast<float>(item->ID % 128) * 0.001f;
      item->Z = Z + 4.0f + ofs_z + static_cast<float>(j) * 0.01f;
      if (i == 2) item->FF1 = play->medal_level;
    }
  }
}

// Stores a link to this object in the first empty entry among the shadow HUD's first SHADOW_SLOTS
// entries. An empty entry is a null link or an int 0; if none is free, nothing is stored, and the
// result is 0 either way.
int object_chr::register_shadow() {
  game_main* play = parent;
  if (play == nullptr || play->shadow_hud == nullptr) return 0;
  std::vector<work_value>& list = play->shadow_hud->plist2;
  const size_t n = std::min(list.size(), static_cast<size_t>(SHADOW_SLOTS));
  for (size_t i = 0; i < n; ++i) {
    work_value& e = list[i];
    const bool empty = e.is_link() ? e.link.raw() == nullptr : (e.kind == work_value::tag::int_v && e.v.i == 0);
    if (empty) {
      e.set_link(this);
      return 0;
    }
  }
  return 0;
}

void object_chr::grave_if_outside_area(float margin) {
  if (parent == nullptr) return;
  const float w = parent->view_width;
  const float h = parent->view_height;
  // The box is centred on the origin, not on the camera, and the object goes straight to GRAVE
  // without passing through DEATH.
  if (X > w + margin || X < -w - margin || Y < -h - margin || Y > h + margin) {
    CNT = 0;
    MODE = 0;
    STATE = GRAVE;
  }
}

// The shield is placed on and linked to the player, not to the object that calls this.
void object_chr::spawn_shield_bc() {
  game_main* play = parent;
  if (play == nullptr || play->player == nullptr) return;
  object_main* p = play->player;
  if (object_main* shield = play->create_main(FRIEND, FR_SHIELD_BC)) {
    shield->X = p->X;
    shield->Y = p->Y;
    shield->Z = p->Z - 0.1f;
    shield->link = p;
  }
}
