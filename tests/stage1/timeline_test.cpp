// When each kind fires first and how many bullets its first volley has.
#include "objects/efx.h"
#include "../support/stage1_fixture.h"

namespace {

struct volley_case {
  const char* what;
  int spc;
  int R, H;
  float x, y;
  int first_frame;  // the frame of the first bullets (the set-up frame is frame 1)
  int bullets;      // bullets of that frame
};

const volley_case volley_cases[] = {
    // Wave 0 comes out on the spawner's second frame; its three fire together.
    {"waves", TK_ST_00_ZAKO_02_ROOT, 0, 0, 0.0f, 0.0f, 151, 3},
    // Station from call 92, counter from -120: volley at counter 60.
    {"mid 01", TK_ST_00_MID_01, 0, 0, 0.0f, 0.0f, 271, 3 * 2},
    // R 100, H 1: interval 61, counter from -20, a fan of 15 x 6.
    {"mid 01 hard", TK_ST_00_MID_01, 100, 1, 0.0f, 0.0f, 171, 15 * 6},
    // Station from call 122; the stream starts past residue 60 on counter mod 4 = 1.
    {"mid 02", TK_ST_00_MID_02, 0, 0, 0.0f, 0.0f, 182, 2},
    {"turret s", TK_ST_00_TURRET_S, 0, 0, 0.0f, 0.0f, 61, 1 * 2},
    {"turret m", TK_ST_00_TURRET_M, 0, 0, 0.0f, 0.0f, 31, 7 * 2},
    {"turret l", TK_ST_00_TURRET_L, 0, 0, 0.0f, 0.0f, 13, 2 * 3},
    {"turret l hard", TK_ST_00_TURRET_L, 100, 1, 0.0f, 0.0f, 13, 2 * 10},
    // The emplacement's small turret wakes at call 61, counter from -20, bursts at 61.
    {"emplacement", TK_ST_00_017, 0, 0, 0.0f, 0.0f, 142, 1},
    {"ship m", TK_ST_01_SHIP_M, 0, 0, 0.0f, 0.0f, 31, 1 * 2},
    {"ship m hard", TK_ST_01_SHIP_M, 100, 1, 0.0f, -200.0f, 31, 9 * 5},
    {"ship m 02", TK_ST_01_SHIP_M_02, 0, 0, 0.0f, 0.0f, 30, 5 * 2},
};

TEST_F(stage1_fixture, FirstVolleys) {
  for (const volley_case& c : volley_cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    set_env(c.R, c.H);
    place(c.spc, c.x, c.y);
    EXPECT_EQ(first_volley(600), c.first_frame);
    EXPECT_EQ(bullets(), c.bullets);
    TearDown();
  }
}

// Flier i shows its first sign in its (91 + 8 i)-th call and fires 59 frames later.
TEST_F(stage1_fixture, FormationFliersSignInTurn) {
  place(TK_ST_00_001, 0.0f, 0.0f);
  frames(90);
  EXPECT_EQ(efx(EFX_SHOT_SIGN), 0);
  frame();
  EXPECT_EQ(efx(EFX_SHOT_SIGN), 1);
  frames(8);
  EXPECT_EQ(efx(EFX_SHOT_SIGN), 2);
  object_main* first = find(TK_ST_00_002);
  EXPECT_EQ(first->fire_counter, 9);
  frames(50);
  EXPECT_EQ(first->fire_counter, 59);
}

TEST_F(stage1_fixture, SignComesBeforeTheVolley) {
  place(TK_ST_00_TURRET_M, 0.0f, 0.0f);
  frame();
  EXPECT_EQ(efx(EFX_SHOT_SIGN), 0);
  frame();  // counter 1
  EXPECT_EQ(efx(EFX_SHOT_SIGN), 1);
  EXPECT_EQ(bullets(), 0);
}

TEST_F(stage1_fixture, TurretOutOfViewShowsItsSignButHoldsItsFire) {
  // Far to the side: carried outside the view by more than the margin of 8.
  place(TK_ST_00_TURRET_M, 2000.0f, 0.0f);
  frames(40);
  EXPECT_EQ(efx(EFX_SHOT_SIGN), 1);
  EXPECT_EQ(bullets(), 0);
}

TEST_F(stage1_fixture, BigGunshipRingNeedsRankAbove50) {
  for (const int R : {50, 51}) {
    SCOPED_TRACE(R);
    SetUp();
    set_env(R, 0);
    object_main* e = place(TK_ST_00_BIG_02, 0.0f, 0.0f);
    while (e->MODE == 0) frame();
    // Stream volleys are rows x columns; a ring adds R / 6 + 1 x (R / 25 + 1).
    const int stream = (R / 20 + 3) * (R / 20 + 1);
    const int ring = (R / 6 + 1) * (R / 25 + 1);
    bool ring_seen = false;
    for (int f = 0; f < 400 && e->STATE == LIVE; ++f) {
      const int before = bullets();
      frame();
      const int made = bullets() - before;
      if (made > 0) {
        EXPECT_TRUE(made == stream || made == ring || made == stream + ring) << made;
      }
      if (made == ring || made == stream + ring) ring_seen = true;
    }
    EXPECT_EQ(ring_seen, R >= 51);
    TearDown();
  }
}

}  // namespace

namespace {

// With the nose down the twin guns sit 40 to either side and 80 ahead of the centre.
TEST_F(stage1_fixture, TwinGunsSitWhereTheMirroredOffsetPutsThem) {
  object_main* e = place(TK_ST_00_MID_02, 0.0f, 0.0f);
  ASSERT_EQ(first_volley(600), 182);
  ASSERT_FLOAT_EQ(e->ANGLE, pi_f / 2.0f);
  // The volley came from the position before this frame's move.
  const float x0 = e->X - e->XV;
  const float y0 = e->Y - e->YV;
  float xs[2];
  int n = 0;
  for (const object_main& b : play.bullet_enemy_pool)
    if (b.STATE != EMPTY && n < 2) xs[n++] = b.X;
  ASSERT_EQ(n, 2);
  EXPECT_NEAR(xs[0], x0 - 40.0f, 0.01f);  // the -a gun fires first
  EXPECT_NEAR(xs[1], x0 + 40.0f, 0.01f);
  for (const object_main& b : play.bullet_enemy_pool)
    if (b.STATE != EMPTY) {
      EXPECT_NEAR(b.Y, y0 + 80.0f, 0.01f);
    }
}

}  // namespace
