/*
 * Tests the character-select screen, whose list of unlocked characters sits over a preview play.
 * Each test sets save data, the key table or scenes on the shared game loop through the
 * preview_select_fixture helpers. It then builds the screen with list_only() or start(), drives it
 * with update() or frame() calls that carry the keys held on that frame, and checks the cursor,
 * the chosen character, the next and return scenes, the sounds and the run's resources. The
 * drawing tests point draw_record at a vector for one draw() call and inspect each recorded
 * picture's graph, position and scale. Looping tests reset what they touch before each case, and
 * those that start a run call end() before the next one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "core/config_files.h"
#include "core/random.h"
#include "objects/hud.h"
#include "objects/player.h"
#include "platform/graphics.h"
#include "preview_select_fixture.h"

namespace {

namespace key = pf::key;

// A decide key that gives only the menu action, as a pad button assigned to it does.
constexpr int MENU_ONLY_OK = key::V;

class PreviewSelect : public preview_select_fixture {};

// ---- the list ----

struct rows_case {
  // One unlock scenario: achieved lists the results set before the list is built, hours goes into
  // the hours play counter, rows are the expected row_ids in order and labels are the matching row
  // labels.
  const char* name;
  std::vector<int> achieved;
  int hours;
  std::vector<int> rows;
  std::vector<const char*> labels;
};

TEST_F(PreviewSelect, RowsFollowTheUnlocks) {
  // Row 0 appears in each case; going by the table, stage 2 adds row 1, no continue adds row 2, an
  // hour of play adds row 3 and stage 3 adds row 4, and rows stay in ascending order.
  const rows_case cases[] = {
      {"new player", {}, 0, {0}, {"Anopheles"}},
      {"stage 3 cleared only", {RESULT_ST_03}, 0, {0, 4}, {"Anopheles", "Armigeres"}},
      {"an hour played", {}, 1, {0, 3}, {"Anopheles", "Mansonia"}},
      {"stage 2 and no continue", {RESULT_ST_02, RESULT_NO_CONTINUE}, 0, {0, 1, 2},
       {"Anopheles", "Culex", "Aedes"}},
      {"everything", {RESULT_ST_02, RESULT_ST_03, RESULT_NO_CONTINUE}, 5, {0, 1, 2, 3, 4},
       {"Anopheles", "Culex", "Aedes", "Mansonia", "Armigeres"}},
  };
  for (const rows_case& c : cases) {
    SCOPED_TRACE(c.name);
    // Results are cleared first so the unlocks of one case do not carry into the next.
    for (result_entry& r : loop().save_data.results) r.state = 0;
    achieve({});
    for (int id : c.achieved) achieve({id});
    loop().save_data.play_counters[COUNTER_HOURS] = c.hours;
    // Set to 3 so the check below shows that building the list replaces it with 9.
    loop().character = 3;
    game_main_select& s = list_only();
    EXPECT_EQ(loop().character, 9);  // nothing chosen yet
    ASSERT_EQ(s.item_count, static_cast<int>(c.rows.size()));
    // Both vectors keep 18 entries whatever is unlocked; only the first item_count entries of
    // row_ids are in use.
    ASSERT_EQ(s.row_ids.size(), 18u);
    ASSERT_EQ(s.rows.size(), 18u);
    for (int m = 0; m < s.item_count; ++m) {
      const list_item& row = s.rows[static_cast<size_t>(s.row_ids[static_cast<size_t>(m)])];
      EXPECT_EQ(s.row_ids[static_cast<size_t>(m)], c.rows[static_cast<size_t>(m)]);
      EXPECT_EQ(row.label, c.labels[static_cast<size_t>(m)]);
      // item_id is the row index plus one, e.g. row 4 (Armigeres) has 5, and this is the number
      // loop().character takes when the row is chosen.
      EXPECT_EQ(row.item_id, c.rows[static_cast<size_t>(m)] + 1);
    }
  }
}

TEST_F(PreviewSelect, AResultInProgressUnlocksNothing) {
  // Result states 1 and 3 unlock nothing: the list keeps only row 0.
  loop().save_data.results[RESULT_ST_02].state = 1;
  loop().save_data.results[RESULT_ST_03].state = 3;
  EXPECT_EQ(list_only().item_count, 1);
}

TEST_F(PreviewSelect, RowTextsComeFromTheListFileWithoutTabs) {
  // The comment line and the blank line are skipped and the tab and CR are dropped, so the seven
  // text lines fill rows 0 to 6 in order, the seventh one landing in LEGEND_ROW, and row 7 has no
  // line and stays empty.
  kit_.folder->replace_file("lang/jpn/list_character.txt",
                        "// comment\nfirst\ttext\r\n\nsecond\nthird\nfourth\nfifth\nunused\nlegend\t#rline\n");
  game_main_select& s = list_only();
  EXPECT_EQ(s.rows[0].text, "firsttext");
  EXPECT_EQ(s.rows[4].text, "fifth");
  EXPECT_EQ(s.rows[game_main_select::LEGEND_ROW].text, "legend#rline");
  EXPECT_EQ(s.rows[7].text, "");
}

TEST_F(PreviewSelect, AMissingListFileLeavesEmptyTextsAndAWorkingScreen) {
  kit_.folder->remove_file("lang/jpn/list_character.txt");
  achieve({RESULT_ST_03});
  // With no list file the rows are empty texts, yet the cursor and the choice still work.
  game_main_select& s = start();
  for (const list_item& r : s.rows) EXPECT_EQ(r.text, "");
  frame({}, true);
  // The empty frames release each key, since a held key is not pressed again; DOWN reaches
  // Armigeres, whose item_id 5 Z then chooses.
  frame({key::DOWN}, true);
  EXPECT_EQ(s.cursor, 1);
  frame({}, true);
  frame({key::Z}, true);
  EXPECT_EQ(loop().character, 5);
  EXPECT_GT(s.screen_capture, 0);
}

// ---- the cursor ----

TEST_F(PreviewSelect, CursorWrapsOncePerPressWithTheCursorSound) {
  achieve({RESULT_ST_02, RESULT_ST_03});  // rows 0, 1, 4
  game_main_select& s = list_only();
  update();  // frees the latch
  struct step {
    int key;
    int cursor;
  };
  // With three rows, DOWN from row 2 wraps to 0 and UP from 0 wraps to 2.
  const step steps[] = {{key::DOWN, 1}, {key::DOWN, 2}, {key::DOWN, 0},
                        {key::UP, 2},   {key::UP, 1},   {key::UP, 0}};
  for (const step& st : steps) {
    SCOPED_TRACE(st.cursor);
    clear_sounds();
    update({st.key});
    EXPECT_EQ(s.cursor, st.cursor);
    EXPECT_TRUE(played(SE_CURSOR));
    EXPECT_FALSE(played(SE_SELECT_OK));
    // Held: no auto-repeat.
    for (int i = 0; i < 40; ++i) update({st.key});
    EXPECT_EQ(s.cursor, st.cursor);
    // Releasing the key lets the next step's press count as a new one.
    update();
  }
  // Moving the cursor does not change the scene.
  EXPECT_EQ(next_scene, SCENE_MAIN_SELECT);
}

// With only row 0, DOWN and UP leave the cursor at 0 but still play the cursor sound.
TEST_F(PreviewSelect, ASingleRowKeepsTheCursorButStillSounds) {
  game_main_select& s = list_only();
  update();
  for (int k : {key::DOWN, key::UP}) {
    clear_sounds();
    update({k});
    update();
    EXPECT_EQ(s.cursor, 0);
    EXPECT_TRUE(played(SE_CURSOR));
  }
}

TEST_F(PreviewSelect, TheListAnswersTheCharacterUnderTheCursor) {
  // A plain game_main, or a select screen whose list is not built, answers 1.
  game_main plain;
  EXPECT_EQ(select_preview_character(plain), 1);
  game_main_select unbuilt;
  EXPECT_EQ(select_preview_character(unbuilt), 1);

  achieve({RESULT_ST_02, RESULT_ST_03});  // Anopheles, Culex, Armigeres
  game_main_select& s = list_only();
  const game_main& as_play = s;
  update();
  EXPECT_EQ(select_preview_character(as_play), 1);
  // Down from Anopheles runs through Culex (2) and Armigeres (5), wraps to Anopheles (1) and
  // reaches Culex (2) again.
  for (int expected : {2, 5, 1, 2}) {
    update({key::DOWN});
    update();
    EXPECT_EQ(select_preview_character(as_play), expected);
  }
  // The cursor moves on the press frame itself, so no release frame is needed before the check.
  update({key::UP});
  EXPECT_EQ(select_preview_character(as_play), 1);
}

// ---- the choice ----

struct choice_case {
  // mode is the game mode to set, scene the expected next_scene, and continues_used the value
  // expected after the choice.
  int mode;
  int scene;
  int stage;  // sel_stage afterwards
  int continues_used;
};

TEST_F(PreviewSelect, DecideHandsOverByGameMode) {
  // Modes 3 and 8 go to the stage select and keep stage, section and continues; mode 4 starts the
  // play directly at stage 1, section 0, with no continues.
  const choice_case cases[] = {
      {3, SCENE_STAGE_SELECT, 4, 2},  // Genocide Hard
      {4, SCENE_GAME_MAIN, 1, 0},     // MHN Hard: stage 1, section 0, no continues
      {8, SCENE_STAGE_SELECT, 4, 2},  // ScoreAttack
  };
  for (const choice_case& c : cases) {
    SCOPED_TRACE(c.mode);
    loop().game_mode = c.mode;
    loop().sel_stage = 4;
    loop().sel_section = 2;
    loop().continues_used = 2;
    // Scenes are reset each case because the previous choice changed them.
    next_scene = SCENE_MAIN_SELECT;
    return_scene = 0;
    achieve({RESULT_NO_CONTINUE});  // Anopheles, Aedes
    game_main_select& s = start();
    frame();
    // DOWN moves to Aedes, whose item_id 3 becomes the character once Z is pressed on a later
    // frame.
    frame({key::DOWN});
    frame();
    clear_sounds();
    frame({key::Z});
    EXPECT_TRUE(played(SE_SELECT_OK));
    EXPECT_EQ(loop().character, 3);
    // The choice records the select screen as the scene to return to.
    EXPECT_EQ(return_scene, SCENE_MAIN_SELECT);
    EXPECT_EQ(next_scene, c.scene);
    EXPECT_EQ(loop().sel_stage, c.stage);
    EXPECT_EQ(loop().sel_section, c.mode == 4 ? 0 : 2);
    EXPECT_EQ(loop().continues_used, c.continues_used);
    // The choosing frame ends the run: no fade-out.
    EXPECT_EQ(s.fade_state, 2);
    EXPECT_EQ(s.close_flag, 1);
    // Closes this run before the next case starts another one.
    end();
  }
}

TEST_F(PreviewSelect, BackReturnsToTheModeSelect) {
  // X with nothing chosen leaves the character at 9 and returns to the mode select.
  game_main_select& s = start();
  frame();
  clear_sounds();
  frame({key::X});
  EXPECT_TRUE(played(SE_SELECT_CANCEL));
  EXPECT_FALSE(played(SE_SELECT_OK));
  EXPECT_EQ(next_scene, SCENE_MODE_SELECT);
  EXPECT_EQ(loop().character, 9);
  EXPECT_EQ(s.close_flag, 1);
}

TEST_F(PreviewSelect, DecideAndBackTogetherChooseButGoBack) {
  achieve({RESULT_ST_03});
  game_main_select& s = start();
  frame();
  // UP from row 0 of two rows wraps to Armigeres (item_id 5).
  frame({key::UP});
  frame();
  // Z and X on the same frame: the character is still set, but next_scene ends as the mode select.
  frame({key::Z, key::X});
  EXPECT_EQ(loop().character, 5);
  EXPECT_EQ(return_scene, SCENE_MAIN_SELECT);
  EXPECT_EQ(next_scene, SCENE_MODE_SELECT);
  EXPECT_EQ(s.close_flag, 1);
}

// A key held since the screen before: the latch is freed by directions and play actions
// only, so a key that is only the menu's decide chooses on the second frame, while one that
// is also a play action must be let go first.
TEST_F(PreviewSelect, AHeldDecideKeyChoosesOnlyWhenItIsNoPlayAction) {
  struct held_case {
    const char* name;
    int key;
    int frames_held;
    bool chosen;
  };
  const held_case cases[] = {
      {"menu-only key, first frame", MENU_ONLY_OK, 1, false},
      {"menu-only key, second frame", MENU_ONLY_OK, 2, true},
      {"play action key, many frames", key::Z, 30, false},
  };
  for (const held_case& c : cases) {
    SCOPED_TRACE(c.name);
    // Makes the case's key the menu's decide key.
    loop().keys.menu_key_table[KEY_ROW_KEY][0] = c.key;
    // Starts from 0 so a choice shows as 1 (Anopheles) and no choice as 9.
    loop().character = 0;
    next_scene = SCENE_MAIN_SELECT;
    game_main_select& s = start();
    // Stops once the screen has closed, so no frame runs after the choice.
    for (int i = 0; i < c.frames_held && s.close_flag == 0; ++i) frame({c.key});
    EXPECT_EQ(loop().character, c.chosen ? 1 : 9);
    EXPECT_EQ(next_scene, c.chosen ? SCENE_STAGE_SELECT : SCENE_MAIN_SELECT);
    end();
  }
}

// ---- the run ----

TEST_F(PreviewSelect, SetUpBuildsThePreviewPlay) {
  loop().sel_section = 2;
  // An input log entry and position left by an earlier play, which set-up clears to 0.
  loop().input_log.put(5, 0x7F);
  loop().input_pos = 77;
  loop().character = 4;  // a play would take this character's extends
  game_main_select& s = start();
  EXPECT_EQ(loop().area_left, 600);
  EXPECT_EQ(loop().area_center_x, 960);
  EXPECT_EQ(loop().play_setup.sc_rate, 100);
  // The extend values are 100000 whatever character is set.
  EXPECT_EQ(s.extend_threshold, 100000);
  EXPECT_EQ(s.extend_step, 100000);
  EXPECT_EQ(s.view_width, 384.0f);
  EXPECT_EQ(s.view_height, 320.0f);
  EXPECT_EQ(s.scroll_speed, 16.0f);
  EXPECT_EQ(loop().input_log.at(5), 0);
  EXPECT_EQ(loop().input_pos, 0);
  // The continue section is taken from sel_section.
  EXPECT_EQ(loop().continue_section, 2);

  ASSERT_NE(s.player, nullptr);
  EXPECT_EQ(s.player->SPC, FR_SELECT_PREVIEW);
  EXPECT_EQ(s.player->object_kind, FRIEND);
  EXPECT_EQ(s.player->X, 0.0f);
  EXPECT_EQ(s.player->Y, 240.0f);
  EXPECT_EQ(s.player->Z, 0.5f);
  ASSERT_NE(s.shadow_hud, nullptr);
  EXPECT_EQ(s.shadow_hud->SPC, HUD_SHADOW);
  int huds = 0;
  // Exactly one HUD object is in use, the shadow.
  for (int i = 0; i < s.hud_pool.count; ++i) huds += s.hud_pool[i].STATE != EMPTY;
  EXPECT_EQ(huds, 1);

  // The players, shots, enemies and effects; not the bullets, items, gauges or windows.
  EXPECT_NE(s.player_sheets[0], nullptr);
  EXPECT_NE(s.enemy_sheet, nullptr);
  EXPECT_NE(s.shot_sheet_2, nullptr);
  EXPECT_EQ(s.bullet_sheet, nullptr);
  EXPECT_EQ(s.item_sheet, nullptr);
  EXPECT_EQ(s.gauge_sheet, nullptr);
  EXPECT_EQ(s.caution_sheet, nullptr);
  // Of the six UI sheets, only GAUGE_SHEET is loaded.
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(s.ui_sheets[static_cast<size_t>(i)] != nullptr, i == game_main_select::GAUGE_SHEET) << i;
  // ui_sheets[4] is the sheet the drawing tests use for panels, icons and legend symbols.
  EXPECT_EQ(s.ui_sheets[4]->cell_count, 28);
  EXPECT_GT(std::count_if(s.sound_table.begin(), s.sound_table.end(),
                          [](const sound_entry& e) { return e.handle > 0; }),
            0);
  // Before the first frame nothing has counted and the fade has not begun.
  EXPECT_EQ(s.frame_counter, 0);
  EXPECT_EQ(s.fade_state, 0);
}

TEST_F(PreviewSelect, FramesRunThePlayAndCountFrames) {
  game_main_select& s = start();
  // The first frame moves the fade from 0 to 1 and counts one frame.
  frame();
  EXPECT_EQ(s.fade_state, 1);
  EXPECT_EQ(s.frame_counter, 1);
  for (int i = 0; i < 120; ++i) frame();
  EXPECT_EQ(s.frame_counter, 121);
  EXPECT_EQ(s.close_flag, 0);
  // The camera object is live while the play runs.
  EXPECT_EQ(s.cam().STATE != EMPTY, true);
}

TEST_F(PreviewSelect, TheRunEndsWithTheMusicStoppedAndTheEffectVolumeRestored) {
  game_loop& g = loop();
  load_sound_clip(g.music, "sound\\qv_01_title.ogg", 1.0f);
  play_bgm(g.music, 0, 1.0f, 0);
  g.save_data.config[CONFIG_VOL_WAV] = 7;
  se_volume = 0.2f;
  g.keys.menu_key_table[KEY_ROW_KEY][0] = MENU_ONLY_OK;
  // Voice count before the run, to show the run's sounds are released at its end.
  const int sounds_before = pf::sound_voice_count();
  select_ = std::make_unique<game_main_select>();
  select_->context = &g;
  // Held from the start, the menu-only key chooses on the second frame, so run() returns after two
  // frames.
  pf::inject_key(MENU_ONLY_OK, true);  // held: chosen on the second frame
  EXPECT_EQ(select_->run(), 0);
  pf::clear_injected();
  EXPECT_EQ(select_->frame_counter, 2);
  EXPECT_EQ(g.character, 1);
  EXPECT_EQ(next_scene, SCENE_STAGE_SELECT);
  EXPECT_EQ(g.music.handle, -1);
  EXPECT_TRUE(g.music.file_name.empty());
  // The effect volume is taken again from the config value 7, not left at the 0.2 set before the
  // run.
  EXPECT_EQ(se_volume, 0.7f);
  // Pools, sheets and play sounds went with the run.
  EXPECT_EQ(select_->player, nullptr);
  EXPECT_EQ(select_->ui_sheets[4], nullptr);
  EXPECT_EQ(select_->player_sheets[0], nullptr);
  EXPECT_FALSE(select_->friend_pool.built());
  EXPECT_LE(pf::sound_voice_count(), sounds_before);
}

// ---- the drawing ----

struct icon_case {
  // Expected cell for one icon: at this frame_counter, rating lane and slot, the icon shows cell
  // column cell_column of row 1 + rating.
  int frame_counter;
  int rating;
  int slot;
  int cell_column;
};

class PreviewDraw : public preview_select_fixture {
 protected:
  // The pictures of one draw call.
  std::vector<game_main_select::drawn_picture> draw_once(game_main_select& s) {
    // The vector records the pictures only during this draw; draw_record is cleared afterwards so
    // later draws do not write into a vector that has gone.
    std::vector<game_main_select::drawn_picture> out;
    s.draw_record = &out;
    s.draw();
    s.draw_record = nullptr;
    return out;
  }
  static int count_graph(const std::vector<game_main_select::drawn_picture>& d, int graph) {
    return static_cast<int>(
        std::count_if(d.begin(), d.end(), [&](const auto& p) { return p.graph == graph; }));
  }
};

TEST_F(PreviewDraw, RatingIconsShowTheCharacterUnderTheCursor) {
  // Each rating's icons come from row 1 + r of the gauge sheet, at x = 240 + 64 * slot on lane y =
  // 472 + 80 * r; e.g. Armigeres' four icons of rating 2 lie at x 240 to 432 on y 632.
  achieve({RESULT_ST_03});  // Anopheles 3/5/5, Armigeres 1/2/4
  game_main_select& s = start();
  const sprite_sheet& gauge = *s.ui_sheets[4];
  struct per_character {
    int cursor;
    int icons[3];
  };
  for (const per_character& c : {per_character{0, {3, 5, 5}}, per_character{1, {1, 2, 4}}}) {
    SCOPED_TRACE(c.cursor);
    s.cursor = c.cursor;
    const auto d = draw_once(s);
    for (int r = 0; r < 3; ++r) {
      int shown = 0;
      // Any of the eight animation columns counts, since the icons animate.
      for (int v = 0; v < 8; ++v) shown += count_graph(d, gauge.cell(1 + r, v));
      EXPECT_EQ(shown, c.icons[r]) << "rating " << r;
      // Every icon of the rating in its slot, left to right, on its lane.
      for (const auto& p : d) {
        bool is_icon = false;
        for (int v = 0; v < 8; ++v) is_icon |= p.graph == gauge.cell(1 + r, v);
        if (!is_icon) continue;
        EXPECT_EQ(p.y, 472.0f + 80.0f * static_cast<float>(r));
        const int slot = (static_cast<int>(p.x) - 240) / 64;
        EXPECT_TRUE(slot >= 0 && slot < c.icons[r] && p.x == 240.0f + 64.0f * static_cast<float>(slot));
      }
    }
    // The panel (cell 0,0) is drawn once, and each of the three legend symbols twice.
    EXPECT_EQ(count_graph(d, gauge.cell(0, 0)), 1);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(count_graph(d, gauge.cell(4 + k, 0)), 2) << k;
  }
}

TEST_F(PreviewDraw, IconFramesStepBehindTheirNeighbours) {
  // Everything is unlocked, with row 3 needing the hour counter.
  achieve({RESULT_ST_02, RESULT_ST_03, RESULT_NO_CONTINUE});
  loop().save_data.play_counters[COUNTER_HOURS] = 1;
  game_main_select& s = start();
  s.cursor = 0;  // Anopheles: 3, 5, 5 icons
  const sprite_sheet& gauge = *s.ui_sheets[4];
  const icon_case cases[] = {
      {0, 0, 0, 7},  {0, 2, 4, 5},  {21, 0, 0, 0},  {21, 0, 1, 7}, {24, 0, 0, 1},
      {30, 0, 0, 3}, {30, 1, 0, 7}, {60, 2, 4, 1},  {60, 2, 3, 2}, {62, 2, 3, 2},
      {63, 2, 3, 3}, {60, 1, 0, 7}, {72, 0, 2, 7},
  };
  for (const icon_case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.frame_counter << " " << c.rating << " " << c.slot);
    s.frame_counter = c.frame_counter;
    const auto d = draw_once(s);
    const float x = 240.0f + 64.0f * static_cast<float>(c.slot);
    const float y = 472.0f + 80.0f * static_cast<float>(c.rating);
    const auto at = std::find_if(d.begin(), d.end(), [&](const auto& p) {
      // Scale 1 selects the full-size icon at the slot position.
      return p.x == x && p.y == y && p.scale == 1.0f;
    });
    ASSERT_NE(at, d.end());
    EXPECT_EQ(at->graph, gauge.cell(1 + c.rating, c.cell_column));
  }
}

TEST_F(PreviewDraw, RowsCursorAndLegendAreWhereTheListIs) {
  achieve({RESULT_NO_CONTINUE});  // Anopheles, Aedes
  game_main_select& s = start();
  s.cursor = 1;
  const auto d = draw_once(s);
  // Font 2 is the list font; each picture is counted under the y it was drawn at.
  const int font = 2;
  std::map<float, int> glyphs_by_y;
  for (const auto& p : d)
    for (int b = 0; b < 256; ++b)
      if (p.graph == font_glyphs[font][b]) {
        glyphs_by_y[p.y] += 1;
        break;
      }
  // "Anopheles" and "Aedes" with their closing glyph; the cursor ">" with its own.
  EXPECT_EQ(glyphs_by_y[64.0f], 10);
  EXPECT_EQ(glyphs_by_y[98.0f], 6 + 2);
  EXPECT_EQ(glyphs_by_y.size(), 2u);
  const auto cursor_mark = std::find_if(d.begin(), d.end(), [&](const auto& p) {
    return p.graph == font_glyphs[font][static_cast<unsigned char>('>')];
  });
  ASSERT_NE(cursor_mark, d.end());
  EXPECT_EQ(cursor_mark->x, 100.0f);
  EXPECT_EQ(cursor_mark->y, 98.0f);
  // The background shows its right half at the left of the screen.
  EXPECT_EQ(d.front().graph, loop().bg_common_sheets[0]->cell(0, 0));
  EXPECT_EQ(d.front().x, 0.0f);
  EXPECT_EQ(d.front().y, 360.0f);
  // Legend symbols at half size beside the legend text, a line and 8 pixels apart.
  const int line = 20 * 14 / 10 + 8;
  for (int k = 0; k < 3; ++k) {
    const auto sym = std::find_if(d.begin(), d.end(), [&](const auto& p) {
      return p.graph == s.ui_sheets[4]->cell(4 + k, 0) && p.scale == 0.5f;
    });
    ASSERT_NE(sym, d.end());
    EXPECT_EQ(sym->x, 112.0f);
    EXPECT_EQ(sym->y, static_cast<float>(48 + 240 + line * k));
  }
}

// The ratings sheet: the panel's lit strip is at its top, icon frames grow, and no two
// cells look alike, so a flipped draw or a wrong cell shows on the screen.
TEST_F(PreviewDraw, TheRatingsSheetShowsOrientationAndEveryCellApart) {
  game_main_select& s = start();
  const sprite_sheet& gauge = *s.ui_sheets[4];
  // Draws one cell alone, centred at (640, 360), and reads back the w by h pixels around that
  // centre.
  auto picture = [&](int row, int column, int w, int h) {
    pf::clear_draw_screen();
    pf::set_draw_bright(255, 255, 255);
    blend_draw_rotated(gauge.cell(row, column), false, 640.0f, 360.0f, 1.0f, 0.0f, 1.0f,
                       BLEND_ALPHA);
    return pf::read_pixels(640 - w / 2, 360 - h / 2, w, h);
  };
  auto lit = [](const std::vector<uint32_t>& px) {
    // A pixel counts as lit when any of its low 24 colour bits are set, whatever its top byte
    // holds.
    return static_cast<int>(std::count_if(px.begin(), px.end(),
                                           [](uint32_t p) { return (p & 0xffffff) != 0; }));
  };
  const std::vector<uint32_t> panel = picture(0, 0, 512, 288);
  // Sums red and green across the middle of one panel row, x 64 to 447.
  auto row_brightness = [&](int y) {
    int sum = 0;
    for (int x = 64; x < 448; ++x) {
      const uint32_t p = panel[static_cast<size_t>(y * 512 + x)];
      sum += static_cast<int>(((p >> 16) & 0xff) + ((p >> 8) & 0xff));
    }
    return sum;
  };
  // Row 8 must be more than twice as bright as row 279, so a flipped panel fails.
  EXPECT_GT(row_brightness(8), 2 * row_brightness(279));
  EXPECT_EQ(lit(panel), 512 * 288);  // an opaque panel

  std::vector<std::vector<uint32_t>> seen;
  for (int r = 1; r <= 3; ++r) {
    int previous = 0;
    for (int v = 0; v < 8; ++v) {
      const std::vector<uint32_t> px = picture(r, v, 64, 64);
      // Each later frame of a rating lights more pixels than the one before.
      EXPECT_GT(lit(px), previous) << r << "," << v;
      previous = lit(px);
      seen.push_back(px);
    }
  }
  for (int k = 4; k <= 6; ++k) seen.push_back(picture(k, 0, 64, 64));
  // All 27 pictures (24 icon frames and 3 legend symbols) differ pairwise.
  for (size_t a = 0; a < seen.size(); ++a)
    for (size_t b = a + 1; b < seen.size(); ++b) EXPECT_NE(seen[a], seen[b]) << a << " " << b;
}

}  // namespace
