/*
 * Runs the EFX pool's per-frame step and holds the helpers that the effect families share.
 * Registration fills a table of looks indexed by SPC alongside the dispatch table. On an effect's
 * first update, efx_set_up reads that look and writes its sheet, blend, alpha and scale before the
 * behaviour's own set-up. After the behaviour, update_efx counts GRAVE effects down and frees
 * their slot. The creators take a new effect from the play's pool and hand it back for the caller
 * to fill.
 */
#include "objects/efx.h"

#include <array>

#include "core/math.h"
#include "core/random.h"
#include "core/sound.h"
#include "core/sprite_sheet.h"
#include "objects/efx_families.h"
#include "play_state/game_main.h"

namespace {

// The look of each dispatched SPC; null where a behaviour brings none.
std::array<const efx_look*, EFX_SPC_LIMIT>& looks() {
  // This is a function-local static, so it is built on first use whatever order the families
  // register in. It starts zero-filled, so an SPC that was never registered reads null.
  static std::array<const efx_look*, EFX_SPC_LIMIT> table{};
  return table;
}

// After 7 updates in GRAVE the slot is free; the sheets the effect owns go with it.
void grave_count(object_main& o) {
  if (o.STATE != GRAVE) return;
  o.CNT += 1;
  if (o.CNT < 7) return;
  // Each sheet in plist3 is released once and its entry is set to null, so a later pass over the
  // list finds nothing left to release.
  for (work_value& v : o.plist3) {
    if (sprite_sheet* s = v.as_sheet()) {
      s->release();
      v = work_value(static_cast<sprite_sheet*>(nullptr));
    }
  }
  o.STATE = EMPTY;
}

}  // namespace

void update_efx(object_main& o) {
  // An SPC outside 0..198 runs no behaviour, but it still gets the grave count below.
  if (o.SPC >= 0 && o.SPC < EFX_SPC_LIMIT) run_spc_behaviour(o);
  grave_count(o);
}

void register_efx_behaviours() {
  register_kind_behaviour(EFX, update_efx);
  register_efx_explosions();
  register_efx_sparks();
  register_efx_signs();
}

void register_efx(const efx_look& look, behaviour_fn fn) {
  // An out-of-range SPC registers neither a look nor a behaviour, which keeps the table index
  // below in bounds.
  if (look.spc < 0 || look.spc >= EFX_SPC_LIMIT) return;
  // Only the pointer is stored, and a second registration of the same SPC overwrites the first.
  looks()[static_cast<size_t>(look.spc)] = &look;
  register_behaviour(EFX, look.spc, fn);
}

sprite_sheet* efx_sheet(const object_main& o, efx_sheet_id id) {
  const game_main* play = o.parent;
  if (play == nullptr) return nullptr;
  switch (id) {
    case efx_sheet_id::efx_01: return play->efx_sheets[0];
    case efx_sheet_id::magic: return play->efx_sheets[2];
    case efx_sheet_id::frag: return play->efx_sheets[3];
    case efx_sheet_id::message: return play->efx_sheets[4];
    case efx_sheet_id::tutorial: return play->efx_sheets[5];
    case efx_sheet_id::alpha: return play->alpha_sheet;
    case efx_sheet_id::player_2: return play->player_sheets[2];
    case efx_sheet_id::item: return play->item_sheet;
    case efx_sheet_id::shot_1: return play->shot_sheet_1;
    case efx_sheet_id::shot_2: return play->shot_sheet_2;
    case efx_sheet_id::bullet: return play->bullet_sheet;
    // none and keep fall through to null; no id here maps to efx_sheets[1].
    case efx_sheet_id::none:
    case efx_sheet_id::keep:
      break;
  }
  return nullptr;
}

bool efx_set_up(object_main& o) {
  if (o.STATE != SET) return false;
  // STATE leaves SET here, so a later update returns false and set-up runs once per effect.
  o.STATE = LIVE;
  const efx_look* look = (o.SPC >= 0 && o.SPC < EFX_SPC_LIMIT)
                             ? looks()[static_cast<size_t>(o.SPC)]
                             : nullptr;
  // With no look registered, the effect still becomes LIVE and true is returned, so the caller's
  // own set-up draws still happen.
  if (look == nullptr) return true;
  if (look->name != nullptr) o.name = look->name;
  if (look->sheet == efx_sheet_id::none) {
    o.sheet = nullptr;
    o.sheet_row = -1;
  } else if (look->sheet != efx_sheet_id::keep) {
    o.sheet = efx_sheet(o, look->sheet);
    o.sheet_row = look->row;
  }
  if (look->proj_mode >= 0) o.proj_mode = look->proj_mode;
  if (look->blend_kind >= 0) o.blend_kind = look->blend_kind;
  // Only negative values mean keep, so a look's 0.0f is written: flash_big starts at alpha 0.
  if (look->alpha >= 0.0f) o.alpha = look->alpha;
  if (look->scale >= 0.0f) o.SCALE = look->scale;
  if (look->quad != 0) {
    o.draw_kind = 1;
    efx_size_corners(o);
  }
  if (look->screen_fixed != 0) o.screen_fixed = 1;
  return true;
}

void efx_heading_velocity(object_chr& o) {
  o.XV = o.SPEED * fcos(o.ANGLE);
  o.YV = o.SPEED * fsin(o.ANGLE);
}

void efx_move(object_chr& o) {
  o.X += o.XV;
  o.Y += o.YV;
}

float efx_random_angle(int modulus) {
  const int r = rnd::rand() % modulus;
  return static_cast<float>(r) * 2.0f * pi_f / static_cast<float>(modulus);
}

int efx_random_sign() { return (rnd::rand() % 2) * 2 - 1; }

void efx_random_spin(object_main& o, int life_base) {
  const int s = rnd::rand() % 2;
  const int t = rnd::rand() % 5 + 3;
  // t runs 3..7, giving 0.03 to 0.07 in size, and s picks the sign.
  o.turn = static_cast<float>(t) * 0.01f * static_cast<float>(2 * s - 1);
  (void)(rnd::rand() % 48);
  o.FF2 = rnd::rand() % 12 + life_base;
}

bool efx_link_gone(const obj_link& l) {
  const object_chr* p = l.get();
  return p == nullptr || p->STATE == DEATH || p->STATE == GRAVE;
}

const object_chr* efx_ride_link(object_chr& o, float dz) {
  const object_chr* l = o.link.get();
  // Without a link the position is left as it is; callers can test the returned pointer to see
  // whether the link is still there.
  if (l != nullptr) {
    o.X = l->X;
    o.Y = l->Y;
    o.Z = l->Z + dz;
  }
  return l;
}

void efx_to_grave(object_main& o) {
  // update_efx runs grave_count right after the behaviour, so an effect sent to GRAVE here has its
  // first count in this same update and is freed on the seventh.
  o.set_object_state(DEATH);
  o.set_object_state(GRAVE);
}

void efx_play_sound(const object_main& o, int id, float factor) {
  game_main* play = o.parent;
  // Both a negative id and one past the table's end play nothing.
  if (play == nullptr || id < 0 || static_cast<size_t>(id) >= play->sound_table.size()) return;
  play_se(play->sound_table[static_cast<size_t>(id)], factor);
}

void efx_size_corners(object_chr& o) {
  // The lists only grow; a list that already holds more than four entries keeps them all.
  if (o.draw_x.size() < 4) o.draw_x.resize(4, 0.0f);
  if (o.draw_y.size() < 4) o.draw_y.resize(4, 0.0f);
}

// ---- Creators ----

object_main* create_efx(game_main* play, int spc) {
  return play != nullptr ? play->create_main(EFX, spc) : nullptr;
}

object_main* create_efx_at(game_main* play, int spc, float x, float y, float z) {
  object_main* e = create_efx(play, spc);
  if (e != nullptr) {
    e->X = x;
    e->Y = y;
    e->Z = z;
  }
  return e;
}

void show_shot_sign(object_main& enemy, float offset_angle, float distance, int frames,
                    float size) {
  // Writing !(size < 255) sends a NaN size to the charge branch as well. For example, 255 gives
  // EFX_BOSS_CHARGE and 254.9 gives EFX_SHOT_SIGN.
  const bool charge = !(size < 255.0f);
  object_main* e = create_efx(enemy.parent, charge ? EFX_BOSS_CHARGE : EFX_SHOT_SIGN);
  if (e == nullptr) return;
  e->turn = offset_angle;
  e->SPEED = distance;
  e->link = &enemy;
  e->FF1 = frames;
  // A smaller Z is nearer the front, so the charge sign sits 0.01 in front of the enemy and the
  // plain sign sits 0.1 in front.
  e->Z = enemy.Z - (charge ? 0.01f : 0.1f);
  e->FT1 = size;
}

void attach_alchemy_circle(object_main& enemy) {
  object_main* e = create_efx(enemy.parent, EFX_ALCHEMY_CIRCLE);
  if (e == nullptr) return;
  e->X = enemy.X;
  e->Y = enemy.Y;
  // The + 0.5 places the circle behind the enemy it surrounds.
  e->Z = enemy.Z + 0.5f;
  e->link = &enemy;
  e->FT4 = 2.0f;
}
