// Rotating bars, the snake, the aura and hit zone on an enemy, and the charge glow.
#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "beam_fixture.h"
#include "core/sprite_sheet.h"

namespace {

using bars = beam_fixture;

// The focal length in screen units. A bar bullet's expected SCALE is this divided by its depth
// term.
const float focal = view_focal * 360.0f;

// ---- EB_085 ----

TEST_F(bars, climber_releases_41_carriers_one_every_eight_updates) {
  object_main* c = launch(EB_085, 0.0f, 200.0f, -pi_f / 2.0f, 4.0f, 0, 0);
  // The first update gives it sheet row 18, a hit radius of 8 and hit_flags 0.
  c->update();
  EXPECT_EQ(c->hit_flags, 0);
  EXPECT_EQ(c->sheet_row, 18);
  EXPECT_EQ(c->hit_r, 8.0f);
  int climb = 0;
  float last_y = c->Y;
  // The 500-update cap keeps a climb that never ends from hanging the test.
  while (c->MODE != 2 && climb < 500) {
    c->update();
    ++climb;
    if (c->MODE == 1) {
      EXPECT_LT(c->Y, last_y);
      last_y = c->Y;
    }
  }
  ASSERT_EQ(c->MODE, 2);
  EXPECT_LT(c->Y, -300.0f);
  const float aim = angle_to(c->X, c->Y, player->X, player->Y);
  EXPECT_FLOAT_EQ(c->ANGLE, aim);
  std::vector<int> release_updates;
  int u = 0;
  while (c->STATE == LIVE && u < 1000) {
    const int before = count(EB_086);
    c->update();
    ++u;
    if (count(EB_086) > before) release_updates.push_back(u);
  }
  ASSERT_EQ(release_updates.size(), 41u);
  // Release i (from 0) lands on update 8 × (i + 1): 8, 16, ..., 328.
  for (size_t i = 0; i < release_updates.size(); ++i) {
    EXPECT_EQ(release_updates[i], 8 * static_cast<int>(i + 1));
  }
  EXPECT_EQ(c->STATE, DEATH);
  std::set<int> indexes;
  // Each carrier gets the aim angle wrapped, speed 4, FT1 0.03 and its own FF1 from 0 to 40.
  for (const object_main* k : all(EB_086)) {
    EXPECT_FLOAT_EQ(k->ANGLE, wrap_angle(aim));
    EXPECT_EQ(k->SPEED, 4.0f);
    EXPECT_EQ(k->FT1, 0.03f);
    indexes.insert(k->FF1);
  }
  EXPECT_EQ(indexes.size(), 41u);
  EXPECT_EQ(*indexes.begin(), 0);
  EXPECT_EQ(*indexes.rbegin(), 40);
}

// Every empty enemy-bullet slot is filled first, so no carrier can be created. The climber must
// still count 41 in FF1 and die; 8 × 41 + 3 = 331 updates leaves room past the 328th.
TEST_F(bars, climber_counts_a_bar_when_the_pool_is_full) {
  object_main* c = launch(EB_085, 0.0f, -310.0f, -pi_f / 2.0f, 0.0f, 0, 0);
  c->update();
  for (object_main& o : play.bullet_enemy_pool) {
    if (o.STATE == EMPTY) {
      o.STATE = LIVE;
      o.SPC = 200;
      o.parent = &play;
    }
  }
  for (int i = 0; i < 8 * 41 + 3 && c->STATE == LIVE; ++i) c->update();
  EXPECT_EQ(c->FF1, 41);
  EXPECT_EQ(c->STATE, DEATH);
}

// ---- EB_086 / EB_087 ----

object_main* make_carrier(beam_fixture& f, int index) {
  // Launches a carrier with turning step 0.03 in FT1 and the given bar index in FF1.
  object_main* k = f.launch(EB_086, 0.0f, 0.0f, 0.0f, 0.0f, 0, 0);
  k->FT1 = 0.03f;
  k->FF1 = index;
  return k;
}

// The carrier's first update is its launch delay. On the second it enters MODE 1 and makes six bar
// bullets linked to itself at ofs_y ±256, ±304 and ±352, 48 apart.
TEST_F(bars, carrier_builds_a_bar_of_six_at_its_go) {
  object_main* k = make_carrier(*this, 11);
  step();
  EXPECT_EQ(count(EB_087), 0);  // still in its launch delay
  EXPECT_EQ(k->sheet_row, -1);
  step();
  EXPECT_EQ(k->MODE, 1);
  EXPECT_EQ(k->sheet_row, -1);
  const auto bar = all(EB_087);
  ASSERT_EQ(bar.size(), 6u);
  std::multiset<float> places;
  for (const object_main* b : bar) {
    places.insert(b->ofs_y);
    EXPECT_EQ(b->ofs_x, 0.0f);
    EXPECT_EQ(b->ofs_z, 0.0f);
    EXPECT_EQ(b->anim_frame, 3);
    EXPECT_TRUE(b->link.is(k));
    EXPECT_EQ(b->FT2, 256.0f);
    EXPECT_FLOAT_EQ(b->FT4, pi_f / 2.0f);
    EXPECT_EQ(b->SPEED, 0.0f);
  }
  const std::multiset<float> expect{-352.0f, -304.0f, -256.0f, 256.0f, 304.0f, 352.0f};
  EXPECT_EQ(places, expect);
}

// After N frames each bullet sits where the turned bar puts it, in perspective.
TEST_F(bars, bar_geometry_after_n_frames) {
  object_main* k = make_carrier(*this, 0);
  step(40);
  const float phase = k->FT3;
  // FT3 grows by 0.03 per update from the second, so after 40 steps it is 0.03 × 39 = 1.17.
  EXPECT_NEAR(phase, 0.03f * 39.0f, 1e-4f);
  for (const object_main* b : all(EB_087)) {
    ASSERT_EQ(b->STATE, LIVE);
    const float y0 = b->ofs_y;
    // The bar turns about the screen's horizontal axis: offset y0 goes to depth y0·cos(phase) and
    // height −y0·sin(phase). Both are scaled by focal/e, where e = z·0.4 − 1000 + screen_depth.
    const float z = y0 * std::cos(phase);
    const float e = z * 0.4f - 1000.0f + screen_depth;
    EXPECT_NEAR(b->Z - screen_depth, z, 0.01f);
    EXPECT_NEAR(b->SCALE, focal / e, 1e-4f);
    // The in-plane turn goes through the game's angle_to, which is a little off straight
    // up and down; take its angle.
    float a2 = 0.0f;
    float d2 = 0.0f;
    vector_to_polar(a2, d2, 0.0f, -y0 * std::sin(phase));
    EXPECT_NEAR(b->X, d2 * std::cos(a2) * focal / e, 0.01f);
    EXPECT_NEAR(b->Y, -y0 * std::sin(phase) * focal / e, 0.01f);
    // Green falls with depth: 1 − (z + 64)/1500, clamped to 0.01..1. For z = 0 that is about
    // 0.957.
    const float shade = std::clamp(1.0f - (z + 64.0f) / 1500.0f, 0.01f, 1.0f);
    EXPECT_NEAR(b->color_g, shade, 1e-4f);
    EXPECT_EQ(b->hit_flags, 1);
    // Far side smaller, near side larger.
    if (z > 1.0f) {
      EXPECT_LT(b->SCALE, 1.0f);
    }
    if (z < -1.0f) {
      EXPECT_GT(b->SCALE, 1.0f);
    }
  }
  // A quarter turn puts the whole bar on the screen plane: scale 1.
  k->FT1 = 0.0f;
  k->FT3 = pi_f / 2.0f;
  step();
  for (const object_main* b : all(EB_087)) {
    EXPECT_NEAR(b->Z, screen_depth, 0.01f);
    EXPECT_NEAR(b->SCALE, 1.0f, 1e-3f);
    EXPECT_NEAR(b->Y, -b->ofs_y, 0.05f);
  }
}

// Pass 0 kills the carrier. Pass 1 empties its slot and lets create_main hand the same slot to a
// new object, which must also end the bar. The pools are emptied between passes.
TEST_F(bars, bar_ends_with_its_carrier_or_its_carriers_reused_slot) {
  for (int reuse = 0; reuse < 2; ++reuse) {
    object_main* k = make_carrier(*this, 0);
    step(5);
    ASSERT_EQ(count_live(EB_087), 6);
    if (reuse != 0) {
      k->STATE = EMPTY;
      object_main* other = play.create_main(BULLETENEMY, 200);
      ASSERT_EQ(other, k);
      other->STATE = LIVE;
    } else {
      k->set_object_state(DEATH);
    }
    for (object_main* b : all(EB_087)) b->update();
    for (const object_main* b : all(EB_087)) EXPECT_EQ(b->STATE, DEATH);
    for (object_main& o : play.bullet_enemy_pool) o.STATE = EMPTY;
    for (object_main& o : play.efx_pool) o.STATE = EMPTY;
  }
}

TEST_F(bars, bar_bullet_lives_721_updates) {
  // The carrier is built with a large tail2.
  object_main* k = make_carrier(*this, 0);
  k->tail2 = 100000;
  step(2);
  object_main* b = all(EB_087)[0];
  // The phase is pinned at a quarter turn, so the bullet can only die of age.
  k->FT1 = 0.0f;
  k->FT3 = pi_f / 2.0f;  // stays in view
  int u = 0;
  while (b->STATE == LIVE && u < 2000) {
    step();
    ++u;
  }
  EXPECT_EQ(b->STATE, DEATH);
  EXPECT_EQ(u, 721);  // CNT counts from its second update
}

// ---- EB_088 aura ----

TEST_F(bars, aura_grows_follows_and_ends_on_phase_change) {
  // The aura is given the enemy's FF4; once the enemy's FF4 changes to 6, the aura dies on its
  // next update.
  enemy->FF4 = 5;
  object_main* a = launch(EB_088, 0.0f, 0.0f, 0.0f, 0.0f, 0, 0);
  a->link = enemy;
  a->FF4 = 5;
  // For 20 updates it copies the enemy's X and takes the enemy's Z plus 1.
  for (int u = 1; u <= 20; ++u) {
    enemy->X = static_cast<float>(u);
    a->update();
    EXPECT_EQ(a->X, enemy->X);
    EXPECT_EQ(a->Z, enemy->Z + 1.0f);
  }
  // After 20 updates SCALE is 3.1 and hit_r 198.4, which is 64 × 3.1.
  EXPECT_NEAR(a->SCALE, 3.1f, 1e-4f);
  EXPECT_NEAR(a->hit_r, 198.4f, 0.01f);
  EXPECT_EQ(a->alpha, 1.0f);
  EXPECT_EQ(a->hp, 10000);
  enemy->FF4 = 6;
  a->update();
  EXPECT_EQ(a->STATE, DEATH);
  int fade = 0;
  // Once dead it must reach GRAVE within 46 updates; 100 only caps the loop.
  while (a->STATE == DEATH && fade < 100) {
    a->update();
    ++fade;
  }
  EXPECT_EQ(a->STATE, GRAVE);
  EXPECT_LE(fade, 46);
}

// Left alone, the aura lives 721 updates, counting its first. A second aura dies on the first
// update after its enemy's slot is reused.
TEST_F(bars, aura_ends_after_721_updates_or_with_its_enemy) {
  object_main* a = launch(EB_088, 0.0f, 0.0f, 0.0f, 0.0f, 0, 0);
  a->link = enemy;
  a->update();
  int u = 1;
  while (a->STATE == LIVE && u < 1000) {
    a->update();
    ++u;
  }
  EXPECT_EQ(u, 721);
  object_main* b = launch(EB_088, 0.0f, 0.0f, 0.0f, 0.0f, 0, 0);
  b->link = enemy;
  b->update();
  reuse_enemy_slot();
  b->update();
  EXPECT_EQ(b->STATE, DEATH);
}

// ---- EB_089 hit zone ----

TEST_F(bars, hit_zone_follows_its_enemy_and_ends_with_it) {
  struct zone_case {
    int enemy_state;  // -1: the enemy's slot is reused
    int expect;
  };
  // The zone takes its enemy's DEATH or GRAVE and dies when the enemy's slot is reused; a live
  // enemy keeps it live.
  const zone_case cases[] = {{DEATH, DEATH}, {GRAVE, GRAVE}, {-1, DEATH}, {LIVE, LIVE}};
  for (const zone_case& c : cases) {
    enemy->SCALE = 2.0f;
    enemy->X = 40.0f;
    enemy->Y = -20.0f;
    object_main* z = launch(EB_089, 0.0f, 0.0f, 0.0f, 0.0f, 0, 4);
    z->link = enemy;
    z->update();
    EXPECT_EQ(z->proj_mode, 1);
    EXPECT_EQ(z->hit_r, 48.0f);
    EXPECT_EQ(z->X, 40.0f);
    EXPECT_EQ(z->Y, -20.0f);
    EXPECT_FLOAT_EQ(z->Z, enemy->Z + 0.01f);
    EXPECT_EQ(z->FF1, 4);
    EXPECT_NE(z->hit_flags, 0);  // it hurts
    if (c.enemy_state == -1) {
      reuse_enemy_slot();
    } else {
      enemy->STATE = c.enemy_state;
    }
    z->update();
    EXPECT_EQ(z->STATE, c.expect) << c.enemy_state;
    z->STATE = EMPTY;
    enemy->STATE = LIVE;
  }
}

// ---- the snake ----

object_main* make_snake(beam_fixture& f) {
  // The head starts 500 beyond screen_depth. It turns 0.05 per update until CNT reaches FF2 (30),
  // then homes by at most FT1 (0.02) until FF3 (60); FT3 (5) is the speed limit.
  object_main* h = f.launch(EB_092, 0.0f, 0.0f, 0.0f, 0.0f, 0, 0);
  h->Z = screen_depth + 500.0f;
  h->turn = 0.05f;
  h->FF2 = 30;
  h->FF3 = 60;
  h->FT1 = 0.02f;
  h->FT2 = 0.2f;
  h->FT3 = 5.0f;
  return h;
}

// After 80 steps there are 18 segments, indexed 1 to 18 in FF8. Each narrows by 0.95 from the one
// before and dims its green in even steps.
TEST_F(bars, snake_body_follows_the_head) {
  object_main* h = make_snake(*this);
  std::vector<float> hx;
  std::vector<float> hy;
  const int frames = 80;
  for (int t = 0; t < frames; ++t) {
    step();
    hx.push_back(h->X);
    hy.push_back(h->Y);
  }
  const auto body = all(EB_093);
  ASSERT_EQ(body.size(), 18u);
  float width = 1.0f;
  std::vector<const object_main*> by_index(19, nullptr);
  for (const object_main* s : body) by_index[static_cast<size_t>(s->FF8)] = s;
  for (int k = 1; k <= 18; ++k) {
    const object_main* s = by_index[static_cast<size_t>(k)];
    ASSERT_NE(s, nullptr) << k;
    if (k > 1) width *= 0.95f;
    // Segment k stands where the head stood 2k updates before this one.
    const size_t at = static_cast<size_t>(frames - 2 - 2 * k);
    EXPECT_EQ(s->X, hx[at]) << k;
    EXPECT_EQ(s->Y, hy[at]) << k;
    EXPECT_EQ(s->FT4, width) << k;
    EXPECT_FLOAT_EQ(s->FT1, width * 16.0f);
    // Green runs from 1 at k = 1 down to 1/18 at k = 18, and red is 0.9 of it.
    const float g = 1.0f - static_cast<float>(k - 1) / 18.0f;
    EXPECT_FLOAT_EQ(s->color_g, g);
    EXPECT_FLOAT_EQ(s->color_r, 0.9f * g);
    EXPECT_EQ(s->color_b, 1.0f);
    EXPECT_EQ(s->draw_kind, 1);
    // The ribbon: two corners from the predecessor, two of its own.
    const object_main* l = k == 1 ? h : by_index[static_cast<size_t>(k - 1)];
    EXPECT_TRUE(s->link.is(l));
    // Sharing corners with the predecessor joins the ribbon with no gap between segments.
    EXPECT_EQ(s->draw_x[0], l->draw_x[1]);
    EXPECT_EQ(s->draw_y[2], l->draw_y[3]);
    EXPECT_FLOAT_EQ(s->draw_x[1], s->X + s->FT1 * fcos(wrap_angle(s->ANGLE - pi_f / 2.0f)));
    EXPECT_FLOAT_EQ(s->draw_y[3], s->Y + s->FT1 * fsin(wrap_angle(s->ANGLE + pi_f / 2.0f)));
    EXPECT_FLOAT_EQ(s->Z, k == 1 ? l->Z - 0.002f : l->Z + 0.01f);
  }
  EXPECT_NEAR(by_index[18]->FT4, std::pow(0.95, 17), 1e-5);
  EXPECT_NEAR(by_index[18]->color_g, 1.0f / 18.0f, 1e-6f);
  EXPECT_EQ(h->Z, screen_depth);  // came forward to the screen plane
  EXPECT_EQ(h->sheet_row, 24);
}

// After two steps CNT is 1. Each step below CNT 29 adds exactly 0.05; at 30 the angle holds, then
// homing turns it by at most FT1 (tolerance 0.0201). Past CNT 60 it holds again.
TEST_F(bars, snake_head_steers_in_three_phases) {
  object_main* h = make_snake(*this);
  step(2);  // the launch delay, then the first move
  ASSERT_EQ(h->MODE, 1);
  ASSERT_EQ(h->CNT, 1);
  float a = h->ANGLE;
  while (h->CNT < 29) {
    step();
    EXPECT_FLOAT_EQ(h->ANGLE, wrap_angle(0.05f + a));
    a = h->ANGLE;
  }
  step();  // CNT 30 = FF2: no turn
  EXPECT_EQ(h->ANGLE, a);
  step();  // homing toward the player, at most FT1
  EXPECT_LE(std::fabs(angle_diff(a, h->ANGLE)), 0.0201f);
  EXPECT_NE(h->ANGLE, a);
  while (h->CNT < 60) step();
  a = h->ANGLE;
  step();
  EXPECT_EQ(h->ANGLE, a);
  EXPECT_EQ(h->SPEED, 5.0f);  // held at the limit
}

// Pass 0 kills the head and pass 1 reuses its slot; either way no segment is live after one more
// step.
TEST_F(bars, snake_ends_from_the_head_backward) {
  for (int reuse = 0; reuse < 2; ++reuse) {
    object_main* h = make_snake(*this);
    step(10);
    ASSERT_EQ(count_live(EB_093), 18);
    if (reuse != 0) {
      h->STATE = EMPTY;
      object_main* other = play.create_main(BULLETENEMY, 200);
      ASSERT_EQ(other, h);
      other->STATE = LIVE;
    } else {
      h->set_object_state(DEATH);
    }
    step();
    EXPECT_EQ(count_live(EB_093), 0);
    for (object_main& o : play.bullet_enemy_pool) o.STATE = EMPTY;
  }
}

// Exactly four free enemy-bullet slots are left. The head takes one, so only three segments can be
// made.
TEST_F(bars, snake_ends_at_the_missing_segment_when_the_pool_is_full) {
  int free_slots = 0;
  for (object_main& o : play.bullet_enemy_pool) {
    if (o.STATE != EMPTY) continue;
    if (free_slots < 4) {
      ++free_slots;
      continue;
    }
    o.STATE = LIVE;
    o.SPC = 200;
    o.parent = &play;
  }
  make_snake(*this);
  step(3);
  EXPECT_EQ(count(EB_093), 3);
}

TEST_F(bars, snake_dims_with_the_stage_depth) {
  // Gives the snake a scene enemy with tail5 at 1000 as its target.
  object_main* scene = play.create_main(ENEMY, 9);
  scene->STATE = LIVE;
  scene->tail5 = 1000.0f;
  object_main* h = make_snake(*this);
  h->target = scene;
  step();
  // Dimming runs before the move: Z was screen_depth + 500.
  EXPECT_FLOAT_EQ(h->bright, 1.0f - 600.0f / 4100.0f);
  const auto body = all(EB_093);
  ASSERT_FALSE(body.empty());
  // Segments carry the head's target.
  EXPECT_TRUE(body[0]->target.is(scene));
}

// A segment is one four-corner picture.
TEST_F(bars, snake_segment_draws_one_quad) {
  // Statics, so the capture-free lambdas handed to the backend can count calls.
  static int quads = 0;
  static int rotated = 0;
  quads = 0;
  rotated = 0;
  sprite_sheet sheet;
  play.bullet_sheet = &sheet;
  make_snake(*this);
  step(5);
  main_draw_backend& out = draw_backend();
  out.quad = [](int, int, float, float, float, float, float, float, float, float, float) {
    ++quads;
  };
  out.rotated = [](int, bool, float, float, float, float, float, int) { ++rotated; };
  out.bright = [](int, int, int) {};
  for (object_main& o : play.bullet_enemy_pool) {
    if (o.STATE != EMPTY) o.draw();
  }
  // Restores the backend and clears the sheet pointer for later tests.
  reset_draw_backend();
  play.bullet_sheet = nullptr;
  // Each of the 18 segments draws one quad, and the head draws the one rotated sprite.
  EXPECT_EQ(quads, 18);
  EXPECT_EQ(rotated, 1);  // the head
}

// ---- EB_095 / EB_096 ----

TEST_F(bars, charge_glow_leaves_one_copy_per_update_from_the_fifth) {
  // The glow takes its sheet from plist3[3] of the object in the enemy's link0.
  sprite_sheet sheet;
  object_main* holder = play.create_main(ENEMY, 8);
  holder->STATE = LIVE;
  holder->plist3.assign(4, work_value(0));
  holder->plist3[3] = work_value(&sheet);
  enemy->link0 = holder;
  enemy->MODE = 2;
  enemy->FF3 = 0;
  object_main* g = launch(EB_095, 0.0f, 0.0f, 0.0f, 0.0f, 0, 0);
  g->link = enemy;
  g->flip_x = 1;
  g->update();
  EXPECT_EQ(g->sheet, &sheet);
  EXPECT_EQ(g->sheet_row, 11);
  // Before charging, the glow sits at 1/120 scale and 8 less than the enemy in Z. Its offset from
  // the enemy has radius √(60² + 94²) ≈ 111.5, at 0.5681 rad past the enemy's angle.
  EXPECT_FLOAT_EQ(g->SCALE, 1.0f / 120.0f);
  const float r = std::sqrt(60.0f * 60.0f + 94.0f * 94.0f);
  EXPECT_NEAR(g->X, enemy->X + r * std::cos(enemy->ANGLE + 0.5681f), 0.01f);
  EXPECT_NEAR(g->Y, enemy->Y + r * std::sin(enemy->ANGLE + 0.5681f), 0.01f);
  EXPECT_FLOAT_EQ(g->Z, enemy->Z - 8.0f);
  enemy->FF3 = 1;
  // With FF3 at 1 the glow stays in MODE 1 at full scale and from its fifth update adds one EB_096
  // per update: counts 0, 0, 0, 0, 1, ..., 6.
  for (int u = 1; u <= 10; ++u) {
    g->update();
    EXPECT_EQ(g->MODE, 1);
    EXPECT_EQ(g->SCALE, 1.0f);
    EXPECT_EQ(count(EB_096), std::max(0, u - 4)) << u;
  }
  object_main* copy = all(EB_096)[0];
  EXPECT_TRUE(copy->link.is(g));
  EXPECT_FLOAT_EQ(copy->Z, g->Z + 0.1f);
  copy->update();
  EXPECT_EQ(copy->sheet, &sheet);
  const float x = copy->X;
  int u = 1;
  // A copy lives 120 or 121 updates, ends at scale 0 and keeps its X.
  while (copy->STATE == LIVE && u < 500) {
    copy->update();
    ++u;
  }
  EXPECT_GE(u, 120);
  EXPECT_LE(u, 121);
  EXPECT_EQ(copy->SCALE, 0.0f);
  EXPECT_EQ(copy->X, x);
  // FF3 at 2 ends the glow.
  enemy->FF3 = 2;
  g->update();
  EXPECT_EQ(g->STATE, DEATH);
}

// The glow dies when the enemy leaves MODE 2 or dies, and follows the enemy into GRAVE.
TEST_F(bars, charge_glow_ends_with_the_enemy_phase_or_state) {
  struct glow_case {
    int mode;
    int state;
    int expect;
  };
  const glow_case cases[] = {{2, LIVE, LIVE}, {1, LIVE, DEATH}, {2, DEATH, DEATH},
                             {2, GRAVE, GRAVE}};
  for (const glow_case& c : cases) {
    enemy->MODE = 2;
    enemy->STATE = LIVE;
    enemy->FF3 = 0;
    object_main* g = launch(EB_095, 0.0f, 0.0f, 0.0f, 0.0f, 0, 0);
    g->link = enemy;
    g->update();
    enemy->MODE = c.mode;
    enemy->STATE = c.state;
    g->update();
    EXPECT_EQ(g->STATE, c.expect) << c.mode << " " << c.state;
    g->STATE = EMPTY;
  }
}

// Random draws of these families: none while they live; one per bullet that starts the
// death burst.
TEST_F(bars, random_draws_per_family) {
  enemy->MODE = 2;
  make_snake(*this);
  make_carrier(*this, 0);
  object_main* a = launch(EB_088, 0.0f, 0.0f, 0.0f, 0.0f, 0, 0);
  a->link = enemy;
  object_main* z = launch(EB_089, 0.0f, 0.0f, 0.0f, 0.0f, 0, 0);
  z->link = enemy;
  object_main* g = launch(EB_095, 0.0f, 0.0f, 0.0f, 0.0f, 0, 0);
  g->link = enemy;
  enemy->FF3 = 1;
  // step returns the count of random draws made during the steps it ran.
  EXPECT_EQ(step(60), 0u);
  // The carrier dies: its fade and each bar bullet's fade draw one number each.
  object_main* k = all(EB_086)[0];
  k->set_object_state(DEATH);
  EXPECT_EQ(step(), 1u);  // the bar bullets see it dying and start their own fade next
  // Each of the six bar bullets draws one number as its fade starts; the carrier drew its one on
  // the step before.
  EXPECT_EQ(step(), 6u);
}

}  // namespace
