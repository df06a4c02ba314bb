// Beams: roots held on an enemy, their chains of hit links, shot swallowing and breaking,
// and the bullet that flies out on a ray from its launcher.
#include <algorithm>
#include <cmath>
#include <string>

#include "beam_fixture.h"
#include "objects/efx.h"
#include "objects/weapon.h"

namespace {

using beams = beam_fixture;

struct root_case {
  int spc;
  int link_spc;
  float scale;
  float hit_r;
  int hit_flags;
  int sheet_row;
  int tips;           // EFX_099 made
  float body_scale;   // EFX_098 SCALE (1 = its own)
  const char* name;
};

const root_case roots[] = {
    {EB_005, EB_006, 1.5f, 16.0f, 0, 18, 1, 4.0f, "NULL"},
    {EB_007, EB_008, 3.0f, 16.0f, 0, 18, 1, 1.0f, "NULL"},
    {EB_LASER_BAR_3, EB_LASER_BAR_3_CHILD, 2.0f, 48.0f, 7, 23, 0, 1.0f, "EB_LASER_BAR_3"},
};

object_main* make_root(beam_fixture& f, const root_case& c, int length) {
  object_main* r = f.launch(c.spc, 0.0f, 0.0f, 0.0f, 2.0f, 0, 0);
  r->link = f.enemy;
  r->turn = 0.25f;
  r->aux1 = 0.5f;
  r->aux2 = 40.0f;
  r->FF9 = length;
  r->FT3 = 0.75f;
  return r;
}

TEST_F(beams, root_set_up_and_hold_point) {
  for (const root_case& c : roots) {
    object_main* r = make_root(*this, c, 0);
    const float z0 = r->Z;
    step();
    EXPECT_EQ(r->STATE, LIVE) << c.spc;
    EXPECT_EQ(r->MODE, 1);
    EXPECT_EQ(r->CNT, 1);
    EXPECT_EQ(r->SCALE, c.scale) << c.spc;
    EXPECT_EQ(r->hit_r, c.hit_r) << c.spc;
    EXPECT_EQ(r->hit_flags, c.hit_flags) << c.spc;
    EXPECT_EQ(r->sheet_row, c.sheet_row) << c.spc;
    EXPECT_EQ(r->hp, 1000000);
    EXPECT_EQ(r->GROUP, enemy->ID);
    EXPECT_EQ(r->name, c.name);
    const float a = wrap_angle(0.25f + enemy->ANGLE);
    EXPECT_FLOAT_EQ(r->ANGLE, a);
    EXPECT_FLOAT_EQ(r->rot, wrap_angle(a + pi_f));
    if (c.spc == EB_005) {
      EXPECT_FLOAT_EQ(r->X, enemy->X + 96.0f * fcos(a));
      EXPECT_FLOAT_EQ(r->Y, enemy->Y + 96.0f * fsin(a));
    } else {
      EXPECT_FLOAT_EQ(r->X, enemy->X + 40.0f * fcos(wrap_angle(0.5f + a)));
      EXPECT_FLOAT_EQ(r->Y, enemy->Y + 40.0f * fsin(wrap_angle(0.5f + a)));
    }
    if (c.spc == EB_LASER_BAR_3) {
      EXPECT_FLOAT_EQ(r->Z, enemy->Z - 0.1f);
    }
    const auto bodies = all(EFX_098, true);
    ASSERT_EQ(bodies.size(), 1u) << c.spc;
    EXPECT_TRUE(bodies[0]->link.is(r));
    EXPECT_EQ(bodies[0]->draw_x.size(), 4u);
    EXPECT_EQ(bodies[0]->SCALE, c.body_scale);
    EXPECT_EQ(bodies[0]->FT3, c.spc == EB_LASER_BAR_3 ? 0.75f : 0.0f);
    EXPECT_FLOAT_EQ(bodies[0]->Z, z0 - 0.2f - static_cast<float>(bodies[0]->ID % 128) * 0.0001f);
    EXPECT_EQ(count_efx(EFX_099), c.tips) << c.spc;
    // The first link exists after the first update.
    EXPECT_EQ(count(c.link_spc), 1) << c.spc;
    for (object_main& o : play.bullet_enemy_pool) o.STATE = EMPTY;
    for (object_main& o : play.efx_pool) o.STATE = EMPTY;
  }
}

// A beam of FF9 = n holds n + 1 invisible links; the root's far end is the last link.
TEST_F(beams, chain_grows_to_its_length_and_reports_its_end) {
  for (const root_case& c : roots) {
    for (int n : {0, 4}) {
      object_main* r = make_root(*this, c, n);
      step(400);
      const auto links = all(c.link_spc);
      ASSERT_EQ(static_cast<int>(links.size()), n + 1) << c.spc << " n " << n;
      const object_main* last = nullptr;
      for (const object_main* l : links) {
        EXPECT_EQ(l->STATE, LIVE);
        EXPECT_EQ(l->sheet_row, -1);
        EXPECT_EQ(l->GROUP, r->GROUP);
        ASSERT_EQ(l->plist2.size(), 1u);
        EXPECT_TRUE(l->plist2[0].link.is(r));
        EXPECT_FLOAT_EQ(l->ANGLE, r->ANGLE);
        if (l->FF1 == n) last = l;
      }
      ASSERT_NE(last, nullptr);
      EXPECT_EQ(r->ofs_x, last->X);
      EXPECT_EQ(r->ofs_y, last->Y);
      // Every inner link stands 60 from its predecessor once grown.
      if (n > 0) {
        const float expect = 60.0f * static_cast<float>(n) + 8.0f;
        EXPECT_NEAR(distance(r->X, r->Y, last->X, last->Y), expect, 0.01f) << c.spc;
      }
      for (object_main& o : play.bullet_enemy_pool) o.STATE = EMPTY;
      for (object_main& o : play.efx_pool) o.STATE = EMPTY;
    }
  }
}

TEST_F(beams, link_set_up_table) {
  struct link_case {
    int spc;
    float hit_r;
    int hp;
    int first_flags;
    int draws;  // at set-up
  };
  const link_case cases[] = {{EB_006, 24.0f, 1, 1, 0},
                             {EB_008, 16.0f, 4, 5, 1},
                             {EB_LASER_BAR_3_CHILD, 24.0f, 4, 5, 0}};
  for (const link_case& c : cases) {
    object_main* l = launch(c.spc, 0.0f, 0.0f, 0.0f, 0.0f, 0, 0);
    l->link = enemy;
    l->FF9 = 0;
    const uint64_t before = rnd::draw_count();
    l->update();
    const uint64_t spent = rnd::draw_count() - before;
    // The laser-bar link draws its spark period (1) and one spark's angle and speed (2).
    EXPECT_EQ(spent, static_cast<uint64_t>(c.draws + (c.spc == EB_LASER_BAR_3_CHILD ? 3 : 0)));
    EXPECT_EQ(l->hit_r, c.hit_r) << c.spc;
    EXPECT_EQ(l->hp, c.hp) << c.spc;
    EXPECT_EQ(l->hit_flags, c.first_flags) << c.spc;
    EXPECT_EQ(l->sheet_row, -1);
    l->set_object_state(EMPTY);
    object_main* second = launch(c.spc, 0.0f, 0.0f, 0.0f, 0.0f, 0, 0);
    second->link = enemy;
    second->FF1 = 1;
    second->FF9 = 1;
    second->update();
    EXPECT_EQ(second->hit_flags, 1) << c.spc;
    second->set_object_state(EMPTY);
  }
  EXPECT_EQ(count_efx(EFX_103), 2);  // each laser-bar link sparks on its first update
}

// The root ends with its enemy, then the chain from the root outward, one link an update.
TEST_F(beams, chain_ends_outward_when_the_enemy_dies_or_its_slot_is_reused) {
  for (int reuse = 0; reuse < 2; ++reuse) {
    object_main* r = make_root(*this, roots[1], 3);
    step(200);
    ASSERT_EQ(count(EB_008), 4);
    if (reuse != 0) {
      reuse_enemy_slot();
    } else {
      enemy->STATE = DEATH;
    }
    step();
    EXPECT_EQ(r->STATE, DEATH);
    int frames = 0;
    while ((count(EB_008) > 0 || count(EB_007) > 0) && frames < 200) {
      step();
      ++frames;
    }
    EXPECT_EQ(count(EB_008), 0);
    EXPECT_EQ(count(EB_007), 0);
    enemy->STATE = LIVE;
    for (object_main& o : play.efx_pool) o.STATE = EMPTY;
  }
}

// A cancelled link fades for 3 invisible updates, then its predecessor grows a new one.
TEST_F(beams, cancelled_link_is_replaced_from_its_predecessor) {
  object_main* r = make_root(*this, roots[0], 2);
  step(200);
  object_main* mid = nullptr;
  for (object_main* l : all(EB_006)) {
    if (l->FF1 == 1) mid = l;
  }
  ASSERT_NE(mid, nullptr);
  const int old_id = mid->ID;
  mid->set_object_state(DEATH);
  step(3);
  EXPECT_EQ(mid->STATE, GRAVE);
  step(8);
  object_main* again = nullptr;
  for (object_main* l : all(EB_006)) {
    if (l->FF1 == 1 && l->STATE == LIVE) again = l;
  }
  ASSERT_NE(again, nullptr);
  EXPECT_NE(again->ID, old_id);
  step(200);
  EXPECT_EQ(count_live(EB_006), 3);
  EXPECT_EQ(r->STATE, LIVE);
}

TEST_F(beams, roots_swallow_player_shots_except_their_passes) {
  struct swallow_case {
    int root;
    int shot_spc;
    bool swallowed;
  };
  const swallow_case cases[] = {
      {EB_005, 1, true},
      {EB_005, FB_NOK_LASER_PARENT, true},
      {EB_005, FB_NOK_LASER_CHILD, true},
      {EB_005, FB_TUKUYU_POWER, false},
      {EB_005, FB_TUKUYU_POW_2, false},
      {EB_007, 1, true},
      {EB_007, FB_NOK_LASER_PARENT, false},
      {EB_007, FB_NOK_LASER_CHILD, false},
      {EB_007, FB_TUKUYU_POWER, false},
      {EB_LASER_BAR_3, 1, false},
  };
  for (const swallow_case& c : cases) {
    const root_case& rc = c.root == EB_005 ? roots[0] : c.root == EB_007 ? roots[1] : roots[2];
    object_main* r = make_root(*this, rc, 0);
    step();
    // Just inside hit_r x 1.5 + the shot's radius; a second shot just outside.
    const float reach = r->hit_r * 1.5f + 8.0f;
    object_main* near = shot(c.shot_spc, r->X + reach - 0.5f, r->Y);
    object_main* far = shot(c.shot_spc, r->X + reach + 0.5f, r->Y);
    object_main* spent = shot(1, r->X, r->Y);
    spent->hit_flags = 0;  // already used up: left alone
    step();
    EXPECT_EQ(near->STATE, c.swallowed ? DEATH : LIVE) << c.root << " " << c.shot_spc;
    EXPECT_EQ(far->STATE, LIVE);
    EXPECT_EQ(spent->STATE, LIVE);
    for (object_main& o : play.bullet_enemy_pool) o.STATE = EMPTY;
    for (object_main& o : play.bullet_friend_pool) o.STATE = EMPTY;
    for (object_main& o : play.efx_pool) o.STATE = EMPTY;
  }
}

// A link of an EB_007 beam: shots break on it, charged lasers are cut short; the link falls
// back by 8, loses the shot's power and throws two sparks (4 draws each) per shot.
TEST_F(beams, breakable_link_takes_shots) {
  make_root(*this, roots[1], 0);
  step(20);
  object_main* l = all(EB_008)[0];
  ASSERT_EQ(l->STATE, LIVE);
  l->update();  // settle; the shot tests below run in the next update
  object_main* laser = shot(FB_NOK_LASER_PARENT, l->X, l->Y);
  laser->FT1 = 100.0f;
  laser->SPEED = 50.0f;
  object_main* plain = shot(1, l->X, l->Y);
  object_main* tukuyu = shot(FB_TUKUYU_POWER, l->X, l->Y);
  const float speed_before = l->SPEED;
  const int sparks_before = count_efx(EFX_SPARK);
  const uint64_t before = rnd::draw_count();
  l->update();
  EXPECT_EQ(rnd::draw_count() - before, 16u);
  EXPECT_EQ(laser->STATE, LIVE);
  EXPECT_FLOAT_EQ(laser->FT1, 60.0f);
  EXPECT_EQ(plain->STATE, DEATH);
  EXPECT_EQ(tukuyu->STATE, LIVE);
  EXPECT_EQ(l->hp, 2);
  EXPECT_EQ(l->STATE, LIVE);
  // Grows by 1, then falls back by 8 per shot, never below 0.
  EXPECT_FLOAT_EQ(l->SPEED, std::max(0.0f, std::max(0.0f, speed_before + 1.0f - 8.0f) - 8.0f));
  const auto sparks = all(EFX_SPARK, true);
  EXPECT_EQ(static_cast<int>(sparks.size()) - sparks_before, 4);
  for (const object_main* s : sparks) {
    EXPECT_EQ(s->SCALE, 3.0f);
    EXPECT_EQ(s->FF2, 1);
    EXPECT_GE(s->SPEED, 8.0f);
    EXPECT_LT(s->SPEED, 13.0f);
    EXPECT_GE(s->FT1, 0.93f);
    EXPECT_LT(s->FT1, 0.9701f);
  }
  // Two more plain shots use up its hp.
  shot(1, l->X, l->Y);
  shot(1, l->X, l->Y);
  l->update();
  EXPECT_EQ(l->STATE, DEATH);
}

TEST_F(beams, breakable_link_throws_no_sparks_into_a_full_pool) {
  make_root(*this, roots[1], 0);
  step(20);
  object_main* l = all(EB_008)[0];
  for (object_main& o : play.efx_pool) {
    if (o.STATE == EMPTY) {
      o.STATE = LIVE;
      o.SPC = 0;
      o.parent = &play;
    }
  }
  shot(1, l->X, l->Y);
  const uint64_t before = rnd::draw_count();
  l->update();
  EXPECT_EQ(rnd::draw_count() - before, 0u);
  EXPECT_EQ(l->hp, 3);
}

// EB_004: flares d + 5 updates, then rides its ray out from the moving launcher.
TEST_F(beams, eb_004_flare_flight_and_end) {
  for (int look : {0, 1}) {
    for (int d : {0, 3}) {
      object_main* b = launch(EB_004, 0.0f, 0.0f, 0.5f, 4.0f, d, look);
      b->link = enemy;
      b->FT1 = 20.0f;
      int flare = 0;
      while (b->MODE == 0 && flare < 50) {
        b->update();
        ++flare;
      }
      EXPECT_EQ(flare, d + 5) << "look " << look << " delay " << d;
      EXPECT_EQ(b->CNT, 1);
      EXPECT_EQ(b->sheet_row, 10);
      EXPECT_EQ(b->hit_r, look == 1 ? 24.0f : 16.0f);
      EXPECT_EQ(b->SCALE, look == 1 ? 1.5f : 1.0f);
      EXPECT_FLOAT_EQ(b->X, enemy->X + 20.0f * fcos(0.5f));
      enemy->X += 10.0f;
      b->update();
      EXPECT_FLOAT_EQ(b->X, enemy->X + 24.0f * fcos(0.5f));
      EXPECT_FLOAT_EQ(b->Y, enemy->Y + 24.0f * fsin(0.5f));
      enemy->STATE = DEATH;
      b->update();
      EXPECT_EQ(b->STATE, DEATH);
      int fade = 0;
      while (b->STATE == DEATH && fade < 50) {
        b->update();
        ++fade;
      }
      EXPECT_GE(fade, 9);
      EXPECT_LE(fade, 10);
      EXPECT_EQ(b->STATE, GRAVE);
      enemy->STATE = LIVE;
      enemy->X = 0.0f;
      b->STATE = EMPTY;
    }
  }
}

TEST_F(beams, eb_004_with_reused_launcher_slot_ends) {
  object_main* b = launch(EB_004, 0.0f, 0.0f, 0.5f, 4.0f, 0, 0);
  b->link = enemy;
  step(6);
  ASSERT_EQ(b->MODE, 1);
  reuse_enemy_slot();
  const float x = b->X;
  step();
  EXPECT_EQ(b->STATE, DEATH);
  EXPECT_EQ(b->X, x);  // never follows the new object
}

// Roots and chains draw nothing from the generator except the EB_008 frames and the
// laser-bar sparks.
TEST_F(beams, random_draws_per_family) {
  struct draw_case {
    int root;
    int length;
    int frames;
  };
  const draw_case cases[] = {{EB_005, 3, 40}, {EB_007, 3, 40}};
  for (const draw_case& c : cases) {
    const root_case& rc = c.root == EB_005 ? roots[0] : roots[1];
    make_root(*this, rc, c.length);
    const uint64_t spent = step(c.frames);
    // EB_005 draws none; EB_008 draws one per link made.
    EXPECT_EQ(spent, c.root == EB_005 ? 0u : static_cast<uint64_t>(c.length + 1)) << c.root;
    for (object_main& o : play.bullet_enemy_pool) o.STATE = EMPTY;
    for (object_main& o : play.efx_pool) o.STATE = EMPTY;
  }
  // A laser-bar link draws its period every update.
  object_main* l = launch(EB_LASER_BAR_3_CHILD, 0.0f, 0.0f, 0.0f, 0.0f, 0, 0);
  l->link = enemy;
  uint64_t draws = 0;
  int sparks = 0;
  for (int u = 0; u < 50; ++u) {
    const int before = count_efx(EFX_103);
    const uint64_t d0 = rnd::draw_count();
    l->update();
    draws = rnd::draw_count() - d0;
    const int made = count_efx(EFX_103) - before;
    sparks += made;
    EXPECT_EQ(draws, made == 1 ? 3u : 1u) << u;
  }
  EXPECT_GE(sparks, 3);
}

// A link grows away from its predecessor by its rate a frame, up to 8 while it is the
// last one; the first update only aims it (no room yet).
TEST_F(beams, link_growth_timeline) {
  struct growth_case {
    int spc;
    float rate;
    const char* name;
  };
  const growth_case cases[] = {{EB_006, 3.0f, "NULL"},
                               {EB_008, 1.0f, "NULL"},
                               {EB_LASER_BAR_3_CHILD, 2.0f, "EB_LASER_BAR_3_CHILD"}};
  for (const growth_case& c : cases) {
    object_main* l = launch(c.spc, 0.0f, 0.0f, 0.0f, 0.0f, 0, 0);
    l->link = enemy;
    l->FT8 = 3.0f;
    for (int u = 1; u <= 12; ++u) {
      l->update();
      const float expect = std::min(8.0f, c.rate * static_cast<float>(u - 1));
      EXPECT_FLOAT_EQ(l->SPEED, expect) << c.spc << " update " << u;
      EXPECT_FLOAT_EQ(l->X, enemy->X + expect * fcos(enemy->ANGLE));
      EXPECT_FLOAT_EQ(l->Y, enemy->Y + expect * fsin(enemy->ANGLE));
      EXPECT_EQ(l->FT2, 8.0f);
      EXPECT_EQ(l->SCALE, 1.5f);
      EXPECT_EQ(l->sheet_row, -1);
    }
    EXPECT_EQ(l->name, c.name);
    if (c.spc == EB_LASER_BAR_3_CHILD) {
      EXPECT_FLOAT_EQ(l->Z, enemy->Z - 0.1f);
      EXPECT_EQ(l->proj_mode, 1);
    }
    l->set_object_state(EMPTY);
  }
}

}  // namespace
