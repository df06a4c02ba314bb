// The scene switcher shows a bare "SCENE n" stand-in for an id nobody registered, and a
// window host whose window kind is missing falls back to it too. Every id some screen hands
// over to must have a real screen behind it.
#include <gtest/gtest.h>

#include "core/game_loop.h"
#include "menus/menu_window.h"
#include "menus/register_menus.h"

namespace {

// Every id some screen hands over to (the title, the play, the mode, stage and character
// selects, the game over and continue, the replay and ranking screens, the shop, the
// configuration, the game data and its manual, the pre-game menu), and the five that none
// does but that have a screen of their own (the weapon shop, two window hosts and the two
// ending rolls).
constexpr int WITH_A_SCREEN[] = {
    SCENE_TITLE,          SCENE_GAME_MAIN,      SCENE_STAGE_SELECT,    SCENE_MODE_SELECT,
    SCENE_SELECT_TUTORIAL, SCENE_GAME_OVER,     SCENE_REPLAY_LOAD,     SCENE_REPLAY_SAVE,
    SCENE_CONTINUE,       SCENE_SHOP_SELECT,    SCENE_SHOP_WEAPON,     SCENE_RANKING_LOCAL,
    SCENE_RANKING_NET,    SCENE_CONFIG_WINDOW,  SCENE_CONFIG_SELECT,   SCENE_DATA_WINDOW,
    SCENE_LOG,            SCENE_MANUAL,         SCENE_PREPARE,         SCENE_SELECT_CHARACTER,
    SCENE_MAIN_SELECT,
    SCENE_ENDING,         SCENE_ENDING_2,
};

TEST(Scenes, EveryIdAScreenHandsOverToHasARealScreen) {
  register_scenes();
  for (int id : WITH_A_SCREEN) EXPECT_TRUE(scene_registered(id)) << "scene " << id;
  // The window hosts build their screen only when their first window exists.
  EXPECT_TRUE(static_cast<bool>(menu_window::ranking_window_factory));
  EXPECT_TRUE(window_kind_registered(WINDOW_CONFIG_LIST));
  EXPECT_TRUE(window_kind_registered(WINDOW_GAME_DATA));
}

}  // namespace
