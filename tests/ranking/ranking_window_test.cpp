#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "../support/result_table_rows.h"
#include "../support/result_table_shown.h"
#include "../support/unreadable_file.h"
#include "core/config_files.h"
#include "menus/menu_window.h"
#include "platform/input.h"
#include "menus/ranking_window.h"
#include "ranking_fixture.h"

namespace {

class LocalRanking : public ranking_fixture {
 protected:
  void SetUp() override {
    ranking_fixture::SetUp();
    // The fixture lists: three runs on Very Hard, one on score attack stage 6.
    rank_list easy;
    easy.entries[0] = entry("AAA", 3000, 0, 1, 99);
    easy.entries[1] = entry("BBB", 2000, 1, 1, 3);
    easy.entries[2] = entry("C?=@", 1000, 2, 2, 2);
    ASSERT_TRUE(easy.write("rank_list_easy.dat"));
    rank_list six;
    six.entries[0] = entry("SIX", 600, 3, 6, 6);
    ASSERT_TRUE(six.write("rank_list_sc06.dat"));

    install_window_behaviour();
    install_ranking_windows();
    host.context = &loop();
    host.host_kind = WINDOW_RANKING;
    ASSERT_EQ(host.add_window(1), 0);
  }

  object_window_ranking& window(size_t i) {
    return *static_cast<object_window_ranking*>(host.ranking_windows[i].get());
  }
  object_window_ranking& board() { return window(0); }

  void step(std::initializer_list<int> keys = {}) {
    hold(keys);
    host.draw();
    host.update();
    pf::clear_injected();
  }
  void idle(int frames) {
    for (int i = 0; i < frames; ++i) step();
  }
  // A key for one frame, then released for one.
  void tap(int key) {
    step({key});
    step();
  }
  // To the next board and back to Very Hard, whose list the board then reads again.
  void revisit_very_hard() {
    tap(pf::key::RIGHT);
    idle(11);
    tap(pf::key::LEFT);
    idle(11);
  }
  // Steps until the window is LIVE and past the ten frames in which it ignores keys.
  void until_ready(const object_window& w) {
    for (int n = 0; w.STATE != LIVE && n < 100; ++n) step();
    ASSERT_EQ(w.STATE, LIVE);
    idle(11);
  }
  object_window* notice_titled(const std::string& title) {
    for (object_window& w : host.windows)
      if (w.STATE != EMPTY && w.title == title) return &w;
    return nullptr;
  }

  // Delete with OK on its confirmation. Nothing may be reported while the confirmation is
  // still up: the notice comes once the board has tried the write. Returns that notice (null
  // when none opened) with `buzzer` telling whether the buzzer sounded for it.
  object_window* confirm_delete(bool& buzzer) {
    step({pf::key::C});
    object_window* confirm = notice_titled("Ranking Delete");
    EXPECT_NE(confirm, nullptr);
    if (!confirm) return nullptr;
    until_ready(*confirm);
    tap(pf::key::UP);
    for (sound_entry& e : loop().menu_sounds) e.factor = 0.0f;
    step({pf::key::Z});
    std::string early;
    for (int n = 0; (confirm->STATE == LIVE || confirm->STATE == DEATH) && n < 100; ++n) {
      if (notice_titled("Completed")) early = "Completed";
      if (notice_titled(NOT_DELETED_TEXT)) early = NOT_DELETED_TEXT;
      if (!early.empty()) break;
      step();
    }
    EXPECT_EQ(early, "") << "a notice before the board had tried the write";
    object_window* said = nullptr;
    for (int n = 0; !said && n < 10; ++n) {
      said = notice_titled("Completed");
      if (!said) said = notice_titled(NOT_DELETED_TEXT);
      if (!said) step();
    }
    buzzer = loop().menu_sounds[static_cast<size_t>(SE_BUZZER)].factor == 1.0f;
    return said;
  }
  // Steps until `notice` has closed, then checks the board takes keys again.
  void close_and_check_keys(object_window* notice) {
    for (int n = 0; notice && notice->STATE != EMPTY && n < 400; ++n) step();
    idle(12);
    EXPECT_EQ(board().focus, 1);
    const int cursor = board().cursor;
    tap(pf::key::DOWN);
    EXPECT_EQ(board().cursor, cursor + 1) << "the board takes no keys after the notice";
    tap(pf::key::UP);
    idle(11);
  }
  static constexpr const char* NOT_DELETED_TEXT = "Not deleted";

  std::string path_of(const std::string& rel) const { return (std::filesystem::path(dir_) / rel).string(); }
  std::vector<uint8_t> file_bytes(const std::string& rel) const {
    std::ifstream in(path_of(rel), std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  }

  menu_window host;
};

TEST_F(LocalRanking, TheBoardWindowShowsTheListsAndSwitchesBetweenTheTenBoards) {
  step();
  EXPECT_EQ(board().STATE, MAKE);
  EXPECT_EQ(board().grid_columns, 10);
  EXPECT_EQ(std::vector<int>(board().enabled_boards.begin(), board().enabled_boards.begin() + 10),
            (std::vector<int>{0, 1, 2, 4, 6, 7, 8, 9, 10, 11}));
  until_ready(board());
  EXPECT_EQ(board().list_file, "rank_list_easy.dat");
  EXPECT_EQ(board().list.entries[0].name_text(), "AAA");
  EXPECT_EQ(board().list.entries[2].name_text(), "C?=@");
  EXPECT_EQ(board().list.entries[3].name_text(), "Nanashi");

  tap(pf::key::DOWN);
  tap(pf::key::DOWN);
  ASSERT_EQ(board().cursor, 2);
  tap(pf::key::LEFT);
  EXPECT_EQ(board().list_file, "rank_list_sc06.dat");
  EXPECT_EQ(board().list.entries[0].name_text(), "SIX");
  EXPECT_EQ(board().cursor, 2) << "the highlighted row number stays";
  tap(pf::key::RIGHT);
  EXPECT_EQ(board().list_file, "rank_list_easy.dat");
  EXPECT_EQ(board().list.entries[1].name_text(), "BBB");
  tap(pf::key::RIGHT);  // Genocide Hard has no file yet: it is made with default rows
  EXPECT_EQ(board().list_file, "rank_list_normal.dat");
  EXPECT_TRUE(std::filesystem::exists(dir_ + "/save/rank_list_normal.dat"));
  EXPECT_EQ(board().list.entries[0].name_text(), "Nanashi");
  for (int i = 0; i < 2; ++i) tap(pf::key::RIGHT);
  EXPECT_EQ(board().list_file, "rank_list_extra_01.dat") << "MHN Hard2 is not offered";

  for (int i = 0; i < 400; ++i) step({pf::key::DOWN});
  EXPECT_EQ(board().cursor, 254) << "entry 255 is never shown";
}

TEST_F(LocalRanking, UploadSendsTheHighlightedEntryToItsBoardAndSaysUploaded) {
  serve("normal");
  until_ready(board());
  tap(pf::key::DOWN);
  step({pf::key::Z});
  object_window_ranking& entry_window = window(1);
  // Opened by the board and set up in the same pass of the host.
  ASSERT_EQ(entry_window.STATE, MAKE);
  EXPECT_EQ(entry_window.window_kind, WINDOW_RANKING_ENTRY);
  EXPECT_EQ(entry_window.page, 1);
  EXPECT_EQ(entry_window.X, 32.0f);
  EXPECT_EQ(entry_window.Y, 128.0f);
  EXPECT_EQ(board().focus, 0);
  EXPECT_EQ(entry_window.cursor, 1) << "BACK is selected first";
  until_ready(entry_window);

  tap(pf::key::UP);
  ASSERT_EQ(entry_window.cursor, 0);
  step({pf::key::Z});
  const auto got = server_->uploads();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].target,
            "/game/orbelline_01/rank/save_v0100.cgi?2000&BBB&1&60&2015/03/07&0&1&3&v1034&1a2b3c4d&5e6f7a8b");
  object_window* notice = notice_titled("Uploaded");
  ASSERT_NE(notice, nullptr);
  EXPECT_EQ(entry_window.cursor, 1);
  EXPECT_EQ(entry_window.focus, 0);

  for (int n = 0; notice->STATE != EMPTY && n < 300; ++n) step();
  EXPECT_EQ(notice->STATE, EMPTY);
  EXPECT_EQ(entry_window.focus, 1);
  idle(11);
  step({pf::key::Z});  // BACK
  EXPECT_EQ(entry_window.STATE, DEATH);
  EXPECT_EQ(board().focus, 1);
  for (int n = 0; entry_window.STATE != EMPTY && n < 100; ++n) step();

  // Score attack stage 6 goes to board 11.
  idle(11);
  tap(pf::key::LEFT);
  tap(pf::key::UP);
  ASSERT_EQ(board().cursor, 0);
  step({pf::key::Z});
  until_ready(window(1));
  tap(pf::key::UP);
  step({pf::key::Z});
  ASSERT_EQ(server_->uploads().size(), 2u);
  EXPECT_EQ(server_->uploads()[1].target,
            "/game/orbelline_01/rank/save_v0100.cgi?600&SIX&3&60&2015/03/07&11&6&6&v1034&1a2b3c4d&5e6f7a8b");
}

// The entry window's result table has a line for every stage, the last among them, each in
// its own row of the table, which stands 32 pixels right of the window's corner and 16 below.
TEST_F(LocalRanking, TheEntryWindowShowsEveryStageOfTheResultTable) {
  until_ready(board());
  step({pf::key::Z});
  until_ready(window(1));
  ASSERT_EQ(window(1).page, 0);
  EXPECT_EQ(result_table_shown::stages_shown(board().list.entries[0], [this] { host.draw(); }),
            result_table_shown::every_stage());
  const int x = static_cast<int>(window(1).X) + 32, y = static_cast<int>(window(1).Y) + 16;
  EXPECT_EQ(result_table_rows::misplaced(board().list.entries[0], x, y, [this] { host.draw(); }),
            std::vector<std::string>{});
}

TEST_F(LocalRanking, UploadOfAnEmptyRowDoesNothingAndAFailedOneStillSaysUploaded) {
  serve("refuse");
  until_ready(board());
  for (int i = 0; i < 5; ++i) tap(pf::key::DOWN);
  step({pf::key::Z});
  until_ready(window(1));
  tap(pf::key::UP);
  step({pf::key::Z});
  EXPECT_EQ(notice_titled("Uploaded"), nullptr);
  EXPECT_EQ(window(1).cursor, 0);
  EXPECT_EQ(window(1).focus, 1);
  step({pf::key::X});  // back works at once
  for (int n = 0; window(1).STATE != EMPTY && n < 100; ++n) step();

  idle(11);
  for (int i = 0; i < 5; ++i) tap(pf::key::UP);
  step({pf::key::Z});
  until_ready(window(1));
  tap(pf::key::UP);
  step({pf::key::Z});  // refused: the open-failure notice, then "Uploaded" all the same
  EXPECT_NE(notice_titled("Uploaded"), nullptr);
  EXPECT_TRUE(server_->uploads().empty());
}

TEST_F(LocalRanking, DeletingEmptiesTheListOnlyOnceConfirmed) {
  until_ready(board());
  step({pf::key::C});
  object_window* confirm = notice_titled("Ranking Delete");
  ASSERT_NE(confirm, nullptr);
  until_ready(*confirm);
  step({pf::key::Z});  // CANCEL is selected first
  for (int n = 0; confirm->STATE != EMPTY && n < 100; ++n) step();
  idle(11);
  rank_list kept;
  ASSERT_TRUE(kept.read("rank_list_easy.dat"));
  EXPECT_EQ(kept.entries[0].name_text(), "AAA");

  bool buzzer = true;
  object_window* done = confirm_delete(buzzer);
  ASSERT_NE(done, nullptr);
  EXPECT_EQ(done->title, "Completed");
  EXPECT_FALSE(buzzer);
  EXPECT_EQ(board().list.entries[0].name_text(), "Nanashi") << "said done, yet still shown";
  close_and_check_keys(done);
  EXPECT_EQ(board().list.entries[0].name_text(), "Nanashi");
  rank_list cleared;
  ASSERT_TRUE(cleared.read("rank_list_easy.dat"));
  for (const rank_entry& e : cleared.entries) EXPECT_EQ(e.total(), 0);
  EXPECT_EQ(cleared.entries[0].name_text(), "Nanashi");
}

// A list held for the run (it could not be read when the board first showed it) can be
// neither written nor deleted: Delete says at once that it was not done, asks nothing and
// reports nothing as done; the list shown and the file stay as they were, also once the
// player has made the file readable.
TEST_F(LocalRanking, DeleteOnAHeldListSaysItWasNotDone) {
  const std::vector<uint8_t> players = file_bytes("save/rank_list_easy.dat");
  {
    unreadable_file locked(path_of("save/rank_list_easy.dat"));
    until_ready(board());
  }
  ASSERT_TRUE(rank_list_held("rank_list_easy.dat"));
  save_io::take_save_notices();
  const std::vector<rank_entry> shown = board().list.entries;
  for (sound_entry& e : loop().menu_sounds) e.factor = 0.0f;
  step({pf::key::C});
  EXPECT_EQ(loop().menu_sounds[static_cast<size_t>(SE_BUZZER)].factor, 1.0f) << "no buzzer";
  EXPECT_EQ(notice_titled("Ranking Delete"), nullptr) << "a delete that cannot be done is not asked";
  object_window* said = notice_titled("Not deleted");
  ASSERT_NE(said, nullptr);
  for (int n = 0; said->STATE != EMPTY && n < 400; ++n) {
    EXPECT_EQ(notice_titled("Completed"), nullptr);
    step();
  }
  idle(12);
  EXPECT_EQ(board().focus, 1);
  EXPECT_EQ(board().list.entries.size(), shown.size());
  for (size_t i = 0; i < shown.size() && i < board().list.entries.size(); ++i)
    EXPECT_EQ(board().list.entries[i].name_text(), shown[i].name_text()) << i;
  EXPECT_EQ(file_bytes("save/rank_list_easy.dat"), players);
  EXPECT_EQ(save_io::take_save_notices(), std::vector<std::string>{}) << "no failed save follows";
  pf::forget_kept_for_tests();
}

// A list the board has read whole that cannot be read at a later visit is shown as it was read
// and is not held; a delete whose save fails says "Not deleted" with the buzzer and leaves the
// list shown as the file still holds it (the title says it could not be saved), and once the
// file can be written, Delete empties both and says "Completed".
TEST_F(LocalRanking, AListReadWholeIsShownAsReadWhenItCannotBeReadAgain) {
  until_ready(board());
  ASSERT_EQ(board().list.entries[0].name_text(), "AAA");
  const std::vector<uint8_t> players = file_bytes("save/rank_list_easy.dat");
  auto locked = std::make_unique<unreadable_file>(path_of("save/rank_list_easy.dat"));
  revisit_very_hard();
  EXPECT_EQ(board().list_file, "rank_list_easy.dat");
  EXPECT_EQ(board().list.entries[0].name_text(), "AAA") << "shown empty, as a list never read";
  EXPECT_FALSE(rank_list_held("rank_list_easy.dat")) << "read whole before, it was held";
  EXPECT_EQ(save_io::take_save_notices(), std::vector<std::string>{});

  bool buzzer = false;
  object_window* said = confirm_delete(buzzer);
  ASSERT_NE(said, nullptr);
  EXPECT_EQ(said->title, "Not deleted") << "a refused write reported as done";
  EXPECT_TRUE(buzzer) << "no buzzer for the delete not done";
  close_and_check_keys(said);
  EXPECT_EQ(board().list.entries[0].name_text(), "AAA") << "emptied on screen, yet the file holds it";
  EXPECT_EQ(save_io::take_save_notices(), std::vector<std::string>{"rank_list_easy.dat file could not be saved"});
  locked.reset();
  EXPECT_EQ(file_bytes("save/rank_list_easy.dat"), players);

  said = confirm_delete(buzzer);
  ASSERT_NE(said, nullptr);
  EXPECT_EQ(said->title, "Completed");
  EXPECT_FALSE(buzzer);
  close_and_check_keys(said);
  EXPECT_EQ(board().list.entries[0].name_text(), "Nanashi");
  rank_list cleared;
  ASSERT_TRUE(cleared.read("rank_list_easy.dat"));
  EXPECT_EQ(cleared.entries[0].total(), 0);
  EXPECT_EQ(save_io::take_save_notices(), std::vector<std::string>{});
}

// A list the board has read whole that is gone at a later visit (deleted while the game runs) is
// shown as it was read, not empty, and written back at once, without a word.
TEST_F(LocalRanking, AListReadWholeThatIsGoneIsShownAndWrittenBack) {
  until_ready(board());
  ASSERT_EQ(board().list.entries[0].name_text(), "AAA");
  const std::vector<uint8_t> players = file_bytes("save/rank_list_easy.dat");
  std::filesystem::remove(path_of("save/rank_list_easy.dat"));
  revisit_very_hard();
  EXPECT_EQ(board().list_file, "rank_list_easy.dat");
  EXPECT_EQ(board().list.entries[0].name_text(), "AAA") << "shown empty, as a list never read";
  EXPECT_TRUE(file_bytes("save/rank_list_easy.dat") == players) << "not written back as the board shows it";
  EXPECT_EQ(save_io::take_save_notices(), std::vector<std::string>{});
}

TEST_F(LocalRanking, BackFadesTheBoardOutAndReturnsToTheTitle) {
  next_scene = SCENE_RANKING_LOCAL;
  until_ready(board());
  step({pf::key::X});
  EXPECT_EQ(board().STATE, DEATH);
  int n = 0;
  while (host.close_flag == 0 && n < 50) {
    step();
    ++n;
  }
  EXPECT_EQ(host.close_flag, 1);
  EXPECT_GE(n, 9);
  EXPECT_LE(n, 12);
  EXPECT_EQ(next_scene, SCENE_TITLE);
}

}  // namespace
