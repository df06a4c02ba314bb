// The generated maps of stages 4 and 5 read cleanly, keep within the placement list, use
// only their stage's codes, and between them use every code of their stage.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/object_classes.h"
#include "platform/system.h"
#include "play_state/map.h"

namespace {

// One stage's map files, where sizes[i] holds the width and height set on paths[i] before it
// loads, and the set of placement codes that belong to that stage.
struct stage_maps {
  std::vector<const char*> paths;
  std::vector<std::pair<int, int>> sizes;
  std::set<int> codes;
};

TEST(stage45_maps, EachStageUsesEveryOneOfItsCodesWithinTheList) {
  const std::string old_dir = pf::program_dir();
  // Map paths are read relative to the program directory, so it points at the test data for the
  // loads and is put back at the end.
  pf::set_program_dir(TEST_PROGRAM_DIR);
  const stage_maps stages[] = {
      {{"data\\map\\map_04_01.fmf", "data\\map\\map_04_02.fmf"},
       {{32, 64}, {16, 64}},
       {64, 65, 66, 67, 68, 69, 71, 72, 73, 74}},
      {{"data\\map\\map_05_01_U.fmf", "data\\map\\map_05_01_D.fmf", "data\\map\\map_05_midboss.fmf",
        "data\\map\\map_05_02_U.fmf"},
       {{32, 128}, {32, 64}, {32, 16}, {32, 320}},
       {80, 82, 84, 85, 86, 87, 89, 90, 91, 92, 94}},
  };
  for (const stage_maps& s : stages) {
    std::set<int> used;
    for (size_t i = 0; i < s.paths.size(); ++i) {
      object_map m;
      // Each map's width and height are set on the object before load_fmf reads that file.
      m.map_w = s.sizes[i].first;
      m.map_h = s.sizes[i].second;
      ASSERT_TRUE(m.load_fmf(s.paths[i])) << s.paths[i];
      EXPECT_LE(m.placement_count, MAP_MAX_PLACEMENTS) << s.paths[i];
      for (int k = 0; k < m.placement_count; ++k) {
        const int code = m.placements[size_t(k)].code;
        // Every placement's code must be one of its stage's codes.
        EXPECT_TRUE(s.codes.count(code)) << s.paths[i] << " code " << code;
        used.insert(code);
      }
    }
    // Across all of a stage's maps, the codes used must equal the stage's set, so no code of the
    // stage goes unused.
    EXPECT_EQ(used, s.codes) << s.paths[0];
  }
  pf::set_program_dir(old_dir);
}

}  // namespace
