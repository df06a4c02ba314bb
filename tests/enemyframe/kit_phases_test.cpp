// The phases the kit lends to many kinds: ending held laser bars.
#include <cstddef>
#include <vector>

#include "enemies/enemy_kit.h"
#include "enemy_fixture.h"

using namespace enemy_kit;

namespace {

class kit_phases_test : public enemy_fixture {};

// Which states each kind of ending sends to DEATH; every entry of the range is emptied.
TEST_F(kit_phases_test, end_laser_bar_ends_the_states_it_names) {
  object_main* holder = make_live_enemy(TK_ST_00_MID_01);
  struct bar_case {
    bar_end which;
    int state;
    bool ends;
  };
  const bar_case cases[] = {
      {bar_end::live, LIVE, true},         {bar_end::live, SET, false},
      {bar_end::live, DEATH, false},       {bar_end::live_or_set, LIVE, true},
      {bar_end::live_or_set, SET, true},   {bar_end::live_or_set, DEATH, false},
      {bar_end::not_gone, SET, true},      {bar_end::not_gone, LIVE, true},
      {bar_end::not_gone, DEATH, true},    {bar_end::not_gone, GRAVE, false},
  };
  for (const bar_case& c : cases) {
    object_main* bar = play.create_main(BULLETENEMY, 0);
    ASSERT_NE(bar, nullptr);
    bar->STATE = c.state;
    bar->MODE = 7;
    bar->CNT = 9;
    std::vector<work_value>& held = holder->next_parts();
    held.assign(1, work_value(static_cast<object_chr*>(bar)));
    end_laser_bar(held, c.which);
    const int i = static_cast<int>(&c - cases);
    EXPECT_EQ(bar->STATE, c.ends ? DEATH : c.state) << i;
    // A bar already dying is started over by an ending that takes it.
    EXPECT_EQ(bar->CNT, c.ends ? 0 : 9) << i;
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(held[0].main(), nullptr) << i;
    bar->STATE = EMPTY;
  }
}

TEST_F(kit_phases_test, end_laser_bar_keeps_to_its_range_and_the_list) {
  object_main* holder = make_live_enemy(TK_ST_00_MID_01);
  std::vector<object_main*> bars;
  std::vector<work_value>& held = holder->next_parts();
  held.clear();
  for (int i = 0; i < 3; ++i) {
    bars.push_back(play.create_main(BULLETENEMY, 0));
    ASSERT_NE(bars.back(), nullptr);
    bars.back()->STATE = LIVE;
    held.push_back(work_value(static_cast<object_chr*>(bars.back())));
  }
  end_laser_bar(held, bar_end::live, 1, 99);  // past the end: clipped to the list
  EXPECT_EQ(bars[0]->STATE, LIVE);
  EXPECT_EQ(held[0].main(), bars[0]);
  for (size_t i = 1; i < 3; ++i) {
    EXPECT_EQ(bars[i]->STATE, DEATH) << i;
    EXPECT_EQ(held[i].main(), nullptr) << i;
  }
  std::vector<work_value> none;
  end_laser_bar(none, bar_end::not_gone);  // a holder that never fired
  EXPECT_TRUE(none.empty());
}

}  // namespace
