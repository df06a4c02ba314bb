// The third stage-5 mid-boss: its hanging skeleton, timeline, double rings by rank, the
// gun pairs' sequence, and the order in which its parts go when it dies.
#include <map>
#include <set>
#include <vector>

#include "bosses_fixture.h"
#include "enemies/enemy_kinds.h"
#include "objects/bullet_enemy.h"

namespace {

class midboss3_fixture : public stage5_boss_fixture {
 protected:
  object_main* make_body() { return make_enemy(TK_ST_05_MIDBOSS_03); }
  // Bullets launched this frame, by their parameter (3: the body's rings, 2: the guns').
  std::map<int, int> frame_by_look() {
    // Emptying the pool before the frame is what makes the tally per frame: the loop below counts
    // every live bullet, so any bullet left from an earlier frame would be counted again.
    clear_bullets();
    frame();
    std::map<int, int> made;
    for (const object_main& b : play.bullet_enemy_pool)
      if (b.STATE != EMPTY) made[b.aux13] += 1;
    return made;
  }
};

TEST_F(midboss3_fixture, HangsItsPartsInTheirSkeleton) {
  object_main* body = make_body();
  frames(2);
  // Twelve parts in all: one upper piece, one lower piece, two of each arm kind, and six guns in
  // three pairs.
  const std::pair<int, int> expect[] = {{TK_ST_05_135, 1}, {TK_ST_05_136, 1}, {TK_ST_05_137, 2},
                                        {TK_ST_05_138, 2}, {TK_ST_05_139, 6}};
  for (const auto& [spc, n] : expect) EXPECT_EQ(count(spc), n) << spc;
  object_main* upper = all(TK_ST_05_135)[0];
  object_main* lower = all(TK_ST_05_136)[0];
  EXPECT_EQ(enemy_owner(*upper), body);
  EXPECT_EQ(enemy_owner(*lower), upper);
  for (object_main* a : all(TK_ST_05_138)) EXPECT_EQ(enemy_owner(*a), body);
  for (object_main* a : all(TK_ST_05_137)) {
    EXPECT_EQ(enemy_owner(*a), upper);
    EXPECT_EQ(a->blend_kind, 1);
  }
  // Guns: pairs 0 and 1 on the upper piece, pair 2 on the lower; HP and first volley by pair.
  struct gun_row {
    int pair;
    object_main* owner;
    int hp;
    int counter;
  };
  // After the two set-up frames, the expected counters are 0, -10 and -20. The ten-frame steps
  // between pairs match the ten-frame gaps between the pairs' bursts in the sequence test.
  const gun_row rows[] = {{0, upper, 4000, -10}, {1, upper, 3750, -20}, {2, lower, 3500, -30}};
  for (const gun_row& r : rows) {
    int n = 0;
    for (object_main* g : all(TK_ST_05_139))
      if (g->FF8 == r.pair) {
        n += 1;
        EXPECT_EQ(enemy_owner(*g), r.owner) << r.pair;
        EXPECT_EQ(g->hp_max, r.hp) << r.pair;
        // The set-up frame already counted none: the counter moves only once fighting.
        EXPECT_EQ(g->fire_counter, r.counter + 10) << r.pair;
        EXPECT_EQ(g->hit_flags, 6);
      }
    EXPECT_EQ(n, 2);
  }
  EXPECT_EQ(body->hp_max, 10000);
  EXPECT_EQ(upper->hit_flags, 0);
}

TEST_F(midboss3_fixture, ComesDownFightsAndLeavesTakingItsParts) {
  object_main* body = make_body();
  // The body comes down for 241 frames, then fights for 3961 more before MODE 99 sends it off.
  // After that, the loop waits for GRAVE.
  EXPECT_EQ(run_until_mode(body, 1, 1000), 241);
  EXPECT_EQ(body->hit_flags, 1);
  EXPECT_EQ(body->fire_counter, -120);
  EXPECT_EQ(run_until_mode(body, 99, 5000), 3961);
  int n = 0;
  while (body->STATE == LIVE && n < 3000) {
    frame();
    clear_bullets();
    ++n;
  }
  EXPECT_EQ(body->STATE, GRAVE);
  frames(2);
  for (int spc : {TK_ST_05_135, TK_ST_05_136, TK_ST_05_137, TK_ST_05_138, TK_ST_05_139})
    for (object_main* p : all(spc)) EXPECT_EQ(p->STATE, GRAVE) << spc;
}

TEST_F(midboss3_fixture, DoubleRingsAndGunPairsFireInSequence) {
  struct row {
    int R, H, ring;
  };
  // Ring size by rank and hard: 16 at rank 0, 19 at rank 45 and 28 at rank 100 with hard. At rank
  // 0 that gives 2 * 2 * 16 = 64 bullets in the volley.
  const row rows[] = {{0, 0, 16}, {100, 1, 28}, {45, 0, 19}};
  for (const row& c : rows) {
    SCOPED_TRACE(c.R);
    SetUp();
    set_env(c.R, c.H);
    object_main* body = make_body();
    ASSERT_EQ(run_until_mode(body, 1, 1000), 241);
    std::vector<std::pair<int, int>> body_volleys, gun_bursts;
    for (int f = 1; f <= 200; ++f) {
      const auto made = frame_by_look();
      if (made.count(3)) body_volleys.push_back({f, made.at(3)});
      if (made.count(2)) gun_bursts.push_back({f, made.at(2)});
    }
    ASSERT_EQ(body_volleys.size(), 1u);
    EXPECT_EQ(body_volleys[0].first, 180);              // counter -120 .. 60
    EXPECT_EQ(body_volleys[0].second, 2 * 2 * c.ring);  // two muzzles, two rings each
    // Each gun pair: three bursts 4 frames apart, both guns at once, rings of 5, 4 and 3;
    // pair 1 ten frames after pair 0, pair 2 twenty.
    ASSERT_EQ(gun_bursts.size(), 9u);
    // The bursts are timed from the first gun burst, because the test does not pin the guns'
    // absolute start frame.
    const int first = gun_bursts[0].first;
    for (int pair = 0; pair < 3; ++pair)
      for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(pair * 10 + k);
        // Indexing by pair * 3 + k needs the pairs not to interleave. Pair 0 ends at first+8,
        // before pair 1 starts at first+10. Pair 1 ends at first+18, before pair 2 starts at
        // first+20. Burst sizes are 10, 8 and 6 bullets.
        const auto& b = gun_bursts[static_cast<size_t>(pair * 3 + k)];
        EXPECT_EQ(b.first, first + 10 * pair + 4 * k);
        EXPECT_EQ(b.second, 2 * (5 - pair));
      }
    TearDown();
  }
}

TEST_F(midboss3_fixture, ItsPartsGoOutwardWhenItDies) {
  object_main* body = make_body();
  ASSERT_EQ(run_until_mode(body, 1, 1000), 241);
  object_main* upper = all(TK_ST_05_135)[0];
  object_main* lower = all(TK_ST_05_136)[0];
  std::vector<object_main*> upper_guns, lower_guns;
  // Pair 2 sits on the lower piece; the other four guns hang on the upper one.
  for (object_main* g : all(TK_ST_05_139)) (g->FF8 == 2 ? lower_guns : upper_guns).push_back(g);
  const std::vector<object_main*> body_arms = all(TK_ST_05_138);
  const std::vector<object_main*> chain_arms = all(TK_ST_05_137);
  // From here, the frame on which each part first enters DEATH is recorded. A part that never dies
  // reads back as 0 from the map.
  body->set_object_state(DEATH);
  std::map<const object_main*, int> died;
  for (int f = 1; f <= 40; ++f) {
    frame();
    clear_bullets();
    for (object_main& o : play.enemy_pool)
      if (o.STATE == DEATH && died.count(&o) == 0) died[&o] = f;
  }
  // The parts go in waves ten frames apart: the body's arms on frame 1, then the upper piece with
  // its arms and guns on 11, then the lower piece and its guns on 21.
  for (object_main* a : body_arms) EXPECT_EQ(died[a], 1);
  EXPECT_EQ(died[upper], 11);
  for (object_main* a : chain_arms) EXPECT_EQ(died[a], 11);
  for (object_main* g : upper_guns) EXPECT_EQ(died[g], 11);
  EXPECT_EQ(died[lower], 21);
  for (object_main* g : lower_guns) EXPECT_EQ(died[g], 21);
}

TEST_F(midboss3_fixture, HangingPiecesCannotBeShot) {
  make_body();
  // 300 frames puts this past the 241-frame descent, so the check runs on the fighting skeleton.
  frames(300);
  object_main* upper = all(TK_ST_05_135)[0];
  const int hp = upper->hp;
  make_friend(6, upper->X, upper->Y, 100000);
  frame();
  EXPECT_EQ(upper->hp, hp);
  EXPECT_EQ(upper->STATE, LIVE);
}

}  // namespace
