// The stage-4 mid-boss and boss: hit points by rank and mode, their phase timelines, the
// size of their volleys, and what their parts do when the body falls or leaves.
#include <algorithm>

#include "../support/stage1_fixture.h"
#include "objects/bullet_enemy.h"
#include "objects/efx.h"
#include "objects/shot_friend.h"
#include "objects/weapon.h"

namespace {

class stage4_kinds : public stage1_fixture {
 protected:
  // Bullets of `kind` launched by the next frame.
  int launched_next_frame(int kind) {
    const int before = count_live(play.bullet_enemy_pool, kind);
    frame();
    return count_live(play.bullet_enemy_pool, kind) - before;
  }
  // Every enemy bullet made so far is forgotten (the fixture never moves them).
  void clear_bullets() {
    for (object_main& b : play.bullet_enemy_pool)
      if (b.STATE != EMPTY) b.STATE = EMPTY;
  }
};

// ---- mid-boss ----

TEST_F(stage4_kinds, MidbossHitPointsFollowRankAndHardMode) {
  struct hp_case {
    int R, H, body, shoulder, hip;
  };
  const hp_case cases[] = {
      {0, 0, 14000, 4000, 4000},
      {50, 0, 18000, 4000, 4000},
      {0, 1, 18000, 6000, 4000},
      {100, 1, 26000, 6000, 4000},
  };
  for (const hp_case& c : cases) {
    for (object_main& o : play.enemy_pool) o.STATE = EMPTY;
    set_env(c.R, c.H);
    object_main* body = make_boss(TK_ST_04_MIDBOSS, 0.0f, 616.0f, -64.0f);
    frame();
    EXPECT_EQ(body->hp, c.body) << c.R << "/" << c.H;
    EXPECT_EQ(body->hp_max, c.body);
    EXPECT_EQ(body->name, "TK_ST_01_BOSS");
    ASSERT_NE(find(TK_ST_04_MIDBOSS_SHOULDER), nullptr);
    EXPECT_EQ(find(TK_ST_04_MIDBOSS_SHOULDER)->hp, c.shoulder);
    EXPECT_EQ(find(TK_ST_04_MIDBOSS_HIP)->hp, c.hip);
  }
}

TEST_F(stage4_kinds, MidbossRisesFightsTwiceInEachLayerAndLeaves) {
  object_main* body = make_boss(TK_ST_04_MIDBOSS, 0.0f, 616.0f, -64.0f);
  frame();
  // Set-up overrides the script's place: deep below the screen.
  EXPECT_EQ(count(TK_ST_04_MIDBOSS_SHOULDER), 2);
  EXPECT_EQ(count(TK_ST_04_MIDBOSS_HIP), 1);
  EXPECT_EQ(count(TK_ST_04_097), 20);
  EXPECT_EQ(count(TK_ST_04_098), 15);
  EXPECT_EQ(body->hit_flags, 0);
  EXPECT_GT(body->Z, screen_depth + 600.0f);

  const int rise = run_until_mode(body, 1, 3000);
  ASSERT_GE(rise, 240);
  EXPECT_FLOAT_EQ(body->Z, screen_depth + 16.0f);
  EXPECT_EQ(body->fire_counter, -120);
  frame();
  EXPECT_EQ(body->hit_flags, 1);
  // The shoulders and feathers join the fight on the body's first fighting frame.
  EXPECT_EQ(find(TK_ST_04_MIDBOSS_SHOULDER)->MODE, 1);
  EXPECT_EQ(find(TK_ST_04_097)->hit_flags, 1);

  // Plane, deep, plane, deep (601 frames each, one already run), then it leaves.
  struct phase {
    int mode, frames;
  };
  const phase phases[] = {{2, 600}, {1, 601}, {2, 601}, {99, 601}};
  for (const phase& p : phases)
    EXPECT_EQ(run_until_mode(body, p.mode, 700), p.frames) << "into MODE " << p.mode;
  EXPECT_GT(run_until_mode(body, -1, 2000), 0);
  EXPECT_EQ(body->STATE, GRAVE);
  frame();
  EXPECT_EQ(find(TK_ST_04_MIDBOSS_SHOULDER)->STATE, GRAVE);
  EXPECT_EQ(efx(EFX_EXP_SHELL), 0);  // it left; nothing exploded
}

TEST_F(stage4_kinds, MidbossDeepPhaseScoresHalfAndShouldersFollowThePhases) {
  object_main* body = make_boss(TK_ST_04_MIDBOSS, 0.0f, 616.0f, -64.0f);
  ASSERT_GT(run_until_mode(body, 1, 3000), 0);
  object_main* shoulder = find(TK_ST_04_MIDBOSS_SHOULDER);
  ASSERT_GT(run_until_mode(body, 2, 700), 0);
  frame();
  EXPECT_EQ(shoulder->MODE, 2);
  EXPECT_EQ(shoulder->fire_counter, -11);
  frames(200);
  EXPECT_GT(body->Z, screen_depth + 32.0f);
  EXPECT_EQ(body->hit_flags, 2);
  ASSERT_GT(run_until_mode(body, 1, 700), 0);
  frame();
  EXPECT_EQ(shoulder->MODE, 1);
}

TEST_F(stage4_kinds, MidbossVolleySizesByRank) {
  struct volley_case {
    int R, H;
    int body_ring;      // rows x columns of the body's ring
    int spiral;         // a shoulder's spiral ring
    int serpents;       // a shoulder's homing volley
  };
  const volley_case cases[] = {
      {0, 0, 16 * 3, 5 * 3, 4},
      {90, 0, 17 * 6, 6 * 5, 7},
      {0, 1, 22 * 3, 7 * 3, 6},
  };
  for (const volley_case& c : cases) {
    for (object_main& o : play.enemy_pool) o.STATE = EMPTY;
    clear_bullets();
    set_env(c.R, c.H);
    object_main* body = make_boss(TK_ST_04_MIDBOSS, 0.0f, 616.0f, -64.0f);
    ASSERT_GT(run_until_mode(body, 1, 3000), 0);
    object_main* left = find(TK_ST_04_MIDBOSS_SHOULDER, 0);
    object_main* right = find(TK_ST_04_MIDBOSS_SHOULDER, 1);
    // Keep the shoulders quiet while the body's ring is counted.
    left->fire_counter = right->fire_counter = -100000;
    body->X = 0.0f;
    body->Y = -200.0f;
    while (body->fire_counter % 120 != 99) frame();
    body->X = 0.0f;
    body->Y = -200.0f;
    EXPECT_EQ(launched_next_frame(EB_NORMAL), c.body_ring) << c.R << "/" << c.H;
    // The bullets live 300 frames, glow-less and carried by the scroll.
    const std::vector<object_main*> shots = live_bullets();
    ASSERT_FALSE(shots.empty());
    EXPECT_EQ(shots.back()->tail2, 300);
    EXPECT_EQ(shots.back()->FF2, 1);
    EXPECT_EQ(shots.back()->FF3, 1);

    // A shoulder's spiral: the first of the cycle at fire counter 73.
    clear_bullets();
    body->fire_counter = -100000;
    right->fire_counter = -100000;
    left->fire_counter = 72;
    EXPECT_EQ(launched_next_frame(EB_NORMAL), c.spiral);
    // Its homing serpents in MODE 2 at fire counter 60 of 150.
    clear_bullets();
    left->MODE = 2;
    left->FF3 = body->MODE;  // remembered: no phase change now
    left->fire_counter = 59;
    EXPECT_EQ(launched_next_frame(EB_092), c.serpents);
    const std::vector<object_main*> serpents = live_bullets();
    ASSERT_FALSE(serpents.empty());
    const object_main* s = serpents.front();
    EXPECT_EQ(s->FF2, 60);
    EXPECT_EQ(s->FF3, 110);
    EXPECT_FLOAT_EQ(s->FT3, 30.0f);
    EXPECT_FLOAT_EQ(s->Z, left->Z - 1.0f);
  }
}

TEST_F(stage4_kinds, MidbossDeathBreaksItsPartsOffAndFeathersTakeNoHurt) {
  object_main* body = make_boss(TK_ST_04_MIDBOSS, 0.0f, 616.0f, -64.0f);
  ASSERT_GT(run_until_mode(body, 1, 3000), 0);
  frames(5);
  object_main* feather = find(TK_ST_04_097);
  EXPECT_EQ(feather->hp, 1000000);
  body->set_object_state(DEATH);
  frame();
  object_main* shoulder = find(TK_ST_04_MIDBOSS_SHOULDER);
  object_main* hip = find(TK_ST_04_MIDBOSS_HIP);
  EXPECT_EQ(shoulder->MODE, 99);
  EXPECT_EQ(shoulder->hit_flags, 0);
  EXPECT_EQ(hip->MODE, 99);
  EXPECT_EQ(hip->hit_flags, 2);
  EXPECT_EQ(feather->MODE, 1);  // it stays on its shoulder while the shoulder falls
  frames(120);
  EXPECT_EQ(shoulder->STATE, DEATH);  // broke off and blew up after 121 frames
  frame();
  EXPECT_EQ(feather->MODE, 99);  // now its mount is dying: it drifts off and fades
  frames(60);
  EXPECT_NE(feather->STATE, LIVE);
}

// A shot worth 1,600 on a feather scores nothing; one on the body books its hit score
// (1,600 / 16 at rank 0). The feathers stand in front of the body: were they to score, every
// stage-4 run would score too high.
TEST_F(stage4_kinds, MidbossFeathersTakeShotsWithoutScoreAndTheBodyScores) {
  object_main* body = make_boss(TK_ST_04_MIDBOSS, 0.0f, 616.0f, -64.0f);
  ASSERT_GT(run_until_mode(body, 1, 3000), 0);
  frames(5);
  clear_bullets();
  struct target_case {
    const char* what;
    object_main* target;
    int points;
  };
  // The middle hip feather (the farthest behind) and the last feather of each shoulder's fan
  // stand clear of the body and the shoulders.
  const target_case cases[] = {
      {"hip feather", find(TK_ST_04_098, 7), 0},
      {"first shoulder's feather", find(TK_ST_04_097, 9), 0},
      {"second shoulder's feather", find(TK_ST_04_097, 19), 0},
      {"body", body, 100},
  };
  for (const target_case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NE(c.target, nullptr);
    ASSERT_EQ(c.target->hit_flags & 3, 1);
    const int hp_before = c.target->hp;
    const int score_before = play.run_tally.v[SCORE_HIT];
    object_main* shot = play.create_main(BULLETFRIEND, FB_MG_01);
    ASSERT_NE(shot, nullptr);
    shot->STATE = LIVE;
    shot->hit_flags = 1;
    shot->power = 10;
    shot->hp = 1;
    shot->score_value = 1600;
    shot->hit_r = 2.0f;
    shot->Z = screen_depth;
    project_to_screen(*c.target, c.target->X, shot->X, shot->Y, c.target->Y, c.target->Z);
    bullet_friend_hit_test(*shot);
    ASSERT_EQ(c.target->hp, hp_before - 10) << "the shot hit something else first";
    EXPECT_EQ(play.run_tally.v[SCORE_HIT] - score_before, c.points)
        << "a shot worth 1600 on the " << c.what << " scored "
        << play.run_tally.v[SCORE_HIT] - score_before << " points";
    shot->STATE = EMPTY;
  }
}

// ---- boss ----

TEST_F(stage4_kinds, BossHitPointsAndParts) {
  struct hp_case {
    int R, H, body, gun, pod, laser;
  };
  const hp_case cases[] = {
      {0, 0, 25000, 5000, 8000, 5000},
      {80, 0, 25000, 5000, 8000, 5000},
      {0, 1, 29000, 5000, 8000, 9000},
  };
  for (const hp_case& c : cases) {
    for (object_main& o : play.enemy_pool) o.STATE = EMPTY;
    set_env(c.R, c.H);
    object_main* body = make_boss(TK_ST_04_BOSS, 0.0f, 616.0f, -64.0f);
    frame();
    EXPECT_EQ(body->hp, c.body) << c.R << "/" << c.H;
    ASSERT_EQ(count(TK_ST_04_076), 1);
    ASSERT_EQ(count(TK_ST_04_077), 2);
    ASSERT_EQ(count(TK_ST_04_078), 2);
    EXPECT_EQ(find(TK_ST_04_076)->hp, c.gun);
    EXPECT_EQ(find(TK_ST_04_077)->hp, c.pod);
    EXPECT_EQ(find(TK_ST_04_078)->hp, c.laser);
    // Every part reads the body through its root list.
    EXPECT_EQ(find(TK_ST_04_078)->plist2[0].main(), body);
  }
}

TEST_F(stage4_kinds, BossPhasesAndTheirLengths) {
  object_main* body = make_boss(TK_ST_04_BOSS, 0.0f, 616.0f, -64.0f);
  frame();
  EXPECT_FLOAT_EQ(body->Z, screen_depth - 256.0f);
  const int arrive = run_until_mode(body, 1, 3000);
  ASSERT_GE(arrive, 240);
  EXPECT_FLOAT_EQ(body->Z, screen_depth + 16.0f);
  object_main* gun = find(TK_ST_04_076);
  object_main* pod = find(TK_ST_04_077);
  object_main* laser = find(TK_ST_04_078);
  frame();
  EXPECT_EQ(gun->MODE, 1);
  EXPECT_EQ(pod->MODE, 1);
  EXPECT_EQ(laser->MODE, 1);
  EXPECT_EQ(gun->hit_flags, 0);  // the forward gun cannot be hit while the body lives

  struct phase {
    int mode, frames;
  };
  // Near 961 frames, deep 736, three times, then it leaves (each deep phase's first frame
  // and the first near phase's are run before counting).
  const phase phases[] = {{2, 960}, {1, 735}, {2, 961}, {1, 735}, {2, 961}, {99, 735}};
  for (const phase& p : phases) {
    EXPECT_EQ(run_until_mode(body, p.mode, 1000), p.frames) << "into " << p.mode;
    if (p.mode == 2) {
      frame();
      EXPECT_EQ(pod->MODE, 2);
      EXPECT_EQ(laser->MODE, 3);  // no beam in the deep phase
    }
  }
  // The forward gun started its fans 2160 frames after the fight began.
  EXPECT_EQ(gun->MODE, 2);
  EXPECT_GT(run_until_mode(body, -1, 3000), 0);
  EXPECT_EQ(body->STATE, GRAVE);
}

TEST_F(stage4_kinds, BossVolleysAtRankZero) {
  object_main* body = make_boss(TK_ST_04_BOSS, 0.0f, 616.0f, -64.0f);
  ASSERT_GT(run_until_mode(body, 1, 3000), 0);
  object_main* gun = find(TK_ST_04_076);
  object_main* pod0 = find(TK_ST_04_077, 0);
  object_main* pod1 = find(TK_ST_04_077, 1);
  object_main* laser0 = find(TK_ST_04_078, 0);
  object_main* laser1 = find(TK_ST_04_078, 1);
  auto quiet = [&](object_main* keep) {
    for (object_main* o : {body, gun, pod0, pod1, laser0, laser1})
      if (o != keep) o->fire_counter = -100000;
  };
  // The body's two rings: 17 then 20 ways of one bullet.
  quiet(body);
  clear_bullets();
  body->fire_counter = 59;
  EXPECT_EQ(launched_next_frame(EB_NORMAL), 17);
  quiet(body);
  body->fire_counter = 79;
  EXPECT_EQ(launched_next_frame(EB_NORMAL), 20);
  // An arm pod's near-phase burst: 3 ways of one.
  quiet(pod0);
  pod0->fire_counter = 17;
  EXPECT_EQ(launched_next_frame(EB_NORMAL), 3);
  EXPECT_EQ(pod0->FF2, 1);  // the speed step grows each near burst
  // A laser gun fires its bar once its charge passes 120.
  quiet(laser0);
  laser0->fire_counter = 120;
  EXPECT_EQ(launched_next_frame(EB_LASER_BAR_3), 1);
  EXPECT_EQ(laser0->MODE, 2);
  ASSERT_FALSE(laser0->plist1.empty());
  object_main* bar = laser0->plist1[0].main();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->FF9, 14);
  EXPECT_FLOAT_EQ(bar->FT3, 2.0f);
  // The beam ends at once when the body goes deep.
  body->CNT = 960;
  frame();
  EXPECT_EQ(body->MODE, 2);
  frame();
  EXPECT_EQ(laser0->MODE, 3);
  EXPECT_EQ(bar->STATE, DEATH);
  // Serpents in the deep phase: 4 at R 0, with their homing values.
  quiet(body);
  clear_bullets();
  body->fire_counter = 179;
  EXPECT_EQ(launched_next_frame(EB_092), 4);
  const object_main* s = live_bullets().front();
  EXPECT_EQ(s->FF2, 80);
  EXPECT_FLOAT_EQ(s->FT3, 20.0f);
  EXPECT_FLOAT_EQ(s->turn, 0.08f);
  // The forward gun's fan: 3 ways of one.
  quiet(gun);
  clear_bullets();
  gun->MODE = 2;
  gun->fire_counter = 59;
  EXPECT_EQ(launched_next_frame(EB_NORMAL), 3);
}

TEST_F(stage4_kinds, BossDeathDropsThePodsAndLeavesTheGunOnTheWreck) {
  object_main* body = make_boss(TK_ST_04_BOSS, 0.0f, 616.0f, -64.0f);
  ASSERT_GT(run_until_mode(body, 1, 3000), 0);
  frames(10);
  object_main* gun = find(TK_ST_04_076);
  object_main* pod = find(TK_ST_04_077);
  object_main* laser = find(TK_ST_04_078);
  // Without a game loop the clear jingle stays silent (this fixture has no music files).
  play.context = nullptr;
  body->set_object_state(DEATH);
  frame();
  EXPECT_EQ(gun->MODE, 99);
  EXPECT_EQ(gun->hit_flags, 1);  // now it can be shot
  EXPECT_EQ(pod->MODE, 99);
  frame();
  EXPECT_NE(pod->hit_flags, 0);  // the falling pod can be shot
  frames(90);
  EXPECT_EQ(pod->STATE, DEATH);
  frame();
  EXPECT_NE(laser->STATE, LIVE);  // it went with its pod
  for (int i = 0; i < 300 && gun->STATE == LIVE; ++i) frame();
  EXPECT_EQ(gun->STATE, DEATH);
  play.context = &loop;
}

}  // namespace
