/*
 * Tests the menu window host: eight window slots that the host steps and draws, children opened in
 * front of their opener, and the confirmation and notice windows' timed open, answer and fade
 * sequence. The fixture registers three test kinds whose callbacks record into global vectors,
 * claims slot 0 as the opener, and runs frames by holding keys, drawing, then updating. The frame
 * counts the tests expect fix the timing of the SET, MAKE, LIVE, DEATH, GRAVE and EMPTY states.
 */
#include <gtest/gtest.h>

#include <vector>

#include "../support/menu_fixture.h"
#include "menus/menu_window.h"
#include "platform/graphics.h"

namespace {

constexpr int KIND_OPENER = 40;  // a window that only waits for its child's answer
constexpr int KIND_RECORD = 41;  // records its updates and draws
constexpr int KIND_SPAWNER = 42; // opens a KIND_RECORD child in its first update

// These are filled in call order by the record and spawner callbacks and outlive each test, so
// SetUp clears them.
std::vector<const object_window*> g_drawn;
std::vector<const object_window*> g_updated;

void opener_update(object_window& w) {
  // The opener handles only GRAVE, so otherwise it stays in whatever state a test sets. The grave
  // step is what counts it down to EMPTY.
  if (w.STATE == GRAVE) window_grave_step(w);
}
void record_update(object_window& w) { g_updated.push_back(&w); }
void record_draw(object_window& w) { g_drawn.push_back(&w); }
void spawner_update(object_window& w) {
  g_updated.push_back(&w);
  // SET is moved to LIVE before the child opens, so the child is opened once even though update
  // runs every pass.
  if (w.STATE == SET) {
    w.STATE = LIVE;
    open_child_window(w, KIND_RECORD, 0.0f, 0.0f, "child");
  }
}

class Windows : public menu_fixture {
 protected:
  void SetUp() override {
    menu_fixture::SetUp();
    install_window_behaviour();
    register_window_kind(KIND_OPENER, &opener_update, nullptr);
    register_window_kind(KIND_RECORD, &record_update, &record_draw);
    register_window_kind(KIND_SPAWNER, &spawner_update, nullptr);
    g_drawn.clear();
    g_updated.clear();
    // With the loop as context, add_window gives the new window the loop as its owner, as the
    // first test checks.
    host.context = &loop();
    host.host_kind = KIND_OPENER;
    ASSERT_EQ(host.add_window(0), 0);
    opener().STATE = LIVE;
    opener().X = 100.0f;
    opener().Y = 50.0f;
  }
  object_window& opener() { return host.windows[0]; }

  // One host frame with these keys held (draw, update as the host does).
  void step(std::initializer_list<int> keys = {}) {
    // Drawing comes before updating, so a frame draws the state the previous update left. Injected
    // keys are cleared afterwards, so each key is held for one frame only.
    hold(keys);
    host.draw();
    host.update();
    pf::clear_injected();
  }
  object_window* open_confirmation() {
    object_window* c = open_child_window(opener(), WINDOW_CONFIRM, 164.0f, 114.0f, "Play Data Delete");
    EXPECT_NE(c, nullptr);
    return c;
  }
  // Steps until the window is LIVE; returns the number of frames.
  int until_live(const object_window& w) {
    int n = 0;
    // The cap of 100 frames keeps a stuck window from hanging the test. A capped run shows up as a
    // wrong count.
    while (w.STATE != LIVE && n < 100) {
      step();
      ++n;
    }
    return n;
  }

  menu_window host;
};

TEST_F(Windows, AddWindowOpensTheFirstFreeElementForTheHostKind) {
  EXPECT_EQ(host.windows.size(), 8u);
  const object_window& w = host.windows[0];
  EXPECT_EQ(w.window_kind, KIND_OPENER);
  EXPECT_EQ(w.focus, 1);
  EXPECT_EQ(w.host, &host);
  EXPECT_EQ(w.owner, &loop());
  EXPECT_EQ(w.parent_window, nullptr);
  // Slot 0 is taken, so the second call gets the next free slot, 1.
  EXPECT_EQ(host.add_window(0), 1);
  EXPECT_EQ(host.add_window(2), -1);  // names no array
  EXPECT_EQ(host.windows[2].STATE, EMPTY);
}

TEST_F(Windows, ChildOpensInFrontAndTakesTheFocus) {
  object_window* c = open_confirmation();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c, &host.windows[1]);
  EXPECT_EQ(c->STATE, SET);
  EXPECT_EQ(c->parent_window, &opener());
  // The child's Z is smaller than the opener's 0, and the host draws the largest Z first, so the
  // child is drawn last, on top.
  EXPECT_FLOAT_EQ(c->Z, -0.1f);
  EXPECT_EQ(c->title, "Play Data Delete");
  EXPECT_EQ(opener().focus, 0);
  EXPECT_EQ(opener().input_latch, 1);
}

TEST_F(Windows, OpeningGrowsSixteenFramesThenFadesTheContentIn) {
  object_window* c = open_confirmation();
  step();
  EXPECT_EQ(c->STATE, MAKE);
  EXPECT_EQ(c->cursor, 1);  // "CANCEL" first
  // Sixteen frames of growth reach 640 by 160, which is 40 and 10 a frame. Then the content alpha
  // rises by 0.1 a frame, from 0.1 to 1.0 in 9 frames.
  for (int i = 1; i <= 16; ++i) step();
  EXPECT_EQ(c->width, 640);
  EXPECT_EQ(c->height, 160);
  EXPECT_FLOAT_EQ(c->content_alpha, 0.1f);
  EXPECT_EQ(until_live(*c), 9);
  EXPECT_EQ(c->content_alpha, 1.0f);
  EXPECT_EQ(c->CNT, 0);

  object_window odd;  // 120 high: 7 a frame, full through the clamp in the 18th frame
  odd.target_width = 640;
  odd.target_height = 120;
  for (int i = 0; i < 17; ++i) odd.window_open_step();
  EXPECT_EQ(odd.height, 119);
  odd.window_open_step();
  EXPECT_EQ(odd.height, 120);
}

TEST_F(Windows, OkOnCancelAfterTheKeyDelayClosesWithZero) {
  object_window* c = open_confirmation();
  step();
  until_live(*c);
  // Setting confirmed to 5 first proves that the 0 below was written by the answer. The cursor
  // starts on CANCEL.
  opener().confirmed = 5;
  for (int i = 0; i < 9; ++i) step();
  step({pf::key::Z});  // CNT 10: keys are still ignored
  EXPECT_EQ(c->STATE, LIVE);
  step();
  step({pf::key::Z});
  EXPECT_EQ(c->STATE, DEATH);
  EXPECT_EQ(opener().confirmed, 0);
  EXPECT_EQ(opener().focus, 1);
  int n = 0;
  while (c->STATE != EMPTY && n < 50) {
    step();
    ++n;
  }
  EXPECT_EQ(c->STATE, EMPTY);
}

TEST_F(Windows, BackCancelsAtOnceEvenWhileLatched) {
  object_window* c = open_confirmation();
  step();
  until_live(*c);
  // BACK wins over the DOWN held in the same frame and is not held off by the latch.
  step({pf::key::X, pf::key::DOWN});
  EXPECT_EQ(c->STATE, DEATH);
  EXPECT_EQ(opener().focus, 1);
}

TEST_F(Windows, OkShowsTheNoticeAndTheAnswerArrivesAfterBothFadeOut) {
  object_window* c = open_confirmation();
  step();
  until_live(*c);
  // The 11 frames pass the key delay, and DOWN moves the cursor from 1 to 0, which is OK.
  for (int i = 0; i < 11; ++i) step();
  step({pf::key::DOWN});
  EXPECT_EQ(c->cursor, 0);
  step();
  step({pf::key::Z});
  object_window& notice = host.windows[2];
  ASSERT_EQ(notice.STATE, MAKE);  // a later index: stepped in the same pass
  EXPECT_EQ(notice.window_kind, WINDOW_NOTICE);
  EXPECT_EQ(notice.title, "Completed");
  EXPECT_FLOAT_EQ(notice.X, 228.0f);
  EXPECT_FLOAT_EQ(notice.Z, -0.2f);
  EXPECT_EQ(c->focus, 0);

  EXPECT_EQ(notice.target_width, 480);
  until_live(notice);
  int live = 0;
  while (notice.STATE == LIVE) {
    EXPECT_EQ(opener().confirmed, 0);
    step();
    ++live;
  }
  // The notice stays LIVE for 121 frames. Its answer reaches the confirmation first and the opener
  // one frame later.
  EXPECT_EQ(live, 121);
  while (notice.STATE == DEATH) step();
  EXPECT_EQ(c->confirmed, 1);
  EXPECT_EQ(opener().confirmed, 0);
  step();
  EXPECT_EQ(c->STATE, DEATH);
  EXPECT_EQ(opener().confirmed, 1);
  EXPECT_EQ(opener().focus, 0);  // given back once the confirmation has faded
  while (c->STATE == DEATH) step();
  EXPECT_EQ(opener().focus, 1);
  EXPECT_EQ(opener().CNT, 0);
}

TEST_F(Windows, OkWithEveryWindowInUseOpensNothingAndKeepsTheFocus) {
  object_window* c = open_confirmation();
  // Filling slots 2 to 7 leaves no slot for the notice, so OK on the confirmation changes nothing.
  for (size_t i = 2; i < host.windows.size(); ++i) {
    host.windows[i].STATE = LIVE;
    host.windows[i].window_kind = KIND_OPENER;
  }
  step();
  until_live(*c);
  for (int i = 0; i < 11; ++i) step();
  step({pf::key::UP});
  step();
  step({pf::key::Z});
  EXPECT_EQ(c->STATE, LIVE);
  EXPECT_EQ(c->focus, 1);
  EXPECT_EQ(find_free_window(host.windows, host.capacity), nullptr);
}

TEST_F(Windows, GraveBecomesEmptySixUpdatesLaterAndFreesItsSurfaces) {
  object_window& w = host.windows[3];
  w.STATE = GRAVE;
  w.CNT = 0;
  w.window_kind = KIND_OPENER;
  const int g = pf::make_screen(8, 8, false);
  ASSERT_TRUE(pf::graph_valid(g));
  w.surfaces.push_back(g);
  // With CNT starting at 0, six frames keep the window GRAVE. The seventh empties it and frees the
  // surface.
  for (int i = 0; i < 6; ++i) step();
  EXPECT_EQ(w.STATE, GRAVE);
  step();
  EXPECT_EQ(w.STATE, EMPTY);
  EXPECT_FALSE(pf::graph_valid(g));
}

TEST_F(Windows, UnsetKindStaysInSetAndDrawsNothing) {
  object_window& w = host.windows[1];
  // reset leaves the kind at WINDOW_NONE, which has no callbacks, so nothing moves the state on.
  w.reset();
  w.STATE = SET;
  for (int i = 0; i < 5; ++i) step();
  EXPECT_EQ(w.STATE, SET);
  EXPECT_EQ(w.window_kind, WINDOW_NONE);
}

TEST_F(Windows, HostDrawsLargestZFirst) {
  object_window& a = host.windows[1];
  object_window& b = host.windows[2];
  object_window& c = host.windows[3];
  for (object_window* w : {&a, &b, &c}) {
    w->STATE = LIVE;
    w->window_kind = KIND_RECORD;
  }
  a.Z = -0.1f;
  b.Z = 0.0f;
  c.Z = 0.5f;
  host.draw();
  // Z values -0.1, 0 and 0.5 are drawn in descending order: c, then b, then a.
  const std::vector<const object_window*> expected = {&c, &b, &a};
  EXPECT_EQ(g_drawn, expected);
}

TEST_F(Windows, AWindowOpenedDuringThePassIsSteppedOnlyAtALaterIndex) {
  object_window& early = host.windows[0];
  early.window_kind = KIND_SPAWNER;
  early.STATE = SET;
  host.update();
  // The child landed at index 1, after its opener: stepped in the same pass.
  ASSERT_EQ(host.windows[1].window_kind, KIND_RECORD);
  EXPECT_EQ(g_updated.size(), 2u);

  g_updated.clear();
  for (size_t i = 0; i < host.windows.size(); ++i) host.windows[i].STATE = EMPTY;
  for (size_t i = 0; i < 6; ++i) {
    host.windows[i].STATE = LIVE;
    host.windows[i].window_kind = KIND_OPENER;
  }
  // Emptying slot 2 makes it the first free slot, so the child of the spawner in slot 5 lands
  // before its opener in the pass order.
  host.windows[2].STATE = EMPTY;
  object_window& late = host.windows[5];
  late.window_kind = KIND_SPAWNER;
  // add_window never gave slot 5 a host, so it is set by hand before the spawner opens a child.
  late.host = &host;
  late.STATE = SET;
  host.update();
  ASSERT_EQ(host.windows[2].window_kind, KIND_RECORD);
  EXPECT_EQ(g_updated.size(), 1u);  // only the spawner
  host.update();
  // On the second pass, the spawner and the child each record one update: 1 + 2 = 3.
  EXPECT_EQ(g_updated.size(), 3u);
}

}  // namespace
