// The homing missile of the stage-5 boss's pod (and of the stage-6 boss): a small enemy of
// its own that comes up to the play plane, homes on the player for a window of frames while
// it speeds up, trails smoke, and bursts in one blast when shot down.
#include "core/math.h"
#include "core/random.h"
#include "enemies/enemy_fire.h"
#include "enemies/enemy_kit.h"
#include "enemies/stage5/stage5_enemies.h"
#include "objects/efx.h"
#include "play_state/hits.h"

using namespace enemy_kit;

namespace {

const enemy_row stage5_missile_rows[] = {
    {.spc = TK_ST_05_151, .proj_mode = 1, .size = 16.0f, .hit_flags = 0,
     .sheet = sheet_from::enemy, .sheet_row = 14, .score = 0, .hearts = 0,
     .explosion_sound = SE_BOMB_00},
};

// Work fields of the homing missile; its launcher writes them before its first frame.
struct homing_missile_work {
  int& homing_start;   // FF2: homing and smoke begin after this frame
  int& homing_end;     // FF3: homing stops at this frame
  int& hit_points;     // FF4: its HP, taken at set-up
  float& turn_limit;   // FT1: the largest turn a frame while homing
  float& top_speed;    // FT2: SPEED never exceeds it
  float& accel;        // FT3: added to SPEED every frame
  float& depth_offset; // ofs_z: added to its depth target, so that missiles do not coincide
  explicit homing_missile_work(object_main& e)
      : homing_start(e.FF2), homing_end(e.FF3), hit_points(e.FF4), turn_limit(e.FT1),
        top_speed(e.FT2), accel(e.FT3), depth_offset(e.ofs_z) {}
};

void update_homing_missile(object_main& e, const enemy_env& env) {
  homing_missile_work w(e);
  if (e.STATE == SET) {
    set_up_enemy(e, env, stage5_missile_rows);
    e.anim_frame = 0;
    e.SCALE = 1.0f;
    set_hp(e, w.hit_points);
    e.main_f1 = 0.0f;  // shooting it scores nothing
    e.rot = e.ANGLE + pi_f / 2.0f;
    ride_contact_bullet(e);
  }
  if (e.STATE == LIVE) {
    e.rot = e.ANGLE + pi_f / 2.0f;
    e.anim_loop(0, 0, 5);
    e.CNT += 1;
    // Once near the play plane it can be shot, and stays so.
    if (e.Z < play_plane() + 8.0f) e.hit_flags = 1;
    if (w.homing_start < e.CNT && e.CNT < w.homing_end)
      turn_angle_to(e, angle_to(e.X, e.Y, env.player_x, env.player_y), w.turn_limit);
    e.SPEED = clamp_f(0.0f, e.SPEED + w.accel, w.top_speed);
    if (e.CNT > w.homing_start && e.CNT % 2 == 0)
      trail_puff(e, EFX_058, wrap_angle(e.ANGLE + pi_f));
    const float zt = play_plane() + 1.0f + w.depth_offset;
    e.ZV += clamp_f(-4.0f, zt - e.Z, 4.0f);
    if (e.Z > zt + 0.1f && fabs_f(e.Z - zt) < 16.0f) e.ZV = clamp_f(-0.5f, e.ZV * 0.95f, 128.0f);
    e.XV = fcos(e.ANGLE) * e.SPEED;
    e.YV = fsin(e.ANGLE) * e.SPEED;
    e.X += e.XV;
    e.Y += e.YV;
    e.Z += e.ZV;
    // It never comes nearer than its depth target.
    e.Z = clamp_f(zt, e.Z, play_plane() + 10000.0f);
    grave_out_of_view(e, 616.0f);
  }
  if (e.STATE == DEATH) {
    enemy_play_sound(e, SE_BOMB_00, 0.9f);
    if (e.parent != nullptr) {
      if (object_main* f = create_efx_at(e.parent, EFX_EXP_FIRE, e.X, e.Y, e.Z - 0.2f)) {
        f->ANGLE = wrap_angle(static_cast<float>(rnd::rand() % 1024) * two_pi_f / 1024.0f);
        f->SPEED = 0.0f;
        f->SCALE = 1.0f;
        f->proj_mode = 1;
        f->blend_kind = 0;
      }
    }
    e.set_object_state(GRAVE);
  }
}

}  // namespace

void register_stage5_missile() { register_enemy_kind(TK_ST_05_151, update_homing_missile); }
