/*
 * Runs and draws the play's HUD elements. update_hud and draw_hud are installed as object_hud's
 * hooks by register_hud_behaviours and pick work by SPC, either from the panel code here or from
 * the hud_detail steps and draws. create_hud_element makes each element in SET, and the element's
 * first update moves it to LIVE through common_setup. Once an element reaches GRAVE, update_hud
 * counts CNT on and frees it as EMPTY. The rank panel's update writes bar lengths into FF1 and
 * FF2, and its draw shows them, so the draw reflects the latest update. Tinted draws set the
 * shared draw brightness and put it back to white afterwards.
 */
#include "objects/hud.h"

#include <algorithm>
#include <cstdio>

#include "core/bitmap_font.h"
#include "core/depth_bands.h"
#include "core/dispatch.h"
#include "core/game_loop.h"
#include "core/math.h"
#include "core/sprite_sheet.h"
#include "objects/item.h"
#include "objects/number.h"
#include "objects/player.h"
#include "objects/screen_efx.h"
#include "play_state/game_main.h"
#include "platform/graphics.h"

namespace hud_detail {

// Only an element still in SET is set up, so every step can call this each frame and use the
// single true result as its one-time initialisation.
bool common_setup(object_hud& o, const char* name) {
  if (o.STATE != SET) return false;
  o.name = name;
  o.STATE = LIVE;
  return true;
}

// Ids outside the play's sound table are ignored rather than read past its end.
void hud_sound(game_main& play, int id, float factor) {
  if (id >= 0 && id < static_cast<int>(play.sound_table.size()))
    play_se(play.sound_table[static_cast<size_t>(id)], factor);
}

// The product is formed in 64 bits, so large values such as an hp of 50,000,000 times 480 do not
// overflow before the divide. A zero divisor gives 0, which means an empty bar. Example:
// scaled(75, 480, 100) = 360.
int scaled(int64_t a, int64_t b, int64_t c) {
  if (c == 0) return 0;
  return static_cast<int>(std::clamp<int64_t>(a * b / c, INT32_MIN, INT32_MAX));
}

// Each offset is read only from a built camera; without one the HUD is drawn unshaken.
float shake_x(const object_hud& o) {
  return (o.parent != nullptr && o.parent->camera.built()) ? o.parent->cam().ofs_x : 0.0f;
}
float shake_y(const object_hud& o) {
  return (o.parent != nullptr && o.parent->camera.built()) ? o.parent->cam().ofs_y : 0.0f;
}

// A null sheet gives NO_GRAPH instead of being read through.
int cell(const sprite_sheet* s, int row, int column) {
  return s != nullptr ? s->cell(row, column) : NO_GRAPH;
}

}  // namespace hud_detail

using namespace hud_detail;

namespace {

// EFX kind created while the play's rank flash counts down.
constexpr int EFX_RANK_FLASH = 190;
// Vertical anchor shared by the rank, VoBurn and shield gauges, so their columns line up.
constexpr float GAUGE_ANCHOR_Y = 449.0f;

// Names as the elements show them in the debug lists.
constexpr const char* hud_names[HUD_SPC_COUNT] = {
    "HUD_MAGIC",     "HUD_MAGIC_NOK", "HUD_HP",         "HUD_BOMB",        "HUD_SCORE",
    "HUD_EXTEND",    "HUD_WAKU",      nullptr,          "HUD_POINT_MULTI", "HUD_BOSS_GAUGE",
    "HUD_ZAKO_GAUGE", "HUD_SCREEN_EFX", "HUD_RESULT",   "HUD_CHAIN",       "HUD_SHADOW",
    "HUD_GAME_RANK", "HUD_ZANKI",     "HUD_GATE",       "HUD_TUTORIAL_NUM", "HUD_TIMER",
};

// The gauge sheet is held by the play; with no play this returns null, which cell turns into
// NO_GRAPH.
sprite_sheet* gauges(const object_hud& o) {
  return o.parent != nullptr ? o.parent->gauge_sheet : nullptr;
}

void white() { pf::set_draw_bright(255, 255, 255); }

// Draws at scale 1, angle 0, with alpha blending.
void picture(int graph, float x, float y, float alpha) {
  blend_draw_rotated(graph, false, x, y, 1.0f, 0.0f, alpha, BLEND_ALPHA);
}

// The blend is set to alpha first so the text does not inherit the previous draw's blend;
// coordinates are truncated to whole pixels.
void hud_text(float x, float y, const char* s, int font) {
  set_blend_kind(BLEND_ALPHA, 1.0f);
  draw_bitmap_text(trunc_int(x), trunc_int(y), s, font);
}

// The bottom `len` pixels of a vertical bar cell, drawn from its top-left corner.
void bar(int graph, int kind, float x, float bottom, float src_bottom, int width, int len,
         float alpha) {
  // A zero or negative length draws nothing, so an empty gauge makes no draw call.
  if (len <= 0) return;
  const float l = static_cast<float>(len);
  // The source rectangle starts len pixels above src_bottom, so the bar grows upward from bottom.
  // Example: len 120, bottom 689, src_bottom 480 copies source rows 360 to 480 onto screen rows
  // 569 to 689.
  blend_draw_rect(graph, kind, x, bottom - l, 0.0f, src_bottom - l, static_cast<float>(width),
                  l, alpha);
}

// On every third frame the bars are drawn additively, which makes them flicker.
int bar_kind(const object_hud& o) { return o.CNT % 3 == 0 ? BLEND_ADD : BLEND_ALPHA; }

// An index outside the player's ilist2 reads as 0, so such a counter shows as empty.
int hud_player_counter(const object_main* p, int i) {
  return (p != nullptr && i >= 0 && i < static_cast<int>(p->ilist2.size()))
             ? p->ilist2[static_cast<size_t>(i)]
             : 0;
}

// ---- updates ----

void rank_update(object_hud& o) {
  game_main* play = o.parent;
  if (play == nullptr) return;
  o.CNT += 1;
  // Rank is read as a percentage of the 480-pixel bar. Rank 50 gives 240, and anything over 100
  // stays at 480.
  o.FF1 = clamp_int(0, scaled(play->rank, 480, 100), 480);
  // FF2 is the rank gauge's progress towards RANK_GAUGE_STEP, on the same 480 scale.
  o.FF2 = clamp_int(0, scaled(play->rank_gauge, 480, RANK_GAUGE_STEP), 480);
  if (play->rank_flash > 0) {
    // While the flash runs, an EFX_RANK_FLASH is made on each multiple of 20 above 30 (for example
    // at 60 and 40). The counter then falls by one and stops at 0.
    if (play->rank_flash > 30 && play->rank_flash % 20 == 0)
      play->create_object_in_pool(play->efx_pool.data(), play->efx_pool.count, EFX, EFX_RANK_FLASH);
    play->rank_flash = clamp_int(0, play->rank_flash - 1, 1024);
  }
}

// ---- draws of the panels ----

void draw_waku(object_hud& o) {
  // Without an owner there is no background sheet to draw from.
  if (o.owner == nullptr) return;
  const sprite_sheet* s = o.owner->bg_game_sheet;
  // The two side panels sit 552 pixels either side of the play area's centre; 640 stands in as the
  // centre when there is no play.
  const float cx = o.parent != nullptr ? o.parent->area_center_x() : 640.0f;
  const float sx = shake_x(o);
  const float sy = shake_y(o);
  picture(cell(s, 0, 0), cx - 552.0f + sx, 352.0f + sy, 1.0f);
  picture(cell(s, 0, 1), cx + 552.0f + sx, 352.0f + sy, 1.0f);
}

void draw_score(object_hud& o) {
  game_main* play = o.parent;
  if (play == nullptr) return;
  // Slot 7 of the run tally is rewritten with the total on every draw, so the score line and the
  // rows below read the current sum.
  play->run_tally.v[7] = play->run_tally.total();
  const float sx = shake_x(o);
  const float sy = shake_y(o);
  // Without an owner, an area left of 280 is assumed.
  const float px = static_cast<float>(o.owner != nullptr ? o.owner->area_left : 280) + 752.0f + sx;
  const float py = 16.0f + sy;
  char line[64];
  hud_text(px + 2.0f, py + 26.0f, " SCORE", 0);
  std::snprintf(line, sizeof line, "    %9d", play->run_tally.v[7]);
  hud_text(px, py + 40.0f, line, 5);
  std::snprintf(line, sizeof line, "      %9s %8s", "TOTAL", "STAGE");
  hud_text(px + 16.0f, py + 128.0f, line, 0);
  struct row {
    const char* format;
    float y;
    int counter;
  };
  // Each row names the tally index it prints, once from the run tally and once from the current
  // stage's tally.
  static constexpr row rows[7] = {
      {"ENEMY %9d %8d", 152.0f, 6}, {"  HIT %9d %8d", 176.0f, 0}, {" CHIP %9d %8d", 200.0f, 3},
      {"MEDAL %9d %8d", 224.0f, 4}, {"BONUS %9d %8d", 248.0f, 1},
      {" MISS %9d %8d", 296.0f, score_tally::MISSES},
      {"  MAT %9d %8d", 320.0f, score_tally::MATERIALS},
  };
  // A stage index outside the stage tallies prints 0 in the stage column instead of indexing out
  // of range.
  const score_tally* stage =
      (play->stage >= 0 && play->stage < STAGE_TALLY_COUNT) ? &play->stage_tallies[play->stage] : nullptr;
  for (const row& r : rows) {
    std::snprintf(line, sizeof line, r.format, play->run_tally.v[r.counter],
                  stage != nullptr ? stage->v[r.counter] : 0);
    hud_text(px + 16.0f, py + r.y, line, 0);
  }

  // The next medal's worth, shaken crosswise.
  const int level = clamp_int(1, play->medal_level, 8);
  // The medal level, clamped to 1..8, picks the item sheet column.
  picture(cell(play->item_sheet, 2, level - 1), 1144.0f + sy, 516.0f + sx, o.alpha);
  // The worth is a rank factor (rank / 10 + 1, capped at 11), doubled per medal level above 1,
  // times 20. Example: rank 35 and level 3 give 4 << 2 = 16, times 20 = 320 PTS.
  std::snprintf(line, sizeof line, "%9d PTS", (clamp_int(1, play->rank / 10 + 1, 11) << (level - 1)) * 20);
  hud_text(1016.0f + sy, 624.0f + sx, line, 5);

  const int mode = o.owner != nullptr ? o.owner->game_mode : 0;
  const float mx = 32.0f - sy;
  const float my = 48.0f + sx;
  // Mode 6 shows a green two-line label with the loop counted from 1 and returns. Every other mode
  // shows one name, "  VERY HARD" for any mode not listed.
  if (mode == 6) {
    pf::set_draw_bright(0, 255, 64);
    hud_text(mx, my, "ExtraGenocide", 1);
    white();
    std::snprintf(line, sizeof line, "Loop%2d", play->loop_number() + 1);
    hud_text(mx, my + 16.0f, line, 1);
    return;
  }
  const char* name = "  VERY HARD";
  switch (mode) {
    case 2: name = " Very Hard"; break;
    case 3: name = "Genocide Hard"; break;
    case 4: name = "  MHN Hard"; break;
    case 7: name = "ExtraCaarnage"; break;
    case 8: name = "Score Attack"; break;
    default: break;
  }
  hud_text(mx, my, name, 5);
}

void draw_game_rank(object_hud& o) {
  game_main* play = o.parent;
  if (play == nullptr) return;
  const sprite_sheet* g = gauges(o);
  const float ax = 56.0f - shake_x(o);
  const float ay = GAUGE_ANCHOR_Y - shake_y(o);
  const int kind = bar_kind(o);
  picture(cell(g, 2, 1), ax, ay, o.alpha);
  // q is rank on a 0..256 scale, and the tint moves from green toward red as it rises. Example:
  // rank 50 gives q 128 and brightness (192, 160, 0).
  const int q = scaled(play->rank, 256, 100);
  pf::set_draw_bright(clamp_int(0, 2 * q - 64, 256), clamp_int(0, 320 - 320 * q / 256, 256),
                      clamp_int(0, 128 - q, 256));
  // The 32-wide rank bar uses FF1 from rank_update; the 4-wide bar beside it shows FF2.
  bar(cell(g, 2, 0), kind, ax - 20.0f, ay + 240.0f, 480.0f, 32, o.FF1, o.alpha);
  white();
  picture(cell(g, 2, 6), ax, ay, o.alpha);
  hud_text(ax - 28.0f, ay - 317.0f, "  RANK", 0);
  char line[16];
  std::snprintf(line, sizeof line, "%3d", play->rank);
  hud_text(ax - 28.0f, ay - 301.0f, line, 5);
  pf::set_draw_bright(0, 224, 128);
  bar(cell(g, 2, 0), kind, ax + 21.0f, ay + 240.0f, 480.0f, 4, o.FF2, o.alpha);
  white();
  // The rank icon column steps every 30 ranks, reaching column 3 at rank 90 and above.
  picture(cell(g, 5, clamp_int(0, play->rank / 30, 3)), ax + 64.0f, ay - 292.0f, o.alpha);
  // The flash overlay fades with rank_flash and is fully opaque while 60 or more frames remain.
  if (play->rank_flash > 0) {
    const sprite_sheet* m = play->efx_sheets[4];
    picture(cell(m, 0, 0), 128.0f, 64.0f,
            clamp_f(0.0f, static_cast<float>(play->rank_flash) / 60.0f, 1.0f));
  }
}

// One column of slots from the bottom up, as the VoBurn and shield gauges show them.
struct slot_column {
  int row;          // sheet row of the full, empty and overlay cells
  // Count of slots drawn; the callers clamp it to 0..8.
  int slots;
  // Slots below this index show the full cell, the rest the empty cell.
  int filled;
  int part;         // gauge of the slot being refilled
  int part_at;      // its threshold
  // Brightness used for the refill bar.
  int tint[3];
};

void draw_slots(const object_hud& o, float ax, float ay, const slot_column& c) {
  const sprite_sheet* g = gauges(o);
  for (int i = 0; i < c.slots; ++i) {
    // Slots stack upward, 60 pixels apart, starting 210 pixels below the anchor.
    const float y = ay + 210.0f - 60.0f * static_cast<float>(i);
    picture(cell(g, c.row, i < c.filled ? 0 : 1), ax - 4.0f, y, 1.0f);
    // Only the first unfilled slot shows a partial bar, and only while its refill gauge is above
    // 0. Example: part 15 of part_at 60 gives 9 of 36 pixels.
    if (i == c.filled && c.part > 0) {
      const int h = clamp_int(0, scaled(36, c.part, c.part_at), 36);
      pf::set_draw_bright(c.tint[0], c.tint[1], c.tint[2]);
      bar(cell(g, 0, 7), bar_kind(o), ax - 12.0f, y + 16.0f, 36.0f, 24, h, 1.0f);
      white();
    }
    // The overlay cell is drawn over every slot, filled or not.
    picture(cell(g, c.row, 2), ax - 4.0f, y, 1.0f);
  }
}

// The green progress bar at the right of a gauge.
void draw_progress(const object_hud& o, float ax, float ay, int len) {
  // The length is clamped to the 480-pixel bar.
  pf::set_draw_bright(0, 255, 64);
  bar(cell(gauges(o), 2, 0), bar_kind(o), ax + 21.0f, ay + 240.0f, 480.0f, 4,
      clamp_int(0, len, 480), 1.0f);
  white();
}

void draw_bomb(object_hud& o) {
  // This gauge takes the shake axes swapped, as the medal line does.
  const float ax = 136.0f - shake_y(o);
  const float ay = GAUGE_ANCHOR_Y - shake_x(o);
  picture(cell(gauges(o), 1, 6), ax, ay, o.alpha);
  const object_main* p = o.link.main();
  if (p == nullptr) return;
  const int limit = hud_player_counter(p, PC_VOBURN_LIMIT);
  const int stock = hud_player_counter(p, PC_VOBURN);
  draw_slots(o, ax, ay,
             {1, clamp_int(0, limit, 8), stock, hud_player_counter(p, PC_VOBURN_REFILL),
              hud_player_counter(p, PC_VOBURN_REFILL_AT), {256, 128, 64}});
  // A limit above 8 still shows 8 slots, plus a "+n" count above the column capped at 99.
  if (limit > 8) {
    char line[16];
    std::snprintf(line, sizeof line, "+%2d", std::min(limit - 8, 99));
    hud_text(ax - 16.0f, ay + 210.0f - 60.0f * 8.0f - 16.0f, line, 5);
  }
  // Progress towards the next VoBurn extension on the 480 scale; a zero threshold gives an empty
  // bar.
  draw_progress(o, ax, ay,
                scaled(480, hud_player_counter(p, PC_VOBURN_EXTEND),
                       hud_player_counter(p, PC_VOBURN_EXTEND_AT)));
}

void draw_zanki(object_hud& o) {
  const float ax = 216.0f - shake_y(o);
  const float ay = GAUGE_ANCHOR_Y + shake_x(o);
  picture(cell(gauges(o), 0, 6), ax, ay, o.alpha);
  const object_main* p = o.link.main();
  if (p == nullptr) return;
  // Shield slots follow hp and hp_max, and the refill bar follows the heal counters.
  draw_slots(o, ax, ay,
             {0, clamp_int(0, p->hp_max, 8), p->hp, hud_player_counter(p, PC_HEAL),
              hud_player_counter(p, PC_HEAL_AT), {96, 192, 256}});
  hud_text(ax - 24.0f, ay - 317.0f, "SHIELD", 0);
  char line[32];
  std::snprintf(line, sizeof line, "%2d /%2d", p->hp, p->hp_max);
  hud_text(ax - 24.0f, ay - 301.0f, line, 8);
  // Both extend values are divided by 1000 before scaling. A threshold under 1000 becomes 0, which
  // leaves the bar empty.
  if (o.parent != nullptr)
    draw_progress(o, ax, ay,
                  scaled(o.parent->extend_progress / 1000, 480, o.parent->extend_threshold / 1000));
}

}  // namespace

void update_hud(object_hud& o) {
  const int spc = o.SPC;
  // Only SPCs that have a name are run, so index 7 and any value out of range skip to the GRAVE
  // handling.
  if (spc >= 0 && spc < HUD_SPC_COUNT && hud_names[spc] != nullptr) {
    switch (spc) {
      case HUD_WAKU:
        common_setup(o, hud_names[spc]);
        break;
      case HUD_SCORE:
      case HUD_BOMB:
      case HUD_ZANKI:
        // CNT is counted here for these elements; the bomb and shield draws read it for bar_kind's
        // flicker.
        common_setup(o, hud_names[spc]);
        o.CNT += 1;
        break;
      case HUD_GAME_RANK:
        common_setup(o, hud_names[spc]);
        rank_update(o);
        break;
      case HUD_BOSS_GAUGE: boss_step(o); break;
      case HUD_ZAKO_GAUGE: zako_step(o); break;
      case HUD_SCREEN_EFX: screen_efx_step(o); break;
      case HUD_RESULT: result_step(o); break;
      case HUD_SHADOW: shadow_step(o); break;
      case HUD_GATE: gate_step(o); break;
      case HUD_TUTORIAL_NUM: tutorial_step(o); break;
      case HUD_TIMER: timer_step(o); break;
      default: break;  // elements nothing creates
    }
  }
  // Whichever step set GRAVE, the element counts CNT on here and becomes EMPTY once CNT passes 6.
  if (o.STATE == GRAVE) {
    o.CNT += 1;
    if (o.CNT > 6) o.set_object_state(EMPTY);
  }
}

void draw_hud(object_hud& o) {
  // Every play object leaves the brightness it drew with (the stage-6 shutter its red flash):
  // the panels and gauges are drawn in their own colours, whatever was drawn before them.
  white();
  // SPCs with no draw here draw nothing.
  switch (o.SPC) {
    case HUD_WAKU: draw_waku(o); break;
    case HUD_SCORE: draw_score(o); break;
    case HUD_GAME_RANK: draw_game_rank(o); break;
    case HUD_BOMB: draw_bomb(o); break;
    case HUD_ZANKI: draw_zanki(o); break;
    case HUD_BOSS_GAUGE: draw_boss_gauge(o); break;
    case HUD_ZAKO_GAUGE: draw_zako_gauge(o); break;
    case HUD_SCREEN_EFX: draw_screen_efx(o); break;
    case HUD_RESULT: draw_result(o); break;
    case HUD_SHADOW: draw_shadow(o); break;
    case HUD_GATE: draw_gate(o); break;
    case HUD_TUTORIAL_NUM: draw_tutorial(o); break;
    case HUD_TIMER: draw_timer(o); break;
    default: break;
  }
}

// The hooks are installed by assignment, so a second call just sets the same functions again.
void register_hud_behaviours() {
  register_kind_behaviour(ITEM, &update_item);
  object_hooks<object_hud>::update = &update_hud;
  object_hooks<object_hud>::draw = &draw_hud;
  object_hooks<object_number>::update = &update_number;
  object_hooks<object_number>::draw = &draw_number;
}

// ---- creators ----

object_hud* create_hud_element(game_main& play, int spc, float z) {
  // The element is forced into SET so its first update runs common_setup; some steps set Z again
  // during that setup.
  object_hud* o = play.create_hud_object(play.hud_pool.data(), 0, 0, spc);
  if (o == nullptr) return nullptr;
  o->STATE = SET;
  o->Z = z;
  return o;
}

void create_play_hud(game_main& play) {
  create_hud_element(play, HUD_SCORE, depth::HUD_SCORE);
  create_hud_element(play, HUD_WAKU, depth::HUD_FRAME);
  create_hud_element(play, HUD_GAME_RANK, depth::HUD_COUNTERS);
  // The shadow element has no target and is kept as play.shadow_hud.
  if (object_hud* h = create_hud_element(play, HUD_SHADOW, 0.0f)) {
    h->target = nullptr;
    play.shadow_hud = h;
  }
  if (object_hud* h = create_hud_element(play, HUD_GATE, depth::HUD_GATE)) {
    // The gate starts with X = Y = 0, where draw_gate shows both pairs of doors fully in, and
    // waits in MODE 10 for hud_hold to change.
    h->target = nullptr;
    h->X = 0.0f;
    h->Y = 0.0f;
    h->MODE = 10;
  }
}

object_hud* create_hud_timer(game_main& play, object_chr& script, int frames) {
  object_hud* o = create_hud_element(play, HUD_TIMER, depth::HUD_TIMER);
  if (o == nullptr) return nullptr;
  // FF1 holds the frames left. The script is both link and target, and timer_step reads it through
  // target.
  o->FF1 = frames;
  o->link = &script;
  o->target = &script;
  return o;
}

object_hud* create_tutorial_counter(game_main& play, object_chr& scene, int goal) {
  object_hud* o = create_hud_element(play, HUD_TUTORIAL_NUM, depth::TUTORIAL_COUNTER);
  if (o == nullptr) return nullptr;
  // FF2 is the goal printed after the slash; the done count comes from the target scene's FF3.
  o->FF2 = goal;
  o->target = &scene;
  return o;
}
