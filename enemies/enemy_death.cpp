/*
 * Drives two frame-by-frame death sequences through MODE and CNT. explode_enemy takes an ordinary
 * wreck from its first frame (MODE 0) to burning (1), fading (3) or riding its carrier (4).
 * destroy_boss takes a boss through first blast, explosions, pause, big blast and end (MODE 0 to
 * 4). Both dispatchers test modes in rising order with plain ifs, so a phase that switches MODE
 * hands over and the next phase runs in the same frame. Every effect comes from the parent through
 * make_efx and is skipped when that gives null.
 */
#include "enemies/enemy_death.h"

#include <algorithm>

#include "core/dispatch.h"
#include "play_state/hits.h"
#include "core/math.h"
#include "core/random.h"
#include "enemies/enemy_frame.h"
#include "objects/efx.h"
#include "play_state/game_main.h"

namespace {

constexpr int SOUND_BOMB_BOSS = 5;
constexpr int SOUND_BOMB_SHELL = 6;
constexpr int SOUND_BOMB_00 = 8;
constexpr int SOUND_BOMB_01 = 9;
constexpr int SOUND_BOMB_02 = 10;
constexpr int SOUND_SIGN_01 = 41;
constexpr int BOSS_GUARD_FRAMES = 480;

// rand()%1024 picks one of 1024 even steps, so the angle lies in [0, 2π).
float random_angle() { return static_cast<float>(rnd::rand() % 1024) * two_pi_f / 1024.0f; }

// Remainders are taken by the whole size; a size below 1 would divide by zero, so it
// counts as 1 there.
int size_modulus(const object_main& e) { return std::max(1, trunc_int(e.hit_r)); }
// hit_r 40 gives 0 to 39; hit_r 0.5 counts as 1, so it always gives 0.
int rand_size(const object_main& e) { return rnd::rand() % size_modulus(e); }

float proj_at_depth(float z) { return (z - 1000.0f) / (view_focal * 360.0f); }
float ground_of(const object_main& e) { return screen_depth + enemy_ground_depth(e); }

// One frame of a wreck drifting and sinking; it bounces off the ground `margin` above it.
// True on a frame with a bounce.
bool drift_wreck(object_main& e, float damping, float margin) {
  // The direction stays at drift_angle and only the speed decays. Damping 0.999 keeps about 94%
  // after 60 frames, while 0.9 keeps about 0.2%.
  e.drift_speed = e.drift_speed * damping;
  e.XV = fcos(e.drift_angle) * e.drift_speed;
  e.YV = fsin(e.drift_angle) * e.drift_speed;
  // ZV grows by 0.2 each frame, so Z keeps increasing until the ground check stops it.
  e.ZV += 0.2f;
  e.X += e.XV;
  e.Y += e.YV;
  e.Z += e.ZV;
  if (e.Z <= ground_of(e) - margin) return false;
  // A bounce reverses ZV at a fifth of its size and applies it once: ZV 5 becomes -1 and Z steps
  // back by 1.
  e.ZV = e.ZV * -0.2f;
  e.Z += e.ZV;
  return true;
}

object_main* make_efx(object_main& e, int spc) {
  return e.parent != nullptr ? e.parent->create_main(EFX, spc) : nullptr;
}

void place_along(object_main& fx, const object_main& e, float angle, float dist) {
  fx.X = e.X + fcos(angle) * dist;
  fx.Y = e.Y + fsin(angle) * dist;
}

object_chr* camera_of(object_main& e) {
  game_main* play = e.parent;
  return (play != nullptr && play->camera.built()) ? &play->cam() : nullptr;
}

void distort_screen(object_main& e, int frames) {
  if (e.parent != nullptr) e.parent->spawn_screen_efx(e.X, e.Y, frames);
}

// A fire of the burning phase and of the final blast: blend 1, or 0 on one chance in three.
void fire_blend(object_main& fire) { fire.blend_kind = rnd::rand() % 3 == 2 ? 0 : 1; }

// ---- explode_enemy, one block per phase ----

void wreck_first_frame(object_main& e, const explosion_params& rec) {
  const bool rides = rec.rides_carrier == 1;
  // Direction and speed come from the velocity at death, with the speed raised 1.8 times.
  // drift_wreck then keeps both.
  e.drift_angle = angle_to(0.0f, 0.0f, e.XV, e.YV);
  e.drift_speed = fsqrt(e.XV * e.XV + e.YV * e.YV) * 1.8f;

  // hit_r 100 gives (100-4)/8 = 12 fragments; small enemies get at least 4 and large ones at most
  // 32.
  const int n = clamp_int(4, trunc_int((e.hit_r - 4.0f) / 8.0f), 32);
  float b = random_angle();
  for (int i = 0; i < n; ++i) {
    object_main* f = make_efx(e, EFX_FRAG);
    if (f == nullptr) continue;
    // Fragments sit evenly around a full turn, all turned together by the random base b.
    const float u = wrap_angle(two_pi_f * static_cast<float>(i) / static_cast<float>(n) + b);
    const float a = static_cast<float>(rand_size(e)) * 0.4f + e.hit_r * 0.1f;
    place_along(*f, e, u, a);
    f->Z = e.Z - 1.5f;
    f->proj_mode = 1;
    // ZV ranges from -1.0 to -5.95, opposite in sign to the +0.2 per frame the wreck gains in
    // drift_wreck.
    f->ZV = static_cast<float>(-(rnd::rand() % 100) - 20) * 0.05f;
    f->ANGLE = u;
    f->SCALE = clamp_f(0.0f, static_cast<float>(rand_size(e)) / 64.0f, 1.0f) + 0.5f;
    f->blend_kind = 0;
    f->SPEED = (a / 16.0f + 6.0f) / e.SCALE;
    f->target = e.target;
  }

  if (rec.full_blast == 1) {
    // hit_r 48 gives 4 + 4 = 8 shells; hit_r below 16 lowers the count below 4.
    const int w = 4 + trunc_int((e.hit_r - 16.0f) / 8.0f);
    b = random_angle();
    for (int i = 0; i < w; ++i) {
      object_main* s = make_efx(e, EFX_EXP_SHELL);
      if (s == nullptr) continue;
      const float angle = two_pi_f * static_cast<float>(i) / static_cast<float>(w) + b;
      const float dist = static_cast<float>(rand_size(e)) * 0.2f + e.hit_r * 0.4f;
      place_along(*s, e, angle, dist);
      s->Z = e.Z - 16.0f;
      s->proj_mode = 1;
      s->ZV = static_cast<float>(-(rnd::rand() % 60) - 80) * 0.04f;
      s->ANGLE = angle;
      s->SPEED = e.hit_r / 128.0f + dist / 192.0f + 1.0f;
      s->SCALE = clamp_f(0.0f, static_cast<float>(rand_size(e)) / 128.0f, 1.0f) + 0.5f;
      s->target = e.target;
      s->main_aux16 = e.main_aux16;
    }

    // hit_r 48 gives 48/24 + 5 = 7 fires.
    const int k = trunc_int(e.hit_r) / 24 + 5;
    b = random_angle();
    for (int i = 0; i < k; ++i) {
      object_main* f = make_efx(e, EFX_EXP_FIRE);
      if (f == nullptr) continue;
      const float o = two_pi_f * static_cast<float>(i) / static_cast<float>(k) + b;
      const float c = static_cast<float>(rand_size(e)) * 2.0f + e.hit_r * 0.3f;
      place_along(*f, e, o, c);
      f->proj_mode = 1;
      f->ANGLE = o;
      // Subtracting ID%32 thousandths staggers the fires' depths by their ids.
      f->Z = e.Z - 0.15f - static_cast<float>(f->ID % 32) * 0.001f;
      f->blend_kind = 1;
      const float d = clamp_f(0.0f, static_cast<float>(rand_size(e)) / 48.0f, 3.0f) + 0.5f;
      f->SCALE = rides ? d * 1.5f : d;
      f->SPEED = c / 16.0f / d;
      // Rolls of 2, 3 or 4 out of five switch a fire to blend 0 and push it 0.3 deeper, so about
      // three fires in five.
      if (rnd::rand() % 5 > 1) {
        f->blend_kind = 0;
        f->Z += 0.3f;
      }
    }

    if (object_main* flash = make_efx(e, EFX_FLASH_BIG)) {
      flash->X = e.X;
      flash->Y = e.Y;
      flash->Z = e.Z + 1.0f;
      flash->SCALE = e.hit_r / 16.0f;
    }

    // Screen distortion and camera shake happen only when killed is 1. The shake strength is 16
    // for three or more frames, else 8.
    if (e.killed == 1) {
      if (rec.distortion_frames > 0) distort_screen(e, rec.distortion_frames);
      if (rec.shake_frames > 0) {
        camera_shake(camera_of(e), rec.shake_frames >= 3 ? 16.0f : 8.0f, 1.0f, rec.shake_frames);
      }
    }
    e.MODE = 1;
    e.CNT = 0;
    // A non-riding full blast with fewer than 10 fall frames skips burning. Because explode_enemy
    // tests MODE 3 after MODE 1, wreck_fade then starts in this same frame.
    if (rec.fall_frames < 10 && !rides) e.MODE = 3;
  } else {
    b = random_angle();
    for (int i = 0; i < 3; ++i) {
      object_main* f = make_efx(e, EFX_EXP_FIRE);
      if (f == nullptr) continue;
      const float angle = two_pi_f * static_cast<float>(i) / 3.0f + b;
      const float a = static_cast<float>(rand_size(e)) * 0.8f + e.hit_r * 0.4f;
      place_along(*f, e, angle, a);
      f->proj_mode = 1;
      f->SPEED = a / 64.0f;
      f->Z = e.Z - 0.15f;
      f->ANGLE = angle;
      f->blend_kind = 1;
      f->SCALE = clamp_f(0.0f, static_cast<float>(rand_size(e)) / 32.0f, 4.0f) + 0.5f;
    }
    e.CNT = 0;
    // Without a full blast, riding wrecks go to MODE 4 and the rest start fading at once.
    e.MODE = rides ? 4 : 3;
  }

  if (object_main* ring = make_efx(e, EFX_EXP_02)) {
    ring->X = e.X;
    ring->Y = e.Y;
    ring->Z = e.Z - 0.2f;
    ring->proj_mode = 1;
    ring->hit_r = e.hit_r;
    ring->FT2 = e.hit_r;
  }
  enemy_play_sound(e, e.explosion_sound, 1.0f);
  if (!rides) {
    // Non-riding wrecks spin at ±0.006 to ±0.015 radians a frame: rand%10+5 gives 5 to 14
    // thousandths, plus one thousandth.
    const float sign = rnd::rand() % 2 == 0 ? -1.0f : 1.0f;
    const float spin = static_cast<float>(rnd::rand() % 10 + 5) * 0.001f + 0.001f;
    e.turn = sign * spin;
  }
}

void wreck_burning(object_main& e, const explosion_params& rec) {
  const bool rides = rec.rides_carrier == 1;
  e.CNT += 1;
  // A fire every eighth frame, with a blast sound on one chance in eight of those frames.
  if (e.CNT % 8 == 0) {
    if (object_main* f = make_efx(e, EFX_EXP_FIRE)) {
      const float angle = random_angle();
      const float dist = static_cast<float>(rnd::rand() % 10) * 0.11f * e.hit_r + 8.0f;
      place_along(*f, e, angle, dist);
      f->proj_mode = 1;
      f->ANGLE = angle;
      f->Z = e.Z - 0.15f - static_cast<float>(f->ID % 128) * 0.0001f;
      // The +1 keeps the modulus at least 1 for hit_r below 64.
      f->SPEED = static_cast<float>(rnd::rand() % (trunc_int(e.hit_r) / 64 + 1)) + e.hit_r / 64.0f;
      const float s = static_cast<float>(rnd::rand() % 40 + 40) * 0.01f;
      f->SCALE = rides ? s * 1.5f : s;
      fire_blend(*f);
    }
    if (rnd::rand() % 8 == 0) enemy_play_sound(e, SOUND_BOMB_00, 0.7f);
  }

  if (!rides) {
    if (e.bright > 0.5f) e.bright -= 0.005f;
    // Touching the ground ends the fall at once.
    if (drift_wreck(e, 0.999f, 8.0f)) e.CNT = rec.fall_frames + 1;
  }

  // The wreck bursts after fall_frames. A bounce also triggers it in the same frame, since this
  // check follows drift_wreck. It makes hit_r/20 big fires and hit_r/10 small ones.
  if (e.CNT > rec.fall_frames) {
    const int whole = trunc_int(e.hit_r);
    const int big = whole / 20;
    for (int i = 0; i < big; ++i) {
      object_main* f = make_efx(e, EFX_EXP_FIRE_BIG);
      if (f == nullptr) continue;
      f->X = e.X;
      f->Y = e.Y;
      f->Z = e.Z - 0.1f;
      // The angle steps by a tenth of the size while only a twentieth as many fires are made:
      // hit_r 40 gives two big fires, at 0 and a quarter turn. The loop runs only when whole is 20
      // or more, so whole/10 is at least 2 here.
      f->ANGLE = static_cast<float>(i) * two_pi_f / static_cast<float>(whole / 10);
      f->SPEED = e.hit_r / 5.0f;
      f->XV = fcos(f->ANGLE) * f->SPEED;
      f->YV = fsin(f->ANGLE) * f->SPEED;
    }
    const int small = whole / 10;
    for (int i = 0; i < small; ++i) {
      object_main* f = make_efx(e, EFX_EXP_FIRE);
      if (f == nullptr) continue;
      const float angle = random_angle();
      const float dist = e.hit_r * (static_cast<float>(rnd::rand() % 10) * 0.11f) + 8.0f;
      place_along(*f, e, angle, dist);
      f->proj_mode = 1;
      f->ANGLE = angle;
      f->Z = e.Z - 0.15f - static_cast<float>(f->ID % 128) * 0.0001f;
      f->SPEED = static_cast<float>(rnd::rand() % (whole / 32 + 1)) + e.hit_r / 32.0f;
      const float s = static_cast<float>(rnd::rand() % 100 + 100) * 0.01f * proj_at_depth(e.Z);
      f->SCALE = rides ? s * 1.5f : s;
      fire_blend(*f);
    }
    enemy_play_sound(e, SOUND_BOMB_SHELL, 1.0f);
    // CNT restarts for the next phase. A MODE 3 set here is picked up by wreck_fade in the same
    // frame.
    e.MODE = rides ? 4 : 3;
    e.CNT = 0;
  }

  if (!rides) e.rot = wrap_angle(e.rot + e.turn);
}

void wreck_fade(object_main& e, const explosion_params& rec) {
  e.CNT += 1;
  drift_wreck(e, 0.9f, 4.0f);
  if (rec.rides_carrier != 1) e.rot = wrap_angle(e.rot + e.turn);
  // Starting from alpha 1, a step of 0.05 per frame drops below 0.01 after 20 frames.
  e.alpha -= 0.05f;
  if (e.alpha < 0.01f) e.set_object_state(GRAVE);
}

// A wreck on its map layer: scrolls with it, smokes, and goes once past the sink limit.
void wreck_riding(object_main& e, const explosion_params& rec) {
  // Riding wrecks add their carrier's YV every frame, so they scroll with the map layer.
  if (const object_chr* carrier = enemy_carrier(e)) e.Y += carrier->YV;
  if (e.MODE > 0) {
    // At CNT 1 both lines run, so the smoke interval starts at 19 and grows by one at CNT 21, 41
    // and so on. Smoke comes out on frames divisible by it up to CNT 359. The max guards the
    // modulus on a frame where CNT is still 0 and FF1 is unset.
    if (e.CNT == 1) e.FF1 = 18;
    if (e.CNT % 20 == 1) e.FF1 += 1;
    const int interval = std::max(1, e.FF1);
    if (e.CNT <= 359 && e.CNT % interval == 0) {
      if (object_main* s = make_efx(e, EFX_014)) {
        s->proj_mode = 1;
        const float angle = random_angle();
        const float dist = static_cast<float>(rand_size(e)) + e.hit_r * 0.5f;
        place_along(*s, e, angle, dist);
        s->Z = e.Z - 1.0f;
        s->ZV = -1.0f;
        s->SCALE = static_cast<float>(rnd::rand() % 10) * 0.1f + 1.0f;
        s->ANGLE = random_angle();
        s->blend_kind = 0;
        s->SPEED = static_cast<float>(rnd::rand() % 20) * 0.1f;
        s->link2 = e.link2;
        s->target = e.target;
      }
    }
  }
  // The wreck stays until its Y scrolls past sink_limit.
  if (rec.sink_limit < e.Y) e.set_object_state(GRAVE);
}

// ---- destroy_boss ----

void kill_enemy_bullets(game_main* play) {
  if (play == nullptr || !play->bullet_enemy_pool.built()) return;
  // Only LIVE bullets are ended; the others keep their state.
  for (object_main& b : play->bullet_enemy_pool) {
    if (b.STATE == LIVE) b.set_object_state(DEATH);
  }
}

float boss_fire_distance(object_main& boss) {
  // hit_r 50 gives 0.8 times 0 to 49, plus 20, so 20 to 59.2.
  return static_cast<float>(rand_size(boss)) * 0.8f + boss.hit_r * 0.4f;
}

// Five fires round the boss turned by one random angle.
void boss_five_fires(object_main& boss, float scale_factor) {
  const float b = random_angle();
  for (int i = 0; i < 5; ++i) {
    object_main* f = make_efx(boss, EFX_EXP_FIRE);
    if (f == nullptr) continue;
    const float angle = two_pi_f * static_cast<float>(i) / 5.0f + b;
    const float dist = boss_fire_distance(boss);
    place_along(*f, boss, angle, dist);
    f->proj_mode = 1;
    f->SPEED = dist / 32.0f + 4.0f;
    f->Z = boss.Z - 0.15f;
    f->ANGLE = angle;
    f->blend_kind = 0;
    f->SCALE =
        proj_at_depth(boss.Z) * (static_cast<float>(rnd::rand() % 10) * 0.1f + 0.5f) * scale_factor;
  }
}

void boss_blast_sound(object_main& boss) {
  enemy_play_sound(boss, rnd::rand() % 3 == 2 ? SOUND_BOMB_01 : SOUND_BOMB_00, 1.0f);
}

void boss_first_frame(object_main& boss) {
  game_main* play = boss.parent;
  object_main* player = enemy_player(boss);
  // The play state gets 480 guard frames and the player's hit flags are cleared. A FR_SHIELD
  // friend linked to the player is placed just in front of the boss.
  if (play != nullptr) play->guard_timer = BOSS_GUARD_FRAMES;
  if (player != nullptr) player->hit_flags = 0;
  if (play != nullptr) {
    if (object_main* shield = play->create_main(FRIEND, FR_SHIELD)) {
      shield->X = boss.X;
      shield->Y = boss.Y;
      shield->Z = boss.Z - 0.1f;
      shield->link = player;
    }
  }
  if (object_main* m = make_efx(boss, EFX_BOSS_EXP_MAIN)) {
    m->X = boss.X;
    m->Y = boss.Y;
    m->Z = boss.Z + 0.1f;
    m->link = &boss;
    m->FT1 = boss.hit_r;
  }
  if (object_main* s = make_efx(boss, EFX_BOSS_EXP_SONIC)) {
    s->X = boss.X;
    s->Y = boss.Y;
    s->Z = boss.Z - 0.2f;
    s->link = &boss;
  }

  const int r = rnd::rand() % 12;
  for (int k = 0; k < 12; ++k) {
    object_main* s = make_efx(boss, EFX_BOSS_EXP_SUB);
    if (s == nullptr) continue;
    // Twelve sub-explosions a twelfth of a turn apart, each jittered by -0.25 to +0.2 radians. The
    // whole set is turned by r*0.5 for r in 0 to 11.
    const float g = wrap_angle(two_pi_f * static_cast<float>(k) / 12.0f +
                               static_cast<float>(rnd::rand() % 10 - 5) * 0.05f +
                               static_cast<float>(r) * 0.5f);
    const float v = boss.hit_r * 0.75f * (static_cast<float>(rnd::rand() % 10) * 0.12f) + 8.0f;
    place_along(*s, boss, g, v);
    s->SPEED = v;
    s->link = &boss;
    s->ANGLE = g;
    // All twelve share one depth offset, taken from the boss's id rather than their own.
    s->Z = boss.Z - 0.5f - static_cast<float>(boss.ID % 128) * 0.001f;
    // Start counts are staggered in steps of 8: k 0 gives 8, k 1 gives 48, k 2 gives 24.
    s->CNT = ((17 + 13 * k) % 8) * 8;
  }

  // The shells' angles step by a quarter of the size but there are sixteen more of them,
  // so they go past a full turn. A size below 4 steps by a whole turn.
  const int t = trunc_int(boss.hit_r * 0.25f);
  const float b = random_angle();
  for (int i = 0; i < t + 16; ++i) {
    object_main* s = make_efx(boss, EFX_EXP_SHELL);
    if (s == nullptr) continue;
    // hit_r 64 gives t = 16 and 32 shells, each a sixteenth of a turn apart, so they circle twice.
    const float angle = two_pi_f * static_cast<float>(i) / static_cast<float>(std::max(1, t)) + b;
    const float dist = static_cast<float>(rand_size(boss)) * 0.8f + boss.hit_r * 0.5f;
    place_along(*s, boss, angle, dist);
    s->proj_mode = 1;
    s->Z = boss.Z - 16.0f;
    s->ZV = static_cast<float>(-(rnd::rand() % 60) - 80) * 0.04f;
    s->ANGLE = angle;
    s->SPEED = boss.hit_r / 128.0f + dist / 100.0f + 1.0f;
    s->SCALE = clamp_f(0.0f, static_cast<float>(rand_size(boss)) / 128.0f, 1.0f) + 0.5f;
    s->target = boss.target;
    s->main_aux16 = boss.main_aux16;
  }

  camera_shake(camera_of(boss), 16.0f, 24.0f, 20);
  boss.turn = boss.ANGLE;
  // MODE 1 with CNT 0 lets boss_explosions run in this same frame, starting from CNT 1.
  boss.MODE = 1;
  boss.CNT = 0;
}

void boss_explosions(object_main& boss) {
  boss.CNT += 1;
  // Every eighth frame brings five fires; while CNT is below 120 it also brings a blast sound and
  // a camera shake.
  if (boss.CNT % 8 == 0) {
    boss_five_fires(boss, 1.0f);
    if (boss.CNT < 120) {
      boss_blast_sound(boss);
      camera_shake(camera_of(boss), 16.0f, 8.0f, 20);
    }
  }
  // At CNT 90 a warning sound plays and every live enemy bullet is ended.
  if (boss.CNT == 90) {
    enemy_play_sound(boss, SOUND_SIGN_01, 1.0f);
    kill_enemy_bullets(boss.parent);
  }
  // At CNT 181 the boss moves to the MODE 2 pause, whose counter in destroy_boss starts in this
  // same frame.
  if (boss.CNT > 180) {
    boss.MODE = 2;
    boss.CNT = 0;
  }
}

void boss_big_blast(object_main& boss) {
  boss.CNT += 1;
  // Runs for one frame only: it ends bullets again and rings 64 fires evenly. It then sets MODE 4,
  // so boss_end runs in the same frame.
  kill_enemy_bullets(boss.parent);
  for (int i = 0; i < 64; ++i) {
    const float angle = two_pi_f * static_cast<float>(i) / 64.0f;
    object_main* f = make_efx(boss, EFX_EXP_FIRE);
    if (f == nullptr) continue;
    const float dist = boss_fire_distance(boss);
    place_along(*f, boss, angle, dist);
    f->proj_mode = 1;
    f->SPEED = dist / 8.0f + 4.0f;
    f->Z = boss.Z - 0.15f;
    f->ANGLE = angle;
    f->blend_kind = 0;
    f->SCALE = static_cast<float>(rnd::rand() % 10) * 0.05f + 2.0f;
  }
  enemy_play_sound(boss, SOUND_BOMB_BOSS, 1.0f);
  boss.MODE = 4;
  boss.CNT = 0;
  camera_shake(camera_of(boss), 24.0f, 24.0f, 30);
  distort_screen(boss, 30);
}

void boss_end(object_main& boss) {
  boss.CNT += 1;
  // Alpha falls 0.02 a frame after CNT 180, so from 1 it drops below 0 around CNT 231, before
  // GRAVE at 241.
  if (boss.CNT > 180) boss.alpha -= 0.02f;
  if (boss.CNT % 4 == 0 && boss.CNT < 180) {
    boss_five_fires(boss, 0.6f);
    if (rnd::rand() % 4 == 0) boss_blast_sound(boss);
  }
  if (boss.CNT == 180) {
    // The first ring count is 0, so only 32 fires at speed 16 and 64 at speed 24 are made.
    static constexpr int ring_counts[3] = {0, 32, 64};
    static constexpr float ring_speeds[3] = {8.0f, 16.0f, 24.0f};
    for (int r = 0; r < 3; ++r) {
      const float b = random_angle();
      for (int i = 0; i < ring_counts[r]; ++i) {
        object_main* f = make_efx(boss, EFX_EXP_FIRE);
        if (f == nullptr) continue;
        const float angle = two_pi_f * static_cast<float>(i) / static_cast<float>(ring_counts[r]) + b;
        const float dist = boss_fire_distance(boss);
        place_along(*f, boss, angle, dist);
        f->proj_mode = 1;
        f->SPEED = ring_speeds[r];
        f->Z = boss.Z - 0.15f;
        f->ANGLE = angle;
        f->blend_kind = 0;
        f->SCALE = static_cast<float>(rnd::rand() % 10) * 0.05f + 2.0f;
      }
    }
    if (object_main* flash = make_efx(boss, EFX_FLASH_BIG)) {
      flash->X = boss.X;
      flash->Y = boss.Y;
      flash->Z = boss.Z + 1.0f;
      flash->SCALE = proj_at_depth(boss.Z) * 8.0f;
    }
    enemy_play_sound(boss, SOUND_BOMB_02, 1.0f);
    camera_shake(camera_of(boss), 16.0f, 24.0f, 30);
    distort_screen(boss, 10);
  }
  // On every fourth frame from CNT 4 to 56, the player is pushed 2 units along the line from the
  // boss, jittered by up to ±1.4 radians.
  if (boss.CNT % 4 == 0 && boss.CNT < 60) {
    if (object_main* player = enemy_player(boss)) {
      const float a = angle_to(boss.X, boss.Y, player->X, player->Y) +
                      static_cast<float>(rnd::rand() % 15 - 7) * 0.2f;
      player->X += fcos(a) * 2.0f;
      player->Y += fsin(a) * 2.0f;
    }
  }
  if (boss.CNT > 240) boss.set_object_state(GRAVE);
}

}  // namespace

explosion_params make_explosion(int fall_frames, float sink_limit, int full_blast,
                                int rides_carrier, int distortion_frames, int shake_frames) {
  // reset() supplies the defaults; the six arguments then overwrite their own fields.
  explosion_params p;
  p.reset();
  p.fall_frames = fall_frames;
  p.sink_limit = sink_limit;
  p.full_blast = full_blast;
  p.rides_carrier = rides_carrier;
  p.distortion_frames = distortion_frames;
  p.shake_frames = shake_frames;
  return p;
}

void explode_enemy(object_main& e, explosion_params rec) {
  if (e.MODE == 0) wreck_first_frame(e, rec);
  if (e.MODE == 1) wreck_burning(e, rec);
  if (e.MODE == 3) wreck_fade(e, rec);
  if (e.MODE == 4) e.CNT += 1;
  // Riding wrecks also run wreck_riding on every DEATH frame, whatever their MODE.
  if (rec.rides_carrier == 1 && e.STATE == DEATH) wreck_riding(e, rec);
}

void destroy_boss(object_main& boss) {
  if (boss.MODE == 0) boss_first_frame(boss);
  if (boss.MODE == 1) boss_explosions(boss);
  if (boss.MODE == 2) {
    // MODE 2 is a pause: at CNT 61 it moves to MODE 3, whose big blast runs in the same frame.
    boss.CNT += 1;
    if (boss.CNT >= 61) {
      boss.CNT = 0;
      boss.MODE = 3;
    }
  }
  if (boss.MODE == 3) boss_big_blast(boss);
  if (boss.MODE == 4) boss_end(boss);

  // Brightness falls by 0.005 a frame until it is about 0.2.
  if (boss.bright > 0.2f) boss.bright -= 0.005f;
  if (boss.MODE >= 1) {
    // From MODE 1 on, the boss slides one unit a frame toward the origin. On each fourth CNT it
    // also jumps 4 to 9.9 units in a random direction.
    boss.turn = angle_to(boss.X, boss.Y, 0.0f, 0.0f);
    boss.X += fcos(boss.turn);
    boss.Y += fsin(boss.turn);
    if (boss.CNT % 4 == 0) {
      const float a = static_cast<float>(rnd::rand() % 628) * 0.01f;
      const float d = static_cast<float>(rnd::rand() % 60) * 0.1f + 4.0f;
      boss.X += fcos(a) * d;
      boss.Y += fsin(a) * d;
    }
  }
}
