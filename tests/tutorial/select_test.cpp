/*
 * Tests the tutorial lesson-select menu through the menu fixture. ready() seeds the loop with
 * non-zero stage, section, continue and loop values and a return scene, opens the menu and runs
 * one frame; each test then checks the layout or drives keys. A lesson row (cursor 0 to 6) hands
 * over to the game scene with the loop reset to that lesson's section. Back, or the X key, returns
 * to the mode select and leaves the section as seeded. Neither path fades out.
 */
#include <gtest/gtest.h>

#include "../support/menu_fixture.h"
#include "menus/tutorial_select.h"

namespace {

class TutorialSelect : public menu_fixture {
 protected:
  // Uses non-zero seeds so a reset can be told apart from an untouched field; return_scene 77 must
  // come through either path unchanged.
  void ready(tutorial_select& m) {
    next_scene = SCENE_SELECT_TUTORIAL;
    return_scene = 77;
    loop().game_mode = 0;
    loop().sel_stage = 3;
    loop().sel_section = 2;
    loop().continues_used = 1;
    loop().loop_number = 2;
    open(m);
    // One frame runs before any test input, so the menu has laid itself out.
    frame(m);
  }
};

TEST_F(TutorialSelect, RowsTextsAndLayout) {
  tutorial_select m;
  ready(m);
  // Eight items are seven lessons and Back, though rows holds ten entries.
  EXPECT_EQ(m.item_count, 8);
  ASSERT_EQ(m.rows.size(), 10u);
  // rfind(x, 0) == 0 only checks that the label starts with x, so text after the prefix may change
  // freely.
  EXPECT_EQ(m.rows[0].label.rfind("1 : Basics", 0), 0u);
  EXPECT_EQ(m.rows[5].label.rfind("6 : Enemy Attack", 0), 0u);
  EXPECT_EQ(m.rows[7].label.rfind("Back", 0), 0u);
  for (int i = 0; i < 8; ++i) EXPECT_FALSE(m.rows[static_cast<size_t>(i)].text.empty()) << i;
  EXPECT_EQ(m.list_x, 128);
  EXPECT_EQ(m.list_y, 96);
  EXPECT_EQ(m.row_height, 40);
  EXPECT_EQ(m.cursor, 0);
  // Integer arithmetic gives 20 * 14 / 10 = 28.
  EXPECT_EQ(m.line_height, 20 * 14 / 10);
}

// Every lesson row starts the play at its lesson, without a fade-out.
TEST_F(TutorialSelect, LessonRowStartsTheTutorialPlay) {
  for (int lesson = 0; lesson < 7; ++lesson) {
    SCOPED_TRACE(lesson);
    tutorial_select m;
    ready(m);
    // Each DOWN moves the cursor one row from row 0, so lesson n takes n presses.
    for (int i = 0; i < lesson; ++i) press(m, pf::key::DOWN);
    EXPECT_EQ(m.cursor, lesson);
    frame(m, {pf::key::Z});
    EXPECT_EQ(next_scene, SCENE_GAME_MAIN);
    EXPECT_EQ(return_scene, 77);
    EXPECT_EQ(loop().game_mode, 0);
    // A lesson always starts from stage 0, loop 0 and no continues, whatever was seeded; only the
    // section carries the lesson.
    EXPECT_EQ(loop().sel_stage, 0);
    EXPECT_EQ(loop().sel_section, lesson);
    EXPECT_EQ(loop().continues_used, 0);
    EXPECT_EQ(loop().loop_number, 0);
    EXPECT_EQ(m.close_flag, 1);
    EXPECT_EQ(m.close_flag, 1);
    EXPECT_NE(m.fade_state, 2);  // no fade-out
  }
}

TEST_F(TutorialSelect, BackLeavesForTheModeSelect) {
  struct back_case {
    const char* name;
    bool up_to_back;  // the cursor wraps from the first lesson to "Back", then OK
  };
  for (const back_case c : {back_case{"ok on Back", true}, back_case{"back key", false}}) {
    SCOPED_TRACE(c.name);
    tutorial_select m;
    ready(m);
    if (c.up_to_back) {
      press(m, pf::key::UP);
      EXPECT_EQ(m.cursor, 7);
      frame(m, {pf::key::Z});
    } else {
      // X leaves from row 0 without moving the cursor.
      frame(m, {pf::key::X});
    }
    EXPECT_EQ(next_scene, SCENE_MODE_SELECT);
    EXPECT_EQ(return_scene, 77);
    EXPECT_EQ(loop().sel_section, 2);  // untouched
    EXPECT_EQ(m.close_flag, 1);
    EXPECT_NE(m.fade_state, 2);  // no fade-out
  }
}

}  // namespace
