/*
 * Helpers that enemy kinds combine to shoot. They test timing on the frame counter, turn a muzzle
 * point with the enemy's ANGLE, and launch bullets from the parent's BULLETENEMY pool using a
 * bullet_launch record. fire_volley turns a volley_plan into rows and columns of such launches,
 * and end_laser_bar ends bar objects kept in work values. fire_revenge_bullets builds on these for
 * the revenge volley when env.H is above 0.
 */
#include "enemies/enemy_fire.h"

#include "core/dispatch.h"
#include "core/math.h"
#include "enemies/enemy_frame.h"
#include "objects/bullet_enemy.h"
#include "play_state/game_main.h"

namespace {
constexpr int SOUND_SHOT_GUN = 32;
constexpr float REVENGE_REACH = 424.0f;  // the view's half size plus a margin of 64

}  // namespace

// The base is cut by rank and hard values, then held between 61 and 65535. Base 240, R 50,
// rank_cut 100, H 1 and hard_cut 30 give 240 - 50 - 30 = 160.
int fire_interval(int base, int R, int rank_cut, int H, int hard_cut) {
  return clamp_int(61, base - R * rank_cut / 100 - H * hard_cut, 65535);
}

// True at counter 1, 1+interval, 1+2*interval and so on. An interval of 1 never matches, because
// every remainder is 0, and an interval of 0 or less never fires.
bool shot_sign_due(int counter, int interval) {
  return interval > 0 && counter >= 1 && counter % interval == 1;
}

// A lead of 0 matches multiples of the interval; a lead at or above the interval never matches.
bool volley_due(int counter, int interval, int lead) {
  return interval > 0 && counter >= 1 && counter % interval == lead;
}

void muzzle_point(const object_main& e, float offset_angle, float distance, float& x, float& y) {
  x = e.X + fcos(e.ANGLE + offset_angle) * distance;
  y = e.Y + fsin(e.ANGLE + offset_angle) * distance;
}

object_main* launch_enemy_bullet(object_main& e, int bullet_kind, const bullet_launch& rec) {
  game_main* play = e.parent;
  if (play == nullptr) return nullptr;
  object_main* b = play->create_main(BULLETENEMY, bullet_kind);
  if (b == nullptr) return nullptr;
  launch_bullet_enemy(b, rec);
  return b;
}

object_main* launch_laser_bar(object_main& e, const laser_bar_plan& plan) {
  object_main* bar = launch_enemy_bullet(
      e, EB_LASER_BAR_3, make_bullet_launch(plan.x, plan.y, e.ANGLE, 0.0f, 0, 0));
  if (bar == nullptr) return nullptr;
  bar->link = obj_link(static_cast<object_chr*>(&e));
  bar->FF9 = plan.links;  // the chain's length; a link's FF1 is its place in the chain
  bar->FT3 = plan.width;
  bar->aux1 = plan.attach_angle;
  bar->aux2 = plan.attach_dist;
  bar->turn = plan.turn;
  return bar;
}

void end_laser_bar(std::vector<work_value>& held, bar_end which, size_t first, size_t last) {
  // last is cut to the held size. Every entry from first to last-1 is cleared to null, even when
  // its bar is not ended or no bar is held.
  if (last > held.size()) last = held.size();
  for (size_t i = first; i < last; ++i) {
    if (object_main* bar = held[i].main()) {
      const int s = bar->STATE;
      const bool ends = which == bar_end::live          ? s == LIVE
                        : which == bar_end::live_or_set ? s == LIVE || s == SET
                                                        : s != EMPTY && s != GRAVE;
      if (ends) bar->set_object_state(DEATH);
    }
    held[i] = work_value(nullptr);
  }
}

int fire_volley(object_main& e, const volley_plan& v) {
  int launched = 0;
  for (int i = 0; i < v.rows; ++i) {
    const float fi = static_cast<float>(i);
    // A ring spreads the rows evenly around a turn from aim. Otherwise the rows fan around aim: 3
    // rows with spread 0.3 give aim-0.3, aim and aim+0.3.
    const float base =
        v.ring ? two_pi_f * fi / static_cast<float>(v.rows) + v.aim
               : v.aim + (static_cast<float>(1 - v.rows) * 0.5f + fi) * v.spread;
    for (int j = 0; j < v.columns; ++j) {
      const float fj = static_cast<float>(j);
      // Each column adds angle_step, speed_step and delay_step to its row's values, and each row
      // adds row_speed_step to the speed.
      const bullet_launch rec =
          make_bullet_launch(v.x, v.y, base + fj * v.angle_step,
                             v.speed + fi * v.row_speed_step + fj * v.speed_step,
                             j * v.delay_step, v.look);
      object_main* b = launch_enemy_bullet(e, v.bullet_kind, rec);
      // A null bullet is skipped, so the return value counts only bullets actually launched.
      if (b == nullptr) continue;
      // A life below 0 leaves tail2 untouched.
      if (v.life >= 0) b->tail2 = v.life;
      if (v.glow_and_scroll) {
        b->FF2 = 1;
        b->FF3 = 1;
      }
      if (v.rides_scroll) b->FF3 = 1;
      if (v.carrier != nullptr) b->link2 = obj_link(v.carrier);
      launched += 1;
    }
  }
  return launched;
}

void fire_revenge_bullets(object_main& e, int level) {
  const enemy_env env = read_enemy_env(e);
  if (env.H <= 0 || e.MODE != 1) return;
  // Fires only on CNT 4, 12, 20 and so on, below R/30*5+8. R 60 gives a limit of 18 and volleys at
  // CNT 4 and 12; R below 30 gives one at CNT 4.
  if (e.CNT % 8 != 4 || e.CNT >= env.R / 30 * 5 + 8) return;
  game_main* play = e.parent;
  if (play == nullptr) return;
  float sx = 0.0f;
  float sy = 0.0f;
  project_to_screen(e, e.X, sx, sy, e.Y, e.Z);
  const float cx = play->camera.built() ? play->cam().X : 0.0f;
  const float cy = play->camera.built() ? play->cam().Y : 0.0f;
  // The enemy's screen point must lie strictly inside a square of REVENGE_REACH around the camera,
  // or around the origin when there is no camera.
  const bool inside = cx - REVENGE_REACH < sx && sx < cx + REVENGE_REACH &&
                      cy - REVENGE_REACH < sy && sy < cy + REVENGE_REACH;
  if (!inside) return;

  float mx = 0.0f;
  float my = 0.0f;
  muzzle_point(e, 0.0f, 0.0f, mx, my);
  float lx = 0.0f;
  float ly = 0.0f;
  project_to_screen(e, mx, lx, ly, my, e.Z);
  enemy_play_sound(e, SOUND_SHOT_GUN, 1.0f);

  volley_plan v;
  v.bullet_kind = EB_NORMAL;
  v.x = lx;
  v.y = ly;
  v.aim = angle_to(lx, ly, env.player_x, env.player_y);
  // Level 1 gives three rows 0.3 apart, one column, at speed R/25+7. Level 2 gives five rows and
  // two columns, the second column 4 frames later.
  v.rows = 2 * level + 1;
  v.columns = level / 2 + 1;
  v.spread = 0.3f;
  v.speed = static_cast<float>(env.R / 25) + 6.0f + static_cast<float>(level);
  v.delay_step = 4;
  v.look = 3;
  v.life = 180;
  fire_volley(e, v);
}
