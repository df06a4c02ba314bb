// The small fliers of stage 1: a rotating formation of five round an unseen
// centre, and an unseen spawner that sends seven waves of three weaving fliers.
#include <algorithm>

#include "core/math.h"
#include "enemies/enemy_attach.h"
#include "enemies/enemy_death.h"
#include "enemies/enemy_fire.h"
#include "enemies/enemy_parts.h"
#include "enemies/enemy_kit.h"
#include "enemies/stage1/stage1_enemies.h"
#include "objects/efx.h"

using namespace enemy_kit;

namespace {

constexpr int FORMATION_SIZE = 5;
constexpr int WAVES = 7;

const enemy_row stage1_formations_rows[] = {
    // Unseen, unhittable and never killed: it leads the five.
    {.spc = TK_ST_00_001, .size = 48.0f, .hit_flags = 0, .sheet = sheet_from::none, .hp = 500,
     .score = 0, .hearts = 0},
    {.spc = TK_ST_00_002, .proj_mode = 1, .kill_value = 1, .shadow = true},
    {.spc = TK_ST_00_ZAKO_02_ROOT, .name = "TK_ST_00_ZAKO_02_ROOT", .size = 48.0f,
     .hit_flags = 0, .sheet = sheet_from::none, .hp = 10000},
    {.spc = TK_ST_00_ZAKO_02, .name = "TK_ST_00_ZAKO_02", .proj_mode = 1, .hit_flags = 0,
     .kill_value = 1, .shadow = true},
};

// The shared sign and fan of both fliers; the fan follows the facing.
void flier_fire(object_main& e, const enemy_env& env, int interval) {
  if (signed_volley_due(e, interval, 24.0f, 60, 4.0f) && in_view(e, e.X, e.Y, 64.0f)) {
    volley_plan v;
    muzzle_point(e, 0.0f, 24.0f, v.x, v.y);
    sound(e, SE_SHOT_GUN);
    v.aim = e.ANGLE;
    v.rows = env.R / 35 * 2 + env.H * 2 + 1;
    v.columns = env.R / 40 + 1;
    v.spread = 0.4f;
    v.speed = static_cast<float>(env.R) * 0.15f + 5.0f + static_cast<float>(env.H * 4);
    v.delay_step = 2;
    v.look = 4;
    v.life = env.R * 5 + 120;
    fire_volley(e, v);
  }
}

void flier_death(object_main& e) {
  explode_and_fire_back(e, make_explosion(120, 424.0f, 0, 0, 0, 0), 0);
}

// ---- TK_ST_00_001: the formation centre ----

// Work fields of the formation centre.
struct formation_work {
  float& top_speed;  // FT1: the speed limit its steering eases toward
  float& sink;       // FT2: how fast it drops once it leaves (MODE 2)
  float& spin;       // FT3: the formation's turn a frame, times its direction (ANGLE)
  std::vector<work_value>& fliers;  // plist1: its five fliers
  explicit formation_work(object_main& e)
      : top_speed(e.FT1), sink(e.FT2), spin(e.FT3), fliers(e.next_parts()) {}
};

void formation_turn(object_main& e) { e.rot = wrap_angle(e.rot + e.ANGLE * formation_work(e).spin); }

void update_formation(object_main& e, const enemy_env& env) {
  formation_work w(e);
  if (e.STATE == SET) {
    e.Z = screen_depth + 2.0f + static_cast<float>(e.ID % 128) * 0.001f;
    carry_from_map(e);
    e.Y = -872.0f;
    set_up_enemy(e, env, stage1_formations_rows);
    e.ANGLE = sign_f(e.X + 0.1f);
    static constexpr int kinds[FORMATION_SIZE] = {TK_ST_00_002, TK_ST_00_002, TK_ST_00_002,
                                                  TK_ST_00_002, TK_ST_00_002};
    static constexpr int index[FORMATION_SIZE] = {0, 1, 2, 3, 4};
    spawn_parts(e, kinds, index);
    w.top_speed = 8.0f;
    w.sink = 0.0f;
    w.spin = 0.0f;
    e.SPEED = 8.0f;
  }
  if (e.STATE == LIVE) {
    const float sx = e.ofs_x;
    if (e.MODE == 0) {
      e.CNT += 1;
      ease(w.top_speed, 8.0f, 0.1f);
      steer(e, sx + 8.0f * sign_f(-sx), -256.0f, 0.1f, 4.0f, w.top_speed, 0.5f, 0.3f, 32.0f,
            0.9f);
      ease(w.spin, 0.03f, 0.001f);
      formation_turn(e);
      if (e.CNT >= 121) start_mode(e, 1);
    } else if (e.MODE == 1) {
      e.CNT += 1;
      ease(w.top_speed, 4.0f, 0.1f);
      steer(e, env.player_x - 128.0f * sign_f(-sx), -256.0f, 0.05f, 2.0f, w.top_speed, 0.5f,
            0.3f, 32.0f, 0.9f);
      ease(w.spin, 0.01f, 0.001f);
      formation_turn(e);
      if (e.CNT >= 241) start_mode(e, 2);
    } else if (e.MODE == 2) {
      e.CNT += 1;
      ease(w.top_speed, 8.0f, 0.1f);
      steer(e, sx, 2000.0f, 0.05f, 2.0f, w.top_speed, 1.0f, 1.2f, 8.0f, 1.2f);
      ease(w.spin, 0.01f, 0.001f);
      formation_turn(e);
      w.sink += 0.1f;
      e.Y += w.sink;
    }
    e.X += e.XV;
    e.Y += e.YV;
    if (e.MODE == 2 && e.Y > 616.0f) e.set_object_state(GRAVE);
  }
  if (e.STATE == DEATH) explode_enemy(e, make_explosion(60, 0.0f, 1, 0, 0, 0));
}

// ---- TK_ST_00_002: the formation flier ----

// Work fields of a flier (formation and wave): FF1 is its set index, given by its maker;
// in a formation it is its place (0..3 round the centre, 4 at the centre itself).
struct flier_work {
  int& index;  // FF1
  explicit flier_work(object_main& e) : index(e.FF1) {}
};

void update_formation_flier(object_main& e, const enemy_env& env) {
  const int index = flier_work(e).index;
  if (e.STATE == SET) {
    set_up_enemy(e, env, stage1_formations_rows);
    e.ANGLE = pi_f / 2.0f;
    e.fire_counter = env.R * 80 / 100 - index * 8 - 90;
  }
  if (e.STATE == LIVE) {
    const object_main* centre = enemy_owner(e);
    if (e.MODE == 0) {
      e.CNT += 1;
      if (e.CNT == 60) e.hit_flags = 1;
      float tx = e.X;
      float ty = e.Y;
      if (centre != nullptr) {
        tx = centre->X;
        ty = centre->Y;
        if (index != 4) {
          const float a = static_cast<float>(index) * pi_f / 2.0f + centre->rot;
          tx += fcos(a) * 160.0f;
          ty += fsin(a) * 160.0f;
        }
      }
      e.turn = angle_to(e.X, e.Y, tx, ty);
      e.SPEED = std::min(distance(e.X, e.Y, tx, ty), 8.0f);
      e.XV = fcos(e.turn) * e.SPEED;
      e.YV = fsin(e.turn) * e.SPEED;
      e.rot = wrap_angle(pi_f / 2.0f + e.ANGLE);
      e.fire_counter += 1;
      const int interval = 180 - env.R * 110 / 100;
      const int residue = e.fire_counter % interval;
      const float limit = (residue > 40 && residue < 180) ? 0.001f : 0.01f;
      e.ANGLE = turn_toward_point(e.ANGLE, e.X, e.Y, env.player_x, env.player_y, limit);
      flier_fire(e, env, interval);
      if (centre == nullptr || centre->STATE == GRAVE || centre->STATE == EMPTY) e.MODE = 1;
    } else if (e.MODE == 1) {
      e.XV = 0.0f;
      e.YV += 0.01f;
    }
    e.X += e.XV;
    e.Y += e.YV;
    if (e.Y > 488.0f) e.set_object_state(GRAVE);
  }
  if (e.STATE == DEATH) flier_death(e);
}

// ---- TK_ST_00_ZAKO_02_ROOT: the wave spawner ----

// Work fields of the wave spawner.
struct wave_spawner_work {
  int& start_row;  // FF1: it starts when it is this many map rows (64) below the view's top
  int& waves;      // FF2: waves sent so far
  explicit wave_spawner_work(object_main& e) : start_row(e.FF1), waves(e.FF2) {}
};

void update_wave_spawner(object_main& e, const enemy_env& env) {
  wave_spawner_work w(e);
  if (e.STATE == SET) set_up_enemy(e, env, stage1_formations_rows);
  if (e.STATE == LIVE) {
    e.PROJ = proj_of(e.Z);
    e.YV = carrier_yv(e);
    e.Y += e.YV;
    if (e.MODE == 0) {
      e.CNT += 1;
      if (e.Y > static_cast<float>(w.start_row * 64 - 360) * e.PROJ) start_mode(e, 1);
    } else if (e.MODE == 1) {
      e.CNT += 1;
      if (e.CNT % 20 == 1) {
        for (int i = 0; i < 3; ++i) spawn_enemy_part(e, &e, TK_ST_00_ZAKO_02, i);
        w.waves += 1;
      }
      if (w.waves >= WAVES) e.set_object_state(DEATH);
    }
  }
  if (e.STATE == DEATH) vanish_after(e, 7);
}

// ---- TK_ST_00_ZAKO_02: the weaving flier ----

// Work fields of the weaver (besides the flier's index).
struct weaver_work {
  int& seen;  // FF3: 1 once it has come into the view (then it takes hits)
  explicit weaver_work(object_main& e) : seen(e.FF3) {}
};

void update_weaver(object_main& e, const enemy_env& env) {
  weaver_work w(e);
  if (e.STATE == SET) {
    set_up_enemy(e, env, stage1_formations_rows);
    e.ANGLE = pi_f / 2.0f;
    e.fire_counter = env.R * 80 / 100 - flier_work(e).index * 8 - 90;
    e.ofs_x = e.X;
    e.YV = 16.0f;
    e.aux1 = sign_f(-e.X);  // the weave's pull
    w.seen = 0;
  }
  if (e.STATE == LIVE) {
    e.rot = wrap_angle(pi_f / 2.0f + e.ANGLE);
    if (e.MODE == 0) {
      e.CNT += 1;
      if (w.seen == 0 && e.Y > -360.0f) {
        w.seen = 1;
        e.hit_flags = 1;
      }
      e.XV += e.aux1 * 0.2f;
      if (fabs_f(e.XV) > 4.0f) e.aux1 = sign_f(e.ofs_x - e.X);
      ease(e.YV, e.Y < -616.0f ? 16.0f : 4.0f, 0.5f);
      e.fire_counter += 1;
      const int interval = 180 - env.R * 110 / 100;
      e.ANGLE = turn_toward_point(e.ANGLE, e.X, e.Y, env.player_x, env.player_y, 0.01f);
      flier_fire(e, env, interval);
    }
    e.X += e.XV;
    e.Y += e.YV;
    if (e.Y > 488.0f) e.set_object_state(GRAVE);
  }
  if (e.STATE == DEATH) flier_death(e);
}

}  // namespace

void register_stage1_formations() {
  register_enemy_kind(TK_ST_00_001, update_formation);
  register_enemy_kind(TK_ST_00_002, update_formation_flier);
  register_enemy_kind(TK_ST_00_ZAKO_02_ROOT, update_wave_spawner);
  register_enemy_kind(TK_ST_00_ZAKO_02, update_weaver);
}
