// What map placements make in a play whose enemy kinds are registered as the game registers
// them: the kinds without a behaviour of their own stay where their map put them, unmoved
// and undrawn, while the play goes on; maps with damaged placement codes play to their end.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <vector>

#include "core/dispatch.h"
#include "core/sprite_sheet.h"
#include "enemies/enemy_frame.h"
#include "enemies/register_stage_enemies.h"
#include "objects/hud.h"
#include "../support/stage_fixture.h"

namespace {

int placed_kinds_draws = 0;
void count_rotated(int, bool, float, float, float, float, float, int) { ++placed_kinds_draws; }
void count_quad(int, int, float, float, float, float, float, float, float, float, float) {
  ++placed_kinds_draws;
}
void count_rect(int, int, float, float, float, float, float, float, float) { ++placed_kinds_draws; }
void count_bright(int, int, int) { ++placed_kinds_draws; }
void count_rects(int, int, const blend_rect*, int, float) { ++placed_kinds_draws; }

// A stage for the maps to hand their enemies (ground depth 640, a sheet list), kept out of
// the scene pool so that no stage script runs; a player no enemy touches; every draw of an
// enemy counted.
class placed_kinds_play : public stage_fixture {
 protected:
  void SetUp() override {
    stage_fixture::SetUp();
    register_hud_behaviours();
    clear_enemy_kinds();
    register_enemy_behaviours();
    register_stage_enemies();
    ground.prepare(SCENE, 1);
    ground.reset();
    ground.ID = 1 << 20;
    ground.parent = &play;
    ground.STATE = LIVE;
    ground.tail5 = 640.0f;
    for (sprite_sheet& s : ground_sheets) ground.plist3.push_back(work_value(&s));
    object_main* p = play.create_main(FRIEND, 17);
    p->STATE = LIVE;
    p->Y = 200.0f;
    p->Z = screen_depth;
    p->hit_flags = 0;
    play.player = p;
    play.scroll_speed = 8.0f;
    placed_kinds_draws = 0;
    draw_backend() = {count_rotated, count_quad, count_rect, count_bright, count_rects};
  }
  void TearDown() override {
    reset_draw_backend();
    clear_enemy_kinds();
    stage_fixture::TearDown();
  }

  object_map* make_stage_map(int kind, const fmf_builder& f, float y) {
    object_map* m = make_map(kind, f, y);
    m->target = obj_link(&ground);
    m->link0 = obj_link(&ground);
    return m;
  }
  // One play frame: every object's update, then the enemies drawn.
  void frame() {
    play.update_all_objects();
    for (object_main& e : play.enemy_pool)
      if (e.STATE != EMPTY) e.draw();
  }
  object_main* enemy_of_kind(int spc) {
    for (object_main& e : play.enemy_pool)
      if (e.STATE != EMPTY && e.SPC == spc) return &e;
    return nullptr;
  }

  object_scene ground;
  sprite_sheet ground_sheets[8];
};

TEST_F(placed_kinds_play, KindsWithoutABehaviourStayWhereTheMapPutThemForTheWholePlay) {
  struct idle_case {
    int code;
    int spc;
  };
  const idle_case cases[] = {{11, 7},   {32, 34},  {33, 36},  {48, 51},  {70, 87},
                             {81, 107}, {83, 110}, {88, 114}, {93, 120}};
  for (const idle_case& c : cases) {
    SCOPED_TRACE(c.code);
    fmf_builder f(4, 4);
    f.place(3, 1, c.code, 7);  // made once the map's Y passes -680
    object_map* m = make_stage_map(MAP_SCROLL, f, -700.0f);
    object_main* e = nullptr;
    float x = 0.0f, y = 0.0f, z = 0.0f;
    int frames = 0;
    // The map scrolls in, places it, scrolls out and goes; the play runs on after it.
    int after_map = 0;
    while (after_map < 120 && frames < 2000) {
      frame();
      ++frames;
      if (m->STATE == EMPTY) ++after_map;
      if (e == nullptr) {
        e = enemy_of_kind(c.spc);
        if (e == nullptr) continue;
        EXPECT_EQ(e->aux13, 7);
        x = e->X;
        y = e->Y;
        z = e->Z;
      }
      ASSERT_EQ(e->STATE, SET) << "frame " << frames;
      ASSERT_EQ(e->SPC, c.spc);
      ASSERT_EQ(e->X, x);
      ASSERT_EQ(e->Y, y);
      ASSERT_EQ(e->Z, z);
    }
    ASSERT_NE(e, nullptr) << "the map made no enemy of the kind " << c.spc;
    EXPECT_EQ(after_map, 120) << "the map never went";
    EXPECT_EQ(e->CNT, 0);
    EXPECT_EQ(e->sheet, nullptr);
    EXPECT_EQ(placed_kinds_draws, 0);
    e->STATE = EMPTY;
  }
}

// Codes the placement table does not list make TK_NONE enemies; the rest make their kinds,
// every one of them registered, so a damaged map plays on as any other.
TEST_F(placed_kinds_play, DamagedMapsWithAnyPlacementCodesPlayToTheirEnd) {
  std::mt19937 gen(7001);  // the same maps on every run
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE(round);
    fmf_builder f(16, 16);
    int listed = 0;
    for (int r = 0; r < f.h; ++r) {
      for (int col = 0; col < f.w; ++col) {
        if (gen() % 2 == 0) continue;
        const int code = static_cast<int>(gen() % 255);
        f.place(r, col, code, static_cast<int>(gen() % 256));
        listed += map_enemy_type(code) != TK_NONE ? 1 : 0;
      }
    }
    ASSERT_GT(listed, 0);
    for (object_main& e : play.enemy_pool) e.STATE = EMPTY;
    const int first_id = object_serial;
    object_map* m = make_stage_map(round % 2 == 0 ? MAP_SCROLL : MAP_DOUBLE, f, -1200.0f);
    const int count = m->placement_count;
    int frames = 0;
    int consumed = 0;
    while (m->STATE != EMPTY && frames < 3000) {
      frame();
      ++frames;
      if (m->STATE == LIVE) consumed = m->next_placement;
      for (object_main& e : play.enemy_pool) {
        if (e.STATE == EMPTY || e.ID <= first_id) continue;
        ASSERT_NE(find_enemy_kind(e.SPC), nullptr) << "kind " << e.SPC;
      }
    }
    EXPECT_EQ(m->STATE, EMPTY);
    EXPECT_EQ(consumed, count);
  }
}

// Each makes a TK_NONE enemy, which goes by itself within 14 frames of its first.
TEST_F(placed_kinds_play, CodesTheTableDoesNotListMakeTkNoneEnemiesThatGo) {
  fmf_builder f(8, 4);
  const int unlisted[] = {0, 14, 15, 95, 101, 200, 254};
  int col = 0;
  for (int code : unlisted) f.place(3, col++, code);
  for (object_main& e : play.enemy_pool) e.STATE = EMPTY;
  const int first_id = object_serial;
  object_map* m = make_stage_map(MAP_SCROLL, f, -700.0f);
  std::set<int> made;
  for (int n = 0; n < 60; ++n) {
    frame();
    for (object_main& e : play.enemy_pool) {
      if (e.STATE == EMPTY || e.ID <= first_id) continue;
      EXPECT_EQ(e.SPC, TK_NONE);
      made.insert(e.ID);
    }
  }
  EXPECT_EQ(m->next_placement, col);
  EXPECT_EQ(made.size(), std::size(unlisted));
  EXPECT_EQ(live_enemies(), 0);
}

}  // namespace
