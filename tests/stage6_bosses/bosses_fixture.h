// The stage-6 first and second bosses made as the stage script makes them, in a play of
// their own, and what the tests read from their volleys: every frame's new bullets by kind
// and look, taken out of the pool after they are counted (no bullet behaviour runs here).
#pragma once
#include <cstdint>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include "../support/stage1_fixture.h"
#include "enemies/enemy_kinds.h"
#include "objects/bullet_enemy.h"
#include "objects/hud.h"
#include "enemies/enemy_kit.h"

class stage6b_fixture : public stage1_fixture {
 protected:
  // The first boss as the arena phase makes it: X 0, Y the arena position, just in front of
  // the play plane; its sheets in entries 2 and 3 of the stage's list.
  object_main* make_face_boss(float y = -256.0f) {
    object_main* e = play.create_main(ENEMY, TK_ST_06_BOSS);
    EXPECT_NE(e, nullptr);
    e->hp_max = e->hp = 10000;
    e->X = 0.0f;
    e->Y = y;
    e->Z = screen_depth + 16.0f;
    e->link = stage;
    e->target = stage;
    e->link0 = stage;
    return e;
  }
  // The second boss: its first frame sets its own place.
  object_main* make_flying_boss() {
    object_main* e = play.create_main(ENEMY, TK_ST_06_BOSS_02);
    EXPECT_NE(e, nullptr);
    e->hp_max = e->hp = 10000;
    e->Y = 616.0f;
    e->Z = screen_depth + 640.0f - 64.0f;
    e->link = stage;
    e->target = stage;
    e->link0 = stage;
    return e;
  }

  using bullet_key = std::pair<int, int>;  // kind, look
  // The bullets launched since the last call, by kind and look; all but the lasers are
  // taken out of the pool (lasers stay, their shooters end them).
  std::map<bullet_key, int> take_bullets() {
    std::map<bullet_key, int> got;
    for (object_main& b : play.bullet_enemy_pool) {
      if (b.STATE == EMPTY) continue;
      if (b.SPC == EB_LASER_BAR_3) {
        if (b.STATE == DEATH) b.STATE = EMPTY;
        continue;
      }
      got[{b.SPC, b.aux13}] += 1;
      b.STATE = EMPTY;
    }
    return got;
  }
  // Effects pile up without their behaviours: signs and blasts are cleared each frame.
  void clear_efx() {
    for (object_main& o : play.efx_pool) o.STATE = EMPTY;
  }
  // One frame, its bullets counted and cleared.
  std::map<bullet_key, int> step() {
    frame();
    clear_efx();
    return take_bullets();
  }
  int lasers() {
    int n = 0;
    for (const object_main& b : play.bullet_enemy_pool)
      n += (b.STATE == SET || b.STATE == LIVE) && b.SPC == EB_LASER_BAR_3 ? 1 : 0;
    return n;
  }
  // Frames (1-based, counted from the first step) on which a volley of `count` bullets of
  // this kind and look was launched, over `frames` steps.
  std::vector<int> volley_frames(int kind, int look, int count, int frames) {
    std::vector<int> at;
    for (int f = 1; f <= frames; ++f) {
      const auto got = step();
      const auto it = got.find({kind, look});
      if (it != got.end() && it->second == count) at.push_back(f);
    }
    return at;
  }
  // Steps until the object's MODE is `mode`; the number of steps, -1 past the limit.
  int steps_until_mode(const object_main* e, int mode, int limit) {
    for (int f = 1; f <= limit; ++f) {
      step();
      if (e->MODE == mode) return f;
    }
    return -1;
  }

  // One number for the state of every enemy and bullet and the draws made so far.
  static uint64_t fold(uint64_t h, uint64_t v) { return (h ^ v) * 1099511628211ull; }
  static uint64_t bits(float f) {
    uint32_t u = 0;
    std::memcpy(&u, &f, sizeof u);
    return u;
  }
  uint64_t state_hash(uint64_t h) {
    for (const object_main& o : play.enemy_pool) {
      if (o.STATE == EMPTY) continue;
      h = fold(h, static_cast<uint64_t>(o.SPC * 64 + o.STATE * 8) + static_cast<uint64_t>(o.MODE));
      h = fold(h, bits(o.X));
      h = fold(h, bits(o.Y));
      h = fold(h, bits(o.Z));
      h = fold(h, bits(o.ANGLE));
      h = fold(h, static_cast<uint64_t>(static_cast<uint32_t>(o.hp)));
      h = fold(h, static_cast<uint64_t>(o.hit_flags));
    }
    for (const object_main& b : play.bullet_enemy_pool) {
      if (b.STATE == EMPTY) continue;
      h = fold(h, static_cast<uint64_t>(b.SPC));
      h = fold(h, bits(b.X));
      h = fold(h, bits(b.ANGLE));
      h = fold(h, bits(b.SPEED));
    }
    return fold(h, rnd::draw_count());
  }

  object_main* part(int spc, int nth = 0) { return find(spc, nth); }
};
