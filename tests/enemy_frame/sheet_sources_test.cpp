// Which sheet every kind and every part draws from: the play's common enemy sheet, an entry
// of its stage's sheet list (0 the stage's own enemies, 1 the shutter's, 2 and 3 boss sheets,
// 4 the stage-2 boss, 6 the stage-4 fixtures), the sheet of the part's caller, or none. A row
// naming the wrong source draws cells of another picture with the right row numbers, which
// nothing else would notice. Every kind with a behaviour or a part set-up is in one table.
#include <gtest/gtest.h>

#include <set>

#include "../support/stage1_fixture.h"
#include "enemies/enemy_kinds.h"
#include "enemies/enemy_parts.h"
#include "play/background.h"

namespace {

// kept: the kind leaves the sheet and row its creator gave it.
enum class src { common, stage, caller, none, kept };

struct look {
  src from;
  int index;  // the stage's sheet-list entry (src::stage)
  int row;    // -1: not drawn / left unset
};
constexpr look common(int row) { return {src::common, 0, row}; }
constexpr look stage(int index, int row) { return {src::stage, index, row}; }
constexpr look caller(int row) { return {src::caller, 0, row}; }
constexpr look none(int row) { return {src::none, 0, row}; }
constexpr look kept() { return {src::kept, 0, 0}; }

// What the part spawner gives each part kind, before the part's own first frame.
struct part_case {
  int spc;
  look at_spawn;
};

const part_case part_cases[] = {
    // Stages 0 to 4.
    {TK_ST_00_002, common(0)},
    {TK_ST_00_ZAKO_02, common(0)},
    {TK_ST_00_015, none(-1)},
    {TK_ST_00_016, common(4)},
    {TK_ST_01_019, common(14)},
    {TK_ST_03_020, common(14)},
    {TK_ST_01_MIDBOSS_WING, stage(3, 1)},
    {TK_ST_01_027, stage(3, 2)},
    {TK_ST_01_BOSS_SHOULDER, stage(3, 1)},
    {TK_ST_01_BOSS_HIP, stage(3, 2)},
    {TK_ST_01_032, stage(3, 3)},
    {TK_ST_04_097, stage(3, 3)},
    {TK_ST_01_033, stage(3, 3)},
    {TK_ST_04_098, stage(3, 3)},
    {TK_ST_02_039, stage(0, 5)},
    {TK_ST_02_041, stage(0, 8)},
    {TK_ST_02_043, caller(1)},
    {TK_ST_02_044, caller(2)},
    {TK_ST_02_046, caller(1)},
    {TK_ST_02_047, caller(2)},
    {TK_ST_02_048, caller(3)},
    {TK_ST_02_049, caller(-1)},
    {TK_ST_02_050, caller(-1)},
    {TK_ST_03_HELI_S, stage(0, 9)},
    {TK_ST_03_HELI_M_TAIL, stage(0, 13)},
    {TK_ST_03_HELI_L_SHOULDER, stage(0, 4)},
    {TK_ST_03_HELI_L_TAIL, stage(0, 5)},
    {TK_ST_03_BIG_WING, stage(0, 1)},
    {TK_ST_03_BIG_GUN, stage(0, 2)},
    {TK_ST_03_THIN_ARM, stage(0, 11)},
    {TK_ST_03_ROTER, stage(0, 8)},
    {TK_ST_03_MIDBOSS_BOOSTER, stage(3, 3)},
    {TK_ST_03_MIDBOSS_TANK, stage(3, 4)},
    {TK_ST_03_MIDBOSS_GUN, stage(3, 7)},
    {TK_ST_03_MIDBOSS_CRYSTAL, stage(3, 8)},
    {TK_ST_03_MIDBOSS_WING, stage(3, 5)},
    {TK_ST_03_MIDBOSS_ROPE, stage(3, 6)},
    {TK_ST_04_076, stage(3, 1)},
    {TK_ST_04_077, stage(3, 2)},
    {TK_ST_04_078, stage(3, 3)},
    {TK_ST_04_082, stage(0, 9)},
    {TK_ST_04_084, stage(0, 9)},
    {TK_ST_04_BIG_03_BODY, stage(0, 4)},
    {TK_ST_04_BIG_03_ARM, stage(0, 5)},
    {TK_ST_04_MIDBOSS_SHOULDER, stage(3, 1)},
    {TK_ST_04_MIDBOSS_HIP, stage(3, 2)},
    {TK_ST_04_099, none(-1)},
    {TK_ST_04_100, stage(6, 1)},
    {TK_ST_04_BOSS_WATCH, stage(6, 5)},
    {TK_ST_04_103, stage(6, 2)},
    {TK_ST_05_105, stage(0, 10)},
    // Stage 5.
    {TK_ST_05_BIG_01_TAIL, stage(0, 1)},
    {TK_ST_05_123, caller(-1)},
    {TK_ST_05_124, caller(-1)},
    {TK_ST_05_125, stage(3, 1)},
    {TK_ST_05_126, stage(3, 3)},
    {TK_ST_05_127, stage(3, 2)},
    {TK_ST_05_128, stage(3, 4)},
    {TK_ST_05_130, stage(3, 12)},
    {TK_ST_05_131, stage(3, 13)},
    {TK_ST_05_132, stage(3, 14)},
    {TK_ST_05_133, stage(3, 11)},
    {TK_ST_05_135, stage(3, 1)},
    {TK_ST_05_136, stage(3, 2)},
    {TK_ST_05_137, stage(3, 5)},
    {TK_ST_05_138, stage(3, 4)},
    {TK_ST_05_139, stage(3, 3)},
    {TK_ST_05_BOSS_BREAST, stage(3, 1)},
    {TK_ST_05_BOSS_WAIST, stage(3, 3)},
    {TK_ST_05_BOSS_HIP, stage(3, 4)},
    {TK_ST_05_BOSS_THIGH, stage(3, 9)},
    {TK_ST_05_BOSS_SHIN, stage(3, 10)},
    {TK_ST_05_BOSS_SHOULDER, stage(3, 5)},
    {TK_ST_05_BOSS_ARM_U, stage(3, 6)},
    {TK_ST_05_BOSS_ARM_F, stage(3, 8)},
    {TK_ST_05_BOSS_HAND, stage(3, 7)},
    {TK_ST_05_BOSS_BP, stage(3, 2)},
    // Stage 6.
    {TK_ST_06_154, caller(-1)},
    {TK_ST_06_155, caller(-1)},
    {TK_ST_06_157, stage(0, 4)},
    {TK_ST_06_158, stage(0, 5)},
    {TK_ST_06_159, stage(0, 8)},
    {TK_ST_06_160, stage(0, 6)},
    {TK_ST_06_161, stage(0, 7)},
    {TK_ST_06_BOSS_EYE, caller(7)},
    {TK_ST_06_BOSS_EYE_B, caller(8)},
    {TK_ST_06_BOSS_BROW, caller(4)},
    {TK_ST_06_BOSS_FACE, caller(1)},
    {TK_ST_06_BOSS_JAW_U, caller(2)},
    {TK_ST_06_BOSS_JAW, caller(3)},
    {TK_ST_06_BOSS_BASE, caller(5)},
    {TK_ST_06_BOSS_FLOOR, stage(3, 0)},
    {TK_ST_06_BOSS_TURRET, stage(2, 6)},
    {TK_ST_06_BOSS_TURRET_BASE, stage(2, 9)},
    {TK_ST_06_SHUTTER_01, none(-1)},
    {TK_ST_06_178, stage(3, 1)},
    {TK_ST_06_179, stage(3, 2)},
    {TK_ST_06_180, stage(3, 3)},
    {TK_ST_06_TAP_DEATH, stage(3, 0)},
    {TK_ST_06_TAP_HOVER, stage(3, 1)},
    {TK_ST_06_TAP_WING, stage(3, 2)},
    {TK_ST_06_TAP_TAIL, stage(3, 4)},
    {TK_ST_06_TAP_BOOSTER_S, stage(3, 6)},
    {TK_ST_06_TAP_BOOSTER_L, stage(3, 5)},
    {TK_ST_06_TAP_ROTER, stage(3, 8)},
    {TK_ST_06_TAP_GUN, stage(3, 3)},
    // Extra kinds.
    {TK_EX_191, common(0)},
    {TK_EX_214, none(-1)},
    {TK_EX_215, caller(1)},
    {TK_EX_216, caller(1)},
    {TK_EX_217, caller(1)},
};

// What a kind draws from once it is set up (after its first frame): placed by the map, made
// by its stage script (bosses), or made by another kind (`maker`; its part `spc` is then
// looked at).
struct kind_case {
  int spc;
  int maker;  // 0: the kind itself
  look once_set;
};

// Bosses and mid-bosses are made by their stage scripts; everything else is placed.
bool is_boss(int spc) {
  switch (spc) {
    case TK_ST_01_MIDBOSS: case TK_ST_01_BOSS: case TK_ST_02_MIDBOSS: case TK_ST_02_BOSS:
    case TK_ST_03_MIDBOSS: case TK_ST_04_MIDBOSS: case TK_ST_04_BOSS: case TK_ST_05_MIDBOSS_01:
    case TK_ST_05_MIDBOSS_02: case TK_ST_05_MIDBOSS_03: case TK_ST_05_BOSS: case TK_ST_06_BOSS:
    case TK_ST_06_BOSS_02: case TK_ST_06_TAP:
      return true;
    default:
      return false;
  }
}

const kind_case kind_cases[] = {
    // The play's common sheet.
    {TK_ST_00_BONUS, 0, common(2)},
    {TK_ST_00_TURRET_S, 0, common(1)},
    {TK_ST_00_TURRET_M, 0, common(8)},
    {TK_ST_00_TURRET_L, 0, common(7)},
    {TK_ST_00_015, 0, common(3)},
    {TK_ST_00_017, 0, common(3)},
    {TK_ST_00_MID_01, 0, common(13)},
    {TK_ST_00_MID_02, 0, common(12)},
    {TK_ST_00_BIG_01, 0, common(9)},
    {TK_ST_00_BIG_02, 0, common(10)},
    {TK_ST_01_SHIP_M, 0, common(5)},
    {TK_ST_01_SHIP_M_02, 0, common(6)},
    {TK_ST_01_019, 0, common(14)},
    {TK_ST_03_020, 0, common(14)},
    {TK_ST_05_151, 0, common(14)},
    {TK_TUTORIAL_192, 0, common(0)},
    {TK_TUTORIAL_193, 0, common(0)},
    {TK_TUTORIAL_195, 0, common(13)},
    {TK_TUTORIAL_196, 0, common(10)},
    {TK_TUTORIAL_197, 0, common(13)},
    {TK_TUTORIAL_MID_02, 0, common(12)},
    {TK_EX_BIG_02, 0, common(10)},
    {TK_EX_BIG_01, 0, common(9)},
    {TK_EX_SELECT_TARGET, 0, common(9)},
    // The stage's own enemy sheet (entry 0), bodies and the parts their makers finish.
    {TK_ST_02_039, 0, stage(0, 5)},
    {TK_ST_02_040, 0, stage(0, 7)},
    {TK_ST_03_BIG, 0, stage(0, 0)},
    {TK_ST_03_BIG_WING, TK_ST_03_BIG, stage(0, 1)},
    {TK_ST_03_BIG_GUN, TK_ST_03_BIG, stage(0, 2)},
    {TK_ST_03_THIN, 0, stage(0, 10)},
    {TK_ST_03_THIN_ARM, TK_ST_03_THIN, stage(0, 11)},
    {TK_ST_03_HELI_S, TK_ST_03_HELI_S_ROOT, stage(0, 9)},
    {TK_ST_03_HELI_M, 0, stage(0, 12)},
    {TK_ST_03_HELI_M_TAIL, TK_ST_03_HELI_M, stage(0, 13)},
    {TK_ST_03_ROTER, TK_ST_03_HELI_M, stage(0, 14)},
    {TK_ST_03_HELI_L, 0, stage(0, 3)},
    {TK_ST_03_HELI_L_TAIL, TK_ST_03_HELI_L, stage(0, 5)},
    {TK_ST_03_HELI_L_SHOULDER, TK_ST_03_HELI_L, stage(0, 4)},
    {TK_ST_03_HOVER, 0, stage(0, 7)},
    {TK_ST_03_ROTER, TK_ST_03_HOVER, stage(0, 8)},
    {TK_ST_04_079, 0, stage(0, 7)},
    {TK_ST_04_080, 0, stage(0, 8)},
    {TK_ST_04_093, 0, stage(0, 10)},
    {TK_ST_04_MID_01, 0, stage(0, 2)},
    {TK_ST_04_MID_01_F, 0, stage(0, 2)},
    {TK_ST_04_BIG_01_F, 0, stage(0, 1)},
    {TK_ST_04_BIG_02, 0, stage(0, 0)},
    {TK_ST_04_BIG_03, 0, stage(0, 3)},
    {TK_ST_05_MID_01, 0, stage(0, 4)},
    {TK_ST_05_MID_02, 0, stage(0, 3)},
    {TK_ST_05_MID_03, 0, stage(0, 2)},
    {TK_ST_05_MID_04, 0, stage(0, 3)},
    {TK_ST_05_MID_05, 0, stage(0, 5)},
    {TK_ST_05_BIG_01, 0, stage(0, 0)},
    {TK_ST_05_TURRET_S, 0, stage(0, 7)},
    {TK_ST_05_TURRET_L, 0, stage(0, 6)},
    {TK_ST_05_111, 0, stage(0, 9)},
    {TK_ST_05_118, 0, stage(0, 9)},
    {TK_ST_06_153, 0, stage(0, 0)},
    {TK_ST_06_156, 0, stage(0, 3)},
    {TK_ST_06_FLOOR_TURRET_S, 0, stage(0, 9)},
    {TK_ST_06_FLOOR_TURRET_H, 0, stage(0, 11)},
    // The shutter's own sheet.
    {TK_ST_06_SHUTTER_01, 0, stage(1, 0)},
    // The stage-4 fixtures' sheet.
    {TK_ST_04_099, 0, stage(6, 4)},
    {TK_ST_04_BOSS_WATCH, 0, stage(6, 5)},
    {TK_ST_04_TURRET_FLOOR, 0, stage(6, 3)},
    // The boss sheets the stage scripts loaded.
    {TK_ST_01_MIDBOSS, 0, stage(3, 0)},
    {TK_ST_01_BOSS, 0, stage(3, 0)},
    {TK_ST_02_MIDBOSS, 0, stage(3, 0)},
    {TK_ST_02_BOSS, 0, stage(4, 0)},
    {TK_ST_03_MIDBOSS, 0, stage(3, 0)},
    {TK_ST_04_MIDBOSS, 0, stage(3, 0)},
    {TK_ST_04_BOSS, 0, stage(3, 0)},
    {TK_ST_05_MIDBOSS_01, 0, stage(3, 0)},
    {TK_ST_05_MIDBOSS_02, 0, stage(3, 10)},
    {TK_ST_05_MIDBOSS_03, 0, stage(3, 0)},
    {TK_ST_05_BOSS, 0, stage(3, 0)},
    {TK_ST_06_BOSS, 0, stage(2, 0)},
    {TK_ST_06_BOSS_02, 0, stage(3, 0)},
    {TK_ST_06_TAP, 0, stage(3, 0)},
    // Nothing drawn: leaders, spawners, carriers and hatches.
    {TK_ST_00_001, 0, none(0)},
    {TK_ST_00_ZAKO_02_ROOT, 0, none(0)},
    {TK_ST_00_014, 0, none(-1)},
    {TK_ST_03_HELI_S_ROOT, 0, none(0)},
    {TK_ST_04_081, 0, none(0)},
    {TK_ST_04_083, 0, none(0)},
    {TK_ST_05_106, 0, none(0)},
    {TK_EX_190, 0, none(-1)},
    {TK_EX_214, 0, none(-1)},
    // Scenery panels: drawn as their creator set them up.
    {TK_EX_204, 0, kept()},
    {TK_EX_205, 0, kept()},
    {TK_EX_209, 0, kept()},
    {TK_EX_PANEL_210, 0, kept()},
    {TK_EX_211, 0, kept()},
    {TK_EX_212, 0, kept()},
    {TK_EX_213, 0, kept()},
    {TK_EX_PANEL_221, 0, kept()},
    {TK_EX_222, 0, kept()},
    {TK_EX_223, 0, kept()},
    // Placed by maps, with no behaviour of their own: left as placed (never drawn).
    {7, 0, kept()},
    {34, 0, kept()},
    {36, 0, kept()},
    {51, 0, kept()},
    {87, 0, kept()},
    {107, 0, kept()},
    {110, 0, kept()},
    {114, 0, kept()},
    {120, 0, kept()},
};

class sheet_sources : public stage1_fixture {
 protected:
  const sprite_sheet* expected(const look& l) {
    switch (l.from) {
      case src::common: return &common_sheet;
      case src::stage: return &stage_sheets[l.index];
      case src::caller: return &caller_sheet;
      case src::none: return nullptr;
      case src::kept: return &creator_sheet;
    }
    return nullptr;
  }
  std::string name_of(const sprite_sheet* s) {
    if (s == nullptr) return "none";
    if (s == &common_sheet) return "the common sheet";
    if (s == &caller_sheet) return "the caller's sheet";
    if (s == &creator_sheet) return "the creator's sheet";
    for (int i = 0; i < 8; ++i)
      if (s == &stage_sheets[i]) return "stage sheet " + std::to_string(i);
    return "another sheet";
  }
  void clear_play() {
    for (object_main& o : play.enemy_pool) o.STATE = EMPTY;
    for (object_main& o : play.bullet_enemy_pool) o.STATE = EMPTY;
    for (object_main& o : play.efx_pool) o.STATE = EMPTY;
  }
  // A caller as the part makers leave themselves before spawning: live, with a sheet of its
  // own, a three-member chain not yet split, in its own root list.
  object_main* make_caller() {
    object_main* o = make_live_enemy(TK_ST_05_BOSS, 100.0f, 50.0f);
    o->ANGLE = 0.25f;
    o->ofs_z = 3.0f;
    o->SCALE = 2.0f;
    o->sheet = &caller_sheet;
    o->sheet_row = 12;
    o->link2 = stage;
    o->seg_count() = 3;
    seg_split(*o) = 10;
    o->FF9 = 6;
    o->chain().assign({work_value(static_cast<object_chr*>(o))});
    return o;
  }

  sprite_sheet caller_sheet;
  sprite_sheet creator_sheet;
};

TEST_F(sheet_sources, EveryKindWithABehaviourOrAPartSetUpIsInATable) {
  std::set<int> listed;
  for (const part_case& c : part_cases) listed.insert(c.spc);
  for (int n = 0; n < part_setup_count(); ++n) {
    EXPECT_TRUE(listed.count(part_setup_kind(n)) == 1)
        << "part kind " << part_setup_kind(n) << " has a set-up but no row here";
  }
  for (const kind_case& c : kind_cases) listed.insert(c.spc);
  listed.insert(TK_DISTVIEW);  // drawn as the background builder sets it (below)
  for (int spc = 1; spc < ENEMY_KIND_COUNT; ++spc) {
    if (find_enemy_kind(spc) != nullptr || has_part_setup(spc)) {
      EXPECT_TRUE(listed.count(spc) == 1) << "kind " << spc << " has no row here";
    }
  }
}

TEST_F(sheet_sources, EveryPartStartsWithTheSheetAndRowOfItsSetUp) {
  for (const part_case& c : part_cases) {
    clear_play();
    object_main* owner = make_caller();
    object_main* p = spawn_enemy_part(*owner, owner, c.spc, 0);
    ASSERT_NE(p, nullptr) << "kind " << c.spc;
    const sprite_sheet* want = expected(c.at_spawn);
    // Chain kinds build their further members at once: all draw from the same sheet.
    for (const object_main& o : play.enemy_pool) {
      if (o.STATE != EMPTY && o.SPC == c.spc && &o != owner) {
        EXPECT_EQ(o.sheet, want) << "part kind " << c.spc << " draws from " << name_of(o.sheet)
                                 << ", not " << name_of(want);
      }
    }
    EXPECT_EQ(p->sheet_row, c.at_spawn.row) << "part kind " << c.spc;
  }
  clear_play();
}

TEST_F(sheet_sources, EveryKindDrawsFromTheSheetOfItsOwnPicture) {
  for (const kind_case& c : kind_cases) {
    clear_play();
    const int made = c.maker != 0 ? c.maker : c.spc;
    object_main* m = is_boss(made) ? make_boss(made, 0.0f, 616.0f, -256.0f)
                                   : place(made, 100.0f, -200.0f);
    ASSERT_NE(m, nullptr);
    if (c.once_set.from == src::kept) {
      m->sheet = &creator_sheet;
      m->sheet_row = 3;
    }
    frame();
    const object_main* e = c.maker != 0 ? find(c.spc) : m;
    ASSERT_NE(e, nullptr) << "kind " << c.spc << " made by " << made;
    const sprite_sheet* want = expected(c.once_set);
    EXPECT_EQ(e->sheet, want) << "kind " << c.spc << " (made by " << made << ") draws from "
                              << name_of(e->sheet) << ", not " << name_of(want);
    EXPECT_EQ(e->sheet_row, c.once_set.from == src::kept ? 3 : c.once_set.row)
        << "kind " << c.spc;
  }
  clear_play();
}

TEST_F(sheet_sources, DistantViewTilesDrawRowZeroOfTheSheetTheBuilderNames) {
  for (int k : {0, 5}) {
    clear_play();
    ASSERT_NE(build_background_layer(*stage, 512.0f, 2, 512.0f, 2000.0f, 1.0f, k, 5), nullptr);
    int tiles = 0;
    for (object_main& o : play.enemy_pool) {
      if (o.STATE == EMPTY || o.SPC != TK_DISTVIEW) continue;
      update_enemy(o);
      EXPECT_EQ(o.sheet, &stage_sheets[k]) << "sheet " << k << ": " << name_of(o.sheet);
      EXPECT_EQ(o.sheet_row, 0);
      ++tiles;
    }
    EXPECT_EQ(tiles, 4);
  }
  clear_play();
}

}  // namespace
