#include <cmath>

#include "../support/bullet_fixture.h"
#include "objects/guided.h"
#include "objects/shot_friend.h"
#include "objects/weapon.h"

namespace {

class guided_shots : public bullet_fixture {
 protected:
  void SetUp() override {
    bullet_fixture::SetUp();
    register_shot_friend_behaviours();
    register_guided_behaviours();
  }

  object_main* shot(int spc, float x, float y, float angle, float speed) {
    object_main* s = play.create_main(BULLETFRIEND, spc);
    s->X = x;
    s->Y = y;
    s->Z = screen_depth - 1.0f;
    s->ANGLE = angle;
    s->SPEED = speed;
    s->FF6 = spc;
    return s;
  }

  object_main* enemy_at(float x, float y) {
    object_main* e = play.create_main(ENEMY, 50);
    e->STATE = LIVE;
    e->hit_flags = 1;
    e->hit_r = 1.0f;
    e->hp = e->hp_max = 1000000;
    e->X = x;
    e->Y = y;
    e->Z = screen_depth;
    return e;
  }

  // A fresh start for the next case of a table: no shot, no enemy, no effect left.
  void empty_pools() {
    for (object_pool<object_main>* pool :
         {&play.bullet_friend_pool, &play.enemy_pool, &play.efx_pool}) {
      for (object_main& o : *pool) o.set_object_state(EMPTY);
    }
  }

  int count(object_pool<object_main>& pool, int spc) {
    int n = 0;
    for (object_main& o : pool) n += (o.STATE != EMPTY && o.SPC == spc) ? 1 : 0;
    return n;
  }
};

TEST_F(guided_shots, homing_missile_without_enemies_goes_straight_after_60_frames) {
  play.view_width = play.view_height = 100000.0f;  // keep it inside the area bounds
  object_main* m = shot(FB_ANOP_HORMING, 0.0f, 0.0f, 1.5f * pi_f, 10.0f);
  const uint64_t draws = run(*m, 1);
  EXPECT_EQ(draws, 1u);  // the muzzle frame of the common set-up
  run(*m, 20);            // launch phase: 21 updates in all
  EXPECT_EQ(m->MODE, 1);
  run(*m, 60);
  EXPECT_EQ(m->MODE, 1);
  run(*m, 1);
  EXPECT_EQ(m->MODE, 2);
  for (int i = 0; i < 30 && m->STATE == LIVE; ++i) m->update();
  EXPECT_LE(m->SPEED, 32.0f);
}

TEST_F(guided_shots, target_choice_keeps_the_65th_improvement) {
  std::vector<object_main*> enemies;
  for (int i = 0; i < 70; ++i) enemies.push_back(enemy_at(0.0f, -300.0f + static_cast<float>(i) * 4.0f));
  object_main* m = shot(FB_ANOP_HORMING, 0.0f, 0.0f, 0.0f, 1.0f);
  EXPECT_EQ(choose_homing_target(*m), enemies[64]);
  enemies[64]->hit_flags = 1 | 4;  // shielded enemies are never chosen
  EXPECT_EQ(choose_homing_target(*m), enemies[65]);
}

TEST_F(guided_shots, homing_missile_turns_at_most_0_1_toward_its_target) {
  object_main* target = enemy_at(200.0f, 0.0f);
  object_main* m = shot(FB_ANOP_HORMING, 0.0f, 0.0f, 1.5f * pi_f, 10.0f);
  run(*m, 21);
  ASSERT_EQ(m->MODE, 1);
  const float before = m->ANGLE;
  m->update();  // CNT 1: no choice yet
  EXPECT_FLOAT_EQ(m->ANGLE, before);
  m->update();  // CNT 2: chooses and steers
  ASSERT_EQ(m->plist2[0].main(), target);
  EXPECT_NEAR(m->ANGLE, before + 0.1f, 1e-5f);
}

TEST_F(guided_shots, rocket_fired_up_left_tumbles_then_climbs) {
  object_main* r = shot(FB_ROCKET, 0.0f, 0.0f, 1.25f * pi_f, 4.0f);
  r->update();
  EXPECT_EQ(r->FT2, -1.0f);
  const float xv = r->XV;
  float angle = wrap_angle(1.25f * pi_f + 0.75f);
  EXPECT_FLOAT_EQ(r->ANGLE, angle);
  for (int i = 1; i < 35; ++i) {
    r->update();
    angle = wrap_angle(angle + 0.75f);
    ASSERT_FLOAT_EQ(r->ANGLE, angle) << i;
  }
  EXPECT_EQ(r->MODE, 1);
  float yv = r->YV;
  for (int i = 0; i < 60 && r->STATE == LIVE; ++i) {
    r->update();
    yv = std::max(-16.0f, yv - 0.5f);
    EXPECT_EQ(r->YV, yv);
    EXPECT_EQ(r->XV, xv);
  }
}

struct blast_case {
  int rocket_spc;
  int rocket_power;
  int blast_power;
  int death_update;
};

TEST_F(guided_shots, rocket_burst_leaves_a_blast) {
  const blast_case cases[] = {{FB_MG_ROCKET, 3, 1, 41}, {FB_ROCKET, 2000, 256, 81},
                              {FB_ANOP_HORMING, 50, 10, 41}};
  for (const blast_case& c : cases) {
    object_main* r = shot(c.rocket_spc, 0.0f, 0.0f, 1.5f * pi_f, 4.0f);
    r->update();
    r->power = c.rocket_power;
    r->FF5 = 1;  // fired by option 1
    r->set_object_state(DEATH);
    int updates = 0;
    object_main* blast = nullptr;
    while (r->STATE == DEATH && updates < 100) {
      r->update();
      ++updates;
      if (blast == nullptr) {
        for (object_main& o : play.bullet_friend_pool) {
          if (o.STATE != EMPTY && o.SPC == FB_BOMB_CIRCLE) blast = &o;
        }
      }
    }
    EXPECT_EQ(updates, 24) << c.rocket_spc;
    ASSERT_NE(blast, nullptr);
    EXPECT_EQ(blast->power, c.blast_power) << c.rocket_spc;
    // Shot limits count by shooter and weapon row: the blast is option 1's, of its own row.
    EXPECT_EQ(blast->FF5, 1) << c.rocket_spc;
    EXPECT_EQ(blast->FF6, FB_BOMB_CIRCLE) << c.rocket_spc;
    int flights = 0;
    float scale = 0.0f;
    while (blast->STATE != DEATH && flights < 200) {
      if (blast->STATE == LIVE) scale = blast->SCALE;
      blast->update();
      ++flights;
    }
    EXPECT_EQ(flights, c.death_update) << c.rocket_spc;
    EXPECT_GT(scale, 1.9f);
    EXPECT_EQ(blast->hit_r, blast->SCALE * 64.0f);
    for (object_main& o : play.bullet_friend_pool) o.set_object_state(EMPTY);
  }
}

// The piercing missile homes until its first contact, then flies straight on through.
TEST_F(guided_shots, piercing_missile_stops_homing_after_its_first_contact) {
  play.view_width = play.view_height = 100000.0f;  // keep it inside the area bounds
  object_main* target = enemy_at(200.0f, 0.0f);
  object_main* m = shot(FB_MISSILE_PIERCE, 0.0f, 0.0f, 1.5f * pi_f, 10.0f);
  auto off_course = [&] {
    return std::fabs(angle_diff(m->ANGLE, angle_to(m->X, m->Y, target->X, target->Y)));
  };
  run(*m, 21);  // the launch phase
  ASSERT_EQ(m->MODE, 1);
  const float before = off_course();
  run(*m, 6);
  EXPECT_GT(before - off_course(), 0.3f)
      << "before any contact the piercing missile should turn toward its target";

  target->X = m->X + m->XV;  // in its way for one frame
  target->Y = m->Y + m->YV;
  m->update();
  ASSERT_EQ(m->hp, 31) << "the missile should have touched the enemy put in its way";
  target->X = 200.0f;  // then well off its course
  target->Y = 0.0f;
  m->update();  // the contact is noticed after this frame's steering
  const float course = m->ANGLE;
  for (int i = 1; i <= 20 && m->STATE == LIVE; ++i) {
    m->update();
    ASSERT_EQ(m->ANGLE, course) << "after its first contact the piercing missile still turns "
                                   "toward its target (update "
                                << i << " after the contact was noticed)";
  }
}

// A reflecting shot glances off what it hits: it leaves along its reversed velocity plus the
// offset from the enemy to the shot, at its own speed, one point of power weaker.
struct bounce_case {
  float course;  // the shot's angle before the hit (never straight up or down)
  float ox, oy;  // the enemy, from where the shot is on the hit frame
};

TEST_F(guided_shots, reflecting_shot_glances_off_what_it_hits) {
  const bounce_case cases[] = {
      {1.75f * pi_f, 0.0f, 0.0f},              // dead ahead: straight back
      {1.5f * pi_f + 0.25f, -10.0f, -12.0f},   // ahead on the left: back and to the right
      {1.5f * pi_f - 0.25f, 10.0f, -12.0f},    // ahead on the right: back and to the left
      {0.25f * pi_f, 16.0f, -4.0f},            // down-right, enemy to its right: back and up
  };
  for (const bounce_case& c : cases) {
    SCOPED_TRACE(testing::Message() << "course " << c.course << ", enemy at (" << c.ox << ", "
                                    << c.oy << ") from the shot");
    empty_pools();
    object_main* s = shot(FB_REFLECT, 0.0f, 0.0f, c.course, 24.0f);
    s->update();
    s->power = 5;
    const float vx = s->XV;
    const float vy = s->YV;
    const float hit_x = s->X + vx;
    const float hit_y = s->Y + vy;
    object_main* e = enemy_at(hit_x + c.ox, hit_y + c.oy);
    play.sound_table[77].factor = 0.0f;
    s->update();
    const float away = std::atan2(-vy - c.oy, -vx - c.ox);
    EXPECT_NEAR(angle_diff(s->ANGLE, wrap_angle(away)), 0.0f, 1e-4f)
        << "the shot should glance off toward " << wrap_angle(away) << " rad; it flies at "
        << s->ANGLE << " rad";
    EXPECT_NEAR(std::hypot(s->XV, s->YV), 24.0f, 1e-3f) << "a bounce keeps the shot's speed";
    EXPECT_EQ(e->hp, e->hp_max - 5) << "the contact that bounces it still deals its damage";
    EXPECT_EQ(s->power, 4) << "each bounce costs the shot one point of power";
    EXPECT_FLOAT_EQ(play.sound_table[77].factor, 1.0f) << "no bounce sound";
    s->update();
    EXPECT_NEAR(s->X, hit_x + 24.0f * std::cos(away), 0.01f) << "it flies off along the bounce";
    EXPECT_NEAR(s->Y, hit_y + 24.0f * std::sin(away), 0.01f) << "it flies off along the bounce";
  }
}

// Every contact costs the reflecting shot one of its three hp, so it bounces at most three
// times; for three frames after a bounce it is harmless and passes through without bouncing.
struct contact_case {
  const char* contacts;  // a frame each: 'x' an enemy dead in the shot's path, '.' none
  int bounces;
  int hits;              // contacts that damaged the enemy
  bool spent;            // the shot is dying at the end
};

TEST_F(guided_shots, reflecting_shot_bounces_at_most_three_times) {
  const contact_case cases[] = {
      {"x..x..x", 3, 3, true},  // re-armed three frames after each bounce; the third ends it
      {"xx.x", 2, 2, true},     // the frame after a bounce: harmless, no bounce, still an hp
      {"x.x...", 1, 1, false},  // two frames after a bounce: still harmless
  };
  for (const contact_case& c : cases) {
    empty_pools();
    object_main* s = shot(FB_REFLECT, 0.0f, 0.0f, 1.75f * pi_f, 24.0f);
    s->update();
    s->power = 5;
    object_main* e = enemy_at(1000.0f, 1000.0f);
    int bounces = 0;
    int hits = 0;
    for (const char* f = c.contacts; *f != '\0'; ++f) {
      e->X = *f == 'x' ? s->X + s->XV : 1000.0f;
      e->Y = *f == 'x' ? s->Y + s->YV : 1000.0f;
      const float course = s->ANGLE;
      const int hp = e->hp;
      s->update();
      bounces += std::fabs(angle_diff(course, s->ANGLE)) > 1.0f ? 1 : 0;
      hits += e->hp < hp ? 1 : 0;
    }
    EXPECT_EQ(bounces, c.bounces) << c.contacts << ": bounces off the enemy";
    EXPECT_EQ(hits, c.hits) << c.contacts << ": contacts that damaged the enemy";
    EXPECT_EQ(s->STATE == DEATH, c.spent) << c.contacts << ": the shot is spent";
  }
}

class laser_shots : public guided_shots {
 protected:
  object_main* firer() {
    object_main* f = play.create_main(FRIEND, 18);
    f->STATE = LIVE;
    f->X = 0.0f;
    f->Y = 200.0f;
    f->Z = screen_depth;
    f->ANGLE = 1.5f * pi_f;
    f->ilist2.assign(16, 0);
    f->plist1.assign(4, work_value(0));
    return f;
  }
};

TEST_F(laser_shots, fb_laser_builds_thirteen_segments_along_the_beam) {
  object_main* f = firer();
  f->ilist2[FIRER_HOLD_COUNTER] = 5;
  object_main* head = shot(FB_LASER, f->X, f->Y, f->ANGLE, 0.0f);
  head->link = f;
  head->FF5 = 2;
  f->plist1[FIRER_LASER_SLOT] = work_value(static_cast<object_chr*>(head));
  head->update();
  EXPECT_EQ(count(play.bullet_friend_pool, FB_LASER_CHILD), 13);
  for (const object_main& g : play.bullet_friend_pool) {
    if (g.STATE == EMPTY || g.SPC != FB_LASER_CHILD) continue;
    EXPECT_EQ(g.FF5, 2);
    EXPECT_EQ(g.FF6, FB_LASER_CHILD);
  }
  EXPECT_EQ(count(play.efx_pool, 101), 1);
  EXPECT_GE(count(play.efx_pool, 102), 15);
  EXPECT_EQ(head->FT1, 32.0f);
  EXPECT_EQ(head->hit_flags, 7);
  for (int i = 0; i < 5; ++i) {
    for (object_main& o : play.bullet_friend_pool) {
      if (o.STATE != EMPTY) o.update();
    }
  }
  EXPECT_EQ(head->FT1, 6.0f * 32.0f);
  for (object_main& g : play.bullet_friend_pool) {
    if (g.STATE == EMPTY || g.SPC != FB_LASER_CHILD || g.FF7 == 12) continue;
    const float back = static_cast<float>(g.FF7) * head->FT1 / 12.0f;
    EXPECT_NEAR(g.Y, head->Y + back, 0.01f) << g.FF7;  // beam points up: back is down
  }
  f->ilist2[FIRER_HOLD_COUNTER] = 0;
  head->update();
  EXPECT_EQ(head->STATE, DEATH);
  for (object_main& g : play.bullet_friend_pool) {
    if (g.STATE != EMPTY && g.SPC == FB_LASER_CHILD) {
      g.update();
      EXPECT_EQ(g.STATE, DEATH);
    }
  }
}

TEST_F(laser_shots, fb_laser_above_the_edge_is_harmless) {
  object_main* f = firer();
  f->Y = -340.0f;
  f->ilist2[FIRER_HOLD_COUNTER] = 5;
  object_main* head = shot(FB_LASER, f->X, f->Y, f->ANGLE, 0.0f);
  head->link = f;
  f->plist1[FIRER_LASER_SLOT] = work_value(static_cast<object_chr*>(head));
  head->update();
  head->update();
  EXPECT_EQ(head->hit_flags, 0);
}

TEST_F(laser_shots, charged_laser_fires_only_while_held) {
  object_main* f = firer();
  object_main* head = shot(FB_NOK_LASER_PARENT, f->X, f->Y, f->ANGLE, 0.0f);
  head->link = f;
  run(*head, 3);
  EXPECT_EQ(head->MODE, 0);
  EXPECT_EQ(head->hit_flags, 0);
  EXPECT_EQ(count(play.bullet_friend_pool, FB_NOK_LASER_CHILD), 0);
  f->ilist2[FIRER_HOLD_COUNTER] = 21;
  head->update();
  EXPECT_EQ(head->MODE, 1);
  EXPECT_EQ(count(play.bullet_friend_pool, FB_NOK_LASER_CHILD), 13);
  f->ilist2[FIRER_HOLD_COUNTER] = 10;
  head->update();
  EXPECT_EQ(head->MODE, 0);
}

TEST_F(guided_shots, hyper_cancels_by_bullet_hp) {
  object_main* tough = launch(EB_NORMAL, 0.0f, -64.0f, 0.0f, 0.0f, 100, 0);
  object_main* weak = launch(EB_NORMAL, 0.0f, -64.0f, 0.0f, 0.0f, 100, 0);
  object_main* immune = launch(EB_NORMAL, 0.0f, -64.0f, 0.0f, 0.0f, 100, 0);
  tough->update();
  weak->update();
  immune->update();
  tough->hp = 2;
  weak->hp = 0;
  immune->hit_flags = 1 | 4;
  object_main* h = shot(FB_HYPER, 0.0f, 0.0f, 1.5f * pi_f, 0.0f);
  h->update();  // CNT 1: no cancel frame
  h->SPEED = 0.0f;
  h->XV = h->YV = 0.0f;
  h->X = 0.0f;
  h->Y = -64.0f;
  int frame = 0;
  while (tough->STATE == LIVE && frame < 10) {
    h->SPEED = 0.0f;
    h->update();
    ++frame;
    if (frame == 1) {
      EXPECT_EQ(weak->STATE, DEATH);
    }
  }
  EXPECT_EQ(frame, 5);  // cancel frames at CNT 2, 4, 6: the third removes hp 2
  EXPECT_EQ(immune->STATE, LIVE);
}

}  // namespace
