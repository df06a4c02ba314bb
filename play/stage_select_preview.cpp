// The stage script behind the character select's live preview: a slow scroll over the
// tutorial ground, the select music and one target that cannot be destroyed.
#include "core/cell_tables.h"
#include "core/game_loop.h"
#include "core/math.h"
#include "core/object_classes.h"
#include "core/sound.h"
#include "enemies/enemy_kinds.h"
#include "play/background.h"
#include "play_state/game_main.h"
#include "play/stage.h"

namespace {

constexpr int SCENE_SHEETS = 16;
constexpr int PREVIEW_GROUND_SHEET = 8;
constexpr const char* SELECT_MUSIC = "sound\\ogg_select.ogg";

// The preview is no stage of a run: no section is marked reached and nothing adds to the
// rank gauge.
void preview_setup(object_scene& s) {
  game_main& play = *s.parent;
  begin_script_scene(s, 1, 0, 640.0f, SCENE_SHEETS);
  load_scene_sheet(s, PREVIEW_GROUND_SHEET, cells::bg_tutorial_sheet);
  build_background_layer(s, 1024.0f, 2, 1024.0f, s.tail5 + 2.0f, 0.25f, PREVIEW_GROUND_SHEET, 5);
  start_scene_scroll(s);
  s.MODE = 0;
  if (play.context != nullptr) {
    sound_clip& music = play.context->music;
    load_sound_clip(music, SELECT_MUSIC, 1.0f);
    play_bgm(music, 0, 1.0f, 0);
  }
  s.FF2 = 0;

  // Made as a plain enemy and re-typed before its first update, so its own set-up runs.
  object_main* dummy = play.create_main(ENEMY, TK_NONE);
  if (dummy != nullptr) {
    dummy->SPC = TK_EX_SELECT_TARGET;
    dummy->X = 0.0f;
    dummy->Y = -320.0f;
    dummy->link.clear();
    dummy->link2.clear();
    dummy->ofs_z = 1.0f;
    dummy->Z = screen_depth + 1.0f;
    dummy->target = obj_link(&s);
  }
}

void select_preview(object_scene& s) {
  if (s.STATE == SET) preview_setup(s);
  if (s.STATE != LIVE) return;
  if (s.MODE == 0) {
    s.CNT += 1;
    ease_speed(s, 1.5f, 0.2f);
    apply_scroll(s);
    if (s.CNT < 480) ease_width(s, 384.0f, 4.0f);
  }
}

}  // namespace

void register_select_preview_script() { register_scene_script(SCENE_SELECT_PREVIEW, select_preview); }
