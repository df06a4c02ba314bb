// A play started at stage 6's last section loads stage 3's sky on its second frame, then the
// last flight's and the last boss's pictures: the read-ahead reads them in that order, not in
// the order of a play from the stage's beginning (which has the sky far down its list).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../support/play_scene_fixture.h"
#include "../support/replayed_play.h"
#include "../support/scripted_play.h"
#include "core/cell_tables.h"
#include "platform/read_ahead.h"

namespace {

constexpr int LAST_SECTION = 3;
// The last boss arrives at the last flight's 480th frame.
constexpr int FRAMES = 490;

class Stage6ReadAhead : public play_scene_fixture {
 protected:
  void TearDown() override {
    pf::set_picture_load_observer(nullptr);
    play_scene_fixture::TearDown();
  }
};

TEST_F(Stage6ReadAhead, APlayFromTheLastSectionReadsItsPicturesAheadInTheOrderItLoadsThem) {
  const std::vector<std::string> in_order = {
      cells::bg_st_03_01_sheet.path, cells::caution_st_06_02_sheet.path,
      cells::teki_st_06_lastboss_sheet.path};
  std::vector<pf::picture_load> loads;
  pf::set_picture_load_observer([&](const pf::picture_load& l) { loads.push_back(l); });
  auto p = replayed_play::start(loop(), 6, LAST_SECTION, false);
  const auto keys = [](int n) { scripted_play::script_keys(n - 1); };
  replayed_play::frame(*p, false, 1, keys);
  // The set-up's pictures are taken; the sky is what the loader reads next.
  const std::vector<std::string> queued = pf::read_ahead_queue();
  ASSERT_FALSE(queued.empty());
  EXPECT_EQ(queued.front(), in_order[0]);
  for (int f = 2; f <= FRAMES; ++f) {
    pf::wait_for_read_ahead();
    pf::upload_ahead();
    replayed_play::frame(*p, false, f, keys);
  }
  std::vector<std::string> seen;
  for (const pf::picture_load& l : loads) {
    if (std::find(in_order.begin(), in_order.end(), l.path) == in_order.end()) continue;
    seen.push_back(l.path);
    EXPECT_TRUE(l.read_ahead) << l.path;
  }
  EXPECT_EQ(seen, in_order);
  pf::clear_injected();
  p->tear_down();
}

}  // namespace
