// The ending roll: its timeline (fade-in, 3600 updates, pause, fade-out), BACK with its
// latch and guard, the two endings' texts and pictures, the text image, a missing text
// file, the music it stops, and the ways in: the title's hidden ids and scenes 24 and 25.
#include <functional>

#include "../support/menu_fixture.h"
#include "core/frame.h"
#include "menus/game_title.h"
#include "menus/menu_ending.h"
#include "platform/graphics.h"

namespace {

constexpr int BACK = pf::key::X;  // menu action 1 by the default assignment

// Frames of a roll run to its end, and what it looked like on the way.
struct roll_timeline {
  int drawn = 0;            // passes that were drawn and shown
  int first_move = 0;       // the pass in which the text first moved
  int last_move = 0;        // the pass in which it last moved
  int fade_out_start = 0;   // the first pass drawn below full opacity after the roll
  float final_text_y = 0.0f;
};

class EndingRoll : public menu_fixture {
 protected:
  EndingRoll() { pictures_shown = true; }
  void TearDown() override {
    set_frame_hook(nullptr);
    menu_fixture::TearDown();
  }

  std::unique_ptr<menu_ending> new_roll(int mode) {
    auto r = std::make_unique<menu_ending>();
    r->context = &loop();
    r->setup(mode);
    return r;
  }

  // Runs the roll pass by pass to its end; `keys_at(pass)` gives the keys held in a pass.
  // Stops after `passes` passes even when the roll goes on.
  roll_timeline run_roll(menu_ending& r, const std::function<std::vector<int>(int)>& keys_at = {},
                         int passes = 5000) {
    roll_timeline t;
    float y = r.text_y;
    for (int pass = 1; pass <= passes; ++pass) {
      pf::clear_injected();
      if (keys_at)
        for (int k : keys_at(pass)) pf::inject_key(k, true);
      const bool shown = r.roll_frame();
      pf::clear_injected();
      if (!shown) break;
      t.drawn = pass;
      if (r.text_y != y) {
        if (t.first_move == 0) t.first_move = pass;
        t.last_move = pass;
        y = r.text_y;
      }
      if (t.fade_out_start == 0 && t.last_move != 0 && r.alpha < 1.0f) t.fade_out_start = pass;
    }
    t.final_text_y = r.text_y;
    return t;
  }
};

TEST_F(EndingRoll, RunsFiftyOneFramesInThirtySixHundredAndOneUpdatesThenPausesAndFadesOut) {
  auto r = new_roll(0);
  EXPECT_FLOAT_EQ(r->text_y, 1232.0f);  // the image's top edge at the screen's bottom
  const roll_timeline t = run_roll(*r);
  EXPECT_EQ(t.first_move, 51);
  EXPECT_EQ(t.last_move, 51 + 3600);
  EXPECT_FLOAT_EQ(t.final_text_y, 1232.0f - 3601 * 0.5f);
  // Six frames at full opacity (the last update's included), then fifty drawn fading.
  EXPECT_EQ(t.fade_out_start, t.last_move + 6);
  EXPECT_EQ(t.drawn, t.fade_out_start + 49);
  EXPECT_EQ(r->alpha, 0.0f);
}

TEST_F(EndingRoll, BackEndsTheRollOnlyAfterReleaseAndFromTheSixtyFirstUpdate) {
  struct back_case {
    const char* what;
    int first_back_update;  // BACK held from this update on (0: from the very first pass)
    int last_back_update;   // ... up to this one (0: for ever)
    int ends_at_update;     // the update at which the roll stops (0: it goes on)
  };
  const back_case cases[] = {
      {"held from the start and never released", 0, 0, 0},
      {"pressed in update 60, before the guard ends", 60, 60, 0},
      {"held from update 50 on: acts in update 61", 50, 0, 61},
      {"pressed in update 100", 100, 100, 100},
  };
  for (const back_case& c : cases) {
    auto r = new_roll(0);
    // Pass p runs update p - 50 once the fade-in is over.
    auto keys = [&](int pass) -> std::vector<int> {
      const int u = pass - 50;
      const bool held = c.first_back_update == 0
                            ? true
                            : (u >= c.first_back_update && (c.last_back_update == 0 || u <= c.last_back_update));
      return held ? std::vector<int>{BACK} : std::vector<int>{};
    };
    // 300 updates show whether BACK acted; one that acts ends the roll well within them.
    const roll_timeline t = run_roll(*r, keys, 50 + 300);
    if (c.ends_at_update == 0) {
      EXPECT_EQ(r->fade_state, 1) << c.what;
      EXPECT_EQ(t.last_move, 50 + 300) << c.what;
      continue;
    }
    EXPECT_EQ(t.last_move - 50, c.ends_at_update) << c.what;
    EXPECT_FLOAT_EQ(t.final_text_y, 1232.0f - 0.5f * static_cast<float>(c.ends_at_update)) << c.what;
    EXPECT_EQ(t.fade_out_start, t.last_move + 6) << c.what;
    EXPECT_EQ(t.drawn, t.fade_out_start + 49) << c.what;
  }
}

TEST_F(EndingRoll, EachEndingShowsItsTextAndItsPicture) {
  for (int mode : {0, 1}) {
    auto r = new_roll(mode);
    ASSERT_EQ(r->rows.size(), 2u);
    EXPECT_EQ(r->ending_mode, mode);
    EXPECT_FALSE(r->rows[0].text.empty());
    EXPECT_FALSE(r->rows[1].text.empty());
    EXPECT_NE(r->rows[0].text, r->rows[1].text);
    EXPECT_EQ(r->line_height, 50);  // font size 20
    EXPECT_EQ(r->text_width, 1024);
    EXPECT_EQ(r->text_height, 1024);
    int w = 0;
    int h = 0;
    ASSERT_TRUE(pf::graph_size(r->text_screen, &w, &h));
    EXPECT_EQ(w, 1024);
    EXPECT_EQ(h, 1024);
    ASSERT_EQ(r->ending_pictures.size(), 64u);
    const object_ending& pic = r->ending_pictures[0];
    EXPECT_EQ(pic.object_kind, KIND_ENDING);
    EXPECT_EQ(pic.SPC, ENDING_GLIDE);
    EXPECT_EQ(pic.anim_frame, mode);
    ASSERT_NE(pic.sheet, nullptr);
    EXPECT_NE(pic.sheet->cell(0, mode), NO_GRAPH);
    EXPECT_TRUE(pf::graph_size(pic.sheet->cell(0, mode), &w, &h));
    EXPECT_EQ(w, 1024);
    EXPECT_EQ(h, 192);
    for (size_t i = 1; i < r->ending_pictures.size(); ++i)
      EXPECT_EQ(r->ending_pictures[i].STATE, EMPTY);
  }
}

TEST_F(EndingRoll, ThePictureWaitsAboveTheScreenAndGlidesDownToRest) {
  auto r = new_roll(1);
  const object_ending& pic = r->ending_pictures[0];
  // The fade-in steps it too: it rests wherever the roll is.
  for (int pass = 1; pass <= 60; ++pass) r->roll_frame();
  EXPECT_EQ(pic.STATE, LIVE);
  EXPECT_FLOAT_EQ(pic.X, 640.0f);
  EXPECT_FLOAT_EQ(pic.Y, -120.0f);
  r->roll_frame();
  EXPECT_GT(pic.Y, -120.0f);
  for (int pass = 62; pass <= 600; ++pass) r->roll_frame();
  EXPECT_FLOAT_EQ(pic.X, 640.0f);
  EXPECT_NEAR(pic.Y, 296.0f, 0.01f);
  EXPECT_FLOAT_EQ(pic.alpha, 1.0f);
}

TEST_F(EndingRoll, TheTextImageHoldsTheGlowingTextWhereTheTextIs) {
  auto r = new_roll(0);
  pf::set_draw_screen(r->text_screen);
  const std::vector<uint32_t> top = pf::read_pixels(0, 0, 1024, 120);
  const std::vector<uint32_t> bottom = pf::read_pixels(0, 1000, 1024, 24);
  pf::set_draw_screen(pf::SCREEN_BACK);
  int bright_green = 0;
  int glow = 0;
  for (uint32_t p : top) {
    const int a = static_cast<int>(p >> 24), red = static_cast<int>((p >> 16) & 255),
              g = static_cast<int>((p >> 8) & 255);
    if (a > 200 && g > 150 && red < 80) ++bright_green;
    if (a > 0 && a < 200) ++glow;
  }
  EXPECT_GT(bright_green, 50);  // the text in (0, 255, 192)
  EXPECT_GT(glow, 50);          // its blurred dark rim
  for (uint32_t p : bottom) EXPECT_EQ(p >> 24, 0u);
}

TEST_F(EndingRoll, AMissingTextFileLeavesTheTextsEmptyAndTheRollRuns) {
  std::filesystem::remove(std::filesystem::path(dir_) / "lang/jpn/text_ending.txt");
  auto r = new_roll(0);
  EXPECT_TRUE(r->rows[0].text.empty());
  EXPECT_TRUE(r->rows[1].text.empty());
  const roll_timeline t = run_roll(*r, {}, 400);
  EXPECT_EQ(t.first_move, 51);
  EXPECT_EQ(r->fade_state, 1);
  EXPECT_EQ(r->ending_pictures[0].STATE, LIVE);
}

TEST_F(EndingRoll, TheRollStopsTheMusicForGood) {
  game_loop& g = loop();
  load_sound_clip(g.music, "sound\\qv_01_title.ogg", 1.0f);
  play_bgm(g.music, 0, 1.0f, 0);
  ASSERT_NE(g.music.handle, -1);
  auto r = new_roll(0);
  EXPECT_EQ(g.music.handle, -1);
  EXPECT_TRUE(g.music.file_name.empty());
  run_roll(*r, [](int pass) { return pass > 200 && pass < 210 ? std::vector<int>{BACK} : std::vector<int>{}; });
  EXPECT_EQ(g.music.handle, -1);
}

// BACK held from `from` frames on, counted over every frame shown by any screen.
void back_after(int from) {
  auto count = std::make_shared<int>(0);
  set_frame_hook([count, from] {
    *count += 1;
    pf::clear_injected();
    if (*count >= from) pf::inject_key(BACK, true);
  });
}

TEST_F(EndingRoll, TheTitlesEndingIdsRunTheRollAndTheTitleGoesOn) {
  struct id_case {
    int id;
    int mode;
  };
  for (const id_case c : {id_case{TITLE_CREDIT, 0}, id_case{TITLE_ENDING_0, 0}, id_case{TITLE_ENDING_1, 1}}) {
    game_title title;
    title.context = &loop();
    title.init();
    next_scene = SCENE_TITLE;
    back_after(150);
    title.decide(c.id);
    set_frame_hook(nullptr);
    pf::clear_injected();
    EXPECT_EQ(next_scene, SCENE_TITLE) << c.id;
    EXPECT_EQ(title.fade_state, 0) << c.id;  // no hand-over
    EXPECT_EQ(title.input_latch, 1) << c.id;
    EXPECT_EQ(loop().music.handle, -1) << c.id;
  }
}

TEST_F(EndingRoll, ScenesTwentyFourAndTwentyFiveRollAndHandOverToTheTitle) {
  register_ending_scenes();
  for (int id : {SCENE_ENDING, SCENE_ENDING_2}) {
    next_scene = id;
    back_after(150);
    loop().run_one_scene();
    set_frame_hook(nullptr);
    EXPECT_EQ(next_scene, SCENE_TITLE) << id;
  }
}

}  // namespace
