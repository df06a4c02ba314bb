/*
 * Checks the enemy firing helpers. shot_sign_due and volley_due pick frames by residue of a
 * counter; fire_interval shortens a base interval by rank and mode; launch_enemy_bullet turns one
 * launch record into a bullet; fire_volley lays a volley_plan out as a fan or a ring.
 * fire_revenge_bullets, the shots a dying wreck fires, is checked against a table of mode, rank,
 * level, CNT, MODE and position, and then against explode_enemy's real burn.
 */
#include "enemies/enemy_death.h"
#include "enemies/enemy_fire.h"
#include "../support/enemy_fixture.h"
#include "objects/bullet_enemy.h"

namespace {

class fire_test : public enemy_fixture {};

TEST_F(fire_test, sign_and_volley_residues) {
  std::vector<int> signs;
  std::vector<int> volleys;
  // Signs land on counters with residue 1 mod 61 and volleys on residue 60. -1 is not listed: C++
  // gives -1 % 61 as -1, so negative counters never match.
  for (int c = -5; c <= 200; ++c) {
    if (shot_sign_due(c, 61)) signs.push_back(c);
    if (volley_due(c, 61, 60)) volleys.push_back(c);
  }
  EXPECT_EQ(signs, (std::vector<int>{1, 62, 123, 184}));
  EXPECT_EQ(volleys, (std::vector<int>{60, 121, 182}));
  // A counter that starts at R - 120 with R = 0: first sign on its 121st frame, volley on its 180th.
  int first_sign = -1;
  int first_volley = -1;
  // After 121 frames the counter is 1, giving the sign. After 180 frames it is 60, giving the
  // volley.
  int counter = 0 - 120;
  for (int frame = 1; frame <= 300; ++frame) {
    counter += 1;
    if (first_sign < 0 && shot_sign_due(counter, 61)) first_sign = frame;
    if (first_volley < 0 && volley_due(counter, 61, 60)) first_volley = frame;
  }
  EXPECT_EQ(first_sign, 121);
  EXPECT_EQ(first_volley, 180);
  EXPECT_FALSE(volley_due(5, 0, 5));  // no interval, no volley
}

TEST_F(fire_test, interval_forms) {
  struct row {
    int base, R, rank_cut, H, hard_cut, expected;
  };
  // Rank removes R% of rank_cut: 300 - 33*220/100 = 300 - 72 = 228, and 120 - 10*50/100 = 115.
  // With H set, hard_cut is also taken off. The two H rows would come to -40 and 35, yet both
  // return 61.
  const row rows[] = {
      {300, 0, 220, 0, 120, 300}, {300, 100, 220, 0, 120, 80},  {300, 100, 220, 1, 120, 61},
      {300, 33, 220, 0, 120, 228}, {120, 50, 50, 1, 60, 61},    {120, 10, 50, 0, 60, 115},
  };
  for (const row& r : rows) {
    EXPECT_EQ(fire_interval(r.base, r.R, r.rank_cut, r.H, r.hard_cut), r.expected) << r.R;
  }
}

TEST_F(fire_test, a_launch_record_makes_this_bullet) {
  object_main* e = make_live_enemy(TK_ST_00_MID_01);
  bullet_launch rec;
  rec.clear();
  rec.x = 10.0f;
  rec.y = -20.0f;
  rec.angle = -pi_f / 2.0f;
  rec.speed = 5.0f;
  rec.delay = 7;
  rec.look = 6;
  object_main* b = launch_enemy_bullet(*e, EB_NORMAL, rec);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->object_kind, BULLETENEMY);
  EXPECT_EQ(b->SPC, EB_NORMAL);
  EXPECT_FLOAT_EQ(b->X, 10.0f);
  EXPECT_FLOAT_EQ(b->Y, -20.0f);
  // Depth is set back by ID % 128 times 0.0001 from screen_depth - 640, so bullets made one after
  // another sit at slightly different depths.
  EXPECT_FLOAT_EQ(b->Z, screen_depth - 640.0f - static_cast<float>(b->ID % 128) * 0.0001f);
  EXPECT_FLOAT_EQ(b->ANGLE, wrap_angle(-pi_f / 2.0f));
  EXPECT_NEAR(b->XV, 0.0f, 1e-5f);
  // An angle of -pi/2 at speed 5 gives XV near 0 and YV -5. The delay goes to CNT and look to
  // aux13.
  EXPECT_FLOAT_EQ(b->YV, -5.0f);
  EXPECT_EQ(b->CNT, 7);
  EXPECT_EQ(b->aux13, 6);
  EXPECT_EQ(b->hit_flags, 1);
  EXPECT_EQ(b->hp, 1);
  EXPECT_EQ(b->GROUP, -1);
  EXPECT_EQ(b->power, 5500);
  EXPECT_EQ(b->tail2, 960);
}

TEST_F(fire_test, aimed_fan_rows_are_centred_and_columns_step) {
  object_main* e = make_live_enemy(TK_ST_00_MID_01);
  volley_plan v;
  v.x = 1.0f;
  v.y = 2.0f;
  v.aim = 1.0f;
  v.rows = 3;
  v.columns = 2;
  v.spread = 0.3f;
  v.speed = 4.0f;
  v.speed_step = 1.0f;
  v.delay_step = 4;
  v.look = 6;
  v.life = 140;
  // Rows fan around the aim: angles 0.7, 1.0 and 1.3. Each column adds speed_step to the speed and
  // delay_step to CNT, giving speeds 4 and 5 and CNT 0 and 4.
  EXPECT_EQ(fire_volley(*e, v), 6);
  const std::vector<object_main*> b = live_bullets();
  ASSERT_EQ(b.size(), 6u);
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 2; ++j) {
      const object_main& o = *b[size_t(i * 2 + j)];  // row-major order
      EXPECT_FLOAT_EQ(o.ANGLE, 1.0f + (-1.0f + float(i)) * 0.3f) << i << j;
      EXPECT_FLOAT_EQ(o.SPEED, 4.0f + float(j));
      EXPECT_EQ(o.CNT, 4 * j);
      EXPECT_EQ(o.tail2, 140);
      EXPECT_EQ(o.aux13, 6);
    }
  }
}

TEST_F(fire_test, ring_and_full_pool) {
  object_main* e = make_live_enemy(TK_ST_00_MID_01);
  volley_plan v;
  v.aim = 0.5f;
  v.rows = 4;
  v.speed = 3.0f;
  // A ring spreads its rows evenly over 2*pi, starting from the aim; spread is not used.
  v.ring = true;
  EXPECT_EQ(fire_volley(*e, v), 4);
  const std::vector<object_main*> b = live_bullets();
  for (int i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(b[size_t(i)]->ANGLE, wrap_angle(two_pi_f * float(i) / 4.0f + 0.5f));
    EXPECT_EQ(b[size_t(i)]->tail2, 960);  // no life given: the launch's stays
  }
  // With the bullet pool full, a ring fires nothing. A fan on a full pool makes no random draws.
  fill(play.bullet_enemy_pool, BULLETENEMY);
  EXPECT_EQ(fire_volley(*e, v), 0);
  v.ring = false;
  EXPECT_EQ(draws_of([&] { fire_volley(*e, v); }), 0u);
}

TEST_F(fire_test, revenge_volley_table) {
  struct row {
    const char* name;
    int H, R, level, cnt, mode;
    float y;
    int bullets, columns;
  };
  // Bullet counts are (2*level + 1) directions times the columns: 1, 3, 5*2 = 10 and 7*2 = 14.
  // Volleys come at CNT 4, 12 and 20. Rank 0 already stops at the second, rank 100 at the fourth.
  const row rows[] = {
      {"ordinary mode", 0, 100, 3, 4, 1, 0.0f, 0, 1},
      {"level 0", 1, 0, 0, 4, 1, 0.0f, 1, 1},
      {"level 1", 1, 0, 1, 4, 1, 0.0f, 3, 1},
      {"level 2", 1, 0, 2, 4, 1, 0.0f, 10, 2},
      {"level 3", 1, 0, 3, 4, 1, 0.0f, 14, 2},
      {"rank 0, second volley", 1, 0, 1, 12, 1, 0.0f, 0, 1},
      {"rank 100, third volley", 1, 100, 1, 20, 1, 0.0f, 3, 1},
      {"rank 100, past the volleys", 1, 100, 1, 28, 1, 0.0f, 0, 1},
      {"off residue", 1, 100, 1, 5, 1, 0.0f, 0, 1},
      {"not burning", 1, 100, 1, 4, 3, 0.0f, 0, 1},
      {"out of view", 1, 100, 1, 4, 1, 500.0f, 0, 1},
  };
  make_player(0.0f, 300.0f);
  for (const row& r : rows) {
    // loop.mode_flag is what the rows call H. With it at 0 no revenge bullets come, whatever the
    // rank.
    loop.mode_flag = r.H;
    play.rank = r.R;
    object_main* e = make_live_enemy(TK_ST_00_MID_01, 0.0f, r.y);
    e->Z = screen_depth;
    e->STATE = DEATH;
    e->MODE = r.mode;
    e->CNT = r.cnt;
    fire_revenge_bullets(*e, r.level);
    const std::vector<object_main*> b = live_bullets();
    EXPECT_EQ(static_cast<int>(b.size()), r.bullets) << r.name;
    const float aim = angle_to(0.0f, r.y, 0.0f, 300.0f);
    const int dirs = 2 * r.level + 1;
    for (size_t n = 0; n < b.size(); ++n) {
      const int k = int(n) / r.columns;
      const int j = int(n) % r.columns;
      EXPECT_FLOAT_EQ(b[n]->ANGLE, wrap_angle(aim + ((1.0f - float(dirs)) * 0.5f + float(k)) * 0.3f)) << r.name;
      // Worked speed for rank 100 at level 1: 100/25 + 6 + 1 = 11.
      EXPECT_FLOAT_EQ(b[n]->SPEED, float(r.R / 25) + 6.0f + float(r.level)) << r.name;
      EXPECT_EQ(b[n]->CNT, 4 * j) << r.name;
      EXPECT_EQ(b[n]->aux13, 3);
      EXPECT_EQ(b[n]->tail2, 180);
      // Bullets are emptied so that the next row's live_bullets holds only its own volley.
      b[n]->STATE = EMPTY;
    }
    e->STATE = EMPTY;
  }
}

TEST_F(fire_test, revenge_bullets_only_during_a_full_blast_burn) {
  loop.mode_flag = 1;
  play.rank = 100;
  make_player(0.0f, 300.0f);
  object_main* e = make_live_enemy(TK_ST_00_MID_01, 0.0f, 0.0f, 48.0f);
  e->STATE = DEATH;
  e->killed = 1;
  const explosion_params rec = make_explosion(120, 424.0f, 1, 0, 0, 0);
  std::vector<int> volley_calls;
  for (int call = 1; call <= 40; ++call) {
    explode_enemy(*e, rec);
    const size_t before = live_bullets().size();
    fire_revenge_bullets(*e, 0);
    if (live_bullets().size() > before) volley_calls.push_back(call);
  }
  // During a real burn the volleys land on calls 4, 12 and 20, the same CNT values the table
  // accepts at rank 100.
  EXPECT_EQ(volley_calls, (std::vector<int>{4, 12, 20}));
}

}  // namespace
