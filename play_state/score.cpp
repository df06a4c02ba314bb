/*
 * Scoring and progression rules of a play: rank-based multipliers, extend thresholds, material
 * rates, experience levels and the choice of rank-list file and score board, plus the game_main
 * methods that award score, raise rank, check medals and spawn result and screen objects. Sums are
 * widened to 64 bits and clamped back through clamp64, so they saturate rather than overflow.
 * add_score feeds the stage and run tallies and the extend counter; check_rank_up scores its bonus
 * through add_score, and check_medals reads the run tally and the save's play counters.
 */
#include "play_state/score.h"

#include <algorithm>
#include <cstdint>

#include "core/game_loop.h"
#include "core/hook_check.h"
#include "core/math.h"
#include "play_state/game_main.h"

namespace {

int clamp64(int64_t v, int64_t lo, int64_t hi) { return static_cast<int>(std::clamp(v, lo, hi)); }

}  // namespace

// Left null here; add_score hands it to call_hook under its name after an extend.
void (*player_extend_effect)(object_main& player, int flag) = nullptr;

// Rank 0 gives 1, rank 25 gives 3, rank 100 or more gives 11; a negative rank still gives 1.
int score_multiplier(int rank) { return std::clamp(rank / 10 + 1, 1, 11); }

int score_points(int rank, int value) {
  // Negative values score 0 and large products stop at SCORE_POINTS_MAX.
  return clamp64(static_cast<int64_t>(score_multiplier(rank)) * value, 0, SCORE_POINTS_MAX);
}

int extend_increment(int extend_count, int extend_step) {
  // Extends 1–3 add one step, 4–7 add nine steps, 8–11 add seventeen: count 4 gives (1·8 +
  // 1)·step.
  return clamp64((static_cast<int64_t>(extend_count) / 4 * 8 + 1) * extend_step, INT32_MIN,
                 INT32_MAX);
}

int material_rate_for(int game_mode, int equip_load) {
  switch (game_mode) {
    case 2:
    case 6:
    // The rate falls as the load rises: load 120 gives 83, and a load of 0 or less is taken as 1,
    // giving 10000 clamped to 1000.
    case 7: return std::clamp(10000 / std::max(1, equip_load), 1, 1000);
    case 3:
    case 8: return 100;
    case 4: return 200;
    default: return 50;
  }
}

void gain_experience(int& level, int& exp, int run_total) {
  // run_total counts in whole thousands, truncated: 12999 adds 12.
  exp = clamp64(static_cast<int64_t>(exp) + run_total / 1000, INT32_MIN, INT32_MAX);
  for (;;) {
    const int64_t need = (static_cast<int64_t>(level) + 2) * 5000;
    // Level 0 with 12000 experience needs 10000, leaving 2000 at level 1, whose 15000 stops the
    // loop; experience equal to the need does not level up, and a non-positive need ends the loop.
    if (need <= 0 || exp <= need) break;
    exp -= static_cast<int>(need);
    level += 1;
  }
}

const char* rank_list_file(int game_mode, int sc_stage) {
  static const char* const by_mode[] = {"rank_list_easy.dat",     "rank_list_normal.dat",
                                        "rank_list_hard_01.dat",  "rank_list_hard_02.dat",
                                        "rank_list_extra_01.dat", "rank_list_extra_02.dat"};
  static const char* const by_stage[] = {"rank_list_sc01.dat", "rank_list_sc02.dat",
                                         "rank_list_sc03.dat", "rank_list_sc04.dat",
                                         "rank_list_sc05.dat", "rank_list_sc06.dat",
                                         "rank_list_sc07.dat", "rank_list_sc08.dat",
                                         "rank_list_sc09.dat"};
  // Modes 2–7 pick by_mode in order; mode 8 picks by stage, other stages share rank_list_scxx.dat;
  // any other mode gets an empty name.
  if (game_mode >= 2 && game_mode <= 7) return by_mode[game_mode - 2];
  if (game_mode == 8) return (sc_stage >= 0 && sc_stage <= 8) ? by_stage[sc_stage] : "rank_list_scxx.dat";
  return "";
}

int score_board(int game_mode, int sc_stage) {
  if (game_mode >= 2 && game_mode <= 7) return game_mode - 2;
  // Only stages 0–5 of mode 8 have boards 6–11; every other stage shares board 12, and modes
  // outside 2–8 get 16.
  if (game_mode == 8) return (sc_stage >= 0 && sc_stage <= 5) ? 6 + sc_stage : 12;
  return 16;
}

int add_play_counter(int a, int b) {
  return clamp64(static_cast<int64_t>(a) + b, 0, PLAY_COUNTER_MAX);
}

// ---- score_tally ----

void score_tally::add(int category, int points) {
  // Categories fill cells 0, 2, 3, 1, 5, 6, 10 and 4; a category outside 0–7 is ignored.
  static constexpr int slot[8] = {0, 2, 3, 1, 5, 6, 10, 4};
  if (category < 0 || category > 7) return;
  int& cell = v[slot[category]];
  cell = clamp64(static_cast<int64_t>(cell) + points, INT32_MIN, INT32_MAX);
}

int score_tally::total() const {
  // The total sums cells 0, 1, 3, 4, 5, 6 and 10, so cell 2, filled by category 1, and cells 7–9
  // are left out.
  const int64_t t = static_cast<int64_t>(v[0]) + v[1] + v[3] + v[4] + v[5] + v[6] + v[10];
  return clamp64(t, INT32_MIN, INT32_MAX);
}

// ---- the play's rules ----

void game_main::add_score(int category, int value) {
  const int points = score_points(rank, value);
  // Points are scaled once and the same amount goes to the stage tally (only for a valid stage),
  // the run tally and the extend progress.
  if (stage >= 0 && stage < STAGE_TALLY_COUNT) stage_tallies[stage].add(category, points);
  run_tally.add(category, points);
  extend_progress = clamp64(static_cast<int64_t>(extend_progress) + points, INT32_MIN, INT32_MAX);
  if (extend_progress < extend_threshold) return;
  // One extend per call; the next threshold counts on from the old one.
  extend_count += 1;
  // Progress restarts at 0, so points beyond the threshold are not carried over: 1200 against 1000
  // extends and leaves 0.
  extend_progress = 0;
  extend_threshold = clamp64(
      static_cast<int64_t>(extend_threshold) + extend_increment(extend_count, extend_step),
      INT32_MIN, INT32_MAX);
  if (player != nullptr) player->hp_max += 1;
  if (sound_table.size() > PLAY_SOUND_EXTEND) play_se(sound_table[PLAY_SOUND_EXTEND], 1.0f);
  if (player != nullptr) {
    player->spawn_shield_bc();
    call_hook(player_extend_effect, "player_extend_effect", *player, 0);
  }
  // Six banners are made, three lanes for each direction; a banner that cannot be created is
  // skipped alone.
  for (float direction : {-1.0f, 1.0f}) {
    for (int lane = 0; lane < 3; ++lane) {
      auto* banner = static_cast<object_number*>(create_object(NUMBER, NUMBER_BANNER));
      if (banner == nullptr) continue;
      banner->reset();
      banner->number_text = "EXTEND:SHIELD";
      banner->FF1 = lane;
      banner->FT1 = direction;
      banner->FT2 = direction;
      banner->color_r = 0.0f;
      banner->color_g = 1.0f;
      banner->color_b = 0.5f;
    }
  }
}

void game_main::check_rank_up() {
  const bool replay = context != nullptr && context->replay_playing != 0;
  const int mode = context != nullptr ? context->game_mode : 0;
  // Each call at the top rank counts toward the rank-100 result, up to its goal, but only in a
  // live play outside mode 8.
  if (rank == RANK_MAX && !replay && mode != 8 && context != nullptr) {
    result_entry& r = context->save_data.results[RSD_RANK_100];
    r.progress = std::min(clamp64(static_cast<int64_t>(r.progress) + 1, INT32_MIN, INT32_MAX), r.goal);
  }
  // At most one rank per call, and only when the gauge is strictly over a step; the bonus is
  // scored with the raised rank before the cap applies.
  if (rank_gauge > RANK_GAUGE_STEP) {
    if (sound_table.size() > PLAY_SOUND_RANK_UP) play_se(sound_table[PLAY_SOUND_RANK_UP], 1.0f);
    rank_gauge -= RANK_GAUGE_STEP;
    rank += 1;
    rank_flash += 50;
    add_score(SCORE_BONUS, 100);
    rank = std::min(rank, RANK_MAX);
  }
}

namespace {

// Medals are checked only in a live play, never in its replay, so their notice must not move
// anything the replay sees: it takes the last free HUD slot (the play's own HUD objects keep
// their slots) and leaves the object numbering as it was (every later ID stays the same).
object_hud* create_medal_notice(game_main& play) {
  // Searching from the last slot down leaves lower slots for the play's own HUD objects.
  for (int i = play.hud_pool.count - 1; i >= 0; --i) {
    object_hud& o = play.hud_pool[i];
    if (o.STATE != EMPTY) continue;
    const int serial = object_serial;
    o.prepare(HUD, HUD_RESULT);
    o.reset();
    o.ID = serial + 1;
    o.GROUP = serial + 1;
    o.parent = &play;
    o.owner = play.context;
    // object_serial is read before and written back after, so whatever prepare and reset did to it
    // is undone.
    object_serial = serial;
    return &o;
  }
  return nullptr;
}

}  // namespace

void game_main::check_medals() {
  if (context == nullptr) return;
  save_data& save = context->save_data;
  const auto& counters = save.play_counters;
  int delay = 0;
  // Notices are staggered only for medals earned now: the first shows at delay 0, the second at
  // MEDAL_NOTICE_GAP.
  for (int id : medal_check_order) {
    result_entry& r = save.results[static_cast<size_t>(id)];
    if (id >= 11 && id <= 14) {
      // These medals keep the best value seen, never lowering saved progress.
      r.progress = std::max(r.progress, run_tally.v[7]);
    } else if (id >= 15 && id <= 18) {
      r.progress = counters[1];
    } else if (id >= 19 && id <= 22) {
      r.progress = clamp64(static_cast<int64_t>(counters[4]) / 3600 + 60LL * counters[3],
                           INT32_MIN, INT32_MAX);
    } else if (id >= 23 && id <= 26) {
      r.progress = counters[2];
    } else if (id == RSD_CHIP) {
      r.progress = chips_taken;
    } else if (id == RSD_MEDAL) {
      r.progress = medals_taken;
    } else if (id == RSD_RANK_ITEM) {
      r.progress = rank_items_taken;
    }
    r.progress = std::min(r.progress, r.goal);
    if (r.state != 2 && r.progress >= r.goal) {
      r.state = 2;
      object_hud* notice = create_medal_notice(*this);
      if (notice != nullptr) {
        notice->anim_frame = id;
        notice->CNT = delay;
      }
      delay += MEDAL_NOTICE_GAP;
    }
    // Chip, medal and rank-item progress is zeroed after the check, so these counts start from
    // nothing at the next check.
    if (id == RSD_CHIP || id == RSD_MEDAL || id == RSD_RANK_ITEM) r.progress = 0;
  }
}

void game_main::show_stage_result() {
  hud_hold = 1;
  if (object_chr* o = create_object(EFX, efx2::EFX_STAGE_RESULT)) {
    o->STATE = SET;
    o->FF1 = 60;
    // Objects are layered by ID: ID 300 gives 300 % 128 = 44, so Z -2050.44.
    o->Z = -2050.0f - static_cast<float>(o->ID % 128) * 0.01f;
  }
  for (int line = 0; line < 5; ++line) {
    object_chr* o = create_object(NUMBER, NUMBER_RESULT_LINE);
    if (o == nullptr) continue;
    o->FF3 = line;
    // Lines appear at staggered FF1 values 110, 120, … 150.
    o->FF1 = 110 + 10 * line;
    o->STATE = SET;
    o->Z = -2056.0f - static_cast<float>(o->ID % 128) * 0.01f;
  }
}

void game_main::spawn_screen_fade(float start_alpha, float step) {
  object_chr* o = create_object(EFX, efx2::EFX_FADE);
  if (o == nullptr) return;
  o->STATE = SET;
  o->alpha = start_alpha;
  o->FT1 = step;
}

void game_main::spawn_screen_efx(float x, float y, int frames) {
  object_hud* o = create_hud_object(hud_pool.data(), 0, 0, HUD_SCREEN_EFX);
  if (o == nullptr) return;
  o->STATE = SET;
  o->ofs_x = x;
  o->ofs_y = y;
  o->FF1 = frames;
}

int game_main::equipment_bonus(int stat) const {
  // A stat outside 0–3 or a missing context gives 100.
  if (stat < 0 || stat > 3 || context == nullptr) return 100;
  int64_t sum = 100;
  for (int slot : context->equip_slots) {
    const equip_item* it = context->play_setup.item(slot);
    if (it == nullptr) continue;
    // stat picks Pow, RecAuto, RecChip or RecBurn; items of Pow 20 and 15 give 135.
    const int v[4] = {it->Pow, it->RecAuto, it->RecChip, it->RecBurn};
    sum += v[stat];
  }
  return clamp64(sum, INT32_MIN, INT32_MAX);
}

int game_main::material_rate() const {
  if (context == nullptr) return material_rate_for(0, 120);
  const play_setup& setup = context->play_setup;
  int64_t load = 120;
  for (int slot = 0; slot < 2; ++slot) {
    const equip_item* it = setup.item(setup.weapon_slots[static_cast<size_t>(slot)]);
    if (it == nullptr) continue;
    const weapon_record* w = tables::weapon_row(context->weapon_table, it->weapon_id);
    if (w == nullptr) continue;
    // A level 5 weapon of power 40 adds 15 · 40 / 10 = 60, making the load 180, a rate of 55 in
    // mode 2.
    load += (static_cast<int64_t>(it->LV) + 10) * w->power / 10;
  }
  for (int i = 0; i < save::SUPPORT_SLOTS; ++i) {
    const shop_record* s = tables::shop_row(context->shop_table, i);
    if (s == nullptr) continue;
    // Each support slot adds its level times the shop row's load; slots without a shop row add
    // nothing.
    load += static_cast<int64_t>(setup.support_levels[static_cast<size_t>(i)]) * s->load;
  }
  return material_rate_for(context->game_mode, clamp64(load, INT32_MIN, INT32_MAX));
}
