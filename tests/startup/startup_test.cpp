/*
 * Tests the start-up path: reading lang.ini lines, the screen choice from the command line, the
 * player key, the server base from save/url.dat, the version check, the first start-up in a fresh
 * folder, save failures and their notices, the launch count, the scene registry loop and the
 * emergency and debug keys. program_folder points the program at a copy of the generated data and
 * turns each program end into an exit_called exception, so a test can catch it and read its
 * status. kit_up brings the platform up for a test's length. Tests that need both make the folder
 * before the kit.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "../support/generated_data.h"
#include "core/bitmap_font.h"
#include "core/config_files.h"
#include "core/frame.h"
#include "core/game_loop.h"
#include "core/save_data.h"
#include "core/startup.h"
#include "platform/files.h"
#include "platform/system.h"

namespace fs = std::filesystem;

namespace {

// Thrown from the exit hook in place of ending the process; status keeps the code the program
// ended with.
struct exit_called : std::runtime_error {
  int status;
  explicit exit_called(int s) : std::runtime_error("exit"), status(s) {}
};

// A fresh program folder over the generated data, with no save files.
struct program_folder : gen_test::program_copy {
  program_folder() {
    pf::set_program_dir(dir);
    pf::set_exit_hook([](int status) { throw exit_called(status); });
  }
  // The hook is removed here, so any exit after the folder is gone ends the process again.
  ~program_folder() { pf::set_exit_hook(nullptr); }
  void write(const std::string& rel, const std::string& text) const { replace_file(rel, text); }
};

// EXPECT rather than ASSERT: a failed init is reported but the test still runs.
struct kit_up {
  kit_up() {
    pf::ScreenSetup s;
    s.title = "test";
    EXPECT_TRUE(pf::init(s));
  }
  ~kit_up() { pf::shutdown(); }
};

}  // namespace

// The empty case shows the defaults, "jpn" and 20. Lines after "EOF" are not read, and "//" lines
// are skipped, so the third case ends at eng,16.
TEST(LangIni, LinesApplyAsTheFileSays) {
  struct {
    std::vector<std::string> lines;
    std::string code;
    int size;
  } cases[] = {
      {{}, "jpn", 20},
      {{"eng,18"}, "eng", 18},
      {{"jpn,20", "// comment", "eng,16", "EOF", "cn1,30"}, "eng", 16},
      {{"\teng\t,18"}, "eng", 18},
      {{"", "eng, 12"}, "eng", 12},
      {{"eng"}, "eng", 20},           // no size: the previous size stays
      {{"eng,abc"}, "eng", 0},        // strtol of no digits gives 0
      {{"jpn,,,24"}, "jpn", 24},      // runs of separators count as one
      // Sizes no screen could show are ignored: the previous size stays.
      {{"eng,2147483647"}, "eng", 20},
      {{"eng,-8"}, "eng", 20},
      {{"eng,30", "jpn,99999999999"}, "jpn", 30},
      {{"eng,720"}, "eng", 720},
  };
  // Each case starts from fresh settings, so every expected value is the defaults plus that case's
  // lines.
  for (const auto& c : cases) {
    lang_settings s;
    apply_lang_lines(c.lines, s);
    EXPECT_EQ(s.code, c.code);
    EXPECT_EQ(s.font_size, c.size) << c.code;
  }
}

// The 64 lines all set eng,10; the 65th, cn1,30, is never applied.
TEST(LangIni, StopsAfterSixtyFourDataLines) {
  std::vector<std::string> lines(64, "eng,10");
  lines.push_back("cn1,30");
  lang_settings s;
  apply_lang_lines(lines, s);
  EXPECT_EQ(s.code, "eng");
  EXPECT_EQ(s.font_size, 10);
}

// Path separators, an overlong code and a space each give "jpn", as does a missing file.
TEST(LangIni, CodesUnfitForPathsFallBackToJapanese) {
  program_folder folder;
  for (const char* bad : {"../../etc,20", "toolongcode,20", "e g,20"}) {
    folder.write("lang.ini", bad);
    EXPECT_EQ(read_lang_ini().code, "jpn") << bad;
  }
  folder.write("lang.ini", "eng,16\n");
  const lang_settings s = read_lang_ini();
  EXPECT_EQ(s.code, "eng");
  EXPECT_EQ(s.font_size, 16);
  folder.remove_file("lang.ini");
  EXPECT_EQ(read_lang_ini().code, "jpn");
}

// Only an exact, case-sensitive match picks a mode: a dash, a capital or a second word all give
// ask.
TEST(StartUp, ScreenChoiceComparesTheWholeCommandLine) {
  EXPECT_EQ(screen_choice_from_args("window"), screen_choice::windowed);
  EXPECT_EQ(screen_choice_from_args("fullscreen"), screen_choice::fullscreen);
  for (const char* s : {"", "Window", "-window", "window fullscreen"})
    EXPECT_EQ(screen_choice_from_args(s), screen_choice::ask) << s;
  EXPECT_EQ(font_face_for("eng"), "Arial");
  EXPECT_EQ(font_face_for("jpn"), "");
}

// With 31 shared letters and the same number, names differing after that give one key. Each key is
// one to eight lowercase hex digits.
TEST(PlayerKey, OnlyTheFirstThirtyOneLettersOfTheNameCount) {
  const std::string a(31, 'a');
  EXPECT_EQ(make_player_key(a + "xyz", 0x1234abcd, 0), make_player_key(a + "uvw", 0x1234abcd, 0));
  EXPECT_NE(make_player_key("alice", 0, 0), make_player_key("bob", 0, 0));
  EXPECT_NE(make_player_key("alice", 1, 0), make_player_key("alice", 2, 0));
  const std::string k = make_player_key("alice", 0xffffffffu, 0);
  EXPECT_FALSE(k.empty());
  EXPECT_LE(k.size(), 8u);
  EXPECT_EQ(k.find_first_not_of("0123456789abcdef"), std::string::npos);
}

// With no url.dat the default is used and the file is written. After that, only the first line
// counts, trailing blanks and the line end are trimmed, and any other scheme or any control or
// space inside the address gives an empty base.
TEST(ServerBase, OnlyWebAddressesAreUsed) {
  program_folder folder;
  EXPECT_EQ(read_server_base(), DEFAULT_SERVER_BASE);
  EXPECT_TRUE(folder.exists("save/url.dat"));
  struct {
    const char* file;
    const char* base;
  } cases[] = {
      {"http://example.test/ \r\nsecond line", "http://example.test/"},
      {"https://a.test/x/", "https://a.test/x/"},
      {"ftp://a.test/", ""},
      {"file:///etc/passwd", ""},
      {"", ""},
      {"http://a.test/\tx/", ""},
      {"http://a.test/\x01/", ""},
      {"http://a.test/\x7f/", ""},
      {"http://a b.test/", ""},
      {"http://a.test/\rx/", ""},
  };
  // The base fills at most 254 characters; trailing blanks do not count, a longer address is
  // not used at all.
  const std::string longest = "http://a.test/" + std::string(239, 'p') + "/";
  ASSERT_EQ(longest.size(), 254u);
  // With 240 p's the address is 255 characters and is dropped whole, not cut short; blanks after a
  // 254-character address are still trimmed.
  for (const auto& [file, base] : std::vector<std::pair<std::string, std::string>>{
           {longest + "\n", longest},
           {longest + "   \r\nhttp://b.test/\n", longest},
           {"http://a.test/" + std::string(240, 'p') + "/\n", ""},
           {longest + "q/\n", ""},
           {longest + std::string(2000, 'q'), ""}}) {
    folder.write("save/url.dat", file);
    EXPECT_EQ(read_server_base(), base) << file.size();
  }
  for (const auto& c : cases) {
    folder.write("save/url.dat", c.file);
    EXPECT_EQ(read_server_base(), c.base) << c.file;
  }
}

// Only the exact first line "q01_v0100" goes on. A trailing space, an extra digit or a missing
// file ends the program with status 0.
TEST(StartUp, VersionFileDecidesWhetherTheProgramGoesOn) {
  program_folder folder;
  kit_up kit;
  struct {
    const char* content;  // nullptr: no file
    bool goes_on;
  } cases[] = {{"q01_v0100\n", true}, {"q01_v0100 \n", false}, {"q01_v01000\n", false},
               {nullptr, false}};
  // Standard error is gathered across all the cases, so the check below can count the message over
  // all three failing ones.
  std::string said;
  for (const auto& c : cases) {
    if (c.content) folder.write("data/qv_01.dat", c.content);
    else folder.remove_file("data/qv_01.dat");
    bool went_on = true;
    testing::internal::CaptureStderr();
    try {
      check_version_and_splash();
    } catch (const exit_called& e) {
      EXPECT_EQ(e.status, 0);
      went_on = false;
    }
    said += testing::internal::GetCapturedStderr();
    EXPECT_EQ(went_on, c.goes_on) << (c.content ? c.content : "(missing)");
  }
  // The program ends without a message box for a wrong version, but says why on standard
  // error (once for the file, however often it is read).
  const std::string line = "taliverne: data/qv_01.dat: its first line is not \"q01_v0100\", the version "
                           "this program reads; the program ends\n";
  const size_t at = said.find(line);
  EXPECT_NE(at, std::string::npos) << said;
  // Three cases fail, yet the message appears only once.
  EXPECT_EQ(said.find(line, at + 1), std::string::npos) << said;
}

// On the first start the title is chosen and the count is 1. The second start reads the saved play
// data and counts 2.
TEST(StartUp, FreshFolderReachesTheSceneLoopAndCountsLaunches) {
  program_folder folder;
  kit_up kit;
  load_bitmap_fonts();
  {
    game_loop loop;
    loop.start_up();
    EXPECT_EQ(next_scene, SCENE_TITLE);
    EXPECT_EQ(loop.save_data.launch_count, 1);
    EXPECT_NE(loop.window_sheet, nullptr);
    EXPECT_NE(loop.button_sheet, nullptr);
    EXPECT_EQ(loop.result_label_count, 40);
    EXPECT_EQ(loop.upload_prefix,
              std::string(DEFAULT_SERVER_BASE) + "game/orbelline_01/rank/save_v0100.cgi?");
    EXPECT_EQ(loop.save_data.results[32].goal, 216000);
  }
  // The six save files a first start-up writes.
  for (const char* f : {"save/play_data.dat", "save/config.dat", "save/result.dat",
                        "save/input.dat", "save/url.dat", "save/equip.dat"})
    EXPECT_TRUE(folder.exists(f)) << f;
  game_loop again;
  again.start_up();
  EXPECT_EQ(again.save_data.launch_count, 2);
}

TEST(StartUp, MissingSaveFolderIsMadeAndLostSavesAreTold) {
  {
    program_folder folder;
    fs::remove_all(folder.path("save"));
    kit_up kit;
    load_bitmap_fonts();
    game_loop loop;
    loop.start_up();
    EXPECT_TRUE(folder.exists("save/play_data.dat"));
    EXPECT_TRUE(folder.exists("save/config.dat"));
    // A missing save folder is made again without telling the player anything.
    EXPECT_TRUE(save_io::take_save_notices().empty());
  }
  {
    // A file where the folder should be: nothing can be saved, and the player is told so
    // once per file before the next screen, and the game goes on.
    program_folder folder;
    fs::remove_all(folder.path("save"));
    folder.write("save", "not a folder");
    kit_up kit;
    load_bitmap_fonts();
    game_loop loop;
    loop.start_up();
    EXPECT_EQ(next_scene, SCENE_TITLE);
    loop.save_data.write_play_data();
    // The title scene is replaced by one that returns at once, so run_one_scene comes back after
    // the notices are shown.
    register_scene(SCENE_TITLE, [](game_loop&) {
      struct quit : game_frame {
        int run() override { return 0; }
      };
      return std::make_unique<quit>();
    });
    loop.run_one_scene();
    // The notices were shown and cleared; the failures are not shown a second time.
    EXPECT_TRUE(loop.save_data.notices.empty());
    EXPECT_TRUE(save_io::take_save_notices().empty());
  }
}

// The count is saved at INT32_MAX; the next start-up keeps it there instead of wrapping around.
TEST(StartUp, LaunchCountStopsAtTheIntLimit) {
  program_folder folder;
  kit_up kit;
  load_bitmap_fonts();
  {
    game_loop loop;
    loop.start_up();
    loop.save_data.launch_count = INT32_MAX;
    ASSERT_TRUE(loop.save_data.write_play_data());
  }
  game_loop again;
  again.start_up();
  EXPECT_EQ(again.save_data.launch_count, INT32_MAX);
}

// Two failed play-data writes give one notice. Taking the notices empties the list, so a second
// take is empty.
TEST(SaveFiles, AFailedWriteNamesItsFileOnce) {
  program_folder folder;
  fs::remove_all(folder.path("save"));
  folder.write("save", "not a folder");
  save_data d;
  EXPECT_FALSE(d.write_play_data());
  EXPECT_FALSE(d.write_play_data());
  EXPECT_FALSE(d.write_config());
  EXPECT_EQ(save_io::take_save_notices(),
            (std::vector<std::string>{"PlayData file could not be saved", "Config file could not be saved"}));
  EXPECT_TRUE(save_io::take_save_notices().empty());
}

// Trace: title (0) saves next_scene, still 0, into return_scene and hands over to config select
// (20). That goes to mode select (5), which goes back to title. Four runs give 0, 20, 5, 0.
TEST(SceneLoop, HandsOverThroughTheRegistry) {
  program_folder folder;
  kit_up kit;
  std::vector<int> seen;
  struct recording_scene : game_frame {
    std::vector<int>* seen;
    int id, then;
    int run() override {
      seen->push_back(id);
      if (then == SCENE_CONFIG_SELECT) return_scene = next_scene;
      next_scene = then;
      return 0;
    }
  };
  auto reg = [&](int id, int then) {
    register_scene(id, [&seen, id, then](game_loop&) {
      auto s = std::make_unique<recording_scene>();
      s->seen = &seen;
      s->id = id;
      s->then = then;
      return s;
    });
  };
  reg(SCENE_TITLE, SCENE_CONFIG_SELECT);
  reg(SCENE_CONFIG_SELECT, SCENE_MODE_SELECT);
  reg(SCENE_MODE_SELECT, SCENE_TITLE);
  game_loop loop;
  next_scene = SCENE_TITLE;
  for (int i = 0; i < 4; ++i) loop.run_one_scene();
  EXPECT_EQ(seen, (std::vector<int>{0, 20, 5, 0}));
  EXPECT_EQ(return_scene, SCENE_TITLE);
}

TEST(FrameFlip, EmergencyKeysEndTheProgram) {
  kit_up kit;
  // There is no program_folder here, so the hook is set by hand and removed before the end.
  pf::set_exit_hook([](int status) { throw exit_called(status); });
  frame_flip();
  pf::inject_key(pf::key::ESCAPE, true);
  frame_flip();  // Esc alone does nothing
  pf::inject_key(pf::key::LSHIFT, true);
  EXPECT_THROW(frame_flip(), exit_called);
  pf::clear_injected();
  pf::set_exit_hook(nullptr);
}

// With F1 held, the first read turns zombie on and starts a 30-read guard. Index 30 turns it off
// and index 60 turns it on again.
TEST(DebugKeys, GuardAndToggles) {
  kit_up kit;
  debug_switches sw;
  pf::inject_key(pf::key::F1, true);
  std::vector<int> zombie;
  for (int i = 0; i < 61; ++i) {
    read_debug_keys(sw);
    zombie.push_back(sw.zombie);
  }
  EXPECT_EQ(zombie[0], 1);
  EXPECT_EQ(zombie[29], 1);
  EXPECT_EQ(zombie[30], 0);  // the 30th call after the guard reads again
  EXPECT_EQ(zombie[60], 1);
  pf::clear_injected();
  sw = {};
  sw.page = 5;
  // Pressing K5 while already on page 5 sets the page to 0.
  pf::inject_key(pf::key::K5, true);
  read_debug_keys(sw);
  EXPECT_EQ(sw.page, 0);
  pf::clear_injected();
  // With the guard cleared and K1 and K2 held together, one read leaves the page at 2.
  sw.key_guard = 0;
  pf::inject_key(pf::key::K1, true);
  pf::inject_key(pf::key::K2, true);
  read_debug_keys(sw);
  EXPECT_EQ(sw.page, 2);
  pf::clear_injected();
}
