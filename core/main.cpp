// Platform test screen, in place of the game until the start-up code lands.
// "taliverne window" / "taliverne fullscreen"; Esc with left Shift or closing the window ends it.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/graphics.h"
#include "platform/input.h"
#include "platform/system.h"
#include "platform/text.h"

namespace {

// A 64 x 64 ring on black (black is transparent in a 24-bit picture).
int make_ring_picture(uint32_t colour) {
  const int n = 64;
  std::vector<uint32_t> px(n * n, 0);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      int dx = x - n / 2, dy = y - n / 2, d2 = dx * dx + dy * dy;
      // Distances are compared squared to skip a root, so the ring spans radii 14 to 30 from
      // (32,32). Pixel (50,32) has dx 18, d2 324, between 196 and 900, so it is coloured, while
      // the centre stays black.
      if (d2 < 30 * 30 && d2 > 14 * 14) px[y * n + x] = colour;
      // Written after the ring test so the white 6 x 6 corner wins over the ring colour; a flip or
      // rotation then shows where the top-left went.
      if (x < 6 && y < 6) px[y * n + x] = 0xFFFFFF;  // marks the top-left corner
    }
  std::vector<uint8_t> bmp = pf::encode_bmp(n, n, px.data(), false);
  return pf::load_graph_mem(bmp.data(), bmp.size());
}

// A 64 x 64 soft white spot with an alpha channel.
int make_glow_picture() {
  const int n = 64;
  std::vector<uint32_t> px(n * n, 0);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      int dx = x - n / 2, dy = y - n / 2, d2 = dx * dx + dy * dy;
      // Alpha falls linearly from 255 at the centre to 0 at radius 32. For example, d2 = 512 gives
      // 255 - 512 * 255 / 1024 = 255 - 127 = 128.
      int a = d2 >= 32 * 32 ? 0 : 255 - d2 * 255 / (32 * 32);
      // Alpha goes into the top byte, and the warm colour into the low 24 bits of every pixel.
      px[y * n + x] = (static_cast<uint32_t>(a) << 24) | 0xFFE0A0;
    }
  std::vector<uint8_t> bmp = pf::encode_bmp(n, n, px.data(), true);
  return pf::load_graph_mem(bmp.data(), bmp.size());
}

int env_int(const char* name, int fallback) {
  const char* v = std::getenv(name);
  if (!v || !*v) return fallback;
  char* end = nullptr;
  long n = std::strtol(v, &end, 10);
  // Only a whole decimal number from 1 to 999999 is taken. "300" gives 300, while "12x" (end not
  // at the terminator), "0" or "-5" give the fallback.
  return (*end == 0 && n > 0 && n < 1000000) ? static_cast<int>(n) : fallback;
}

void draw_frame(int frame, int ring, int glow, int blurred) {
  // The labels follow the order in which the loop below casts k 0..4 to pf::Blend.
  const char* names[5] = {"alpha", "add", "sub", "mul", "invsrc"};
  pf::set_draw_blend_mode(pf::Blend::none, 255);
  pf::set_draw_bright(255, 255, 255);
  // Backdrop: a dark field and a grey band for the blend samples.
  pf::draw_box(0, 0, 1280, 720, pf::get_color(16, 24, 48), true);
  pf::draw_box(40, 120, 1240, 360, pf::get_color(128, 128, 128), true);
  // Eight stripes, 75 wide and 150 apart, so each blend sample falls over both a colour and the
  // grey between.
  for (int i = 0; i < 8; ++i)
    pf::draw_box(40 + i * 150, 120, 40 + i * 150 + 75, 360, pf::get_color(32 * i, 200 - 20 * i, 90),
                 true);
  pf::draw_box(40, 120, 1240, 360, pf::get_color(255, 255, 255), false);

  pf::change_font("");
  pf::set_font_size(40);
  pf::change_font_type(true);
  pf::draw_string(40, 30, "タリヴェルン / Taliverne", pf::get_color(255, 255, 255));
  pf::set_font_size(16);
  for (int k = 0; k < 5; ++k) {
    const int x = 120 + k * 230;
    // Each mode is drawn at value 255, then again at 128 80 pixels to the right. The ring is at y
    // 190 and the 1.2-scaled glow at y 300.
    pf::set_draw_blend_mode(static_cast<pf::Blend>(k), 255);
    pf::draw_rota_graph(static_cast<float>(x), 190.0f, 1.0, 0.0, ring, true);
    pf::draw_rota_graph(static_cast<float>(x), 300.0f, 1.2, 0.0, glow, true);
    pf::set_draw_blend_mode(static_cast<pf::Blend>(k), 128);
    pf::draw_rota_graph(static_cast<float>(x + 80), 190.0f, 1.0, 0.0, ring, true);
    pf::draw_rota_graph(static_cast<float>(x + 80), 300.0f, 1.2, 0.0, glow, true);
    // Back to plain alpha before the caption, or the text would be drawn with the sample's mode.
    pf::set_draw_blend_mode(pf::Blend::alpha, 255);
    pf::draw_string(x - 30, 370, std::string(names[k]) + " 255 / 128",
                    pf::get_color(255, 255, 160));
  }

  // Brightness, rotation, flips and a four-corner draw.
  pf::set_draw_blend_mode(pf::Blend::alpha, 255);
  const int brights[4][3] = {{255, 255, 255}, {255, 64, 64}, {64, 255, 64}, {96, 96, 255}};
  for (int i = 0; i < 4; ++i) {
    pf::set_draw_bright(brights[i][0], brights[i][1], brights[i][2]);
    // Each ring turns 0.05 radians per frame; the odd ones (i 1 and 3) also pass true as the last
    // argument.
    pf::draw_rota_graph(100.0f + i * 90.0f, 470.0f, 1.0, frame * 0.05, ring, true, i % 2 == 1);
  }
  pf::set_draw_bright(255, 255, 255);
  pf::draw_modi_graph(480, 420, 640, 440, 660, 540, 460, 520, ring, true);
  pf::draw_extend_graph(700, 420, 860, 540, ring, true);
  pf::draw_rect_graph(900, 440, 0, 0, 32, 32, ring, true);
  pf::draw_rota_graph3(1060.0f, 480.0f, 0.0f, 0.0f, 1.5, 0.75, frame * 0.03, ring, true);
  pf::draw_line(40, 560, 1240, 560, pf::get_color(255, 200, 0));
  pf::draw_graph(40, 580, blurred, true);

  pf::change_font("Arial");
  pf::set_font_size(24);
  pf::draw_string(560, 600, "Esc + left Shift ends the test screen.", pf::get_color(200, 230, 255));
  pf::change_font("");
  pf::draw_string(560, 640, "フレーム " + std::to_string(frame), pf::get_color(255, 255, 255));
}

}  // namespace

int main(int argc, char** argv) {
  pf::ScreenSetup setup;
  setup.windowed = !(argc > 1 && std::strcmp(argv[1], "fullscreen") == 0);
  setup.resizable = true;
  setup.title = "タリヴェルン / Taliverne";
  // If start-up fails, the program ends with -1 before any picture is made.
  if (!pf::init(setup)) return -1;

  const int ring = make_ring_picture(0x40C0FF);
  const int glow = make_glow_picture();
  // A blurred text label made once in an off-screen picture.
  const int blurred = pf::make_screen(480, 100, true);
  pf::set_draw_screen(blurred);
  pf::set_font_size(40);
  pf::change_font_type(true);
  pf::set_draw_blend_mode(pf::Blend::alpha, 255);
  pf::set_draw_bright(0, 255, 160);
  pf::draw_string(20, 20, "ぼかし Blur", pf::get_color(255, 255, 255));
  // The green-tinted text is blurred first, then the same text is drawn white on top, giving sharp
  // letters over a soft halo.
  pf::gaussian_blur(blurred, 8, 300);
  pf::set_draw_bright(255, 255, 255);
  pf::draw_string(20, 20, "ぼかし Blur", pf::get_color(255, 255, 255));
  // Drawing returns to the back buffer; without this, every frame would draw into the blurred
  // picture.
  pf::set_draw_screen(pf::SCREEN_BACK);

  // For example, TALIVERNE_TEST_FRAMES=120 ends the loop after 120 frames. If it is unset or
  // invalid it gives 0, and the loop runs until Esc with left Shift or the window closes.
  const int test_frames = env_int("TALIVERNE_TEST_FRAMES", 0);
  int last = pf::now_ms();
  for (int frame = 0;; ++frame) {
    if (!pf::process_messages()) break;
    if (pf::key_down(pf::key::ESCAPE) && pf::key_down(pf::key::LSHIFT)) break;
    if (test_frames > 0 && frame >= test_frames) break;
    draw_frame(frame, ring, glow, blurred);
    pf::screen_flip();
    if (!pf::no_wait()) {
      // Paces to about 17 ms a frame: if 5 ms passed since `last`, it sleeps 12. With no_wait set,
      // it runs unpaced.
      int wait = 17 - (pf::now_ms() - last);
      if (wait > 0) pf::sleep_ms(wait);
    }
    // `last` is taken after the sleep, so the next wait measures only that frame's drawing and
    // flip.
    last = pf::now_ms();
  }
  pf::init_graph();
  pf::shutdown();
  return 0;
}
