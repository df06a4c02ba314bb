// The generated maps of stages 1 to 3 read cleanly and use their stage's codes only.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/system.h"
#include "../support/stage_fixture.h"

namespace {

struct map_case {
  const char* path;
  int w, h;
  std::set<int> codes;
  int min_placements;
};

TEST(generated_maps, EveryStageMapLoadsWithinTheListAndItsStageCodes) {
  const std::string old_dir = pf::program_dir();
  pf::set_program_dir(TEST_PROGRAM_DIR);
  const std::set<int> common = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 13};
  auto with = [&](std::set<int> own) {
    own.insert(common.begin(), common.end());
    return own;
  };
  const map_case maps[] = {
      {"data\\map\\map_01_01.fmf", 16, 32, with({16, 17}), 10},
      {"data\\map\\map_01_02.fmf", 16, 32, with({16, 17}), 10},
      {"data\\map\\map_02_01.fmf", 32, 32, with({34, 35}), 10},
      {"data\\map\\map_02_02.fmf", 32, 32, with({34, 35}), 10},
      {"data\\map\\map_03_01.fmf", 16, 32, with({49, 50, 51, 52, 53, 54}), 10},
      {"data\\map\\map_03_02.fmf", 32, 32, with({49, 50, 51, 52, 53, 54}), 10},
      {"data\\map\\map_04_boss.fmf", 32, 16, {75, 76, 77, 78}, 2},
      {"data\\map\\map_04_boss_floor.fmf", 16, 16, {}, 0},
  };
  for (const map_case& c : maps) {
    object_map m;
    m.map_w = c.w;
    m.map_h = c.h;
    ASSERT_TRUE(m.load_fmf(c.path)) << c.path;
    EXPECT_GE(m.placement_count, c.min_placements) << c.path;
    EXPECT_LE(m.placement_count, MAP_MAX_PLACEMENTS) << c.path;
    int necks = 0;
    for (int i = 0; i < m.placement_count; ++i) {
      const int code = m.placements[size_t(i)].code;
      EXPECT_TRUE(c.codes.count(code)) << c.path << " code " << code;
      necks += code == 78;
    }
    // Each neck's fall counts one; the arena ends at two.
    if (c.codes.count(78)) {
      EXPECT_EQ(necks, 2);
    }
  }
  pf::set_program_dir(old_dir);
}

}  // namespace
