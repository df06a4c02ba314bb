// Every scene id has a real screen behind it: every id some screen hands over to, and the
// few that none does. An id without a screen (only a fault hands over to one) goes on at the
// title, and so does scene 23, whose host has no window to open.
#include <gtest/gtest.h>

#include "core/game_loop.h"
#include "menus/menu_window.h"
#include "menus/register_menus.h"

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
