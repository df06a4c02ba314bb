// Stage 4's first map sheet, the largest picture of the game, is loaded at frame 120. The
// pictures the stage names are read and decoded ahead from the play's set-up, so that frame
// only uploads it; and the play is the same, frame for frame, whether the read-ahead had the
// picture or the frame read it itself.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/state_hash.h"
#include "../support/play_scene_fixture.h"
#include "../support/replayed_play.h"
#include "../support/scripted_play.h"
#include "core/cell_tables.h"
#include "platform/graphics.h"
#include "platform/read_ahead.h"

namespace {

constexpr int MAP_FRAME = 120;
constexpr int FRAMES = MAP_FRAME + 8;

struct run_record {
  std::vector<det::frame_hash> hashes;
  std::vector<pf::picture_load> map_loads;  // loads of the map sheet, at MAP_FRAME
  int map_w = 0, map_h = 0;
};

class Stage4ReadAhead : public play_scene_fixture {
 protected:
  void TearDown() override {
    pf::set_picture_load_observer(nullptr);
    play_scene_fixture::TearDown();
  }

  // `ahead`: the thread gets time to finish before the map's frame; otherwise everything read
  // ahead is dropped after the set-up and each frame loads its pictures itself.
  run_record run(bool ahead) {
    run_record r;
    const std::string map_path = cells::map_st_04_01_sheet.path;
    auto p = replayed_play::start(loop(), 4, 0, false);
    if (!ahead) pf::drop_read_ahead();
    for (int f = 1; f <= FRAMES; ++f) {
      if (ahead && f == MAP_FRAME) pf::wait_for_read_ahead();
      pf::set_picture_load_observer([&](const pf::picture_load& l) {
        if (l.path == map_path && f == MAP_FRAME) r.map_loads.push_back(l);
      });
      replayed_play::frame(*p, false, f, [](int n) { scripted_play::script_keys(n - 1); });
      pf::set_picture_load_observer(nullptr);
      r.hashes.push_back(replayed_play::hash_without_progress(*p));
    }
    for (const sprite_sheet& s : p->sheets)
      if (s.in_use && s.path == map_path) pf::graph_size(s.source, &r.map_w, &r.map_h);
    pf::clear_injected();
    p->tear_down();
    return r;
  }
};

TEST_F(Stage4ReadAhead, TheFirstMapSheetComesReadAheadAndThePlayIsTheSameWithoutIt) {
  const save_data before = loop().save_data;
  const run_record ahead = run(true);
  ASSERT_EQ(ahead.map_loads.size(), 1u);
  EXPECT_TRUE(ahead.map_loads[0].read_ahead);
  EXPECT_EQ(ahead.map_w, 2048);
  EXPECT_EQ(ahead.map_h, 4096);

  loop().save_data = before;
  const run_record direct = run(false);
  ASSERT_EQ(direct.map_loads.size(), 1u);
  EXPECT_FALSE(direct.map_loads[0].read_ahead);
  EXPECT_EQ(direct.map_w, 2048);
  EXPECT_EQ(direct.map_h, 4096);
  ASSERT_EQ(ahead.hashes.size(), direct.hashes.size());
  for (size_t f = 0; f < ahead.hashes.size(); ++f)
    for (int part = 0; part < det::P_COUNT; ++part)
      ASSERT_EQ(ahead.hashes[f][size_t(part)], direct.hashes[f][size_t(part)])
          << "frame " << f + 1 << ", " << det::part_name(part);
}

}  // namespace
