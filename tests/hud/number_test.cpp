#include <string>

#include "hud_fixture.h"

namespace {

class number_test : public hud_fixture {
 protected:
  object_number* make(int spc) {
    auto* o = static_cast<object_number*>(play.create_object(NUMBER, spc));
    EXPECT_NE(o, nullptr);
    return o;
  }
  // Updates until the object leaves LIVE; the number of updates.
  static int run_live(object_number& o, int limit = 2000) {
    int n = 0;
    do {
      o.update();
      ++n;
    } while (o.STATE == LIVE && n < limit);
    return n;
  }
};

TEST_F(number_test, PopUpTimeline) {
  object_number* o = create_number_popup(play, 10.0f, 20.0f, 1234, 5, 0, 120, 1.0f);
  ASSERT_NE(o, nullptr);
  o->update();  // set-up; the delay of 0 is over on the first frame
  EXPECT_EQ(o->number_text, "1234");
  EXPECT_EQ(o->MODE, 1);
  EXPECT_FLOAT_EQ(o->SCALE, 1.95f);
  for (int i = 1; i < 10; ++i) o->update();
  EXPECT_FLOAT_EQ(o->alpha, 1.0f);  // faded in over 10 frames
  for (int i = 10; i < 20; ++i) o->update();
  EXPECT_NEAR(o->SCALE, 1.0f, 1e-5f);  // back to size after 20
  while (o->MODE == 1) o->update();
  EXPECT_EQ(o->CNT, 1);  // MODE 2 began in the frame CNT reached 121
  int rising = 1;
  while (o->STATE == LIVE) {
    o->update();
    ++rising;
  }
  EXPECT_EQ(rising, 101);  // alpha 1 falls below 0 on the 101st step of 0.01
  EXPECT_LT(o->YV, -7.9f);
  EXPECT_EQ(o->STATE, DEATH);
  int after = 0;
  while (o->STATE != EMPTY) {
    o->update();
    ++after;
  }
  EXPECT_EQ(after, 6 + 7);  // DEATH counted once in its own frame, then GRAVE
}

TEST_F(number_test, NegativeAndExtremeValues) {
  for (int v : {-250, 0, INT32_MIN}) {
    object_number* o = create_number_popup(play, 0.0f, 0.0f, v, 5, 0, 1);
    o->update();
    EXPECT_EQ(o->number_text, v == -250 ? "-250" : (v == 0 ? "0" : "-2147483648"));
  }
}

TEST_F(number_test, ResultLines) {
  play.stage = 2;
  score_tally& t = play.stage_tallies[2];
  t.v[0] = 5;
  t.v[1] = 7;
  t.v[6] = 100;
  const char* expected[] = {"ENEMY:     100", "HIT  :       5", "CHIP :       0",
                            "MEDAL:       0", "BONUS:       7", "TOTAL:     112"};
  for (int line = 0; line < 6; ++line) {
    object_number* o = make(NUMBER_RESULT_LINE);
    o->FF3 = line;
    o->FF1 = 110;
    o->update();
    EXPECT_EQ(o->number_text, expected[line]);
    EXPECT_EQ(o->screen_fixed, 1);
    EXPECT_FLOAT_EQ(o->X, -322.0f);
    EXPECT_FLOAT_EQ(o->Y, 48.0f * static_cast<float>(line) - 248.0f);
    // After the set-up frame: 110 more of delay, 180 more shown (the fade-in starts in the
    // frame the delay ends), then 15 steps of 1/15 take the alpha below 0.
    const int n = run_live(*o);
    EXPECT_EQ(n, 110 + 180 + 15);
  }
  EXPECT_EQ(t.v[7], 112);
}

// The extend banners' lanes: start, end and the frame they end.
TEST_F(number_test, BannerTimeline) {
  create_extend_banners(play, "EXTEND:VoBurn", 1.0f, 0.75f, 0.0f);
  struct lane {
    float start_x;
    float y;
  };
  const lane lanes[6] = {{168.0f, -360.0f}, {648.0f, -360.0f},  {1128.0f, -360.0f},
                         {-552.0f, 328.0f}, {-1032.0f, 328.0f}, {-1512.0f, 328.0f}};
  int i = 0;
  for (object_number& o : play.number_pool) {
    if (o.STATE == EMPTY) continue;
    ASSERT_LT(i, 6);
    SCOPED_TRACE(i);
    o.update();
    EXPECT_EQ(o.FF4, 13);
    EXPECT_EQ(o.number_font, 10);
    EXPECT_FLOAT_EQ(o.X, lanes[i].start_x + 8.0f * o.FT1);
    EXPECT_FLOAT_EQ(o.Y, lanes[i].y);
    const int n = 1 + run_live(o);
    // Left-runners end below -1136, right-runners past 720, 8 px a frame.
    const float end = o.FT1 < 0.0f ? -1136.0f : 720.0f;
    const int frames = static_cast<int>((o.FT1 < 0.0f ? lanes[i].start_x - end : end - lanes[i].start_x) / 8.0f) + 1;
    EXPECT_EQ(n, frames);
    ++i;
  }
  EXPECT_EQ(i, 6);
}

TEST_F(number_test, BannerBlinksEveryFourFrames) {
  create_extend_banners(play, "EXTEND:SHIELD", 0.0f, 1.0f, 0.5f);
  object_number* o = first(play.number_pool, NUMBER_BANNER);
  int kinds[9];
  for (int f = 0; f < 9; ++f) {
    o->update();
    kinds[f] = o->blend_kind;
  }
  EXPECT_EQ(kinds[2], 0);
  EXPECT_EQ(kinds[3], 1);
  EXPECT_EQ(kinds[6], 1);
  EXPECT_EQ(kinds[7], 0);
}

TEST_F(number_test, FoundWeaponLine) {
  object_number* o = create_level_up_line(play, 0, 12, 352.0f, -352.0f);
  play.found_notice_timer = 300;
  o->update();
  EXPECT_EQ(o->number_text, "WEP MAIN LV12");
  EXPECT_FLOAT_EQ(o->X, 144.0f);
  for (int i = 0; i < 50; ++i) o->update();
  EXPECT_EQ(o->MODE, 1);
  EXPECT_FLOAT_EQ(o->alpha, 1.0f);
  play.found_notice_timer = 5;  // the stack is about to be cleared
  const int n = run_live(*o);
  EXPECT_EQ(o->STATE, DEATH);
  // From -352, speed falling by 0.2 a frame: below -392 after 20 moves; the test comes
  // before the move, so it ends on the 21st frame.
  EXPECT_EQ(n, 21);

  object_number* other = create_level_up_line(play, 7, 3, 352.0f, 0.0f);
  other->number_font = 2;
  other->update();
  EXPECT_EQ(other->number_text, "*** LV3");
  EXPECT_FLOAT_EQ(other->X, 352.0f - 7.0f * 32.0f);
}

TEST_F(number_test, UnknownKindsGoToTheGrave) {
  object_number* o = make(9);
  o->update();
  EXPECT_EQ(o->STATE, GRAVE);
  object_number* line = make(NUMBER_LINE);
  line->update();
  EXPECT_EQ(line->STATE, SET);
}

TEST_F(number_test, FullPoolMakesNothing) {
  for (int i = 0; i < NUMBER_POOL_SIZE; ++i) ASSERT_NE(make(NUMBER_LINE), nullptr);
  EXPECT_EQ(create_number_popup(play, 0.0f, 0.0f, 1, 5, 0, 1), nullptr);
  create_extend_banners(play, "X", 1.0f, 1.0f, 1.0f);  // silently nothing
  EXPECT_EQ(create_level_up_line(play, 0, 1, 0.0f, 0.0f), nullptr);
}

}  // namespace
