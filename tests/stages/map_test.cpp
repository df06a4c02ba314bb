// Map layers: placements made as rows scroll in, depth scaling, the end of a map, the chip
// lookup with its slopes, and the walls.
#include <gtest/gtest.h>

#include <vector>

#include "core/math.h"
#include "../support/stage_fixture.h"

namespace {

using map_test = stage_fixture;

// A depth at which one chip is 64.5 world units wide (whole-pixel chips of 64).
constexpr float CHIP_Z = 1000.0f + 64.5f * 360.0f * view_focal / 64.0f;

TEST_F(map_test, PlacementsAreMadeOneAFrameAsTheirRowsScrollIn) {
  fmf_builder f(16, 32);
  f.place(31, 0, 16, 0x13);  // trigger -960: made once Y > -1576
  f.place(31, 4, 95);        // a code the table does not list: a TK_NONE enemy
  f.place(30, 15, 1);        // trigger -896: made once Y > -1512
  object_scene* scene = static_cast<object_scene*>(play.create_object(SCENE, 0));
  // The map sits 10 ahead of the screen plane. The scene set as target and link0 is handed on to
  // every enemy the map makes.
  object_map* m = make_map(MAP_SCROLL, f, -1600.0f, screen_depth + 10.0f);
  m->X = 40.0f;
  m->target = obj_link(scene);
  m->link0 = obj_link(scene);
  play.scroll_speed = 10.0f;

  struct step {
    int frame;
    float y;
    int made;
    int next;
  };
  // Y after frame n is -1600 + 10n. The first row passes -1576 on frame 3 (-1570), and its two
  // placements come out on frames 3 and 4, one a frame. The next row passes -1512 on frame 9.
  const step timeline[] = {{1, -1590.0f, 0, 0}, {2, -1580.0f, 0, 0}, {3, -1570.0f, 1, 1},
                           {4, -1560.0f, 2, 2}, {8, -1520.0f, 2, 2}, {9, -1510.0f, 3, 3},
                           {20, -1400.0f, 3, 3}};
  int frame = 0;
  for (const step& s : timeline) {
    while (frame < s.frame) {
      map_update(*m);
      ++frame;
    }
    EXPECT_EQ(m->Y, s.y) << frame;
    EXPECT_EQ(live_enemies(), s.made) << frame;
    EXPECT_EQ(m->next_placement, s.next) << frame;
  }
  // FF1 turns 1 once next_placement reaches the placement count, here 3.
  EXPECT_EQ(m->FF1, 1);
  EXPECT_EQ(m->STATE, LIVE);

  std::vector<object_main*> made;
  for (object_main& e : play.enemy_pool)
    if (e.STATE != EMPTY) made.push_back(&e);
  // Enemies take pool slots in the order they were made.
  ASSERT_EQ(made.size(), 3u);
  object_main* first = made[0];
  object_main* unlisted = made[1];
  object_main* second = made[2];
  EXPECT_EQ(first->STATE, SET);
  EXPECT_EQ(first->SPC, 23);
  EXPECT_EQ(first->aux13, 0x13);
  // X is the map's X plus the record's dx, and Y is the map's Y on the frame it was made plus dy.
  // The unlisted one's column 4 gives dx (4 - 8) x 64 + 32 = -224.
  EXPECT_EQ(first->X, 40.0f - 480.0f);
  EXPECT_EQ(first->Y, -1570.0f + 992.0f);
  EXPECT_TRUE(first->link.is(m));
  EXPECT_TRUE(first->link2.is(m));
  EXPECT_TRUE(first->target.is(scene));
  EXPECT_TRUE(first->link0.is(scene));
  // The depth offset comes from the ID: ID 33 gives -0.01 - 1 = -1.01, and any ID falls between
  // -1.00 and -1.31.
  EXPECT_FLOAT_EQ(first->ofs_z, -static_cast<float>(first->ID % 32) * 0.01f - 1.0f);
  EXPECT_EQ(first->Z, m->Z + first->ofs_z);
  EXPECT_EQ(first->ofs_x, 0.0f);  // flat maps leave the offsets alone
  EXPECT_EQ(unlisted->STATE, SET);
  EXPECT_EQ(unlisted->SPC, 0);
  EXPECT_EQ(unlisted->X, 40.0f - 224.0f);
  EXPECT_EQ(second->SPC, 1);
  // A placement given no parameter carries 255.
  EXPECT_EQ(second->aux13, 255);
}

TEST_F(map_test, DepthMapsScaleTheTriggerAndThePositions) {
  fmf_builder f(16, 32);
  f.place(31, 0, 16);
  const float z = 640.0f + screen_depth + 1.0f;
  object_map* m = make_map(MAP_DEPTH, f, 0.0f, z);
  // This is the depth scale of the map's plane. It multiplies the trigger, -960 - 616 here, and
  // every offset.
  const float s = (z - 1000.0f) / (360.0f * view_focal);
  m->Y = s * (-960.0f - 616.0f) - 1.0f;  // one below the scaled trigger
  play.scroll_speed = 0.5f;
  map_update(*m);
  EXPECT_EQ(m->proj_mode, 2);
  EXPECT_EQ(m->PROJ, s);
  EXPECT_EQ(live_enemies(), 0);
  map_update(*m);
  map_update(*m);
  ASSERT_EQ(live_enemies(), 1);
  const object_main& e = play.enemy_pool[0];
  EXPECT_EQ(e.X, s * -480.0f);
  EXPECT_EQ(e.Y, m->Y + s * 992.0f);
  // Depth maps keep the unscaled offsets in ofs_x and ofs_y, where flat maps leave them zero.
  EXPECT_EQ(e.ofs_x, -480.0f);
  EXPECT_EQ(e.ofs_y, 992.0f);
}

TEST_F(map_test, DoubleMapsMakeTwoAFrameAboveTheMap) {
  fmf_builder f(4, 4);
  for (int c = 0; c < 4; ++c) f.place(3, c, 2);
  object_map* m = make_map(MAP_DOUBLE, f, 0.0f);
  // Even at zero speed the bottom row of a 4 x 4 map is past its trigger of -64 - 616 = -680 at Y
  // 0, so all four come out over two frames, two a frame.
  play.scroll_speed = 0.0f;
  map_update(*m);
  EXPECT_EQ(live_enemies(), 2);
  map_update(*m);
  EXPECT_EQ(live_enemies(), 4);
  EXPECT_EQ(m->FF1, 1);
  // Their depth offsets are zero or more, unlike the negative ones of a scroll map.
  for (int i = 0; i < 4; ++i) EXPECT_GE(play.enemy_pool[i].ofs_z, 0.0f);
}

// A map without placements still matches its zeroed first record: one TK_NONE enemy at the
// map's centre, and the map never counts itself done.
TEST_F(map_test, AMapWithoutPlacementsMakesOneTkNoneAtItsCentreAndAFullPoolSkips) {
  fmf_builder empty(4, 4);
  object_map* m = make_map(MAP_SCROLL, empty, -700.0f);
  m->X = 40.0f;
  play.scroll_speed = 100.0f;
  // The map moves to -600 on the first update, past the zeroed first record's trigger of 0 - 616,
  // and that record's dx of 0 puts the enemy at the map's X.
  for (int i = 0; i < 5; ++i) map_update(*m);
  ASSERT_EQ(live_enemies(), 1);
  EXPECT_EQ(play.enemy_pool[0].SPC, 0);
  EXPECT_EQ(play.enemy_pool[0].X, 40.0f);
  EXPECT_EQ(play.enemy_pool[0].Y, -600.0f);  // made in the first frame past -616
  // next_placement moves past a count of 0, so it never equals the count and FF1 stays 0.
  EXPECT_EQ(m->next_placement, 1);
  EXPECT_EQ(m->FF1, 0);

  // With every slot taken, the placement is skipped yet still counted as made, and the map is
  // done.
  for (object_main& e : play.enemy_pool) e.STATE = LIVE;
  fmf_builder one(4, 4);
  one.place(3, 0, 1);
  object_map* full = make_map(MAP_SCROLL, one, 0.0f);
  map_update(*full);
  EXPECT_EQ(full->next_placement, 1);
  EXPECT_EQ(full->FF1, 1);
}

TEST_F(map_test, AScrolledOutMapDiesThenEmptiesAfterSevenFramesEach) {
  fmf_builder f(4, 4);
  object_map* m = make_map(MAP_SCROLL, f, 600.0f);
  play.scroll_speed = 30.0f;
  map_update(*m);  // 630: still in
  EXPECT_EQ(m->STATE, LIVE);
  map_update(*m);  // 660 > 128 + 512
  EXPECT_EQ(m->STATE, DEATH);
  // DEATH lasts the frame that set it plus six more updates, and GRAVE then lasts seven before the
  // slot is EMPTY.
  int frames = 0;
  while (m->STATE == DEATH) {
    map_update(*m);
    ++frames;
  }
  EXPECT_EQ(frames, 6);
  EXPECT_EQ(m->STATE, GRAVE);
  frames = 0;
  while (m->STATE == GRAVE) {
    map_update(*m);
    ++frames;
  }
  EXPECT_EQ(frames, 7);
  EXPECT_EQ(m->STATE, EMPTY);
}

TEST_F(map_test, SlopeChipsAreOpenOnOneHalf) {
  fmf_builder f(2, 2);
  f.chip(0, 0, '2');
  f.chip(0, 1, 'B');
  f.chip(1, 0, 12);
  // Two by two chips of 64.5 are centred on the map, so it spans -64.5 to 64.5 on both axes. 255
  // is what an open or outside point reads.
  object_map* m = make_map(MAP_WALLS, f, 0.0f, CHIP_Z);
  // The map's top-left corner is at -64.5, -64.5.
  struct probe {
    float x, y;
    int code;
  };
  const probe probes[] = {
      {-54.5f, -54.5f, 255},  // "2": upper left half open
      {-14.5f, -14.5f, '2'},
      {64.5f + 10.0f - 64.5f, -14.5f, 255},  // "B" (column 1): lower left half open
      {64.5f + 50.0f - 64.5f, -54.5f, 'B'},
      {-30.0f, 30.0f, 12},
      {30.0f, 30.0f, 255},    // open chip
      {-80.0f, 0.0f, 255},    // outside
      {0.0f, 80.0f, 255},
  };
  for (const probe& p : probes) EXPECT_EQ(m->query_cell(p.x, p.y, 0).code, p.code) << p.x << "," << p.y;
}

TEST_F(map_test, WallsStopShotsShortenLasersBounceReflectorsAndSpareLaserBars) {
  fmf_builder f(4, 4);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) f.chip(r, c, 1);
  // Every chip is solid, so the shots made below sit in a wall.
  object_map* m = make_map(MAP_WALLS, f, 0.0f, CHIP_Z);
  play.scroll_speed = 0.0f;
  auto shot = [&](int kind, int spc) {
    object_main* o = play.create_main(kind, spc);
    o->STATE = LIVE;
    o->hit_flags = 1;
    o->hp = 0;
    return o;
  };
  object_main* plain = shot(BULLETFRIEND, 5);
  object_main* laser = shot(BULLETFRIEND, 9);
  laser->FT1 = 100.0f;
  object_main* head = shot(BULLETFRIEND, 16);
  head->FT1 = 500.0f;
  head->hit_flags = 0;  // out of the wall test itself
  head->SPEED = 10.0f;
  object_main* child = shot(BULLETFRIEND, 17);
  child->link = obj_link(head);
  object_main* reflect = shot(BULLETFRIEND, 11);
  reflect->XV = 3.0f;
  object_main* ghost = shot(BULLETFRIEND, 5);
  ghost->hit_flags = 2;
  object_main* bar = shot(BULLETENEMY, 90);
  object_main* bullet = shot(BULLETENEMY, 3);

  // After one update the plain shot dies and the laser's FT1 loses 2. The reflector flips XV and
  // steps back by it, from 0 to -3. The one with hit_flags 2 is untouched, the enemy bar keeps its
  // hp, and the enemy bullet drops to -1 and leaves LIVE.
  map_update(*m);
  EXPECT_EQ(plain->STATE, DEATH);
  EXPECT_EQ(laser->STATE, LIVE);
  EXPECT_EQ(laser->FT1, 98.0f);
  EXPECT_EQ(head->FT1, 486.0f);
  EXPECT_EQ(reflect->STATE, LIVE);
  EXPECT_EQ(reflect->XV, -3.0f);
  EXPECT_EQ(reflect->X, -3.0f);
  EXPECT_EQ(reflect->FF2, 2);
  EXPECT_EQ(reflect->FF3, 1);
  EXPECT_EQ(ghost->STATE, LIVE);
  EXPECT_EQ(bar->STATE, LIVE);
  EXPECT_EQ(bar->hp, 0);
  EXPECT_EQ(bullet->hp, -1);
  EXPECT_NE(bullet->STATE, LIVE);
}

TEST_F(map_test, PlayerShipsArePushedBackOutOfSolidChips) {
  fmf_builder f(4, 4);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 2; ++c) f.chip(r, c, 1);
  // Columns 0 and 1 are solid, the left half of the map.
  object_map* m = make_map(MAP_WALLS, f, 0.0f, CHIP_Z);
  play.scroll_speed = 0.0f;
  object_main* p = play.create_main(FRIEND, 17);
  p->STATE = LIVE;
  p->hit_flags = 1;
  p->X = 20.0f;
  p->XV = -60.0f;
  p->aux4.set_float(0.0f);
  p->aux5.set_float(0.0f);
  p->aux7.set_float(20.0f);
  p->aux8.set_float(0.0f);
  // With XV -60 toward the solid half, the update leaves the ship at X 140 with XV zeroed and Y
  // unchanged.
  map_update(*m);
  EXPECT_EQ(p->X, 140.0f);
  EXPECT_EQ(p->XV, 0.0f);
  EXPECT_EQ(p->aux4.as_float(), 16.0f);
  EXPECT_EQ(p->Y, 0.0f);
}

}  // namespace
