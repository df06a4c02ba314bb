// Which sheet every kind draws from once it is set up: the play's common enemy sheet, an
// entry of its stage's sheet list (0 the stage's own enemies, 1 the shutter's, 3 the boss
// sheet) or none. A row naming the wrong source draws cells of another picture with the
// right row numbers, which nothing else would notice.
#include <gtest/gtest.h>

#include "../support/stage1_fixture.h"
#include "enemies/enemy_kinds.h"

namespace {

enum class src { common, stage0, stage1, boss, none };

struct sheet_case {
  int spc;
  int maker;  // the kind to create (0: the kind itself); its part `spc` is then looked at
  src from;
  int row;
};

// Bosses and mid-bosses are made by their stage scripts; everything else is placed.
bool is_boss(int spc) {
  switch (spc) {
    case TK_ST_01_MIDBOSS: case TK_ST_01_BOSS: case TK_ST_02_MIDBOSS: case TK_ST_03_MIDBOSS:
    case TK_ST_04_BOSS: case TK_ST_05_MIDBOSS_01: case TK_ST_05_MIDBOSS_02:
    case TK_ST_05_MIDBOSS_03: case TK_ST_05_BOSS: case TK_ST_06_BOSS_02: case TK_ST_06_TAP:
      return true;
    default:
      return false;
  }
}

const sheet_case sheet_cases[] = {
    // The play's common sheet.
    {TK_ST_00_BONUS, 0, src::common, 2},
    {TK_ST_00_TURRET_S, 0, src::common, 1},
    {TK_ST_00_TURRET_M, 0, src::common, 8},
    {TK_ST_00_TURRET_L, 0, src::common, 7},
    {TK_ST_00_015, 0, src::common, 3},
    {TK_ST_00_017, 0, src::common, 3},
    {TK_ST_00_MID_01, 0, src::common, 13},
    {TK_ST_00_MID_02, 0, src::common, 12},
    {TK_ST_00_BIG_01, 0, src::common, 9},
    {TK_ST_00_BIG_02, 0, src::common, 10},
    {TK_ST_01_SHIP_M, 0, src::common, 5},
    {TK_ST_01_SHIP_M_02, 0, src::common, 6},
    {TK_ST_01_019, 0, src::common, 14},
    {TK_ST_03_020, 0, src::common, 14},
    {TK_ST_05_151, 0, src::common, 14},
    {TK_TUTORIAL_192, 0, src::common, 0},
    {TK_TUTORIAL_193, 0, src::common, 0},
    {TK_TUTORIAL_195, 0, src::common, 13},
    {TK_TUTORIAL_196, 0, src::common, 10},
    {TK_TUTORIAL_197, 0, src::common, 13},
    {TK_TUTORIAL_MID_02, 0, src::common, 12},
    {TK_EX_BIG_02, 0, src::common, 10},
    {TK_EX_BIG_01, 0, src::common, 9},
    {TK_EX_SELECT_TARGET, 0, src::common, 9},
    // The stage's own enemy sheet (entry 0), bodies and the stage-3 craft's parts.
    {TK_ST_03_BIG, 0, src::stage0, 0},
    {TK_ST_03_BIG_WING, TK_ST_03_BIG, src::stage0, 1},
    {TK_ST_03_BIG_GUN, TK_ST_03_BIG, src::stage0, 2},
    {TK_ST_03_THIN, 0, src::stage0, 10},
    {TK_ST_03_THIN_ARM, TK_ST_03_THIN, src::stage0, 11},
    {TK_ST_03_HELI_S, TK_ST_03_HELI_S_ROOT, src::stage0, 9},
    {TK_ST_03_HELI_M, 0, src::stage0, 12},
    {TK_ST_03_HELI_M_TAIL, TK_ST_03_HELI_M, src::stage0, 13},
    {TK_ST_03_ROTER, TK_ST_03_HELI_M, src::stage0, 14},
    {TK_ST_03_HELI_L, 0, src::stage0, 3},
    {TK_ST_03_HELI_L_TAIL, TK_ST_03_HELI_L, src::stage0, 5},
    {TK_ST_03_HELI_L_SHOULDER, TK_ST_03_HELI_L, src::stage0, 4},
    {TK_ST_03_HOVER, 0, src::stage0, 7},
    {TK_ST_03_ROTER, TK_ST_03_HOVER, src::stage0, 8},
    {TK_ST_04_MID_01, 0, src::stage0, 2},
    {TK_ST_04_BIG_02, 0, src::stage0, 0},
    {TK_ST_05_MID_01, 0, src::stage0, 4},
    {TK_ST_05_MID_02, 0, src::stage0, 3},
    {TK_ST_05_MID_03, 0, src::stage0, 2},
    {TK_ST_05_MID_04, 0, src::stage0, 3},
    {TK_ST_05_MID_05, 0, src::stage0, 5},
    {TK_ST_05_BIG_01, 0, src::stage0, 0},
    {TK_ST_05_TURRET_S, 0, src::stage0, 7},
    {TK_ST_05_TURRET_L, 0, src::stage0, 6},
    {TK_ST_05_111, 0, src::stage0, 9},
    {TK_ST_05_118, 0, src::stage0, 9},
    {TK_ST_06_153, 0, src::stage0, 0},
    {TK_ST_06_156, 0, src::stage0, 3},
    {TK_ST_06_FLOOR_TURRET_S, 0, src::stage0, 9},
    {TK_ST_06_FLOOR_TURRET_H, 0, src::stage0, 11},
    // The shutter's own sheet.
    {TK_ST_06_SHUTTER_01, 0, src::stage1, 0},
    // The boss sheet the stage script loaded.
    {TK_ST_01_MIDBOSS, 0, src::boss, 0},
    {TK_ST_01_BOSS, 0, src::boss, 0},
    {TK_ST_02_MIDBOSS, 0, src::boss, 0},
    {TK_ST_03_MIDBOSS, 0, src::boss, 0},
    {TK_ST_04_BOSS, 0, src::boss, 0},
    {TK_ST_05_MIDBOSS_01, 0, src::boss, 0},
    {TK_ST_05_MIDBOSS_02, 0, src::boss, 10},
    {TK_ST_05_MIDBOSS_03, 0, src::boss, 0},
    {TK_ST_05_BOSS, 0, src::boss, 0},
    {TK_ST_06_BOSS_02, 0, src::boss, 0},
    {TK_ST_06_TAP, 0, src::boss, 0},
    // Nothing drawn: leaders, spawners and carriers.
    {TK_ST_00_001, 0, src::none, 0},
    {TK_ST_00_ZAKO_02_ROOT, 0, src::none, 0},
    {TK_ST_03_HELI_S_ROOT, 0, src::none, 0},
    {TK_ST_05_106, 0, src::none, 0},
    {TK_EX_190, 0, src::none, -1},
    {TK_EX_214, 0, src::none, -1},
};

class sheet_sources : public stage1_fixture {
 protected:
  const sprite_sheet* expected(src from) {
    switch (from) {
      case src::common: return &common_sheet;
      case src::stage0: return &stage_sheets[0];
      case src::stage1: return &stage_sheets[1];
      case src::boss: return &stage_sheets[3];
      case src::none: return nullptr;
    }
    return nullptr;
  }
  static const char* name(src from) {
    static const char* const names[] = {"common", "stage 0", "stage 1", "boss", "none"};
    return names[static_cast<int>(from)];
  }
  const char* name_of(const sprite_sheet* s) {
    for (src f : {src::common, src::stage0, src::stage1, src::boss})
      if (s == expected(f)) return name(f);
    return s == nullptr ? "none" : "another sheet";
  }
  void clear_play() {
    for (object_main& o : play.enemy_pool) o.STATE = EMPTY;
    for (object_main& o : play.bullet_enemy_pool) o.STATE = EMPTY;
    for (object_main& o : play.efx_pool) o.STATE = EMPTY;
  }
};

TEST_F(sheet_sources, EveryKindDrawsFromTheSheetOfItsOwnPicture) {
  for (const sheet_case& c : sheet_cases) {
    clear_play();
    const int made = c.maker != 0 ? c.maker : c.spc;
    object_main* m = is_boss(made) ? make_boss(made, 0.0f, 616.0f, -256.0f)
                                   : place(made, 100.0f, -200.0f);
    ASSERT_NE(m, nullptr);
    frame();
    const object_main* e = c.maker != 0 ? find(c.spc) : m;
    ASSERT_NE(e, nullptr) << "kind " << c.spc << " made by " << made;
    EXPECT_EQ(e->sheet, expected(c.from))
        << "kind " << c.spc << " (made by " << made << ") draws from " << name_of(e->sheet)
        << ", not " << name(c.from);
    EXPECT_EQ(e->sheet_row, c.row) << "kind " << c.spc;
  }
  clear_play();
}

}  // namespace
