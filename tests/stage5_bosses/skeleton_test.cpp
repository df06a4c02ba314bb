// The stage-5 boss's skeleton: its parts and their hit masks, the pod's missile salvos by
// rank and cycle, and the break-away after the breast dies, the pod going down with it.
#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "bosses_fixture.h"
#include "core/steering.h"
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

// How each part follows its owner, as its kind's code places it every frame: the hinge on
// the owner and the centre offset give its place; a trunk part, a leg or the pod is steered
// toward that place and kept within a leash of it, the arms stand on it exactly; the trunk and
// the pod then step along their velocity.
struct skeleton_follow {
  int spc;
  const char* name;
  bool mirrored;  // side from flip_x (legs, arms); else the left side (-1)
  float leash;    // 0: on its place exactly
  bool steps;     // then X += XV, Y += YV: the velocity breaking off leaves it in MODE 99
};
const skeleton_follow skeleton_follows[] = {
    {TK_ST_05_BOSS_WAIST, "the waist", false, 10.0f, true},
    {TK_ST_05_BOSS_HIP, "the hip", false, 10.0f, true},
    {TK_ST_05_BOSS_THIGH, "a thigh", true, 6.0f, false},
    {TK_ST_05_BOSS_SHIN, "a shin", true, 6.0f, false},
    {TK_ST_05_BOSS_BP, "the pod", false, 1.0f, true},
    {TK_ST_05_BOSS_SHOULDER, "a shoulder", true, 0.0f, false},
    {TK_ST_05_BOSS_ARM_U, "an upper arm", true, 0.0f, false},
    {TK_ST_05_BOSS_ARM_F, "a forearm", true, 0.0f, false},
    {TK_ST_05_BOSS_HAND, "a hand", true, 0.0f, false},
};
// The steering's top speed: the most a following part's own step can carry it.
constexpr float SKELETON_FOLLOW_TOP_SPEED = 1.0f;

struct skeleton_pose {
  float x = 0.0f, y = 0.0f, angle = 0.0f;
  int state = EMPTY, mode = 0;
};
skeleton_pose skeleton_pose_of(const object_main& o) { return {o.X, o.Y, o.ANGLE, o.STATE, o.MODE}; }

float skeleton_offset(const std::vector<float>& v, size_t i) { return i < v.size() ? v[i] : 0.0f; }

// Where a part hangs: its hinge on the owner, as the owner stood when the part took its place
// in the frame, then its centre offset turned by the part's own angle.
void skeleton_hinge_place(const object_main& part, const skeleton_pose& owner, float side,
                          float& x, float& y) {
  float a0 = 0.0f;
  float l0 = 0.0f;
  float a1 = 0.0f;
  float l1 = 0.0f;
  vector_to_polar(a0, l0, skeleton_offset(part.draw_x, 0), skeleton_offset(part.draw_y, 0));
  vector_to_polar(a1, l1, skeleton_offset(part.draw_x, 1), skeleton_offset(part.draw_y, 1));
  const float hx = owner.x + fcos((a0 - pi_f / 2.0f) * side + owner.angle) * l0;
  const float hy = owner.y + fsin((a0 - pi_f / 2.0f) * side + owner.angle) * l0;
  x = hx + fcos((a1 + pi_f / 2.0f) * side + part.ANGLE) * l1;
  y = hy + fsin((a1 + pi_f / 2.0f) * side + part.ANGLE) * l1;
}

// Breaking off only sets the parts' velocities: every part, trunk, legs, pod and arms alike,
// keeps taking its place from its owner each frame, so when the blast comes (MODE 99) none of
// them leaps off that place; they shake where they hang until they explode together. Each
// MODE 99 frame of each part is measured against the place its owner gives it: where it stood
// before, brought onto its leash around its hinge place, plus the step along the velocity that
// breaking off left it (its following step, for the trunk and the pod). On the frame the blast
// comes breaking off sets a velocity of its own, so that frame holds the part to the
// steering's top speed.
TEST_F(skeleton_fixture, NoPartLeapsOffItsPlaceWhenTheBlastComes) {
  object_main* body = make_body();
  while (body->MODE == 0) frame();
  frames(30);
  object_main* breast = all(TK_ST_05_BOSS_BREAST)[0];
  breast->set_object_state(DEATH);
  struct piece {
    object_main* p;
    const skeleton_follow* how;
    int blast_frames = 0;  // MODE 99 frames measured
    int frames_off = 0;    // those where it stood off its place
    float worst = 0.0f;    // the farthest it stood off its place in one of them
    float worst_allowed = 0.0f;
    int worst_frame = 0;
    bool worst_on_break = false;
  };
  std::vector<piece> pieces;
  for (const skeleton_follow& k : skeleton_follows)
    for (object_main* p : all(k.spc)) pieces.push_back({p, &k});
  ASSERT_EQ(pieces.size(), 15u);
  // The parts and their owners, with their places in the pool.
  std::map<const object_main*, int> slot;
  for (const piece& c : pieces) slot[c.p] = slot[enemy_owner(*c.p)] = 0;
  int n = 0;
  for (object_main& o : play.enemy_pool) {
    if (slot.count(&o) != 0) slot[&o] = n;
    n += 1;
  }
  std::map<const object_main*, skeleton_pose> before;
  for (int f = 1; f <= 400; ++f) {
    for (const auto& [o, at] : slot) before[o] = skeleton_pose_of(*o);
    frame();
    clear_bullets();
    for (piece& c : pieces) {
      const object_main& p = *c.p;
      const object_main* owner = enemy_owner(p);
      if (before.at(&p).state != LIVE || p.MODE != 99 || owner == nullptr) continue;
      // The frame runs the pool in order: an owner before the part has had its frame.
      const skeleton_pose owner_then =
          slot.at(owner) < slot.at(&p) ? skeleton_pose_of(*owner) : before.at(owner);
      const float side = c.how->mirrored ? static_cast<float>(1 - 2 * p.flip_x) : -1.0f;
      float px = 0.0f;
      float py = 0.0f;
      skeleton_hinge_place(p, owner_then, side, px, py);
      float x = before.at(&p).x;
      float y = before.at(&p).y;
      if (square_distance(x, y, px, py) > c.how->leash * c.how->leash) {
        const float a = wrap_angle(angle_to(px, py, x, y));
        x = px + fcos(a) * c.how->leash;
        y = py + fsin(a) * c.how->leash;
      }
      const bool blast_frame = before.at(&p).mode != 99;
      float allowed = 0.01f;
      if (c.how->steps && blast_frame) {
        allowed += SKELETON_FOLLOW_TOP_SPEED;
      } else if (c.how->steps) {
        x += p.XV;
        y += p.YV;
      }
      const float off = std::hypot(p.X - x, p.Y - y);
      c.blast_frames += 1;
      if (off > allowed) c.frames_off += 1;
      if (off - allowed > c.worst - c.worst_allowed) {
        c.worst = off;
        c.worst_allowed = allowed;
        c.worst_frame = c.blast_frames;
        c.worst_on_break = blast_frame;
      }
    }
  }
  for (const piece& c : pieces) {
    EXPECT_GT(c.blast_frames, 0) << "kind " << c.p->SPC << " (" << c.how->name
                                 << ") never broke off (MODE 99) in 400 frames after the breast's "
                                    "death: the blast never came, and nothing was measured";
    EXPECT_LE(c.worst, c.worst_allowed)
        << "kind " << c.p->SPC << " (" << c.how->name << ") stood " << c.worst
        << " off its place in its frame " << c.worst_frame << " of the blast (MODE 99), "
        << (c.worst_on_break ? "the frame it broke off" : "a frame after it broke off")
        << "; at most " << c.worst_allowed << " is allowed (" << c.frames_off << " of its "
        << c.blast_frames << " frames of the blast stood off their places)";
  }
}

}  // namespace
