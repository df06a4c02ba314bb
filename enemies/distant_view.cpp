// The distant-view tile: scenery far behind the play plane, living in the ENEMY pool. The
// two rows of a layer leapfrog each other as they scroll; a layer fades in when built and
// out when its scene closes or changes section.
#include <algorithm>
#include <vector>

#include "core/math.h"
#include "core/object_classes.h"
#include "enemies/enemy_kinds.h"
#include "enemies/enemy_kit.h"

using namespace enemy_kit;

namespace {

constexpr int FADE_OUT = 99;
constexpr int LAYER_CHANGE = 1;

const enemy_row distant_view_rows[] = {
    {.spc = TK_DISTVIEW, .name = "TK_DISTVIEW"},
};

// Work fields of a distant-view tile (FF7, FF8 given by the background builder).
struct distview_work {
  int& layer_type;    // FF7: the layer's type (3 and 4 scroll at 0.9 of their owner)
  int& pulse;         // FF8: not 0 when its brightness pulses instead of fading in
  float& pulse_phase; // FT1: the pulse's phase
  float& pulse_wave;  // FT2: cos of the phase
  explicit distview_work(object_main& e)
      : layer_type(e.FF7), pulse(e.FF8), pulse_phase(e.FT1), pulse_wave(e.FT2) {}
};

float distant_view_list_at(const std::vector<float>& v, size_t i, float fallback) {
  return i < v.size() ? v[i] : fallback;
}

void advance_wave(std::vector<float>& v) {
  if (v.size() < 6) return;
  v[5] = wrap_angle(v[5] + v[2]);
  if (v[5] >= two_pi_f) v[5] -= two_pi_f;
}

void update_distview(object_main& e, const enemy_env& env) {
  distview_work w(e);
  if (e.STATE == SET) set_up_enemy(e, env, distant_view_rows);
  if (e.STATE == LIVE) {
    const object_chr* owner = e.link.get();
    const float owner_yv = owner != nullptr ? owner->YV : 0.0f;
    e.XV = owner != nullptr ? owner->XV : 0.0f;
    e.YV = owner_yv;
    const int type = w.layer_type;
    if (type == 3 || type == 4) e.YV *= 0.9f;
    e.Y += e.YV;
    const float g = proj_of(e.Z);
    const float h = distant_view_list_at(e.draw_y, 0, 0.0f);
    const float rows = distant_view_list_at(e.draw_y, 1, 2.0f);
    const float edge = (h * 0.5f + 360.0f) * g;
    const float jump = (h - 0.05f) * rows * g;
    if (owner_yv > 0.0f && e.Y > edge) e.Y -= jump;
    if (owner_yv < 0.0f && e.Y < -edge) e.Y += jump;
    if (e.proj_mode == 3) {
      advance_wave(e.draw_x);
      advance_wave(e.draw_y);
    }
    const object_scene* scene = e.target.scene();
    if (e.MODE == 0) {
      e.CNT += 1;
      if (w.pulse != 0) {
        w.pulse_phase = wrap_angle(w.pulse_phase + 0.04f);
        w.pulse_wave = fcos(w.pulse_phase);
        e.alpha = (w.pulse_wave + 1.0f) * 0.5f;
      } else {
        e.alpha = std::min(1.0f, e.alpha + 0.02f);
      }
      if (scene != nullptr && (scene->MODE == 99 || scene->scene_signal == LAYER_CHANGE)) {
        start_mode(e, FADE_OUT);
      }
    } else if (e.MODE == FADE_OUT) {
      e.CNT += 1;
      e.alpha -= 0.05f;
      e.Z += 0.001f;
      if (e.alpha < 0.0f) e.set_object_state(DEATH);
    }
    if (e.STATE == LIVE && is_dead_or_gone(owner)) e.set_object_state(DEATH);
  }
  if (e.STATE == DEATH) e.set_object_state(GRAVE);
}

}  // namespace

void register_distant_view() { register_enemy_kind(TK_DISTVIEW, update_distview); }
