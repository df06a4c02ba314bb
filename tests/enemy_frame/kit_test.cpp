// The enemy kit's set-up form: a row sets what it names and leaves the rest as the creator
// made it, finds its kind's row in a table, and attaches gauges; and the one volley helper's
// grid steps.
#include <vector>

#include "enemies/enemy_attach.h"
#include "enemies/enemy_kit.h"
#include "../support/enemy_fixture.h"
#include "objects/hud.h"

using namespace enemy_kit;

namespace {

// Adds nothing to enemy_fixture; each test uses its helpers (make_enemy, make_live_enemy,
// hud_count, live_bullets) and its play state as they are.
class kit_test : public enemy_fixture {};

// The first row names nearly every field and a zako gauge; the second names only a size read at
// depth and a boss gauge, so the second test can show what an unnamed field keeps. TK_ST_00_BIG_01
// has no row, which the third test relies on.
const enemy_row table[] = {
    {.spc = TK_ST_00_MID_01, .name = "FIRST", .proj_mode = 1, .size = 40.0f, .hit_flags = 1,
     .debris = 6, .sheet = sheet_from::enemy, .sheet_row = 13, .hp = 500, .hp_per_r = 2,
     .hp_per_h = 100, .hp_ref = 500, .score = 5000, .hearts = 2, .coins = 3, .medals = 1,
     .boxes = 1, .explosion_sound = SE_BOMB_01, .kill_value = 5, .push = 3.0f,
     .gauge = gauge_from::zako},
    {.spc = TK_ST_00_MID_02, .size = 8.0f, .size_at_depth = true, .gauge = gauge_from::boss},
};

TEST_F(kit_test, a_row_sets_what_it_names_and_its_kind_finds_it) {
  object_main* e = make_enemy(TK_ST_00_MID_01);
  // R, L and H feed the hit-point sum checked below.
  const enemy_env env{.R = 30, .L = 2, .H = 1};
  EXPECT_EQ(set_up_enemy(*e, env, table), &table[0]);
  EXPECT_EQ(e->STATE, LIVE);
  EXPECT_EQ(e->name, "FIRST");
  EXPECT_EQ(e->proj_mode, 1);
  EXPECT_FLOAT_EQ(e->hit_r, 40.0f);
  EXPECT_EQ(e->hit_flags, 1);
  EXPECT_EQ(e->main_aux16, 6);
  EXPECT_EQ(e->sheet, &common_sheet);
  EXPECT_EQ(e->sheet_row, 13);
  // Worked: 500 + hp_per_r 2 × R 30 + hp_per_h 100 (H is 1) = 660, plus the bonus looked up at
  // loop 0 with reference 500, not at env.L = 2.
  const int hp = 500 + 2 * 30 + 100 + enemy_hp_bonus_for_loop(0, 500);  // loop of the play
  EXPECT_EQ(e->hp_max, hp);
  EXPECT_EQ(e->hp, hp);
  EXPECT_EQ(e->score_value, 5000);
  // Hearts, coins and medals fill slots 0 to 2 and boxes slot 8; every other slot is zero.
  EXPECT_EQ(e->drops, (std::vector<int>{2, 3, 1, 0, 0, 0, 0, 0, 1, 0}));
  EXPECT_EQ(e->explosion_sound, SE_BOMB_01);
  EXPECT_EQ(e->gauge_value, 5);
  EXPECT_FLOAT_EQ(e->push_step, 3.0f);
  EXPECT_EQ(hud_count(HUD_ZAKO_GAUGE), 1);
}

TEST_F(kit_test, fields_a_row_leaves_out_keep_the_creators_values) {
  object_main* e = make_enemy(TK_ST_00_MID_02);
  e->name = "PLACED";
  e->proj_mode = 2;
  e->hit_flags = 2;
  e->main_aux16 = 4;
  e->sheet_row = 7;
  e->hp_max = e->hp = 77;
  e->score_value = 12;
  e->drops.assign(10, 5);
  e->explosion_sound = 3;
  e->gauge_value = 9;
  e->push_step = 0.5f;
  e->PROJ = 2.0f;
  // A default env, so any R, L or H term adds nothing, though this row names no hit points anyway.
  set_up_enemy(*e, enemy_env{}, table);
  EXPECT_EQ(e->STATE, LIVE);
  // Worked: size 8 × PROJ 2.0 = 16, since the row sets size_at_depth.
  EXPECT_FLOAT_EQ(e->hit_r, 16.0f);  // size at depth: 8 x PROJ
  EXPECT_EQ(e->name, "PLACED");
  EXPECT_EQ(e->proj_mode, 2);
  EXPECT_EQ(e->hit_flags, 2);
  EXPECT_EQ(e->main_aux16, 4);
  EXPECT_EQ(e->sheet_row, 7);
  EXPECT_EQ(e->hp, 77);
  EXPECT_EQ(e->score_value, 12);
  EXPECT_EQ(e->drops, std::vector<int>(10, 5));
  EXPECT_EQ(e->explosion_sound, 3);
  EXPECT_EQ(e->gauge_value, 9);
  EXPECT_FLOAT_EQ(e->push_step, 0.5f);
  EXPECT_EQ(hud_count(HUD_BOSS_GAUGE), 1);
  EXPECT_EQ(hud_count(HUD_ZAKO_GAUGE), 0);
}

TEST_F(kit_test, a_kind_without_a_row_only_comes_alive) {
  object_main* e = make_enemy(TK_ST_00_BIG_01);
  e->hp_max = e->hp = 5;
  // A null return means no row matched, and only STATE changes: hp stays 5 and no gauge is
  // attached.
  EXPECT_EQ(set_up_enemy(*e, enemy_env{}, table), nullptr);
  EXPECT_EQ(e->STATE, LIVE);
  EXPECT_EQ(e->hp, 5);
  EXPECT_EQ(hud_count(HUD_ZAKO_GAUGE) + hud_count(HUD_BOSS_GAUGE), 0);
}

// Bullet (i, j) of a grid: row angle + j x angle_step, speed + i x row step + j x column
// step, launched in row-major order.
TEST_F(kit_test, grid_volley_steps_by_row_and_column) {
  object_main* e = make_live_enemy(TK_ST_00_MID_01);
  struct grid_case {
    const char* name;
    bool ring;
    float spread;
  };
  // The fan spreads its three rows 0.2 apart around the aim; the ring splits a full turn into
  // three rows from the aim, with spread 0.
  for (const grid_case& c : {grid_case{"fan", false, 0.2f}, grid_case{"ring", true, 0.0f}}) {
    // Emptying the pool first makes live_bullets return only this volley, in pool order, which the
    // index i × 2 + j relies on.
    for (object_main& b : play.bullet_enemy_pool) b.STATE = EMPTY;
    volley_plan v;
    v.aim = 0.25f;
    v.rows = 3;
    v.columns = 2;
    v.ring = c.ring;
    v.spread = c.spread;
    v.speed = 4.0f;
    v.speed_step = 0.5f;
    v.row_speed_step = 2.0f;
    v.angle_step = 0.03f;
    v.delay_step = 2;
    EXPECT_EQ(fire_volley(*e, v), 6) << c.name;
    const std::vector<object_main*> b = live_bullets();
    ASSERT_EQ(b.size(), 6u) << c.name;
    for (int i = 0; i < 3; ++i) {
      // Worked: fan row 0 is 0.25 − 0.2 = 0.05; ring row 1 is 2π/3 + 0.25.
      const float row = c.ring ? two_pi_f * float(i) / 3.0f + 0.25f : 0.25f + (float(i) - 1.0f) * 0.2f;
      for (int j = 0; j < 2; ++j) {
        const object_main& o = *b[size_t(i * 2 + j)];
        EXPECT_NEAR(o.ANGLE, wrap_angle(row + float(j) * 0.03f), 1e-5f) << c.name << i << j;
        // Worked: bullet (2, 1) flies at 4 + 2 × 2 + 0.5 × 1 = 8.5.
        EXPECT_FLOAT_EQ(o.SPEED, 4.0f + 2.0f * float(i) + 0.5f * float(j)) << c.name << i << j;
        // Each column waits delay_step longer: column 1 starts with CNT 2.
        EXPECT_EQ(o.CNT, 2 * j) << c.name;
      }
    }
  }
}

}  // namespace
