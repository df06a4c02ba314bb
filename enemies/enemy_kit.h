// The enemy kit: the one set-up form every enemy kind uses (a row of a table read by
// set_up_enemy) and the helpers the kinds share. How to add a kind: enemies/README.md.
#pragma once
#include <cstddef>

#include "core/dispatch.h"
#include "core/math.h"
#include "core/object.h"
#include "enemies/enemy_fire.h"
#include "enemies/enemy_frame.h"
#include "enemies/enemy_steer.h"
#include "objects/bullet_enemy.h"
#include "core/steering.h"
#include "play_state/game_main.h"

class object_map;

namespace enemy_kit {

// ---- play sound table entries the kinds use ----
constexpr int SE_BOMB_SHELL = 6;
constexpr int SE_BOMB_00 = 8;
constexpr int SE_BOMB_01 = 9;
constexpr int SE_BOMB_02 = 10;
constexpr int SE_RUMBLE_01 = 17;
constexpr int SE_SHOT_LASER = 25;
constexpr int SE_SHOT_GABON = 26;
constexpr int SE_SHOT_DOSIN = 27;
constexpr int SE_SHOT_DON = 28;
constexpr int SE_SHOT_DOSYU = 29;
constexpr int SE_SHOT_GUN = 32;
constexpr int SE_SHOT_MISSILE = 39;
constexpr int SE_THUNDER = 57;
constexpr int SE_METAL_03 = 68;
constexpr int SE_LASER_CHARGE = 76;

// ---- drop list entries ----
constexpr int DROP_HEART = 0;
constexpr int DROP_COIN = 1;
constexpr int DROP_MEDAL = 2;
constexpr int DROP_BOX = 8;

// The entry of the sheet-source list that mid-bosses and bosses draw from.
constexpr int BOSS_SHEET = 3;

// A row value that leaves the field as the creator (map, script or part spawner) set it.
constexpr int KEEP = -1;

// ---- the set-up form ----

enum class sheet_from {
  keep,   // as created
  none,   // drawn by its parts or not at all
  enemy,  // the play's enemy sheet
  boss,   // entry BOSS_SHEET of the sheet source
  stage,  // entry 0 of the sheet source: the stage's own enemy sheet
};
enum class gauge_from { none, zako, boss };

// The fixed set-up of one kind. Every field left at its default leaves the object's value
// as it was created; the kind's behaviour sets what depends on the place or the moment.
struct enemy_row {
  int spc = TK_NONE;
  const char* name = nullptr;  // null: unchanged
  int proj_mode = KEEP;
  float size = -1.0f;          // hit_r; below 0: unchanged
  bool size_at_depth = false;  // hit_r := size x PROJ (the behaviour sets PROJ first)
  int hit_flags = KEEP;
  int debris = KEEP;           // main_aux16: the debris look of its wreck
  sheet_from sheet = sheet_from::keep;
  int sheet_row = 0;
  // HP := hp + hp_per_r x R + hp_per_h x H + enemy_hp_bonus(hp_ref) (hp_ref below 1: none)
  int hp = KEEP;
  int hp_per_r = 0, hp_per_h = 0, hp_ref = 0;
  int score = KEEP;
  // Drops: set when hearts >= 0 (the rest of the ten entries are zero).
  int hearts = KEEP;
  int coins = 0, medals = 0, boxes = 0;
  int explosion_sound = KEEP;
  int kill_value = KEEP;       // gauge_value: what its kill adds to the rank and box gauges
  float push = -1.0f;          // push_step; below 0: unchanged
  gauge_from gauge = gauge_from::none;
  bool shadow = false;
};

// The row of `spc` in a table (null when it has none).
const enemy_row* find_row(const enemy_row* table, size_t n, int spc);
template <size_t N>
const enemy_row* find_row(const enemy_row (&table)[N], int spc) {
  return find_row(table, N, spc);
}

// The one set-up: STATE := LIVE, then the row's values in a fixed order (name, projection,
// size, hit flags, debris, sheet, HP, score, drops, explosion sound, kill value, push
// step), then its gauge and its shadow. Positions, depth, angles and parts stay with the
// behaviour. Without a row only STATE changes. The row used (or null).
template <size_t N>
const enemy_row* set_up_enemy(object_main& e, const enemy_env& env, const enemy_row (&table)[N]);
// The same with the row given (null: only STATE changes).
const enemy_row* set_up_enemy_with(object_main& e, const enemy_env& env, const enemy_row* row);

template <size_t N>
const enemy_row* set_up_enemy(object_main& e, const enemy_env& env, const enemy_row (&table)[N]) {
  return set_up_enemy_with(e, env, find_row(table, N, e.SPC));
}

// ---- depth, the play plane and the map ----

// How much larger world lengths are than screen lengths at depth z.
inline float proj_of(float z) { return (z - 1000.0f) / (360.0f * view_focal); }
inline float play_plane() { return screen_depth; }

// The map layer an enemy rides (its carrier), its depth (without one: the enemy's own less
// its offset) and its scroll speed (0 without one).
const object_map* carrier_map(const object_main& e);
float carrier_z(const object_main& e);
float carrier_yv(const object_main& e);
// A carrier that is gone counts as dead: its riders leave with it.
bool carrier_dead(const object_main& e);
// Z := the carrier's depth + ofs_z, PROJ from it.
void follow_carrier_depth(object_main& e);
// A flier placed by a map: its place carried from the layer's depth to the play plane
// (a layer at the camera's own depth counts as the play plane), kept in ofs_x, ofs_y.
void carry_from_map(object_main& e);
// The point (x, y) at the enemy's depth carried to the play plane.
inline void carry(const object_main& e, float x, float y, float& sx, float& sy) {
  project_to_screen(e, x, sx, sy, y, e.Z);
}
// The carrier's place carried to the play plane plus the placement offset (ofs_x, ofs_y):
// where a gun hung on a map layer stands.
void map_anchor(const object_main& e, float& x, float& y);
// The first map layer of the enemy's stage (null without one): the walls fliers bounce off.
const object_map* stage_wall_map(const object_main& e);
// Bounces a flier off the solid chips (codes below 192) of that layer, moving with the
// layer: a side wall throws XV back harder (-(XV + 0.5)); a floor or ceiling halves YV back
// and kicks a slow flier sideways by 3 (rand() % 2 picks the side); inside a wall it is
// pushed down. Nothing without a layer.
void bounce_off_walls(object_main& e);
// The play's scroll speeds (0 without a play).
float play_scroll_x(const object_main& e);
float play_scroll_y(const object_main& e);
// Darkens what lies deep below the play plane (full at the plane, dark at twice the
// stage's ground depth).
void fade_by_depth(object_main& e);
// The same for the big walkers, whose ground reaches deeper: dark at four times the depth.
void fade_by_depth_far(object_main& e);
// The scroll of the enemy's stage (its stage link's YV; 0 without one): ground objects
// that are not carried by a map layer move with it.
float stage_yv(const object_main& e);
inline bool in_view(const object_main& e, float x, float y, float margin) {
  return e.parent != nullptr && e.parent->is_out_of_view(x, y, margin) == 0;
}

// ---- rank ----

// The life of a normal enemy bullet: R x 5 + 120 frames.
inline int bullet_life(const enemy_env& env) { return env.R * 5 + 120; }
// What MHN Hard adds to a bullet's speed.
inline float hard_speed(const enemy_env& env) { return static_cast<float>(env.H * 4); }

// ---- motion ----

// value += clamp(target - value, -step, step)
inline void ease(float& value, float target, float step) {
  value += clamp_f(-step, target - value, step);
}
inline void turn_angle_to(object_main& e, float target, float step) {
  e.ANGLE = turn_toward_angle(e.ANGLE, target, step);
}
// Gone from the play (or never there): its parts leave with it.
inline bool is_gone(const object_chr* o) {
  return o == nullptr || o->STATE == GRAVE || o->STATE == EMPTY;
}
inline bool in_state(const object_chr* o, int state) { return o != nullptr && o->STATE == state; }
inline bool is_dead_or_gone(const object_chr* o) {
  return o == nullptr || o->STATE == DEATH || o->STATE == GRAVE || o->STATE == EMPTY;
}
// One steer_toward step on the enemy's X, Y, heading (turn) and SPEED, then XV, YV along
// the heading. brake_r <= 0: no slowing.
void steer(object_main& e, float tx, float ty, float turn_limit, float min_speed,
           float max_speed, float accel, float decel, float brake_r = -1.0f,
           float brake_f = 100.0f);

// Targets that swap sides on a beat: -1 while (cnt / n) is even, +1 while it is odd.
inline float alternate_sign(int cnt, int n) { return (cnt / n) % 2 == 0 ? -1.0f : 1.0f; }

// ---- phases many kinds share ----

// Where a placed flier holds station: 8 toward the centre from where it was placed.
inline float station_x(const object_main& e) { return e.ofs_x + 8.0f * sign_f(-e.ofs_x); }
// Beyond the play's reach (1524 across, 1024 down): GRAVE; true when it went.
bool grave_beyond_reach(object_main& e);
// One frame of leaving by the bottom: CNT + 1, facing turned down (0.01 a frame), the speed
// limit eased up to 16 and a steer for (x, 2560).
void head_off_downward(object_main& e, float& top_speed, float x);
// One frame of a fighting sway about (base_x, base_y): facing turned toward the player by
// turn_step, the speed limit eased to 8, steering for base_x -+128 (switching every 110
// frames, kept within 360 of the centre) and base_y +0/+64 (switching every 100 frames).
void fight_sway(object_main& e, const enemy_env& env, float& top_speed, float turn_step,
                float base_x, float base_y);
// A big body's entry: not climbing or sinking, speed (and its limit) 4, heading up the
// screen (1.5 pi), which it remembers in `turn`, drawn along it.
void start_big_body(object_main& e, float& top_speed);
// One frame of a big body finding its fighting depth t: ZV eased toward t by at most 0.1 a
// frame within 8 a frame, never deeper than `deepest` nor nearer than `nearest`, slowed
// within 64 of t. Once CNT has reached `min_cnt` and it is within 8 of t it settles there
// and fights: MODE 1 from CNT 0, ZV 0, Z t, its fire counter at -120. True when it settled.
bool settle_to_depth(object_main& e, float t, float deepest, float nearest, int min_cnt);
// One frame of holding depth d while fighting: ZV eased toward d by at most 0.5 a frame
// within 15 a frame, stopped beyond d when `no_deeper`, slowed within 16 of d.
void hold_depth(object_main& e, float d, bool no_deeper = false);
// One frame of a big body leaving by the bottom (head_off_downward toward x 0), its depth
// scale following; beyond 872 screen lengths of the centre it goes to its grave. True when
// it went.
bool leave_downward(object_main& e, float& top_speed);
// One frame of a big body swooping up into the screen: CNT + 1, the speed limit eased up to
// 12, a braking steer for (tx, ty); while it is still below turn_y it turns back toward its
// remembered heading `turn` (0.1 a frame), above it toward facing down (0.03 a frame).
void swoop_up(object_main& e, float& top_speed, float tx, float ty, float turn_y);
// Two rings 20 frames apart in every 180 frames of the fire counter (its sign at 1 for 60
// frames, the rings at 60 and 80, `muzzle` ahead), the second wider and turned a half step
// more; `volleys` counts the rings of the cycle.
void fire_double_rings(object_main& e, const enemy_env& env, float muzzle, int& volleys,
                       int sound_id);
// A ring of n serpent bullets (EB_092) from (mx, my), just nearer than the enemy, speed 4:
// they curl by curl_turn a frame for curl_frames frames, then home on its target (0.1 a
// frame, accelerating 0.1 up to top_speed) until frame 110.
void fire_serpents(object_main& e, float mx, float my, int n, int curl_frames, float curl_turn,
                   float top_speed);
// One frame of a part hung behind or ahead of its owner waiting and then bursting with it:
// when the owner dies it goes to MODE 99 from CNT 0 with hit_flags `flags`; in MODE 99
// (from that frame on) it counts, shines as the wreck and bursts (DEATH) at CNT 361.
void burst_with_owner(object_main& e, const object_main& owner, int flags);
// One frame of a part waiting for its owner (null: it waits on) to leave MODE 0: CNT + 1;
// once the owner has, it wakes: MODE 1 from CNT 0, its fire counter at `first_count`,
// taking hits (hit_flags 1). True in the frame it wakes.
bool wake_with_owner(object_main& e, const object_main* owner, int first_count);
// One frame of a part waiting for its owner (null: it waits on) to reach MODE 1: CNT + 1,
// then MODE 1 from CNT 0. True in the frame it starts.
bool start_with_owner(object_main& e, const object_main* owner);
// One frame of a part riding its owner (none: it stays), s its side by flip_x: it faces as
// the owner and stands at (dx, dy) mirrored from it, dz behind it in depth; it dies
// (DEATH) with its owner and goes (GRAVE) when the owner is gone.
void ride_mirrored(object_main& e, const object_main* owner, float dx, float dy, float dz);
// One frame of a craft rising out of the ground to hover at depth zt: from CNT 121 on ZV
// eases toward zt by at most 0.5 a frame within 12 a frame, never toward the camera past
// zt, slowed within 64 of it; within 8 of it (from CNT 121) it stops there: MODE 1 from CNT
// 0. True in the frame it stops.
bool rise_to_hover(object_main& e, float zt);
// A part goes with its owner: GRAVE while LIVE once the owner is gone or in its grave.
void grave_with_owner(object_main& e, const object_main* owner);
// One frame of a broken-off part drifting away (drift_broken_part): CNT + 1, DEATH at
// CNT >= last.
void drift_off(object_main& e, float sink, int last);

// The burst of a big wreck's first death frame: shells and fire round it, a big flash,
// the screen distortion and a shake for 16 frames, its explosion sound. One shell flies
// for every `shell_step` of its size, two more besides.
void wreck_burst(object_main& e, float shell_step = 32.0f);

// One frame of a segment of a plume fanned out from its owner (a tail's or a shoulder's
// feathers); the sway phase goes on by 0.06. A tail segment sways by 0.1 about `base`, the
// more the further it is from the middle one (`index`, the middle at `half`; the middle
// keeps still), rooted 20 behind the owner. A side segment (its side by flip_x) sways by
// 0.5 about base - 0.35 pi, mirrored, rooted at angle draw_x[0] and distance draw_y[0]
// from the owner. It stands 184 x SCALE back from its root along its heading, at the
// owner's depth plus ofs_z, and breaks off (start_break_off at 4) when the owner is dying.
void sway_plume_segment(object_main& e, const object_main& owner, bool tail, int index,
                        int half, float base, float& phase, float& sway);

// ---- the sides of mirrored parts ----

// +1 or -1 by flip_x.
inline float side_sign(const object_chr& e) { return static_cast<float>(2 * e.flip_x - 1); }
// The mirrored offset: (dx, dy) in polar form (a, d) placed at d along
// facing - (pi/2 + a) x s from (rx, ry).
void mirrored_point(float rx, float ry, float facing, float s, float dx, float dy, float& x,
                    float& y);
// The same as a sign/muzzle angle offset (relative to ANGLE) and distance.
void mirrored_offset(float s, float dx, float dy, float& offset, float& dist);
// One frame of a limb swinging on a joint of its owner, s its side: the swing phase goes
// on by 0.03, the swing is cos(phase) x 0.2 x s and the limb faces the owner's heading
// plus the swing. The joint stands at (joint_x, joint_y) mirrored from the owner, the limb at
// (limb_x, limb_y) mirrored from the joint along its own heading, at the owner's depth plus
// ofs_z. When the owner is dying it breaks off (start_break_off at 8) and no longer
// takes hits.
void swing_on_joint(object_main& e, const object_main& owner, float s, float& phase,
                    float& swing, float joint_x, float joint_y, float limb_x, float limb_y);
// A part fixed to its owner faces as the owner (drawn along it) and flashes with it.
void face_as_owner(object_main& e, const object_main& owner);
// It stands `dist` behind its owner along the owner's heading, ofs_z behind it in depth.
void place_behind_owner(object_main& e, const object_main& owner, float dist);
// One frame of a limb on its owner's joint after its own work: swing_on_joint while the
// owner is there and the limb holds (not MODE 99); once broken off it drifts (drift_off at
// 0.02, DEATH at CNT 121); it goes with its owner (grave_with_owner).
void limb_on_joint(object_main& e, const object_main* owner, float s, float& phase,
                   float& swing, float joint_x, float joint_y, float limb_x, float limb_y);
// One frame of a stiff part (a wing, a tail) hung on its owner, s its side: it faces as
// the owner and stands at (dx, dy) mirrored from it, 0.1 behind it in depth. When the
// owner is dying it flies off (MODE 99 from CNT 0, heading away from the owner at 8,
// rising by 2 a frame, spinning 0.002..0.011 a frame either way); when the owner is gone,
// GRAVE.
void hang_on_owner(object_main& e, const object_main* owner, float s, float dx, float dy);

// ---- a flying machine's front gun and laser guns ----

// A front gun's wait: MODE 0 until its owner fights, MODE 1 for 2160 frames more, then
// MODE 2; CNT counts each. True in the frames of MODE 2 (not the frame it gets there),
// when it fires.
bool front_gun_ready(object_main& e, const object_main& owner);
// Its aimed fans (fire counter + 1): the sign at 1 of every 120 frames, at 60
// (R/20) x 2 + H x hard_rows + 3 rows of R/20 + 1 bullets, 0.6 apart.
void fire_front_gun_fans(object_main& e, const enemy_env& env, int hard_rows);
// The gun rides `ahead` in front of its owner along the owner's heading, just nearer
// (0.1), on the wreck too: when the owner dies it takes hits (MODE 99 from CNT 0), the
// frames after that it counts and shines as the wreck, and it bursts (DEATH) at CNT 361.
void ride_ahead_of_owner(object_main& e, const object_main& owner, float ahead);

// Work fields of a laser gun.
struct laser_gun_work {
  std::vector<work_value>& laser;  // plist1: its live laser bar, or nothing
  explicit laser_gun_work(object_main& e) : laser(e.next_parts()) {}
};
// Ends its bar (LIVE or not yet started).
void end_gun_laser(object_main& e);
// One frame of a laser gun charging (fire counter + 1): its sign at 1 for 120 frames, the
// charge sound every 8 frames of 2..99 (of 240), and past 120 the laser (SE_THUNDER, a bar
// held `dist` off its heading at `off`), MODE 2 from CNT 0.
void charge_gun_laser(object_main& e, float off, float dist);

// ---- set-up pieces ----

inline void set_hp(object_main& e, int v) {
  e.hp_max = v;
  e.hp = v;
}
void set_drops(object_main& e, int hearts, int coins, int medals = 0, int boxes = 0);
// The play's enemy sheet at `row` (no sheet without a play).
void use_enemy_sheet(object_main& e, int row);
// Parts of the given kinds and set indices, in that order, linked in next_parts() (a part
// the pool cannot give stays a null entry).
void spawn_parts(object_main& e, const int* kinds, const int* index, size_t n);
template <size_t N>
void spawn_parts(object_main& e, const int (&kinds)[N], const int (&index)[N]) {
  spawn_parts(e, kinds, index, N);
}
// `count` segments of `kind` (set indices 0..count-1), seg_count() := count.
void spawn_chain(object_main& e, int kind, int count);

// ---- walking legs ----

// A leg's knee from its hip (hip_x, hip_y) and its foot (the enemy), both limbs 2 x half
// long: the crossing on the far side when bend > 0, else the near one; the foot faces
// away from the knee and is drawn along that.
void place_knee(object_main& e, float hip_x, float hip_y, float half, float bend,
                float& knee_x, float& knee_y);
// One frame of a walking leg's gait; `step` is the step group the body moves now, `group`
// the leg's own, `touches` the frames it has lain on its rest point (tx, ty). MODE 0: it
// stands until its group steps; MODE 1: it strides toward the point by at most max_step
// a frame, until it lies on it or the other group steps; MODE 2: it stands until the step
// leaves its group, then MODE 0 again. CNT counts the frames of each.
void leg_gait(object_main& e, int step, int group, int& touches, float tx, float ty,
              float max_step);

// ---- sound ----

inline void sound(const object_main& e, int id) { enemy_play_sound(e, id, 1.0f); }

// ---- single bullets and carried muzzle rings ----

// One bullet of `kind` from (x, y) at `angle` and `speed`, waiting `delay` frames, `look` its
// behaviour's parameter; null (nothing launched) when the pool is full.
object_main* fire_one(object_main& e, int kind, float x, float y, float angle, float speed,
                      int delay = 0, int look = 0);
// A ring of rows x columns EB_NORMAL (look 4) from the muzzle `dist` off the heading at
// `off`, carried from the enemy's depth to the play plane, turned by `aim`; each column 1
// faster than the one before. The sound plays before the launch.
// The muzzle `dist` off the heading at `off` (muzzle_point), carried from the enemy's depth
// to the play plane.
void carried_muzzle(const object_main& e, float off, float dist, float& x, float& y);
void fire_carried_ring(object_main& e, float off, float dist, int sound_id, float aim, int rows,
                       int columns, float speed);

// ---- a steered craft's frame and wreck ----

// One frame of a craft flying its course: drawn along its heading, kept apart from the
// other enemies, moved by XV, YV.
void fly_apart(object_main& e);
// A craft's wreck frame: the long burning fall (180 frames, no shell, shaking 4) and the
// revenge volley of `level`.
void craft_wreck(object_main& e, int level);

// ---- the big bosses that swoop up from below and fight near the play plane ----

// Its set-up before its parts: below the screen at (0, 1024), 256 nearer than the plane,
// the row's values (set_up_enemy_with), and itself as the root its parts find (plist2[0]).
void place_swooping_boss(object_main& e, const enemy_env& env, const enemy_row* row);
// One frame of its entry: swoop_up toward (0, -320), turning back below 128; from CNT 120
// it settles 16 behind the plane, never deeper than 64 above the ground, and takes hits
// once settled.
void swoop_in_and_settle(object_main& e, float& top_speed);
// One frame of its fight near the plane: CNT + 1, facing turned toward the player (0.002),
// kept within 192 of the centre, the speed limit eased to 2, steering for the player's x
// -+128 (switching every 110 frames, within 360 of the centre) and y -350/-286 (every 100
// frames), holding depth 16 behind the plane.
void near_plane_fight(object_main& e, const enemy_env& env, float& top_speed);

// ---- arm pods and the laser guns they carry ----

// One frame of an arm pod hung on its body, s its side: it faces as the body and stands at
// (dx, dy) mirrored from it, 0.5 behind it in depth; when the body is dying it breaks off
// (start_break_off at 8) and takes no more hits.
void hang_pod(object_main& e, const object_main& body, float s, float dx, float dy);
// One frame of a laser gun mounted on its pod, s its side: it faces as the pod and stands at
// (dx, dy) mirrored from it, just nearer (0.1); it ends its laser and dies with the pod.
void ride_pod(object_main& e, const object_main& pod, float s, float dx, float dy);
// One frame of a laser gun after firing (MODE 2): CNT + 1; after 180 frames its laser ends
// and it charges again (MODE 1 from CNT 0, its fire counter at -120).
void cool_gun_laser(object_main& e);

// ---- a big body moving in depth ----

// One frame of a big body's move by XV, YV and ZV; while it leaves (MODE 99) its depth
// scale follows, and beyond 872 screen lengths of the centre it goes to its grave.
void fly_in_depth(object_main& e);

// ---- riders of a map layer ----

// A rider below the screen (y beyond 616) goes to its grave; so does one whose layer is
// gone, its CNT cleared.
void leave_with_map(object_main& e);

// ---- a big body coming down from above ----

// Its entry: not climbing or sinking, speed (and its limit) 4, heading down the screen
// (pi/2), which it remembers in `turn`, drawn along it.
void start_big_body_down(object_main& e, float& top_speed);

}  // namespace enemy_kit

// ---- shared pieces of the stage-1 to stage-3 kinds and the winged bodies: wrecks that
// fire back, quiet deaths, a winged body's set-up and fight phases ----
namespace enemy_kit {

// A wreck's frame that also fires its revenge bullets (every frame of its DEATH).
void explode_and_fire_back(object_main& e, explosion_params rec, int revenge_level);
// A part that leaves no wreck: it lingers `frames` frames of its DEATH, then is gone.
void vanish_after(object_main& e, int frames);

// A winged body's set-up once placed: its row, its hip and its two shoulders (sets 0 and
// 1) in that order, no fights finished yet, and its entry.
template <size_t N>
void set_up_winged_body(object_main& e, const enemy_env& env, const enemy_row (&table)[N],
                        int hip_kind, int shoulder_kind, int& fights, float& top_speed) {
  set_up_enemy(e, env, table);
  spawn_parts(e, {hip_kind, shoulder_kind, shoulder_kind}, {0, 0, 1});
  fights = 0;
  start_big_body(e, top_speed);
}
// A body's set-up with a chain of `count` segments of `kind` hung on it.
template <size_t N>
void set_up_with_chain(object_main& e, const enemy_env& env, const enemy_row (&table)[N],
                       int kind, int count) {
  set_up_enemy(e, env, table);
  spawn_chain(e, kind, count);
}
// A body's set-up with its parts of the given kinds and set indices (spawn_parts).
template <size_t N, size_t M>
void set_up_with_parts(object_main& e, const enemy_env& env, const enemy_row (&table)[N],
                       const int (&kinds)[M], const int (&index)[M]) {
  set_up_enemy(e, env, table);
  spawn_parts(e, kinds, index);
}
// A limb's set-up: its row, the owner's mode it last saw (0), then its chain of segments.
template <size_t N>
void set_up_limb(object_main& e, const enemy_env& env, const enemy_row (&table)[N],
                 int& owner_mode, int kind, int count) {
  set_up_enemy(e, env, table);
  owner_mode = 0;
  spawn_chain(e, kind, count);
}
// A limb waiting on its owner: woken with its guns 120 frames late, it notes the owner's
// mode.
void wake_limb(object_main& e, const object_main* owner, int& owner_mode);
// A part whose owner is gone or in its grave goes to its grave too. True when it went.
bool gone_with_owner(object_main& e, const object_main* owner);

// The same for an owner gone or in its grave, or never made (is_gone).
bool grave_if_owner_gone(object_main& e, const object_main* owner);

// Where a segment stands in a plume: its index and the chain's middle; a fanned plume
// (a tail) counts its segments out from the middle, an arm from its root.
struct plume_place {
  bool fanned;
  int index;
  int half;
  int from_root;
  plume_place(object_main& e, bool fanned_plume);
};
// A plume segment's set-up: its row, its base angle from the heading its maker gave (the
// break-off direction later), its sway phase 0.15 on from the segment before.
template <size_t N>
void set_up_plume_segment(object_main& e, const enemy_env& env, const enemy_row (&table)[N],
                          const plume_place& p, float& base, float& sway_phase) {
  set_up_enemy(e, env, table);
  base = e.turn;
  sway_phase = static_cast<float>(p.from_root) * 0.15f;
}
// A plume segment's frame after its own waking: a light running along the plume, its
// sway on the owner, drifting and fading once broken off (MODE 99; counting those frames
// when `count_broken`), and going with its owner.
void plume_segment_frame(object_main& e, const object_main* owner, const plume_place& p,
                         float& base, float& sway_phase, float& sway, bool count_broken);

// A fight phase lasts 600 frames: then the next phase starts from a fresh count, its guns
// 120 frames late. True on the frame it ends.
bool fight_phase_over(object_main& e, int next_mode);
// A winged body's fight after its entry: MODE 1 swaying about the player's x and
// near_sway_y at depth near_z, MODE 2 swaying about (0, -160) at depth deep_z (no deeper),
// 600 frames each; after `rounds` of both it leaves by the bottom in leave_mode.
struct winged_fight {
  float near_sway_y;
  float near_z;
  float deep_z;
  int rounds;
  int leave_mode;
};
// One frame of that fight; `fire(deep)` fires its guns in MODE 1 (false) and 2 (true).
// False when it left for its grave (nothing more to do this frame).
template <class Fire>
bool winged_body_fight(object_main& e, const enemy_env& env, const winged_fight& f,
                       float& top_speed, int& rounds_done, Fire fire) {
  if (e.MODE == 1) {
    e.CNT += 1;
    fight_sway(e, env, top_speed, 0.002f, env.player_x, f.near_sway_y);
    hold_depth(e, f.near_z);
    fire(false);
    fight_phase_over(e, 2);
  } else if (e.MODE == 2) {
    e.CNT += 1;
    fight_sway(e, env, top_speed, 0.002f, 0.0f, -160.0f);
    hold_depth(e, f.deep_z, true);
    fire(true);
    if (fight_phase_over(e, 1)) {
      rounds_done += 1;
      if (rounds_done >= f.rounds) e.MODE = f.leave_mode;
    }
  } else if (e.MODE == f.leave_mode) {
    if (leave_downward(e, top_speed)) return false;
  }
  return true;
}
// One frame of flying by its velocity, depth included.
inline void fly_by_velocity(object_main& e) {
  e.X += e.XV;
  e.Y += e.YV;
  e.Z += e.ZV;
}
// A stage boss's death: the stage-clear jingle with its long destruction.
void destroy_stage_boss(object_main& boss);
// start_mode (a phase from a fresh count) is the core's, core/object.h.
// A gun's cycle of `interval` frames: its sign (at the muzzle `dist` ahead, `lead` frames
// long) at the cycle's step 1, and true `lead` frames later, when its volley is due.
bool signed_volley_due(object_main& e, int interval, float dist, int lead, float sign_size);
// A pair of guns at (+-dx, dy) below a flier facing down: the angle offset from its facing
// (the other gun's is its negative) and the distance.
void twin_gun_place(float dx, float dy, float& offset, float& dist);
// The signs of such a pair, at +offset first.
void show_twin_signs(object_main& e, float offset, float dist, int frames, float size);
// A flier's arrival at depth zt: it moves by ZV, and once within 8 of zt from frame
// min_cnt on it lies there, hittable, in MODE 1. True on arrival.
bool arrive_at_depth(object_main& e, float zt, int min_cnt);
// A flier gliding to depth zt: from frame `start` on ZV eases toward it by at most `step` a
// frame, slowed within 64 of it, until its arrival (arrive_at_depth).
bool glide_to_depth(object_main& e, float zt, float step, int start, int min_cnt);
// A ground piece riding its layer down; gone below the screen or with the layer.
void ride_carrier_down(object_main& e);
// A ground turret's wreck: drawn as `cell`, just behind its layer, lit white, falling to the
// bottom of the screen with `shake` frames of shaking.
void carried_turret_wreck(object_main& e, int cell, int shake);
// A big flier's wreck: its first frame (its wreck cell, lit white, its burst, then MODE 1
// from a fresh count) ...
void start_big_wreck(object_main& e);
// ... then every frame of MODE 1: it turns up the screen and slows to 2, and from frame
// `leave_at` on makes for height leave_y at speed leave_speed.
void drift_wreck_away(object_main& e, float& top_speed, int leave_at, float leave_speed,
                      float leave_y);
// A gun mounted on an owner: waiting for it in MODE 0 (start_with_owner), then counting
// its frames and calling `fire()` every frame of MODE 1.
template <class Fire>
void mounted_gun_frame(object_main& e, const object_main* owner, Fire fire) {
  if (e.MODE == 0) {
    start_with_owner(e, owner);
  } else if (e.MODE == 1) {
    e.CNT += 1;
    fire();
  }
}
// A volley of n missiles (launch_missiles) from its muzzle at (offset, dist), with their
// sound.
void fire_missiles_from(object_main& e, float offset, float dist, int n, float spread,
                        float speed);
// One frame of a flier kept apart from the others, flying by its velocity in the plane.
void push_apart_and_fly(object_main& e);

// Missiles. The bullet riding a missile from its set-up on, which is what hurts the player
// on contact.
void ride_contact_bullet(object_main& e);
// A missile's look each frame: drawn along its heading, its flame cycling, and hittable
// only near the play plane.
void missile_look(object_main& e);
// A puff of effect `kind` 16 behind it (toward the angle `back`), just in front of it in
// depth (a play is needed).
void trail_puff(object_main& e, int kind, float back);
// Its depth scale, and its grave once it is beyond the view's sides (by 128) or beyond
// reach_y up or down, both scaled by depth.
void grave_out_of_view(object_main& e, float reach_y);
// A shot-down missile: its bang and a fire blast at a random turn, then its grave.
// `proj_mode` for the blast, or KEEP.
void burst_missile(object_main& e, int proj_mode);

}  // namespace enemy_kit

// ---- a flier setting off for its start point ----
namespace enemy_kit {

// It sets off toward its start point (ofs_x, ofs_y) at `speed`, which is also its speed
// limit, neither climbing nor sinking.
void set_off_for_start(object_main& e, float& top_speed, float speed);
// The same at 8, facing down the screen (pi/2) and drawn along it.
void set_off_down_for_start(object_main& e, float& top_speed);
// A ground gun's volley starts from its own place carried to the play plane: true, with
// its sound played, when that place is within `margin` of the view.
bool volley_from_carried_place(object_main& e, volley_plan& v, float margin, int sound_id);

}  // namespace enemy_kit

// ---- parts leaving a dying owner, and the missile fan (TK_ST_01_019, which the stage-1
// mid-boss's and boss's wings and shoulders and several later kinds fire) ----

// A fan of n TK_ST_01_019 missiles from (x, y): missile i faces
// ((1 - n) / 2 + i) x spread - the launcher's ANGLE and flies at speed.
void launch_missiles(object_main& launcher, float x, float y, int n, float spread, float speed);
// A part leaving its dying owner: MODE 99, the direction away from the owner in `turn`, a
// spin of +-(2..11) x 0.001 in FT4 (two draws: the size, then the sign, an even draw
// spinning it negative), SPEED := speed, ZV := 0.
void start_break_off(object_main& part, const object_main& owner, float speed);
// One frame of a broken-off part drifting away: heading `turn`, slowing, sinking by `sink`
// more each frame and spinning by FT4.
void drift_broken_part(object_main& part, float sink);
