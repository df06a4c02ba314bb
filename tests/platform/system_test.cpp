#include <SDL.h>
#include <gtest/gtest.h>
#include <langinfo.h>
#include <locale.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>

#include "platform/system.h"

namespace {

TEST(SystemSeam, NoWaitFollowsTheEnvironment) {
  ::setenv("TALIVERNE_NOWAIT", "1", 1);
  EXPECT_TRUE(pf::no_wait());
  ::unsetenv("TALIVERNE_NOWAIT");
  EXPECT_FALSE(pf::no_wait());
  ::setenv("TALIVERNE_NOWAIT", "0", 1);
  EXPECT_FALSE(pf::no_wait());
  ::setenv("TALIVERNE_NOWAIT", "1", 1);
  EXPECT_TRUE(pf::no_wait());
}

TEST(SystemSeam, MessageBoxGoesToStandardError) {
  ::setenv("TALIVERNE_NOWAIT", "1", 1);
  testing::internal::CaptureStderr();
  pf::message_box("ファイル読み込みエラー", "data\\missing.bmp");
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("ファイル読み込みエラー"), std::string::npos);
  EXPECT_NE(err.find("data\\missing.bmp"), std::string::npos);
}

// A box about a file names it on standard error with its full path, seam or no seam, so a
// player or modder can find the file even where the box cannot be drawn.
TEST(SystemSeam, MessageBoxNamesItsFileWithTheFullPath) {
  const std::string dir = pf::program_dir();
  pf::set_program_dir("/tmp/elsewhere");
  for (const char* seam : {"1", "0"}) {
    ::setenv("TALIVERNE_NOWAIT", seam, 1);
    testing::internal::CaptureStderr();
    pf::message_box("ファイル読み込みエラー", "エラー", "data\\missing.bmp");
    pf::message_box("ファイル読み込みエラー", "エラー", "/opt/game/lang/jpn/start.txt");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("[エラー] ファイル読み込みエラー (/tmp/elsewhere/data/missing.bmp)\n"), std::string::npos) << err;
    EXPECT_NE(err.find("(/opt/game/lang/jpn/start.txt)\n"), std::string::npos) << err;
  }
  ::setenv("TALIVERNE_NOWAIT", "1", 1);
  pf::set_program_dir(dir);
}

// Boxes are drawn in the environment's locale: one that is not UTF-8 gets the system's UTF-8
// locale for the character type, a UTF-8 one is left alone.
TEST(SystemLocale, BoxesGetAUtf8LocaleWhereTheEnvironmentHasNone) {
  if (locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0))) freelocale(l);
  else GTEST_SKIP() << "the system has no C.UTF-8 locale";
  const auto codeset_of_env = [] {
    locale_t l = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
    if (!l) return std::string("(none)");
    std::string set = nl_langinfo_l(CODESET, l);
    freelocale(l);
    return set;
  };
  struct env_case {
    const char* lang;
    const char* lc_all;  // nullptr: unset
    const char* lc_ctype;
  };
  const env_case cases[] = {
      {"C", nullptr, nullptr},
      {"POSIX", nullptr, nullptr},
      {"C", "C", nullptr},
      {"C.UTF-8", nullptr, "C"},
      {nullptr, nullptr, nullptr},
  };
  const char* names[] = {"LANG", "LC_ALL", "LC_CTYPE"};
  std::string saved[3];
  bool had[3];
  for (int i = 0; i < 3; ++i) {
    const char* v = std::getenv(names[i]);
    had[i] = v != nullptr;
    if (v) saved[i] = v;
  }
  for (const env_case& c : cases) {
    const char* values[] = {c.lang, c.lc_all, c.lc_ctype};
    for (int i = 0; i < 3; ++i) values[i] ? ::setenv(names[i], values[i], 1) : ::unsetenv(names[i]);
    pf::prefer_utf8_locale();
    EXPECT_EQ(codeset_of_env(), "UTF-8") << (c.lang ? c.lang : "-") << " / " << (c.lc_all ? c.lc_all : "-");
  }
  // Already UTF-8: nothing is touched.
  ::unsetenv("LC_ALL");
  ::unsetenv("LC_CTYPE");
  ::setenv("LANG", "C.UTF-8", 1);
  pf::prefer_utf8_locale();
  EXPECT_EQ(std::getenv("LC_CTYPE"), nullptr);
  EXPECT_EQ(std::getenv("LC_ALL"), nullptr);
  for (int i = 0; i < 3; ++i) had[i] ? ::setenv(names[i], saved[i].c_str(), 1) : ::unsetenv(names[i]);
}

TEST(SystemSeam, QuestionReturnsTheGivenAnswer) {
  ::setenv("TALIVERNE_NOWAIT", "1", 1);
  testing::internal::CaptureStderr();
  EXPECT_EQ(pf::ask_yes_no("full screen?", "タリヴェルン / Taliverne", pf::BoxResult::no),
            pf::BoxResult::no);
  EXPECT_EQ(pf::ask_yes_no("full screen?", "タリヴェルン / Taliverne", pf::BoxResult::yes),
            pf::BoxResult::yes);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("full screen?"), std::string::npos);
}

TEST(SystemSeam, HeadlessUnderTheDummyDriver) { EXPECT_TRUE(pf::headless()); }

// The drivers that draw nowhere are kept only where SDL_VIDEODRIVER asked for them by name.
TEST(SystemDisplay, DriversThatDrawNowhereOnlyWhenAskedFor) {
  struct driver_case {
    const char* chosen;
    const char* asked;
    bool shows;
  };
  const driver_case cases[] = {
      {"x11", nullptr, true},           {"wayland", "", true},
      {"offscreen", nullptr, false},    {"dummy", "", false},
      {"offscreen", "x11", false},      {"offscreen", "offscreen", true},
      {"dummy", "x11,dummy", true},     {"offscreen", "OFFSCREEN", true},
      {"dummy", "dummyx", false},       {nullptr, nullptr, false},
  };
  for (const driver_case& c : cases)
    EXPECT_EQ(pf::video_driver_shows(c.chosen, c.asked), c.shows)
        << (c.chosen ? c.chosen : "(none)") << " / " << (c.asked ? c.asked : "(unset)");
}

TEST(SystemIdentity, LoginNameIsTheAccountName) {
  std::string name = pf::login_name();
  const passwd* pw = getpwuid(geteuid());
  if (pw && pw->pw_name && *pw->pw_name) {
    EXPECT_EQ(name, pw->pw_name);
  } else if (const char* u = std::getenv("USER")) {
    EXPECT_EQ(name, u);
  }
  EXPECT_EQ(name.find('\0'), std::string::npos);
}

TEST(SystemIdentity, VolumeSerialIsTheMachineIdPrefix) {
  std::ifstream f("/etc/machine-id");
  std::string id;
  if (!(f >> id) || id.size() < 8) {
    EXPECT_EQ(pf::volume_serial(), 0u);
    return;
  }
  EXPECT_EQ(pf::volume_serial(), static_cast<uint32_t>(std::stoul(id.substr(0, 8), nullptr, 16)));
}

TEST(SystemProgramDir, IsTheExecutablesFolderUntilSet) {
  const std::string dir = pf::program_dir();
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  ASSERT_GT(n, 0);
  std::string exe(buf, static_cast<size_t>(n));
  EXPECT_EQ(exe.substr(0, exe.rfind('/')), dir);
  pf::set_program_dir("/tmp/elsewhere");
  EXPECT_EQ(pf::program_dir(), "/tmp/elsewhere");
  pf::set_program_dir(dir);
}

TEST(SystemExit, RunsTheHookWithTheStatus) {
  int seen = -1;
  pf::set_exit_hook([&](int status) {
    seen = status;
    throw std::runtime_error("exit");
  });
  EXPECT_THROW(pf::exit_program(0), std::runtime_error);
  EXPECT_EQ(seen, 0);
  pf::set_exit_hook(nullptr);
}

TEST(SystemTime, ClockRunsForwardAndDateIsSane) {
  int a = pf::now_ms();
  pf::sleep_ms(2);
  EXPECT_GE(pf::now_ms() - a, 2);
  pf::DateTime d = pf::date_time();
  EXPECT_GE(d.year, 2020);
  EXPECT_TRUE(d.mon >= 1 && d.mon <= 12);
  EXPECT_TRUE(d.day >= 1 && d.day <= 31);
  EXPECT_TRUE(d.hour >= 0 && d.hour <= 23);
}

// A window never opens larger than the desktop's usable area: the scale steps down until
// the whole 16:9 frame fits, below the smallest setting if it must.
TEST(SystemWindow, TheScaleStepsDownToFitTheDesktop) {
  struct fit_case {
    double scale;
    int usable_w, usable_h;
    double want;
  } cases[] = {
      {1.0, 1920, 1040, 1.0},   {2.0, 1920, 1080, 1.5},    {4.0, 3840, 2160, 3.0},
      {1.0, 640, 480, 0.5},     {1.0, 1024, 768, 0.8},     {1.5, 1280, 720, 1.0},
      {1.0, 1280, 690, 690.0 / 720.0}, {0.5, 320, 240, 0.25}, {0.75, 1920, 1080, 0.75},
      {9.0, 8000, 8000, 4.0},   {0.1, 1920, 1080, 0.5},    {1.0, 0, 0, 1.0},
  };
  for (const fit_case& c : cases) {
    const double k = pf::fitted_window_scale(c.scale, 1280, 720, c.usable_w, c.usable_h);
    EXPECT_DOUBLE_EQ(k, c.want) << c.scale << " on " << c.usable_w << "x" << c.usable_h;
    if (c.usable_w > 0) {
      EXPECT_LE(static_cast<int>(1280 * k + 0.5), c.usable_w);
      EXPECT_LE(static_cast<int>(720 * k + 0.5), c.usable_h);
    }
  }
}

// The window and the frame the window manager draws round it fit the usable area together:
// title bars and borders of the common desktops, on small, common and large screens.
TEST(SystemWindow, TheWindowAndItsFrameFitTheDesktop) {
  struct frame_case {
    double scale;
    int usable_w, usable_h;
    pf::WindowFrame frame;  // top, left, bottom, right
    int want_w, want_h;
  } cases[] = {
      {1.0, 1920, 1080, {30, 5, 5, 5}, 1280, 720},      // room to spare: the frame costs nothing
      {1.0, 1280, 720, {30, 5, 5, 5}, 1218, 685},       // the title bar takes the height
      {1.0, 1366, 768, {0, 100, 0, 100}, 1166, 656},    // wide side borders take the width
      {2.0, 1920, 1053, {37, 0, 0, 0}, 1806, 1016},     // a header bar below a top panel
      {4.0, 3840, 2160, {24, 4, 4, 4}, 3790, 2132},
      {1.0, 1024, 600, {28, 1, 1, 1}, 1015, 571},       // a netbook
      {1.0, 1280, 720, {800, 0, 0, 0}, 2, 1},           // a frame taller than the screen
      {2.0, 1280, 720, {-10, -10, -10, -10}, 1280, 720},  // a frame told wrong is no frame
      {1.5, 0, 0, {30, 5, 5, 5}, 1920, 1080},           // desktop unknown: the scale as set
      {1.0, 1280, 720, {0, 0, 0, 0}, 1280, 720},
  };
  for (const frame_case& c : cases) {
    const pf::WindowSize got = pf::fitted_window_size(c.scale, 1280, 720, c.usable_w, c.usable_h, c.frame);
    const pf::WindowFrame& f = c.frame;
    const std::string where = std::to_string(c.usable_w) + "x" + std::to_string(c.usable_h) +
                              " frame " + std::to_string(f.top) + "," + std::to_string(f.left) +
                              "," + std::to_string(f.bottom) + "," + std::to_string(f.right);
    EXPECT_EQ(got.w, c.want_w) << where;
    EXPECT_EQ(got.h, c.want_h) << where;
    if (c.usable_w > 0 && f.top + f.bottom < c.usable_h) {
      EXPECT_LE(got.w + std::max(f.left, 0) + std::max(f.right, 0), c.usable_w) << where;
      EXPECT_LE(got.h + std::max(f.top, 0) + std::max(f.bottom, 0), c.usable_h) << where;
    }
  }
}

TEST(SystemWindow, ClosingIsSeenAndShutdownIsRepeatable) {
  pf::ScreenSetup setup;
  setup.title = "test";
  ASSERT_TRUE(pf::init(setup));
  EXPECT_TRUE(pf::is_initialised());
  EXPECT_TRUE(pf::process_messages());
  EXPECT_FALSE(pf::window_closed());
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  EXPECT_FALSE(pf::process_messages());
  EXPECT_TRUE(pf::window_closed());
  pf::set_window_scale(9.0);  // clamps, no crash
  pf::set_window_title("タリヴェルン");
  pf::shutdown();
  pf::shutdown();
  EXPECT_FALSE(pf::is_initialised());
  ASSERT_TRUE(pf::init(setup));
  EXPECT_FALSE(pf::window_closed());
  pf::shutdown();
}

}  // namespace
