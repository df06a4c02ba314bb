/*
 * Hands out pool slots to new objects, runs each frame's update walk over every pool, and builds
 * the depth-sorted draw list. All creation goes through take_slot, which takes the first EMPTY
 * element of one array, prepares and resets it, numbers it from the global object_serial and ties
 * it to the play and its context. The update walk and the draw gather each visit the pools in a
 * fixed order. gather_draw_list fills draw_list_ and draw_count_, and sort_draw_list reads them,
 * so draw_objects calls the two in that order.
 */
#include "core/pools.h"

#include <cstdio>

#include "core/bitmap_font.h"
#include "core/frame.h"
#include "core/game_loop.h"
#include "core/sprite_sheet.h"
#include "platform/graphics.h"
#include "play_state/game_main.h"

namespace {

// First EMPTY slot, prepared, reset and numbered; null when every slot is in use.
template <class T>
T* take_slot(game_main* play, T* slots, int count, int kind, int spc) {
  // An unbuilt pool (null array) gives null, the same as a full pool.
  if (slots == nullptr) return nullptr;
  for (int i = 0; i < count; ++i) {
    T& o = slots[i];
    // Only EMPTY slots are taken; slots in any other state, DEATH and GRAVE included, are passed
    // over.
    if (o.STATE != EMPTY) continue;
    o.prepare(kind, spc);
    o.reset();
    // The serial is raised before use, so the first object made after build_pools (which leaves it
    // at 0) gets ID 1; ID and GROUP start out equal.
    object_serial += 1;
    o.ID = object_serial;
    o.GROUP = object_serial;
    o.parent = play;
    o.owner = play->context;
    return &o;
  }
  return nullptr;
}

}  // namespace

// Kinds without a case give null here, HUD among them; HUD objects come from create_hud_object.
object_chr* game_main::create_object(int kind, int spc) {
  switch (kind) {
    case FRIEND: return take_slot(this, friend_pool.data(), friend_pool.count, kind, spc);
    case ENEMY: return take_slot(this, enemy_pool.data(), enemy_pool.count, kind, spc);
    case BULLETFRIEND:
      return take_slot(this, bullet_friend_pool.data(), bullet_friend_pool.count, kind, spc);
    case BULLETENEMY:
      return take_slot(this, bullet_enemy_pool.data(), bullet_enemy_pool.count, kind, spc);
    case ITEM: return take_slot(this, item_pool.data(), item_pool.count, kind, spc);
    case EFX: return take_slot(this, efx_pool.data(), efx_pool.count, kind, spc);
    case SCENE: return take_slot(this, scene_pool.data(), scene_pool.count, kind, spc);
    case MAP: return take_slot(this, map_pool.data(), map_pool.count, kind, spc);
    case NUMBER: return take_slot(this, number_pool.data(), number_pool.count, kind, spc);
    case OBJ_CARD: return take_slot(this, card_pool.data(), card_pool.count, kind, spc);
    default: return nullptr;
  }
}

object_main* game_main::create_main(int kind, int spc) {
  // Only kinds FRIEND through EFX are cast to object_main; any other kind gives null even when its
  // pool has room.
  if (kind < FRIEND || kind > EFX) return nullptr;
  return static_cast<object_main*>(create_object(kind, spc));
}

// Takes from whatever array the caller passes, so count must not exceed that array's length.
object_main* game_main::create_object_in_pool(object_main* pool, int count, int kind, int spc) {
  return take_slot(this, pool, count, kind, spc);
}

// The pool argument is the callers' form; the play has one HUD and one card array.
object_hud* game_main::create_hud_object(object_hud*, int, int, int spc) {
  return take_slot(this, hud_pool.data(), hud_pool.count, HUD, spc);
}

object_card* game_main::create_card_object(object_card*, int, int, int spc) {
  return take_slot(this, card_pool.data(), card_pool.count, OBJ_CARD, spc);
}

// The pools are walked one after another in this fixed order, input first and window last, so
// objects in an earlier pool are already updated when a later pool's objects read them this frame.
void game_main::update_all_objects() {
  update_pool(input_pool.data(), input_pool.count);
  update_pool(friend_pool.data(), friend_pool.count);
  update_pool(enemy_pool.data(), enemy_pool.count);
  update_pool(efx_pool.data(), efx_pool.count);
  update_pool(bullet_friend_pool.data(), bullet_friend_pool.count);
  update_pool(bullet_enemy_pool.data(), bullet_enemy_pool.count);
  update_pool(item_pool.data(), item_pool.count);
  update_pool(map_pool.data(), map_pool.count);
  update_pool(camera.data(), camera.count);
  update_pool(scene_pool.data(), scene_pool.count);
  update_pool(hud_pool.data(), hud_pool.count);
  update_pool(number_pool.data(), number_pool.count);
  update_pool(card_pool.data(), card_pool.count);
  update_pool(window_pool.data(), window_pool.count);
}

namespace {
// Unbuilt pools add nothing. Once DRAW_LIST_SIZE entries are stored, further objects are dropped
// without notice, so the pools gathered last lose theirs first.
template <class T>
void gather(std::vector<object*>& list, int& n, object_pool<T>& pool) {
  if (!pool.built()) return;
  for (int i = 0; i < pool.count; ++i) {
    if (pool[i].STATE != EMPTY && n < DRAW_LIST_SIZE) list[static_cast<size_t>(n++)] = &pool[i];
  }
}
}  // namespace

// Input, camera and scene objects are not gathered and are never drawn here.
int game_main::gather_draw_list() {
  draw_list_.resize(DRAW_LIST_SIZE);
  int n = 0;
  gather(draw_list_, n, friend_pool);
  gather(draw_list_, n, enemy_pool);
  gather(draw_list_, n, bullet_friend_pool);
  gather(draw_list_, n, bullet_enemy_pool);
  gather(draw_list_, n, item_pool);
  gather(draw_list_, n, efx_pool);
  gather(draw_list_, n, map_pool);
  gather(draw_list_, n, number_pool);
  gather(draw_list_, n, hud_pool);
  gather(draw_list_, n, card_pool);
  gather(draw_list_, n, window_pool);
  draw_count_ = n;
  return n;
}

// Works on the count of the last gather. The sorter writes indices into draw_order_; the reordered
// list is built in sorted_ and copied back, because permuting draw_list_ in place would overwrite
// entries not yet read.
int game_main::sort_draw_list() {
  const int n = draw_count_;
  draw_z_.resize(DRAW_LIST_SIZE);
  draw_order_.resize(DRAW_LIST_SIZE);
  sorted_.resize(DRAW_LIST_SIZE);
  for (int i = 0; i < n; ++i) draw_z_[static_cast<size_t>(i)] = draw_list_[static_cast<size_t>(i)]->Z;
  sorter_.sort(draw_z_.data(), n, draw_order_.data());
  for (int i = 0; i < n; ++i) {
    sorted_[static_cast<size_t>(i)] = draw_list_[static_cast<size_t>(draw_order_[static_cast<size_t>(i)])];
  }
  for (int i = 0; i < n; ++i) draw_list_[static_cast<size_t>(i)] = sorted_[static_cast<size_t>(i)];
  return n;
}

void game_main::draw_objects() {
  gather_draw_list();
  const int n = sort_draw_list();
  for (int i = 0; i < n; ++i) draw_list_[static_cast<size_t>(i)]->draw();
  // Resets blending to plain alpha at full strength so the frame-rate text does not inherit the
  // last object's blend.
  pf::set_draw_blend_mode(pf::Blend::alpha, 255);
  char text[32];
  std::snprintf(text, sizeof text, "FPS %3d", frame_rate_figure());
  draw_bitmap_text(FPS_FIGURE_X, FPS_FIGURE_Y, text, 0);
}

int game_main::is_out_of_view(float x, float y, float margin) const {
  const float cx = camera.built() ? cam().X : 0.0f;
  const float cy = camera.built() ? cam().Y : 0.0f;
  // A square of half-width 360 plus margin around the camera, with strict bounds: for a camera at
  // (100, 0) and margin 16, x counts as inside only for -276 < x < 476, and a point exactly on an
  // edge is out.
  const bool inside = cx - margin - 360.0f < x && x < cx + margin + 360.0f &&
                      cy - margin - 360.0f < y && y < cy + margin + 360.0f;
  return inside ? 0 : 1;
}

// Context values the objects read.
int game_main::loop_number() const {
  // Without a context the loop number is 0 and the area centre is 640.
  return context != nullptr ? context->loop_number : 0;
}

float game_main::area_center_x() const {
  return context != nullptr ? static_cast<float>(context->area_center_x) : 640.0f;
}
