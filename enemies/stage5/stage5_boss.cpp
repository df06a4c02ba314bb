// The stage-5 boss's body and its phase script. In the first phase the body cannot be hit:
// it cycles through swaying spirals, two dashes and fan volleys while its breast carries
// the gauge. When the breast is destroyed the bare body fights on with its own gauge: quick
// dashes to random points with twin streams, alternating with a star of lasers.
#include "core/math.h"
#include "core/random.h"
#include "core/steering.h"
#include "enemies/enemy_attach.h"
#include "enemies/enemy_death.h"
#include "enemies/enemy_fire.h"
#include "enemies/enemy_parts.h"
#include "enemies/enemy_kit.h"
#include "enemies/enemy_steer.h"
#include "enemies/stage5/stage5_enemies.h"
#include "objects/efx.h"

using namespace enemy_kit;

namespace {

// Distance ahead of the body, along ANGLE, at which every shot of the body starts and every shot
// sign is shown.
constexpr float STAGE5_BOSS_MUZZLE = 64.0f;
// Size of the parts list: slot 0 holds the breast and slots 1 to 15 the lasers of the star.
constexpr int PART_LIST = 16;

const enemy_row stage5_boss_rows[] = {
    {.spc = TK_ST_05_BOSS, .name = "TK_ST_05_BOSS---------", .proj_mode = 1, .size = 70.0f,
     .hit_flags = 0, .debris = 2, .sheet = sheet_from::boss, .sheet_row = 0, .hp = 12000,
     .hp_per_r = 50, .hp_per_h = 4000, .hp_ref = 12000, .score = 70000, .hearts = 8,
     .coins = 8, .medals = 4, .boxes = 2, .explosion_sound = SE_BOMB_00, .kill_value = 20,
     .shadow = true},
};

// Work fields of the body.
struct boss5_work {
  float& speed_cap;   // FT1: the largest SPEED the steering may reach
  float& spiral;      // FT2: the turning offset of the spirals and streams
  float& dash_sign;   // FT3: 1 or -1 while dashing (MODE 2, 3), 0 after; the parts read it
  float& tilt;        // FT4: how far ANGLE may lean from straight down in MODE 1 and 3
  float& fade_factor; // FT9: the depth-fade factor its parts copy
  int& general;       // FF1: dashes made (MODE 2), the side toggle (MODE 9)
  int& cycles;        // FF2: cycles of the current phase completed
  int& step;          // FF3: the sub-phase of MODE 2 and 3; the parts read it
  float& start_x;     // ofs_x, ofs_y: the point it dashes to in MODE 9
  float& start_y;
  std::vector<work_value>& parts;  // plist1: [0] the breast, [1..15] the lasers of MODE 10
  // Every member is a reference into the object, so a boss5_work built fresh on each call reads
  // and writes the same state the previous frame left.
  explicit boss5_work(object_main& e)
      : speed_cap(e.FT1), spiral(e.FT2), dash_sign(e.FT3), tilt(e.FT4), fade_factor(e.FT9),
        general(e.FF1), cycles(e.FF2), step(e.FF3), start_x(e.ofs_x), start_y(e.ofs_y),
        parts(e.plist1) {}
};
// Besides: turn is the heading its steering turns, plist2[0] the root (itself).

object_main* stage5_boss_breast_of(boss5_work& w) {
  // Null when the list is empty or slot 0 was never filled, so callers must check before reading
  // STATE.
  return w.parts.empty() ? nullptr : w.parts[0].main();
}

// The point 64 ahead along ANGLE, carried to the play plane.
void stage5_boss_projected_muzzle(const object_main& e, float& x, float& y) {
  carried_muzzle(e, 0.0f, STAGE5_BOSS_MUZZLE, x, y);
}

// Fires one EB_NORMAL bullet. A negative life leaves tail2 as fire_one set it, which is how the
// dash and fan shots (life -1) differ from the 480-frame ones.
object_main* stage5_boss_shot(object_main& e, float x, float y, float angle, float speed, int delay,
                  int look, int life) {
  object_main* b = fire_one(e, EB_NORMAL, x, y, angle, speed, delay, look);
  if (b != nullptr && life >= 0) b->tail2 = life;
  return b;
}

void sign(object_main& e, int lead, float size) {
  show_shot_sign(e, 0.0f, STAGE5_BOSS_MUZZLE, lead, size);
}

// A new phase (MODE) from its first frame: CNT, the dash count and the sub-phase back to 0,
// the fire counter at `first_count`.
void begin_phase(object_main& e, boss5_work& w, int mode, int first_count) {
  // cycles is not touched here: the breast-loss change clears it separately, so the added attack
  // waits four cycles again in the second phase.
  start_mode(e, mode);
  w.general = 0;
  w.step = 0;
  e.fire_counter = first_count;
}

// Starts far above the field at Y -1600 and one unit past the play plane. Slot 0 gets the breast
// only if its spawn succeeds; otherwise it stays null.
void stage5_boss_set_up(object_main& e, const enemy_env& env) {
  boss5_work w(e);
  set_up_enemy(e, env, stage5_boss_rows);
  e.X = 0.0f;
  e.Y = -1600.0f;
  e.Z = play_plane() + 1.0f;
  e.plist2.assign({work_value(static_cast<object_chr*>(&e))});
  w.parts.assign(PART_LIST, work_value(nullptr));
  w.fade_factor = 0.5f;
  start_big_body_down(e, w.speed_cap);
  w.tilt = 0.0f;
  w.general = 0;
  w.cycles = 0;
  w.step = 0;
  if (object_main* breast = spawn_enemy_part(e, &e, TK_ST_05_BOSS_BREAST, 0))
    w.parts[0] = work_value(static_cast<object_chr*>(breast));
}

// From the fourth cycle of either phase: aimed double fans every fourth frame.
void added_attack(object_main& e, const enemy_env& env) {
  // c repeats every 1800 counts: the big sign at c 1 leads by 180 frames, and from c 181 on a pair
  // of seven-bullet fans leaves every fourth frame. Ring 0 has no jitter or delay. Ring 1 is
  // delayed 2 frames and jittered by at most 0.2 rad. Speed is 16 plus 0 to 4.5 plus hard_speed.
  const int c = e.CNT % 1800;
  if (c == 1) sign(e, 180, 256.0f);
  if (c <= 180 || e.CNT % 4 != 0) return;
  float mx = 0.0f;
  float my = 0.0f;
  stage5_boss_projected_muzzle(e, mx, my);
  sound(e, SE_SHOT_DON);
  const float aim = angle_to(mx, my, env.player_x, env.player_y);
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 7; ++j) {
      // Both numbers are drawn for every bullet, ring 0 included, so each volley takes 28 random
      // numbers.
      const int u = rnd::rand();
      const int v = rnd::rand();
      const float a = aim + static_cast<float>(centred_offset(7, j)) * 0.2f +
                      static_cast<float>((u % 21 - 10) * i) * 0.02f;
      stage5_boss_shot(e, mx, my, a, static_cast<float>(v % 10) * 0.5f + 16.0f + hard_speed(env),
                       2 * i, 0, 480);
    }
}

void lean_within_tilt(object_main& e, boss5_work& w) {
  ease(w.tilt, 0.4f, 0.005f);
  const float d = angle_diff(pi_f / 2.0f, e.ANGLE);
  if (fabs_f(d) > w.tilt) e.ANGLE = sign_f(d) * w.tilt + pi_f / 2.0f;
}

void mode_spirals(object_main& e, boss5_work& w, const enemy_env& env) {
  e.CNT += 1;
  turn_angle_to(e, angle_to(e.X, e.Y, env.player_x, env.player_y), 0.008f);
  lean_within_tilt(e, w);
  // k flips between 0 and 1 every 110 frames. This swings the target 128 to either side of the
  // player's x, which is clamped to ±300, and the result is clamped to ±480: a player at 400 gives
  // 172 and 428. ty alternates between -260 and -228 every 100 frames.
  const float k = static_cast<float>((e.CNT / 110) % 2);
  const float tx =
      clamp_f(-480.0f, (2.0f * k - 1.0f) * 128.0f + clamp_f(-300.0f, env.player_x, 300.0f), 480.0f);
  const float ty = static_cast<float>(((e.CNT / 100) % 2) * 32 - 260);
  ease(w.speed_cap, 4.0f, 0.1f);
  steer(e, tx, ty, 0.1f, 2.0f, w.speed_cap, 0.3f, 0.2f);
  const float zt = play_plane() + 8.0f;
  hold_depth(e, zt);
  e.fire_counter += 1;
  // Coming from MODE 0 the counter starts at -240. In each 960-count cycle the big sign leads by
  // 60, then every 30 frames a small sign at count ≡1 precedes the volley at ≡0.
  if (e.fire_counter >= 1) {
    const int c = e.fire_counter % 960;
    if (c == 1) sign(e, 60, 10.0f);
    if (c > 60 && e.fire_counter % 30 == 1) sign(e, 28, 4.0f);
    if (c > 60 && e.fire_counter % 30 == 0) {
      w.spiral += 0.05f;
      float mx = 0.0f;
      float my = 0.0f;
      stage5_boss_projected_muzzle(e, mx, my);
      sound(e, SE_SHOT_DOSIN);
      // Each volley steps spiral by 0.05, then fires two mirrored sets of three arms, 120 degrees
      // apart. Each arm has R/20 + 2 bullets delayed 2 frames apart. R 40 gives 4 per arm, 24 in
      // all, at speed 12 plus hard_speed.
      const float speed = static_cast<float>(env.R / 10 + 8) + hard_speed(env);
      for (int si = 0; si < 2; ++si) {
        const float s = static_cast<float>(2 * si - 1);
        for (int j = 0; j <= env.R / 20 + 1; ++j)
          for (int l = 0; l < 3; ++l) {
            const float a = w.spiral * s + e.ANGLE + two_pi_f * static_cast<float>(l) / 3.0f * s;
            if (object_main* b = stage5_boss_shot(e, mx, my, a, speed, 2 * j, 4, 480))
              b->anim_frame = (j + 1) % 8;
          }
      }
    }
  }
  // The dashes begin with dash_sign 1, which tells the arms which side leads, and with the spiral
  // cleared.
  if (e.CNT >= 721) {
    begin_phase(e, w, 2, 0);
    w.spiral = 0.0f;
    w.dash_sign = 1.0f;
  }
}

// Driven by fire_counter and step, not CNT. Step 0 lasts 121 frames. It hovers near Y -300,
// following the player's x within ±700 (pull ±1.5, speed ±8). From count 61 it sprays two backward
// streams every fourth frame, opening by 0.2 per volley. YV is then kicked to 10 for the plunge.
void mode_dashes(object_main& e, boss5_work& w, const enemy_env& env) {
  e.fire_counter += 1;
  if (w.step == 0) {
    if (e.fire_counter % 960 == 1) sign(e, 60, 10.0f);
    if (e.fire_counter % 960 > 60 && e.fire_counter % 4 == 0) {
      w.spiral += 0.2f;
      float mx = 0.0f;
      float my = 0.0f;
      stage5_boss_projected_muzzle(e, mx, my);
      sound(e, SE_SHOT_DOSYU);
      const float speed = static_cast<float>(env.R / 10 + 8) + hard_speed(env);
      for (int si = 0; si < 2; ++si)
        stage5_boss_shot(e, mx, my, e.ANGLE + pi_f + w.spiral * static_cast<float>(2 * si - 1),
                         speed, 0, 4, -1);
    }
    e.XV = clamp_f(-8.0f, e.XV + clamp_f(-1.5f, clamp_f(-700.0f, env.player_x, 700.0f) - e.X, 1.5f),
                   8.0f);
    e.YV += clamp_f(-0.1f, -300.0f - e.Y, 0.1f);
    if (e.fire_counter >= 121) {
      e.fire_counter = 0;
      w.step = 1;
      e.YV = 10.0f;
    }
  } else if (w.step == 1) {
    // Step 1 lasts 61 frames. It falls toward Y 150 with only a 0.01 pull on x, and past 150 the
    // fall is damped by 0.95 each frame.
    e.XV += clamp_f(-0.01f, env.player_x - e.X, 0.01f);
    e.YV += clamp_f(-0.3f, 150.0f - e.Y, 0.3f);
    if (e.Y > 150.0f) e.YV *= 0.95f;
    if (e.fire_counter >= 61) {
      e.fire_counter = 0;
      w.step = 2;
    }
  } else {
    // Step 2 lasts 121 frames. It climbs back toward Y -350, follows the player's x within ±200,
    // and slows inside 128 of the target.
    e.XV = clamp_f(-8.0f, e.XV + clamp_f(-0.5f, clamp_f(-200.0f, env.player_x, 200.0f) - e.X, 0.5f),
                   8.0f);
    e.YV = clamp_f(-8.0f, e.YV + clamp_f(-0.5f, -350.0f - e.Y, 0.5f), 8.0f);
    if (fabs_f(-350.0f - e.Y) < 128.0f) e.YV *= 0.95f;
    // Each finished dash flips dash_sign, so the next dash leads the other side. After two dashes
    // the fans begin, at count -6.
    if (e.fire_counter >= 121) {
      w.general += 1;
      w.step = 0;
      w.dash_sign = -w.dash_sign;
      w.spiral = 0.0f;
      e.fire_counter = 0;
      if (w.general >= 2) begin_phase(e, w, 3, -6);
    }
  }
}

// fire_counter gains 1 here and again after the step logic, so the checks see every other value.
// The limits 241, 421 and 61 therefore last about 120, 210 and 30 frames.
void mode_fans(object_main& e, boss5_work& w, const enemy_env& env) {
  e.CNT += 1;
  turn_angle_to(e, pi_f / 2.0f, 0.008f);
  lean_within_tilt(e, w);
  // Step 1 pulls the body up to Y -400; steps 0 and 2 hold it at -250.
  const float y = w.step == 1 ? -400.0f : -250.0f;
  e.fire_counter += 1;
  if (w.step == 0) {
    if (e.fire_counter % 480 == 1) sign(e, 120, 4.0f);
    // Entering at -6, the checks see -5, -3, -1, 1, 3 and so on. The sign comes at 1, and from 123
    // a fan fires at each odd multiple of 3, every third frame. A fan has (R/30)*2 + 11 bullets
    // 0.4 rad apart, centred on ANGLE: R 60 gives 15 spanning ±2.8.
    if (e.fire_counter % 480 > 120 && e.fire_counter % 3 == 0) {
      float mx = 0.0f;
      float my = 0.0f;
      stage5_boss_projected_muzzle(e, mx, my);
      sound(e, SE_SHOT_GUN);
      const int n = (env.R / 30) * 2 + 11;
      const float speed = static_cast<float>(env.R / 20 + 16) + hard_speed(env);
      for (int i = 0; i < n; ++i)
        stage5_boss_shot(
            e, mx, my, (static_cast<float>(1 - n) * 0.5f + static_cast<float>(i)) * 0.4f + e.ANGLE,
            speed, 0, 0, -1);
    }
    if (e.fire_counter >= 241) {
      e.fire_counter = 0;
      w.step = 1;
    }
  } else if (w.step == 1) {
    if (e.fire_counter >= 421) {
      e.fire_counter = 0;
      w.step = 2;
    }
  } else if (e.fire_counter >= 61) {
    // Back to spirals with one more cycle counted. dash_sign 0 tells the parts that the dashes are
    // over.
    begin_phase(e, w, 1, 0);
    w.cycles += 1;
    w.dash_sign = 0.0f;
  }
  // The counter runs at twice the pace in this mode.
  e.fire_counter += 1;
  ease(w.speed_cap, 2.0f, 0.1f);
  // The same sway as the spirals, but only 8 to either side.
  const float k = static_cast<float>((e.CNT / 110) % 2);
  const float tx =
      clamp_f(-480.0f, (2.0f * k - 1.0f) * 8.0f + clamp_f(-300.0f, env.player_x, 300.0f), 480.0f);
  steer(e, tx, y, 0.1f, 2.0f, w.speed_cap, 0.3f, 0.2f);
}

// Drifts to (0, -300) for 420 frames, then starts the second phase. That phase brings the body's
// own gauge, hit_flags 1, a dash point of (0, -300) and a 60-frame wait before the first stream.
void mode_breast_lost(object_main& e, boss5_work& w) {
  e.CNT += 1;
  ease(w.speed_cap, 2.0f, 0.1f);
  turn_angle_to(e, pi_f / 2.0f, 0.008f);
  steer(e, 0.0f, -300.0f, 0.1f, 0.5f, w.speed_cap, 0.2f, 0.1f, 128.0f, 0.9f);
  if (e.CNT >= 421) {
    start_mode(e, 9);
    e.hit_flags = 1;
    w.start_x = 0.0f;
    w.start_y = -300.0f;
    e.SPEED = 8.0f;
    w.speed_cap = 32.0f;
    w.spiral = 0.0f;
    e.fire_counter = -60;
    attach_boss_gauge(e);
  }
}

void mode_streams(object_main& e, boss5_work& w, const enemy_env& env) {
  e.CNT += 1;
  ease(w.speed_cap, 2.0f, 0.1f);
  // Every 60 frames general toggles, which picks side t. The new point lies 100 to 349 out on that
  // side and -100 to -249 high: u 57 on side +1 gives x 157. SPEED jumps to 16 for a quick dash.
  if (e.CNT % 60 == 59) {
    w.general = (w.general + 1) % 2;
    const float t = static_cast<float>(2 * w.general - 1);
    const int u = rnd::rand();
    const int v = rnd::rand();
    w.start_x = static_cast<float>(u % 250 + 100) * t;
    w.start_y = static_cast<float>(-(v % 150) - 100);
    e.SPEED = 16.0f;
    w.speed_cap = 32.0f;
  }
  turn_angle_to(e, pi_f / 2.0f, 0.008f);
  steer(e, w.start_x, w.start_y, 0.3f, 2.0f, w.speed_cap, 1.5f, 0.7f, 64.0f, 0.9f);
  e.fire_counter += 1;
  if (e.fire_counter >= 1) {
    // In each 300-count cycle the sign comes at 1. Then, every other frame from 61 to 269, it
    // fires two mirrored streams of R/30 + 1 bullets each, turning 0.2 per volley.
    const int c = e.fire_counter % 300;
    if (c == 1) sign(e, 60, 10.0f);
    if (c > 60 && c < 270 && e.fire_counter % 2 == 0) {
      w.spiral = wrap_angle(w.spiral + 0.2f);
      float mx = 0.0f;
      float my = 0.0f;
      stage5_boss_projected_muzzle(e, mx, my);
      sound(e, SE_SHOT_GUN);
      const float speed = static_cast<float>(env.R / 10 + 8) + hard_speed(env);
      for (int si = 0; si < 2; ++si)
        for (int j = 0; j <= env.R / 30; ++j)
          stage5_boss_shot(e, mx, my, w.spiral * static_cast<float>(2 * si - 1) + e.ANGLE, speed,
                           2 * j, 0, 480);
    }
  }
  if (e.CNT >= 601) {
    start_mode(e, 10);
    e.fire_counter = -120;
  }
}

// Starts at slot 1, so the breast in slot 0 is left alone.
void stage5_boss_end_lasers(boss5_work& w) {
  end_laser_bar(w.parts, bar_end::not_gone, 1, w.parts.size());
}

void mode_laser_star(object_main& e, boss5_work& w, const enemy_env& env) {
  e.CNT += 1;
  ease(w.speed_cap, 2.0f, 0.1f);
  // Turns slowly toward the player and follows the player's x within ±300. It holds the height of
  // the last dash point.
  turn_angle_to(e, angle_to(e.X, e.Y, env.player_x, env.player_y), 0.002f);
  steer(e, clamp_f(-300.0f, env.player_x, 300.0f), w.start_y, 0.3f, 2.0f, w.speed_cap, 0.5f, 0.4f,
        64.0f, 0.9f);
  e.fire_counter += 1;
  if (e.fire_counter >= 1) {
    // The counter starts at -120, so the sign comes 121 frames in. Charge sounds play every 8
    // counts below 160, and the star fires at count 180, 300 frames in.
    const int c = e.fire_counter % 3600;
    if (c == 1) sign(e, 180, 256.0f);
    if (c >= 2 && c < 160 && e.fire_counter % 8 == 0) sound(e, SE_LASER_CHARGE);
    if (c == 180) {
      w.spiral = wrap_angle(w.spiral + 0.2f);
      sound(e, SE_THUNDER);
      float mx = 0.0f;
      float my = 0.0f;
      stage5_boss_projected_muzzle(e, mx, my);
      // The part list holds 15 lasers at most.
      const int n = std::min(env.R / 30 + env.H * 4 + 7, PART_LIST - 1);
      for (int l = 0; l < n; ++l) {
        object_main* b = launch_laser_bar(
            e, {.x = mx, .y = my, .links = 22, .attach_angle = pi_f, .attach_dist = 64.0f,
                .turn = two_pi_f * static_cast<float>(l) / static_cast<float>(n)});
        if (b == nullptr) continue;
        // Laser l goes to slot l + 1; a failed launch leaves its slot as it was.
        w.parts[static_cast<size_t>(l + 1)] = work_value(static_cast<object_chr*>(b));
      }
    }
  }
  // Back to streams, with the lasers ended and the cycle counted.
  if (e.CNT >= 481) {
    start_mode(e, 9);
    e.fire_counter = -60;
    w.cycles += 1;
    stage5_boss_end_lasers(w);
  }
}

void update_boss5(object_main& e, const enemy_env& env) {
  boss5_work w(e);
  if (e.STATE == SET) stage5_boss_set_up(e, env);
  if (e.STATE == LIVE) {
    depth_fade_alpha(e, 0.0f, enemy_ground_depth(e) * 2.0f);
    e.rot = e.ANGLE - pi_f / 2.0f;
    // The breast is checked only while MODE is below 4, so its death switches to MODE 8 once.
    // Clearing cycles makes added_attack wait four cycles again.
    if (e.MODE < 4) {
      const object_main* breast = stage5_boss_breast_of(w);
      if (breast != nullptr && breast->STATE == DEATH) {
        begin_phase(e, w, 8, 0);
        w.cycles = 0;
        e.hit_flags = 5;
      }
    }
    // Runs before the mode code, in whatever mode, once four cycles are done.
    if (w.cycles >= 4) added_attack(e, env);
    switch (e.MODE) {
      case 0:
        // Entry: it approaches (0, -128) with the cap easing to 12. After 240 frames it enters
        // MODE 1 with a 240-frame firing wait.
        e.CNT += 1;
        ease(w.speed_cap, 12.0f, 0.1f);
        steer(e, 0.0f, e.CNT >= 241 ? -400.0f : -128.0f, 0.1f, 2.0f, w.speed_cap, 0.5f, 0.3f,
              128.0f, 0.9f);
        if (e.CNT >= 241) {
          start_mode(e, 1);
          e.fire_counter = -240;
        }
        break;
      case 1: mode_spirals(e, w, env); break;
      case 2: mode_dashes(e, w, env); break;
      case 3: mode_fans(e, w, env); break;
      case 8: mode_breast_lost(e, w); break;
      case 9: mode_streams(e, w, env); break;
      case 10: mode_laser_star(e, w, env); break;
      default: break;
    }
    // Velocities are applied after the mode code, so the XV and YV written by the dashes move the
    // body in the same frame.
    e.X += e.XV;
    e.Y += e.YV;
    e.Z += e.ZV;
  }
  // On DEATH, the clear jingle plays before the boss is destroyed.
  if (e.STATE == DEATH) {
    play_stage_clear_jingle(e);
    destroy_boss(e);
  }
}

}  // namespace

// Binds update_boss5 to the body's kind.
void register_stage5_boss() { register_enemy_kind(TK_ST_05_BOSS, update_boss5); }
