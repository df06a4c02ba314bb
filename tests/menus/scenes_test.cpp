// Every scene id has a real screen behind it: every id some screen hands over to, and the
// few that none does. An id without a screen (only a fault hands over to one) goes on at the
// title, and so does scene 23, whose host has no window to open.
#include <gtest/gtest.h>

#include <functional>
#include <typeinfo>

#include "core/game_loop.h"
#include "menus/config_select.h"
#include "menus/game_data.h"
#include "menus/game_main_select.h"
#include "menus/game_mode_select.h"
#include "menus/game_over.h"
#include "menus/game_stage_select.h"
#include "menus/game_title.h"
#include "menus/menu_continue.h"
#include "menus/menu_ending.h"
#include "menus/menu_prepare.h"
#include "menus/menu_replay.h"
#include "menus/menu_shop.h"
#include "menus/menu_window.h"
#include "menus/register_menus.h"
#include "menus/select_charactor.h"
#include "menus/tutorial_select.h"
#include "play_state/game_main.h"
#include "ranking/ranking_net.h"

namespace {

// Every id some screen hands over to (the title, the play, the mode, stage and character
// selects, the game over and continue, the replay and ranking screens, the shop, the
// configuration, the game data and its manual, the pre-game menu), and the five that none
// does but that have a screen of their own (the weapon shop, three window hosts and the two
// ending rolls).
constexpr int WITH_A_SCREEN[] = {
    SCENE_TITLE,          SCENE_GAME_MAIN,      SCENE_STAGE_SELECT,    SCENE_MODE_SELECT,
    SCENE_SELECT_TUTORIAL, SCENE_GAME_OVER,     SCENE_REPLAY_LOAD,     SCENE_REPLAY_SAVE,
    SCENE_CONTINUE,       SCENE_SHOP_SELECT,    SCENE_SHOP_WEAPON,     SCENE_RANKING_LOCAL,
    SCENE_RANKING_NET,    SCENE_CONFIG_WINDOW,  SCENE_CONFIG_SELECT,   SCENE_DATA_WINDOW,
    SCENE_LOG,            SCENE_MANUAL,         SCENE_PREPARE,         SCENE_SELECT_CHARACTER,
    SCENE_MAIN_SELECT,
    SCENE_WINDOW_9,       SCENE_ENDING,         SCENE_ENDING_2,
};

TEST(Scenes, EveryIdAScreenHandsOverToHasARealScreen) {
  register_scenes();
  for (int id : WITH_A_SCREEN) EXPECT_TRUE(scene_registered(id)) << "scene " << id;
  // The window hosts build their screen only when their first window exists.
  EXPECT_TRUE(static_cast<bool>(menu_window::ranking_window_factory));
  EXPECT_TRUE(window_kind_registered(WINDOW_CONFIG_LIST));
  EXPECT_TRUE(window_kind_registered(WINDOW_GAME_DATA));
}

// Which screen each id builds: a factory registered under the wrong id (the game data's log
// and the manual swapped, say) hands the player another screen than the one chosen.
template <class T>
bool is(game_frame& f) {
  return typeid(f) == typeid(T);  // the screen itself, not one built on it
}
std::function<bool(game_frame&)> window_host(int kind) {
  return [kind](game_frame& f) {
    auto* host = dynamic_cast<menu_window*>(&f);
    return host != nullptr && host->host_kind == kind;
  };
}
std::function<bool(game_frame&)> ending_roll(int roll) {
  return [roll](game_frame& f) {
    auto* e = dynamic_cast<menu_ending*>(&f);
    return e != nullptr && e->ending_mode == roll;
  };
}

TEST(Scenes, EachIdBuildsItsOwnScreen) {
  register_scenes();
  game_loop loop;
  const struct {
    int id;
    const char* screen;
    std::function<bool(game_frame&)> built;
  } cases[] = {
      {SCENE_TITLE, "title", is<game_title>},
      {SCENE_GAME_MAIN, "play", is<game_main>},
      {SCENE_STAGE_SELECT, "stage select", is<game_stage_select>},
      {SCENE_MODE_SELECT, "mode select", is<game_mode_select>},
      {SCENE_SELECT_TUTORIAL, "tutorial select", is<tutorial_select>},
      {SCENE_GAME_OVER, "game over", is<game_over>},
      {SCENE_REPLAY_LOAD, "replay load", is<menu_replay_load>},
      {SCENE_REPLAY_SAVE, "replay save", is<menu_replay_save>},
      {SCENE_CONTINUE, "continue", is<menu_continue>},
      {SCENE_SHOP_SELECT, "shop", is<menu_shop_select>},
      {SCENE_SHOP_WEAPON, "weapon shop", is<menu_shop_weapon>},
      {SCENE_RANKING_LOCAL, "local ranking window", window_host(WINDOW_RANKING)},
      {SCENE_RANKING_NET, "world ranking", is<ranking_net>},
      {SCENE_CONFIG_WINDOW, "configuration window", window_host(WINDOW_CONFIG_LIST)},
      {SCENE_CONFIG_SELECT, "configuration groups", is<config_select>},
      {SCENE_DATA_WINDOW, "game-data window", window_host(WINDOW_GAME_DATA)},
      {SCENE_LOG, "game data", is<menu_log>},
      {SCENE_WINDOW_9, "host of window kind 9", window_host(9)},
      {SCENE_ENDING, "first ending roll", ending_roll(0)},
      {SCENE_ENDING_2, "second ending roll", ending_roll(1)},
      {SCENE_MANUAL, "manual", is<menu_manual>},
      {SCENE_PREPARE, "pre-game menu", is<menu_prepare>},
      {SCENE_SELECT_CHARACTER, "character select", is<select_charactor>},
      {SCENE_MAIN_SELECT, "main select", is<game_main_select>},
  };
  for (const auto& c : cases) {
    std::unique_ptr<game_frame> screen = build_scene(c.id, loop);
    ASSERT_NE(screen, nullptr) << "scene " << c.id;
    EXPECT_TRUE(c.built(*screen)) << "scene " << c.id << " does not build the " << c.screen;
  }
}

TEST(Scenes, AHostWithNothingToOpenAndAnIdWithoutAScreenGoOnAtTheTitle) {
  register_scenes();
  game_loop loop;
  // Scene 23: its host opens nothing and hands straight back.
  next_scene = SCENE_WINDOW_9;
  loop.run_one_scene();
  EXPECT_EQ(next_scene, SCENE_TITLE);
  // Ids 2, 4, 7, 9, 13, 16 and 27 to 29 have no scene at all.
  for (int id : {2, 4, 7, 9, 13, 16, 27, 28, 29}) {
    ASSERT_FALSE(scene_registered(id)) << id;
    next_scene = id;
    loop.run_one_scene();
    EXPECT_EQ(next_scene, SCENE_TITLE) << id;
  }
}

}  // namespace
