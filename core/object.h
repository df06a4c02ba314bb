// The object family of a play: every pooled thing that moves or is drawn.
//
// Where the members are defined: core/object.cpp, except object_main::update and ::draw (the
// dispatch to the kinds' behaviours, core/dispatch.cpp) and the hit rules of the play,
// object_chr::register_shadow, ::grave_if_outside_area, ::spawn_shield_bc and
// object_main::damage_player, ::damage_enemy (play_state/hits.cpp: the play's rules, which the
// core never calls).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/object_value.h"
#include "core/object_world.h"

class game_loop;
class game_main;
struct sprite_sheet;

// Life states.
constexpr int EMPTY = 0;
constexpr int SET = 1;
constexpr int MAKE = 2;  // reserved; no object uses it
constexpr int LIVE = 3;
constexpr int DEATH = 4;
constexpr int GRAVE = 5;

// Object kinds (also the pool ids).
constexpr int FRIEND = 0;
constexpr int ENEMY = 1;
constexpr int BULLETFRIEND = 2;
constexpr int BULLETENEMY = 3;
constexpr int ITEM = 4;
constexpr int EFX = 5;
constexpr int SCENE = 6;
constexpr int MAP = 7;
constexpr int CAMERA = 8;
constexpr int HUD = 9;
constexpr int INPUT = 10;
constexpr int NUMBER = 11;
constexpr int KIND_ENDING = 14;
constexpr int KIND_MENU = 15;
constexpr int OBJ_CARD = 16;
constexpr int KIND_NONE = 17;

// Global serial of created objects; constructing any object resets it to 0.
extern int object_serial;

struct tag4_record {
  std::string text;
  int v[4] = {};
};
struct tag8_record {
  std::string text;
  int v[8] = {};
};

// One leg of a walking enemy; every foot and leg segment carries a copy.
struct leg_record {
  int foot_row = 0;
  int thigh_row = 0;
  int shin_row = 0;
  int spare1 = 0;
  int spare2 = 0;
  float max_step = 0.0f;
  float hip_distance = 0.0f;
  float hip_angle = 0.0f;
  float upper_half = 0.0f;
  float lower_half = 0.0f;
  float rest_distance = 0.0f;
  float rest_angle = 0.0f;
  float knee_sign = 0.0f;
  float depth_offset = 0.0f;
};

// Steering of a mover toward a point (the mover's fields are referenced, not copied).
struct steer_params {
  float* x = nullptr;
  float* y = nullptr;
  float* direction = nullptr;
  float* speed = nullptr;
  float via_x = 0.0f;
  float via_y = 0.0f;
  float target_x = 0.0f;
  float target_y = 0.0f;
  float leash = 0.0f;
  float turn_limit = 0.0f;
  float min_speed = 0.0f;
  float max_speed = 0.0f;
  float accel = 0.0f;
  float decel = 0.0f;
  float brake_range = 0.0f;
  float brake_factor = 0.0f;
};

// The death-sequence record an enemy hands to its explosion.
struct explosion_params {
  int fall_frames = 10;
  float sink_limit = 0.0f;
  int full_blast = 1;
  int rides_carrier = 0;
  int unused = 0;
  int distortion_frames = 0;
  int shake_frames = 0;
  explosion_params& reset() {
    *this = explosion_params{};
    return *this;
  }
};

class object {
 public:
  object();
  object(const object& o);
  object& operator=(const object& o) = default;
  virtual ~object() = default;
  virtual void update() {}
  virtual void draw() {}

  // CNT := 0, MODE := 0, STATE := state; returns state.
  int set_object_state(int state);

  int STATE = EMPTY;
  int CNT = 0;
  int MODE = 0;
  float X = 0.0f;
  float Y = 0.0f;
  float Z = 0.0f;
  game_loop* owner = nullptr;
  play_link parent;
  std::string name = "NULL";
};

// A phase starts: MODE := mode from a fresh count.
inline void start_mode(object& o, int mode) {
  o.CNT = 0;
  o.MODE = mode;
}

class object_chr : public object {
 public:
  object_chr() = default;
  object_chr(const object_chr& o) = default;
  object_chr& operator=(const object_chr& o) = default;

  virtual const char* debug_text(char* buffer);  // 256 bytes
  virtual void reset() {}

  // Makes the slot a fresh object of this kind and SPC (state SET).
  void prepare(int kind, int spc);
  void enter_death_anim(int state);
  const char* state_name() const;

  void anim_step_wait(int wait);  // "anim_step" (wait): the field of that name is the step
  void anim_loop(int wait, int first, int last);
  void anim_period(int frames, int period);
  void anim_period_loop(int frames, int period);
  void anim_pingpong(int wait, int ignored, int last);

  // Play helpers shared by every object (hits and damage): play rules, defined by the play
  // (play_state/hits.cpp); the core never calls them.
  int register_shadow();
  void grave_if_outside_area(float margin);
  void spawn_shield_bc();

  std::vector<float> draw_x, draw_y;
  std::vector<float> flist1, flist2, flist3;
  std::vector<int> ilist1, ilist2;
  std::vector<work_value> plist1, plist2, plist3;
  std::vector<tag4_record> tag4_list;
  std::vector<tag8_record> tag8_list;
  float ofs_x = 0.0f, ofs_y = 0.0f, ofs_z = 0.0f;
  float aux1 = 0.0f, aux2 = 0.0f;
  int aux3 = 0;
  float XV = 0.0f, YV = 0.0f, ZV = 0.0f;
  work_value aux4, aux5, aux6, aux7, aux8, aux9, aux10, aux11, aux12;
  float hit_r = 0.0f;
  float ANGLE = 0.0f;
  float turn = 0.0f;
  float rot = 0.0f;
  float SPEED = 0.0f;
  float alpha = 0.0f;
  float SCALE = 0.0f;
  float PROJ = 0.0f;
  float FT1 = 0.0f, FT2 = 0.0f, FT3 = 0.0f, FT4 = 0.0f, FT5 = 0.0f, FT6 = 0.0f, FT7 = 0.0f,
        FT8 = 0.0f, FT9 = 0.0f;
  int sel = 0;
  int flip_x = 0;
  int anim_frame = 0;
  int anim_tick = 0;
  int anim_step = 0;
  int SPC = 0;
  int aux13 = 0;
  int ID = 0;
  int aux14 = 0;
  int aux15 = 0;
  int hit_flags = 0;
  int aux16 = 0;
  int drop_base = 0;
  int flash = 0;
  int FF1 = 0, FF2 = 0, FF3 = 0, FF4 = 0, FF5 = 0, FF6 = 0, FF7 = 0, FF8 = 0, FF9 = 0, FF10 = 0;
  int GROUP = 0;
  int sheet_row = 0;
  int blend_kind = 0;
  int object_kind = KIND_NONE;
  int screen_fixed = 2;
  int proj_mode = 4;
  float color_r = 1.0f;
  float color_b = 1.0f;
  float color_g = 1.0f;
  float bright = 1.0f;
  float tint1 = 1.0f, tint2 = 1.0f, tint3 = 1.0f, tint4 = 1.0f;
  sprite_sheet* sheet = nullptr;
  obj_link link0;
  obj_link link;
  obj_link link2;
  obj_link target;
  float tail1 = 0.0f;
  int tail2 = -1;
  int tail3 = 0, tail4 = 0;
  float tail5 = 0.0f;

 protected:
  const char* main_debug_text(char* buffer) const;
};

class object_main : public object_chr {
 public:
  object_main();
  object_main(const object_main& o) = default;
  object_main& operator=(const object_main& o) = default;

  void update() override;  // core/dispatch.cpp
  void draw() override;    // core/dispatch.cpp
  const char* debug_text(char* buffer) override { return main_debug_text(buffer); }
  void reset() override;

  // Hits and damage: play rules, defined by the play (play_state/hits.cpp).
  void damage_player(int unused1 = 0, int unused2 = 0);
  void damage_enemy(object_main* shot);

  // Multi-part enemies: the part list and the root list.
  std::vector<work_value>& next_parts() { return plist1; }
  std::vector<work_value>& chain() { return plist2; }
  std::vector<work_value>& pair_list() { return mlist1; }
  int& seg_count() { return FF7; }
  int& seg_index() { return FF8; }

  int hp_max = 0;
  int hp = 0;
  int main_aux1 = 0;
  int power = 0;
  int main_aux2 = 0;
  int score_value = 0;
  int killed = 0;
  int main_aux3 = 0, main_aux4 = 0;
  float main_f1 = 0.0f;
  int main_aux5 = 10;
  int main_aux6 = 0;
  int main_aux7 = 1;
  int main_aux8 = 0, main_aux9 = 0, main_aux10 = 0, main_aux11 = 0, main_aux12 = 0;
  std::vector<int> drops;
  int draw_kind = 0;
  std::vector<leg_record> parts;
  std::vector<work_value> mlist1, mlist2, mlist3;
  int main_aux13 = 0;
  int gauge_value = 0;
  int main_aux14 = 0, main_aux15 = 0;
  int main_aux16 = 0;
  // Enemy fields the object model had no slot for.
  int explosion_sound = 0;
  float push_step = 0.0f;
  int fire_counter = 0;
  float drift_angle = 0.0f;
  float drift_speed = 0.0f;
};

// The play's camera: follows the player horizontally and shakes on request.
class object_camera : public object_chr {
 public:
  void update() override;
  const char* debug_text(char* buffer) override { return main_debug_text(buffer); }
};

// Requests a shake; draws one random number that nothing uses (replays rely on it).
void camera_shake(object_chr* camera, float strength, float strength2, int frames);

const char* state_name_of(int state);
