// Kinds with a behaviour but no creator (no map code, stage script or scene makes them):
// - TK_EX_190, a spinning carrier that steers down, shadows the player and falls away, with
//   five TK_EX_191 satellites riding stations round it;
// - ten scenery panels (204, 205, 209, 210, 211, 212, 213, 221, 222, 223) that move with
//   their owner or the stage, wrap to scroll without end and fade out with the stage;
// - the walker: an invisible hub TK_EX_214 riding its owner, four legs TK_EX_215 stepping
//   in turn and two segments TK_EX_216 per leg drawn hip to knee and knee to foot;
// - TK_EX_217, a follower standing on its owner's start point.
#include "enemies/uncreated_kinds.h"

#include <cmath>

#include "core/math.h"
#include "core/object_classes.h"
#include "enemies/enemy_attach.h"
#include "enemies/enemy_death.h"
#include "enemies/enemy_fire.h"
#include "enemies/enemy_kit.h"
#include "enemies/enemy_parts.h"

using namespace enemy_kit;

namespace {

constexpr int STAGE_LEAVING = 99;
constexpr int PANEL_FADING = 1;
constexpr int PANEL_HIDDEN = 4;

const enemy_row uncreated_kinds_rows[] = {
    {.spc = TK_EX_190, .size = 48.0f, .hit_flags = 0, .sheet = sheet_from::none,
     .sheet_row = -1, .hp = 500, .score = 0},
    // The spawner gave the satellite its size, hit points, score, sound and look.
    {.spc = TK_EX_191, .proj_mode = 1, .kill_value = 1, .shadow = true},
    {.spc = TK_EX_204},
    {.spc = TK_EX_205},
    {.spc = TK_EX_209},
    {.spc = TK_EX_PANEL_210},
    {.spc = TK_EX_211},
    {.spc = TK_EX_212},
    {.spc = TK_EX_213},
    {.spc = TK_EX_PANEL_221},
    {.spc = TK_EX_222},
    {.spc = TK_EX_223},
    {.spc = TK_EX_214, .size = 8.0f, .hit_flags = 0, .sheet = sheet_from::none,
     .sheet_row = -1, .hp = 400},
    {.spc = TK_EX_215},
    {.spc = TK_EX_216},
    {.spc = TK_EX_217},
};

// The record a wreck of this family falls by: short, sinking to the far ground.
explosion_params small_wreck() { return make_explosion(20, 424.0f, 0, 0, 0, 0); }

// The offset d along a + q, (q, d) being the polar form of (x, y).
void turned(float x, float y, float a, float& ox, float& oy) {
  float q = 0.0f;
  float d = 0.0f;
  vector_to_polar(q, d, x, y);
  ox = d * fcos(a + q);
  oy = d * fsin(a + q);
}

// ---- the spinning carrier and its satellites ----

// Work fields of the carrier.
struct uncreated_kinds_carrier_work {
  float& top_speed;  // FT1: the speed limit of its steering, eased per phase
  float& fall;       // FT2: its falling speed in the last phase
  float& spin;       // FT3: the turn of its draw rotation a frame
  float& spin_sign;  // ANGLE: +1 or -1, the side it came in from
  explicit uncreated_kinds_carrier_work(object_main& e)
      : top_speed(e.FT1), fall(e.FT2), spin(e.FT3), spin_sign(e.ANGLE) {}
};

void update_uncreated_kinds_carrier(object_main& e, const enemy_env& env) {
  uncreated_kinds_carrier_work w(e);
  if (e.STATE == SET) {
    set_up_enemy(e, env, uncreated_kinds_rows);
    e.Z = play_plane() + 2.0f + static_cast<float>(e.ID % 128) * 0.001f;
    e.ofs_x = e.X;
    e.ofs_y = e.Y;
    e.Y = -872.0f;
    w.spin_sign = sign_f(e.X + 0.1f);
    w.top_speed = e.SPEED = 8.0f;
    w.fall = w.spin = 0.0f;
    e.next_parts().clear();
    for (int i = 0; i < 5; ++i) {
      object_main* s = spawn_enemy_part(e, &e, TK_EX_191, i);
      e.next_parts().push_back(work_value(static_cast<object_chr*>(s)));
    }
  }
  if (e.STATE == LIVE) {
    const float rx = e.ofs_x;
    e.rot = wrap_angle(e.rot + w.spin_sign * w.spin);
    ease(w.spin, e.MODE == 2 ? 0.01f : 0.004f, 0.001f);
    e.CNT += 1;
    if (e.MODE == 0) {
      ease(w.top_speed, 8.0f, 0.1f);
      steer(e, rx - 8.0f * sign_f(rx), -256.0f, 0.1f, 4.0f, w.top_speed, 0.5f, 0.3f, 32.0f, 0.9f);
      if (e.CNT >= 120) {
        e.MODE = 1;
        e.CNT = 0;
      }
    } else if (e.MODE == 1) {
      ease(w.top_speed, 4.0f, 0.1f);
      steer(e, env.player_x + 128.0f * sign_f(rx), -256.0f, 0.05f, 2.0f, w.top_speed, 0.5f, 0.3f,
            32.0f, 0.9f);
      if (e.CNT >= 240) {
        e.MODE = 2;
        e.CNT = 0;
      }
    } else {
      ease(w.top_speed, 8.0f, 0.1f);
      steer(e, rx, 2000.0f, 0.05f, 2.0f, w.top_speed, 1.0f, 1.2f, 8.0f, 1.2f);
      w.fall += 0.1f;
      e.Y += w.fall;
    }
    e.X += e.XV;
    e.Y += e.YV;
    if (e.MODE == 2 && e.Y > 616.0f) e.set_object_state(GRAVE);
  }
  if (e.STATE == DEATH) explode_enemy(e, make_explosion(60, 0.0f, 1, 0, 0, 0));
}

// Work fields of a satellite.
struct satellite_work {
  int& station;  // FF1: its station round the carrier (4: the carrier's centre)
  explicit satellite_work(object_main& e) : station(e.FF1) {}
};

void update_satellite(object_main& e, const enemy_env& env) {
  satellite_work w(e);
  if (e.STATE == SET) {
    e.ANGLE = pi_f / 2.0f;
    set_up_enemy(e, env, uncreated_kinds_rows);
  }
  if (e.STATE == LIVE) {
    const object_main* carrier = enemy_owner(e);
    if (e.MODE == 0) {
      e.CNT += 1;
      if (e.CNT == 60) e.hit_flags = 1;
      if (carrier != nullptr) {
        float sx = carrier->X;
        float sy = carrier->Y;
        if (w.station != 4) {
          const float a = 0.5f * pi_f * static_cast<float>(w.station) + carrier->rot;
          sx += 160.0f * fcos(a);
          sy += 160.0f * fsin(a);
        }
        float a = 0.0f;
        float d = 0.0f;
        angle_and_distance(a, d, e.X, e.Y, sx, sy);
        const float step = d < 8.0f ? d : 8.0f;
        e.X += step * fcos(a);
        e.Y += step * fsin(a);
      }
      turn_angle_to(e, angle_to(e.X, e.Y, env.player_x, env.player_y), 0.01f);
      e.rot = wrap_angle(e.ANGLE + pi_f / 2.0f);
      if (carrier == nullptr || carrier->STATE == GRAVE || carrier->STATE == EMPTY) {
        e.MODE = 1;
        e.CNT = 0;
      }
    }
    if (e.MODE == 1) {
      e.CNT += 1;
      e.XV = 0.0f;
      e.YV += 0.01f;
      e.X += e.XV;
      e.Y += e.YV;
    }
    if (e.Y > 488.0f) e.set_object_state(GRAVE);
  }
  if (e.STATE == DEATH) explode_and_fire_back(e, make_explosion(120, 424.0f, 0, 0, 0, 0), 0);
}

// ---- scenery panels ----

enum class panel_follows { owner, stage };
enum class panel_end { hide, death, grave };

// What sets one panel kind apart from the others.
struct panel_script {
  int spc;
  panel_follows follows;
  float fade_out;      // alpha lost a frame once its stage leaves
  panel_end faded;     // what a faded-out panel becomes
  panel_end orphaned;  // what it becomes when what it follows dies
  bool releases_sheets;
};

const panel_script panel_scripts[] = {
    {TK_EX_204, panel_follows::owner, 0.02f, panel_end::hide, panel_end::death, true},
    {TK_EX_205, panel_follows::owner, 0.02f, panel_end::hide, panel_end::death, true},
    {TK_EX_209, panel_follows::owner, 0.02f, panel_end::death, panel_end::death, false},
    {TK_EX_PANEL_210, panel_follows::stage, 0.02f, panel_end::death, panel_end::grave, false},
    {TK_EX_211, panel_follows::owner, 0.1f, panel_end::grave, panel_end::grave, false},
    {TK_EX_212, panel_follows::stage, 0.1f, panel_end::grave, panel_end::grave, false},
    {TK_EX_213, panel_follows::stage, 0.1f, panel_end::grave, panel_end::grave, false},
    {TK_EX_PANEL_221, panel_follows::owner, 0.02f, panel_end::grave, panel_end::grave, false},
    {TK_EX_222, panel_follows::stage, 0.02f, panel_end::death, panel_end::death, false},
    {TK_EX_223, panel_follows::owner, 0.1f, panel_end::grave, panel_end::grave, false},
};

const panel_script* find_panel(int spc) {
  for (const panel_script& p : panel_scripts)
    if (p.spc == spc) return &p;
  return nullptr;
}

// Work fields of the panels.
struct panel_work {
  float& start_x;      // ofs_x: the start point, the panel's place relative to what it follows
  float& start_y;      // ofs_y
  float& target_x;     // aux1: the target point's x (211, 221, 223: added to the owner's X)
  float& first_alpha;  // FT1: 209's opacity at set-up
  int& owner_mode;     // FF1: 204: its owner's MODE at set-up
  int& no_wrap;        // FF2: 209: set when it must not wrap
  explicit panel_work(object_main& e)
      : start_x(e.ofs_x), start_y(e.ofs_y), target_x(e.aux1), first_alpha(e.FT1),
        owner_mode(e.FF1), no_wrap(e.FF2) {}
};

float view_scale() { return 360.0f * view_focal; }

// A panel on a strip that runs down past its owner by yv a frame and comes round again:
// its offset from the owner, turned with it.
void strip_offset(panel_work& w, const object_chr& owner, float yv, float& ox, float& oy) {
  w.start_x = owner.X + w.target_x;
  w.start_y += yv;
  if (w.start_y > 872.0f) w.start_y -= 1533.5f;
  turned(w.start_x, w.start_y, owner.ANGLE, ox, oy);
}

// One frame of movement and wrap; true when the stage asks it to fade out.
bool move_panel(object_main& e, const object_chr* owner, const object_scene* stage) {
  panel_work w(e);
  game_main* play = e.parent;
  const float scroll_y = play_scroll_y(e);
  const float scroll_z = play != nullptr ? play->scroll_zv : 0.0f;
  const float cam_x = play != nullptr && play->camera.built() ? play->cam().X : 0.0f;
  const float proj = proj_of(e.Z);
  switch (e.SPC) {
    case TK_EX_204:
    case TK_EX_205:
      e.XV = owner->XV;
      e.YV = owner->YV;
      e.X += e.XV;
      e.Y += e.YV;
      if (e.SPC == TK_EX_204) {
        if (e.Y > 2408.0f * proj) e.Y -= 5275.2f * proj;
        return owner->MODE != w.owner_mode;
      }
      if (owner->YV > 0.0f && e.Y > 616.0f * proj) e.Y -= 1536.0f * proj;
      if (owner->YV < 0.0f && e.Y < -616.0f * proj) e.Y += 1536.0f * proj;
      return owner->MODE == STAGE_LEAVING;
    case TK_EX_209:
      e.YV = owner->YV;
      e.X = owner->X + w.start_x;
      e.Y += e.YV;
      if (w.no_wrap == 0) {
        if (e.YV > 0.0f && e.Y > 616.0f) e.Y -= 1535.5f;
        if (e.YV < 0.0f && e.Y < -616.0f) e.Y += 1535.5f;
      }
      return owner->MODE == STAGE_LEAVING;
    case TK_EX_PANEL_210: {
      e.ANGLE = e.rot = stage->ANGLE;
      w.start_x += stage->XV;
      w.start_y += 2.0f * stage->YV;
      const float yv = owner != nullptr ? owner->YV : stage->YV;
      if (yv > 0.0f && w.start_y > 616.0f * proj) w.start_y -= 1534.5f * proj;
      if (yv < 0.0f && w.start_y < -616.0f * proj) w.start_y += 1534.5f * proj;
      float ox = 0.0f;
      float oy = 0.0f;
      turned(w.start_x, w.start_y, e.ANGLE, ox, oy);
      e.X = stage->X + ox;
      e.Y = stage->Y + oy;
      return stage->MODE == STAGE_LEAVING || stage->scene_signal != 0;
    }
    case TK_EX_211:
    case TK_EX_223: {
      const bool far = e.SPC == TK_EX_211;
      const float k = view_scale() / (e.Z + 435.0f);
      e.bright = far ? clamp_f(0.0f, 1.2f * k, 1.0f) : clamp_f(0.0f, 4.0f * (k - 0.22f), 1.0f);
      e.YV = far ? scroll_y * k : 1.5f * k * scroll_y;
      float ox = 0.0f;
      float oy = 0.0f;
      strip_offset(w, *owner, e.YV, ox, oy);
      e.X = owner->X + 0.6f * (far ? k : 1.0f) * cam_x + ox;
      e.Y = owner->Y + oy;
      return owner->MODE == STAGE_LEAVING;
    }
    case TK_EX_212:
      e.rot = wrap_angle(e.ANGLE - pi_f / 2.0f);
      e.bright = clamp_f(0.0f, 1.0f - (e.Z - play_plane() + 1000.0f) / 6000.0f, 1.0f);
      e.YV = scroll_y;
      e.ZV = scroll_z;
      e.Y += e.YV;
      e.Z += e.ZV;
      e.X += 0.5f * fcos(e.ANGLE + pi_f);
      e.Y += 0.5f * fsin(e.ANGLE + pi_f);
      if (e.Z > play_plane() + 5000.0f) e.set_object_state(DEATH);
      return stage->MODE == STAGE_LEAVING;
    case TK_EX_213:
      e.bright = clamp_f(0.0f, 1.0f - (e.Z - play_plane() + 1000.0f) / 5000.0f, 1.0f);
      if (e.MODE == 0) e.alpha = clamp_f(0.0f, e.alpha + 0.01f, 1.0f);
      if (e.Z < play_plane() + 5010.0f) {
        e.Y += scroll_y;
        e.Z += scroll_z;
      } else {
        // Far enough, it stands as a flat picture over the whole view.
        e.proj_mode = 2;
        e.SCALE = 2.0f;
        e.X = e.Y = 0.0f;
      }
      return stage->MODE == STAGE_LEAVING;
    case TK_EX_PANEL_221: {
      e.YV = scroll_y / 3.0f;
      e.ANGLE = e.rot = owner->ANGLE;
      float ox = 0.0f;
      float oy = 0.0f;
      strip_offset(w, *owner, e.YV, ox, oy);
      e.X = owner->X + ox;
      e.Y = owner->Y + oy;
      return owner->MODE == STAGE_LEAVING;
    }
    case TK_EX_222: {
      e.ANGLE = e.rot = stage->ANGLE - 5.48f;
      e.XV = stage->XV;
      e.YV = stage->YV;
      w.start_x += e.XV;
      w.start_y += e.YV;
      if (e.XV > 0.0f && w.start_x > 616.0f * proj) w.start_x -= 1534.5f * proj;
      if (e.XV < 0.0f && w.start_x < -616.0f * proj) w.start_x += 1534.5f * proj;
      if (e.YV > 0.0f && w.start_y > 616.0f * proj) w.start_y -= 1534.5f * proj;
      if (e.YV < 0.0f && w.start_y < -616.0f * proj) w.start_y += 1534.5f * proj;
      turned(w.start_x, w.start_y, e.ANGLE, e.X, e.Y);
      return stage->MODE == STAGE_LEAVING || stage->scene_signal != 0;
    }
    default: return false;
  }
}

void end_panel(object_main& e, panel_end how) {
  switch (how) {
    case panel_end::hide:
      e.alpha = 0.0f;
      e.MODE = PANEL_HIDDEN;
      break;
    case panel_end::death: e.set_object_state(DEATH); break;
    case panel_end::grave: e.set_object_state(GRAVE); break;
  }
}

void update_panel(object_main& e, const enemy_env& env) {
  const panel_script* script = find_panel(e.SPC);
  if (script == nullptr) return;
  panel_work w(e);
  const bool by_stage = script->follows == panel_follows::stage;
  const object_chr* owner = e.link.get();
  const object_scene* stage = enemy_stage(e);
  if (e.STATE == SET) {
    set_up_enemy(e, env, uncreated_kinds_rows);
    if (e.SPC == TK_EX_204) {
      e.alpha = 1.0f;
      w.owner_mode = owner != nullptr ? owner->MODE : 0;
    }
    if (e.SPC == TK_EX_209) e.alpha = w.first_alpha;
  }
  if (e.STATE == LIVE) {
    const bool orphaned = by_stage ? is_dead_or_gone(stage) : is_dead_or_gone(owner);
    if (orphaned) {
      end_panel(e, script->orphaned);
    } else {
      const bool leave = move_panel(e, owner, stage);
      if (e.STATE == LIVE) {
        if (e.MODE == 0) {
          if (e.SPC != TK_EX_213) e.alpha = clamp_f(0.0f, e.alpha + 0.02f, 1.0f);
          if (leave) {
            e.MODE = PANEL_FADING;
            e.CNT = 0;
          }
        }
        if (e.MODE == PANEL_FADING) {
          e.CNT += 1;
          e.alpha -= script->fade_out;
          if (e.SPC == TK_EX_PANEL_210 || e.SPC == TK_EX_222) e.Z += 0.001f;
          if (e.alpha <= 0.0f) end_panel(e, script->faded);
        }
      }
    }
  }
  if (e.STATE == DEATH) {
    // The panels that carry their own pictures give them back as they go.
    if (script->releases_sheets)
      for (work_value& v : e.plist3)
        if (sprite_sheet* s = v.as_sheet()) s->release();
    e.set_object_state(GRAVE);
  }
}

// ---- the walker ----

constexpr int WALKER_STEP_FRAMES = 40;

// The hub's two limb records, front and hind (the hub is given none by anyone).
leg_record limb(int which) {
  leg_record r;
  r.foot_row = 1;
  r.thigh_row = 1;
  r.shin_row = 1;
  r.max_step = which == 0 ? 6.0f : 5.0f;
  r.hip_distance = which == 0 ? 48.0f : 40.0f;
  r.hip_angle = which == 0 ? 0.6f : 2.4f;
  r.upper_half = 40.0f;
  r.lower_half = 48.0f;
  r.rest_distance = 120.0f;
  r.rest_angle = which == 0 ? 0.9f : 2.1f;
  r.knee_sign = 1.0f;
  r.depth_offset = 0.1f;
  return r;
}

// Work fields of the hub.
struct hub_work {
  int& step_phase;  // FF1: which legs swing now (0 or 1), turned every 40 frames
  explicit hub_work(object_main& e) : step_phase(e.FF1) {}
};

void update_hub(object_main& e, const enemy_env& env) {
  hub_work w(e);
  const object_chr* owner = e.link.get();
  if (e.STATE == SET) {
    set_up_enemy(e, env, uncreated_kinds_rows);
    if (e.parts.empty()) e.parts = {limb(0), limb(1)};
    e.next_parts().clear();
    const int limbs = static_cast<int>(std::min<size_t>(e.parts.size(), 2));
    for (int r = 0; r < limbs; ++r) {
      for (int side = 0; side < 2; ++side) {
        object_main* leg = spawn_enemy_part(e, &e, TK_EX_215, 2 * r + side);
        if (leg != nullptr) {
          leg->FF1 = r;
          if (!leg->parts.empty()) leg->parts[0] = e.parts[static_cast<size_t>(r)];
        }
        e.next_parts().push_back(work_value(static_cast<object_chr*>(leg)));
      }
    }
  }
  if (e.STATE == LIVE) {
    if (is_dead_or_gone(owner)) {
      e.set_object_state(GRAVE);
      return;
    }
    e.X = owner->X;
    e.Y = owner->Y;
    e.Z = owner->Z + 0.1f;
    e.ANGLE = owner->ANGLE;
    e.rot = wrap_angle(e.ANGLE + pi_f / 2.0f);
    e.color_r = owner->color_r * e.bright;
    e.color_g = owner->color_g * e.bright;
    e.color_b = owner->color_b * e.bright;
    e.CNT += 1;
    if (e.CNT >= WALKER_STEP_FRAMES) {
      e.CNT = 0;
      w.step_phase = 1 - w.step_phase;
    }
  }
  if (e.STATE == DEATH) explode_enemy(e, small_wreck());
}

// Work fields of a leg (its segments read hip, knee and foot from it).
struct uncreated_kinds_leg_work {
  int& limb;      // FF1: the hub's limb record it was made from
  int& planted;   // FF2: 1 while the foot stands
  float& foot_x;  // FT1, FT2: where the foot is
  float& foot_y;
  float& knee_x;  // FT3, FT4: the knee
  float& knee_y;
  float& hip_x;   // FT5, FT6: the hip on the hub
  float& hip_y;
  explicit uncreated_kinds_leg_work(object_main& e)
      : limb(e.FF1), planted(e.FF2), foot_x(e.FT1), foot_y(e.FT2), knee_x(e.FT3), knee_y(e.FT4),
        hip_x(e.FT5), hip_y(e.FT6) {}
};

void place_leg(object_main& e, const object_main& hub, const leg_record& r) {
  uncreated_kinds_leg_work w(e);
  const float s = side_sign(e);
  w.hip_x = hub.X + r.hip_distance * fcos(hub.ANGLE + s * r.hip_angle);
  w.hip_y = hub.Y + r.hip_distance * fsin(hub.ANGLE + s * r.hip_angle);
  const float upper = 2.0f * r.upper_half;
  const float lower = 2.0f * r.lower_half;
  // A foot left out of reach (the hub was carried away) is drawn back to the hip.
  float a = 0.0f;
  float d = 0.0f;
  angle_and_distance(a, d, w.hip_x, w.hip_y, w.foot_x, w.foot_y);
  if (d > upper + lower - 1.0f) {
    w.foot_x = w.hip_x + (upper + lower - 1.0f) * fcos(a);
    w.foot_y = w.hip_y + (upper + lower - 1.0f) * fsin(a);
  }
  circle_intersection c;
  intersect_circles(c, w.hip_x, w.hip_y, upper, w.foot_x, w.foot_y, lower);
  if (c.found != 0) {
    const bool first = r.knee_sign * s > 0.0f;
    w.knee_x = first ? c.x_a : c.x_b;
    w.knee_y = first ? c.y_a : c.y_b;
  } else {
    w.knee_x = (w.hip_x + w.foot_x) * 0.5f;
    w.knee_y = (w.hip_y + w.foot_y) * 0.5f;
  }
  e.X = w.foot_x;
  e.Y = w.foot_y;
  e.Z = hub.Z + r.depth_offset;
}

void update_uncreated_kinds_leg(object_main& e, const enemy_env& env) {
  uncreated_kinds_leg_work w(e);
  object_main* hub = enemy_owner(e);
  if (e.STATE == SET) {
    set_up_enemy(e, env, uncreated_kinds_rows);
    const leg_record r = e.parts.empty() ? leg_record{} : e.parts[0];
    e.sheet_row = r.foot_row;
    w.planted = 1;
    if (hub != nullptr) {
      const float s = side_sign(e);
      w.foot_x = hub->X + r.rest_distance * fcos(hub->ANGLE + s * r.rest_angle);
      w.foot_y = hub->Y + r.rest_distance * fsin(hub->ANGLE + s * r.rest_angle);
    }
    e.next_parts().clear();
    for (int i = 0; i < 2; ++i) {
      object_main* seg = spawn_enemy_part(e, &e, TK_EX_216, i);
      if (seg != nullptr) {
        seg->FF1 = i;
        if (!seg->parts.empty()) seg->parts[0] = r;
      }
      e.next_parts().push_back(work_value(static_cast<object_chr*>(seg)));
    }
  }
  if (e.STATE == LIVE) {
    if (is_dead_or_gone(hub)) {
      e.set_object_state(DEATH);
    } else {
      const leg_record r = e.parts.empty() ? leg_record{} : e.parts[0];
      const float s = side_sign(e);
      // The legs swing in two crossed pairs: the front of one side with the hind of the other.
      const bool swinging = ((w.limb + e.flip_x) % 2) == hub_work(*hub).step_phase;
      if (swinging) {
        const float rest_x = hub->X + r.rest_distance * fcos(hub->ANGLE + s * r.rest_angle);
        const float rest_y = hub->Y + r.rest_distance * fsin(hub->ANGLE + s * r.rest_angle);
        float a = 0.0f;
        float d = 0.0f;
        angle_and_distance(a, d, w.foot_x, w.foot_y, rest_x, rest_y);
        if (d > 1.0f) {
          const float step = d < r.max_step ? d : r.max_step;
          w.foot_x += step * fcos(a);
          w.foot_y += step * fsin(a);
          w.planted = 0;
        } else if (w.planted == 0) {
          w.planted = 1;
          if (w.limb == 0) {
            game_main* play = e.parent;
            if (play != nullptr && play->camera.built()) camera_shake(&play->cam(), 2.5f, 1.0f, 10);
            enemy_play_sound(e, SE_RUMBLE_01, 0.7f);
          }
        }
      } else if (w.planted == 0) {
        w.planted = 1;
      }
      place_leg(e, *hub, r);
      e.rot = wrap_angle(hub->rot);
      copy_owner_flash(e);
    }
  }
  if (e.STATE == DEATH) explode_enemy(e, small_wreck());
}

// Work fields of a segment.
struct uncreated_kinds_segment_work {
  int& lower;  // FF1: 0 the thigh (hip to knee), 1 the shin (knee to foot)
  explicit uncreated_kinds_segment_work(object_main& e) : lower(e.FF1) {}
};

void update_uncreated_kinds_segment(object_main& e, const enemy_env& env) {
  uncreated_kinds_segment_work w(e);
  object_main* leg = enemy_owner(e);
  if (e.STATE == SET) {
    set_up_enemy(e, env, uncreated_kinds_rows);
    const leg_record r = e.parts.empty() ? leg_record{} : e.parts[0];
    e.sheet_row = w.lower != 0 ? r.shin_row : r.thigh_row;
  }
  if (e.STATE == LIVE) {
    if (is_dead_or_gone(leg)) {
      e.set_object_state(DEATH);
    } else {
      uncreated_kinds_leg_work l(*leg);
      const float x1 = w.lower != 0 ? l.knee_x : l.hip_x;
      const float y1 = w.lower != 0 ? l.knee_y : l.hip_y;
      const float x2 = w.lower != 0 ? l.foot_x : l.knee_x;
      const float y2 = w.lower != 0 ? l.foot_y : l.knee_y;
      e.X = (x1 + x2) * 0.5f;
      e.Y = (y1 + y2) * 0.5f;
      e.Z = leg->Z + 0.01f * static_cast<float>(w.lower + 1);
      e.ANGLE = angle_to(x1, y1, x2, y2);
      e.rot = wrap_angle(e.ANGLE - pi_f / 2.0f);
      copy_owner_flash(e);
    }
  }
  if (e.STATE == DEATH) explode_enemy(e, small_wreck());
}

// ---- the follower ----

void update_follower(object_main& e, const enemy_env& env) {
  object_main* owner = enemy_owner(e);
  if (e.STATE == SET) {
    set_up_enemy(e, env, uncreated_kinds_rows);
    if (owner != nullptr) {
      e.Z = owner->Z - 0.5f;
      e.bright = owner->bright;
    }
  }
  if (e.STATE == LIVE) {
    if (is_gone(owner)) {
      e.set_object_state(GRAVE);
    } else if (owner->STATE == DEATH) {
      e.set_object_state(DEATH);
    } else {
      e.X = owner->ofs_x;
      e.Y = owner->ofs_y;
      e.ANGLE = e.rot = angle_to(owner->X, owner->Y, e.X, e.Y);
      copy_owner_flash(e);
    }
  }
  if (e.STATE == DEATH) explode_enemy(e, small_wreck());
}

}  // namespace

void register_uncreated_kinds() {
  register_enemy_kind(TK_EX_190, update_uncreated_kinds_carrier);
  register_enemy_kind(TK_EX_191, update_satellite);
  for (const panel_script& p : panel_scripts) register_enemy_kind(p.spc, update_panel);
  register_enemy_kind(TK_EX_214, update_hub);
  register_enemy_kind(TK_EX_215, update_uncreated_kinds_leg);
  register_enemy_kind(TK_EX_216, update_uncreated_kinds_segment);
  register_enemy_kind(TK_EX_217, update_follower);
}
