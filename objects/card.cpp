/*
 * Builds, moves and draws message cards. card_update takes a card from SET through LIVE, DEATH and
 * GRAVE to EMPTY. On SET it renders the text, and for some styles a picture, once into the card's
 * own image. In LIVE it runs the motion of its style, and in DEATH it frees that image after a few
 * frames. Style 0 drops from above and steps down whenever its scene shows a new card. Style 3
 * slides in from the side, waits for the message duration, bumps the scene's FF7 and slides away.
 * Stage messages slide in, wait for a bit of the scene's FF6, then fade.
 */
#include "objects/card.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/config_files.h"
#include "core/depth_bands.h"
#include "core/game_loop.h"
#include "core/lang_text.h"
#include "core/math.h"
#include "core/object_classes.h"
#include "core/sprite_sheet.h"
#include "core/sound.h"
#include "platform/graphics.h"
#include "platform/text.h"
#include "play_state/game_main.h"

// Work fields of a card: FF1 the card-message index of a task card (shown by the debug
// line only); FF2 the bit of its scene's FF6 that a task card waits for; FF3 the lesson it
// belongs to; FF9 the side it comes from (-1: the left); FT1 the slide speed of a talk card,
// the slide-in count of a task card.
namespace {

constexpr int WRAP_LINES = 1024;
constexpr int EXTEND_SOUND = 24;
constexpr int TUTORIAL_SHEET = 5;

struct card_style {
  int w;
  int r, g, b;
};

object_scene* card_scene(object_card& c) {
  object_chr* t = c.target.get();
  return (t != nullptr && t->object_kind == SCENE) ? static_cast<object_scene*>(t) : nullptr;
}

// Renders the panel into the card's own image.
void render_panel(object_card& c) {
  const int fs = c.owner != nullptr ? c.owner->font_size : 24;
  const message_record& rec = c.card_record;
  const bool style0 = c.SPC == CARD_STYLE_0;
  // A picture is shown by style 0, and by style 3 when its item is nonzero; the text then starts
  // at x 80, leaving room for the picture.
  const bool picture = style0 || (c.SPC == CARD_STYLE_3 && rec.item != 0);
  const int w = style0 ? 512 : 592;
  const int tx = picture ? 80 : 16;
  const int tw = (picture || c.SPC == CARD_STAGE_MESSAGE) ? 512 : 576;
  int h = 144;
  // Style 0 has a fixed height of 144. Other styles count the wrapped lines plus one: two lines at
  // font 24 give 3 × 32 + 32 = 128.
  if (!style0) {
    int n = 0;
    std::vector<std::string> lines(WRAP_LINES);
    wrap_text(n, rec.text, tw, lines);
    h = card_panel_height(n + 1, fs);
  }
  const int size = style0 ? fs * 2 / 3 : fs;
  c.card_image = pf::make_screen(w, h, true);
  pf::set_draw_screen(c.card_image);
  const card_style bg = style0 ? card_style{w, 64, 32, 16}
                               : c.SPC == CARD_STYLE_3 ? card_style{w, 96, 48, 16}
                                                       : card_style{w, 48, 26, 96};
  // The background is drawn at alpha 192, so it is translucent; the text and picture go on top at
  // full alpha.
  pf::set_draw_blend_mode(pf::Blend::alpha, 192);
  pf::draw_box(0, 0, w, h, pf::get_color(bg.r, bg.g, bg.b), true);
  pf::set_draw_blend_mode(pf::Blend::alpha, 255);
  pf::set_font_size(size);
  button_text_context ctx;
  if (c.owner != nullptr) {
    ctx.keys = &c.owner->keys;
    ctx.pad_type = c.owner->save_data.config[CONFIG_PAD_TYPE];
    ctx.button_sheet = c.owner->button_sheet;
  }
  draw_button_text(ctx, tx, 8, tw, size + 4, rec.text);
  game_main* play = c.parent;
  const sprite_sheet* sheet = play != nullptr ? play->efx_sheets[TUTORIAL_SHEET] : nullptr;
  if (picture && sheet != nullptr)
    blend_draw_rotated(sheet->cell(card_picture_row(rec.item), 0), c.flip_x != 0, 38.0f, 38.0f,
                       c.SCALE, c.rot, c.alpha, c.blend_kind);
  // Drawing goes back to the back screen and the font size is restored, so later drawing is not
  // affected.
  pf::set_draw_screen(pf::SCREEN_BACK);
  pf::set_font_size(fs);

  if (style0) {
    c.X = 464.0f;
    c.Y = -400.0f;
    c.ofs_y = -256.0f;
    c.XV = 0.0f;
    c.YV = 4.0f;
    c.Z = depth::CARD_DROP;
  } else {
    // Start place: style 3 sits at FF9 × 744, and a stage message sits at FT1² × FF9 = 60² × -1 =
    // -3600, the start of card_slide's curve. With h 128, ofs_y is -288.
    c.ofs_x = c.SPC == CARD_STYLE_3 ? static_cast<float>(c.FF9) * 744.0f
                                    : c.FT1 * c.FT1 * static_cast<float>(c.FF9);
    c.ofs_y = static_cast<float>(h / 2 - 352);
    c.Z = depth::OVERLAY;
  }
  c.alpha = 1.0f;
}

void card_set_up(object_card& c) {
  c.STATE = LIVE;
  c.alpha = 1.0f;
  c.SCALE = 1.0f;
  if (c.SPC == CARD_STYLE_3 || c.SPC == CARD_STAGE_MESSAGE) {
    c.blend_kind = 0;
    c.card_fixed = 1;
    c.FF9 = -1;
    // FT1 is the slide speed for style 3 and the slide count for a stage message.
    c.FT1 = c.SPC == CARD_STYLE_3 ? 16.0f : 60.0f;
  }
  render_panel(c);
}

void die(object_card& c) {
  c.STATE = DEATH;
  // CNT is cleared for the six-frame DEATH count.
  c.CNT = 0;
  c.MODE = 0;
}

void live_style0(object_card& c) {
  c.CNT += 1;
  // The card falls, speeding up by 1 a frame, until it passes ofs_y, where it is snapped into
  // place.
  if (c.Y < c.ofs_y) {
    c.YV += 1.0f;
  } else {
    c.YV = 0.0f;
    c.Y = c.ofs_y;
  }
  object_scene* s = card_scene(c);
  // Each new card in the scene lowers the resting place by 128; card_number holds the count
  // already seen. The card dies once it is past 60 frames and pushed below Y 400.
  if (s != nullptr && s->card_count > c.card_number) {
    c.ofs_y += 128.0f;
    c.card_number = s->card_count;
  }
  if (c.CNT > 60 && c.Y > 400.0f) die(c);
  c.X += c.XV;
  c.Y += c.YV;
}

void live_style3(object_card& c) {
  const float dir = static_cast<float>(c.FF9);
  if (c.MODE == 0) {
    c.CNT += 1;
    if (c.CNT > 10) c.CNT = 0, c.MODE = 1;
  }
  if (c.MODE == 1) {
    c.CNT += 1;
    c.ofs_x -= dir * c.FT1;
    // Starting from -744 at 16 a frame, the card stops sliding in when it is within 32 of FF9 ×
    // 128, which happens at -152 after 37 frames.
    if (std::fabs(c.ofs_x - dir * 128.0f) < 32.0f) c.CNT = 0, c.MODE = 2;
  }
  if (c.MODE == 2) {
    c.CNT += 1;
    c.ofs_x -= dir * c.FT1;
    // The slide slows by 1 a frame down to 0.1. After the message duration the card bumps the
    // scene's FF7 and starts leaving.
    c.FT1 = std::min(16.0f, std::max(0.1f, c.FT1 - 1.0f));
    if (c.CNT > c.card_record.duration) {
      if (object_scene* s = card_scene(c)) s->FF7 += 1;
      c.CNT = 0;
      c.MODE = 3;
    }
  }
  if (c.MODE == 3) {
    c.CNT += 1;
    c.ofs_x -= dir * c.FT1;
    // The card speeds up by 1 a frame, up to 32, and dies after 180 frames.
    c.FT1 = std::min(32.0f, std::max(0.2f, c.FT1 + 1.0f));
    if (c.CNT > 180) die(c);
  }
}

// One frame of the card's slide along the curve FT1 squared; when it ends, `next_mode`.
void card_slide(object_card& c, int next_mode) {
  c.FT1 -= 1.0f;
  c.CNT += 1;
  // FT1 counts down from 60, so the card closes in on 0 quickly at first and then slowly; it ends
  // once FT1 is negative. MODE 3 is entered with FT1 already below 0, so it lasts one frame.
  c.ofs_x = c.FT1 * c.FT1 * static_cast<float>(c.FF9);
  if (c.FT1 < 0.0f) c.CNT = 0, c.MODE = next_mode;
}

void live_style4(object_card& c) {
  object_scene* s = card_scene(c);
  // The card waits for bit FF2 of its scene's FF6.
  const int bit = 1 << c.FF2;
  if (c.MODE == 0) {
    c.CNT += 1;
    if (c.CNT > 10) c.CNT = 0, c.MODE = 1;
  }
  if (c.MODE == 1) card_slide(c, 2);
  if (c.MODE == 2) {
    c.CNT += 1;
    // A card whose scene has gone is left alone by nobody: it fades like an answered one.
    if (c.CNT > CARD_DONE_FRAMES || s == nullptr || s->MODE != c.FF3 || s->FF6 == bit)
      c.CNT = 0, c.MODE = 3;
    // This is tested after the line above, so a set bit overrides the choice of MODE 3; the card
    // then fades with the extend sound.
    if (s != nullptr && (s->FF6 & bit) != 0) {
      c.CNT = 0;
      c.MODE = 4;
      if (game_main* play = c.parent) play_se(play->sound_table[EXTEND_SOUND], 1.0f);
    }
  }
  if (c.MODE == 3) card_slide(c, 4);
  if (c.MODE == 4) {
    // Fades by 1/60 a frame, which takes about 59 frames, while it shrinks and draws additively.
    c.Z += 0.001f;
    c.alpha -= 1.0f / 60.0f;
    c.CNT += 1;
    c.blend_kind = BLEND_ADD;
    c.SCALE -= 0.01f;
    if (c.alpha < 0.02f) die(c);
  }
}

}  // namespace

// Maps an item to a row of the tutorial sheet; 0 and any unlisted item give row 6.
int card_picture_row(int item) {
  switch (item) {
    case 1: return 0;
    case 2: return 1;
    case 3: return 3;
    case 4: return 4;
    case 5: return 5;
    case 6: return 2;
    default: return 6;
  }
}

int card_panel_height(int lines, int font_size) {
  // Height is lines × (font + 8) + 32, kept within 72 to 256; 3 lines at font 24 give 128.
  return std::clamp(lines * (font_size + 8) + 32, 72, 256);
}

void card_update(object_card& c) {
  if (c.STATE == SET) {
    // Styles without a behaviour stay as they were made.
    if (c.SPC != CARD_STYLE_0 && c.SPC != CARD_STYLE_3 && c.SPC != CARD_STAGE_MESSAGE) return;
    card_set_up(c);
  }
  if (c.STATE == LIVE) {
    if (c.SPC == CARD_STYLE_0) {
      live_style0(c);
    } else {
      if (c.SPC == CARD_STYLE_3) live_style3(c);
      if (c.SPC == CARD_STAGE_MESSAGE) live_style4(c);
      // Style 3 and stage messages are placed from ofs, and Z rises by 0.01 a frame.
      c.X = c.ofs_x;
      c.Y = c.ofs_y;
      c.Z += 0.01f;
    }
  }
  if (c.STATE == DEATH) {
    c.CNT += 1;
    // The image is freed on the seventh DEATH frame.
    if (c.CNT > 6) {
      pf::delete_graph(c.card_image);
      c.card_image = 0;
      c.set_object_state(GRAVE);
    }
    // Returning here means a card that has just moved to GRAVE is counted from the next update on.
    return;
  }
  if (c.STATE == GRAVE) {
    c.CNT += 1;
    if (c.CNT > 6) c.set_object_state(EMPTY);
  }
}

void card_draw(object_card& c) {
  if (c.STATE != LIVE && c.STATE != DEATH) return;
  game_main* play = c.parent;
  pf::set_draw_blend_mode(pf::Blend::alpha, static_cast<int>(c.alpha * 255.0f));
  pf::set_draw_bright(255, 255, 255);
  float x = (play != nullptr ? play->area_center_x() : 640.0f) + c.X;
  float y = 360.0f + c.Y;
  // Only style 3 follows the camera offset, and only once the camera is built.
  if (c.SPC == CARD_STYLE_3 && play != nullptr && play->camera.built()) {
    x += play->cam().ofs_x;
    y += play->cam().ofs_y;
  }
  blend_draw_rotated(c.card_image, c.flip_x != 0, x, y, c.SCALE, c.rot, c.alpha, c.blend_kind);
}

void register_card_behaviour() {
  object_hooks<object_card>::update = card_update;
  object_hooks<object_card>::draw = card_draw;
}
