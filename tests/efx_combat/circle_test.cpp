// The magic circle: it grows with its enemy's shot score and, for five frames after the
// enemy is killed, removes the enemy bullets inside it.
#include <iterator>

#include "../support/efx_fixture.h"

namespace {

// Each test starts from one enemy at the origin with hit radius 50 and its magic circle, taken
// from efx slot 0 and updated once so that its set-up has already run.
class magic_circle : public efx_fixture {
 protected:
  void SetUp() override {
    efx_fixture::SetUp();
    enemy = make_enemy(0.0f, 0.0f);
    enemy->hit_r = 50.0f;  // radius 100 .. 105 with the factor 2.0
    attach_alchemy_circle(*enemy);
    circle = &play.efx_pool[0];
    circle->update();
  }

  // Makes an enemy bullet on the X axis. The defaults give a live bullet with flag bit 1, which
  // marks it removable, and one hit point, so any loss of hp shows.
  object_main* bullet(float x, int hit_flags = 1, int hp = 1, int state = LIVE) {
    object_main* b = play.create_main(BULLETENEMY, 0);
    b->STATE = state;
    b->X = x;
    b->Y = 0.0f;
    b->hit_flags = hit_flags;
    b->hp = hp;
    b->tail1 = 4.0f;  // reach: radius + 8
    return b;
  }

  // Both fields are set because the burst needs killed. The fade test below moves the enemy to
  // GRAVE without it and sees no burst.
  void kill_enemy() {
    enemy->killed = 1;
    enemy->STATE = DEATH;
  }

  object_main* enemy = nullptr;
  object_main* circle = nullptr;
};

TEST_F(magic_circle, CreatorPlacesItBehindTheEnemy) {
  EXPECT_EQ(circle->SPC, EFX_ALCHEMY_CIRCLE);
  EXPECT_EQ(circle->link.raw(), enemy);
  EXPECT_FLOAT_EQ(circle->FT4, 2.0f);
  EXPECT_FLOAT_EQ(circle->FT1, 100.0f);
  EXPECT_FLOAT_EQ(circle->Z, enemy->Z + 0.01f);  // follows the enemy from the first step
}

// Radius 50 x 2.0 = 100 plus a reach of 8 puts the border at 108, so x 107 is removed and x 109 is
// not. Flags 5 carry bit 4 beside bit 1, and flags 2 lack bit 1.
TEST_F(magic_circle, BurstRemovesRemovableBulletsInsideItsRadius) {
  const struct {
    const char* what;
    float x;
    int flags;
    int state;
    bool removed;
  } cases[] = {
      {"inside", 50.0f, 1, LIVE, true},
      {"at the edge, within its own reach", 107.0f, 1, LIVE, true},
      {"beyond reach", 109.0f, 1, LIVE, false},
      {"shielded (bit 4)", 50.0f, 5, LIVE, false},
      {"not removable (no bit 1)", 50.0f, 2, LIVE, false},
      {"harmless (0)", 50.0f, 0, LIVE, false},
      {"already dying", 50.0f, 1, DEATH, false},
  };
  object_main* bullets[std::size(cases)];
  for (size_t i = 0; i < std::size(cases); ++i) {
    bullets[i] = bullet(cases[i].x, cases[i].flags, 1, cases[i].state);
  }
  kill_enemy();
  circle->update();
  // MODE becomes 1 in the update that sees the enemy killed.
  EXPECT_EQ(circle->MODE, 1);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const object_main& b = *bullets[i];
    if (cases[i].removed) {
      // A removed bullet is set dying with MODE 3, power 50 and hp -99. The others keep their
      // state and their one hit point.
      EXPECT_EQ(b.STATE, DEATH) << cases[i].what;
      EXPECT_EQ(b.MODE, 3) << cases[i].what;
      EXPECT_EQ(b.power, 50) << cases[i].what;
      EXPECT_EQ(b.hp, -99) << cases[i].what;
    } else {
      EXPECT_EQ(b.STATE, cases[i].state) << cases[i].what;
      EXPECT_EQ(b.hp, 1) << cases[i].what;
    }
  }
}

// Each burst frame takes 100 hp, so 450 falls to 350, 250, 150, 50 and -50, and the bullet dies at
// the fifth.
TEST_F(magic_circle, BurstLastsFiveFramesAndWearsDownStrongBullets) {
  object_main* strong = bullet(30.0f, 1, 450);
  kill_enemy();
  const int hp_after[] = {350, 250, 150, 50, -50};
  for (int f = 0; f < 5; ++f) {
    EXPECT_EQ(circle->STATE, LIVE) << f;
    circle->update();
    EXPECT_EQ(strong->hp, hp_after[f]) << f;
  }
  EXPECT_EQ(strong->STATE, DEATH);
  EXPECT_NE(circle->STATE, LIVE);  // after the fifth burst frame
  // A bullet made after the fifth frame survives, so the burst does not outlast the circle.
  object_main* late = bullet(30.0f);
  circle->update();
  EXPECT_EQ(late->STATE, LIVE);
}

// An enemy in GRAVE without killed is one that leaves. Its circle fades to EMPTY within 40
// updates, touches no bullet and draws no random number.
TEST_F(magic_circle, UnkilledEnemyFadesWithoutTouchingBullets) {
  object_main* b = bullet(10.0f);
  enemy->STATE = GRAVE;
  const uint64_t before = rnd::draw_count();
  for (int i = 0; i < 40 && circle->STATE != EMPTY; ++i) circle->update();
  EXPECT_EQ(circle->STATE, EMPTY);
  EXPECT_EQ(b->STATE, LIVE);
  EXPECT_EQ(b->hp, 1);
  EXPECT_EQ(rnd::draw_count(), before);
}

TEST_F(magic_circle, GrowsWithTheShotScoreAndShrinksNoLowerThanItsBase) {
  enemy->drop_base = 2500;  // 2500 x 0.002 = 5 pixels: the top of the range
  circle->update();
  circle->update();
  EXPECT_FLOAT_EQ(circle->FT2, 105.0f);
  // SCALE is the radius over 340, here about 0.309, with alpha held at 0.75.
  EXPECT_FLOAT_EQ(circle->SCALE, 105.0f / 340.0f);
  EXPECT_FLOAT_EQ(circle->alpha, 0.75f);
  enemy->drop_base = 100000;  // far more: still capped
  circle->update();
  circle->update();
  EXPECT_FLOAT_EQ(circle->FT2, 105.0f);
  EXPECT_EQ(circle->FF3, 100000);

  // After the kill the radius may only shrink, frame by frame, and never below its base of 100.
  kill_enemy();
  float last = circle->FT2;
  for (int f = 0; f < 5; ++f) {
    circle->update();
    EXPECT_LE(circle->FT2, last);
    EXPECT_GE(circle->FT2, 100.0f);
    last = circle->FT2;
  }
}

TEST_F(magic_circle, EnemyWhoseSlotIsReusedEndsTheCircle) {
  enemy->STATE = EMPTY;  // freed: the link no longer answers
  circle->update();
  EXPECT_NE(circle->STATE, LIVE);
}

}  // namespace
