// The frame's shortest time, on a clock of the test's own: no frame ends before 17 ms after
// the end of the one before, a slower frame ends when its drawing is done, and the time a
// slow frame took is not made up by a shorter one after it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "core/frame.h"
#include "../support/kit_suite.h"

namespace {

// Counted in microseconds: every read of the clock costs a tenth of a millisecond, as the
// spin that waits out the last millisecond reads it over and over; a sleep takes exactly the
// time asked.
struct fake_time {
  static inline int64_t us = 0;
  static inline int sleeps = 0;
  static int now_ms() {
    us += 100;
    return static_cast<int>(us / 1000);
  }
  static void sleep_ms(int ms) {
    sleeps += 1;
    if (ms > 0) us += static_cast<int64_t>(ms) * 1000;
  }
  // The clock as the loop reads it, whole milliseconds, without the cost of a read: when a
  // frame_flip returns, the moment its frame ended and the next began.
  static int reading() { return static_cast<int>(us / 1000); }
};

class FramePacing : public with_kit<> {
 protected:
  void SetUp() override {
    fake_time::us = 5'000'000;  // five seconds after the start
    fake_time::sleeps = 0;
    g_frame_timing = frame_timing{};
    set_frame_clock(&clock_);
  }
  void TearDown() override {
    set_frame_clock(nullptr);
    g_frame_timing = frame_timing{};
  }
  const frame_clock clock_ = {&fake_time::now_ms, &fake_time::sleep_ms};
};

// Each frame's end is read on the test's clock, not from the loop's own record of it: a loop
// that wrote down a later end than the clock showed would let the next frame end early.
TEST_F(FramePacing, NoFrameEndsBeforeItsTime) {
  constexpr int SHORTEST = 17;
  // The first frame after the start: the last frame's end is still 0, so no wait, and the
  // frame count of the first second is taken at once.
  frame_flip();
  int last_end = fake_time::reading();
  EXPECT_EQ(fake_time::sleeps, 0);
  EXPECT_LE(last_end, 5001) << "the first frame waited";
  EXPECT_EQ(g_frame_timing.fps_count, 1);
  struct frame_case {
    const char* name;
    int drawing_ms;  // from the end of the frame before to this frame's flip
  };
  const frame_case cases[] = {
      {"nothing drawn", 0},       {"a short frame", 10},   {"a millisecond short", 16},
      {"just its time", 17},      {"a slow frame", 40},    {"nothing drawn after a slow frame", 0},
      {"a millisecond over", 18}, {"nothing drawn again", 0},
  };
  for (const frame_case& c : cases) {
    SCOPED_TRACE(c.name);
    const int sleeps_before = fake_time::sleeps;
    fake_time::us += static_cast<int64_t>(c.drawing_ms) * 1000;
    frame_flip();
    const int end = fake_time::reading();
    const int lasted = end - last_end;
    last_end = end;
    const int due = std::max(SHORTEST, c.drawing_ms);
    EXPECT_GE(lasted, SHORTEST) << "the frame ended " << lasted
                                << " ms after the end of the one before, sooner than the shortest frame of "
                                << SHORTEST << " ms";
    EXPECT_LE(lasted, due + 1) << "the frame waited past its time";
    if (c.drawing_ms >= SHORTEST) {
      EXPECT_EQ(fake_time::sleeps, sleeps_before) << "a frame past its time waits";
    }
  }
}

}  // namespace
