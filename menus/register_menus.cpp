/*
 * Registers a factory for each menu scene and modal screen with the scene switcher, after first
 * installing the window modules. Most scenes build their menu type directly. The local ranking,
 * config window and data window scenes build a menu_window host through make_window_host, which
 * gives null when its window kind has no provider. install_ranking_windows runs before the ranking
 * scene is registered, and that scene's factory tests menu_window::ranking_window_factory whenever
 * it is called.
 */
#include "menus/register_menus.h"

#include <memory>

#include "core/game_loop.h"
#include "menus/game_data.h"
#include "menus/config_select.h"
#include "menus/game_main_select.h"
#include "menus/game_mode_select.h"
#include "menus/game_stage_select.h"
#include "menus/game_title.h"
#include "menus/menu_window.h"
#include "menus/game_over.h"
#include "menus/menu_continue.h"
#include "menus/menu_ending.h"
#include "menus/menu_prepare.h"
#include "menus/menu_shop.h"
#include "menus/menu_replay.h"
#include "menus/name_input.h"
#include "menus/select_charactor.h"
#include "menus/select_input_device.h"
#include "menus/tutorial_select.h"
#include "ranking/ranking_net.h"
#include "menus/ranking_window.h"
#include "menus/window_config.h"

namespace {

// A window host whose first window is of `kind` in the array `selector`. Null (the switcher
// goes on at the title) while no module provides that kind of window, since a host without a
// working window could never be left.
std::unique_ptr<game_frame> make_window_host(game_loop& loop, int kind, int selector) {
  // For selector 1, availability is judged by the ranking factory being set; for other selectors,
  // by whether kind is registered.
  const bool available = selector == 1 ? static_cast<bool>(menu_window::ranking_window_factory)
                                       : window_kind_registered(kind);
  if (!available) return nullptr;
  auto host = std::make_unique<menu_window>();
  host->context = &loop;
  host->host_kind = kind;
  // context and host_kind are set before add_window, which is given only the selector.
  host->add_window(selector);
  return host;
}

}  // namespace

void register_menu_scenes() {
  // These installs come before any scene is registered, so their window kinds are registered by
  // the time a host is built.
  install_window_behaviour();
  install_game_data_windows();
  install_config_window();
  register_scene(SCENE_TITLE, [](game_loop&) { return std::make_unique<game_title>(); });
  register_scene(SCENE_MODE_SELECT, [](game_loop&) { return std::make_unique<game_mode_select>(); });
  register_scene(SCENE_SELECT_TUTORIAL, [](game_loop&) { return std::make_unique<tutorial_select>(); });
  register_scene(SCENE_STAGE_SELECT,
                 [](game_loop&) { return std::make_unique<game_stage_select>(); });
  register_scene(SCENE_SELECT_CHARACTER,
                 [](game_loop&) { return std::make_unique<select_charactor>(); });
  register_scene(SCENE_MAIN_SELECT,
                 [](game_loop&) { return std::make_unique<game_main_select>(); });
  // Sets the factory that the SCENE_RANKING_LOCAL factory tests.
  install_ranking_windows();
  register_ranking_net_scene();
  register_scene(SCENE_RANKING_LOCAL,
                 [](game_loop& l) { return make_window_host(l, WINDOW_RANKING, 1); });
  register_scene(SCENE_CONFIG_WINDOW,
                 [](game_loop& l) { return make_window_host(l, WINDOW_CONFIG_LIST, 0); });
  register_scene(SCENE_CONFIG_SELECT, [](game_loop&) { return std::make_unique<config_select>(); });
  register_scene(SCENE_DATA_WINDOW,
                 [](game_loop& l) { return make_window_host(l, WINDOW_GAME_DATA, 0); });
  register_scene(SCENE_LOG, [](game_loop&) { return std::make_unique<menu_log>(); });
  register_scene(SCENE_MANUAL, [](game_loop&) { return std::make_unique<menu_manual>(); });
  register_scene(SCENE_GAME_OVER, [](game_loop&) { return std::make_unique<game_over>(); });
  register_scene(SCENE_CONTINUE, [](game_loop&) { return std::make_unique<menu_continue>(); });
  register_scene(SCENE_PREPARE, [](game_loop&) { return std::make_unique<menu_prepare>(); });
  register_scene(SCENE_SHOP_SELECT, [](game_loop&) { return std::make_unique<menu_shop_select>(); });
  register_scene(SCENE_SHOP_WEAPON, [](game_loop&) { return std::make_unique<menu_shop_weapon>(); });
  register_scene(SCENE_REPLAY_LOAD, [](game_loop&) { return std::make_unique<menu_replay_load>(); });
  register_scene(SCENE_REPLAY_SAVE, [](game_loop&) { return std::make_unique<menu_replay_save>(); });
  register_ending_scenes();
  register_modal(modal_screen::input_device,
                 [](game_loop&) { return std::make_unique<select_input_device>(); });
  register_modal(modal_screen::name_input, [](game_loop&) { return std::make_unique<name_input>(); });
  // Scene 23 asks for a window of kind 9 from a third array that no host has: nothing opens,
  // and the host hands straight back to the title.
  register_scene(SCENE_WINDOW_9, [](game_loop& l) -> std::unique_ptr<game_frame> {
    // Skips make_window_host's availability check, so a host is always returned for this scene.
    auto host = std::make_unique<menu_window>();
    host->context = &l;
    host->host_kind = 9;
    host->add_window(2);
    return host;
  });
}
