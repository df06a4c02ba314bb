/*
 * Drives the death sequence of an enemy through explode_enemy, and of a boss through destroy_boss.
 * Each test builds a wreck already in DEATH, feeds it one explosion_params record call after call,
 * and checks MODE, timing, effect counts and how many random draws each step takes. The draw-count
 * constants below add up what one size-48 wreck spends per ring, so any change to the draw order
 * or count shows up as a mismatch. killed separates a kill by damage (1) from a scripted one (0);
 * only the former adds the shake draw and the screen effects.
 */
#include "enemies/enemy_death.h"
#include "../support/enemy_fixture.h"
#include "objects/efx.h"
#include "objects/hud.h"

namespace {

// make_wreck and calls_until_grave both work on wrecks whose STATE is set to DEATH directly, so
// the next explode_enemy call is the wreck's first DEATH call.
class death_test : public enemy_fixture {
 protected:
  // A wreck in its first DEATH call, size 48, drifting right.
  object_main* make_wreck(int killed, float size = 48.0f) {
    // Size defaults to 48, which is the size the DEBRIS, SHELLS and FIRES counts below assume.
    object_main* e = make_enemy(TK_ST_00_MID_01, 0.0f, 0.0f, size);
    e->STATE = DEATH;
    e->killed = killed;
    e->XV = 2.0f;
    e->explosion_sound = 8;
    return e;
  }
  // Calls until GRAVE; the number of calls and the draws made.
  static int calls_until_grave(object_main& e, const explosion_params& rec, int limit,
                               uint64_t* draws = nullptr) {
    // The draw count is taken once before the loop, so the result covers every call up to and
    // including the one that reaches GRAVE. A return of -1 means the limit ran out, which fails
    // the EXPECT_GT and EXPECT_EQ checks.
    const uint64_t before = rnd::draw_count();
    for (int n = 1; n <= limit; ++n) {
      explode_enemy(e, rec);
      if (e.STATE == GRAVE) {
        if (draws != nullptr) *draws = rnd::draw_count() - before;
        return n;
      }
    }
    return -1;
  }
};

// Size 48: 5 debris, 8 shells, 7 fires; each ring draws its turn once.
constexpr uint64_t DEBRIS = 1 + 5 * 3;
// Each ring is one shared turn draw plus three per item; PUFFS spend two per item.
constexpr uint64_t SHELLS = 1 + 8 * 3;
constexpr uint64_t FIRES = 1 + 7 * 3;
constexpr uint64_t PUFFS = 1 + 3 * 2;
// From the rows below, SPIN is added only to the falling forms and never to the riding ones.
constexpr uint64_t SPIN = 2;

TEST_F(death_test, first_call_draws_by_wreck_form) {
  struct row {
    const char* name;
    explosion_params rec;
    int killed;
    uint64_t draws;
    int mode_after;
  };
  // The last make_explosion argument is the shake. It adds one draw only when killed is 1, so the
  // script-kill row is the same as plain full falling. The row whose first argument is 2 is
  // already in MODE 3 after one call.
  const row rows[] = {
      {"full falling", make_explosion(60, 424.0f, 1, 0, 0, 0), 1, DEBRIS + SHELLS + FIRES + SPIN, 1},
      {"full falling, shake", make_explosion(20, 0.0f, 1, 0, 0, 4), 1, DEBRIS + SHELLS + FIRES + 1 + SPIN, 1},
      {"full falling, shake, script kill", make_explosion(20, 0.0f, 1, 0, 0, 4), 0, DEBRIS + SHELLS + FIRES + SPIN, 1},
      {"full, short fall", make_explosion(2, 424.0f, 1, 0, 0, 0), 1, DEBRIS + SHELLS + FIRES + SPIN, 3},
      {"small falling", make_explosion(20, 424.0f, 0, 0, 0, 0), 1, DEBRIS + PUFFS + SPIN, 3},
      {"small riding", make_explosion(20, 10000.0f, 0, 1, 0, 0), 1, DEBRIS + PUFFS, 4},
      {"full riding", make_explosion(20, 10000.0f, 1, 1, 0, 1), 1, DEBRIS + SHELLS + FIRES + 1, 1},
  };
  for (const row& r : rows) {
    object_main* e = make_wreck(r.killed);
    EXPECT_EQ(draws_of([&] { explode_enemy(*e, r.rec); }), r.draws) << r.name;
    EXPECT_EQ(e->MODE, r.mode_after) << r.name;
    // Frees the slot so the next row's make_wreck does not fill the pool.
    e->STATE = EMPTY;
  }
}

TEST_F(death_test, small_blast_fades_to_grave_in_its_twentieth_call_without_revenge_phase) {
  object_main* e = make_wreck(1);
  const explosion_params rec = make_explosion(20, 424.0f, 0, 0, 0, 0);
  explode_enemy(*e, rec);
  EXPECT_EQ(e->MODE, 3);
  // The first call leaves alpha at 0.95. With 20 calls of fade in all, 19 more calls remain before
  // GRAVE.
  EXPECT_FLOAT_EQ(e->alpha, 0.95f);  // the fade starts in the first call
  EXPECT_EQ(calls_until_grave(*e, rec, 100), 19);
}

TEST_F(death_test, full_falling_wreck_timeline_and_draws) {
  object_main* e = make_wreck(1);
  const explosion_params rec = make_explosion(60, 424.0f, 1, 0, 0, 0);
  uint64_t draws = 0;
  // Burning calls 1..61 (the blast at CNT 61), then a 20-call fade from call 61.
  EXPECT_EQ(calls_until_grave(*e, rec, 200, &draws), 80);
  // Seven burning fires (5 draws and a sound draw each), four fires of the final blast.
  EXPECT_EQ(draws, DEBRIS + SHELLS + FIRES + SPIN + 7 * 6 + 4 * 5);
  EXPECT_EQ(efx_count(EFX_EXP_FIRE_BIG), 2);
  EXPECT_LT(e->bright, 1.0f);
  EXPECT_EQ(e->MODE, 0);
}

TEST_F(death_test, a_wreck_that_reaches_the_ground_bursts_at_once_and_bounces) {
  object_main* e = make_wreck(1);
  const explosion_params rec = make_explosion(120, 424.0f, 1, 0, 0, 0);
  explode_enemy(*e, rec);  // first call, burning starts
  // Z is placed just short of screen_depth + 640 and moving deeper, so the next call touches
  // ground. That call switches to MODE 3 and reverses ZV.
  e->Z = screen_depth + 640.0f - 8.0f;
  e->ZV = 1.0f;
  explode_enemy(*e, rec);
  EXPECT_EQ(e->MODE, 3);
  EXPECT_LT(e->ZV, 0.0f);
}

TEST_F(death_test, riding_wreck_smokes_every_nineteen_then_sinks) {
  object_main* e = make_wreck(0);
  object_main* carrier = make_live_enemy(TK_NONE);
  carrier->YV = 1.0f;
  e->link2 = carrier;
  const explosion_params rec = make_explosion(20, 300.0f, 0, 1, 0, 0);
  explode_enemy(*e, rec);
  EXPECT_EQ(e->MODE, 4);
  // FF1 holds the first smoke interval.
  EXPECT_EQ(e->FF1, 19);
  int smoke_calls[4] = {};
  int found = 0;
  // The loop starts at 2 because call 1 was made above, and it records the first four calls that
  // add an EFX_014.
  for (int n = 2; n <= 80 && found < 4; ++n) {
    const int before = efx_count(EFX_014);
    explode_enemy(*e, rec);
    if (efx_count(EFX_014) > before) smoke_calls[found++] = n;
  }
  // The interval is 19 for CNT 1..20, 20 for 21..40, 21 for 41..60, 22 for 61..80.
  EXPECT_EQ(smoke_calls[0], 19);
  EXPECT_EQ(smoke_calls[1], 40);
  EXPECT_EQ(smoke_calls[2], 42);
  EXPECT_EQ(smoke_calls[3], 66);
  // It scrolls with its carrier and goes at the sink limit.
  int n = 0;
  while (e->STATE == DEATH && n < 400) {
    explode_enemy(*e, rec);
    ++n;
  }
  EXPECT_EQ(e->STATE, GRAVE);
  // 300 is make_explosion's second argument. GRAVE comes within two units past it while the
  // carrier scrolls the wreck at 1 per call.
  EXPECT_GT(e->Y, 300.0f);
  EXPECT_LT(e->Y, 302.0f);
}

TEST_F(death_test, distortion_and_shake_only_for_a_kill_by_damage) {
  const explosion_params rec = make_explosion(60, 0.0f, 1, 0, 4, 8);
  object_main* scripted = make_wreck(0);
  explode_enemy(*scripted, rec);
  // The scripted kill (killed 0) adds no screen effect and leaves the camera's FF1 at 0. The
  // damage kill sets FF1 to the last argument, 8.
  EXPECT_EQ(hud_count(HUD_SCREEN_EFX), 0);
  EXPECT_EQ(play.cam().FF1, 0);

  object_main* killed = make_wreck(1);
  explode_enemy(*killed, rec);
  EXPECT_EQ(hud_count(HUD_SCREEN_EFX), 1);
  EXPECT_EQ(play.cam().FF1, 8);
  EXPECT_FLOAT_EQ(play.cam().FT1, 16.0f);
  EXPECT_FLOAT_EQ(play.cam().FT2, 1.0f);
}

TEST_F(death_test, a_size_below_one_does_not_divide_by_zero) {
  // Sizes 0 and 0.5 are both below one. Each must still reach GRAVE within its call limit.
  object_main* e = make_wreck(1, 0.0f);
  const explosion_params rec = make_explosion(20, 424.0f, 1, 0, 0, 0);
  EXPECT_GT(calls_until_grave(*e, rec, 200), 0);
  object_main* b = make_wreck(1, 0.5f);
  for (int n = 0; n < 500 && b->STATE == DEATH; ++n) destroy_boss(*b);
  EXPECT_EQ(b->STATE, GRAVE);
}

TEST_F(death_test, boss_destruction_timeline) {
  object_main* player = make_player(0.0f, 300.0f);
  object_main* boss = make_wreck(1, 64.0f);
  auto live_bullet = [&] {
    object_main* b = play.create_main(BULLETENEMY, 0);
    b->STATE = LIVE;
    return b;
  };
  // A second bullet is made only after the first one clears, so second_clear measures the next
  // clearing.
  object_main* b1 = live_bullet();
  int shields = 0;
  int first_clear = -1;
  int second_clear = -1;
  object_main* b2 = nullptr;
  int grave_call = -1;
  for (int call = 1; call <= 600; ++call) {
    destroy_boss(*boss);
    if (call == 1) {
      // On call 1 the boss sets guard_timer to 480 and clears the player's hit_flags. It also
      // starts 12 sub blasts and two rings of 16 shells.
      EXPECT_EQ(play.guard_timer, 480);
      EXPECT_EQ(player->hit_flags, 0);
      shields = count_live(play.friend_pool, 3);
      EXPECT_EQ(efx_count(EFX_BOSS_EXP_SUB), 12);
      EXPECT_EQ(efx_count(EFX_EXP_SHELL), 16 + 16);
    }
    if (first_clear < 0 && b1->STATE == DEATH) {
      first_clear = call;
      b2 = live_bullet();
    }
    if (second_clear < 0 && b2 != nullptr && b2->STATE == DEATH) second_clear = call;
    if (boss->STATE == GRAVE) {
      grave_call = call;
      break;
    }
  }
  EXPECT_EQ(shields, 1);
  EXPECT_EQ(first_clear, 90);
  EXPECT_EQ(second_clear, 241);
  // GRAVE comes on call 481, one call after the 480 set on guard_timer. Alpha and bright have
  // faded by then.
  EXPECT_EQ(grave_call, 481);
  EXPECT_LT(boss->alpha, 0.2f);
  EXPECT_NEAR(boss->bright, 0.2f, 0.006f);
}

TEST_F(death_test, boss_first_call_draws) {
  make_player();
  object_main* boss = make_wreck(1, 64.0f);
  // Offset 1, 12 subs x 2, the shell turn and 32 shells x 3, the camera's unused draw.
  EXPECT_EQ(draws_of([&] { destroy_boss(*boss); }), 1u + 24u + 1u + 96u + 1u);
  EXPECT_EQ(boss->MODE, 1);
  EXPECT_EQ(boss->CNT, 1);
}

}  // namespace
