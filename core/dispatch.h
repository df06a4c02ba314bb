// How an object_main reaches its behaviour, how it is projected and drawn, and the camera.
#pragma once
#include "core/object.h"
#include "core/sprite_sheet.h"

// Behaviours of kinds 0..5 (FRIEND .. EFX) register here, by kind and SPC. A kind may also
// register one function for the whole kind (it then does its own SPC choice and may call
// run_spc_behaviour). An SPC without a behaviour does nothing: the object stays as it is.
using behaviour_fn = void (*)(object_main&);
constexpr int BEHAVIOUR_KINDS = 6;
constexpr int BEHAVIOUR_SPC_LIMIT = 512;

void register_behaviour(int kind, int spc, behaviour_fn fn);
void register_kind_behaviour(int kind, behaviour_fn fn);
behaviour_fn find_behaviour(int kind, int spc);
void run_spc_behaviour(object_main& o);
void clear_behaviours();

// Depth divisor d = z - 1000 (0.0001 when |d| < 0.01) and factor k = view_focal x 360 / d.
struct depth_factor {
  float d;
  float k;
};
depth_factor depth_projection(float z);

// The world point (x, y) at depth z mapped onto the screen plane, with the camera of the
// object's play (argument order as the callers have always written it).
void project_to_screen(const object& o, float x, float& sx, float& sy, float y, float z);

// The picture draws object_main::draw goes through (the blend draws and the brightness);
// tests put recorders here to check the geometry.
struct main_draw_backend {
  void (*rotated)(int graph, bool reverse_x, float x, float y, float scale, float angle,
                  float alpha, int kind);
  void (*quad)(int graph, int kind, float x1, float y1, float x2, float y2, float x3, float y3,
               float x4, float y4, float alpha);
  void (*rect)(int graph, int kind, float x, float y, float src_x, float src_y, float w, float h,
               float alpha);
  void (*bright)(int r, int g, int b);
  // Rectangles of one picture in one call (the wave draw's rows).
  void (*rects)(int graph, int kind, const blend_rect* rects, int count, float alpha);
};
main_draw_backend& draw_backend();
void reset_draw_backend();
