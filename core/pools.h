// The fixed object pools of a play: one array per kind, built once, never moved.
#pragma once
#include <memory>

#include "core/object.h"
#include "core/object_classes.h"

constexpr int FRIEND_POOL_SIZE = 64;
constexpr int ENEMY_POOL_SIZE = 1024;
constexpr int BULLETFRIEND_POOL_SIZE = 256;
constexpr int BULLETENEMY_POOL_SIZE = 1024;
constexpr int ITEM_POOL_SIZE = 1024;
constexpr int EFX_POOL_SIZE = 2048;
constexpr int SCENE_POOL_SIZE = 16;
constexpr int MAP_POOL_SIZE = 16;
constexpr int CAMERA_POOL_SIZE = 1;
constexpr int HUD_POOL_SIZE = 512;
constexpr int INPUT_POOL_SIZE = 1;
constexpr int NUMBER_POOL_SIZE = 256;
constexpr int CARD_POOL_SIZE = 16;
constexpr int WINDOW_POOL_SIZE = 4;
// Every drawable slot: the size of the draw list.
constexpr int DRAW_LIST_SIZE = FRIEND_POOL_SIZE + ENEMY_POOL_SIZE + BULLETFRIEND_POOL_SIZE +
                               BULLETENEMY_POOL_SIZE + ITEM_POOL_SIZE + EFX_POOL_SIZE +
                               MAP_POOL_SIZE + NUMBER_POOL_SIZE + HUD_POOL_SIZE +
                               CARD_POOL_SIZE + WINDOW_POOL_SIZE;
static_assert(DRAW_LIST_SIZE == 6244);

template <class T>
struct object_pool {
  std::unique_ptr<T[]> slots;
  int count = 0;

  void build(int n) {
    slots = std::make_unique<T[]>(static_cast<size_t>(n));
    count = n;
  }
  void destroy() {
    slots.reset();
    count = 0;
  }
  bool built() const { return slots != nullptr; }
  T* data() { return slots.get(); }
  T& operator[](int i) { return slots[static_cast<size_t>(i)]; }
  const T& operator[](int i) const { return slots[static_cast<size_t>(i)]; }
  T* begin() { return slots.get(); }
  T* end() { return slots.get() + count; }
};

// Calls update on every slot whose STATE is not EMPTY, in slot order. A slot filled
// during the walk further on is therefore updated in the same frame.
template <class T>
void update_pool(T* slots, int count) {
  if (slots == nullptr) return;
  for (int i = 0; i < count; ++i) {
    if (slots[i].STATE != EMPTY) slots[i].update();
  }
}
