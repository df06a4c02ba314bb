// The stage-2 kinds one by one: the tower's blocks, the carrier's phases and its pods'
// rings, the mid-boss and its turrets, the boss, its head, pods, tail and legs.
#include <algorithm>
#include <map>
#include <set>
#include <utility>

#include "../support/stage1_fixture.h"
#include "objects/bullet_enemy.h"
#include "objects/efx.h"

namespace {

// Adds bullet bookkeeping to the stage-1 fixture. Each frame's new bullets are found by comparing
// slot IDs against a snapshot taken before that frame, so bullets left from earlier frames are
// never counted twice.
class stage2_fixture : public stage1_fixture {
 protected:
  // Bullets of one kind and look made in the last frame, counted by the frame's new slots.
  std::map<std::pair<int, int>, int> new_bullets(const std::set<int>& before) {
    std::map<std::pair<int, int>, int> made;
    for (const object_main& b : play.bullet_enemy_pool)
      if (b.STATE != EMPTY && before.count(b.ID) == 0) made[{b.SPC, b.aux13}] += 1;
    return made;
  }
  std::set<int> bullet_ids() {
    std::set<int> ids;
    for (const object_main& b : play.bullet_enemy_pool)
      if (b.STATE != EMPTY) ids.insert(b.ID);
    return ids;
  }
  // Runs n frames and lists, per (bullet kind, look), the frames and sizes of the volleys.
  std::map<std::pair<int, int>, std::vector<std::pair<int, int>>> volleys(int n) {
    std::map<std::pair<int, int>, std::vector<std::pair<int, int>>> out;
    // Frames are numbered from 1, so a recorded frame is the count of frames run since volleys was
    // called.
    for (int f = 1; f <= n; ++f) {
      const std::set<int> before = bullet_ids();
      frame();
      // Each (kind, look) gets one (frame, count) entry per frame in which any new bullets of that
      // kind appeared. The pool is then emptied, so the next snapshot starts clean.
      for (const auto& [k, count] : new_bullets(before)) out[k].push_back({f, count});
      // Keep the pool from filling: bullets already counted go.
      for (object_main& b : play.bullet_enemy_pool)
        if (b.STATE != EMPTY) b.STATE = EMPTY;
    }
    return out;
  }
  // Differences between consecutive volley frames, kept as a set, so a steady period gives a
  // single element. For example, frames 10, 36 and 62 give {26}. Fewer than two volleys give an
  // empty set.
  static std::set<int> gaps(const std::vector<std::pair<int, int>>& v) {
    std::set<int> g;
    for (size_t i = 1; i < v.size(); ++i) g.insert(v[i].first - v[i - 1].first);
    return g;
  }
  static std::set<int> sizes(const std::vector<std::pair<int, int>>& v) {
    std::set<int> s;
    for (const auto& x : v) s.insert(x.second);
    return s;
  }
};

// ---- tower ----

struct tower_case {
  const char* what;
  int param;
  int blocks;      // foot included
  int top;         // T: the column's top block
  float angle;
};

TEST_F(stage2_fixture, TowerBlocksFollowThePlacementParameter) {
  // The high nibble h adds to the block count and the top index: h 0 gives 8 blocks with top 3, h
  // 2 gives 10 with top 5, and h 15 gives 23 with top 18. The low nibble sets the facing. An even
  // direction d expects d times 2pi/16, and an odd one expects (d+1)/2 times pi/4 plus 1.107.
  const tower_case cases[] = {
      {"255 stands for 4: h 0, facing down", 255, 8, 3, two_pi_f * 4.0f / 16.0f},
      {"h 2, direction 4", 0x24, 10, 5, two_pi_f * 4.0f / 16.0f},
      {"odd direction 1: pi/4 + 1.107, not pi/8", 0x01, 8, 3, pi_f / 4.0f + 1.107f},
      {"odd direction 7", 0x07, 8, 3, 4.0f * pi_f / 4.0f + 1.107f},
      {"h 15", 0xF0, 23, 18, 0.0f},
  };
  for (const tower_case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    // Only the foot is placed. Its first frame builds the other blocks.
    object_main* foot = place(TK_ST_02_039, 0.0f, 0.0f, c.param);
    frame();
    EXPECT_EQ(count(TK_ST_02_039), c.blocks);
    EXPECT_FLOAT_EQ(foot->ANGLE, c.angle);
    EXPECT_EQ(foot->hit_flags, 0);
    EXPECT_FLOAT_EQ(foot->SCALE, 1.25f);
    EXPECT_FLOAT_EQ(foot->Z, screen_depth + 640.0f - 1.0f);
    // E is the index of the last block. The foot is index 0 and is not in the loop.
    const int E = c.blocks - 1;
    for (int n = 1; n <= E; ++n) {
      const object_main* b = find(TK_ST_02_039, n);
      ASSERT_NE(b, nullptr);
      SCOPED_TRACE(b->FF8);
      // The block's own index comes from FF8, so the checks below do not depend on where the block
      // sits in the pool.
      const int i = b->FF8;
      EXPECT_EQ(b->hit_flags, 4);
      EXPECT_EQ(b->sheet_row, i > c.top ? 6 : 5);
      EXPECT_EQ(b->anim_frame, (i == c.top || i == E) ? 1 : 0);
      EXPECT_FLOAT_EQ(b->ofs_z, i > c.top ? -12.0f : -64.0f);
      // The column narrows once above its top, and once more at the chain's end.
      const float scale = 1.25f * (i > c.top ? 0.75f : 1.0f) * (i == E ? 0.75f : 1.0f);
      EXPECT_FLOAT_EQ(b->SCALE, scale);
      EXPECT_FLOAT_EQ(b->hit_r, 192.0f * scale);
      EXPECT_FLOAT_EQ(b->ANGLE, c.angle);
    }
    TearDown();
  }
}

TEST_F(stage2_fixture, TowerStacksItsBlocksAndLeansTheOverhang) {
  object_main* foot = place(TK_ST_02_039, 100.0f, -50.0f, 255);
  frames(2);
  // With parameter 255 the pool order here puts the top block third and the two first overhang
  // blocks after it.
  const object_main* top = find(TK_ST_02_039, 3);
  const object_main* first_over = find(TK_ST_02_039, 4);
  const object_main* second_over = find(TK_ST_02_039, 5);
  ASSERT_NE(second_over, nullptr);
  EXPECT_FLOAT_EQ(top->X, foot->X);
  // The top block sits three 64-unit block steps above the foot in Z.
  EXPECT_FLOAT_EQ(top->Z, foot->Z - 3.0f * 64.0f);
  // The first overhang block is offset 80 along the facing plus pi/4, and it is 12 nearer in Z
  // than the top block.
  EXPECT_NEAR(first_over->X, top->X + 80.0f * fcos(foot->ANGLE + pi_f / 4.0f), 0.01f);
  EXPECT_NEAR(first_over->Y, top->Y + 80.0f * fsin(foot->ANGLE + pi_f / 4.0f), 0.01f);
  EXPECT_FLOAT_EQ(first_over->Z, top->Z - 12.0f);
  EXPECT_FLOAT_EQ(second_over->X, first_over->X);
}

TEST_F(stage2_fixture, TowerScrollsWithTheGroundAndGoesWithItsFoot) {
  stage->YV = 10.0f;
  object_main* foot = place(TK_ST_02_039, 0.0f, 0.0f, 255);
  frame();
  const float y = foot->Y;
  frame();
  EXPECT_FLOAT_EQ(foot->Y, y + 10.0f);
  // This places the foot one unit past PROJ x 976 so that its next frame retires it. The following
  // frame lets every other block follow.
  foot->Y = foot->PROJ * 976.0f + 1.0f;
  frame();
  EXPECT_EQ(foot->STATE, GRAVE);
  frame();
  for (const object_main& o : play.enemy_pool)
    if (o.STATE != EMPTY && o.SPC == TK_ST_02_039) {
      EXPECT_EQ(o.STATE, GRAVE) << o.FF8;
    }
}

TEST_F(stage2_fixture, TowerBlocksPushCarriersFiveUnitsAFrameAndIgnoreOthers) {
  place(TK_ST_02_039, 0.0f, 0.0f, 255);
  frame();
  object_main* block = find(TK_ST_02_039, 1);
  ASSERT_NE(block, nullptr);
  struct push_case {
    int spc;
    float push_step;
    float moved;
  };
  // A carrier with push step 1 moves 5, and a pod with push step 4 moves 8. The turret kind is
  // left where it is.
  for (const push_case& c : {push_case{TK_ST_02_040, 1.0f, 5.0f}, push_case{TK_ST_02_041, 4.0f, 8.0f},
                             push_case{TK_ST_00_TURRET_M, 1.0f, 0.0f}}) {
    SCOPED_TRACE(c.spc);
    object_main* o = play.create_main(ENEMY, c.spc);
    o->STATE = LIVE;
    o->hit_r = 16.0f;
    o->push_step = c.push_step;
    o->X = block->X + 100.0f;
    o->Y = block->Y;
    // The other object sits 100 to the side and 10 deeper than the block, inside the block's
    // reach.
    o->Z = block->Z + 10.0f;
    const float x0 = o->X;
    // Only the block is updated, so exactly one push is measured.
    update_enemy(*block);
    EXPECT_NEAR(o->X - x0, c.moved, 1e-3f);
    // The slot is freed so that the next case faces the block alone.
    o->STATE = EMPTY;
  }
}

// ---- carrier and pods ----

TEST_F(stage2_fixture, CarrierRisesHoversLongerAtHighRankAndLeaves) {
  // The carrier hovers 360 frames at rank 0 and 960 at rank 100.
  for (const auto& [R, hover] : {std::pair{0, 360}, std::pair{100, 960}}) {
    SCOPED_TRACE(R);
    SetUp();
    set_env(R, 0);
    object_main* c = place(TK_ST_02_040, 0.0f, 0.0f);
    frame();
    EXPECT_EQ(count(TK_ST_02_041), 2);
    EXPECT_EQ(c->hit_flags, 0);
    // After its first frame the carrier stands at -1000 plus one step of its own YV.
    EXPECT_FLOAT_EQ(c->Y, -1000.0f + c->YV);
    const int rise = run_until_mode(c, 1, 2000);
    ASSERT_GT(rise, 120);
    EXPECT_EQ(c->hit_flags, 1);
    EXPECT_FLOAT_EQ(c->Z, screen_depth + 16.0f + c->ofs_z);
    // The hover mode must last hover + 1 frames before mode 2 begins.
    EXPECT_EQ(run_until_mode(c, 2, 2000), hover + 1);
    EXPECT_GT(run_until_mode(c, 99, 2000), 0);
    EXPECT_EQ(c->STATE, GRAVE);
    frame();
    // The pods follow the carrier into GRAVE one frame later.
    EXPECT_EQ(find(TK_ST_02_041)->STATE, GRAVE);
    TearDown();
  }
}

TEST_F(stage2_fixture, PodRingsByRank) {
  struct ring_case {
    int R, H;
    int bullets;  // rows x columns a pod
    int period;
  };
  // At R 0 each pod fires 3 x 2 every 26 frames. At R 100 with H 1 it fires 10 x 7 every 6 frames,
  // and at R 50 it fires 5 x 4 every 18 frames.
  for (const ring_case& c : {ring_case{0, 0, 3 * 2, 26}, ring_case{100, 1, 10 * 7, 6},
                             ring_case{50, 0, 5 * 4, 18}}) {
    SCOPED_TRACE(c.R);
    SetUp();
    set_env(c.R, c.H);
    object_main* carrier = place(TK_ST_02_040, 0.0f, 0.0f);
    run_until_mode(carrier, 1, 2000);
    auto v = volleys(200);
    const auto& rings = v[{EB_NORMAL, 1}];
    ASSERT_GE(rings.size(), 3u);
    // Both pods fire on the same frame, so at R 0 one volley is 2 x 6 = 12 bullets.
    EXPECT_EQ(sizes(rings), std::set<int>{2 * c.bullets});  // both pods on the same frame
    EXPECT_EQ(gaps(rings), std::set<int>{c.period});
    TearDown();
  }
}

TEST_F(stage2_fixture, PodsTurnTheirRingsInOppositeSensesAndBreakOffWithTheCarrier) {
  object_main* carrier = place(TK_ST_02_040, 0.0f, 0.0f);
  run_until_mode(carrier, 1, 2000);
  object_main* p0 = find(TK_ST_02_041, 0);
  object_main* p1 = find(TK_ST_02_041, 1);
  frames(60);
  // Equal, positive FT1 values show that both ring phases advance by the same amount each frame.
  EXPECT_FLOAT_EQ(p0->FT1, p1->FT1);
  EXPECT_GT(p0->FT1, 0.0f);
  EXPECT_EQ(p0->hit_flags, 1);
  // Mirror images of each other about the carrier's facing.
  EXPECT_NEAR(p0->X + p1->X, 2.0f * carrier->X, 0.01f);
  // One pod shot down leaves the carrier flying on.
  p0->set_object_state(DEATH);
  // Losing one pod leaves the carrier and the other pod alive for at least five frames.
  frames(5);
  EXPECT_EQ(carrier->STATE, LIVE);
  EXPECT_EQ(p1->STATE, LIVE);
  carrier->set_object_state(DEATH);
  frame();
  EXPECT_EQ(p1->MODE, 99);
  // One frame after the carrier dies, the pod is in mode 99 with ZV at -2 plus one 0.1 step. It
  // stays LIVE for 29 more frames and turns to DEATH on the 30th.
  EXPECT_FLOAT_EQ(p1->ZV, -2.0f + 0.1f);
  frames(29);
  EXPECT_EQ(p1->STATE, LIVE);
  frame();
  EXPECT_EQ(p1->STATE, DEATH);
}

// ---- mid-boss ----

class midboss_fixture : public stage2_fixture {
 protected:
  object_main* make_midboss() {
    object_main* e = make_boss(TK_ST_02_MIDBOSS, 0.0f, 0.0f, -16.0f);
    e->link2.clear();
    return e;
  }
};

TEST_F(midboss_fixture, BodyClimbsInIsSafeForItsFirst300FramesThenFights) {
  object_main* body = make_midboss();
  frame();
  EXPECT_EQ(count(TK_ST_02_043), 1);
  EXPECT_EQ(count(TK_ST_02_044), 2);
  EXPECT_FLOAT_EQ(body->SCALE, body->PROJ);
  // Hit points come from the kind's table at rank 0, with no extra hit points added.
  EXPECT_EQ(body->hp, 9000);  // no loop bonus in loop 0
  int first_hittable = 0;
  // Frame 1 was run above, so counting resumes at 2.
  for (int f = 2; f <= 400 && first_hittable == 0; ++f) {
    frame();
    if (body->hit_flags != 0) first_hittable = f;
  }
  // MODE 0 ends in the frame its CNT reaches 241 (the set-up frame is the first); MODE 1's
  // CNT reaches 61 sixty-one frames later.
  EXPECT_EQ(first_hittable, 241 + 61);
  // Once hittable, the body takes only flag 2 and is in its fight mode.
  EXPECT_EQ(body->hit_flags, 2);
  EXPECT_EQ(body->MODE, 1);
}

TEST_F(midboss_fixture, FacingStaysNearUpEvenWhileLeaving) {
  object_main* body = make_midboss();
  float worst = 0.0f;
  // The loop runs until the body leaves SET and LIVE, capped at 2600 frames.
  for (int f = 0; f < 2600 && (body->STATE == SET || body->STATE == LIVE); ++f) {
    frame();
    // The facing's worst angular distance from 1.5 pi over the whole stay must stay under 0.2.
    worst = std::max(worst, fabs_f(angle_diff(1.5f * pi_f, body->ANGLE)));
  }
  EXPECT_EQ(body->STATE, GRAVE);  // left unharmed off the bottom
  EXPECT_LT(worst, 0.2f);
  frame();
  EXPECT_EQ(find(TK_ST_02_043)->STATE, GRAVE);
}

TEST_F(midboss_fixture, TurretVolleysByRank) {
  struct turret_case {
    int R, H;
    int shells, ring, side_fan, side_period;
  };
  // At R 0 the body fires 1 shell, rings of 16 x 3, and side fans of 5 every 240 frames. At R 100
  // with H 1 it fires 7 shells, rings of 26 x 6, and fans of 11 x 3 every 70 frames.
  for (const turret_case& c : {turret_case{0, 0, 1, 16 * 3, 5, 240},
                               turret_case{100, 1, 7, 26 * 6, 11 * 3, 70}}) {
    SCOPED_TRACE(c.R);
    SetUp();
    set_env(c.R, c.H);
    player->X = 0.0f;
    player->Y = 100.0f;
    object_main* body = make_midboss();
    run_until_mode(body, 1, 400);
    // Keep it in view: the fight's steering takes it up and down the screen.
    auto v = volleys(1200);
    // Split bullets with look 2 are the shells, normal bullets with look 6 are the rings, and
    // normal bullets with look 1 are the side fans.
    const auto& shells = v[{EB_SPLIT, 2}];
    const auto& rings = v[{EB_NORMAL, 6}];
    const auto& fans = v[{EB_NORMAL, 1}];
    ASSERT_FALSE(shells.empty());
    ASSERT_FALSE(rings.empty());
    ASSERT_GE(fans.size(), 2u);
    EXPECT_EQ(sizes(shells), std::set<int>{c.shells});
    EXPECT_EQ(sizes(rings), std::set<int>{c.ring});
    // Both side turrets fire on the same frame.
    EXPECT_EQ(sizes(fans), std::set<int>{2 * c.side_fan});
    // A gap only has to be a whole number of periods, so a skipped volley still passes. At R 0 a
    // gap of 480 is accepted.
    for (int g : gaps(fans)) EXPECT_EQ(g % c.side_period, 0) << g;
    for (int g : gaps(shells)) EXPECT_EQ(g % 200, 0) << g;
    TearDown();
  }
}

TEST_F(midboss_fixture, DeathTumblesTheBodyAndTakesTheTurretsAtOnce) {
  object_main* body = make_midboss();
  run_until_mode(body, 1, 400);
  body->set_object_state(DEATH);
  const float y = body->Y;
  frame();
  // On death the hit radius is set to 320, and in the same frame the body falls more than 3.
  EXPECT_FLOAT_EQ(body->hit_r, 320.0f);
  EXPECT_GT(body->Y, y + 3.0f);
  frame();
  // The turrets are in GRAVE by the second frame after the body's death.
  EXPECT_EQ(find(TK_ST_02_043)->STATE, GRAVE);
  EXPECT_EQ(find(TK_ST_02_044)->STATE, GRAVE);
  int frames_to_grave = 2;
  while (body->STATE == DEATH && frames_to_grave < 2000) {
    frame();
    frames_to_grave += 1;
  }
  EXPECT_EQ(body->STATE, GRAVE);
}

// ---- boss ----

class boss2_fixture : public stage2_fixture {
 protected:
  object_main* make_boss2() {
    // This scroll speed is also read by the leg test when it takes each foot's position back to
    // before its move.
    play.scroll_speed = 2.0f;  // the boss phase's scroll
    object_main* e = make_boss(TK_ST_02_BOSS, 0.0f, 0.0f, -16.0f);
    e->link2.clear();
    return e;
  }
};

TEST_F(boss2_fixture, BodyBuildsEveryPartInItsLists) {
  object_main* body = make_boss2();
  frame();
  EXPECT_EQ(count(TK_ST_02_046), 1);
  EXPECT_EQ(count(TK_ST_02_047), 2);
  EXPECT_EQ(count(TK_ST_02_048), 16);
  EXPECT_EQ(count(TK_ST_02_049), 4);
  EXPECT_EQ(count(TK_ST_02_050), 8);
  // The body's part list holds, in order, the head, tail segment 1, a pod, and a fourth part with
  // flip_x 1.
  ASSERT_EQ(body->next_parts().size(), 4u);
  EXPECT_EQ(body->next_parts()[0].main()->SPC, TK_ST_02_046);
  EXPECT_EQ(body->next_parts()[1].main()->SPC, TK_ST_02_048);
  EXPECT_EQ(body->next_parts()[1].main()->FF8, 1);
  EXPECT_EQ(body->next_parts()[2].main()->SPC, TK_ST_02_047);
  EXPECT_EQ(body->next_parts()[3].main()->flip_x, 1);
  EXPECT_EQ(body->hp, 12000);  // no loop bonus in loop 0
  EXPECT_EQ(body->hit_flags, 6);
  EXPECT_FLOAT_EQ(body->Z, screen_depth + 640.0f - 128.0f);
  EXPECT_FLOAT_EQ(body->SCALE, body->PROJ);
  // Tail segments 1..16, each owned by the one before.
  for (int n = 0; n < 16; ++n) {
    const object_main* seg = find(TK_ST_02_048, n);
    ASSERT_NE(seg, nullptr);
    const object_main* owner = enemy_owner(*seg);
    if (seg->FF8 == 1) {
      EXPECT_EQ(owner, body);
    } else {
      EXPECT_EQ(owner->FF8, seg->FF8 - 1);
    }
  }
}

TEST_F(boss2_fixture, PhasesFollowTheirTimelineWhenNotKilled) {
  object_main* body = make_boss2();
  const int walk_in = run_until_mode(body, 1, 3000);
  ASSERT_GE(walk_in, 241);
  EXPECT_EQ(body->hit_flags, 6);
  // Hit flags 6 hold through the walk-in. Mode 2 starts 841 frames after mode 1, with flags 2 from
  // then on.
  EXPECT_EQ(run_until_mode(body, 2, 1000), 841);
  EXPECT_EQ(body->hit_flags, 2);
  EXPECT_EQ(run_until_mode(body, 98, 4000), 3601);
  int left = run_until_mode(body, -1, 6000);
  EXPECT_GT(left, 0);
  EXPECT_EQ(body->STATE, GRAVE);
  EXPECT_GT(fabs_f(body->Y), 3000.0f);
  frame();
  // The loop steps through SPC values, so it covers every part kind only because TK_ST_02_046 to
  // TK_ST_02_050 are consecutive.
  for (int spc = TK_ST_02_046; spc <= TK_ST_02_050; ++spc) {
    SCOPED_TRACE(spc);
    for (const object_main& o : play.enemy_pool)
      if (o.STATE != EMPTY && o.SPC == spc) {
        EXPECT_EQ(o.STATE, GRAVE);
      }
  }
  EXPECT_EQ(efx(EFX_BOSS_EXP_MAIN), 0);  // no destruction sequence
}

TEST_F(boss2_fixture, AttackVolleysByRank) {
  struct attack_case {
    int R, H;
    int ring, fan, fan_period;  // fan: both fans of one volley
  };
  // At R 0 the body fires rings of 12 x 3 and fan volleys of 12 bullets, which are two fans of 3 x
  // 2, every 44 frames. At R 100 with H 1 it fires rings of 23 x 8 and volleys of 70 every 16
  // frames.
  for (const attack_case& c : {attack_case{0, 0, 12 * 3, 2 * 3 * 2, 44},
                               attack_case{100, 1, 23 * 8, 2 * 7 * 5, 16}}) {
    SCOPED_TRACE(c.R);
    SetUp();
    set_env(c.R, c.H);
    player->Y = 200.0f;
    object_main* body = make_boss2();
    run_until_mode(body, 1, 3000);
    auto v = volleys(700);
    const auto& rings = v[{EB_NORMAL, 7}];
    const auto& fans = v[{EB_NORMAL, 4}];
    ASSERT_FALSE(rings.empty());
    ASSERT_GE(fans.size(), 2u);
    EXPECT_EQ(sizes(rings), std::set<int>{c.ring});
    // Only the smallest gap has to equal the period; longer gaps may come from skipped volleys.
    EXPECT_EQ(*gaps(fans).begin(), c.fan_period);
    EXPECT_EQ(sizes(fans), std::set<int>{c.fan});
    TearDown();
  }
}

TEST_F(boss2_fixture, PodsLaunchStackedMissilesFromThreeLaunchersInTurn) {
  set_env(60, 1);
  object_main* body = make_boss2();
  run_until_mode(body, 1, 3000);
  // For R 60 and H 1 this gives 60/30 + 2 + 1 = 5 missiles per pod, so each launch frame should
  // add 10.
  const int n = 60 / 30 + 1 * 2 + 1;
  std::vector<int> launch_frames;
  for (int f = 1; f <= 200; ++f) {
    const std::set<int> before = bullet_ids();
    frame();
    std::vector<const object_main*> made;
    for (const object_main& b : play.bullet_enemy_pool)
      if (b.STATE != EMPTY && before.count(b.ID) == 0 && b.SPC == EB_080) made.push_back(&b);
    if (made.empty()) continue;
    launch_frames.push_back(f);
    EXPECT_EQ(made.size(), size_t(2 * n));  // both pods together
    // One pod's stack shares its point, angle and speed.
    EXPECT_FLOAT_EQ(made[0]->X, made[n - 1]->X);
    EXPECT_FLOAT_EQ(made[0]->ANGLE, made[n - 1]->ANGLE);
  }
  // Counter from -20: launchers at counter 60, 65 and 70.
  EXPECT_EQ(launch_frames, (std::vector<int>{80, 85, 90}));
}

TEST_F(boss2_fixture, DeathBreaksOffTheTailTurnsTheHeadIntoATargetAndExplodesTheLegsLate) {
  object_main* body = make_boss2();
  run_until_mode(body, 1, 3000);
  frames(30);
  object_main* head = find(TK_ST_02_046);
  object_main* pod = find(TK_ST_02_047);
  object_main* first_tail = body->next_parts()[1].main();
  EXPECT_EQ(head->hit_flags, 0);
  play.context = nullptr;  // no game loop: the clear jingle stays unloaded
  body->set_object_state(DEATH);
  frame();
  EXPECT_EQ(pod->STATE, GRAVE);
  EXPECT_EQ(head->MODE, 99);
  EXPECT_EQ(head->hit_flags, 2);
  EXPECT_EQ(first_tail->MODE, 99);
  int head_death = 0, tail_death = 0, foot_death = 0;
  // The death frame was counted as frame 1. Each part's first frame in DEATH is recorded until the
  // body leaves DEATH.
  for (int f = 2; f < 2000 && body->STATE == DEATH; ++f) {
    frame();
    if (head_death == 0 && head->STATE == DEATH) head_death = f;
    if (tail_death == 0 && first_tail->STATE == DEATH) tail_death = f;
    const object_main* foot = find(TK_ST_02_049);
    if (foot_death == 0 && foot != nullptr && foot->STATE == DEATH) foot_death = f;
  }
  EXPECT_EQ(body->STATE, GRAVE);
  // The first tail segment dies on frame 31, then the head dies, and a foot dies last of the
  // three.
  EXPECT_EQ(tail_death, 31);
  EXPECT_GT(head_death, tail_death);
  EXPECT_GT(foot_death, head_death);
}

// ---- legs ----

TEST_F(boss2_fixture, LegsStepInTwoAlternatingGroupsWithinReach) {
  object_main* body = make_boss2();
  frame();
  std::vector<object_main*> feet;
  for (int n = 0; n < 4; ++n) feet.push_back(find(TK_ST_02_049, n));
  // At set-up the feet stand at their rest offsets from the body's centre.
  for (object_main* f : feet) {
    // The rest offset of each foot is read from its first part record.
    const leg_record& r = f->parts[0];
    // s is -1 or +1 from flip_x and only labels a failure.
    const float s = static_cast<float>(2 * f->flip_x - 1);
    EXPECT_NEAR(distance(f->X, f->Y, body->X, body->Y), r.rest_distance, 30.0f) << s;
  }
  // The frames on which each foot starts a step, by step group.
  std::map<int, std::vector<int>> starts[2];
  // The reach is 190 scaled by the body, with 0.1 percent slack for rounding.
  const float reach = 190.0f * body->SCALE * 1.001f;
  std::vector<int> last_mode;
  for (object_main* f : feet) last_mode.push_back(f->MODE);
  // The walk-in: the flag flips every 25 frames of one unbroken CNT.
  for (int f = 2; f <= 240; ++f) {
    frame();
    for (int n = 0; n < 4; ++n) {
      object_main* a = feet[size_t(n)];
      // A step start is the frame on which a foot enters mode 1. It is filed under the foot's
      // group in FF2 and its index.
      if (a->MODE == 1 && last_mode[size_t(n)] != 1) starts[a->FF2][n].push_back(f);
      last_mode[size_t(n)] = a->MODE;
      // A foot only steps while the body's flag is its group's.
      if (a->MODE == 1) {
        EXPECT_EQ(body->FF1, a->FF2) << f;
      }
      // Before this frame's move the foot was within reach of its hip.
      EXPECT_LE(distance(a->aux1, a->aux2, a->X - a->XV - play.scroll_xv,
                         a->Y - a->YV - play.scroll_speed),
                reach)
          << f;
    }
  }
  for (int g = 0; g < 2; ++g) {
    SCOPED_TRACE(g);
    // Each group holds exactly one foot of each pair.
    ASSERT_EQ(starts[g].size(), 2u);  // one foot of each pair
    const std::vector<int>& a = starts[g].begin()->second;
    const std::vector<int>& b = starts[g].rbegin()->second;
    EXPECT_EQ(a, b);  // the group's feet step together
    ASSERT_GE(a.size(), 4u);
    // Within a group, steps start every 50 frames.
    for (size_t i = 1; i < a.size(); ++i) EXPECT_EQ(a[i] - a[i - 1], 50);
  }
  // The groups alternate every 25 frames.
  EXPECT_EQ(std::abs(starts[0].begin()->second[0] - starts[1].begin()->second[0]), 25);
}

TEST_F(boss2_fixture, LegSegmentsSpanHipKneeAndFoot) {
  object_main* body = make_boss2();
  frames(40);
  const object_main* foot = find(TK_ST_02_049);
  int checked = 0;
  for (const object_main& seg : play.enemy_pool) {
    // Only live segments owned by the first foot are checked.
    if (seg.STATE != LIVE || seg.SPC != TK_ST_02_050 || enemy_owner(seg) != foot) continue;
    const float u = seg.parts[0].upper_half;
    // A segment with FF1 1 is measured from the foot's position. Any other segment is measured
    // from the foot's aux1 and aux2.
    const bool shin = seg.FF1 == 1;
    const float fx = shin ? foot->X : foot->aux1;
    const float fy = shin ? foot->Y : foot->aux2;
    EXPECT_EQ(seg.sheet_row, shin ? 5 : 6);
    // The middle of the segment: u from its end toward the knee of the previous frame.
    EXPECT_NEAR(distance(fx, fy, seg.X, seg.Y), u, 30.0f);
    checked += 1;
  }
  // Two segments are expected to pass the filter: one measured from the foot, one from aux1 and
  // aux2.
  EXPECT_EQ(checked, 2);
  (void)body;
}

}  // namespace
