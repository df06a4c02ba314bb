// The homing missile: its set-up from the launcher's values, when it can be shot, its
// homing window, speed-up, smoke, depth and the single burst of its death.
#include "../support/stage1_fixture.h"
#include "enemies/enemy_kinds.h"
#include "enemies/enemy_parts.h"
#include "objects/bullet_enemy.h"
#include "objects/efx.h"
#include "play_state/hits.h"

namespace {

// launch copies these values into the missile's FF and FT fields, the way the pod would.
struct flight {
  float z;            // launch depth
  int start, end;     // homing window
  // turn is the most the angle may change in one step, top is the speed cap, and accel is the
  // speed added per step.
  float turn, top, accel;
  int hit_points;
};

class missile_fixture : public stage1_fixture {
 protected:
  // A missile launched by a pod-like launcher the way the stage-5 pod does it.
  object_main* launch(const flight& f, float angle = -pi_f / 2.0f) {
    // The missile is spawned as a part of this live launcher, which stays in a member so it lives
    // as long as the test.
    launcher = make_live_enemy(TK_ST_00_MID_01, 0.0f, -100.0f);
    object_main* m = spawn_enemy_part(*launcher, launcher, TK_ST_05_151, 0);
    EXPECT_NE(m, nullptr);
    m->X = 0.0f;
    m->Y = -100.0f;
    m->Z = f.z;
    m->ANGLE = angle;
    m->SPEED = 3.0f;
    m->FF2 = f.start;
    m->FF3 = f.end;
    m->FF4 = f.hit_points;
    m->FT1 = f.turn;
    m->FT2 = f.top;
    m->FT3 = f.accel;
    // The per-missile depth offset runs from 0 to 1.27 by ID; for example, ID 130 gives 0.02. The
    // depth target adds it to screen_depth + 1.
    m->ofs_z = static_cast<float>(m->ID % 128) * 0.01f;
    return m;
  }
  // Only the missile is updated, not a whole frame. Its first step runs the set-up.
  void step(object_main* m) { update_enemy(*m); }
  object_main* launcher = nullptr;
};

// The pod's flight: launched 40 beyond the play plane, homing strictly between steps 20 and 90, a
// turn of 0.075, a top speed of 10, an acceleration of 0.2 and 50 hit points.
const flight pod{screen_depth + 40.0f, 20, 90, 0.075f, 10.0f, 0.2f, 50};

TEST_F(missile_fixture, SetUpTakesTheLaunchersValuesAndRidesAnOwnedBody) {
  object_main* m = launch(pod);
  step(m);
  EXPECT_EQ(m->STATE, LIVE);
  EXPECT_EQ(m->hp_max, 50);
  EXPECT_EQ(m->hp, 50);
  EXPECT_EQ(m->score_value, 0);
  EXPECT_FLOAT_EQ(m->main_f1, 0.0f);
  EXPECT_EQ(m->sheet_row, 14);
  EXPECT_EQ(m->proj_mode, 1);
  EXPECT_FLOAT_EQ(m->hit_r, 16.0f);
  for (int d : m->drops) EXPECT_EQ(d, 0);
  int bodies = 0;
  // Exactly one enemy bullet of kind EB_089 must exist, and it must be linked to this missile.
  for (const object_main& b : play.bullet_enemy_pool)
    if (b.STATE != EMPTY && b.SPC == EB_089) {
      bodies += 1;
      EXPECT_EQ(b.link.get(), static_cast<object_chr*>(m));
    }
  EXPECT_EQ(bodies, 1);
}

TEST_F(missile_fixture, CanBeShotOnlyOnceNearThePlayPlaneAndStaysSo) {
  struct row {
    const char* what;
    float z;
    bool hittable_first;
  };
  // Only the missile launched 2 beyond the plane is hittable at once. The other two must first
  // close in to within 8 of the plane.
  const row rows[] = {
      {"launched deep", screen_depth + 400.0f, false},
      {"launched just beyond reach", screen_depth + 9.0f + 30.0f, false},
      {"launched at the plane", screen_depth + 2.0f, true},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    SetUp();
    flight f = pod;
    f.z = r.z;
    object_main* m = launch(f);
    step(m);  // set-up
    step(m);
    EXPECT_EQ(m->hit_flags == 1, r.hittable_first);
    int first = -1;
    for (int i = 0; i < 200 && m->STATE == LIVE; ++i) {
      const float z_before = m->Z;
      step(m);
      if (first < 0 && m->hit_flags == 1) {
        first = i;
        EXPECT_LT(z_before, screen_depth + 8.0f);
      }
      if (first >= 0) {
        EXPECT_EQ(m->hit_flags, 1);  // it stays shootable
      }
    }
    TearDown();
  }
}

TEST_F(missile_fixture, NeverNearerThanItsDepthTarget) {
  flight f = pod;
  f.z = screen_depth - 50.0f;  // launched in front of the plane
  object_main* m = launch(f);
  const float zt = screen_depth + 1.0f + m->ofs_z;
  step(m);  // set-up, then its first flight
  // The first step already holds a missile launched in front of the plane at its depth target.
  EXPECT_FLOAT_EQ(m->Z, zt);
  for (int i = 0; i < 30 && m->STATE == LIVE; ++i) {
    step(m);
    EXPECT_GE(m->Z, zt);
  }
}

TEST_F(missile_fixture, TurnsOnlyInsideItsHomingWindow) {
  struct row {
    const char* what;
    int start, end;
  };
  const row rows[] = {
      {"the pod's window", 20, 90},
      {"an empty window flies straight", 30, 31},
      {"a window ending before it starts", 40, 10},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    SetUp();
    // With the player off to one side, homing has a direction to turn toward.
    player->X = 300.0f;
    player->Y = 300.0f;
    flight f = pod;
    f.start = r.start;
    f.end = r.end;
    f.top = 4.0f;  // slow enough to stay on the screen
    object_main* m = launch(f);
    int turned = 0;
    for (int cnt = 1; cnt <= 100 && m->STATE != GRAVE; ++cnt) {
      const float before = m->ANGLE;
      step(m);
      ASSERT_EQ(m->CNT, cnt);
      // The window is open at both ends, so 30..31 holds no step, and neither does 40..10.
      const bool inside = r.start < cnt && cnt < r.end;
      if (!inside) {
        EXPECT_FLOAT_EQ(m->ANGLE, before) << cnt;
      }
      if (inside) {
        float d = wrap_angle(m->ANGLE - before);
        // This folds the change into a signed turn, so a small turn across the wrap point is not
        // read as nearly a full circle.
        if (d > pi_f) d -= two_pi_f;
        EXPECT_LE(fabs_f(d), f.turn + 1e-5f) << cnt;
        turned += m->ANGLE != before ? 1 : 0;
      }
    }
    // Some turn must happen exactly when the window holds at least one step. For 30..31, 31 > 31
    // is false, so the missile must fly straight.
    EXPECT_EQ(turned > 0, r.end > r.start + 1);
    TearDown();
  }
}

TEST_F(missile_fixture, SpeedsUpToItsTopSpeed) {
  // From 3 at 0.2 per step, the speed reaches the cap of 3.5 at step 3 (3.6 is capped), 4 at step
  // 5 and 10 at step 35, all within the 40 steps.
  const float tops[] = {10.0f, 4.0f, 3.5f};
  for (float top : tops) {
    SCOPED_TRACE(top);
    SetUp();
    flight f = pod;
    f.top = top;
    f.start = 1000;  // straight up
    object_main* m = launch(f, pi_f / 2.0f);
    // Starting at -400 and moving along +Y leaves room for the 40 steps before it leaves the
    // screen.
    m->Y = -400.0f;
    for (int n = 1; n <= 40 && m->STATE != GRAVE; ++n) {
      step(m);
      EXPECT_NEAR(m->SPEED, std::min(3.0f + 0.2f * static_cast<float>(n), top), 1e-4f) << n;
      EXPECT_NEAR(m->YV, m->SPEED, 1e-4f);
    }
    TearDown();
  }
}

TEST_F(missile_fixture, TrailsSmokeOnEvenFramesAfterHomingBegins) {
  flight f = pod;
  f.top = 3.0f;
  f.accel = 0.0f;
  object_main* m = launch(f, pi_f / 2.0f);
  std::vector<int> puffs;
  for (int cnt = 1; cnt <= 30; ++cnt) {
    const int before = efx(EFX_058);
    step(m);
    if (efx(EFX_058) > before) puffs.push_back(cnt);
  }
  // With homing from step 20, the first puff comes at 22 and then one every second step, giving
  // five puffs by 30.
  EXPECT_EQ(puffs, (std::vector<int>{22, 24, 26, 28, 30}));
  // The puff sits 16 behind along the missile's facing.
  for (const object_main& p : play.efx_pool)
    if (p.STATE != EMPTY && p.SPC == EFX_058) {
      EXPECT_LT(p.Y, m->Y);
      EXPECT_GT(p.Z, m->Z);
    }
}

TEST_F(missile_fixture, ShotDownItBurstsOnceAndGivesNothing) {
  flight f = pod;
  f.z = screen_depth + 2.0f;
  f.hit_points = 500;
  object_main* m = launch(f, pi_f / 2.0f);
  step(m);
  step(m);
  ASSERT_EQ(m->hit_flags, 1);
  // The extend progress is saved so the test can show that the kill adds nothing.
  const int progress = play.extend_progress;
  // The friend is placed where the missile will be after its next step.
  make_friend(6, m->X + m->XV, m->Y + m->YV, 100000);
  step(m);
  // It takes one step to reach DEATH and one more to reach GRAVE, with a single EFX_EXP_FIRE
  // between them.
  EXPECT_EQ(m->STATE, DEATH);
  step(m);
  EXPECT_EQ(m->STATE, GRAVE);
  EXPECT_EQ(efx(EFX_EXP_FIRE), 1);
  EXPECT_EQ(play.extend_progress, progress);
  int items = 0;
  for (const object_main& i : play.item_pool) items += i.STATE != EMPTY ? 1 : 0;
  EXPECT_EQ(items, 0);
}

TEST_F(missile_fixture, LeavesByTheScreenEdges) {
  struct row {
    const char* what;
    float angle;
  };
  const row rows[] = {{"down", pi_f / 2.0f}, {"sideways", 0.0f}, {"up", -pi_f / 2.0f}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    SetUp();
    flight f = pod;
    // A start of 1000 keeps homing off, so each row flies straight along its angle until it
    // leaves.
    f.start = 1000;
    object_main* m = launch(f, r.angle);
    int n = 0;
    bool died = false;
    while (m->STATE != GRAVE && n < 400) {
      step(m);
      died = died || m->STATE == DEATH;
      ++n;
    }
    EXPECT_EQ(m->STATE, GRAVE);
    const float half = play.view_width;
    // The missile leaves sideways past view_width + 128 or vertically past 616, each scaled by its
    // PROJ.
    EXPECT_TRUE(fabs_f(m->X) > (half + 128.0f) * m->PROJ || fabs_f(m->Y) > 616.0f * m->PROJ);
    EXPECT_FALSE(died);  // leaving is no death
    TearDown();
  }
}

}  // namespace
