// How enemies fire: the fire-counter timing, muzzle points, launching one bullet through a
// launch record, aimed fans and rings, and the revenge volley of a dying wreck. The sign
// shown before a volley is show_shot_sign (objects/efx.h).
#pragma once
#include <cstddef>
#include <vector>

#include "core/object.h"
#include "objects/bullet_launch.h"

// clamp_int(61, base - R x rank_cut / 100 - H x hard_cut, 65535), integer division.
int fire_interval(int base, int R, int rank_cut, int H, int hard_cut);
// The sign frame: counter >= 1 and counter mod interval = 1.
bool shot_sign_due(int counter, int interval);
// The volley frame: counter >= 1 and counter mod interval = lead.
bool volley_due(int counter, int interval, int lead);

// The enemy's position plus `distance` along its ANGLE + `offset_angle`.
void muzzle_point(const object_main& e, float offset_angle, float distance, float& x, float& y);

// Creates one enemy bullet of the kind and launches it with the record; null (nothing
// launched) when the pool is full.
object_main* launch_enemy_bullet(object_main& e, int bullet_kind, const bullet_launch& rec);

// A laser bar held by the enemy that fires it: it starts at (x, y) along the enemy's ANGLE,
// then keeps itself `attach_dist` from the enemy at `attach_angle` off its heading, turned by
// `turn` against it, `links` links long and `width` wide. The caller keeps the bar in its
// own work list and ends it itself.
struct laser_bar_plan {
  float x = 0.0f;
  float y = 0.0f;
  int links = 14;
  float width = 2.0f;
  float attach_angle = 0.0f;
  float attach_dist = 0.0f;
  float turn = 0.0f;
};
object_main* launch_laser_bar(object_main& e, const laser_bar_plan& plan);

// Which held laser bars their holder ends: only a LIVE one; one LIVE or not yet started
// (SET); or any not yet gone (neither EMPTY nor GRAVE).
enum class bar_end { live, live_or_set, not_gone };
// Ends the laser bars a holder keeps in held[first, last) (clipped to the list): a bar in a
// state `which` names goes to DEATH, and every entry of the range is emptied.
void end_laser_bar(std::vector<work_value>& held, bar_end which, size_t first = 0,
                   size_t last = 1);

// A volley laid out as rows x columns, launched in row-major order. Bullet (i, j) flies at
// row_angle(i) + j x angle_step with speed + i x row_speed_step + j x speed_step and waits
// j x delay_step frames. A fan centres its rows on the aim (row i at
// aim + ((1 - rows) x 0.5 + i) x spread); a ring spreads them round it (row i at
// 2 pi x i / rows + aim).
struct volley_plan {
  int bullet_kind = 0;  // EB_NORMAL
  float x = 0.0f;
  float y = 0.0f;
  float aim = 0.0f;     // the fan's centre, or the ring's turn
  int rows = 1;
  int columns = 1;
  bool ring = false;
  float spread = 0.0f;  // fans only
  float speed = 0.0f;
  float speed_step = 0.0f;      // per column
  float row_speed_step = 0.0f;  // per row
  float angle_step = 0.0f;      // per column
  int delay_step = 0;
  int look = 0;
  int life = -1;        // below 0: the launch's 960 stays
  // Drawn additively without a launch glow (FF2) and carried down by the scroll (FF3).
  bool glow_and_scroll = false;
  // Carried down by the scroll alone (FF3), drawn as launched.
  bool rides_scroll = false;
  // The map layer a wall-stopped bullet keeps inside (link2); null: none.
  object_chr* carrier = nullptr;
};
// Launches the volley; a bullet the pool cannot give is skipped. The number launched.
int fire_volley(object_main& e, const volley_plan& v);

// The MHN revenge volley of a wreck in its burning phase; call every DEATH frame right
// after explode_enemy. level 0..3: (2 level + 1) directions of (level / 2 + 1) bullets.
void fire_revenge_bullets(object_main& e, int level);
