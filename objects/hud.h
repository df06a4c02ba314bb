// The heads-up display: object_hud elements chosen by SPC (panels, gauges, notices, the
// gate, the countdown, the tutorial counter and the screen effects), and the behaviour
// registration of items, HUD and number objects.
#pragma once
#include <cstdint>

#include "core/object_classes.h"
#include "play_state/score.h"  // HUD_SCREEN_EFX, HUD_RESULT

class game_main;

// HUD elements (SPC).
constexpr int HUD_MAGIC = 0;
constexpr int HUD_MAGIC_NOK = 1;
constexpr int HUD_HP = 2;
constexpr int HUD_BOMB = 3;
constexpr int HUD_SCORE = 4;
constexpr int HUD_EXTEND = 5;
constexpr int HUD_WAKU = 6;
constexpr int HUD_POINT_MULTI = 8;
constexpr int HUD_BOSS_GAUGE = 9;
constexpr int HUD_ZAKO_GAUGE = 10;
// HUD_SCREEN_EFX (11) and HUD_RESULT (12) come from play_state/score.h.
constexpr int HUD_CHAIN = 13;
constexpr int HUD_SHADOW = 14;
constexpr int HUD_GAME_RANK = 15;
constexpr int HUD_ZANKI = 16;
constexpr int HUD_GATE = 17;
constexpr int HUD_TUTORIAL_NUM = 18;
constexpr int HUD_TIMER = 19;
constexpr int HUD_SPC_COUNT = 20;

// Installs the behaviours of items (the ITEM kind), HUD elements and number objects.
// Safe to call more than once.
void register_hud_behaviours();

// One frame of an element / its draw (installed as object_hud's hooks).
void update_hud(object_hud& o);
void draw_hud(object_hud& o);

// ---- Creators ----

// An element of kind `spc` at depth z, in SET; null when the HUD pool is full.
object_hud* create_hud_element(game_main& play, int spc, float z);
// The panels a play shows from its start: score, side panels, rank gauge, the shadow
// layer (stored as the play's shadow_hud) and the closed gate.
void create_play_hud(game_main& play);
// (The enemy gauges are made by attach_boss_gauge and attach_zako_gauge, enemies/enemy_attach.h.)
// The time-attack countdown of the stage-6 script (`script`: the script object).
object_hud* create_hud_timer(game_main& play, object_chr& script, int frames = 1800);
// The task counter of a tutorial lesson step ("done/goal").
object_hud* create_tutorial_counter(game_main& play, object_chr& scene, int goal);

// ---- Pieces shared by the HUD files ----
namespace hud_detail {
// Sets up on the first update (name, LIVE); true on that update.
bool common_setup(object_hud& o, const char* name);
void hud_sound(game_main& play, int id, float factor);
// a * b / c in 64 bits, 0 when c is 0, within the int range.
int scaled(int64_t a, int64_t b, int64_t c);
// The play's camera shake offsets (0 without a camera).
float shake_x(const object_hud& o);
float shake_y(const object_hud& o);
int cell(const sprite_sheet* s, int row, int column);

void boss_step(object_hud& o);
void zako_step(object_hud& o);
void result_step(object_hud& o);
void gate_step(object_hud& o);
void timer_step(object_hud& o);
void tutorial_step(object_hud& o);
void draw_boss_gauge(object_hud& o);
void draw_zako_gauge(object_hud& o);
void draw_result(object_hud& o);
void draw_gate(object_hud& o);
void draw_timer(object_hud& o);
void draw_tutorial(object_hud& o);
}  // namespace hud_detail
