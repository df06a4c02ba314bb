/*
 * Builds HUD gauges and the boss music change on the play state that the enemy's parent points to.
 * It also copies flash colours from a part's owner and scales hit points by loop. Each helper
 * checks the parent first, and for music its context too, and does nothing or returns null without
 * one.
 */
#include "enemies/enemy_attach.h"

#include <algorithm>
#include <cstdint>

#include "core/game_loop.h"
#include "core/object_classes.h"
#include "core/sound.h"
#include "objects/hud.h"
#include "play_state/game_main.h"

namespace {
constexpr float JINGLE_FADE_STEP = 1.0f / 240.0f;
const char* const CLEAR_JINGLE = "sound\\qv_01_clear.ogg";
}  // namespace

object_hud* attach_boss_gauge(object_main& e) {
  game_main* play = e.parent;
  if (play == nullptr) return nullptr;
  object_hud* g = play->create_hud_object(play->hud_pool.data(), 0, 0, HUD_BOSS_GAUGE);
  if (g != nullptr) g->gauge_enemy = &e;
  return g;
}

object_hud* attach_zako_gauge(object_main& e) {
  game_main* play = e.parent;
  if (play == nullptr) return nullptr;
  object_hud* g = play->create_hud_object(play->hud_pool.data(), 0, 0, HUD_ZAKO_GAUGE);
  if (g != nullptr) {
    g->gauge_enemy = &e;
    g->X = e.X;
    g->Y = e.Y;
  }
  return g;
}

void copy_owner_flash(object_main& part) {
  const object_main* owner = part.link.main();
  if (owner == nullptr) return;
  part.color_b = owner->color_b;
  part.color_g = owner->color_g;
  part.tint2 = owner->tint2;
  part.tint3 = owner->tint3;
}

void play_stage_clear_jingle(object_main& boss) {
  game_main* play = boss.parent;
  if (play == nullptr || play->context == nullptr) return;
  sound_clip& music = play->context->music;
  // Below MODE 4 each call fades the music by a 1/240 step. The jingle loads and starts only on
  // the single frame MODE 4, CNT 2, so repeated calls do not restart it.
  if (boss.MODE < 4) {
    fade_sound_clip(music, JINGLE_FADE_STEP);
  } else if (boss.MODE == 4 && boss.CNT == 2) {
    load_sound_clip(music, CLEAR_JINGLE, 1.0f);
    play_bgm(music, 0, 1.0f, -1);
  }
}

int enemy_hp_bonus_for_loop(int loop, int a) {
  int k = 150;
  if (a <= 100) {
    k = 300;
  } else if (a <= 500) {
    k = 250;
  } else if (a <= 1000) {
    k = 225;
  } else if (a <= 5000) {
    k = 200;
  } else if (a <= 10000) {
    k = 175;
  }
  // Loop 1 with a = 100 gives k = 300, so 1*300*100/100 + 1*1*100/4 + 300 = 625; loop 0 gives 0.
  // 64-bit products keep large loops and a from overflowing before the clamp.
  const int64_t l = loop;
  const int64_t v = l * k * a / 100 + l * l * a / 4 + l * 300;
  return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

int enemy_hp_bonus(const object_main& e, int a) {
  const game_main* play = e.parent;
  const int loop = (play != nullptr && play->context != nullptr) ? play->context->loop_number : 0;
  return enemy_hp_bonus_for_loop(loop, a);
}
