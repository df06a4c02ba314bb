// Scenery behind the map layers that the stage scripts lay out: the distant-view tiles and
// the cloud pieces. Both only create and set up objects; the objects move themselves.
#pragma once
#include "enemies/enemy_kinds.h"  // TK_DISTVIEW
#include "objects/scenery_kinds.h"

class object_main;
class object_scene;

// Two rows of `count` distant-view tiles from the scene's sheet `sheet_index`; type 3 and 4
// wave, type 5 is flat. Returns the last tile made (null when none).
object_main* build_background_layer(object_scene& scene, float tile_w, int count, float tile_h,
                                    float depth, float speed, int sheet_index, int type);

// One scenery piece carried by the scene: linked to it, never hit; what differs from piece to
// piece is set here. The one builder of the stages' scenery pieces.
struct scenery_piece {
  int kind = EFX_ST_03_BG_01;
  int proj_mode = 1;
  float scale = 1.0f;
  float near_z = 0.0f;  // FT7
  float far_z = 0.0f;   // FT8
  float z = 0.0f;
  float x = 0.0f;
  float y = 0.0f;
  float angle = 0.0f;
  int sheet = 0;  // index of the scene's sheet
  int row = 0;
  float alpha = 1.0f;
  int ff1 = 0;
  int ilist[4] = {0, 0, 0, 0};
  float draw_x[4] = {0, 0, 0, 0};
  float draw_y[2] = {0, 0};
  bool flip_when_right = false;  // mirrored when it stands right of the centre
};
object_main* spawn_scenery(object_scene& scene, const scenery_piece& piece);

// One cloud piece carried by the scene (EFX_ST_03_BG_01); the caller sets what differs.
struct cloud_piece {
  float scale;
  float z;
  float x;
  float y;
  int sheet_index;
  int sheet_row;
  int ilist[4];
  float near_z;  // FT7
  float far_z;   // FT8
  float draw_w1; // draw_x[1]
  float draw_h1; // draw_y[1]
  float angle;
};
object_main* spawn_cloud_piece(object_scene& scene, const cloud_piece& piece);

// The two cloud grids of stage 4.
void spawn_cloud_field(object_scene& scene);
