#include "menus/menu_ending.h"

#include <algorithm>
#include <memory>

#include "core/frame.h"
#include "core/game_loop.h"
#include "core/config_files.h"
#include "core/lang_text.h"
#include "core/sound.h"
#include "platform/graphics.h"
#include "platform/text.h"

namespace {

constexpr const char* const ENDING_TEXT_FILE = "text_ending.txt";
constexpr int TEXT_X = 64;
constexpr int TEXT_Y = 64;
// The glow: the text drawn dark and blurred twelve times with a spreading blur.
constexpr int GLOW_BLUR_WIDTH = 8;
constexpr int GLOW_FIRST = 200;
constexpr int GLOW_LAST = 1300;
constexpr int GLOW_STEP = 100;

}  // namespace

menu_ending::menu_ending() : ending_pictures(PICTURE_COUNT) {}

menu_ending::~menu_ending() {
  if (text_screen > 0) pf::delete_graph(text_screen);
  text_screen = -1;
  ending_pictures.clear();
}

void menu_ending::setup(int mode) {
  game_loop& g = loop();
  set_list_layout(32, 464, 32);
  input_word = 0;
  item_count = 2;
  frame_counter = 0;
  fade_state = 0;
  line_height = g.font_size * 25 / 10;
  // Only two endings exist; anything else shows the first.
  ending_mode = mode == 1 ? 1 : 0;

  rows.assign(2, list_item{});
  load_list_text(ENDING_TEXT_FILE);

  menu_sheets.assign(8, nullptr);
  menu_sheets[0] = load_sheet_cells(cells::menu_end_sheet);

  ending_pictures.assign(PICTURE_COUNT, object_ending{});
  picture_count = PICTURE_COUNT;
  object_ending& pic = ending_pictures[0];
  pic.prepare(KIND_ENDING, 0);
  pic.STATE = SET;
  pic.SPC = ENDING_GLIDE;
  pic.ofs_x = 0.0f;
  pic.ofs_y = -64.0f;
  pic.X = 0.0f;
  pic.Y = -480.0f;
  pic.Z = 0.0f;
  pic.FF2 = 60;
  pic.sheet = menu_sheets[0];
  pic.sheet_row = 0;
  pic.anim_frame = ending_mode;
  pic.menu = this;
  pic.owner = context;

  render_text();

  // The roll has no music of its own: whatever was playing (the title's) stops for good.
  stop_sound_clip(g.music);
  pf::set_font_size(g.font_size);
}

void menu_ending::render_text() {
  game_loop& g = loop();
  text_width = TEXT_SIZE;
  text_height = TEXT_SIZE;
  text_screen = pf::make_screen(text_width, text_height, true);
  pf::set_draw_screen(text_screen);
  pf::set_font_size(g.font_size);
  pf::set_draw_blend_mode(pf::Blend::alpha, 255);

  button_text_context ctx;
  ctx.keys = &g.keys;
  ctx.pad_type = g.save_data.config[CONFIG_PAD_TYPE];
  ctx.button_sheet = g.button_sheet;
  const std::string& text = rows[static_cast<size_t>(ending_mode)].text;
  const int width = text_width - TEXT_X;

  pf::set_draw_bright(0, 16, 8);
  for (int p = GLOW_FIRST; p <= GLOW_LAST; p += GLOW_STEP) {
    draw_button_text(ctx, TEXT_X, TEXT_Y, width, line_height, text);
    pf::gaussian_blur(text_screen, GLOW_BLUR_WIDTH, p);
  }
  pf::set_draw_bright(255, 255, 255);
  pf::set_draw_bright(0, 255, 192);
  draw_button_text(ctx, TEXT_X, TEXT_Y, width, line_height, text);
  pf::set_draw_bright(255, 255, 255);

  pf::set_draw_screen(pf::SCREEN_BACK);
  // The image starts just below the screen.
  text_y = static_cast<float>(text_height) * 0.5f + 720.0f;
}

int menu_ending::run() {
  while (close_flag == 0) {
    if (!roll_frame()) break;
  }
  if (text_screen > 0) pf::delete_graph(text_screen);
  text_screen = -1;
  return 0;
}

bool menu_ending::roll_frame() {
  fade_in_step(FADE_STEP);
  if (fade_state == 1) {
    frame_counter += 1;
    update();
    if (frame_counter > ROLL_FRAMES) {
      fade_state = 2;
      frame_counter = 0;
    }
  }
  // A short pause at full opacity before the fade-out.
  if (fade_state == 2) {
    frame_counter += 1;
    if (frame_counter > 6) {
      frame_counter = 0;
      fade_state = 3;
    }
  }
  if (fade_state == 3) {
    frame_counter += 1;
    alpha -= FADE_STEP;
    if (alpha < 0.0f) {
      alpha = 0.0f;
      return false;
    }
  }
  for (object_ending& p : ending_pictures)
    if (p.STATE != EMPTY) p.update();
  draw();
  frame_flip();
  return true;
}

void menu_ending::update() {
  text_y -= 0.5f;
  input_word = loop().read_input_word();
  if (input_latch == 0 && frame_counter > BACK_GUARD && menu_back()) {
    frame_counter = 0;
    fade_state = 2;
  }
  if ((input_word & LATCH_MASK_16) == 0) input_latch = 0;
}

void menu_ending::draw() {
  set_alpha_blend();
  pf::set_draw_bright(155, 155, 155);
  if (context != nullptr && !context->bg_common_sheets.empty() && context->bg_common_sheets[0])
    pf::draw_rota_graph(640.0f, 360.0f, 1.0, 0.0, context->bg_common_sheets[0]->cell(0, 0), true);
  pf::set_draw_bright(255, 255, 255);
  for (object_ending& p : ending_pictures)
    if (p.STATE != EMPTY) p.draw();
  set_alpha_blend();
  pf::draw_rota_graph(640.0f, static_cast<float>(static_cast<int>(text_y)), 1.0, 0.0, text_screen,
                      true);
}

void run_ending(game_loop& loop, int ending_number) {
  auto roll = std::make_unique<menu_ending>();
  roll->context = &loop;
  roll->setup(ending_number);
  roll->run();
}

namespace {

// The roll as a scene of its own. Nothing hands over to these ids, and a roll leaves
// next_scene alone, so the scene hands over to the title itself; otherwise the switcher
// would build the same roll again for ever.
class ending_scene : public menu_ending {
 public:
  // The roll is known from the start, before run() sets the roll up.
  ending_scene(int scene, int mode) : scene_(scene), mode_(mode) { ending_mode = mode; }
  int run() override {
    setup(mode_);
    menu_ending::run();
    if (next_scene == scene_) next_scene = SCENE_TITLE;
    return 0;
  }

 private:
  int scene_;
  int mode_;
};

}  // namespace

void register_ending_scenes() {
  register_scene(SCENE_ENDING,
                 [](game_loop&) { return std::make_unique<ending_scene>(SCENE_ENDING, 0); });
  register_scene(SCENE_ENDING_2,
                 [](game_loop&) { return std::make_unique<ending_scene>(SCENE_ENDING_2, 1); });
}
