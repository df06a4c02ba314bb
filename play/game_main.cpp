/*
 * Runs one play from start to finish. run calls set_up, then run_frame until close_flag is set,
 * then tear_down and record_run, in that order. set_up builds the object pools, resets the play
 * state and creates the input, camera, HUD, player and stage scene before seeding the random
 * generator at 0. Each frame updates the objects, counts time, draws when drawing is not skipped,
 * and handles the pause hook, debug keys and screenshots. tear_down gives back what the play
 * acquired. record_run stores found weapons and the ranking entry, writes the save and chooses the
 * next scene.
 */
#include "play/play_scene.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <memory>

#include "core/config_files.h"
#include "core/depth_bands.h"
#include "core/game_loop.h"
#include "core/hook_check.h"
#include "core/input.h"
#include "core/random.h"
#include "core/rank_list.h"
#include "core/replay_start.h"
#include "core/tables.h"
#include "objects/hud.h"
#include "objects/player.h"
#include "play_state/play_sheets.h"
#include "play_state/score.h"
#include "play/stage.h"
#include "play/stage_pictures.h"
#include "platform/input.h"
#include "platform/graphics.h"
#include "platform/read_ahead.h"
#include "platform/sound.h"
#include "platform/system.h"

// Filled by record_run with the finished play's tallies, frame rate and time.
play_result_record last_play_result;
// Hooks for the pause menu, the ending and the result upload, each called through call_hook.
play_scene_hooks play_hooks;

namespace {

// Key codes given to pf::key_down; either of them, or the pad's pause action bit, opens the pause
// menu.
constexpr int KEY_RETURN = 28;
constexpr int KEY_ESCAPE = 1;
// After the pause hook returns, the guard is set to 30 and drops by one that same frame. The next
// 29 frames cannot reopen the menu.
constexpr int PAUSE_GUARD_FRAMES = 30;
constexpr int FOUND_SORT_KEY = equip::SORT_BY_MATERIAL;

bool replaying(const game_main& play) {
  return play.context != nullptr && play.context->replay_playing != 0;
}

}  // namespace

game_main::game_main() = default;

game_main::~game_main() {
  // A play that ended early (tests, the program closing) still gives back its handles.
  if (screen_capture > 0) pf::delete_graph(screen_capture);
  screen_capture = 0;
}

void game_main::build_pools() {
  input_pool.build(INPUT_POOL_SIZE);
  friend_pool.build(FRIEND_POOL_SIZE);
  enemy_pool.build(ENEMY_POOL_SIZE);
  efx_pool.build(EFX_POOL_SIZE);
  item_pool.build(ITEM_POOL_SIZE);
  bullet_friend_pool.build(BULLETFRIEND_POOL_SIZE);
  bullet_enemy_pool.build(BULLETENEMY_POOL_SIZE);
  map_pool.build(MAP_POOL_SIZE);
  camera.build(CAMERA_POOL_SIZE);
  scene_pool.build(SCENE_POOL_SIZE);
  hud_pool.build(HUD_POOL_SIZE);
  number_pool.build(NUMBER_POOL_SIZE);
  card_pool.build(CARD_POOL_SIZE);
  window_pool.build(WINDOW_POOL_SIZE);
}

// player and shadow_hud point into pools, so they are cleared before the pools go.
void game_main::destroy_pools() {
  player = nullptr;
  shadow_hud = nullptr;
  input_pool.destroy();
  friend_pool.destroy();
  enemy_pool.destroy();
  efx_pool.destroy();
  item_pool.destroy();
  bullet_friend_pool.destroy();
  bullet_enemy_pool.destroy();
  map_pool.destroy();
  camera.destroy();
  scene_pool.destroy();
  hud_pool.destroy();
  number_pool.destroy();
  card_pool.destroy();
  window_pool.destroy();
}

// set_up must come first and tear_down before record_run: record_run reads the time and frame rate
// that release_play computes.
int game_main::run() {
  set_up();
  while (close_flag == 0) run_frame();
  note_scene_frames_end(SCENE_GAME_MAIN);
  tear_down();
  record_run();
  return 0;
}

// The play area starts at x = 280, so its centre is 280 + 360 = 640. Any music still playing is
// stopped before the pools are built.
void game_main::set_up() {
  game_loop& loop = *context;
  close_flag = 0;
  frame_counter = 0;
  fade_state = 0;
  input_word = 0;
  debug.f6 = 0;
  if (loop.music.handle != -1) stop_sound_clip(loop.music);
  loop.area_left = 280;
  loop.area_center_x = loop.area_left + 360;
  build_pools();
  begin_play_setup(loop);
  loop.play_setup.sc_rate = material_rate();

  const character_record& chr = tables::character_row(loop.character_table, loop.character);
  reset_play_state(chr.extend_threshold, chr.extend_step);
  // The first stage's pictures decode while the play's own sheets load.
  read_ahead_scene_pictures(first_scene_spc(loop.game_mode, loop.sel_stage), loop.sel_section,
                            fighter_sheet_path(chr.SPC));
  load_play_sheets();
  set_up_input_and_camera();

  // Each HUD object is set up only when it was created. The shadow and gate HUDs drop their
  // target, and the shadow one is kept as shadow_hud.
  if (object_hud* h = create_hud_object(hud_pool.data(), 0, 0, HUD_SCORE)) h->Z = depth::HUD_SCORE;
  if (object_hud* h = create_hud_object(hud_pool.data(), 0, 0, HUD_WAKU)) h->Z = depth::HUD_FRAME;
  if (object_hud* h = create_hud_object(hud_pool.data(), 0, 0, HUD_GAME_RANK)) h->Z = depth::HUD_COUNTERS;
  if (object_hud* h = create_hud_object(hud_pool.data(), 0, 0, HUD_SHADOW)) {
    h->target = nullptr;
    shadow_hud = h;
  }
  if (object_hud* h = create_hud_object(hud_pool.data(), 0, 0, HUD_GATE)) {
    h->target = nullptr;
    h->Z = depth::HUD_GATE;
    h->X = 0.0f;
    h->Y = 0.0f;
    h->MODE = 10;
  }

  create_player(chr.SPC, 120.0f);

  create_stage_scene(*this, loop.sel_stage, loop.sel_section);

  load_play_sounds();
  // Seeded after the scene and sounds are loaded, so every play's random sequence starts from the
  // same point.
  rnd::srand(0);

  start_run_record();
  load_messages();
  load_card_messages();

  // A step of -0.0083333 takes the fade from 1.0 to 0 in about 120 steps.
  spawn_screen_fade(1.0f, -0.0083333f);
}

// The play state every play starts from; the extend values come from the caller.
void game_main::reset_play_state(int threshold, int step) {
  hud_hold = 1;
  draw_skip = 0;
  screen_capture = 0;
  clear_level = 0;
  for (auto& row : section_grid) row.fill(0);
  pause_guard = 0;
  shot_key_latch = 0;
  debug.page = 0;
  debug.key_guard = 0;
  guard_timer = 0;
  shield_guard_time = 60;
  materials = 0;
  extend_count = 1;
  extend_progress = 0;
  extend_threshold = threshold;
  extend_step = step;
  rank = context->sel_rank;
  rank_gauge = 0;
  rank_items_dropped = 0;
  rank_flash = 0;
  box_gauge = 0;
  medal_level = 1;
  medals_taken = rank_items_taken = chips_taken = boxes_taken = 0;
  found_notice_timer = 0;
  found_notice_count = 0;
  for (equip_item& it : found_weapons) it = equip_item{};

  scroll_xv = 0.0f;
  scroll_speed = 16.0f;
  scroll_zv = 0.0f;
  view_width = 384.0f;
  view_height = 320.0f;
}

// The input object and the camera, as every play sets them up.
void game_main::set_up_input_and_camera() {
  object_input& in = input_pool[0];
  in.parent = this;
  // The object serial restarts at 1 here, before the HUD, player and scene objects are created.
  object_serial = 1;
  in.owner = context;
  in.STATE = SET;

  object_camera& cam_obj = camera[0];
  cam_obj.parent = this;
  cam_obj.owner = context;
  cam_obj.STATE = SET;
  cam_obj.SPC = 1;
  cam_obj.X = 0.0f;
  cam_obj.Y = 0.0f;
}

// The player object of kind `spc`, stored as the play's player (null when the pool is full).
object_main* game_main::create_player(int spc, float y) {
  player = create_main(FRIEND, spc);
  if (player != nullptr) {
    player->STATE = SET;
    player->X = 0.0f;
    player->Y = y;
    player->Z = 0.5f;
    player->anim_frame = 0;
    player->anim_tick = 0;
    player->anim_step = 1;
    player->link2 = nullptr;
  }
  return player;
}

// The run's clock and start point, and a fresh input record unless one is being replayed.
void game_main::start_run_record() {
  game_loop& loop = *context;
  loop.last_materials = 0;
  loop.continue_stage = loop.sel_stage;
  loop.continue_section = loop.sel_section;
  loop.play_time_ms = 1000;
  loop.play_frames = 60;
  loop.play_fps = 60;
  loop.play_start_ms = pf::now_ms();

  // A replay keeps its input log and recorded start. Only a fresh play clears the log and captures
  // the start.
  if (loop.replay_playing == 0) {
    loop.input_log.clear();
    loop.input_pos = 0;
    // What this play reads that its record will not hold, as it stands now: the save screen
    // writes it beside the record (later plays and continues change some of it).
    const character_record& chr = tables::character_row(loop.character_table, loop.character);
    int slots[3];
    ship_weapon_slots(loop, chr.SPC, slots);
    loop.recorded_start = capture_play_start(loop, slots);
  }
}

// Gives back everything a play acquired (pools, sheets, sounds, the capture) and stops the
// music; the effect volume returns to the configured one.
void game_main::release_play() {
  game_loop& loop = *context;
  // The configured volume is in tenths: a setting of 7 gives 0.7.
  se_volume = static_cast<float>(loop.save_data.config[CONFIG_VOL_WAV]) / 10.0f;
  loop.play_time_ms += pf::now_ms() - loop.play_start_ms;
  // For a two-minute play of 7200 frames, the time is 1000 + 120000 ms, or 121 s, and the frame
  // count is 7260, giving 60.
  loop.play_fps = loop.play_frames / std::max(1, loop.play_time_ms / 1000);
  if (loop.music.handle != -1) stop_sound_clip(loop.music);
  destroy_pools();
  for (sprite_sheet& s : sheets) s.release();
  // Clears every sheet pointer named in play_sheet_order, since the sheets they point to were just
  // released.
  for (const play_sheet_entry& e : play_sheet_order) play_sheet_member(*this, e) = nullptr;
  release_play_sounds();
  if (screen_capture > 0) pf::delete_graph(screen_capture);
  screen_capture = 0;
}

void game_main::run_frame() {
  game_loop& loop = *context;
  frame_counter += 1;
  update_all_objects();
  if (found_notice_timer > 0) {
    found_notice_timer -= 1;
    if (found_notice_timer == 0) found_notice_count = 0;
  }
  check_rank_up();
  loop.play_frames += 1;
  const bool replay = replaying(*this);
  if (!replay) {
    // counters[4] counts frames and rolls over into counters[3] at FRAMES_PER_HOUR. Neither counts
    // while a replay plays.
    auto& counters = loop.save_data.play_counters;
    counters[4] += 1;
    if (counters[4] >= FRAMES_PER_HOUR) {
      counters[3] += 1;
      counters[4] = 0;
    }
    // Medals are checked on frames 1, 61, 121 and so on, and never during a replay.
    if (frame_counter % 60 == 1) check_medals();
  }
  // With draw_skip set, neither the draw nor the capture nor the flip happens.
  if (draw_skip == 0) {
    draw_objects();
    capture_screen();
  }
  input_word = loop.read_input_word();
  const int pause_bit = loop.keys.play_action_bits[5];
  if (pause_guard == 0 && (pf::key_down(KEY_RETURN) || pf::key_down(KEY_ESCAPE) ||
                           (input_word & pause_bit) != 0)) {
    pause_guard = PAUSE_GUARD_FRAMES;
    // The menu's objects must not shift the play's IDs or random sequence (replays).
    const int serial = object_serial;
    const uint32_t seed = rnd::seed();
    call_hook(play_hooks.pause_menu, "play_hooks.pause_menu", *this);
    object_serial = serial;
    rnd::srand(seed);
  }
  if (pause_guard > 0) pause_guard -= 1;
  if (loop.debug_mode == 1) {
    read_debug_keys(debug);
    if (debug.page != 0) draw_debug_pool_list();
    draw_debug_overlay();
  }
  if (draw_skip == 0) {
    if (loop.save_data.config[CONFIG_SCREEN_SHOT] != 0) {
      // The raw pad, not the input word: button 8 whatever the assignment.
      const int pad = pf::pad_state();
      // The latch takes one screenshot per press: holding the button takes no more until it is
      // released.
      if ((pad & loop.keys.play_action_bits[7]) != 0) {
        if (shot_key_latch == 0) save_screenshot();
        shot_key_latch = 1;
      } else {
        shot_key_latch = 0;
      }
    }
    frame_flip();
  }
}

// The ending hook gets ending_reached minus one, and is called only when an ending was reached.
void game_main::tear_down() {
  release_play();
  game_loop& loop = *context;
  if (loop.ending_reached != 0) {
    call_hook(play_hooks.ending, "play_hooks.ending", loop, loop.ending_reached - 1);
  }
  pf::drop_read_ahead();
}

void game_main::record_run() {
  game_loop& loop = *context;
  save_data& save = loop.save_data;
  // A replay, game mode 0 or a next_scene of 0 returns to the title, with nothing stored or
  // written.
  if (next_scene == 0 || loop.replay_playing != 0 || loop.game_mode == 0) {
    next_scene = SCENE_TITLE;
    return;
  }

  // Weapons found go to free inventory slots; with a full inventory they are lost.
  loop.found_count = 0;
  bool placed = false;
  for (const equip_item& it : found_weapons) {
    if (it.item_state == equip::ITEM_FREE) continue;
    loop.found_count += 1;
    const int slot = find_free_item_slot(save.inventory);
    // A slot number of 0 or less is treated as no free slot, and that weapon is dropped.
    if (slot > 0) {
      save.inventory[static_cast<size_t>(slot)] = it;
      placed = true;
    }
  }
  if (placed) loop.found_new = 1;
  // Found weapons are reset whether or not they were placed, so none carry over to the next play.
  for (equip_item& it : found_weapons) it.reset();
  if (placed) {
    save.index_equip_items();
    // Sorts at most three equip lists, and never more lists than the save holds.
    for (int c = 0; c < 3 && c < static_cast<int>(save.equip_lists.size()); ++c)
      sort_equip_list(save.equip_lists[static_cast<size_t>(c)], save.inventory, FOUND_SORT_KEY);
    save.write_play_data();
  }

  // v[7] of each tally holds its total.
  run_tally.v[7] = run_tally.total();
  for (score_tally& t : stage_tallies) t.v[7] = t.total();
  // The game loop's record: the game-over and continue screens show it.
  rank_entry& entry = loop.current_result;
  entry = rank_entry{};
  std::copy(std::begin(run_tally.v), std::end(run_tally.v), entry.run_tally);
  for (int s = 0; s < STAGE_TALLY_COUNT; ++s)
    std::copy(std::begin(stage_tallies[s].v), std::end(stage_tallies[s].v), entry.stage_tallies[s]);
  rank_entry::set_text(entry.name, sizeof entry.name,
                       std::string(save.player_name, strnlen(save.player_name, save::NAME_BYTES)));
  rank_entry::set_text(entry.version, sizeof entry.version, loop.game_version);
  rank_entry::set_text(entry.player_key, sizeof entry.player_key, loop.player_key);
  rank_entry::set_text(entry.save_key, sizeof entry.save_key, save.save_key);
  entry.character = loop.character;
  entry.fps = loop.play_fps;
  entry.time_ms = loop.play_time_ms;
  // Stages are numbered across loops: stage 2 in loop 1 gives 2 + 6 = 8. A first ending is stored
  // as 99.
  entry.start_stage = loop.sel_stage + 6 * loop.sel_loop;
  entry.end_stage = loop.ending_reached == 1 ? 99 : stage + 6 * loop.loop_number;
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char date[32];
  std::snprintf(date, sizeof date, "%04d/%02d/%02d", local.tm_year + 1900, local.tm_mon + 1,
                local.tm_mday);
  rank_entry::set_text(entry.date, sizeof entry.date, date);

  rank_list list;
  const std::string file = rank_list_file(loop.game_mode, loop.sc_stage);
  // With no rank file name the list stays empty, so the upload below is skipped as well.
  if (!file.empty()) {
    list.read(file);
    list.insert(file, entry);
  }
  // The upload needs net ranking set to 1, debug mode off, a non-empty list and a total at least
  // that of the list's first entry.
  if (save.config[CONFIG_NET_RANKING] == 1 && loop.debug_mode == 0 && !list.entries.empty() &&
      entry.total() >= list.entries[0].total()) {
    call_hook(play_hooks.upload_result, "play_hooks.upload_result", loop, entry,
              score_board(loop.game_mode, loop.sc_stage));
  }

  last_play_result.last_run_tally = run_tally;
  std::copy(std::begin(stage_tallies), std::end(stage_tallies),
            std::begin(last_play_result.last_stage_tallies));
  last_play_result.last_fps = loop.play_fps;
  last_play_result.last_time_ms = loop.play_time_ms;

  gain_experience(save.player_level, save.player_exp, run_tally.v[7]);
  auto& counters = save.play_counters;
  // Counters 0 and 1 both add this play's materials, and counter 2 counts finished plays.
  counters[0] = add_play_counter(counters[0], materials);
  counters[1] = add_play_counter(counters[1], materials);
  counters[2] = add_play_counter(counters[2], 1);
  save.write_play_data();
  save.write_result();
  next_scene = SCENE_GAME_OVER;
  loop.last_materials = materials;
}

// Registers the factory that makes a fresh game_main each time the game-main scene is entered.
void register_play_scene() {
  register_scene(SCENE_GAME_MAIN, [](game_loop&) { return std::make_unique<game_main>(); });
}
