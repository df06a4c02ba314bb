/*
 * Implements the pool objects: links that check a slot's ID, tagged work values, state changes,
 * per-kind slot resets, sprite animation counters, debug lines, and each pool class's update and
 * draw. A link reads a slot only while that slot is not EMPTY and still carries the ID the link
 * recorded, so a reused slot reads as gone. prepare and the reset methods put a slot back to its
 * start values while keeping list storage. Every update and draw hands the object to the hook of
 * its class in object_hooks through call_hook. object_serial is zeroed by each construction of an
 * object, copies included.
 */
#include "core/object.h"

#include <cstdio>

#include "core/hook_check.h"
#include "core/math.h"
#include "core/object_classes.h"

// Set to 0 by every object construction, copies included.
int object_serial = 0;

// --- links and values -------------------------------------------------------------

obj_link::obj_link(object_chr* p) : ptr(p), id(p ? p->ID : 0) {}

object_chr* obj_link::get() const {
  // The ID compare catches a slot freed and taken by another object. A link made from nullptr has
  // ptr null and always gives nullptr.
  if (ptr == nullptr || ptr->STATE == EMPTY || ptr->ID != id) return nullptr;
  return ptr;
}

object_main* obj_link::main() const {
  object_chr* o = get();
  // Kinds FRIEND through EFX count as object_main, which needs those kinds numbered as one run.
  if (o == nullptr || o->object_kind < FRIEND || o->object_kind > EFX) return nullptr;
  return static_cast<object_main*>(o);
}

object_scene* obj_link::scene() const {
  object_chr* o = get();
  return (o != nullptr && o->object_kind == SCENE) ? static_cast<object_scene*>(o) : nullptr;
}

object_map* obj_link::map() const {
  object_chr* o = get();
  return (o != nullptr && o->object_kind == MAP) ? static_cast<object_map*>(o) : nullptr;
}

int work_value::as_int() const {
  switch (kind) {
    case tag::int_v: return v.i;
    // Goes through trunc_int, so 2.9 gives 2 and -2.9 gives -2, with NaN and huge values
    // saturating. A value of any other tag reads as 0.
    case tag::float_v: return trunc_int(v.f);
    default: return 0;
  }
}

float work_value::as_float() const {
  switch (kind) {
    case tag::int_v: return static_cast<float>(v.i);
    case tag::float_v: return v.f;
    default: return 0.0f;
  }
}

// --- object -----------------------------------------------------------------------

object::object() { object_serial = 0; }
// Copies (the menus' growable entry lists) are constructions too.
object::object(const object& o)
    : STATE(o.STATE), CNT(o.CNT), MODE(o.MODE), X(o.X), Y(o.Y), Z(o.Z), owner(o.owner),
      parent(o.parent), name(o.name) {
  // Only the members listed above are copied, and the serial is zeroed as in the default
  // constructor.
  object_serial = 0;
}

int object::set_object_state(int state) {
  // Zeroing CNT and MODE restarts the new state's counters, so its code begins again from step 0.
  CNT = 0;
  MODE = 0;
  STATE = state;
  return state;
}

const char* state_name_of(int state) {
  switch (state) {
    case EMPTY: return "EMPTY";
    case SET: return "SET";
    case LIVE: return "LIVE";
    case DEATH: return "DEATH";
    case GRAVE: return "GRAVE";
    default: return "***";
  }
}

// --- object_chr -------------------------------------------------------------------

const char* object_chr::state_name() const { return state_name_of(STATE); }

void object_chr::prepare(int kind, int spc) {
  // Puts the slot back to SET with every field at its start value. The name "NULL" makes
  // main_debug_text show SPC instead.
  STATE = SET;
  CNT = 0;
  MODE = 0;
  X = Y = Z = 0.0f;
  owner = nullptr;
  parent = nullptr;
  name = "NULL";

  ofs_x = ofs_y = ofs_z = 0.0f;
  aux1 = aux2 = 0.0f;
  aux3 = 0;
  XV = YV = ZV = 0.0f;
  aux4 = aux5 = aux6 = aux7 = aux8 = aux9 = aux10 = aux11 = aux12 = work_value();
  hit_r = ANGLE = turn = rot = SPEED = 0.0f;
  alpha = 1.0f;
  SCALE = 1.0f;
  PROJ = 0.0f;
  FT1 = FT2 = FT3 = FT4 = FT5 = FT6 = FT7 = FT8 = FT9 = 0.0f;
  sel = -1;
  flip_x = anim_frame = anim_tick = anim_step = 0;
  SPC = spc;
  // ID goes back to 0, so a link taken earlier with a non-zero ID no longer matches this slot.
  aux13 = ID = aux14 = aux15 = hit_flags = aux16 = drop_base = flash = 0;
  FF1 = FF2 = FF3 = FF4 = FF5 = FF6 = FF7 = FF8 = FF9 = FF10 = 0;
  GROUP = 0;
  sheet_row = -1;
  blend_kind = 0;

  object_kind = kind;
  screen_fixed = 0;
  proj_mode = 0;
  color_r = color_b = color_g = bright = 1.0f;
  tint1 = tint2 = tint3 = tint4 = 1.0f;
  sheet = nullptr;
  link0.clear();
  link.clear();
  link2.clear();
  target.clear();
  tail1 = 0.0f;
  tail2 = -1;
  tail3 = tail4 = 0;
  tail5 = 0.0f;

  // Emptied, storage kept: no allocation when a slot is reused.
  draw_x.clear();
  draw_y.clear();
  flist1.clear();
  flist2.clear();
  flist3.clear();
  ilist1.clear();
  ilist2.clear();
  plist1.clear();
  plist2.clear();
  plist3.clear();
  tag4_list.clear();
  tag8_list.clear();
}

void object_chr::enter_death_anim(int state) {
  switch (SPC) {
    // These SPC values take sheet row 32 for the death animation; all others take 31.
    case 3: case 4: case 22: case 25: case 31: case 33: case 34: case 37: case 50: case 52:
      sheet_row = 32;
      break;
    default:
      sheet_row = 31;
      break;
  }
  // Frame and tick restart so the death animation begins at its first frame. CNT and MODE are
  // zeroed as in set_object_state.
  anim_frame = 0;
  anim_tick = 0;
  CNT = 0;
  MODE = 0;
  STATE = state;
}

void object_chr::anim_step_wait(int wait) {
  anim_tick += 1;
  // The frame advances every wait + 1 calls; with wait 3, it steps on the 4th, 8th, and so on.
  if (anim_tick > wait) {
    anim_frame += 1;
    anim_tick = 0;
  }
}

void object_chr::anim_loop(int wait, int first, int last) {
  anim_tick += 1;
  if (anim_tick > wait) {
    anim_frame += 1;
    anim_tick = 0;
    // Past `last` it jumps back to `first`; a frame already below `first` is left alone.
    if (anim_frame > last) anim_frame = first;
  }
}

void object_chr::anim_period(int frames, int period) {
  anim_tick += 1;
  // Integer ratio: with frames 8, period 40 and tick 10, the frame is 2. A period of 0 pins the
  // frame to 0.
  anim_frame = period != 0 ? frames * anim_tick / period : 0;
}

void object_chr::anim_period_loop(int frames, int period) {
  anim_period(frames, period);
  // Wraps once the frame passes the last one. With frames 8 and period 40, tick 40 gives frame 8,
  // and both restart at 0.
  if (anim_frame > frames - 1) {
    anim_frame = 0;
    anim_tick = 0;
  }
}

void object_chr::anim_pingpong(int wait, int /*ignored*/, int last) {
  anim_tick += 1;
  if (anim_tick > wait) {
    anim_frame += anim_step;
    anim_tick = 0;
    if (anim_frame < 0 || anim_frame > last) {
      // Past either end, the step turns toward the middle. With last 6 and frame 7: d = 3 - 7 =
      // -4, so the step is -1 and the frame goes back to 6; frame -1 gives step 1 and frame 0.
      const int d = last / 2 - anim_frame;
      anim_step = sign_int(d);
      anim_frame += anim_step;
    }
  }
}

const char* object_chr::debug_text(char* buffer) { return main_debug_text(buffer); }

const char* object_chr::main_debug_text(char* buffer) const {
  char name_col[40];
  // A "NULL" name shows SPC in five columns; otherwise the name is cut to 31 characters within the
  // 40-byte field.
  if (name == "NULL") {
    std::snprintf(name_col, sizeof name_col, "%5d", SPC);
  } else {
    std::snprintf(name_col, sizeof name_col, "%.31s", name.c_str());
  }
  // The caller's buffer must hold 256 bytes. Z is shown relative to screen_depth.
  std::snprintf(buffer, 256,
                "ID %4d %-6s %-16s MODE %2d CNT %4d X %4d Y %4d Z %4d FF1 %3d FF2 %3d FT1 %7.2f "
                "XV %5.2f YV %5.2f",
                ID, state_name(), name_col, MODE, CNT, trunc_int(X), trunc_int(Y),
                trunc_int(Z - screen_depth), FF9, FF2, static_cast<double>(FT1),
                static_cast<double>(XV), static_cast<double>(YV));
  return buffer;
}

// --- object_main ------------------------------------------------------------------

object_main::object_main() { drops.resize(10); }

void object_main::reset() {
  hp_max = -1;
  hp = -1;
  main_aux1 = -1;
  power = 0;
  main_aux2 = 0;
  score_value = 0;
  killed = 0;
  main_aux3 = main_aux4 = 0;
  main_f1 = 1.0f;
  main_aux5 = 10;
  main_aux6 = 0;
  main_aux7 = 1;
  main_aux8 = main_aux9 = main_aux10 = main_aux11 = main_aux12 = 0;
  // Ten zeros again, the same size the constructor gives.
  drops.assign(10, 0);
  draw_kind = 0;
  parts.clear();
  mlist1.clear();
  mlist2.clear();
  mlist3.clear();
  main_aux13 = 0;
  gauge_value = 0;
  main_aux14 = main_aux15 = 0;
  main_aux16 = 1;
  explosion_sound = 0;
  push_step = 0.0f;
  fire_counter = 0;
  drift_angle = 0.0f;
  drift_speed = 0.0f;
}

// --- the other pool classes -------------------------------------------------------

void object_map::update() { call_hook(object_hooks<object_map>::update, "object_hooks<object_map>::update", *this); }
void object_map::draw() { call_hook(object_hooks<object_map>::draw, "object_hooks<object_map>::draw", *this); }
void object_map::reset() {
  placements.clear();
  triples.clear();
  chip_grid.clear();
  chip_cells.clear();
  // The chained assignment zeroes all six counters.
  map_w = map_h = placement_count = next_placement = map_i5 = chip_mode = 0;
  chip_sheet = nullptr;
}
const char* object_map::debug_text(char* buffer) {
  std::snprintf(buffer, 256,
                "ID %4d %6s  SPC %2d MODE %2d CNT %4d X %4d Y %4d Z %4d ANGLE %7.2f XV %5.2f "
                "YV %5.2f  FF1 %3d FF2 %3d FT1 %7.2f  SPEED %7.2f SCALE %6.4f",
                ID, state_name(), SPC, MODE, CNT, trunc_int(X), trunc_int(Y), trunc_int(Z),
                static_cast<double>(ANGLE), static_cast<double>(XV), static_cast<double>(YV), FF1,
                FF3, static_cast<double>(FT1), static_cast<double>(SPEED),
                static_cast<double>(SCALE));
  return buffer;
}

void object_scene::update() { call_hook(object_hooks<object_scene>::update, "object_hooks<object_scene>::update", *this); }
void object_scene::draw() { call_hook(object_hooks<object_scene>::draw, "object_hooks<object_scene>::draw", *this); }
void object_scene::reset() {
  maps.clear();
  Area = 0;
  map_start_y = 0.0f;
  scene_signal = 0;
}
const char* object_scene::debug_text(char* buffer) {
  // FT2 and FT3 are shown relative to screen_depth, as Z is on the main line.
  std::snprintf(buffer, 256,
                "ID %4d %6s  SPC %2d MODE %2d CNT %4d Area %4d X %4d Y %4d Z %4d ZV %7.2f FT2 %7.2f "
                "FT3 %7.2f ETC %3d ETC %7.2f PROJ %7.2f",
                ID, state_name(), SPC, MODE, CNT, Area, trunc_int(X), trunc_int(Y), trunc_int(Z),
                static_cast<double>(ZV), static_cast<double>(FT2 - screen_depth),
                static_cast<double>(FT3 - screen_depth), FF1, static_cast<double>(FT1),
                static_cast<double>(PROJ));
  return buffer;
}

void object_hud::update() { call_hook(object_hooks<object_hud>::update, "object_hooks<object_hud>::update", *this); }
void object_hud::draw() { call_hook(object_hooks<object_hud>::draw, "object_hooks<object_hud>::draw", *this); }
const char* object_hud::debug_text(char* buffer) {
  std::snprintf(buffer, 256, "ID %4d %-6s %-16s MODE%3d FF1%4d FF2%4d", ID, state_name(),
                name.c_str(), MODE, FF1, FF2);
  return buffer;
}

void object_number::update() { call_hook(object_hooks<object_number>::update, "object_hooks<object_number>::update", *this); }
void object_number::draw() { call_hook(object_hooks<object_number>::draw, "object_hooks<object_number>::draw", *this); }
void object_number::reset() {
  number_font = 2;
  number_value = 0;
  number_text.clear();
}

void object_card::update() { call_hook(object_hooks<object_card>::update, "object_hooks<object_card>::update", *this); }
void object_card::draw() { call_hook(object_hooks<object_card>::draw, "object_hooks<object_card>::draw", *this); }
const char* object_card::debug_text(char* buffer) {
  std::snprintf(buffer, 256, "ID %4d STATE %8s SPC %2d MODE%3d CNT%4d X%4d Y%4d z%4d FF1%4d FF2%4d",
                ID, state_name(), SPC, MODE, CNT, trunc_int(X), trunc_int(Y), trunc_int(Z), FF1,
                FF2);
  return buffer;
}

object_input::object_input() {
  // Only ints[2] to ints[7] are zeroed here; ints[0] and ints[1] keep what their declaration
  // gives.
  for (int i = 2; i < 8; ++i) ints[i] = 0;
}
void object_input::update() { call_hook(object_hooks<object_input>::update, "object_hooks<object_input>::update", *this); }

object_window::object_window() = default;
void object_window::update() { call_hook(object_hooks<object_window>::update, "object_hooks<object_window>::update", *this); }
void object_window::draw() { call_hook(object_hooks<object_window>::draw, "object_hooks<object_window>::draw", *this); }
