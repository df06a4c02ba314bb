// The stage-5 boss's skeleton: its parts and their hit masks, the pod's missile salvos by
// rank and cycle, and the break-away after the breast dies, the pod going down with it.
#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "bosses_fixture.h"
#include "enemies/enemy_kinds.h"

namespace {

class skeleton_fixture : public stage5_boss_fixture {
 protected:
  object_main* make_body() { return make_enemy(TK_ST_05_BOSS); }
  // Missiles made in the next frame.
  int new_missiles() {
    std::map<int, bool> before;
    for (object_main* m : all(TK_ST_05_151)) before[m->ID] = true;
    frame();
    clear_bullets();
    int n = 0;
    for (object_main* m : all(TK_ST_05_151)) n += before.count(m->ID) ? 0 : 1;
    return n;
  }
};

TEST_F(skeleton_fixture, TrunkAndLegsHangOnTheBreastAndOnlyItCanBeHit) {
  object_main* body = make_body();
  frames(3);
  const std::pair<int, int> expect[] = {{TK_ST_05_BOSS_BREAST, 1}, {TK_ST_05_BOSS_WAIST, 1},
                                        {TK_ST_05_BOSS_HIP, 1},    {TK_ST_05_BOSS_THIGH, 2},
                                        {TK_ST_05_BOSS_SHIN, 2},   {TK_ST_05_BOSS_BP, 1}};
  for (const auto& [spc, n] : expect) EXPECT_EQ(count(spc), n) << spc;
  object_main* breast = all(TK_ST_05_BOSS_BREAST)[0];
  EXPECT_EQ(breast->hit_flags, 5);  // shots glance off while the body comes in
  EXPECT_EQ(breast->hp_max, 30000);
  for (int spc : {TK_ST_05_BOSS_WAIST, TK_ST_05_BOSS_HIP, TK_ST_05_BOSS_THIGH, TK_ST_05_BOSS_SHIN,
                  TK_ST_05_BOSS_BP})
    for (object_main* p : all(spc)) {
      EXPECT_EQ(p->hit_flags, 0) << spc;
      ASSERT_GE(p->plist2.size(), 2u);
      EXPECT_EQ(p->plist2[0].main(), body);
      EXPECT_EQ(p->plist2[1].main(), breast);
    }
  while (body->MODE == 0) frame();
  frame();
  EXPECT_EQ(breast->hit_flags, 1);
  EXPECT_EQ(breast->MODE, 1);
  // The trunk stays near the places its joints give.
  object_main* waist = all(TK_ST_05_BOSS_WAIST)[0];
  EXPECT_LT(std::hypot(waist->X - breast->X, waist->Y - breast->Y), 120.0f);
}

TEST_F(skeleton_fixture, PodSalvosFollowRankAndCycles) {
  struct row {
    int R, H, per_muzzle;
  };
  const row rows[] = {{0, 0, 3}, {100, 1, 11}, {30, 0, 5}};
  for (const row& c : rows) {
    SCOPED_TRACE(c.R * 10 + c.H);
    SetUp();
    set_env(c.R, c.H);
    object_main* body = make_body();
    while (body->MODE == 0) {
      frame();
      clear_bullets();
    }
    std::vector<int> salvos;
    for (int f = 0; f < 720; ++f) {
      const int n = new_missiles();
      if (n > 0) salvos.push_back(n);
    }
    // Four salvos of two muzzles in the first MODE 1 (cycle counter 0).
    EXPECT_EQ(salvos, std::vector<int>(4, 2 * c.per_muzzle));
    object_main* missile = all(TK_ST_05_151).empty() ? nullptr : all(TK_ST_05_151)[0];
    if (missile != nullptr) {
      EXPECT_EQ(missile->hp_max, c.R / 4 + 50);
    }
    TearDown();
  }
}

TEST_F(skeleton_fixture, PartsBreakOffTogetherWhenTheBreastsBlastComes) {
  object_main* body = make_body();
  while (body->MODE == 0) frame();
  object_main* breast = all(TK_ST_05_BOSS_BREAST)[0];
  breast->set_object_state(DEATH);
  std::map<object_main*, int> died;
  std::vector<object_main*> parts;
  for (int spc : {TK_ST_05_BOSS_WAIST, TK_ST_05_BOSS_HIP, TK_ST_05_BOSS_THIGH, TK_ST_05_BOSS_SHIN,
                  TK_ST_05_BOSS_BP})
    for (object_main* p : all(spc)) parts.push_back(p);
  for (int f = 1; f <= 400; ++f) {
    frame();
    clear_bullets();
    for (object_main* p : parts)
      if (p->STATE == DEATH && died.count(p) == 0) died[p] = f;
    if (f == 100) {
      for (object_main* p : parts) EXPECT_EQ(p->MODE, 98);  // waiting for the blast
    }
  }
  ASSERT_EQ(died.size(), parts.size());
  const int first = died.begin()->second;
  for (const auto& [p, f] : died) {
    EXPECT_EQ(f, first) << p->SPC;  // all together, 15 frames after the break
    EXPECT_GT(f, 240);
  }
  EXPECT_EQ(body->MODE, 8);
}

// The pod hangs on its hinge, 96 from the breast's centre, and follows that place in every
// MODE: while the parts wait for the breast's blast (MODE 98) and as they break off (99) it
// goes down with the breast as the trunk and legs do, and never drifts off by itself.
TEST_F(skeleton_fixture, PodStaysWithTheBreastThroughItsDestruction) {
  object_main* body = make_body();
  while (body->MODE == 0) frame();
  frames(30);
  object_main* breast = all(TK_ST_05_BOSS_BREAST)[0];
  object_main* pod = all(TK_ST_05_BOSS_BP)[0];
  breast->set_object_state(DEATH);
  const float bx = breast->X;
  const float by = breast->Y;
  float farthest = 0.0f;  // how far the pod's distance from the breast strays from 96
  float breast_moved = 0.0f;
  std::map<int, int> frames_in_mode;
  for (int f = 1; f <= 400; ++f) {
    frame();
    clear_bullets();
    if (pod->STATE != LIVE) break;
    frames_in_mode[pod->MODE] += 1;
    const float gap = std::hypot(pod->X - breast->X, pod->Y - breast->Y);
    farthest = std::max(farthest, std::fabs(gap - 96.0f));
    breast_moved = std::max(breast_moved, std::hypot(breast->X - bx, breast->Y - by));
  }
  EXPECT_GT(frames_in_mode[98], 200);
  EXPECT_GT(frames_in_mode[99], 10);
  EXPECT_GT(breast_moved, 100.0f);  // the breast goes down: a pod left behind would show
  EXPECT_LT(farthest, 8.0f) << "while the breast went down, the pod's distance from it strayed "
                            << farthest << " from its hinge's 96";
}

// Breaking off only sets the parts' velocities: every part, trunk, legs, pod and arms alike,
// keeps taking its place from its owner each frame, so when the blast comes (MODE 99) none of
// them leaps off that place; they shake where they hang until they explode together.
TEST_F(skeleton_fixture, NoPartLeapsOffItsPlaceWhenTheBlastComes) {
  object_main* body = make_body();
  while (body->MODE == 0) frame();
  frames(30);
  object_main* breast = all(TK_ST_05_BOSS_BREAST)[0];
  breast->set_object_state(DEATH);
  struct piece {
    object_main* p;
    float dx, dy;     // its offset from its owner in the frame before
    bool seen;        // the frame before was LIVE and known
    float leap;       // the largest change of that offset in a MODE 99 frame
    float settled;    // the largest in the MODE 98 frames before it
  };
  std::vector<piece> pieces;
  for (int spc : {TK_ST_05_BOSS_WAIST, TK_ST_05_BOSS_HIP, TK_ST_05_BOSS_THIGH, TK_ST_05_BOSS_SHIN,
                  TK_ST_05_BOSS_BP, TK_ST_05_BOSS_SHOULDER, TK_ST_05_BOSS_ARM_U,
                  TK_ST_05_BOSS_ARM_F, TK_ST_05_BOSS_HAND})
    for (object_main* p : all(spc)) pieces.push_back({p, 0.0f, 0.0f, false, 0.0f, 0.0f});
  ASSERT_EQ(pieces.size(), 15u);
  for (int f = 1; f <= 400; ++f) {
    frame();
    clear_bullets();
    for (piece& c : pieces) {
      const object_main* owner = enemy_owner(*c.p);
      if (c.p->STATE != LIVE || owner == nullptr) {
        c.seen = false;
        continue;
      }
      const float dx = c.p->X - owner->X;
      const float dy = c.p->Y - owner->Y;
      if (c.seen) {
        const float moved = std::hypot(dx - c.dx, dy - c.dy);
        float& most = c.p->MODE == 99 ? c.leap : c.settled;
        most = std::max(most, moved);
      }
      c.dx = dx;
      c.dy = dy;
      c.seen = true;
    }
  }
  for (const piece& c : pieces)
    EXPECT_LE(c.leap, c.settled + 0.5f)
        << "kind " << c.p->SPC << " leapt " << c.leap << " off its place in a frame of the blast, "
        << "where it moved at most " << c.settled << " a frame while it waited for it";
}

}  // namespace
