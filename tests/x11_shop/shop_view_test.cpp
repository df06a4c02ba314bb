// The shop screens drawn in a real window and kept as pictures: the screens no key path of
// the program reaches (the weapon shop) and the states a player rarely sees (sold out, a
// failed save, many levels in use).
#include <gtest/gtest.h>

#include <filesystem>

#include "../support/failed_save_box.h"
#include "../support/menu_fixture.h"
#include "../support/program_run.h"
#include "menus/menu_equip.h"
#include "menus/menu_shop.h"
#include "platform/files.h"
#include "platform/graphics.h"

namespace {

class ShopView : public menu_fixture {
 protected:
  ShopView() { pictures_shown = true; }
  void SetUp() override {
    menu_fixture::SetUp();
    tables::load_weapon_table(loop().weapon_table, loop().language);
    tables::load_friend_table(loop().friend_table, loop().language);
  }
  void TearDown() override {
    pf::set_saving(true);
    menu_fixture::TearDown();
  }
  // Fades the screen in, runs a few frames for the list to settle, draws one more frame
  // and keeps it.
  void keep(game_menu& m, const std::string& name, int frames = 20) {
    open(m);
    for (int i = 0; i < frames; ++i) frame(m);
    snap(m, name);
  }
  void snap(game_menu& m, const std::string& name) {
    m.draw();
    const std::string path = dir_ + "/" + name;
    ASSERT_TRUE(pf::save_draw_screen_bmp(name));
    program_run::keep_artefact(path, name);
    const program_run::screen_image img = program_run::load_screen(path);
    EXPECT_GT(program_run::distinct_colours(img), 32) << name << " looks blank";
    frame(m);
  }
};

TEST_F(ShopView, WeaponShopWithBoughtAndDearWeapons) {
  save_data& s = loop().save_data;
  for (int r : {3, 4, 5, 8, 9}) s.weapon_stock[static_cast<size_t>(r)] = {STOCK_ON_SALE, 0};
  s.weapon_stock[4] = {STOCK_SOLD_OUT, 1};
  s.play_counters[0] = 400;  // rows 3 and 4 affordable, 5, 8 and 9 not
  menu_shop_weapon m;
  keep(m, "shop_view_weapon_shop.bmp");
}

TEST_F(ShopView, SupportShopSoldOutAndAFailedSave) {
  save_data& s = loop().save_data;
  s.support_stock[3] = {STOCK_SOLD_OUT, 5};
  s.support_stock[6].state = STOCK_ON_SALE;
  s.play_counters[0] = 150;
  std::filesystem::create_directories(dir_ + "/save/play_data.dat/blocker");
  menu_shop m;
  open(m);
  frame(m);
  frame(m, {pf::key::X});
  frame(m);
  snap(m, "shop_view_support_shop_failed_save.bmp");
  EXPECT_TRUE(m.notice.shown());
}

// The keys the failed-save box shows follow what Back does: "try again" where the write may
// work another time (a folder stands in the file's place), "leave" where none can (saving
// off). Only the box's key line tells the two apart, and each box is held to its own line.
TEST_F(ShopView, AFailedSaveShowsWhatBackDoes) {
  struct view_case {
    const char* name;
    bool saving;
    bool leaves;
  };
  const view_case cases[] = {
      {"shop_view_support_shop_retry.bmp", true, false},
      {"shop_view_support_shop_not_saved.bmp", false, true},
  };
  program_run::screen_image shown[2];
  for (int i = 0; i < 2; ++i) {
    const view_case& c = cases[i];
    SCOPED_TRACE(c.name);
    loop().save_data.play_counters[0] = 0;
    std::filesystem::create_directories(dir_ + "/save/play_data.dat/blocker");
    pf::set_saving(c.saving);
    menu_shop m;
    open(m);
    frame(m);
    frame(m, {pf::key::X});
    frame(m);
    snap(m, c.name);
    EXPECT_EQ(m.notice.leaves, c.leaves);
    EXPECT_EQ(failed_save_box::key_line(m, m.notice),
              c.leaves ? failed_save_box::LEAVE : failed_save_box::TRY_AGAIN);
    shown[i] = program_run::load_screen(dir_ + "/" + c.name);
    ASSERT_FALSE(shown[i].empty());
  }
  // The box: 640 x 112 at (320, 304); its key line is drawn 80 pixels down.
  int key_line = 0;
  for (int y = 372; y < 400; ++y)
    for (int x = 330; x < 950; ++x) {
      const size_t at = static_cast<size_t>(y) * static_cast<size_t>(shown[0].width) + static_cast<size_t>(x);
      key_line += shown[0].pixels[at] != shown[1].pixels[at];
    }
  EXPECT_GT(key_line, 50) << "both boxes show the same keys";
}

TEST_F(ShopView, SupportItemsWithManyLevels) {
  save_data& s = loop().save_data;
  s.support_stock[0].level = 12;
  s.support_stock[1].level = 3;
  s.support_stock[4].level = 8;
  s.support_levels = {10, 2, 0, 0, 5, 0};
  ASSERT_TRUE(s.write_equip());
  menu_equip m;
  keep(m, "shop_view_support_items.bmp");
}

}  // namespace
