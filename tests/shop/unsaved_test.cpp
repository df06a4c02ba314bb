// Every screen that saves when Back leaves it, meeting a save that fails. Where another try
// may work (also a file read whole at the start that the player has since made unreadable:
// the run keeps its data, and the file is not held), Back tries again and the screen stays
// open until the save works. Where no write
// can work in this run (saving is off, or the file is damaged and kept as it is because no
// copy of it could be made), the screen says once that the file was not saved and the next
// Back leaves without writing again; the box's key line says which Back it is. Nothing is
// reported or counted as saved that was not.
// Every screen row meets every cause row.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <ostream>
#include <tuple>

#include "../support/failed_save_box.h"
#include "../support/unreadable_file.h"
#include "menus/menu_equip.h"
#include "menus/menu_shop.h"
#include "platform/files.h"
#include "shop_fixture.h"

namespace {

using namespace shop_keys;

struct unsaved_screen;
struct cause_row;

class UnsavedLeave : public shop_fixture,
                     public ::testing::WithParamInterface<std::tuple<const unsaved_screen*, const cause_row*>> {
 protected:
  void TearDown() override {
    pf::set_saving(true);
    pf::set_write_refusal_for_tests({});
    shop_fixture::TearDown();
  }

 public:
  using shop_fixture::equip_bytes;
  save_data& sd() { return loop().save_data; }

  // A damaged `file` whose copy names (.bad, .bad.2 .. .bad.99) are all taken, read as the
  // game reads it at the start: it is kept as it is for the rest of the run.
  void hold_damaged(const std::string& file) {
    const std::string rel = "save/" + file;
    write_text(rel, "damaged " + file);
    for (int n = 1; n <= 99; ++n)
      write_text(rel + ".bad" + (n == 1 ? std::string() : "." + std::to_string(n)), "an older copy");
    save_data reader;
    reader.owner = &loop();
    reader.read_play_data(loop().player_key);
    reader.read_equip();
    ASSERT_TRUE(pf::kept_unwritten("save\\" + file));
  }

  // Counts the writes that reach `file`; while `refuse` is set they fail as in a folder the
  // player may not write.
  void watch_writes(const std::string& file, const bool* refuse) {
    pf::set_write_refusal_for_tests([this, file, refuse](const std::string& path) {
      if (std::filesystem::path(path).filename() != file) return false;
      ++writes_;
      return *refuse;
    });
  }
  int writes_ = 0;
};

struct unsaved_screen {
  const char* name;
  const char* file;   // in save/: the file whose save fails
  const char* title;  // of the file in the notice
  // The notice's file where every save fails (saving off, or damaged play data held with
  // the equipment that goes with it): the first one written.
  const char* first;
  // What the screen shows, set before the files are saved and the screen opens.
  void (*prepare)(save_data& s);
  std::unique_ptr<game_menu> (*make)();
  std::vector<int> change;  // keys pressed on the open screen: a change leaving has to save
  save_failure_notice& (*notice)(game_menu& m);
};
void PrintTo(const unsaved_screen* s, std::ostream* os) { *os << s->name; }

template <class Screen>
std::unique_ptr<game_menu> make_screen() {
  return std::make_unique<Screen>();
}
template <class Screen>
save_failure_notice& notice_of(game_menu& m) {
  return static_cast<Screen&>(m).notice;
}

const unsaved_screen UNSAVED_SCREENS[] = {
    {"weapon inventory, a weapon equipped", "equip.dat", "Equip", "Equip", give_two_weapons,
     make_screen<menu_select_magic>, {DOWN, OK}, notice_of<menu_select_magic>},
    // The slots are saved; the play data that the dismantle changed is not.
    {"weapon inventory, a weapon dismantled", "play_data.dat", "PlayData", "Equip", give_two_weapons,
     make_screen<menu_select_magic>, {DOWN, DEL}, notice_of<menu_select_magic>},
    {"support items in use", "equip.dat", "Equip", "Equip",
     [](save_data& s) {
       s.support_stock[0].level = 2;
       s.support_levels[0] = 2;
     },
     make_screen<menu_equip>, {LEFT}, notice_of<menu_equip>},
    {"support-item shop", "play_data.dat", "PlayData", "PlayData", [](save_data& s) { s.play_counters[0] = 100; },
     make_screen<menu_shop>, {OK}, notice_of<menu_shop>},
    {"weapon shop", "play_data.dat", "PlayData", "PlayData",
     [](save_data& s) {
       s.weapon_stock[3] = {STOCK_ON_SALE, 0};
       s.play_counters[0] = 300;
     },
     make_screen<menu_shop_weapon>, {OK}, notice_of<menu_shop_weapon>},
};

enum class unsaved_cause { refused, unreadable, held, saving_off };
struct cause_row {
  const char* name;
  unsaved_cause cause;
  bool retries;  // another try may work: Back tries again
};
void PrintTo(const cause_row* c, std::ostream* os) { *os << c->name; }
const cause_row CAUSE_ROWS[] = {
    {"the folder refuses the write", unsaved_cause::refused, true},
    {"read whole at the start, unreadable at the save", unsaved_cause::unreadable, true},
    {"damaged and kept unwritten", unsaved_cause::held, false},
    {"saving off", unsaved_cause::saving_off, false},
};

std::vector<uint8_t> bytes_of(const std::string& file, const save_data& s) {
  return file == "equip.dat" ? UnsavedLeave::equip_bytes(s) : s.play_data_bytes();
}

TEST_P(UnsavedLeave, BackTriesAgainWhereAWriteMayWorkAndOtherwiseLeavesAfterSayingSo) {
  const unsaved_screen& screen = *std::get<0>(GetParam());
  const cause_row& cause = *std::get<1>(GetParam());
  const std::string file = std::string("save/") + screen.file;
  screen.prepare(sd());
  ASSERT_TRUE(sd().write_play_data());
  ASSERT_TRUE(sd().write_equip());
  if (cause.cause == unsaved_cause::held) hold_damaged(screen.file);
  if (cause.cause == unsaved_cause::saving_off) pf::set_saving(false);
  bool refuse = cause.cause == unsaved_cause::refused;
  watch_writes(screen.file, &refuse);
  const std::vector<uint8_t> on_disk = file_bytes(file);
  const int counter = sd().shop_counter;
  std::unique_ptr<unreadable_file> locked;
  if (cause.cause == unsaved_cause::unreadable) {
    // Read whole as the start reads it; then the player takes its read permission away.
    std::vector<uint8_t> whole;
    ASSERT_EQ(save_io::read_save_file(std::string("save\\") + screen.file, whole), pf::plain_read::ok);
    locked = std::make_unique<unreadable_file>((std::filesystem::path(dir_) / file).string());
  }
  const std::vector<uint8_t> equipment = equip_bytes(sd());

  std::unique_ptr<game_menu> m = screen.make();
  open(*m);
  frame(*m);
  ASSERT_EQ(m->fade_state, 1);
  if (locked) {
    EXPECT_EQ(equip_bytes(sd()), equipment) << "the screen's read of equip.dat dropped the run's equipment";
  }
  for (int k : screen.change) press(*m, k);
  ASSERT_NE(bytes_of(screen.file, sd()), on_disk) << "the change is one a save would keep";
  save_failure_notice& notice = screen.notice(*m);

  clear_sounds();
  press(*m, BACK);
  EXPECT_EQ(m->fade_state, 1) << "the first failure is shown before anything leaves";
  EXPECT_TRUE(played(SE_BUZZER));
  EXPECT_EQ(notice.leaves, !cause.retries)
      << (cause.retries ? "another try may work, yet Back leaves and the change is lost"
                        : "no write can work, yet Back tries again");
  const std::string title = cause.retries ? screen.title : screen.first;
  EXPECT_EQ(notice.text, title + (cause.retries ? " file could not be saved" : " file was not saved"));
  // The key line the box shows, as drawn: the one that says what the next Back does.
  EXPECT_EQ(failed_save_box::key_line(*m, notice),
            cause.retries ? failed_save_box::TRY_AGAIN : failed_save_box::LEAVE);
  for (int i = 0; i < 3; ++i) frame(*m);  // the notice is drawn over the screen
  // The box says it: no notice queued by the failed write says it again on the next screen.
  EXPECT_EQ(save_io::take_save_notices(), std::vector<std::string>{});
  for (const std::string& t : sd().notices) EXPECT_EQ(t.find("saved"), std::string::npos) << t;
  const int tried = writes_;

  clear_sounds();
  frame(*m, {BACK});
  if (cause.retries) {
    EXPECT_EQ(m->fade_state, 1) << "Back tries again, and stays while it fails";
    EXPECT_EQ(writes_, tried + 1);
    EXPECT_TRUE(played(SE_BUZZER));
    frame(*m);
    refuse = false;
    if (locked) locked->restore();
    frame(*m, {BACK});
    EXPECT_EQ(m->fade_state, 2);
    EXPECT_TRUE(run_out(*m));
    EXPECT_FALSE(notice.shown());
    EXPECT_EQ(file_bytes(file), bytes_of(screen.file, sd()));
    return;
  }
  EXPECT_EQ(m->fade_state, 2) << "Back leaves";
  EXPECT_FALSE(played(SE_BUZZER));
  EXPECT_TRUE(run_out(*m));
  EXPECT_EQ(writes_, tried) << "no second write of a file that cannot be written";
  EXPECT_EQ(file_bytes(file), on_disk);
  EXPECT_NE(bytes_of(screen.file, sd()), on_disk) << "the change is still held in memory";
  EXPECT_EQ(sd().shop_counter, counter) << "a visit that was not saved is not counted";
  EXPECT_EQ(save_io::take_save_notices(), std::vector<std::string>{});
}

std::vector<const unsaved_screen*> unsaved_screens() {
  std::vector<const unsaved_screen*> out;
  for (const unsaved_screen& s : UNSAVED_SCREENS) out.push_back(&s);
  return out;
}
std::vector<const cause_row*> cause_rows() {
  std::vector<const cause_row*> out;
  for (const cause_row& c : CAUSE_ROWS) out.push_back(&c);
  return out;
}

INSTANTIATE_TEST_SUITE_P(EveryScreenEveryCause, UnsavedLeave,
                         ::testing::Combine(::testing::ValuesIn(unsaved_screens()),
                                            ::testing::ValuesIn(cause_rows())));

}  // namespace
