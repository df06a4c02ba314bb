/*
 * Runs each frame of an item object. update_item sets an item up from the kinds table on its first
 * frame, moves it by kind, tests it against the live player, and then ages it through DEATH and
 * GRAVE to EMPTY. Hearts, coins and medals share item_drift and item_separate for depth settling,
 * side bounce, scroll riding and pushing apart, and magnet pulls them toward the player once their
 * CNT passes 30. A touch dispatches to a take_ function that changes the play's score, rank, medal
 * level, materials, gauges or found weapons and spawns effects and number popups. drop_item
 * creates items and seeds each one's depth offset and medal level.
 */
#include "objects/item.h"

#include <algorithm>
#include <cstdint>

#include "core/depth_bands.h"
#include "core/dispatch.h"
#include "core/game_loop.h"
#include "core/math.h"
#include "core/random.h"
#include "core/sound.h"
#include "objects/efx2.h"
#include "objects/number.h"
#include "objects/player.h"
#include "play_state/game_main.h"

namespace {

// Play sounds of the pick-ups.
constexpr int SE_COIN = 14;
constexpr int SE_HEART = 15;
constexpr int SE_RANK_UP_ITEM = 69;
constexpr int SE_GET_WEP_BOX = 72;
constexpr int SE_GET_VOBURN = 73;
constexpr int SE_RECOVER_VOBURN = 75;

// Effects the items create.
using efx2::EFX_RANK_UP_ITEM;
using efx2::EFX_RANK_DOWN_ITEM;
using efx2::EFX_MEDAL_GET;
using efx2::EFX_ITEM_GET_01;
using efx2::EFX_ITEM_GET_02;
using efx2::EFX_ITEM_GET_03;

// Achievement entries the pick-ups count (RSD_TOTAL_CHIP .. RSD_TOTAL_WEP_BOX).
constexpr int RESULT_TOTAL_CHIP = 36;
constexpr int RESULT_TOTAL_MEDAL = 37;
constexpr int RESULT_TOTAL_RANK_ITEM = 38;
constexpr int RESULT_TOTAL_WEP_BOX = 39;

// Highest VoBurn stock limit; in take_coin an extend past it pays a score bonus instead of raising
// the limit.
constexpr int VOBURN_LIMIT_MAX = 8;
// Indexes into the setup's support levels, read through item_support_level.
constexpr int SUPPORT_MAGNET = 2;
constexpr int SUPPORT_HEAL = 4;

// Set-up values of one kind.
struct item_kind {
  const char* name;
  // Sprite sheet row; item_set_up copies it to sheet_row.
  int row;
  // Pick-up radius; a medal's is recomputed from its level in item_set_up.
  float hit_r;
  // Base score; a medal replaces it with 20 << (level - 1), e.g. 80 at level 3.
  int score_value;
};
// Indexed by SPC. Rows with a null name (3 to 5) have no behaviour and has_behaviour rejects them.
// Kinds 8 and 9 share the same values, including the name.
constexpr item_kind kinds[10] = {
    {"ITEM_HEART", 0, 16.0f, 10},     {"ITEM_COIN", 1, 16.0f, 10},
    {"ITEM_MEDAL", 2, 16.0f, 20},     {nullptr, 0, 0.0f, 0},
    {nullptr, 0, 0.0f, 0},            {nullptr, 0, 0.0f, 0},
    {"ITEM_RANK_UP", 6, 64.0f, 10000}, {"ITEM_RANK_DOWN", 7, 64.0f, 100},
    {"ITEM_BOX_WEAPON", 8, 64.0f, 0}, {"ITEM_BOX_WEAPON", 8, 64.0f, 0},
};

// Guards the unchecked kinds lookup: an SPC outside 0..9 or an empty row leaves the item in SET.
bool has_behaviour(int spc) { return spc >= 0 && spc <= 9 && kinds[spc].name != nullptr; }

// Saturates a 64-bit result to int range, so counters stop at the limit rather than wrapping, e.g.
// INT32_MAX + 5 stays INT32_MAX.
int item_sat(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// Ids beyond the play's sound table are skipped without sound.
void item_sound(game_main& play, int id, float factor) {
  if (id >= 0 && id < static_cast<int>(play.sound_table.size()))
    play_se(play.sound_table[static_cast<size_t>(id)], factor);
}

// An entry of the player's counters; null when the player has no such entry.
int* item_counter(object_main& p, int i) {
  return (i >= 0 && i < static_cast<int>(p.ilist2.size())) ? &p.ilist2[static_cast<size_t>(i)]
                                                            : nullptr;
}

// Gives 0 when there is no context or the index is out of range, so callers can add the result
// unchecked.
int item_support_level(const game_main& play, int i) {
  if (play.context == nullptr) return 0;
  const auto& s = play.context->play_setup.support_levels;
  return (i >= 0 && i < static_cast<int>(s.size())) ? s[static_cast<size_t>(i)] : 0;
}

// Null unless the player exists and is LIVE; magnet and pick_up_test both return early on null.
object_main* live_player(game_main& play) {
  object_main* p = play.player;
  return (p != nullptr && p->STATE == LIVE) ? p : nullptr;
}

// Screen offset of the item from the camera at its own depth.
void screen_offset(const object_main& o, float& sx, float& sy) {
  float cx = 0.0f;
  float cy = 0.0f;
  // With no built camera the offset is measured from the origin.
  if (o.parent != nullptr && o.parent->camera.built()) {
    cx = o.parent->cam().X;
    cy = o.parent->cam().Y;
  }
  const float k = depth_projection(o.Z).k;
  sx = (o.X - cx) * k;
  sy = (o.Y - cy) * k;
}

// Direction back toward zero: -1 for positive x, 1 for negative, 0 within 1e-6 of zero.
float sign_away(float x) {
  if (fabs_f(x) < 0.000001f) return 0.0f;
  return x > 0.0f ? -1.0f : 1.0f;
}

// Pushes the item back into view when it is beyond a side; `min_speed` is the least
// sideways speed it leaves with.
void bounce_off_sides(object_main& o, float min_speed) {
  float sx = 0.0f;
  float sy = 0.0f;
  screen_offset(o, sx, sy);
  // Acts only when the on-screen offset exceeds view_width + 160 in magnitude; without a parent
  // nothing happens.
  if (o.parent == nullptr || !(fabs_f(sx) > fabs_f(o.parent->view_width + 160.0f))) return;
  // Steps 8 units inward, then forces the sideways speed inward with at least min_speed; e.g. X
  // 900, XV 0.2, min_speed 0.5 gives X 892 and XV -0.7.
  o.X += 8.0f * sign_away(o.X);
  if (fabs_f(o.XV) < min_speed) o.XV = fabs_f(o.XV) + min_speed;
  o.XV = fabs_f(o.XV) * sign_away(o.X);
}

// ---- set-up ----

void item_set_up(object_main& o, game_main& play) {
  // Precondition: SPC has passed has_behaviour, since kinds is indexed without a check.
  const item_kind& k = kinds[o.SPC];
  o.name = k.name;
  o.STATE = LIVE;
  o.sheet = play.item_sheet;
  o.sheet_row = k.row;
  o.hit_r = k.hit_r;
  o.score_value = k.score_value;
  o.proj_mode = 1;
  switch (o.SPC) {
    case ITEM_HEART:
    case ITEM_COIN:
      o.XV = 0.0f;
      o.YV = -1.0f;
      o.SCALE = 0.5f;
      // Starts on a random frame 0..7 of the chip's spin.
      o.anim_frame = rnd::rand() % 8;
      break;
    case ITEM_MEDAL: {
      // FF1 holds the play's medal level from drop_item, clamped to 1..8; e.g. level 4 gives hit_r
      // 24, score 160 and frame 3.
      const int level = clamp_int(1, o.FF1, 8);
      o.hit_r = 16.0f + 2.0f * static_cast<float>(level);
      o.score_value = 20 << (level - 1);
      o.anim_frame = level - 1;
      // Heads up at 1.5 pi plus or minus 1 radian with speed 1.0 to 1.95, keeping only 30 percent
      // of it sideways.
      o.ANGLE = 1.5f * pi_f + static_cast<float>(rnd::rand() % 200 - 100) * 0.01f;
      o.SPEED = static_cast<float>(rnd::rand() % 20) * 0.05f + 1.0f;
      o.XV = fcos(o.ANGLE) * o.SPEED * 0.3f;
      o.YV = fsin(o.ANGLE) * o.SPEED;
      o.SCALE = 0.1f;
      // FF2 marks a medal held by the magnet; magnet brakes it once when the pull ends.
      o.FF2 = 0;
      o.ofs_z -= 1.0f;
      // The glow comes from the effect pool and follows the medal through link; with the pool full
      // the medal spawns without it.
      if (object_main* e = play.create_object_in_pool(play.efx_pool.data(), play.efx_pool.count,
                                                      EFX, EFX_MEDAL_GET)) {
        e->X = o.X;
        e->Y = 360.0f;
        e->Z = o.Z + 0.2f;
        e->link = &o;
      }
      break;
    }
    case ITEM_RANK_UP:
    case ITEM_RANK_DOWN: {
      // Random direction over a full turn in 1024 steps with speed 0 to 0.79, plus a 1-unit upward
      // kick.
      const float a = static_cast<float>(rnd::rand() % 1024) * 2.0f * pi_f / 1024.0f;
      const float s = static_cast<float>(rnd::rand() % 80) * 0.01f;
      o.XV = fcos(a) * s;
      o.YV = fsin(a) * s - 1.0f;
      o.SCALE = 0.1f;
      if (object_main* e = play.create_main(EFX, EFX_RANK_UP_ITEM)) {
        e->X = o.X;
        e->Y = o.Y;
        e->Z = o.Z;
        e->link = &o;
        // The shared effect takes frame 0 for a rank-up item and 1 for a rank-down item.
        e->anim_frame = o.SPC == ITEM_RANK_UP ? 0 : 1;
      }
      break;
    }
    // Kinds 8 and 9 launch upward at 4 with a sideways speed of -0.75 to 0.75 and sit at the POPUP
    // depth plus their offset.
    default:  // weapon boxes
      o.YV = -4.0f;
      o.XV = static_cast<float>(rnd::rand() % 31 - 15) * 0.05f;
      o.SCALE = 0.1f;
      o.Z = depth::POPUP + o.ofs_z;
      break;
  }
}

// ---- motion ----

void magnet(object_main& o, game_main& play) {
  object_main* p = live_player(play);
  // No pull during an item's first 30 frames.
  if (p == nullptr || o.CNT <= 30) return;
  float r = 128.0f;
  const int mode = play.context != nullptr ? play.context->game_mode : 0;
  // Only modes 2 and 6 widen the radius: each magnet support level adds 12.8 for hearts and 25.6
  // otherwise; e.g. level 3 on a coin gives 128 + 76.8 = 204.8.
  if (mode == 2 || mode == 6) {
    const float k = o.SPC == ITEM_HEART ? 0.1f : 0.2f;
    r = 128.0f + static_cast<float>(item_support_level(play, SUPPORT_MAGNET)) * 128.0f * k;
  }
  const float dx = o.X - p->X;
  const float dy = o.Y - p->Y;
  const float reach = o.hit_r + r;
  // Inside reach the item aims at the player and speeds up by 2 per frame, within 1..32; callers
  // move the item before magnet, so the new velocity applies on the next frame.
  if (dx * dx + dy * dy < reach * reach) {
    o.ANGLE = angle_to(o.X, o.Y, p->X, p->Y);
    o.SPEED = clamp_f(1.0f, o.SPEED + 2.0f, 32.0f);
    o.XV = fcos(o.ANGLE) * o.SPEED;
    o.YV = fsin(o.ANGLE) * o.SPEED;
    // Flags the medal as held so the release branch below brakes it once.
    if (o.SPC == ITEM_MEDAL) o.FF2 = 1;
    return;
  }
  // Out of reach only SPEED decays, by 0.5 per frame for hearts and 2.1 for medals; coins keep
  // theirs. A medal just released also loses 30 percent of its velocity and half its SPEED.
  if (o.SPC == ITEM_HEART) {
    o.SPEED = clamp_f(0.0f, o.SPEED - 0.5f, 32.0f);
  } else if (o.SPC == ITEM_MEDAL) {
    if (o.FF2 == 1) {
      o.XV *= 0.7f;
      o.YV *= 0.7f;
      o.SPEED *= 0.5f;
    }
    o.FF2 = 0;
    o.SPEED = clamp_f(0.0f, o.SPEED - 2.1f, 32.0f);
  }
}

// Steps the picture once every period + 1 frames, through 0 to last and round again.
void spin_picture(object_main& o, int period, int last) {
  o.anim_tick += 1;
  if (o.anim_tick > period) {
    o.anim_tick = 0;
    o.anim_frame = o.anim_frame >= last ? 0 : o.anim_frame + 1;
  }
}

// Falls under gravity 0.03 for hearts and 0.05 for coins, capped at 32, then drifts, is pushed
// apart every fourth frame and may be pulled; below ITEM_BOTTOM it goes straight to GRAVE,
// skipping the fade.
void live_chip(object_main& o, game_main& play) {
  o.CNT += 1;
  spin_picture(o, 4, 7);
  const float g = o.SPC == ITEM_HEART ? 0.03f : 0.05f;
  o.YV = clamp_f(-32.0f, o.YV + g, 32.0f);
  o.Y += o.YV;
  o.X += o.XV;
  item_drift(o);
  if (o.CNT % 4 == 0) item_separate(o);
  magnet(o, play);
  if (o.Y > ITEM_BOTTOM) o.set_object_state(GRAVE);
}

// Grows from 0.1 to full size in 18 frames; its falling speed caps at 16, lower than a chip's.
void live_medal(object_main& o, game_main& play) {
  o.CNT += 1;
  if (o.SCALE < 1.0f) o.SCALE = std::min(o.SCALE + 0.05f, 1.0f);
  item_drift(o);
  o.X += o.XV;
  o.YV = clamp_f(-32.0f, o.YV + 0.03f, 16.0f);
  o.Y += o.YV;
  if (o.CNT % 4 == 0) item_separate(o);
  magnet(o, play);
  // A medal lost off the bottom lowers the play's medal level by one, never below 1, so the next
  // dropped medal is worth less.
  if (o.Y > ITEM_BOTTOM) {
    o.set_object_state(GRAVE);
    play.medal_level = std::max(play.medal_level - 1, 1);
  }
}

// Declared here so falling rank items and boxes can start their fade in the same frame.
void death_step(object_main& o);

// Rank items skip drift, separation and the magnet; they grow in about 30 frames and fall under
// gravity 0.1 when raising rank, 0.05 when lowering it.
void live_rank_item(object_main& o) {
  o.CNT += 1;
  if (o.SCALE < 1.0f) o.SCALE = std::min(o.SCALE + 0.03f, 1.0f);
  const float g = o.SPC == ITEM_RANK_UP ? 0.1f : 0.05f;
  o.YV = clamp_f(-32.0f, o.YV + g, 32.0f);
  o.X += o.XV;
  o.Y += o.YV;
  if (o.Y > ITEM_BOTTOM) {
    // Falling off the bottom takes the same DEATH fade as a pick-up.
    o.set_object_state(DEATH);
    death_step(o);  // the fade starts in the same frame
  }
}

// Boxes skip item_drift, so they neither settle in depth nor ride the scroll; they bounce off the
// sides with at least 0.5 sideways speed.
void live_box(object_main& o, game_main& play) {
  o.CNT += 1;
  spin_picture(o, 2, 2);
  if (o.SCALE < 1.0f) o.SCALE = std::min(o.SCALE + 0.05f, 1.0f);
  bounce_off_sides(o, 0.5f);
  // Above the top edge the box is pinned at -423 and nudged downward by 0.1.
  if (o.Y < -ITEM_BOTTOM) {
    o.YV += 0.1f;
    o.Y = -423.0f;
  }
  o.YV = clamp_f(-6.0f, o.YV + 0.03f, 6.0f);
  o.X += o.XV;
  o.Y += o.YV;
  // Every sixth frame leaves a trail effect linked to the box, 0.1 lower in depth.
  if (o.CNT % 6 == 0) {
    if (object_main* e = play.create_main(EFX, EFX_RANK_DOWN_ITEM)) {
      e->X = o.X;
      e->Y = o.Y;
      e->Z = o.Z - 0.1f;
      e->link = &o;
    }
  }
  if (o.Y > ITEM_BOTTOM) {
    o.set_object_state(DEATH);
    death_step(o);
  }
}

// ---- pick-up ----

void heal_step(object_main& p, int gain) {
  // The PC_HEAL gauge fills by gain; once it exceeds PC_HEAL_AT the player gains 1 hp up to hp_max
  // and the gauge empties, dropping any excess. Missing counters skip healing.
  int* gauge = item_counter(p, PC_HEAL);
  int* threshold = item_counter(p, PC_HEAL_AT);
  if (gauge == nullptr || threshold == nullptr) return;
  *gauge = item_sat(static_cast<int64_t>(*gauge) + gain);
  if (*gauge > *threshold) {
    p.hp = clamp_int(0, item_sat(static_cast<int64_t>(p.hp) + 1), p.hp_max);
    *gauge = 0;
    p.spawn_shield_bc();
    spawn_recover_effect(p, 0);
  }
}

// Sparks bursting from the item's screen point.
void item_burst(game_main& play, const object_main& o, int spc, int n, float speed) {
  float sx = 0.0f;
  float sy = 0.0f;
  project_to_screen(o, o.X, sx, sy, o.Y, o.Z);
  for (int k = 0; k < n; ++k) {
    object_main* e = play.create_main(EFX, spc);
    if (e == nullptr) continue;
    e->X = sx;
    e->Y = sy;
    // Offsets each spark's depth by its ID, 0.01 per step over 128 steps.
    e->Z = o.Z - 1.0f - static_cast<float>(e->ID % 128) * 0.01f;
    e->SPEED = speed;
    // n sparks spaced evenly round a full turn, e.g. 45-degree steps for n = 8.
    e->ANGLE = 2.0f * pi_f * static_cast<float>(k) / static_cast<float>(n);
  }
}

// Shows value at the item's projected point in font 5, with no delay and a 90-frame hold.
void popup(game_main& play, const object_main& o, int value) {
  float sx = 0.0f;
  float sy = 0.0f;
  project_to_screen(o, o.X, sx, sy, o.Y, o.Z);
  create_number_popup(play, sx, sy, value, 5, 0, 90);
}

// Three sparks a third of a turn apart, started 0, 6 and 12 frames late through FF1, each linked
// to the player; look sets frame 0 for rank up and 1 for rank down.
void rank_sparks(game_main& play, const object_main& o, int look) {
  static constexpr int delays[3] = {0, 6, 12};
  for (int i = 0; i < 3; ++i) {
    object_main* e = play.create_main(EFX, EFX_ITEM_GET_02);
    if (e == nullptr) continue;
    e->X = o.X;
    e->Y = o.Y;
    e->Z = o.Z;
    e->anim_frame = look;
    e->FF1 = delays[i];
    e->ANGLE = 2.0f * pi_f * static_cast<float>(i) / 3.0f;
    e->link = play.player;
  }
}

// The player's tallies count their own plays, never a playback's.
void count_result(game_main& play, int id) {
  if (play.context != nullptr && play.context->replay_playing == 0)
    play.context->save_data.count_result(id);
}

// Heals only when hurt: gain is equipment bonus 2 times (heal support level + 10) percent, rounded
// down; e.g. bonus 50 at level 2 gives 50 * 12 / 100 = 6.
void take_heart(object_main& o, game_main& play, object_main& p) {
  item_sound(play, SE_HEART, 1.0f);
  count_result(play, RESULT_TOTAL_CHIP);
  if (p.hp < p.hp_max) {
    const int64_t gain = static_cast<int64_t>(play.equipment_bonus(2)) *
                         (item_support_level(play, SUPPORT_HEAL) + 10) / 100;
    heal_step(p, item_sat(gain));
  }
  play.add_score(SCORE_CHIP, o.score_value);
  play.chips_taken += 1;
}

void take_coin(object_main& o, game_main& play, object_main& p) {
  item_sound(play, SE_COIN, 1.0f);
  count_result(play, RESULT_TOTAL_CHIP);
  int* stock = item_counter(p, PC_VOBURN);
  int* limit = item_counter(p, PC_VOBURN_LIMIT);
  int* extend = item_counter(p, PC_VOBURN_EXTEND);
  int* extend_at = item_counter(p, PC_VOBURN_EXTEND_AT);
  int* refill = item_counter(p, PC_VOBURN_REFILL);
  int* refill_at = item_counter(p, PC_VOBURN_REFILL_AT);
  if (refill_at != nullptr) {  // every entry up to 5 exists
    // Each coin adds 8 percent of equipment bonus 3 to both the refill and extend meters, e.g. 8
    // for a bonus of 100.
    const int v = item_sat(static_cast<int64_t>(play.equipment_bonus(3)) * 8 / 100);
    *refill = item_sat(static_cast<int64_t>(*refill) + v);
    // The refill meter can't build while the stock is already at its limit.
    if (*stock >= *limit) *refill = 0;
    *extend = item_sat(static_cast<int64_t>(*extend) + v);
    // Crossing refill_at adds one stock, clamped to the limit.
    if (*refill > *refill_at) {
      *refill = 0;
      *stock += 1;
      item_sound(play, SE_RECOVER_VOBURN, 1.0f);
      p.spawn_shield_bc();
      spawn_recover_effect(p, 1);
      *stock = std::min(*stock, *limit);
    }
    // Crossing extend_at raises the limit; past VOBURN_LIMIT_MAX the limit is held there and a
    // 100000 bonus replaces the extend effect.
    if (*extend > *extend_at) {
      *extend = 0;
      *limit += 1;
      item_sound(play, SE_GET_VOBURN, 1.0f);
      create_extend_banners(play, "EXTEND:VoBurn", 1.0f, 0.75f, 0.0f);
      p.spawn_shield_bc();
      if (*limit > VOBURN_LIMIT_MAX) {
        *limit = VOBURN_LIMIT_MAX;
        play.add_score(SCORE_BONUS, 100000);
      } else {
        spawn_extend_effect(p, 1);
      }
    }
    // With a full stock the coin's score is multiplied by the stock, e.g. 10 * 8 = 80.
    if (*stock == *limit) o.score_value = item_sat(static_cast<int64_t>(o.score_value) * *stock);
  }
  play.add_score(SCORE_CHIP, o.score_value);
  // Materials are sc_rate percent of the coin's score (rate 50 without a context), kept within
  // 1..65535, and added to the play, the current stage tally and the run tally; e.g. rate 50 and
  // score 80 give 40.
  const int rate = play.context != nullptr ? play.context->play_setup.sc_rate : 50;
  const int m =
      item_sat(std::clamp<int64_t>(static_cast<int64_t>(rate) * o.score_value / 100, 1, 65535));
  play.materials = item_sat(static_cast<int64_t>(play.materials) + m);
  if (play.stage >= 0 && play.stage < STAGE_TALLY_COUNT) {
    int& cell = play.stage_tallies[play.stage].v[score_tally::MATERIALS];
    cell = item_sat(static_cast<int64_t>(cell) + m);
  }
  int& run = play.run_tally.v[score_tally::MATERIALS];
  run = item_sat(static_cast<int64_t>(run) + m);
  play.chips_taken += 1;
}

// Uses the play's current medal level: heal is 4 percent per level plus the heal support level,
// sparks number 2 * level + 6, and the popup shows the score times min(rank / 10 + 1, 11).
void take_medal(object_main& o, game_main& play, object_main& p) {
  item_sound(play, SE_COIN, 1.0f);
  play.add_score(SCORE_MEDAL, o.score_value);
  const int level = clamp_int(1, play.medal_level, 8);
  if (p.hp < p.hp_max) {
    const int64_t gain = static_cast<int64_t>(play.equipment_bonus(2)) *
                         (4 * level + item_support_level(play, SUPPORT_HEAL)) / 100;
    heal_step(p, item_sat(gain));
  }
  item_burst(play, o, EFX_ITEM_GET_01, 2 * level + 6, 28.0f);
  const int mult = std::min(play.rank / 10 + 1, 11);
  popup(play, o, item_sat(static_cast<int64_t>(mult) * o.score_value));
  // Below level 8 a medal raises the level; at 8 it counts as a taken medal instead.
  if (play.medal_level >= 8) {
    play.medals_taken += 1;
    count_result(play, RESULT_TOTAL_MEDAL);
  } else {
    play.medal_level += 1;
  }
}

// Raises rank by 5 within 0..100; the popup multiplier rank / 10, clamped to 1..10, uses the
// raised rank, e.g. rank 47 shows 40000.
void take_rank_up(object_main& o, game_main& play) {
  item_sound(play, SE_RANK_UP_ITEM, 1.0f);
  count_result(play, RESULT_TOTAL_RANK_ITEM);
  play.rank = clamp_int(0, play.rank + 5, 100);
  play.add_score(SCORE_BONUS, o.score_value);
  play.rank_flash += 180;
  rank_sparks(play, o, 0);
  const int mult = clamp_int(1, play.rank / 10, 10);
  popup(play, o, item_sat(static_cast<int64_t>(mult) * o.score_value));
  play.rank_items_taken += 1;
}

// Empties rank_gauge and lowers rank by 1, never below 0.
void take_rank_down(object_main& o, game_main& play) {
  item_sound(play, SE_COIN, 1.0f);
  play.rank_gauge = 0;
  play.rank = clamp_int(0, play.rank - 1, 100);
  play.add_score(SCORE_BONUS, o.score_value);
  rank_sparks(play, o, 1);
}

// Generates a weapon of random category 0..2 into the next found_weapons slot, wrapping round the
// ring, and posts a level-up notice.
void new_weapon(game_main& play) {
  const int category = rnd::rand() % 3;
  const game_loop* loop = play.context;
  const int mode = loop != nullptr ? loop->game_mode : 0;
  const int64_t m = mode == 3 ? 150 : (mode == 4 ? 200 : 100);
  const int64_t loop_no = loop != nullptr ? loop->loop_number : 0;
  const int64_t hard = loop != nullptr ? loop->mode_flag : 0;
  const int64_t sel_loop = loop != nullptr ? loop->sel_loop : 0;
  const int player_level = loop != nullptr ? loop->play_setup.player_level : 1;
  // Level is rank / 4, plus 5 per loop and hard flag, plus a stage term scaled by mode (150
  // percent in mode 3, 200 in mode 4); e.g. rank 20, stage 2, player level 1, one stage cleared,
  // mode 0, rest 0: 5 + 10 = 15.
  const int64_t level = play.rank / 4 + 5 * (loop_no + hard) +
                        ((play.stage + 2 * (player_level + 3 * (5 * sel_loop + play.stages_cleared))) * m) / 100;
  // An out-of-range index restarts the ring at slot 0.
  if (play.found_index < 0 || play.found_index >= FOUND_WEAPON_COUNT) play.found_index = 0;
  equip_item& it = play.found_weapons[static_cast<size_t>(play.found_index)];
  it.generate(item_sat(level), player_level, category);
  // Each notice sits 32 units below the last; level_up_step starts a notice's exit only once
  // found_notice_timer is below 6, so restarting it holds every notice.
  create_level_up_line(play, it.category, it.LV, 352.0f, 32.0f * static_cast<float>(play.found_notice_count) - 352.0f);
  play.found_notice_count += 1;
  play.found_notice_timer = FOUND_NOTICE_FRAMES;
  play.found_index = play.found_index >= FOUND_WEAPON_COUNT - 1 ? 0 : play.found_index + 1;
  play.boxes_taken += 1;
}

void take_box(object_main& o, game_main& play) {
  item_sound(play, SE_GET_WEP_BOX, 1.0f);
  // Only ITEM_BOX_WEAPON is counted and yields a weapon; other box kinds just sound and burst.
  if (o.SPC == ITEM_BOX_WEAPON) count_result(play, RESULT_TOTAL_WEP_BOX);
  item_burst(play, o, EFX_ITEM_GET_03, 32, 24.0f);
  if (o.SPC == ITEM_BOX_WEAPON) new_weapon(play);
}

// Circle test on the sum of both radii; the item enters DEATH before its take_ function runs, so
// the fade starts next frame.
void pick_up_test(object_main& o, game_main& play) {
  object_main* p = live_player(play);
  // The STATE check skips items that fell out of play earlier this frame.
  if (p == nullptr || o.STATE != LIVE) return;
  const float dx = o.X - p->X;
  const float dy = o.Y - p->Y;
  const float r = o.hit_r + p->hit_r;
  if (!(dx * dx + dy * dy < r * r)) return;
  o.set_object_state(DEATH);
  switch (o.SPC) {
    case ITEM_HEART: take_heart(o, play, *p); break;
    case ITEM_COIN: take_coin(o, play, *p); break;
    case ITEM_MEDAL: take_medal(o, play, *p); break;
    case ITEM_RANK_UP: take_rank_up(o, play); break;
    case ITEM_RANK_DOWN: take_rank_down(o, play); break;
    default: take_box(o, play); break;
  }
}

// ---- fade after a pick-up ----

void death_step(object_main& o) {
  switch (o.SPC) {
    case ITEM_HEART:
    case ITEM_COIN: {
      o.CNT += 1;
      // When CNT reaches 1 the chip jumps to frame 8 with a random rotation; frames then advance
      // every 5 ticks while CNT is under 8, every 3 after, and GRAVE follows past frame 15.
      if (o.CNT == 1) {
        o.SCALE = 1.0f;
        o.anim_frame = 8;
        o.rot = static_cast<float>(rnd::rand() % 32) * 2.0f * pi_f / 32.0f;
      }
      o.rot = wrap_angle(o.rot + 0.02f);
      o.SCALE += 0.03f;
      o.anim_tick += 1;
      if (o.anim_tick > (o.CNT < 8 ? 4 : 2)) {
        o.anim_tick = 0;
        o.anim_frame += 1;
      }
      if (o.anim_frame > 15) o.set_object_state(GRAVE);
      break;
    }
    // Shrinks and fades by 0.04 a frame, ending when either alpha or scale falls below 0.1.
    case ITEM_MEDAL:
      o.SCALE = clamp_f(0.0f, o.SCALE - 0.04f, 1.0f);
      o.alpha -= 0.04f;
      if (o.alpha < 0.1f || o.SCALE < 0.1f) o.set_object_state(GRAVE);
      break;
    // Rank items grow by 1/60 a frame while they fade.
    case ITEM_RANK_UP:
    case ITEM_RANK_DOWN:
      o.SCALE += 1.0f / 60.0f;
      o.alpha -= 0.04f;
      if (o.alpha < 0.1f) o.set_object_state(GRAVE);
      break;
    // Boxes shrink and fade faster, 0.1 alpha a frame.
    default:
      o.SCALE -= 1.0f / 60.0f;
      o.alpha -= 0.1f;
      if (o.alpha < 0.1f) o.set_object_state(GRAVE);
      break;
  }
}

}  // namespace

// Adds at most 0.75 per frame to ZV toward screen_depth + 16 + ofs_z; a Z below that target snaps
// to it with ZV stopped.
void item_drift(object_main& o) {
  const float t = screen_depth + 16.0f + o.ofs_z;
  o.ZV += clamp_f(-0.75f, t - o.Z, 0.75f);
  if (o.Z < t) {
    o.Z = t;
    o.ZV = 0.0f;
  }
  o.Z += o.ZV;
  float sx = 0.0f;
  float sy = 0.0f;
  screen_offset(o, sx, sy);
  // Items projected above -ITEM_BOTTOM are pushed down 8 units a frame.
  if (sy < -ITEM_BOTTOM) o.Y += 8.0f;
  bounce_off_sides(o, 1.5f);
  if (o.parent != nullptr) o.Y += o.parent->scroll_speed;
}

// Checks each LIVE item in the pool of kinds 0, 1, 2, 6, 7 or 8 within 70 percent of the summed
// radii and 48 depth units; both items of an overlapping pair move one unit apart along the line
// between them.
void item_separate(object_main& o) {
  game_main* play = o.parent;
  if (play == nullptr || !play->item_pool.built()) return;
  for (object_main& other : play->item_pool) {
    if (other.STATE != LIVE || other.ID == o.ID) continue;
    const int s = other.SPC;
    if (!(s == 0 || s == 1 || s == 2 || s == 6 || s == 7 || s == 8)) continue;
    const float dx = o.X - other.X;
    const float dy = o.Y - other.Y;
    const float r = 0.7f * o.hit_r + 0.7f * other.hit_r;
    if (!(dx * dx + dy * dy < r * r) || !(fabs_f(o.Z - other.Z) < 48.0f)) continue;
    // Same atan rule as angle_to: from the other item toward this one.
    const float a = angle_to(other.X, other.Y, o.X, o.Y);
    other.X += fcos(a + pi_f);
    other.Y += fsin(a + pi_f);
    o.X += fcos(a);
    o.Y += fsin(a);
    // A medal pushed this way also lifts by 1.5.
    if (other.SPC == ITEM_MEDAL) other.Y -= 1.5f;
  }
}

void update_item(object_main& o) {
  game_main* play = o.parent;
  if (play == nullptr) return;
  // Set-up runs in the same frame as the first live step.
  if (o.STATE == SET) {
    if (!has_behaviour(o.SPC)) return;  // stays in SET, undrawn
    item_set_up(o, *play);
  }
  switch (o.STATE) {
    case LIVE:
      switch (o.SPC) {
        case ITEM_HEART:
        case ITEM_COIN: live_chip(o, *play); break;
        case ITEM_MEDAL: live_medal(o, *play); break;
        case ITEM_RANK_UP:
        case ITEM_RANK_DOWN: live_rank_item(o); break;
        default: live_box(o, *play); break;
      }
      pick_up_test(o, *play);
      break;
    case DEATH:
      death_step(o);
      break;
    // GRAVE lasts until CNT passes 6, then the object goes EMPTY.
    case GRAVE:
      o.CNT += 1;
      if (o.CNT > 6) o.set_object_state(EMPTY);
      break;
    default:
      break;
  }
}

object_main* drop_item(game_main& play, int spc, float x, float y, float z) {
  object_main* o = play.create_main(ITEM, spc);
  if (o == nullptr) return nullptr;
  o->X = x;
  o->Y = y;
  o->Z = z;
  // ID-based depth offset of 0 to 0.127, which item_drift's target depth includes.
  o->ofs_z = static_cast<float>(o->ID % 128) * 0.001f;
  // The medal level at drop time sets this medal's size and worth in item_set_up.
  if (spc == ITEM_MEDAL) o->FF1 = play.medal_level;
  return o;
}
