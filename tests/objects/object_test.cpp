/*
 * Exercises the object classes without a play. It covers constructor defaults against those after
 * prepare and reset, the object_serial counter, the animation step helpers, death-row selection,
 * the debug text columns, obj_link and work_value behaviour when a slot is reused, and each
 * class's reset.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "core/object.h"
#include "core/object_classes.h"
#include "core/math.h"

namespace {

// Construction and prepare plus reset give different defaults: screen_fixed 2 becomes 0, proj_mode
// 4 becomes 0, alpha and SCALE go from 0 to 1, and sheet_row goes from 0 to -1. Reset also clears
// positions, counters and lists.
TEST(ObjectModel, ConstructedVersusPrepared) {
  object_main o;
  EXPECT_EQ(o.STATE, EMPTY);
  EXPECT_EQ(o.alpha, 0.0f);
  EXPECT_EQ(o.SCALE, 0.0f);
  EXPECT_EQ(o.sheet_row, 0);
  EXPECT_EQ(o.object_kind, KIND_NONE);
  EXPECT_EQ(o.screen_fixed, 2);
  EXPECT_EQ(o.proj_mode, 4);
  EXPECT_EQ(o.drops.size(), 10u);
  EXPECT_EQ(o.main_aux5, 10);
  EXPECT_EQ(o.main_aux7, 1);

  o.X = 5;
  o.FF3 = 9;
  o.aux4 = 2.5f;
  o.plist1.push_back(work_value(3));
  o.tag8_list.push_back({"leg", {}});
  o.prepare(ENEMY, 42);
  o.reset();
  EXPECT_EQ(o.STATE, SET);
  EXPECT_EQ(o.alpha, 1.0f);
  EXPECT_EQ(o.SCALE, 1.0f);
  EXPECT_EQ(o.sheet_row, -1);
  EXPECT_EQ(o.object_kind, ENEMY);
  EXPECT_EQ(o.SPC, 42);
  EXPECT_EQ(o.sel, -1);
  EXPECT_EQ(o.screen_fixed, 0);
  EXPECT_EQ(o.proj_mode, 0);
  EXPECT_EQ(o.tail2, -1);
  EXPECT_EQ(o.X, 0.0f);
  EXPECT_EQ(o.FF3, 0);
  EXPECT_EQ(o.aux4.as_float(), 0.0f);
  EXPECT_TRUE(o.plist1.empty());
  EXPECT_TRUE(o.tag8_list.empty());
  EXPECT_EQ(o.owner, nullptr);
  EXPECT_EQ(o.parent, nullptr);
  EXPECT_EQ(o.name, "NULL");
  EXPECT_EQ(o.hp_max, -1);
  EXPECT_EQ(o.hp, -1);
  EXPECT_EQ(o.main_f1, 1.0f);
  EXPECT_EQ(o.main_aux16, 1);
  EXPECT_EQ(o.push_step, 0.0f);
}

// Both construction and copy construction set object_serial to 0; the copy keeps every field,
// including list contents.
TEST(ObjectModel, ConstructingResetsSerial) {
  object_serial = 77;
  object_main o;
  EXPECT_EQ(object_serial, 0);
  o.prepare(EFX, 5);
  o.X = 3.0f;
  o.plist1.push_back(work_value(2.5f));
  object_serial = 12;
  object_main copy(o);
  EXPECT_EQ(object_serial, 0);
  EXPECT_EQ(copy.X, 3.0f);
  EXPECT_EQ(copy.SPC, 5);
  EXPECT_EQ(copy.plist1.at(0).as_float(), 2.5f);
}

TEST(ObjectAnimation, LoopPeriodPingpong) {
  object_chr o;
  o.anim_frame = 5;
  o.anim_tick = 0;
  std::vector<int> frames;
  for (int i = 0; i < 4; ++i) {
    // From frame 5 with arguments (3, 2, 5) the frame holds for three calls and then wraps to 2.
    o.anim_loop(3, 2, 5);
    frames.push_back(o.anim_frame);
  }
  EXPECT_EQ(frames, (std::vector<int>{5, 5, 5, 2}));

  object_chr p;
  frames.clear();
  for (int i = 0; i < 8; ++i) {
    // Four frames over eight calls: each frame lasts two calls, and the tick is back at 0 after
    // the cycle.
    p.anim_period_loop(4, 8);
    frames.push_back(p.anim_frame);
  }
  EXPECT_EQ(frames, (std::vector<int>{0, 1, 1, 2, 2, 3, 3, 0}));
  EXPECT_EQ(p.anim_tick, 0);

  object_chr q;
  q.anim_frame = 4;
  q.anim_step = 1;
  frames.clear();
  for (int i = 0; i < 7; ++i) {
    q.anim_pingpong(0, 99, 4);
    frames.push_back(q.anim_frame);
  }
  // The end frames are shown twice as the direction flips: 4 on the first call and 0 twice at the
  // bottom.
  EXPECT_EQ(frames, (std::vector<int>{4, 3, 2, 1, 0, 0, 1}));
}

TEST(ObjectModel, StateNamesDeathRowsDebugLine) {
  EXPECT_STREQ(state_name_of(2), "***");
  EXPECT_STREQ(state_name_of(4), "DEATH");
  // The kinds whose sheets keep their death frames on row 32; every other kind dies on row 31,
  // the neighbours of these among them.
  const std::set<int> row_32 = {3, 4, 22, 25, 31, 33, 34, 37, 50, 52};
  for (int spc = 0; spc < 64; ++spc) {
    object_chr o;
    o.prepare(ENEMY, spc);
    o.anim_frame = 3;
    o.anim_tick = 2;
    o.CNT = 9;
    o.MODE = 4;
    // Besides choosing the row, entering death zeroes the frame, tick, CNT and MODE.
    o.enter_death_anim(DEATH);
    EXPECT_EQ(o.sheet_row, row_32.count(spc) != 0 ? 32 : 31) << "kind " << spc;
    EXPECT_EQ(o.STATE, DEATH);
    EXPECT_EQ(o.anim_frame, 0);
    EXPECT_EQ(o.anim_tick, 0);
    EXPECT_EQ(o.CNT, 0);
    EXPECT_EQ(o.MODE, 0);
  }
  object_main m;
  m.prepare(EFX, 7);
  char buf[256];
  m.debug_text(buf);
  // The state name is padded to 11 characters and the SPC to 13, then the MODE column follows.
  const std::string col = "SET" + std::string(8, ' ') + "7" + std::string(12, ' ') + "MODE";
  EXPECT_NE(std::strstr(buf, col.c_str()), nullptr) << buf;
  m.name = std::string(60, 'x');
  m.debug_text(buf);
  // A 60-character name is cut to 31 characters in the debug line.
  EXPECT_NE(std::strstr(buf, std::string(31, 'x').c_str()), nullptr);
  EXPECT_EQ(std::strstr(buf, std::string(32, 'x').c_str()), nullptr);
}

// A link checks both the state and the ID it was made with. A GRAVE object is still returned, but
// an EMPTY slot, or a slot reused with a new ID, gives null even though raw still holds the
// address.
TEST(ObjectLinks, ReusedSlotIsNotTheOldObject) {
  object_main slot;
  slot.prepare(ENEMY, 1);
  slot.ID = 10;
  obj_link l = &slot;
  work_value v = &slot;
  EXPECT_EQ(l.get(), &slot);
  EXPECT_EQ(l.main(), &slot);
  EXPECT_EQ(l.scene(), nullptr);
  EXPECT_EQ(v.main(), &slot);

  slot.STATE = GRAVE;  // dying objects are still there to read
  EXPECT_EQ(l.get(), &slot);
  slot.STATE = EMPTY;
  EXPECT_EQ(l.get(), nullptr);
  slot.prepare(EFX, 3);
  slot.ID = 11;  // a new object in the same slot
  EXPECT_EQ(l.get(), nullptr);
  EXPECT_EQ(v.obj(), nullptr);
  EXPECT_EQ(l.raw(), &slot);
  EXPECT_FALSE(l);
}

TEST(ObjectValues, TaggedWithoutPunning) {
  work_value f = 1.75f;
  work_value i = 7;
  work_value d = 0.5;
  EXPECT_TRUE(f.is_float());
  EXPECT_EQ(f.as_float(), 1.75f);
  // as_int truncates the stored float, ints and doubles convert to float on read, and a default
  // value reads as 0.
  EXPECT_EQ(f.as_int(), 1);
  EXPECT_EQ(i.as_float(), 7.0f);
  EXPECT_EQ(d.as_float(), 0.5f);
  EXPECT_EQ(i.obj(), nullptr);
  work_value z;
  EXPECT_EQ(z.as_int(), 0);
  EXPECT_EQ(z.as_float(), 0.0f);
  static_assert(sizeof(void*) == 8 || sizeof(work_value) >= sizeof(void*));
}

// reset sets class defaults: number font 2, a scene's Area and maps cleared, and explosion fall
// frames 10 with full blast on.
TEST(ObjectModel, ClassResets) {
  object_number n;
  n.prepare(NUMBER, 0);
  n.reset();
  EXPECT_EQ(n.number_font, 2);
  object_scene s;
  s.Area = 3;
  s.maps.resize(8);
  s.reset();
  EXPECT_EQ(s.Area, 0);
  EXPECT_TRUE(s.maps.empty());
  explosion_params e;
  e.fall_frames = 3;
  e.distortion_frames = 9;
  e.reset();
  EXPECT_EQ(e.fall_frames, 10);
  EXPECT_EQ(e.full_blast, 1);
  EXPECT_EQ(e.distortion_frames, 0);
}

}  // namespace
