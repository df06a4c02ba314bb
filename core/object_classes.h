// The other classes of the play's pools, with the own fields the shared object code sets.
// Their behaviours live with their owners, which install them as hooks (update, draw)
// before a play runs; a class without a hook does nothing.
#pragma once
#include <string>
#include <vector>

#include "core/object.h"
#include "core/sound.h"

template <class T>
struct object_hooks {
  static inline void (*update)(T&) = nullptr;
  static inline void (*draw)(T&) = nullptr;
};

struct placement_record {
  int v[7] = {};
};

// A tile-map layer.
class object_map : public object_chr {
 public:
  void update() override;
  void draw() override;
  const char* debug_text(char* buffer) override;
  void reset() override;

  std::vector<placement_record> placements;
  std::vector<int> triples;  // three ints a record
  std::vector<uint8_t> chip_grid;
  std::vector<uint8_t> chip_cells;
  int map_w = 0;
  int map_h = 0;
  int placement_count = 0;
  int next_placement = 0;
  int map_i5 = 0;
  int map_i6 = 0;
  int map_i7 = 0;
};

// A stage script.
class object_scene : public object_chr {
 public:
  void update() override;
  void draw() override;
  const char* debug_text(char* buffer) override;
  void reset() override;

  std::vector<obj_link> maps;
  int Area = 0;
  int map_start_y = 0;
  int scene_signal = 0;
  int scene_i4 = 0;
  int scene_i5 = 0;
};

// A HUD element.
class object_hud : public object_chr {
 public:
  void update() override;
  void draw() override;
  const char* debug_text(char* buffer) override;

  obj_link gauge_enemy;
};

// A number pop-up or banner.
class object_number : public object_chr {
 public:
  void update() override;
  void draw() override;
  const char* debug_text(char* buffer) override { return main_debug_text(buffer); }
  void reset() override;

  int number_font = 0;
  int number_value = 0;
  std::string number_text;
};

// A message card.
class object_card : public object_chr {
 public:
  void update() override;
  void draw() override;
  const char* debug_text(char* buffer) override;

  int card_i1 = 0;
  std::string card_text;
  int card_i2 = 0;
  int card_fixed = 0;
  int card_image = 0;
  int card_number = 0;
};

// The play's input object.
class object_input : public object {
 public:
  object_input();
  void update() override;
  int ints[8] = {};
};

// An in-play window.
class object_window : public object {
 public:
  object_window();
  void update() override;
  void draw() override;
  int window_kind = 11;
  int width = 128;
  int height = 64;
  std::string caption;
  std::string title;
  sound_clip music;
};
