/*
 * Checks spawn_enemy_part, which takes a slot of the enemy pool for a part of a given kind and
 * fills it from that kind's set-up row, reading the owner and the play's rank, loop and mode. Each
 * test builds an owner with make_owner, sets the owner fields a row reads (seg_count, seg_index,
 * FF2, FF9, FT9), spawns, then reads back the part's position, depth, hit points, sheet and links.
 * Chain kinds make their further segments in the same call, so some tests scan play.enemy_pool
 * afterwards. A full pool gives nullptr or cuts a chain short.
 */
#include "enemies/enemy_attach.h"
#include "enemies/enemy_parts.h"
#include "../support/enemy_fixture.h"

namespace {

class parts_test : public enemy_fixture {
 protected:
  // An owner as the kinds leave it before spawning: live, at a point, in its own root list.
  object_main* make_owner(int spc, float x = 100.0f, float y = 50.0f) {
    object_main* o = make_live_enemy(spc, x, y);
    // Parts copy or scale these: the shoulder keeps ANGLE 0.25, and segment scales start from
    // SCALE 2.
    o->ANGLE = 0.25f;
    o->ofs_z = 3.0f;
    o->SCALE = 2.0f;
    o->sheet = &owner_sheet;
    o->link2 = stage;
    // The chain starts with the owner alone, so a part that joins it lands at index 1, as the
    // breast's chain of two shows.
    o->chain().assign({work_value(static_cast<object_chr*>(o))});
    return o;
  }
  int enemies_in_use() {
    int n = 0;
    for (const object_main& o : play.enemy_pool) n += o.STATE != EMPTY ? 1 : 0;
    return n;
  }
  // Its address tells a part that takes its caller's sheet, such as the stage-2 leg, from parts
  // with a fixed sheet.
  sprite_sheet owner_sheet;
};

// Loop 2, mode 1 and rank 50 make every term of each hit-point formula nonzero; seg_count 3 and
// FF9 6 are owner values some rows read.
TEST_F(parts_test, every_row_makes_a_part_with_full_hp) {
  loop.loop_number = 2;
  loop.mode_flag = 1;
  play.rank = 50;
  // Guards against an empty set-up table, which would make the loop pass with nothing checked.
  ASSERT_GT(part_setup_count(), 100);
  for (int n = 0; n < part_setup_count(); ++n) {
    const int kind = part_setup_kind(n);
    object_main* owner = make_owner(TK_ST_05_BOSS);
    owner->seg_count() = 3;
    owner->FF9 = 6;
    for (int i = 0; i < 3; ++i) {
      object_main* p = spawn_enemy_part(*owner, owner, kind, i);
      ASSERT_NE(p, nullptr) << kind;
      EXPECT_EQ(p->SPC, kind);
      EXPECT_EQ(p->STATE, SET);
      EXPECT_EQ(p->hp, p->hp_max) << kind;
      EXPECT_TRUE(p->link.is(owner)) << kind;
      EXPECT_TRUE(p->target.is(stage)) << kind;
      EXPECT_TRUE(std::isfinite(p->Z) && std::isfinite(p->ofs_z)) << kind;
    }
    // Emptying the pool after each kind stops one kind's chain segments from filling slots the
    // next kind needs.
    for (object_main& o : play.enemy_pool) o.STATE = EMPTY;
  }
}

TEST_F(parts_test, zako_row_of_three) {
  object_main* owner = make_owner(TK_ST_00_ZAKO_02_ROOT, 200.0f, 0.0f);
  owner->FF2 = 9;
  for (int i = 0; i < 3; ++i) {
    object_main* p = spawn_enemy_part(*owner, owner, TK_ST_00_ZAKO_02, i);
    // Worked: indexes 0, 1, 2 land at x 72, 200 and 328, 128 apart and centred on the owner's 200.
    EXPECT_FLOAT_EQ(p->X, 200.0f + float(i - 1) * 128.0f);
    // Y is fixed at −1128 whatever the owner's Y, which is 0 here.
    EXPECT_FLOAT_EQ(p->Y, -1128.0f);
    EXPECT_FLOAT_EQ(p->ANGLE, 0.0f);
    // Depth sits one unit past screen_depth plus 0.001 per step of the owner's ID mod 128.
    EXPECT_FLOAT_EQ(p->Z, screen_depth + 1.0f + float(owner->ID % 128) * 0.001f);
    // FF1 comes from the owner's FF2.
    EXPECT_EQ(p->FF1, 9);
    EXPECT_EQ(p->hp_max, 16);
    EXPECT_EQ(p->sheet, &common_sheet);
    EXPECT_EQ(p->sheet_row, 0);
  }
}

TEST_F(parts_test, shoulder_fields_and_mirrored_pairs) {
  loop.loop_number = 1;
  loop.mode_flag = 1;
  object_main* owner = make_owner(TK_ST_01_BOSS);
  object_main* left = spawn_enemy_part(*owner, owner, TK_ST_01_BOSS_SHOULDER, 0);
  // Index 0 makes the unflipped left shoulder and index 1 the mirrored right one.
  object_main* right = spawn_enemy_part(*owner, owner, TK_ST_01_BOSS_SHOULDER, 1);
  EXPECT_EQ(left->flip_x, 0);
  EXPECT_EQ(right->flip_x, 1);
  // Worked with loop 1 and mode flag 1: base 3000, plus the loop bonus at reference 4000, plus
  // 4000.
  EXPECT_EQ(left->hp_max, 3000 + enemy_hp_bonus_for_loop(1, 4000) + 4000);
  EXPECT_EQ(left->hp, left->hp_max);
  EXPECT_EQ(left->score_value, 5000);
  EXPECT_EQ(left->drops[0], 8);
  EXPECT_EQ(left->drops[1], 8);
  EXPECT_EQ(left->drops[2], 1);
  EXPECT_EQ(left->explosion_sound, 10);
  EXPECT_EQ(left->sheet, &stage_sheets[3]);
  EXPECT_EQ(left->sheet_row, 1);
  EXPECT_FLOAT_EQ(left->hit_r, 64.0f);
  EXPECT_FLOAT_EQ(left->push_step, 4.0f);
  EXPECT_FLOAT_EQ(left->ANGLE, 0.25f);
  EXPECT_FLOAT_EQ(left->X, 100.0f);
  // Worked: a part with ID 130 gets 2 × 0.01 + 0.01 = 0.03.
  EXPECT_FLOAT_EQ(left->ofs_z, float(left->ID % 128) * 0.01f + 0.01f);
  EXPECT_FLOAT_EQ(left->Z, owner->Z + owner->ofs_z);  // starts at the caller's own depth
  EXPECT_EQ(left->hit_flags, 0);
}

TEST_F(parts_test, fans_and_turret_bases_by_index) {
  object_main* hip = make_owner(TK_ST_01_BOSS_HIP);
  hip->seg_count() = 5;
  // Five hip fans by index: headings 0.15 apart around 0, depth 0 for the middle one and rising by
  // one toward each end.
  const float headings[] = {-0.3f, -0.15f, 0.0f, 0.15f, 0.3f};
  const int depths[] = {2, 1, 0, 1, 2};
  for (int i = 0; i < 5; ++i) {
    object_main* p = spawn_enemy_part(*hip, hip, TK_ST_01_033, i);
    EXPECT_FLOAT_EQ(p->turn, headings[i]);
    EXPECT_FLOAT_EQ(p->ofs_z, float(depths[i]) + 0.01f + float(p->ID % 128) * 0.01f);
    EXPECT_EQ(p->seg_index(), i);
    EXPECT_EQ(p->anim_frame, 1);
  }
  object_main* shoulder = make_owner(TK_ST_01_BOSS_SHOULDER);
  shoulder->seg_count() = 4;
  object_main* fan = spawn_enemy_part(*shoulder, shoulder, TK_ST_01_032, 2);
  float a = 0.0f;
  float l = 0.0f;
  // Worked for index 2 of 4: dx = 2 × 60 / 4 − 53 = −23 and dy = 2 × 145 / 4 − 80 = −7.5; the
  // first draw point stores that vector's angle turned by π/2 and its length.
  vector_to_polar(a, l, 2.0f * 60.0f / 4.0f - 53.0f, 2.0f * 145.0f / 4.0f - 80.0f);
  ASSERT_EQ(fan->draw_x.size(), 2u);
  EXPECT_FLOAT_EQ(fan->draw_x[0], pi_f / 2.0f + a);
  EXPECT_FLOAT_EQ(fan->draw_y[0], l);
  EXPECT_FLOAT_EQ(fan->SCALE, 0.9f);

  object_main* floor = make_owner(TK_ST_06_BOSS_FLOOR, 0.0f, 0.0f);
  // Even indexes take the inner corners (x ±256, y −300, FF1 0), odd ones the outer (x ±480, y
  // −200, FF1 30), left of the floor before right.
  const float xs[] = {-256.0f, -480.0f, 256.0f, 480.0f};
  const float ys[] = {-300.0f, -200.0f, -300.0f, -200.0f};
  for (int i = 0; i < 4; ++i) {
    object_main* t = spawn_enemy_part(*floor, floor, TK_ST_06_BOSS_TURRET_BASE, i);
    EXPECT_FLOAT_EQ(t->X, xs[i]);
    EXPECT_FLOAT_EQ(t->Y, ys[i]);
    EXPECT_EQ(t->FF1, i % 2 == 0 ? 0 : 30);
    EXPECT_FLOAT_EQ(t->Z, floor->Z - 1.0f);
  }
}

TEST_F(parts_test, hit_points_with_rank_mode_and_index) {
  struct row {
    int kind, index, R, H, L, expected;
  };
  // Each row gives kind, index, rank, mode flag, loop and expected hp: TK_ST_04_103 reaches 5200
  // at rank 100 with the mode on and 1200 with all zero, and the brow gets 0 at loop 3.
  const row rows[] = {
      {TK_ST_04_103, 0, 100, 1, 0, 4200 + 1000},
      {TK_ST_04_103, 0, 0, 0, 0, 1200},
      {TK_ST_06_BOSS_EYE_B, 2, 0, 0, 0, 2000},
      {TK_ST_06_BOSS_EYE_B, 0, 0, 1, 1, 3000 + 6000 + 750 + 300 + 1000},  // the loop, not the mode
      {TK_ST_06_BOSS_BROW, 0, 0, 0, 3, 0},
      {TK_ST_05_139, 2, 0, 0, 0, 3750},
      {TK_EX_214, 0, 0, 0, 0, 400},
  };
  for (const row& r : rows) {
    play.rank = r.R;
    loop.mode_flag = r.H;
    loop.loop_number = r.L;
    object_main* owner = make_owner(TK_ST_06_BOSS);
    object_main* p = spawn_enemy_part(*owner, owner, r.kind, r.index);
    EXPECT_EQ(p->hp_max, r.expected) << r.kind << " i " << r.index;
    EXPECT_EQ(p->hp, p->hp_max);
  }
}

TEST_F(parts_test, limbs_carry_points_and_the_torso) {
  object_main* boss = make_owner(TK_ST_05_BOSS);
  boss->FT9 = 2.5f;
  object_main* breast = spawn_enemy_part(*boss, boss, TK_ST_05_BOSS_BREAST, 0);
  // The breast joins the boss's one-member chain, so the chain holds the boss, then the breast.
  ASSERT_EQ(breast->chain().size(), 2u);
  EXPECT_TRUE(breast->chain()[0].link.is(boss));
  EXPECT_TRUE(breast->chain()[1].link.is(breast));
  // Spawned from the breast with index 1: it links the breast into its chain, comes mirrored with
  // proj_mode 1, and still gets the FT9 2.5 set only on the boss.
  object_main* shoulder = spawn_enemy_part(*breast, breast, TK_ST_05_BOSS_SHOULDER, 1);
  EXPECT_TRUE(shoulder->chain()[1].link.is(breast));
  EXPECT_EQ(shoulder->draw_x, (std::vector<float>{-96.0f, 65.0f}));
  EXPECT_EQ(shoulder->draw_y, (std::vector<float>{-38.0f, -17.0f}));
  EXPECT_FLOAT_EQ(shoulder->FT9, 2.5f);
  EXPECT_FLOAT_EQ(shoulder->ofs_z, 1.0f);
  // One hundredth above the breast's own depth.
  EXPECT_FLOAT_EQ(shoulder->Z, breast->Z + 0.01f);
  EXPECT_EQ(shoulder->proj_mode, 1);
  EXPECT_EQ(shoulder->flip_x, 1);

  object_main* leg = spawn_enemy_part(*boss, boss, TK_ST_02_049, 0);
  // The leg keeps one entry in parts and takes its caller's sheet with row −1.
  EXPECT_EQ(leg->parts.size(), 1u);
  EXPECT_EQ(leg->sheet, &owner_sheet);
  EXPECT_EQ(leg->sheet_row, -1);
}

TEST_F(parts_test, chain_of_segments_with_a_split) {
  object_main* head = make_owner(TK_ST_02_039);
  head->seg_count() = 5;
  head->seg_index() = 0;
  // Head is segment 0 of five with the split at index 2; spawning index 0 builds segments 1 to 5
  // in one call.
  seg_split(*head) = 2;
  object_main* first = spawn_enemy_part(*head, head, TK_ST_02_039, 0);
  ASSERT_NE(first, nullptr);
  std::vector<object_main*> segs;
  // Pool order gives the segments in the order they were made, which the index check below relies
  // on.
  for (object_main& o : play.enemy_pool) {
    if (o.STATE != EMPTY && o.SPC == TK_ST_02_039 && &o != head) segs.push_back(&o);
  }
  ASSERT_EQ(segs.size(), 5u);  // indexes 1..5
  for (size_t k = 0; k < segs.size(); ++k) EXPECT_EQ(segs[k]->seg_index(), int(k) + 1);
  EXPECT_EQ(segs[1]->anim_frame, 1);         // index 2 = the split
  EXPECT_FLOAT_EQ(segs[2]->SCALE, 2.0f * 0.75f);  // after the split
  EXPECT_EQ(segs[2]->sheet_row, 6);
  EXPECT_FLOAT_EQ(segs[2]->ofs_z, -12.0f);
  EXPECT_EQ(segs[4]->anim_frame, 1);         // the last
  // Worked: 2 × 0.75 after the split, then × 0.75 again for the last, 1.125.
  EXPECT_FLOAT_EQ(segs[4]->SCALE, 2.0f * 0.75f * 0.75f);
  // The first segment is marked with hit_flags 4 and hp −1.
  EXPECT_EQ(segs[0]->hit_flags, 4);
  EXPECT_EQ(segs[0]->hp, -1);
}

TEST_F(parts_test, neck_segments_link_forward) {
  object_main* neck = make_owner(TK_ST_04_BOSS);
  neck->seg_count() = 3;
  neck->seg_index() = 0;
  object_main* first = spawn_enemy_part(*neck, neck, TK_ST_04_100, 0);
  // Each segment reaches the next through next_parts()[0]; the third's is null, so seg_count 3
  // makes three.
  object_main* second = first->next_parts()[0].main();
  ASSERT_NE(second, nullptr);
  object_main* third = second->next_parts()[0].main();
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(third->next_parts()[0].main(), nullptr);
  EXPECT_FLOAT_EQ(first->SCALE, 2.0f * 0.95f);
  // Worked: cos(π/3 + π) = −0.5, times 16 × 1.9 gives −15.2.
  EXPECT_FLOAT_EQ(first->ofs_y, fcos(pi_f / 3.0f + pi_f) * 16.0f * first->SCALE);
  EXPECT_FLOAT_EQ(third->SCALE, 1.0f);
  // The last segment drops to scale 1 and ofs_y 32, using sheet row 0.
  EXPECT_FLOAT_EQ(third->ofs_y, 32.0f);
  EXPECT_EQ(third->sheet_row, 0);
  // Worked: −480 / 3 = −160.
  EXPECT_FLOAT_EQ(first->ofs_z, -std::fabs(640.0f - 160.0f) / 3.0f);
  ASSERT_EQ(first->chain().size(), 3u);
}

TEST_F(parts_test, a_full_pool_makes_nothing_and_ends_a_chain_early) {
  object_main* head = make_owner(TK_ST_02_039);
  head->seg_count() = 10;
  // With every slot taken, a shoulder gets nullptr and a ring part draws nothing.
  fill(play.enemy_pool, ENEMY);
  EXPECT_EQ(spawn_enemy_part(*head, head, TK_ST_01_BOSS_SHOULDER, 0), nullptr);
  EXPECT_EQ(draws_of([&] { spawn_enemy_part(*head, head, TK_ST_04_082, 0); }), 0u);

  // Three free slots: the chain stops after three segments.
  int freed = 0;
  for (object_main& o : play.enemy_pool) {
    // Only filler slots are freed, never the head, so exactly three slots open.
    if (&o != head && o.SPC == INERT_KIND && freed < 3) {
      o.STATE = EMPTY;
      ++freed;
    }
  }
  object_main* first = spawn_enemy_part(*head, head, TK_ST_02_039, 0);
  ASSERT_NE(first, nullptr);
  // The head plus the three segments that fit, although seg_count asks for ten.
  EXPECT_EQ(count_live(play.enemy_pool, TK_ST_02_039), 1 + 3);
}

TEST_F(parts_test, a_kind_without_a_row_gets_only_the_common_values) {
  object_main* owner = make_owner(TK_ST_05_BOSS_BP);
  object_main* p = spawn_enemy_part(*owner, owner, TK_ST_05_151, 0);
  // With no row, the part gets only hp −1, sheet row −1, the owner's X and angle 0.
  EXPECT_FALSE(has_part_setup(TK_ST_05_151));
  EXPECT_EQ(p->hp, -1);
  EXPECT_EQ(p->sheet_row, -1);
  EXPECT_FLOAT_EQ(p->X, owner->X);
  EXPECT_FLOAT_EQ(p->ANGLE, 0.0f);
  EXPECT_EQ(p->SPC, TK_ST_05_151);
}

TEST_F(parts_test, ring_parts_draw_one_frame_each) {
  object_main* owner = make_owner(TK_ST_04_081, 0.0f, 0.0f);
  for (int i = 0; i < 4; ++i) {
    object_main* p = nullptr;
    // Each spawn draws exactly one frame of the new part.
    EXPECT_EQ(draws_of([&] { p = spawn_enemy_part(*owner, owner, TK_ST_04_082, i); }), 1u);
    const float a = two_pi_f * float(i) / 4.0f;
    // Worked: index 1 has a = π/2, so X ≈ 0 and Y = 40 − 128 = −88.
    EXPECT_FLOAT_EQ(p->X, fcos(a) * 40.0f);
    EXPECT_FLOAT_EQ(p->Y, fsin(a) * 40.0f - 128.0f);
    // Ring parts stack 0.001 apart in depth by index, just under the owner, and FF1 holds the
    // index.
    EXPECT_FLOAT_EQ(p->Z, owner->Z - 1.0f + 0.001f * float(i));
    EXPECT_EQ(p->FF1, i);
  }
}

}  // namespace
