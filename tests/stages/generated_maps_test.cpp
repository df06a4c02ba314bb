// Every map the generator writes reads cleanly and uses its stage's codes only, a row a map:
// a map written without a row fails here naming it.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "platform/system.h"
#include "../support/stage_fixture.h"

namespace {

// One map as the game names it, the size its stage sets before loading, the codes it may hold, and
// the fewest placements it must have.
struct map_case {
  const char* path;
  int w, h;
  std::set<int> codes;
  int min_placements;
};

TEST(generated_maps, EveryStageMapLoadsWithinTheListAndItsStageCodes) {
  const std::string old_dir = pf::program_dir();
  // Maps are read from the generator's output directory, and the old program directory is put back
  // at the end.
  pf::set_program_dir(TEST_PROGRAM_DIR);
  // These codes are shared by the first three stages and are added to each one's own by with. The
  // later stages' lists stand on their own.
  const std::set<int> common = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 13};
  auto with = [&](std::set<int> own) {
    own.insert(common.begin(), common.end());
    return own;
  };
  const std::set<int> stage4 = {64, 65, 66, 67, 68, 69, 71, 72, 73, 74};
  const std::set<int> stage5 = {80, 82, 84, 85, 86, 87, 89, 90, 91, 92, 94};
  const map_case maps[] = {
      {"data\\map\\map_01_01.fmf", 16, 32, with({16, 17}), 10},
      {"data\\map\\map_01_02.fmf", 16, 32, with({16, 17}), 10},
      {"data\\map\\map_02_01.fmf", 32, 32, with({34, 35}), 10},
      {"data\\map\\map_02_02.fmf", 32, 32, with({34, 35}), 10},
      {"data\\map\\map_03_01.fmf", 16, 32, with({49, 50, 51, 52, 53, 54}), 10},
      {"data\\map\\map_03_02.fmf", 32, 32, with({49, 50, 51, 52, 53, 54}), 10},
      {"data\\map\\map_04_boss.fmf", 32, 16, {75, 76, 77, 78}, 2},
      {"data\\map\\map_04_boss_floor.fmf", 16, 16, {}, 0},
      {"data\\map\\map_04_01.fmf", 32, 64, stage4, 10},
      {"data\\map\\map_04_02.fmf", 16, 64, stage4, 10},
      {"data\\map\\map_05_01_U.fmf", 32, 128, stage5, 10},
      {"data\\map\\map_05_01_D.fmf", 32, 64, {}, 0},
      {"data\\map\\map_05_midboss.fmf", 32, 16, {}, 0},
      {"data\\map\\map_05_02_U.fmf", 32, 320, stage5, 10},
      {"data\\map\\map_06_01.fmf", 16, 32, {96, 97, 98, 99}, 10},
      {"data\\map\\map_06_02_1.fmf", 16, 16, {}, 0},
      {"data\\map\\map_06_02_shutter.fmf", 16, 256, {100}, 13},
      {"data\\map\\map_06_02_2.fmf", 16, 128, {96, 97, 98, 99}, 10},
  };
  // Rows are keyed by the file name after the last backslash, the form the directory listing below
  // gives.
  std::set<std::string> rows;
  for (const map_case& c : maps) {
    const std::string game_path = c.path;
    rows.insert(game_path.substr(game_path.rfind('\\') + 1));
  }
  for (const map_case& c : maps) {
    object_map m;
    m.map_w = c.w;
    m.map_h = c.h;
    // An unreadable map ends the test at once.
    ASSERT_TRUE(m.load_fmf(c.path)) << c.path;
    EXPECT_GE(m.placement_count, c.min_placements) << c.path;
    EXPECT_LE(m.placement_count, MAP_MAX_PLACEMENTS) << c.path;
    int necks = 0;
    for (int i = 0; i < m.placement_count; ++i) {
      const int code = m.placements[size_t(i)].code;
      // Any code outside the stage's set fails, naming the map and the code.
      EXPECT_TRUE(c.codes.count(code)) << c.path << " code " << code;
      necks += code == 78;
    }
    // Each neck's fall counts one; the arena ends at two.
    if (c.codes.count(78)) {
      // The arena map must hold exactly two code-78 placements.
      EXPECT_EQ(necks, 2);
    }
  }
  // The generator's maps, as the game finds them: each has its row above.
  int written = 0;
  // Every .fmf in the generator's output needs a row. With the count check after it, every row
  // needs a file too.
  for (const auto& e : std::filesystem::directory_iterator(std::string(TEST_PROGRAM_DIR) + "/data/map")) {
    if (e.path().extension() != ".fmf") continue;
    ++written;
    EXPECT_TRUE(rows.count(e.path().filename().string()))
        << e.path().filename().string() << " is written by the generator but has no row here";
  }
  EXPECT_EQ(written, static_cast<int>(std::size(maps)));
  pf::set_program_dir(old_dir);
}

}  // namespace
