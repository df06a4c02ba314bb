/*
 * Starts the select with live preview at stage 3, section 2, and checks that exactly one preview
 * stage script is made, owned by the select, with Area 2 and continue_stage 3.
 */
#include <gtest/gtest.h>

#include "play/stage.h"
#include "preview_select_fixture.h"

namespace {

class PreviewScene : public preview_select_fixture {};

TEST_F(PreviewScene, OnePreviewStageScriptStartsAtTheChosenSection) {
  loop().sel_stage = 3;
  loop().sel_section = 2;
  game_main_select& s = start();
  int scenes = 0;
  // Empty pool slots are skipped, so only scripts actually made are counted.
  for (int i = 0; i < s.scene_pool.count; ++i) {
    if (s.scene_pool[i].STATE == EMPTY) continue;
    ++scenes;
    EXPECT_EQ(s.scene_pool[i].SPC, SCENE_SELECT_PREVIEW);
    EXPECT_EQ(s.scene_pool[i].Area, 2);
    EXPECT_EQ(s.scene_pool[i].parent, &s);
  }
  EXPECT_EQ(scenes, 1);
  EXPECT_EQ(loop().continue_stage, 3);
}

}  // namespace
