// The sixteen kinds nothing creates: each made as its creator would make it and run
// through its life, from set-up to an empty slot.
#include <cmath>
#include <vector>

#include "../support/stage1_fixture.h"
#include "enemies/enemy_parts.h"

namespace {

// Adds two helpers to the stage-1 fixture: a wait until given kinds have left their slots, and an
// owner that does nothing by itself.
class uncreated_kinds : public stage1_fixture {
 protected:
  // Frames until nothing of these kinds is left (-1: still there after `limit`).
  int frames_until_gone(std::initializer_list<int> kinds, int limit) {
    // Counts after each frame, so a kind that is already gone still reports 1. Any result above 0
    // means gone within limit.
    for (int f = 1; f <= limit; ++f) {
      frame();
      int left = 0;
      for (int k : kinds) left += count(k);
      if (left == 0) return f;
    }
    return -1;
  }
  // An owner the test moves itself.
  object_main* inert_owner(float x, float y) {
    // The inert kind is registered before it is made, so make_live_enemy can find it.
    register_inert_kind();
    object_main* o = make_live_enemy(INERT_KIND, x, y);
    // The depth is set relative to screen_depth so parts that copy it get a known Z; the follower
    // is checked at 0.5 in front.
    o->Z = screen_depth + 64.0f;
    return o;
  }
};

TEST_F(uncreated_kinds, TheCarrierSteersDownShadowsThePlayerAndFallsAwayWithItsSatellites) {
  // Runs from both sides: x = 300 gives ANGLE 1, x = -300 gives -1.
  for (const float x : {300.0f, -300.0f}) {
    // Clearing the pool means count(TK_EX_191) sees only this carrier's satellites.
    for (object_main& o : play.enemy_pool) o.STATE = EMPTY;
    object_main* c = make_enemy(TK_EX_190, x, 0.0f);
    c->link = stage;
    frame();
    EXPECT_EQ(c->STATE, LIVE);
    EXPECT_EQ(c->hp_max, 500);
    EXPECT_EQ(c->hit_flags, 0);
    EXPECT_EQ(c->sheet_row, -1);
    EXPECT_FLOAT_EQ(c->ofs_x, x);
    EXPECT_FLOAT_EQ(c->ANGLE, x > 0.0f ? 1.0f : -1.0f);
    // For example, ID 130 gives screen_depth + 2 + 2 * 0.001.
    EXPECT_NEAR(c->Z, screen_depth + 2.0f + static_cast<float>(c->ID % 128) * 0.001f, 1e-3f);
    EXPECT_LT(c->Y, -800.0f);
    ASSERT_EQ(count(TK_EX_191), 5);
    ASSERT_EQ(c->next_parts().size(), 5u);
    const object_main* s0 = c->next_parts()[0].main();
    ASSERT_NE(s0, nullptr);
    EXPECT_EQ(s0->hp_max, 200);
    EXPECT_EQ(s0->hit_flags, 0);
    // Its phases: 120 frames, 240 frames, then the fall.
    int mode1 = 0;
    int mode2 = 0;
    float spin_seen = 0.0f;
    // The set-up frame was frame 1, so MODE 1 first seen at frame 120 and MODE 2 at 360 = 120 +
    // 240 match the phase lengths.
    for (int f = 2; f <= 400; ++f) {
      frame();
      if (mode1 == 0 && c->MODE == 1) mode1 = f;
      if (mode2 == 0 && c->MODE == 2) mode2 = f;
      spin_seen = std::max(spin_seen, c->FT3);
      // At set-up the satellite had hit_flags 0; by frame 70 it can be hit.
      if (f == 70) {
        EXPECT_EQ(s0->hit_flags, 1);
      }
      // In the slow phase the satellites keep their stations round it: 160 away, the
      // fifth in its centre.
      if (f == 300) {
        const object_main* s4 = c->next_parts()[4].main();
        ASSERT_NE(s4, nullptr);
        EXPECT_LT(distance(s4->X, s4->Y, c->X, c->Y), 8.0f);
        EXPECT_NEAR(distance(s0->X, s0->Y, c->X, c->Y), 160.0f, 8.0f);
      }
    }
    EXPECT_EQ(mode1, 120);
    EXPECT_EQ(mode2, 360);
    EXPECT_NEAR(spin_seen, 0.01f, 1e-4f);
    EXPECT_GT(frames_until_gone({TK_EX_190, TK_EX_191}, 3000), 0);
  }
}

TEST_F(uncreated_kinds, AKilledSatelliteExplodesAndLeaves) {
  object_main* c = make_enemy(TK_EX_190, 100.0f, 0.0f);
  c->link = stage;
  frame();
  object_main* s = c->next_parts()[2].main();
  ASSERT_NE(s, nullptr);
  s->set_object_state(DEATH);
  // The loop also stops if the slot is reused by another kind, which is why both the state and the
  // SPC are checked.
  for (int f = 0; f < 400 && s->STATE != EMPTY && s->SPC == TK_EX_191; ++f) frame();
  EXPECT_TRUE(s->STATE == EMPTY || s->SPC != TK_EX_191);
  EXPECT_EQ(count(TK_EX_191), 4);
}

struct panel_case {
  int spc;
  bool hides;          // faded out, it stays invisible in its slot
  bool owner_mode_change;  // 204 fades when its owner's MODE changes at all
};

TEST_F(uncreated_kinds, EveryPanelFollowsItsStageFadesOutWithItAndLeaves) {
  const panel_case cases[] = {
      {TK_EX_204, true, true},  {TK_EX_205, true, false}, {TK_EX_209, false, false},
      {TK_EX_PANEL_210, false, false}, {TK_EX_211, false, false}, {TK_EX_212, false, false},
      {TK_EX_213, false, false}, {TK_EX_PANEL_221, false, false}, {TK_EX_222, false, false},
      {TK_EX_223, false, false},
  };
  for (const panel_case& c : cases) {
    // Each case resets the stage, because the previous case may have set it to DEATH or changed
    // its MODE.
    for (object_main& o : play.enemy_pool) o.STATE = EMPTY;
    stage->STATE = LIVE;
    stage->MODE = 0;
    stage->scene_signal = 0;
    stage->X = stage->Y = 0.0f;
    stage->YV = 4.0f;
    stage->XV = 0.0f;
    play.scroll_speed = 4.0f;
    object_main* p = make_enemy(c.spc, 0.0f, 100.0f);
    p->link = stage;
    p->ofs_x = 20.0f;
    p->ofs_y = 100.0f;
    p->alpha = 0.0f;
    // The panel starts at alpha 0, so alpha above 0.5 after 61 frames shows it faded in.
    p->FT1 = 0.5f;
    p->Z = screen_depth + 200.0f;
    frame();
    EXPECT_EQ(p->STATE, LIVE) << c.spc;
    // Y and ofs_y are summed because either of them may carry the scroll.
    const float y0 = p->Y + p->ofs_y;
    for (int f = 0; f < 60; ++f) frame();
    EXPECT_EQ(p->STATE, LIVE) << c.spc;
    EXPECT_NE(p->Y + p->ofs_y, y0) << c.spc;  // it moves with the scroll
    EXPECT_GT(p->alpha, 0.5f) << c.spc;
    // Moving the stage's MODE away from 0 starts the fade.
    stage->MODE = 99;
    int f = 0;
    while (f < 300 && p->STATE == LIVE && p->MODE != 4) {
      frame();
      ++f;
    }
    EXPECT_LT(f, 300) << c.spc;
    // A hiding panel stays LIVE, invisible in MODE 4, until its owner dies. The others leave by
    // themselves within 20 frames.
    if (c.hides) {
      EXPECT_EQ(p->STATE, LIVE) << c.spc;
      EXPECT_EQ(p->MODE, 4) << c.spc;
      EXPECT_FLOAT_EQ(p->alpha, 0.0f) << c.spc;
      // Gone with its owner.
      stage->STATE = DEATH;
      EXPECT_GT(frames_until_gone({c.spc}, 20), 0) << c.spc;
    } else {
      EXPECT_GT(frames_until_gone({c.spc}, 20), 0) << c.spc;
    }
  }
}

TEST_F(uncreated_kinds, APanelWhoseStageIsGoneLeavesAtOnce) {
  for (int spc : {TK_EX_204, TK_EX_205, TK_EX_209, TK_EX_PANEL_210, TK_EX_211, TK_EX_212,
                  TK_EX_213, TK_EX_PANEL_221, TK_EX_222, TK_EX_223}) {
    for (object_main& o : play.enemy_pool) o.STATE = EMPTY;
    stage->STATE = LIVE;
    stage->MODE = 0;
    object_main* p = make_enemy(spc, 0.0f, 0.0f);
    p->link = stage;
    frame();
    // An owner in GRAVE must clear each panel within 10 frames, with no fade first.
    stage->STATE = GRAVE;
    EXPECT_GT(frames_until_gone({spc}, 10), 0) << spc;
  }
  stage->STATE = LIVE;
}

TEST_F(uncreated_kinds, PanelsWrapToScrollWithoutEnd) {
  struct wrap_case {
    int spc;
    float y, yv, wrapped_below;
  };
  // On the play plane PROJ is 1: 205 jumps back by 1536 past 616, 209 by 1535.5.
  const wrap_case cases[] = {{TK_EX_205, 614.0f, 4.0f, -900.0f}, {TK_EX_209, 614.0f, 4.0f, -900.0f}};
  // For example, 614 + 4 = 618 is past 616, and 618 - 1536 = -918, which is below -900.
  for (const wrap_case& c : cases) {
    for (object_main& o : play.enemy_pool) o.STATE = EMPTY;
    stage->MODE = 0;
    stage->YV = c.yv;
    object_main* p = make_enemy(c.spc, 0.0f, c.y);
    p->link = stage;
    p->Z = screen_depth;
    frame();
    frame();
    EXPECT_LT(p->Y, c.wrapped_below) << c.spc;
  }
}

TEST_F(uncreated_kinds, TheWalkerStepsItsLegsInTurnAndFallsApartWithItsOwner) {
  object_main* owner = inert_owner(0.0f, 0.0f);
  object_main* hub = make_enemy(TK_EX_214, 0.0f, 0.0f);
  // The hub follows the inert owner, which the loop below moves 1.5 a frame, 600 in all.
  hub->link = obj_link(static_cast<object_chr*>(owner));
  frame();
  EXPECT_EQ(hub->STATE, LIVE);
  EXPECT_EQ(hub->hp_max, 400);
  EXPECT_EQ(hub->hit_flags, 0);
  EXPECT_EQ(hub->sheet_row, -1);
  EXPECT_EQ(count(TK_EX_215), 4);
  EXPECT_EQ(count(TK_EX_216), 8);
  std::vector<object_main*> legs;
  for (int i = 0; i < 4; ++i) legs.push_back(find(TK_EX_215, i));
  int landings = 0;
  // Starting every leg as planted means only a real 0-to-1 change of FF2 counts as a landing.
  std::vector<int> planted(4, 1);
  for (int f = 0; f < 400; ++f) {
    owner->X += 1.5f;  // it walks to the right
    frame();
    EXPECT_FLOAT_EQ(hub->X, owner->X);
    for (size_t i = 0; i < legs.size(); ++i) {
      if (legs[i]->FF2 == 1 && planted[i] == 0) ++landings;
      planted[i] = legs[i]->FF2;
      // The knee keeps both bones at their length.
      const leg_record& r = legs[i]->parts[0];
      EXPECT_NEAR(distance(legs[i]->FT5, legs[i]->FT6, legs[i]->FT3, legs[i]->FT4),
                  2.0f * r.upper_half, 0.5f);
      EXPECT_NEAR(distance(legs[i]->FT3, legs[i]->FT4, legs[i]->FT1, legs[i]->FT2),
                  2.0f * r.lower_half, 0.5f);
    }
  }
  EXPECT_GT(landings, 8);
  EXPECT_GT(legs[0]->X, 300.0f);  // the feet came along
  owner->STATE = GRAVE;
  EXPECT_GT(frames_until_gone({TK_EX_214, TK_EX_215, TK_EX_216}, 400), 0);
}

TEST_F(uncreated_kinds, TheFollowerStandsOnItsOwnersStartPointAndGoesWithIt) {
  // The follower is run once with its owner ending in DEATH and once in GRAVE.
  for (const int end : {DEATH, GRAVE}) {
    for (object_main& o : play.enemy_pool) o.STATE = EMPTY;
    object_main* owner = inert_owner(0.0f, 0.0f);
    owner->ofs_x = 50.0f;
    owner->ofs_y = -30.0f;
    owner->bright = 0.6f;
    owner->flip_x = 1;
    object_main* f = spawn_enemy_part(*owner, owner, TK_EX_217, 0);
    ASSERT_NE(f, nullptr);
    frame();
    EXPECT_EQ(f->STATE, LIVE);
    EXPECT_EQ(f->hp_max, 100);
    EXPECT_EQ(f->flip_x, 1);
    EXPECT_FLOAT_EQ(f->Z, owner->Z - 0.5f);
    EXPECT_FLOAT_EQ(f->bright, 0.6f);
    // The owner sits at the origin, so the follower's position is the owner's offset (50, -30),
    // and its angle points there from the origin.
    EXPECT_FLOAT_EQ(f->X, 50.0f);
    EXPECT_FLOAT_EQ(f->Y, -30.0f);
    EXPECT_FLOAT_EQ(f->ANGLE, angle_to(0.0f, 0.0f, 50.0f, -30.0f));
    owner->color_g = 0.25f;
    frame();  // it copies the flash (both then ease back alike)
    // color_g is copied from the owner and then eases back, so it stays below 0.35; color_b is
    // left at 1.
    EXPECT_LT(f->color_g, 0.35f);
    EXPECT_FLOAT_EQ(f->color_b, 1.0f);
    owner->STATE = end;
    frame();
    EXPECT_EQ(f->STATE == DEATH || f->STATE == GRAVE, true);
    if (end == DEATH) {
      EXPECT_NE(f->STATE, LIVE);
    }
    // The owner is emptied so nothing holds the follower, which must then clear within 400 frames.
    owner->STATE = EMPTY;
    EXPECT_GT(frames_until_gone({TK_EX_217}, 400), 0);
  }
}

}  // namespace
