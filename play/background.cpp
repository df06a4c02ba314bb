/*
 * Lays out the scenery that a stage places behind its map, as objects set up by the play and then
 * left to move themselves. build_background_layer creates two rows of distant-view enemy tiles.
 * spawn_scenery creates one effect object from a scenery_piece. spawn_cloud_piece fills a
 * scenery_piece from a cloud_piece, and spawn_cloud_field places two fixed grids of those pieces.
 * Every object made here is linked to the scene through link, target and link0, and has hit_flags
 * cleared. Each one is created through the scene's parent play, so a scene with no parent gets
 * nothing, and a null from create_main skips that one object.
 */
#include "play/background.h"

#include "core/math.h"
#include "core/object_classes.h"
#include "play_state/game_main.h"
#include "play/stage.h"

namespace {

// Projection scale of a depth: how much larger world lengths are than screen lengths there.
float projection_scale(float z) { return (z - 1000.0f) / (360.0f * view_focal); }

}  // namespace

// Builds two rows (r = 0 and 1) of n tiles each. When create_main fails, that tile is skipped and
// the loop goes on. The depth, position and flip of each tile come from its column j and its row
// r.
object_main* build_background_layer(object_scene& scene, float w, int n, float h, float d,
                                    float f, int k, int t) {
  game_main* play = scene.parent;
  if (play == nullptr) return nullptr;
  object_main* last = nullptr;
  for (int r = 0; r < 2; ++r) {
    for (int j = 0; j < n; ++j) {
      object_main* tile = play->create_main(ENEMY, TK_DISTVIEW);
      if (tile == nullptr) continue;
      tile->link = obj_link(&scene);
      tile->target = obj_link(&scene);
      tile->link0 = scene.link0;
      tile->proj_mode = 2;
      tile->FF1 = j;
      tile->hit_flags = 0;
      // The 0.001 step per column gives each tile in a row its own depth while keeping them all
      // practically at screen_depth + d.
      tile->Z = screen_depth + d + static_cast<float>(j) * 0.001f;
      // p turns screen lengths into world lengths at this depth, so positions scaled by it keep
      // the tiles w apart and the rows h apart on screen.
      const float p = projection_scale(tile->Z);
      // Centres the row on X = 0. For n = 4 the factors are -1.5, -0.5, 0.5 and 1.5 times w*p. For
      // an odd n the middle tile sits exactly at 0.
      tile->X = (static_cast<float>(1 - n) * 0.5f + static_cast<float>(j)) * w * p;
      tile->Y = static_cast<float>(r) * h * p;
      tile->alpha = 1.0f;
      tile->sheet = scene_sheet(scene, k);
      tile->sheet_row = 0;
      tile->FF7 = t;
      tile->bright = f;
      tile->ilist2 = {n, 2, 0, 0};
      tile->draw_x.assign(6, 0.0f);
      tile->draw_y.assign(6, 0.0f);
      tile->draw_x[0] = w;
      tile->draw_y[0] = h;
      tile->draw_x[1] = static_cast<float>(n);
      tile->draw_y[1] = 2.0f;
      // Types 3 and 4 switch to projection mode 3 and fill draw slots 2 to 5. For type 4, v = 0.1
      // gives 0.022, 0.028, 5, 8, 10 and 8.4; for type 3, v = 0 gives 0.02, 0.03, 7, 6, 10 and 8.
      if (t == 3 || t == 4) {
        const float v = t == 3 ? 0.0f : 0.1f;
        tile->proj_mode = 3;
        tile->draw_x[2] = 0.02f + 0.02f * v;
        tile->draw_y[2] = 0.03f - 0.02f * v;
        tile->draw_x[3] = 7.0f - 20.0f * v;
        tile->draw_y[3] = 6.0f + 20.0f * v;
        tile->draw_x[4] = 10.0f;
        tile->draw_y[4] = 8.0f + 4.0f * v;
        tile->draw_x[5] = 0.0f;
        tile->draw_y[5] = 0.0f;
        if (t == 4) tile->FF8 = 1;
      }
      // Tiles right of centre are mirrored and shifted down by half a tile height in world units.
      // A tile at exactly X = 0 is left alone, and type 5 never flips.
      if (tile->X > 0.0f && t != 5) {
        tile->flip_x = 1;
        tile->Y += h * 0.5f * p;
      }
      last = tile;
    }
  }
  // Null when n <= 0 or when no tile could be created.
  return last;
}

// Copies the piece's fields onto a new effect object of kind p.kind. Both draw vectors are six
// long, but only draw_x[0..3] and draw_y[0..1] come from the piece; the rest stay 0.
object_main* spawn_scenery(object_scene& scene, const scenery_piece& p) {
  game_main* play = scene.parent;
  if (play == nullptr) return nullptr;
  object_main* o = play->create_main(EFX, p.kind);
  if (o == nullptr) return nullptr;
  o->link = obj_link(&scene);
  o->target = obj_link(&scene);
  o->link0 = scene.link0;
  o->hit_flags = 0;
  o->proj_mode = p.proj_mode;
  o->SCALE = p.scale;
  o->FT7 = p.near_z;
  o->FT8 = p.far_z;
  o->Z = p.z;
  o->X = p.x;
  o->Y = p.y;
  o->ANGLE = p.angle;
  o->sheet = scene_sheet(scene, p.sheet);
  o->sheet_row = p.row;
  o->alpha = p.alpha;
  o->FF1 = p.ff1;
  o->ilist2 = {p.ilist[0], p.ilist[1], p.ilist[2], p.ilist[3]};
  o->rot = 0.0f;
  o->draw_x.assign(6, 0.0f);
  o->draw_y.assign(6, 0.0f);
  for (size_t i = 0; i < 4; ++i) o->draw_x[i] = p.draw_x[i];
  for (size_t i = 0; i < 2; ++i) o->draw_y[i] = p.draw_y[i];
  if (p.flip_when_right && o->X > 0.0f) o->flip_x = 1;
  return o;
}

// Everything a cloud piece does not carry keeps the scenery_piece defaults: kind EFX_ST_03_BG_01,
// projection mode 1, alpha 1 and ff1 0. The first draw sizes are fixed at 512 by 1024.
object_main* spawn_cloud_piece(object_scene& scene, const cloud_piece& c) {
  scenery_piece p;
  p.scale = c.scale;
  p.near_z = c.near_z;
  p.far_z = c.far_z;
  p.z = c.z;
  p.x = c.x;
  p.y = c.y;
  p.angle = c.angle;
  p.sheet = c.sheet_index;
  p.row = c.sheet_row;
  for (size_t i = 0; i < 4; ++i) p.ilist[i] = c.ilist[i];
  p.draw_x[0] = 512.0f;
  p.draw_x[1] = c.draw_w1;
  p.draw_y[0] = 1024.0f;
  p.draw_y[1] = c.draw_h1;
  p.flip_when_right = true;
  return spawn_scenery(scene, p);
}

// First grid: 10 depth layers c, 8 rows i in each and 2 sides k, 160 pieces in all. For c = 2 the
// row offset is ((22 % 13) + (6 % 7)) * 200 = 3000, so y = 3000 + 2048 i + 500 k.
void spawn_cloud_field(object_scene& scene) {
  for (int c = 0; c < 10; ++c) {
    const int o = 11 * c, b = 3 * c;
    for (int i = 0; i < 8; ++i) {
      for (int k = 0; k < 2; ++k) {
        const int m = 2 * k;
        // Value-initialised, so ilist[2] and angle stay zero.
        cloud_piece p{};
        p.scale = 2.0f;
        p.z = screen_depth + 512.0f + 666.667f * static_cast<float>(c) + 0.001f * static_cast<float>(k);
        // k = 0 puts the piece at x = -800 and k = 1 at +800. Only the right one is mirrored,
        // because flip_when_right is set.
        p.x = static_cast<float>((m - 1) * 800);
        p.y = static_cast<float>(((o % 13) + (b % 7)) * 200 + 2048 * i + 500 * k);
        p.sheet_index = 10;
        p.sheet_row = 0;
        p.ilist[0] = 2;
        p.ilist[1] = 8;
        p.ilist[3] = 3;
        p.near_z = -4000.0f;
        p.far_z = 6000.0f;
        p.draw_w1 = 2.0f;
        p.draw_h1 = 8.0f;
        spawn_cloud_piece(scene, p);
      }
    }
  }
  // Second grid: 4 layers e of 4 pieces j, all at x = 0, which is never greater than 0, so none
  // flip. The tilt follows j % 3, giving -0.05π, 0 and +0.05π around π/2, with j = 3 repeating
  // -0.05π.
  for (int e = 0; e < 4; ++e) {
    const int o = 11 * e, d = 3 * e;
    for (int j = 0; j < 4; ++j) {
      cloud_piece p{};
      p.scale = 1.5f;
      p.x = 0.0f;
      p.z = screen_depth + 640.0f + 2000.0f * static_cast<float>(e);
      p.y = static_cast<float>(((o % 13) + (d % 7)) * 200 + 1536 * j);
      p.sheet_index = 10;
      p.sheet_row = 1;
      p.angle = pi_f / 2.0f + static_cast<float>((j % 3) - 1) * 0.05f * pi_f;
      p.ilist[0] = 1;
      p.ilist[1] = 4;
      p.ilist[3] = 3;
      p.near_z = -4000.0f;
      p.far_z = 6000.0f;
      p.draw_w1 = 1.0f;
      p.draw_h1 = 4.0f;
      spawn_cloud_piece(scene, p);
    }
  }
}
