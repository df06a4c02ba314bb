// Beams held on an enemy (a root and a chain of invisible hit links growing outward) and
// the bullet that flies out on a ray from its moving launcher.
#include "objects/bullet_beams.h"

#include <cstddef>

#include "core/dispatch.h"
#include "core/math.h"
#include "core/object.h"
#include "core/random.h"
#include "core/sound.h"
#include "objects/bullet_enemy.h"
#include "objects/bullet_launch.h"
#include "objects/efx.h"
#include "objects/weapon.h"
#include "play_state/game_main.h"

object_main* beam_fire(const object_main& from, int spc, float x, float y, float angle,
                       float speed, int delay, int look) {
  // Both files fire their linked bullets through this one call.
  return fire_bullet_enemy(from, spc, x, y, angle, speed, delay, look);
}

bool beam_link_ended(const object_chr* o) {
  return o == nullptr || o->STATE == DEATH || o->STATE == GRAVE;
}

namespace {

// Index of the burner sound in the parent's sound table. Playing is skipped when the table is
// shorter.
constexpr int SOUND_BURNER_2 = 31;
constexpr int BEAM_ROW_DEATH = 18;

sprite_sheet* beam_sheet_of(const object_main& b) {
  return b.parent != nullptr ? b.parent->bullet_sheet : nullptr;
}

object_main* make_efx(const object_main& from, int spc, float x, float y) {
  // Creates an effect object of kind spc at (x, y). Gives null without a parent or when
  // create_main returns none.
  if (from.parent == nullptr) return nullptr;
  object_main* e = from.parent->create_main(EFX, spc);
  if (e == nullptr) return nullptr;
  e->X = x;
  e->Y = y;
  return e;
}

// A random angle over a full turn, in 1024 steps.
float beam_random_turn() { return two_pi_f * static_cast<float>(rnd::rand() % 1024) / 1024.0f; }

object_main* next_link(const object_main& b) {
  // plist1[0] holds the next link outward. plist2[0] holds the root, and it is copied down the
  // whole chain.
  return b.plist1.empty() ? nullptr : b.plist1[0].main();
}
object_main* root_of(const object_main& b) {
  return b.plist2.empty() ? nullptr : b.plist2[0].main();
}

// ---- EB_004 ----

void eb_004(object_main& b) {
  if (b.STATE == SET) {
    b.STATE = LIVE;
    b.sheet = beam_sheet_of(b);
    b.sheet_row = 18;
    b.anim_frame = 0;
    b.blend_kind = 1;
    b.hit_r = 16.0f;
    // FF1 of 10 is the row used once the wait ends.
    b.FF1 = 10;
    b.SCALE = 2.0f;
  }
  if (b.STATE == LIVE) {
    if (b.MODE == 0) {
      b.CNT -= 1;
      b.anim_loop(0, 0, 3);
      // CNT is counted down from its launch value; the bullet starts to fly once it passes -4.
      if (b.CNT < -4) {
        b.MODE = 1;
        b.CNT = 0;
        b.blend_kind = 1;
        b.sheet_row = b.FF1;
        b.SCALE = 1.0f;
        // FT1 is the distance from the launcher. Stepping it back once means the first flying
        // frame, which adds SPEED, starts at the launch distance.
        b.FT1 -= b.SPEED;
      }
    }
    if (b.MODE == 1) {
      const object_chr* l = b.link.get();
      b.rot = b.ANGLE;
      b.FT1 += b.SPEED;
      if (l != nullptr) {
        // Placed FT1 out along ANGLE from the launcher each frame, so it is carried along as the
        // launcher moves.
        b.X = l->X + b.FT1 * fcos(b.ANGLE);
        b.Y = l->Y + b.FT1 * fsin(b.ANGLE);
      }
      if (b.CNT >= 1) {
        if (b.aux13 == 0) b.anim_loop(1, 1, 3);
        if (b.aux13 == 1) b.anim_loop(0, 0, 3);
      }
      // When aux13 is 1, the first flying frame turns it into a larger bullet: scale 1.5, row 10,
      // and hit_r raised from 16 to 24.
      if (b.CNT == 0 && b.aux13 == 1) {
        b.SCALE = 1.5f;
        b.anim_frame = 0;
        b.sheet_row = 10;
        b.hit_r *= 1.5f;
      }
      b.CNT += 1;
      b.grave_if_outside_area(128.0f);
      if (b.STATE == LIVE && beam_link_ended(l)) b.set_object_state(DEATH);
    }
  } else if (b.STATE == DEATH) {
    b.anim_loop(1, 1, 7);
    // Fades 0.1 per frame.
    b.alpha -= 0.1f;
    if (b.alpha < 0.1f) bullet_enemy_to_grave(b);
  }
}

// ---- beam roots EB_005, EB_007, EB_LASER_BAR_3 ----

struct root_kind {
  // One set of settings per root SPC; beam_root is instantiated once for each set.
  int row;
  float scale;
  int proj_mode;  // -1: as it is
  float hit_r;
  int hit_flags;
  float body_scale;  // 0: the body keeps its own
  bool body_width;   // the body takes the root's FT3
  bool tip;          // an EFX_099 at the far end
  bool burner_sound;
  bool on_circle;    // 96 from the enemy along ANGLE; else at aux1/aux2
  bool follow_z;
  int link_spc;
  int pass[4];       // player shots that are not swallowed (-1: none)
  bool swallows;
  float death_fade;
  bool death_row;
  const char* name;
};

// A death_fade of 0.02 from full alpha takes about 45 frames; root_bar3's 0.07 takes about 13.
constexpr root_kind root_005{18,   1.5f,  -1,     16.0f, 0,    4.0f,   false, true,
                             true, true,  false, EB_006,
                             {FB_TUKUYU_POWER, FB_TUKUYU_POW_2, -1, -1},
                             true, 0.02f, true,  nullptr};
constexpr root_kind root_007{18,    3.0f,  -1,     16.0f, 0,    0.0f,   false, true,
                             false, false, false, EB_008,
                             {FB_NOK_LASER_PARENT, FB_NOK_LASER_CHILD, FB_TUKUYU_POWER,
                              FB_TUKUYU_POW_2},
                             true,  0.02f, true,  nullptr};
// root_bar3 has hit flags 7 and radius 48, swallows nothing, gives its body the root's FT3 as
// width, and follows the enemy's depth.
constexpr root_kind root_bar3{23,    2.0f, 1,     48.0f, 7,    0.0f,   true, false,
                              false, false, true, EB_LASER_BAR_3_CHILD,
                              {-1, -1, -1, -1},
                              false, 0.07f, false, "EB_LASER_BAR_3"};

bool passes(const root_kind& k, int spc) {
  for (int p : k.pass) {
    // The -1 entries never match, because of the p >= 0 test.
    if (p >= 0 && p == spc) return true;
  }
  return false;
}

void add_beam_effect(object_main& root, int spc, float depth_step, const root_kind& k) {
  object_main* e = make_efx(root, spc, root.X, root.Y);
  if (e == nullptr) return;
  e->link = &root;
  // The effect sits depth_step below the root's Z, lowered by up to 0.0127 more from the effect's
  // ID, so effects of different roots rarely share a depth.
  e->Z = root.Z - depth_step - static_cast<float>(e->ID % 128) * 0.0001f;
  // Only the body (EFX_098) gets four draw points and the kind's scale and width.
  if (spc == EFX_098) {
    e->draw_x.assign(4, 0.0f);
    e->draw_y.assign(4, 0.0f);
    if (k.body_scale > 0.0f) e->SCALE = k.body_scale;
    if (k.body_width) e->FT3 = root.FT3;
  }
}

void setup_root(object_main& b, const root_kind& k) {
  b.STATE = LIVE;
  b.sheet = beam_sheet_of(b);
  // The root and every link share the enemy's ID as GROUP.
  if (const object_chr* e = b.link.get()) b.GROUP = e->ID;
  // Starts with one empty next-link slot, so start_chain fires the first link on the first live
  // frame.
  b.plist1.assign(1, work_value(nullptr));
  b.draw_x.assign(4, b.X);
  b.draw_y.assign(4, b.Y);
  // These start at the root. The tip link overwrites them each frame with the chain's far end.
  b.ofs_x = b.X;
  b.ofs_y = b.Y;
  b.sheet_row = k.row;
  b.blend_kind = 1;
  b.SCALE = k.scale;
  if (k.proj_mode >= 0) b.proj_mode = k.proj_mode;
  b.hit_r = k.hit_r;
  b.hit_flags = k.hit_flags;
  b.hp_max = 1000000;
  b.hp = 1000000;
  if (k.name != nullptr) b.name = k.name;
  add_beam_effect(b, EFX_098, 0.2f, k);
  if (k.tip) add_beam_effect(b, EFX_099, 0.25f, k);
}

// The first link of the chain, at the root.
void start_chain(object_main& b, const root_kind& k) {
  const object_main* first = next_link(b);
  // A first link that still exists and is not in DEATH keeps the chain. A missing or dying one is
  // replaced, so a broken beam regrows from the root.
  if (first != nullptr && first->STATE != DEATH) return;
  object_main* l = beam_fire(b, k.link_spc, b.X, b.Y, b.ANGLE, 0.0f, 0, 0);
  if (l == nullptr) return;
  l->link = &b;
  l->GROUP = b.GROUP;
  l->plist2.assign(1, work_value(&b));
  // FF9 caps the chain's length. FT8 carries the root's speed as the growth rate of EB_006 links.
  l->FF9 = b.FF9;
  if (k.link_spc == EB_006) l->FT8 = b.SPEED;
  b.plist1.assign(1, work_value(l));
}

void swallow_shots(object_main& b, const root_kind& k) {
  if (b.parent == nullptr || !b.parent->bullet_friend_pool.built()) return;
  for (object_main& s : b.parent->bullet_friend_pool) {
    if (s.STATE != LIVE || s.hit_flags == 0 || passes(k, s.SPC)) continue;
    // Catches shots within 1.5 times the root's radius, which is 24 for root_005.
    if (circles_touch(b.X, b.Y, 0.0f, b.hit_r * 1.5f, s.X, s.Y, 0.0f, s.hit_r) != 0) {
      s.set_object_state(DEATH);
    }
  }
}

template <const root_kind& k>
void beam_root(object_main& b) {
  if (b.STATE == SET) setup_root(b, k);
  if (b.STATE == LIVE) {
    if (b.MODE == 0) {
      b.MODE = 1;
      b.CNT = 0;
    }
    b.CNT += 1;
    const object_chr* e = b.link.get();
    if (e != nullptr) {
      // turn offsets the root from the enemy's heading; rot faces back the other way.
      b.ANGLE = wrap_angle(b.turn + e->ANGLE);
      b.rot = wrap_angle(b.ANGLE + pi_f);
      if (k.on_circle) {
        b.X = e->X + 96.0f * fcos(b.ANGLE);
        b.Y = e->Y + 96.0f * fsin(b.ANGLE);
      } else {
        // Otherwise aux1 adds a further angle and aux2 gives the distance from the enemy.
        const float a = wrap_angle(b.aux1 + b.ANGLE);
        b.X = e->X + b.aux2 * fcos(a);
        b.Y = e->Y + b.aux2 * fsin(a);
      }
      if (k.follow_z) b.Z = e->Z - 0.1f;
    }
    b.anim_loop(1, 0, 3);
    // Plays every 12 frames, and only if the table holds the sound.
    if (k.burner_sound && b.CNT % 12 == 0 && b.parent != nullptr) {
      ::sound_table& t = b.parent->sound_table;
      if (static_cast<size_t>(SOUND_BURNER_2) < t.size()) play_se(t[SOUND_BURNER_2], 1.0f);
    }
    start_chain(b, k);
    if (k.swallows) swallow_shots(b, k);
    if (beam_link_ended(e)) b.set_object_state(DEATH);
  } else if (b.STATE == DEATH) {
    if (k.death_row) b.sheet_row = BEAM_ROW_DEATH;
    b.anim_loop(1, 0, 3);
    b.alpha -= k.death_fade;
    if (b.alpha < 0.1f) bullet_enemy_to_grave(b);
  }
}

// ---- links EB_006, EB_008, EB_LASER_BAR_3_CHILD ----

struct link_kind {
  // Settings per link SPC, used by beam_link.
  bool friend_sheet;  // shot_sheet_2 instead of the bullet sheet
  int row;
  int proj_mode;  // -1: as it is
  float hit_r;
  int hp;             // 0: as launched
  bool armoured;      // hit_flags 5 for the first link
  float growth;       // < 0: the root's speed (FT8)
  bool animated;
  bool follow_z;
  bool frame_step;    // each link one frame further than its predecessor
  bool shot_contact;
  bool sparks;
  const char* name;
};

constexpr link_kind link_006{false, 10, -1, 24.0f, 0, false, -1.0f, true, false, true,
                             false, false, nullptr};
constexpr link_kind link_008{true, 3, -1, 16.0f, 4, true, 1.0f, true, false, true,
                             true, false, nullptr};
constexpr link_kind link_bar3{false, 9, 1, 24.0f, 4, true, 2.0f, false, true, false,
                              false, true, "EB_LASER_BAR_3_CHILD"};

void setup_link(object_main& b, const link_kind& k) {
  b.STATE = LIVE;
  if (k.friend_sheet) {
    b.sheet = b.parent != nullptr ? b.parent->shot_sheet_2 : nullptr;
    b.sheet_row = k.row;
    b.anim_frame = rnd::rand() % 3;
  } else {
    b.sheet = beam_sheet_of(b);
    b.sheet_row = k.row;
    if (!k.frame_step) b.anim_frame = 0;
  }
  b.blend_kind = 1;
  b.SCALE = 1.5f;
  if (k.proj_mode >= 0) b.proj_mode = k.proj_mode;
  b.hit_r = k.hit_r;
  if (k.hp > 0) {
    b.hp_max = k.hp;
    b.hp = k.hp;
  }
  // The first link (FF1 0) gets hit_flags 5; every later link gets 1.
  if (k.armoured) b.hit_flags = b.FF1 == 0 ? 5 : 1;
  if (k.name != nullptr) b.name = k.name;
  // Makes sure a next-link slot exists for grow_chain.
  if (b.plist1.empty()) b.plist1.assign(1, work_value(nullptr));
}

void grow_chain(object_main& b, int spc, const link_kind& k) {
  // A link whose FF1 has reached FF9 is the last one: with FF9 at 3, links 0 to 3 make four links.
  if (b.FF1 >= b.FF9) return;
  // A new successor is fired only when the old one has ended, so one broken link regrows the chain
  // beyond it.
  if (!beam_link_ended(next_link(b))) return;
  object_main* n = beam_fire(b, spc, b.X, b.Y, b.ANGLE, 0.0f, 0, 0);
  if (n == nullptr) return;
  n->link = &b;
  n->FF1 = b.FF1 + 1;
  n->GROUP = b.GROUP;
  n->plist2 = b.plist2;
  n->FF9 = b.FF9;
  if (k.frame_step) n->anim_frame = (b.anim_frame + 1) % 8;
  if (spc == EB_006) n->FT8 = b.FT8;
  b.plist1.assign(1, work_value(n));
}

void throw_spark(object_main& l) {
  object_main* s = make_efx(l, EFX_SPARK, l.X, l.Y);
  if (s == nullptr) return;
  s->ANGLE = wrap_angle(beam_random_turn());
  // Speed runs from 8.0 to 12.9 along a random angle. XV and YV take the link's own motion, and
  // FT1 runs from 0.93 to 0.9699.
  s->SPEED = static_cast<float>(rnd::rand() % 50) * 0.1f + 8.0f;
  s->XV = l.SPEED * fcos(l.ANGLE);
  s->YV = l.SPEED * fsin(l.ANGLE);
  s->SCALE = 3.0f;
  s->Z = l.Z - 0.3f;
  s->anim_frame = rnd::rand() % 4;
  s->FF2 = 1;
  s->FT1 = static_cast<float>(rnd::rand() % 400) * 0.0001f + 0.93f;
}

// Player shots break the link (or, charged lasers, are cut short by it).
void shot_contact(object_main& b) {
  if (b.parent == nullptr || !b.parent->bullet_friend_pool.built()) return;
  for (object_main& s : b.parent->bullet_friend_pool) {
    if (s.STATE != LIVE || s.hit_flags == 0) continue;
    // The two Tukuyu power shots pass through untouched.
    if (s.SPC == FB_TUKUYU_POWER || s.SPC == FB_TUKUYU_POW_2) continue;
    if (circles_touch(b.X, b.Y, 0.0f, b.hit_r * 1.5f, s.X, s.Y, 0.0f, s.hit_r) == 0) continue;
    if (s.SPC == FB_NOK_LASER_PARENT || s.SPC == FB_NOK_LASER_CHILD) {
      // Laser shots are shortened instead of killed: FT1 drops by 0.8 of their speed and is kept
      // within 0 to 960.
      s.FT1 = clamp_f(0.0f, s.FT1 - s.SPEED * 0.8f, 960.0f);
    } else {
      s.set_object_state(DEATH);
    }
    // Each hit knocks the link 8 back toward its predecessor, takes the shot's power from its hp,
    // and throws two sparks.
    b.SPEED = clamp_f(0.0f, b.SPEED - 8.0f, b.FT2);
    b.hp -= s.power;
    if (b.hp <= 0) b.set_object_state(DEATH);
    throw_spark(b);
    throw_spark(b);
  }
}

void link_sparks(object_main& b) {
  // r is drawn anew each frame from 12 to 23, so sparks come at uneven times.
  const int r = rnd::rand() % 12 + 12;
  if (b.CNT % r != 1) return;
  object_main* e = make_efx(b, EFX_103, b.X, b.Y);
  if (e == nullptr) return;
  e->ANGLE = beam_random_turn();
  e->SPEED = static_cast<float>(rnd::rand() % 40 + 10) * 0.1f;
  e->SCALE = 0.8f;
  e->alpha = 0.6f;
  e->Z = b.Z - 0.1f;
}

template <int spc, const link_kind& k>
void beam_link(object_main& b) {
  if (b.STATE == SET) setup_link(b, k);
  if (b.STATE == LIVE) {
    if (b.MODE == 0) {
      b.MODE = 1;
      b.CNT = 0;
    }
    b.CNT += 1;
    const object_chr* l = b.link.get();
    if (l != nullptr) {
      b.ANGLE = wrap_angle(l->ANGLE);
      b.rot = b.ANGLE;
    }
    const float g = k.growth < 0.0f ? b.FT8 : k.growth;
    // SPEED is this link's distance from its predecessor. It grows by g per frame, from zero up to
    // the FT2 cap set in the previous frame.
    b.SPEED = clamp_f(0.0f, b.SPEED + g, b.FT2);
    if (l != nullptr) {
      b.X = l->X + b.SPEED * fcos(b.ANGLE);
      b.Y = l->Y + b.SPEED * fsin(b.ANGLE);
      if (k.follow_z) b.Z = l->Z - 0.1f;
    }
    if (k.animated) b.anim_loop(1, 0, 3);
    grow_chain(b, spc, k);
    // Row -1 every frame keeps the links invisible.
    b.sheet_row = -1;
    const object_main* n = next_link(b);
    // A successor more than 3 out means this link is not the tip, so it may stretch to 60 at scale
    // 1. Otherwise it stays within 8 at scale 1.5 and reports its position to the root as the far
    // end. With growth 2, a link reaches 8 in 4 frames, then 60 in 26 more once it is no longer
    // the tip.
    if (n != nullptr && n->SPEED > 3.0f) {
      b.SCALE = 1.0f;
      b.FT2 = 60.0f;
    } else {
      b.SCALE = 1.5f;
      b.FT2 = 8.0f;
      if (object_main* root = root_of(b)) {
        root->ofs_x = b.X;
        root->ofs_y = b.Y;
      }
    }
    if (k.shot_contact) shot_contact(b);
    if (k.sparks) link_sparks(b);
    if (beam_link_ended(l)) b.set_object_state(DEATH);
  } else if (b.STATE == DEATH) {
    // Hidden at once; it goes to its grave once CNT passes 2.
    b.alpha = 0.0f;
    b.CNT += 1;
    if (b.CNT > 2) bullet_enemy_to_grave(b);
  }
}

}  // namespace

void register_beam_behaviours() {
  // The template instances bind each SPC to its kind's settings. The bar behaviours are registered
  // at the end.
  register_behaviour(BULLETENEMY, EB_004, eb_004);
  register_behaviour(BULLETENEMY, EB_005, beam_root<root_005>);
  register_behaviour(BULLETENEMY, EB_007, beam_root<root_007>);
  register_behaviour(BULLETENEMY, EB_LASER_BAR_3, beam_root<root_bar3>);
  register_behaviour(BULLETENEMY, EB_006, beam_link<EB_006, link_006>);
  register_behaviour(BULLETENEMY, EB_008, beam_link<EB_008, link_008>);
  register_behaviour(BULLETENEMY, EB_LASER_BAR_3_CHILD,
                     beam_link<EB_LASER_BAR_3_CHILD, link_bar3>);
  register_bar_behaviours();
}
