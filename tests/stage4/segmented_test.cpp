// The stage-4 segmented craft: the chain it builds, links that cannot be hit, and the links
// dying one after another when the head falls.
#include "../support/stage1_fixture.h"

namespace {

class stage4_segmented : public stage1_fixture {};

TEST_F(stage4_segmented, HeadBuildsItsChainAndTheLinksDieInTurn) {
  object_main* head = place(TK_ST_04_BIG_03, 0.0f, 0.0f);
  frame();
  EXPECT_EQ(head->hp, 1500);
  EXPECT_EQ(count(TK_ST_04_BIG_03_BODY), 7);
  frame();
  EXPECT_EQ(count(TK_ST_04_BIG_03_ARM), 12);  // links 1 to 6 carry two each
  object_main* links[7] = {};
  for (int i = 0; i < 7; ++i) {
    object_main* l = find(TK_ST_04_BIG_03_BODY, i);
    ASSERT_NE(l, nullptr);
    ASSERT_GE(l->seg_index(), 1);
    links[l->seg_index() - 1] = l;
  }
  for (object_main* l : links) {
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->hit_flags, 0);
  }
  EXPECT_FLOAT_EQ(links[0]->SPEED, 64.0f);
  EXPECT_FLOAT_EQ(links[1]->SPEED, 38.0f);
  EXPECT_FLOAT_EQ(links[1]->SCALE, links[1]->FT7 * 1.2f);
  frames(20);
  for (int i = 1; i < 7; ++i) {
    const object_main* prev = links[i - 1];
    EXPECT_LE(fabs_f(angle_diff(prev->ANGLE, links[i]->ANGLE)), 0.3f + 1e-4f) << i;
  }
  head->set_object_state(DEATH);
  // Link 1 enters DEATH 13 frames later; each further link counts its 13 frames from the frame
  // its owner entered DEATH (it updates after its owner, so 12 more frames).
  int died[7] = {};
  for (int f = 1; f <= 120; ++f) {
    frame();
    for (int i = 0; i < 7; ++i)
      if (died[i] == 0 && links[i]->STATE != LIVE) died[i] = f;
  }
  EXPECT_EQ(died[0], 13);
  for (int i = 1; i < 7; ++i) EXPECT_EQ(died[i] - died[i - 1], 12) << i;
}

TEST_F(stage4_segmented, HeadCrawlsUpAndTakesTheChainWithIt) {
  object_main* head = place(TK_ST_04_BIG_03, 0.0f, 0.0f);
  frame();
  EXPECT_GT(head->Y, 0.0f);  // it starts below the bottom edge
  int crossing = 0;
  for (int f = 0; f < 4000 && head->STATE == LIVE; ++f) {
    frame();
    if (head->MODE == 1 && crossing == 0) {
      crossing = f;
      EXPECT_EQ(head->hit_flags, 2);
    }
  }
  EXPECT_GT(crossing, 0);
  EXPECT_EQ(head->STATE, GRAVE);
  frames(3);
  for (const object_main& o : play.enemy_pool)
    if (o.SPC == TK_ST_04_BIG_03_ARM || o.SPC == TK_ST_04_BIG_03_BODY) {
      EXPECT_TRUE(o.STATE == GRAVE || o.STATE == EMPTY) << o.SPC;
    }
}

}  // namespace
