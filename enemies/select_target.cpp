// The practice target of the character select's live preview: it weaves at the top of the
// preview and cannot be worn down.
#include "core/math.h"
#include "enemies/enemy_death.h"
#include "enemies/enemy_fire.h"
#include "enemies/enemy_kit.h"

using namespace enemy_kit;

namespace {

constexpr int TARGET_HP = 1000000;
constexpr int TARGET_ROW = 9;

// -1 while (CNT / period) is even, +1 while it is odd.
float select_target_swing(int cnt, int period) { return (cnt / period) % 2 == 0 ? -1.0f : 1.0f; }

// Drawn and sized as the first big flier of stage 1.
const enemy_row select_target_rows[] = {
    {.spc = TK_EX_SELECT_TARGET, .name = "TK_ST_00_BIG_01", .proj_mode = 1, .size = 110.0f,
     .hit_flags = 1, .debris = 3, .sheet = sheet_from::enemy, .sheet_row = TARGET_ROW,
     .hp = TARGET_HP, .score = 0, .hearts = 0, .explosion_sound = SE_BOMB_02, .push = 1.0f},
};

// Work fields of the target.
struct target_work {
  float& top_speed;  // FT1: the speed limit its steering eases toward
  explicit target_work(object_main& e) : top_speed(e.FT1) {}
};

void select_target_set_up(object_main& e, const enemy_env& env) {
  e.ofs_z = 8.0f + static_cast<float>(e.ID % 128) * 0.001f;
  e.ofs_x = 0.0f;
  e.ofs_y = -256.0f;
  e.X = 0.0f;
  e.Y = -256.0f;
  e.Z = screen_depth + e.ofs_z;
  set_up_enemy(e, env, select_target_rows);
  set_off_down_for_start(e, target_work(e).top_speed);
}

void update_select_target(object_main& e, const enemy_env& env) {
  target_work w(e);
  if (e.STATE == SET) select_target_set_up(e, env);
  if (e.STATE == LIVE) {
    e.CNT += 1;
    e.hp = e.hp_max;
    ease(w.top_speed, 2.0f, 0.1f);
    steer(e, 128.0f * select_target_swing(e.CNT, 140),
          -256.0f + 32.0f * select_target_swing(e.CNT, 80), 0.05f, 1.0f, w.top_speed, 0.2f, 0.5f,
          128.0f, 0.9f);
    e.rot = e.ANGLE + pi_f / 2.0f;
    e.X += e.XV;
    e.Y += e.YV;
  }
  if (e.STATE == DEATH) explode_and_fire_back(e, make_explosion(20, 0.0f, 1, 0, 0, 4), 1);
}

}  // namespace

void register_select_target() { register_enemy_kind(TK_EX_SELECT_TARGET, update_select_target); }
