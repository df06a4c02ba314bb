// A fingerprint of everything one play frame leaves behind: every pool's live objects, the
// play's rules state, the random generator and the object numbering. Fields are fed one by
// one (floats as their bits), never whole structs, so padding and pointers stay out of it.
#pragma once
#include <array>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/equip.h"
#include "core/game_loop.h"
#include "core/object.h"
#include "core/object_classes.h"
#include "core/random.h"
#include "objects/hud.h"
#include "play_state/game_main.h"

// The hashing runs on every object of every frame: in the sanitizer build's unoptimised test
// code it was a third of a stage-1 play's CPU. Integer work only (floats go in as their bits),
// so the optimiser cannot change a value; the address checks stay in.
#pragma GCC push_options
#pragma GCC optimize("O2")

namespace det {

// FNV-1a, 64 bits.
struct fnv {
  uint64_t h = 1469598103934665603ull;
  void bytes(const void* p, size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    for (size_t i = 0; i < n; ++i) {
      h ^= b[i];
      h *= 1099511628211ull;
    }
  }
  void i(int v) { bytes(&v, sizeof v); }
  void u(uint32_t v) { bytes(&v, sizeof v); }
  void f(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    u(bits);
  }
  void s(const std::string& t) {
    i(static_cast<int>(t.size()));
    bytes(t.data(), t.size());
  }
  void ints(std::initializer_list<int> l) {
    for (int v : l) i(v);
  }
  void floats(std::initializer_list<float> l) {
    for (float v : l) f(v);
  }
  void link(const obj_link& l) {
    i(l.id);
    i(l.get() != nullptr ? 1 : 0);
  }
  void value(const work_value& w) {
    i(static_cast<int>(w.kind));
    switch (w.kind) {
      case work_value::tag::int_v: i(w.v.i); break;
      case work_value::tag::float_v: f(w.v.f); break;
      case work_value::tag::link_v: link(w.link); break;
      case work_value::tag::sheet_v: i(w.v.sheet != nullptr ? 1 : 0); break;
    }
  }
  void values(const std::vector<work_value>& v) {
    i(static_cast<int>(v.size()));
    for (const work_value& w : v) value(w);
  }
  void float_list(const std::vector<float>& v) {
    i(static_cast<int>(v.size()));
    for (float x : v) f(x);
  }
  void int_list(const std::vector<int>& v) {
    i(static_cast<int>(v.size()));
    for (int x : v) i(x);
  }
};

inline void hash_object(fnv& h, const object& o) {
  h.ints({o.STATE, o.CNT, o.MODE});
  h.floats({o.X, o.Y, o.Z});
}

inline void hash_chr(fnv& h, const object_chr& o) {
  hash_object(h, o);
  h.ints({o.SPC, o.object_kind, o.ID, o.GROUP, o.sel, o.flip_x, o.anim_frame, o.anim_tick,
          o.anim_step, o.aux3, o.aux13, o.aux14, o.aux15, o.aux16, o.hit_flags, o.drop_base,
          o.flash, o.FF1, o.FF2, o.FF3, o.FF4, o.FF5, o.FF6, o.FF7, o.FF8, o.FF9, o.FF10,
          o.sheet_row, o.blend_kind, o.screen_fixed, o.proj_mode, o.tail2, o.tail3, o.tail4});
  h.floats({o.XV, o.YV, o.ZV, o.ofs_x, o.ofs_y, o.ofs_z, o.aux1, o.aux2, o.hit_r, o.ANGLE,
            o.turn, o.rot, o.SPEED, o.alpha, o.SCALE, o.PROJ, o.FT1, o.FT2, o.FT3, o.FT4, o.FT5,
            o.FT6, o.FT7, o.FT8, o.FT9, o.color_r, o.color_g, o.color_b, o.bright, o.tint1,
            o.tint2, o.tint3, o.tint4, o.tail1, o.tail5});
  for (const work_value* w : {&o.aux4, &o.aux5, &o.aux6, &o.aux7, &o.aux8, &o.aux9, &o.aux10,
                              &o.aux11, &o.aux12})
    h.value(*w);
  for (const obj_link* l : {&o.link0, &o.link, &o.link2, &o.target}) h.link(*l);
  h.float_list(o.draw_x);
  h.float_list(o.draw_y);
  h.float_list(o.flist1);
  h.float_list(o.flist2);
  h.float_list(o.flist3);
  h.int_list(o.ilist1);
  h.int_list(o.ilist2);
  h.values(o.plist1);
  h.values(o.plist2);
  h.values(o.plist3);
}

inline void hash_main(fnv& h, const object_main& o) {
  hash_chr(h, o);
  h.ints({o.hp_max, o.hp, o.main_aux1, o.power, o.main_aux2, o.score_value, o.killed,
          o.main_aux3, o.main_aux4, o.main_aux5, o.main_aux6, o.main_aux7, o.main_aux8,
          o.main_aux9, o.main_aux10, o.main_aux11, o.main_aux12, o.draw_kind, o.main_aux13,
          o.gauge_value, o.main_aux14, o.main_aux15, o.main_aux16, o.explosion_sound,
          o.fire_counter});
  h.floats({o.main_f1, o.push_step, o.drift_angle, o.drift_speed});
  h.int_list(o.drops);
  h.i(static_cast<int>(o.parts.size()));
  h.values(o.mlist1);
  h.values(o.mlist2);
  h.values(o.mlist3);
}

inline void hash_one(fnv& h, const object_main& o) { hash_main(h, o); }
inline void hash_one(fnv& h, const object_camera& o) { hash_chr(h, o); }
inline void hash_one(fnv& h, const object_map& o) {
  hash_chr(h, o);
  h.ints({o.map_w, o.map_h, o.placement_count, o.next_placement, o.map_i5, o.chip_mode});
}
inline void hash_one(fnv& h, const object_scene& o) {
  hash_chr(h, o);
  h.ints({o.Area, o.scene_signal, o.card_count, o.card_timer, static_cast<int>(o.maps.size())});
  h.f(o.map_start_y);
  for (const obj_link& l : o.maps) h.link(l);
}
inline void hash_one(fnv& h, const object_hud& o) {
  hash_chr(h, o);
  h.link(o.gauge_enemy);
}
inline void hash_one(fnv& h, const object_number& o) {
  hash_chr(h, o);
  h.ints({o.number_font, o.number_value});
  h.s(o.number_text);
}
inline void hash_one(fnv& h, const object_card& o) {
  hash_chr(h, o);
  // The image handle is numbered by every picture made before it (a replay's extra draws
  // shift it), so only whether the card has one is play state.
  h.ints({o.card_i1, o.card_i2, o.card_fixed, o.card_image != 0 ? 1 : 0, o.card_number});
  h.s(o.card_text);
}
inline void hash_one(fnv& h, const object_input& o) {
  hash_object(h, o);
  for (int v : o.ints) h.i(v);
}
inline void hash_one(fnv& h, const object_window& o) {
  hash_object(h, o);
  h.ints({o.window_kind, o.cursor, o.focus, o.confirmed});
}

// Objects only a live play makes (the medal notice: a replay earns no medals).
template <class T>
bool live_play_only(const T&) {
  return false;
}
inline bool live_play_only(const object_hud& o) { return o.SPC == HUD_RESULT; }

// Live objects of one pool with their slot numbers.
template <class T>
uint64_t hash_pool(object_pool<T>& pool) {
  fnv h;
  if (!pool.built()) return h.h;
  for (int i = 0; i < pool.count; ++i) {
    const T& o = pool[i];
    if (o.STATE == EMPTY || live_play_only(o)) continue;
    h.i(i);
    hash_one(h, o);
  }
  return h.h;
}

// The parts of a frame's fingerprint, kept apart so that a difference names its place.
enum part : int {
  P_RULES, P_RANDOM, P_INPUT, P_FRIEND, P_ENEMY, P_EFX, P_ITEM, P_SHOT, P_BULLET, P_MAP,
  P_CAMERA, P_SCENE, P_HUD, P_NUMBER, P_CARD, P_WINDOW, P_COUNT
};
inline const char* part_name(int p) {
  static const char* const names[P_COUNT] = {
      "rules", "random/serial", "input", "friend", "enemy", "efx", "item", "player shot",
      "enemy bullet", "map", "camera", "scene", "hud", "number", "card", "window"};
  return p >= 0 && p < P_COUNT ? names[p] : "?";
}

using frame_hash = std::array<uint64_t, P_COUNT>;

// The play's own state the rules keep (not the draw and pause switches, which a replay runs
// differently by design).
inline uint64_t hash_rules(game_main& p) {
  fnv h;
  const game_loop& g = *p.context;
  h.ints({p.frame_counter, p.close_flag, p.stage, p.section, p.section_bombs, p.section_misses,
          p.guard_timer, p.shield_guard_time, p.extend_count, p.extend_progress,
          p.extend_threshold, p.extend_step, p.materials, p.queue_pos, p.medal_level, p.rank,
          p.rank_gauge, p.rank_item_gauge, p.rank_items_dropped, p.box_gauge, p.screen_efx_on,
          p.hud_hold, p.rank_flash, p.found_index, p.stages_cleared, p.clear_level,
          p.medals_taken, p.rank_items_taken, p.chips_taken, p.boxes_taken,
          p.found_notice_timer, p.found_notice_count});
  h.floats({p.view_width, p.view_height, p.scroll_xv, p.scroll_speed, p.scroll_zv});
  // Counter 7 is the total the score display stores when it draws: a cache for the screen,
  // which an undrawn frame leaves stale. Everything it is made of is hashed.
  auto tally = [&h](const score_tally& t) {
    for (int i = 0; i < 12; ++i)
      if (i != 7) h.i(t.v[i]);
  };
  tally(p.run_tally);
  for (const score_tally& t : p.stage_tallies) tally(t);
  for (const auto& row : p.section_grid)
    for (int v : row) h.i(v);
  // A found weapon whole, as its record is stored: its power and bonuses are play state too,
  // drawn from the generator like everything else.
  for (const equip_item& it : p.found_weapons) {
    int32_t record[12];
    it.to_ints(record);
    for (int32_t v : record) h.i(v);
  }
  h.i(p.player != nullptr ? static_cast<int>(p.player - p.friend_pool.data()) : -1);
  h.ints({g.input_pos, g.ending_reached, g.loop_number, g.continues_used, next_scene});
  return h.h;
}

inline frame_hash hash_frame(game_main& p) {
  frame_hash out{};
  out[P_RULES] = hash_rules(p);
  fnv r;
  r.u(rnd::seed());
  r.i(object_serial);
  out[P_RANDOM] = r.h;
  out[P_INPUT] = hash_pool(p.input_pool);
  out[P_FRIEND] = hash_pool(p.friend_pool);
  out[P_ENEMY] = hash_pool(p.enemy_pool);
  out[P_EFX] = hash_pool(p.efx_pool);
  out[P_ITEM] = hash_pool(p.item_pool);
  out[P_SHOT] = hash_pool(p.bullet_friend_pool);
  out[P_BULLET] = hash_pool(p.bullet_enemy_pool);
  out[P_MAP] = hash_pool(p.map_pool);
  out[P_CAMERA] = hash_pool(p.camera);
  out[P_SCENE] = hash_pool(p.scene_pool);
  out[P_HUD] = hash_pool(p.hud_pool);
  out[P_NUMBER] = hash_pool(p.number_pool);
  out[P_CARD] = hash_pool(p.card_pool);
  out[P_WINDOW] = hash_pool(p.window_pool);
  return out;
}

// ---- Pinned plays ----
// A scripted play is pinned to a number: the fingerprints its run keeps anyway, folded in
// order. A change to what any enemy, bullet, item or rule does in the play moves it, and the
// test names the play. When the change is meant, TALIVERNE_HASH_OUT=prefix makes each pinned
// play write every frame's fingerprint to `prefix.<play>` (the frame, then the parts in part
// order, a line a frame): run before and after the change, compare the files (the first
// differing line names the frame, its columns the parts), then put the new number in the test.

inline void fold_into(fnv& whole, const frame_hash& h) {
  for (uint64_t part : h) whole.bytes(&part, sizeof part);
}
inline void fold_into(fnv& whole, uint64_t digest) { whole.bytes(&digest, sizeof digest); }
inline uint64_t fold(const std::vector<frame_hash>& frames) {
  fnv whole;
  for (const frame_hash& h : frames) fold_into(whole, h);
  return whole.h;
}

// Every frame's fingerprint of one pinned play, when TALIVERNE_HASH_OUT asks for it.
class frame_file {
 public:
  explicit frame_file(const char* play) {
    const char* prefix = std::getenv("TALIVERNE_HASH_OUT");
    if (prefix == nullptr || *prefix == '\0') return;
    out_ = std::fopen((std::string(prefix) + "." + play).c_str(), "w");
  }
  frame_file(const frame_file&) = delete;
  frame_file& operator=(const frame_file&) = delete;
  ~frame_file() {
    if (out_ != nullptr) std::fclose(out_);
  }
  // Whether every frame is to be hashed and written.
  bool on() const { return out_ != nullptr; }
  void write(int frame, const frame_hash& h) {
    if (out_ == nullptr) return;
    std::fprintf(out_, "%d", frame);
    for (uint64_t part : h) std::fprintf(out_, " %016" PRIx64, part);
    std::fputc('\n', out_);
  }

 private:
  std::FILE* out_ = nullptr;
};

inline std::string hex(uint64_t v) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%016" PRIx64, v);
  return text;
}

// What a pinned play's test says when the play has left its pin: `what` names the play,
// `play` is its file's name.
inline std::string pin_moved(const std::string& what, const char* play, uint64_t now) {
  return what + " no longer plays as pinned: its frames fold to " + hex(now) +
         ". If the change is meant to alter it, run this test with TALIVERNE_HASH_OUT=prefix "
         "before and after the change, compare prefix." + play +
         " frame by frame, and pin the new number (tests/README.md, \"Pinned plays\").";
}

}  // namespace det

#pragma GCC pop_options
