// The tutorial in a real window, driven only by injected keys: from the first start to the
// title, then seven times through the mode select and the lesson select into a lesson and
// back to the title through the pause menu; finally "Back" from the lesson select.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/program_run.h"

namespace {

using namespace program_run;

constexpr int KEY_ESCAPE_CODE = 0x01;
constexpr int FIRST_TITLE = 520;  // the first start's device select and name entry come before
constexpr int CYCLE = 1300;       // title -> lesson -> title
constexpr int LESSONS = 7;

// Frames of one pass, from the title's Z at `base`.
struct pass_frames {
  int base;
  int mode_ok() const { return base + 80; }
  int select_first() const { return base + 170; }
  int select_shot(int lesson) const { return select_first() + 8 * lesson - 2; }
  int lesson_shot() const { return base + 1000; }
  int pause() const { return base + 1020; }
  int leave() const { return base + 1080; }
};

}  // namespace

TEST(X11Tutorial, EveryLessonFromTheTitleAndBack) {
  ASSERT_NE(std::getenv("DISPLAY"), nullptr);
  const program_folder folder;
  std::vector<key_run> runs = {
      {250, {KEY_LEFT, KEY_Z}},
      {330, {KEY_Z, KEY_UP, KEY_RIGHT, KEY_Z, KEY_LEFT, KEY_LEFT, KEY_LEFT, KEY_Z, KEY_UP,
             KEY_LEFT, KEY_LEFT, KEY_Z, KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, KEY_Z, KEY_DOWN,
             KEY_DOWN, KEY_RIGHT, KEY_Z}},
  };
  std::vector<int> shots;
  std::vector<std::string> names;
  for (int k = 0; k < LESSONS; ++k) {
    const pass_frames p{FIRST_TITLE + CYCLE * k};
    runs.push_back({p.base, {KEY_Z}});        // Start
    runs.push_back({p.mode_ok(), {KEY_Z}});   // Tutorial
    std::vector<int> keys(static_cast<size_t>(k), KEY_DOWN);
    keys.push_back(KEY_Z);
    runs.push_back({p.select_first(), keys});
    runs.push_back({p.pause(), {KEY_ESCAPE_CODE}});
    runs.push_back({p.leave(), {KEY_UP, KEY_Z}});  // "Back to Title Menu"
    shots.push_back(p.select_shot(k));
    names.push_back("select_lesson_" + std::to_string(k + 1));
    shots.push_back(p.lesson_shot());
    names.push_back("lesson_" + std::to_string(k + 1));
  }
  const pass_frames last{FIRST_TITLE + CYCLE * LESSONS};
  runs.push_back({last.base, {KEY_Z}});
  runs.push_back({last.mode_ok(), {KEY_Z}});
  runs.push_back({last.select_first(), {KEY_UP, KEY_Z}});  // wraps to "Back"
  shots.push_back(last.select_first() + 6);
  names.push_back("select_on_back");
  shots.push_back(last.select_first() + 60);
  names.push_back("mode_select_again");
  const int cap = last.select_first() + 100;
  folder.replace_file("keys.txt", key_script(runs));

  std::string frames;
  for (int f : shots) frames += (frames.empty() ? "" : ",") + std::to_string(f);
  const std::vector<std::string> env = {
      "TALIVERNE_TEST_FRAMES=" + std::to_string(cap), "TALIVERNE_SHOT_DIR=shots",
      "TALIVERNE_SHOT_FRAMES=" + frames,
      "TALIVERNE_INPUT_SCRIPT=" + folder.path("keys.txt").string()};
  ASSERT_EQ(run_program(folder, env, 840), 0) << "the program crashed or hung";

  std::vector<screen_image> images;
  for (size_t i = 0; i < shots.size(); ++i) {
    const screen_image img = load_screen(folder.shot(shots[i]));
    ASSERT_FALSE(img.empty()) << names[i] << ": frame " << shots[i] << " was not saved";
    keep_artefact(folder.shot(shots[i]), "tutorial_" + std::to_string(i / 10) +
                                             std::to_string(i % 10) + "_" + names[i] + ".bmp");
    EXPECT_GT(distinct_colours(img), 32) << names[i] << " looks blank";
    images.push_back(img);
  }
  // Each lesson is a play, not the lesson select it came from; the cursor moved on each pass.
  for (int k = 0; k < LESSONS; ++k) {
    const screen_image& select = images[static_cast<size_t>(2 * k)];
    const screen_image& lesson = images[static_cast<size_t>(2 * k + 1)];
    EXPECT_GT(changed_share(select, lesson), 0.3) << "lesson " << k + 1;
    if (k > 0) {
      EXPECT_GT(changed_share(images[static_cast<size_t>(2 * k - 2)], select), 0.001)
          << "the cursor of lesson " << k + 1 << " did not move";
    }
  }
  const screen_image& on_back = images[images.size() - 2];
  const screen_image& mode = images.back();
  EXPECT_GT(changed_share(on_back, mode), 0.01) << "Back did not leave the lesson select";
}
