/*
 * Builds enemy sub-parts from a table of per-kind set-ups. spawn_enemy_part asks the caller's
 * game_main for a new ENEMY object, links it to its owner and copies the owner's position. When
 * part_rows has a row for the kind, apply_row then copies flagged fields from the caller and
 * writes hit size, health, score, drops, sheet, mirror, root list and depth, and it runs the row's
 * extra function last. Extra functions lay parts out by index (fans, rings, limbs) or build
 * chains, where each segment calls spawn_enemy_part again with itself as caller and owner until
 * seg_index reaches seg_count. Rows are found through a kind-indexed table built on first lookup,
 * and hp is filled from hp_max only after the row and its extra have run.
 */
#include "enemies/enemy_parts.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cmath>

#include "core/math.h"
#include "core/random.h"
#include "enemies/enemy_attach.h"
#include "enemies/enemy_frame.h"
#include "play_state/game_main.h"

namespace {

// NaN marks a row field as not given, so every real number, 0.0 included, stays usable as a value;
// given() is the only test, since NaN never compares equal to anything.
constexpr float UNSET = __builtin_nanf("");
bool given(float v) { return !std::isnan(v); }

// base + per_i x i + per_id x (ID mod id_mod), ID being the part's own serial.
struct lin {
  float base = 0.0f;
  float per_i = 0.0f;
  float per_id = 0.0f;
  // Must be non-zero, since at() takes the ID modulo it; the default 128 keeps the ID term below
  // 128 x per_id.
  int id_mod = 128;
  // Example: {-2, 0, -0.001, 32} for a part with ID 70 gives -2 + 0 - 0.001 x (70 % 32 = 6) =
  // -2.006.
  float at(int i, int id) const {
    return base + per_i * static_cast<float>(i) + per_id * static_cast<float>(id % id_mod);
  }
};

// offset: depth_offset := d, Z := caller Z + caller depth_offset (the caller's own depth).
// absolute: depth_offset := d, Z := caller Z + z.  unset: depth_offset := d, Z untouched.
enum class depth_from : uint8_t { offset, absolute, unset };
// Where apply_row takes the part's sheet from: the game's common enemy sheet, enemy_stage_sheet
// with the row's sheet_index, the caller's sheet, or nowhere (left as created).
enum class part_sheet_from : uint8_t { none, common, stage, caller };
// Source of flip_x: e (the index parity), i (the index itself), the caller's flip_x, or none (left
// as created).
enum class mirror_from : uint8_t { none, e, i, caller };
// The root list: [caller's 0], [caller's 0, 1], [0, 1, none], [0, none, none], [0, itself].
enum class root_from : uint8_t { none, c0, c01, c01n, c0nn, self };

// Health rule read by apply_row: base, plus enemy_hp_bonus(caller, ref) when ref >= 0, plus hard x
// env.H, loop x env.L and per_i x index, clamped to int. When set is false, hp_max stays as
// create_main made it, which differs from hp(0), which writes zero.
struct hp_rule {
  bool set = false;
  int base = 0;
  int ref = -1;  // the reference of the loop bonus; -1: no bonus
  int hard = 0;  // x the MHN flag
  int loop = 0;  // x the loop number
  // Added once per unit of the spawn index; a negative value gives later indexes a lower hp_max.
  int per_i = 0;
};
// Rule without loop or per-index terms; hp(1000000) is a bare base with no bonus and no hard term.
constexpr hp_rule hp(int base, int ref = -1, int hard = 0) { return {true, base, ref, hard, 0, 0}; }
// Rule with no hard term. Example: hp_loop(3000, 3000, 1000, -500) at index 2 gives 3000 +
// enemy_hp_bonus(caller, 3000) + 1000 x env.L - 1000.
constexpr hp_rule hp_loop(int base, int ref, int loop, int per_i = 0) {
  return {true, base, ref, 0, loop, per_i};
}

// apply_row tests these bits one by one, and any mix may be set. Each CP_ bit copies the caller's
// field of that name (CP_CARRIER copies link2, CP_GROUP copies GROUP, CP_PAIR up to the first two
// mlist1 entries). The other bits write a fixed value or the index onto the part.
enum part_flags : unsigned {
  CP_CARRIER = 1u << 0,
  CP_SCALE = 1u << 1,
  CP_FT9 = 1u << 2,
  CP_FT7 = 1u << 3,
  CP_FT2 = 1u << 4,
  CP_GROUP = 1u << 5,
  CP_PAIR = 1u << 6,
  FF1_I = 1u << 7,       // FF1 := i
  SEG_I = 1u << 8,       // seg_index := i
  RECORD = 1u << 9,      // one zeroed leg record
  PROJECTED = 1u << 10,  // drawn in perspective (proj_mode 1)
  NO_ANGLE = 1u << 11,   // ANGLE not taken from the owner
  HIT4 = 1u << 12,       // hit mask 4 (shielded)
};

// What an extra function sees: the part being set up, the caller it copies from, the index i given
// to spawn_enemy_part, e = i % 2, and the environment read from the caller. It holds references,
// so it must not outlive the spawn_enemy_part call that builds it.
struct spawn_ctx {
  object_main& part;
  object_main& caller;
  int i;
  int e;
  const enemy_env& env;
};
using extra_fn = void (*)(const spawn_ctx&);

// One kind's set-up. A field at -1 or UNSET, a none enum or hp.set false leaves the part's own
// value alone. size, push, score, drops, sound and the depth term d are written for every row.
struct part_row {
  int kind;
  int also_kind = -1;  // a second kind with the same set-up
  depth_from depth = depth_from::offset;
  // Gives ofs_z under every depth mode, evaluated at (i, part ID).
  lin d{};
  // Added to the caller's Z, and only under depth_from::absolute.
  lin z{};
  // Becomes hit_r.
  float size = 0.0f;
  // Becomes push_step.
  float push = 0.0f;
  hp_rule hp{};
  int score = 0;
  // Copied into the part's drops slots 0 to 2.
  std::array<int, 3> drops{};
  // Becomes explosion_sound.
  int sound = 0;
  part_sheet_from sheet = part_sheet_from::none;
  // Read only when sheet is part_sheet_from::stage.
  int sheet_index = 0;
  int row = -1;    // -1: left as it is
  int frame = -1;  // -1: left as it is
  mirror_from mirror = mirror_from::none;
  root_from root = root_from::none;
  unsigned flags = 0;
  // Replaces the ANGLE otherwise copied from the caller; ignored when NO_ANGLE is set.
  float angle = UNSET;
  float ft1 = UNSET;
  float ft3 = UNSET;
  float ft4 = UNSET;
  float ft8 = UNSET;
  float speed = UNSET;
  // Only mount_x is tested; when it is given, both values become ofs_x and ofs_y, so mount_y must
  // be given with it.
  float mount_x = UNSET, mount_y = UNSET;
  // Stored in aux1 and aux2 under the same rule: only mount2_x is tested.
  float mount2_x = UNSET, mount2_y = UNSET;
  // Only the first entry is tested; all four are then written, as draw_x {x0, x1} and draw_y {y0,
  // y1}.
  std::array<float, 4> points{UNSET, UNSET, UNSET, UNSET};  // (x0, y0), (x1, y1)
  // Runs last in apply_row, so it can overwrite anything the row set, and it may spawn further
  // parts.
  extra_fn extra = nullptr;
};

constexpr float PI = pi_f;

// ---- chains ----

object_main* spawn_next(const spawn_ctx& c) {
  // Spawns the next segment with this part as both caller and owner, of the same kind (SPC) at
  // index 0, so the row runs again for it, copying from this one. The guard ends the recursion
  // once seg_index reaches seg_count; it returns the new part, or null at the end.
  object_main& p = c.part;
  if (p.seg_index() < p.seg_count()) return spawn_enemy_part(p, &p, p.SPC, 0);
  return nullptr;
}

// Carries the chain length down and numbers this segment one past its caller. It must run before
// spawn_next, whose stop test reads both values. Example: a head at seg_index 0 with seg_count 3
// yields segments 1, 2 and 3, and segment 3 spawns nothing.
void chain_step(const spawn_ctx& c) {
  c.part.seg_count() = c.caller.seg_count();
  c.part.seg_index() = c.caller.seg_index() + 1;
}

// The next segment kept in the part list (entry 0, none until it exists).
void spawn_next_listed(const spawn_ctx& c) {
  // The list is reset to one null entry first, so entry 0 stays null when no next segment is made.
  c.part.next_parts().assign(1, work_value(nullptr));
  if (object_main* next = spawn_next(c)) c.part.next_parts()[0] = work_value(static_cast<object_chr*>(next));
}

void chain_039(const spawn_ctx& c) {
  object_main& p = c.part;
  chain_step(c);
  // The split point passes unchanged down the chain; every segment compares its own index with it.
  seg_split(p) = seg_split(c.caller);
  const int n = p.seg_index();
  const int split = seg_split(p);
  // Example with split 3: segment 3 shows frame 1, and segment 4 is scaled to 0.75 of segment 3.
  // Segment 4 and every segment after it use row 6, frame 0 and ofs_z -12. Later segments keep
  // that scale through CP_SCALE.
  if (n == split) p.anim_frame = 1;
  if (c.caller.seg_index() == split) p.SCALE = c.caller.SCALE * 0.75f;
  if (n > split) {
    p.sheet_row = 6;
    p.anim_frame = 0;
    p.ofs_z = -12.0f;
  }
  // The last segment is handled after the split rules, so it always ends on frame 1 with a further
  // 0.75 scale, even when it lies past the split.
  if (n == p.seg_count()) {
    p.anim_frame = 1;
    p.SCALE *= 0.75f;
  }
  // The new segment refers back to this one through its link field, which spawn_enemy_part sets to
  // the owner.
  spawn_next(c);
}

void chain_048(const spawn_ctx& c) {
  object_main& p = c.part;
  // Each segment sits 16 lower in Y than its caller, replacing the owner position copied in
  // spawn_enemy_part.
  p.Y = c.caller.Y - 16.0f;
  chain_step(c);
  // Grows with the caller's place in the chain: caller index 0 gives 0.05, index 4 gives 0.07.
  p.FT1 = static_cast<float>(c.caller.seg_index()) * 0.005f + 0.05f;
  const int n = p.seg_index();
  // Scale compounds along the chain, since the row has no CP_SCALE: segment 1 is 0.8 of its
  // caller, segments 2 and 3 each 1.2 of theirs, and later segments 0.9 of theirs.
  if (n == 1) {
    p.SCALE = c.caller.SCALE * 0.8f;
  } else if (n == 2 || n == 3) {
    p.SCALE = c.caller.SCALE * 1.2f;
  } else if (n >= 4) {
    p.SCALE = c.caller.SCALE * 0.9f;
  }
  spawn_next(c);
}

// Segments that bend by a sixth of a turn each and thin out; the last one changes look.
void chain_bending(const spawn_ctx& c, bool tail) {
  object_main& p = c.part;
  chain_step(c);
  // FT2 drops by π/6 per segment: with a head at 0, segment 3 has -π/2.
  p.FT2 = c.caller.FT2 - PI / 6.0f;
  const int n = p.seg_index();
  // FT4 is 1.0 for segment 1 and 1.2 for segment 2; from segment 3 on it is 0.85 of the caller's,
  // giving 1.02, then about 0.867.
  if (n == 1) {
    p.FT4 = 1.0f;
  } else if (n == 2) {
    p.FT4 = 1.2f;
  } else {
    p.FT4 = c.caller.FT4 * 0.85f;
  }
  // The last segment changes look: frame 1 for tails, row 6 for bodies. spawn_next is still
  // called, but it stops there because seg_index is no longer below seg_count.
  if (n >= p.seg_count()) {
    if (tail) {
      p.anim_frame = 1;
    } else {
      p.sheet_row = 6;
    }
  }
  spawn_next(c);
}
// Used by the TK_ST_04_BIG_03_BODY row; chain_tail is used by TK_ST_05_BIG_01_TAIL.
void chain_body(const spawn_ctx& c) { chain_bending(c, false); }
void chain_tail(const spawn_ctx& c) { chain_bending(c, true); }

void chain_099(const spawn_ctx& c) {
  chain_step(c);
  // Frames cycle through 0 to 7 along the chain: a caller on frame 7 gives its successor frame 0.
  c.part.anim_frame = (c.caller.anim_frame + 1) % 8;
  spawn_next(c);
}

// A neck of rings: each one smaller, bobbing along a half cosine; the last is the head.
void chain_rings(const spawn_ctx& c, float first_scale, float step, float bob, float last_y,
                 bool last_row0) {
  // Reads the seg_index and seg_count that the caller's chain_step already set. Rings before the
  // last take first_scale (ring 1) or step (later rings) times their caller's scale. Only those
  // rings spawn a successor and list it in entry 0.
  object_main& p = c.part;
  const int n = p.seg_index();
  const int count = p.seg_count();
  // Starts the part list with one null entry; for the last ring it stays null.
  p.next_parts().assign(1, work_value(nullptr));
  if (n < count) {
    p.SCALE = c.caller.SCALE * (n == 1 ? first_scale : step);
    // The angle runs from π toward 2π along the neck. With count 4, ring 1 has 1.25π, so ofs_y is
    // about -0.707 x bob x SCALE; ring 2 has 1.5π, so ofs_y is about 0.
    p.ofs_y = fcos(static_cast<float>(n) * PI / static_cast<float>(count) + PI) * bob * p.SCALE;
    spawn_next_listed(c);
  } else if (last_row0) {
    p.SCALE = 1.0f;
    p.ofs_y = last_y;
    p.sheet_row = 0;
  } else {
    p.SCALE = c.caller.SCALE;
    p.ofs_y = last_y;
    p.anim_frame = 1;
  }
}

void chain_100(const spawn_ctx& c) {
  object_main& p = c.part;
  chain_step(c);
  // link0 was copied from the caller before apply_row ran, so the head's tail5 is readable here;
  // without link0 the ground counts as 0.
  const float ground = p.link0 ? p.link0->tail5 : 0.0f;
  // The depth step per ring is |ground - 160| / count, negated: ground 0 with 4 rings gives -40
  // for each ring.
  const int count = c.caller.seg_count();
  // A chain of no members would divide by zero; it stays at the owner's depth.
  p.ofs_z = count != 0 ? -std::fabs(ground - 160.0f) / static_cast<float>(count) : 0.0f;
  // Rings shrink by 0.95 each and bob by 16; the head sits at ofs_y 32 on row 0.
  chain_rings(c, 0.95f, 0.95f, 16.0f, 32.0f, true);
}

void chain_125(const spawn_ctx& c) {
  chain_step(c);
  // Ring 1 keeps its caller's scale, later rings take 0.99 of theirs and bob by 8; the head sits
  // at ofs_y 24, keeps its caller's scale and shows frame 1.
  chain_rings(c, 1.0f, 0.99f, 8.0f, 24.0f, false);
}

void chain_watch(const spawn_ctx& c) {
  // A plain chain: number the segment, then keep the next segment in the part list.
  chain_step(c);
  spawn_next_listed(c);
}

// ---- fans, rings and per-index values ----

void fan_032(const spawn_ctx& c) {
  // Fans seg_count parts out from one caller. Index i feeds the offset (i x 60 / n - 53, i x 145 /
  // n - 80) to vector_to_polar, whose a and l outputs go into draw_x and draw_y. Example: n 4 and
  // i 2 give the offset (-23, -7.5), turn 0.24 and SCALE 0.9.
  object_main& p = c.part;
  const int n = c.caller.seg_count();
  p.seg_count() = n;
  p.seg_index() = c.i;
  const float div = static_cast<float>(n != 0 ? n : 1);  // a fan of none would divide by zero
  const float fi = static_cast<float>(c.i);
  float a = 0.0f;
  float l = 0.0f;
  vector_to_polar(a, l, fi * 60.0f / div - 53.0f, fi * 145.0f / div - 80.0f);
  // a is added to π/2 for the first draw_x entry; the second entries of both lists are zero.
  p.draw_x.assign({PI / 2.0f + a, 0.0f});
  p.draw_y.assign({l, 0.0f});
  p.turn = 0.12f * fi;
  p.SCALE = 1.0f - 0.05f * fi;
}

void fan_033(const spawn_ctx& c) {
  // Centres the fan on index n / 2: parts further from the middle turn more, shrink by 0.13 per
  // step and sit deeper. Example: n 5 and i 0 give off -2, turn -0.3, SCALE 0.94 and ofs_z 2.01
  // plus 0.01 x (ID % 128). The ID term spreads parts at equal distance over slightly different
  // depths.
  object_main& p = c.part;
  const int n = c.caller.seg_count();
  const int off = c.i - n / 2;
  p.ofs_z = static_cast<float>(std::abs(off)) + 0.01f + static_cast<float>(p.ID % 128) * 0.01f;
  p.seg_count() = n;
  p.seg_index() = c.i;
  p.turn = static_cast<float>(off) * 0.15f;
  p.SCALE = 1.2f - static_cast<float>(std::abs(off)) * 0.13f;
}

void zako_02(const spawn_ctx& c) {
  object_main& p = c.part;
  // Index 0 lands 128 left of the caller, index 1 on it and index 2 128 right of it.
  p.X = c.caller.X + static_cast<float>(c.i - 1) * 128.0f;
  p.Y = -1128.0f;
  // The row uses depth unset, so this is the only Z the part gets: just past screen_depth, shifted
  // by 0.001 per unit of the caller's ID mod 128.
  p.Z = screen_depth + 1.0f + static_cast<float>(c.caller.ID % 128) * 0.001f;
  p.FF1 = c.caller.FF2;
}

void ring_at(const spawn_ctx& c, int count, float radius) {
  // Places index i in one of count slots on a circle around the caller, 128 lower in Y. Example:
  // count 4, radius 40 and i 1 give angle π/2, so X ≈ caller.X and Y = caller.Y + 40 - 128.
  // Indexes at or past count wrap round the circle.
  const float a = two_pi_f * static_cast<float>(c.i) / static_cast<float>(count);
  c.part.X = c.caller.X + fcos(a) * radius;
  c.part.Y = c.caller.Y + fsin(a) * radius - 128.0f;
}
void ring_082(const spawn_ctx& c) {
  ring_at(c, 4, 40.0f);
  // Each ring part starts on a random frame, rnd::rand() % 4.
  c.part.anim_frame = rnd::rand() % 4;
}
void ring_084(const spawn_ctx& c) {
  ring_at(c, 4, 32.0f);
  c.part.anim_frame = rnd::rand() % 4;
}
void ring_105(const spawn_ctx& c) {
  ring_at(c, 6, 40.0f);
  // ofs_x and ofs_y receive the caller's position at spawn time, not an offset from it.
  c.part.ofs_x = c.caller.X;
  c.part.ofs_y = c.caller.Y;
}

// Runs after the row's hp rule, so it adds 30 x (env.R + 40) on top of it: env.R 0 adds 1200.
void hp_103(const spawn_ctx& c) { c.part.hp_max += 30 * (c.env.R + 40); }

void mount_132(const spawn_ctx& c) {
  static constexpr float mx[3] = {-55.0f, -21.0f, 0.0f};
  static constexpr float my[3] = {-90.0f, -138.0f, 0.0f};
  // Indexes 0 and 1 take their own mount; every other index takes entry 2, which is (0, 0).
  const int k = (c.i == 0 || c.i == 1) ? c.i : 2;
  c.part.ofs_x = mx[k];
  c.part.ofs_y = my[k];
}

// Rows of a limb set by c = i / 2; indexes past the set use its last row.
int row_of(int c) { return clamp_int(0, c, 2); }

void limb_139(const spawn_ctx& c) {
  static constexpr int k[3] = {4000, 3750, 3500};
  static constexpr float mx[3] = {-60.0f, -55.0f, -54.0f};
  static constexpr float my[3] = {46.0f, 112.0f, 30.0f};
  static constexpr float ft3[3] = {0.5f * PI, 0.6f * PI, 0.7f * PI};
  object_main& p = c.part;
  // Left and right limbs share a row: i 4 and 5 both give cc 2. cc itself is stored as seg_index,
  // while r clamps it, so cc 3 and up reuse row 2.
  const int cc = c.i / 2;
  const int r = row_of(cc);
  p.seg_index() = cc;
  // Added to the result of the row's hp(0, 5000) rule, which already ran: row 2 adds 3500.
  p.hp_max += k[r];
  p.ofs_x = mx[r];
  p.ofs_y = my[r];
  p.FT3 = ft3[r];
  // FT1 steps back by 0.8 per limb pair and odd indexes add 0.2: i 3 gives wrap_angle(-0.8) + 0.2.
  p.FT1 = wrap_angle(-0.8f * static_cast<float>(cc)) + 0.2f * static_cast<float>(c.e);
}

void limb_159(const spawn_ctx& c) {
  object_main& p = c.part;
  // There are only two looks: indexes 0 and 1 copy the caller's scale, and every later index takes
  // 0.8 of it, with the wider FT3 and FT1 2.
  const bool first = c.i / 2 == 0;
  p.SCALE = first ? c.caller.SCALE : c.caller.SCALE * 0.8f;
  p.FT3 = first ? 0.45f * PI : 0.55f * PI;
  p.FT1 = first ? 0.0f : 2.0f;
  p.ofs_x = -38.0f;
  // Even indexes mount at ofs_y -38, odd ones at -34.
  p.ofs_y = c.e == 0 ? -38.0f : -34.0f;
  // aux1 scales with the part: 190 at scale 1, 152 at 0.8.
  p.aux1 = 190.0f * p.SCALE;
  p.aux2 = 0.0f;
}

void limb_161(const spawn_ctx& c) {
  static constexpr float mx[3] = {-35.0f, -32.0f, -28.0f};
  static constexpr float my[3] = {-11.0f, 18.0f, 43.0f};
  static constexpr float ft3[3] = {0.5f * PI, 0.6f * PI, 0.7f * PI};
  object_main& p = c.part;
  const int cc = c.i / 2;
  const int r = row_of(cc);
  p.seg_index() = cc;
  p.FT3 = ft3[r];
  p.ofs_x = mx[r];
  p.ofs_y = my[r];
  // Same scheme as limb_139 with a steeper step: cc 1 gives wrap_angle(-1.2), plus 0.2 on odd
  // indexes.
  p.FT1 = wrap_angle(-1.2f * static_cast<float>(cc)) + 0.2f * static_cast<float>(c.e);
}

void eye_b(const spawn_ctx& c) {
  static constexpr float my[3] = {97.0f, 20.0f, -53.0f};
  static constexpr float scale[3] = {1.0f, 0.8f, 0.6f};
  static constexpr int ff1[3] = {0, 30, 60};
  static constexpr float ft1[3] = {0.01f, 0.02f, 0.03f};
  object_main& p = c.part;
  // Indexed by i itself, not i / 2: eyes 0, 1 and 2 take ofs_y 97, 20 and -53, each one smaller
  // and with a larger FF1. Any eye past 2 copies eye 2 but keeps its own FF2. With the row's per_i
  // of -500, eye 2 has 1000 less health than eye 0.
  const int r = row_of(c.i);
  p.FF2 = c.i;
  p.ofs_x = 0.0f;
  p.ofs_y = my[r];
  p.SCALE = scale[r];
  p.FF1 = ff1[r];
  p.FT1 = ft1[r];
}

void turret_base(const spawn_ctx& c) {
  object_main& p = c.part;
  // Pairs by i / 2 and picks the side by parity: i 0 sits w left of the caller and i 2 sits w
  // right. Odd indexes use the outer spread (480, 200 up in Y), even ones 256 and 300 up. Index 4
  // or 5 goes further out, to 3w, since cc is 2.
  const int cc = c.i / 2;
  const bool outer = c.e != 0;
  const float w = outer ? 480.0f : 256.0f;
  p.X = c.caller.X + static_cast<float>(2 * cc - 1) * w;
  p.Y = c.caller.Y + (outer ? -200.0f : -300.0f);
  p.FF1 = outer ? 30 : 0;
}

void shutter(const spawn_ctx& c) {
  object_main& p = c.part;
  // Numbers the slice one past the caller without copying seg_count.
  p.seg_index() = c.caller.seg_index() + 1;
  // Example: FF9 7 gives 4 slices, so index i sits at ofs_z FT9 / 4 x i.
  const int slices = c.caller.FF9 - 3;
  // Three slices or fewer would divide by zero; they then share the owner's depth.
  p.ofs_z = slices != 0 ? c.caller.FT9 / static_cast<float>(slices) * static_cast<float>(c.i) : 0.0f;
}

// ---- the set-ups ----

using D = depth_from;
using S = part_sheet_from;
using M = mirror_from;
using RT = root_from;

// Looked up by kind through find_part_row; the order sets the sequence part_setup_kind lists.
// Designated initializers must follow part_row's member order. Every kind and also_kind must lie
// in [0, ENEMY_KIND_COUNT), since the index stores them unchecked, and a kind repeated in a later
// row replaces the earlier one. Example: TK_ST_00_002 at index 3 gets Z = caller.Z + 0.004 and
// ofs_z 0.
const part_row part_rows[] = {
    // Stages 0 to 4.
    {.kind = TK_ST_00_002, .depth = D::absolute, .z = {0.001f, 0.001f}, .size = 24, .push = 4,
     .hp = hp(8, 20), .score = 500, .sound = 8, .sheet = S::common, .row = 0, .flags = FF1_I},
    {.kind = TK_ST_00_ZAKO_02, .depth = D::unset, .size = 24, .push = 4, .hp = hp(16, 30),
     .score = 500, .sound = 8, .sheet = S::common, .row = 0, .flags = NO_ANGLE, .extra = zako_02},
    {.kind = TK_ST_00_015, .depth = D::absolute, .d = {-2.0f, 0, -0.001f, 32},
     .z = {-2.0f, 0, -0.001f, 32}, .size = 64, .push = 4, .hp = hp(500, 500), .score = 1000,
     .drops = {1, 1, 0}, .sound = 8, .flags = CP_CARRIER},
    {.kind = TK_ST_00_016, .d = {-1.0f}, .size = 32, .push = 4, .hp = hp(200, 200), .score = 1000,
     .sound = 8, .sheet = S::common, .row = 4, .flags = CP_CARRIER},
    {.kind = TK_ST_01_019, .also_kind = TK_ST_03_020, .d = {-0.01f, 0, 0.0001f}, .hp = hp(32, 32),
     .sound = 6, .sheet = S::common, .row = 14, .frame = 0, .flags = SEG_I},
    {.kind = TK_ST_01_MIDBOSS_WING, .d = {-0.01f}, .size = 128, .push = 4, .hp = hp(1000000),
     .sound = 6, .sheet = S::stage, .sheet_index = 3, .row = 1, .frame = 0, .mirror = M::e},
    {.kind = TK_ST_01_027, .d = {-0.01f}, .size = 8, .push = 4, .hp = hp(1000000), .sound = 6,
     .sheet = S::stage, .sheet_index = 3, .row = 2, .frame = 0},
    {.kind = TK_ST_01_BOSS_SHOULDER, .d = {0.01f, 0, 0.01f}, .size = 64, .push = 4,
     .hp = hp(3000, 4000, 4000), .score = 5000, .drops = {8, 8, 1}, .sound = 10,
     .sheet = S::stage, .sheet_index = 3, .row = 1, .frame = 0, .mirror = M::e},
    {.kind = TK_ST_01_BOSS_HIP, .d = {0.01f, 0, 0.01f}, .size = 64, .push = 4,
     .hp = hp(4000, 4000), .score = 5000, .drops = {2, 2, 1}, .sound = 6, .sheet = S::stage,
     .sheet_index = 3, .row = 2, .frame = 0, .mirror = M::e},
    {.kind = TK_ST_01_032, .also_kind = TK_ST_04_097, .d = {0.01f, 0, 0.01f}, .size = 8, .push = 4,
     .hp = hp(1000000), .sound = 6, .sheet = S::stage, .sheet_index = 3, .row = 3, .frame = 0,
     .mirror = M::caller, .extra = fan_032},
    {.kind = TK_ST_01_033, .also_kind = TK_ST_04_098, .size = 8, .push = 4, .hp = hp(1000000),
     .sound = 6, .sheet = S::stage, .sheet_index = 3, .row = 3, .frame = 1, .mirror = M::caller,
     .extra = fan_033},
    {.kind = TK_ST_02_039, .d = {-64.0f}, .size = 16, .sheet = S::stage, .sheet_index = 0,
     .row = 5, .flags = HIT4 | CP_CARRIER | CP_SCALE | PROJECTED, .extra = chain_039},
    {.kind = TK_ST_02_041, .d = {0.1f}, .size = 64, .push = 4, .hp = hp(700, 700), .score = 5000,
     .drops = {1, 1, 1}, .sound = 6, .sheet = S::stage, .sheet_index = 0, .row = 8, .frame = 0,
     .mirror = M::e, .flags = CP_GROUP},
    {.kind = TK_ST_02_043, .d = {-16.0f}, .size = 32, .push = 4, .hp = hp(10000, 10000),
     .sound = 8, .sheet = S::caller, .row = 1, .flags = CP_CARRIER | CP_SCALE},
    {.kind = TK_ST_02_044, .d = {-1.0f}, .size = 32, .push = 4, .hp = hp(10000, 10000),
     .sound = 8, .sheet = S::caller, .row = 2, .mirror = M::i, .flags = CP_CARRIER | CP_SCALE},
    {.kind = TK_ST_02_046, .d = {8.0f}, .size = 64, .push = 4, .hp = hp(4000, 4500), .score = 3000,
     .drops = {2, 2, 2}, .sound = 8, .sheet = S::caller, .row = 1, .flags = CP_CARRIER | CP_SCALE},
    {.kind = TK_ST_02_047, .d = {-64.0f}, .size = 96, .push = 4, .hp = hp(9000, 9500, 4000),
     .score = 20000, .drops = {4, 4, 2}, .sound = 8, .sheet = S::caller, .row = 2, .mirror = M::i,
     .flags = CP_CARRIER | CP_SCALE},
    {.kind = TK_ST_02_048, .depth = D::absolute, .d = {0.01f}, .z = {0.001f}, .size = 8, .push = 4,
     .hp = hp(1000000), .sound = 7, .sheet = S::caller, .row = 3, .frame = 0, .speed = 32.0f,
     .extra = chain_048},
    {.kind = TK_ST_02_049, .depth = D::absolute, .z = {0.1f}, .size = 64, .hp = hp(100),
     .sheet = S::caller, .mirror = M::e, .root = RT::c0,
     .flags = CP_SCALE | CP_CARRIER | CP_PAIR | RECORD | PROJECTED},
    {.kind = TK_ST_02_050, .depth = D::absolute, .z = {0.1f}, .size = 64, .hp = hp(100),
     .sheet = S::caller, .mirror = M::caller, .root = RT::c0,
     .flags = CP_SCALE | CP_CARRIER | CP_PAIR | RECORD | PROJECTED},
    {.kind = TK_ST_03_HELI_S, .depth = D::absolute, .z = {0.001f, 0.001f}, .size = 32, .push = 8,
     .hp = hp(90, 100), .score = 500, .sound = 8, .sheet = S::stage, .row = 9, .flags = FF1_I},
    {.kind = TK_ST_03_HELI_M_TAIL, .d = {0.1f}, .size = 32, .push = 4, .hp = hp(100000),
     .sound = 8, .sheet = S::stage, .row = 13, .flags = FF1_I},
    {.kind = TK_ST_03_HELI_L_SHOULDER, .d = {-0.1f}, .size = 48, .push = 2, .hp = hp(1000, 1000),
     .score = 5000, .drops = {2, 2, 1}, .sound = 8, .sheet = S::stage, .row = 4, .mirror = M::i,
     .flags = FF1_I | CP_SCALE},
    {.kind = TK_ST_03_HELI_L_TAIL, .d = {0.1f}, .size = 32, .push = 4, .hp = hp(100000),
     .sound = 8, .sheet = S::stage, .row = 5, .flags = FF1_I | CP_SCALE},
    {.kind = TK_ST_03_BIG_WING, .d = {0.1f}, .size = 64, .push = 4, .hp = hp(1200, 1500),
     .score = 5000, .drops = {2, 1, 1}, .sound = 8, .sheet = S::stage, .row = 1, .mirror = M::i,
     .flags = FF1_I | CP_SCALE},
    {.kind = TK_ST_03_BIG_GUN, .d = {-0.1f}, .size = 24, .push = 4, .hp = hp(700, 700),
     .score = 5000, .drops = {2, 1, 0}, .sound = 8, .sheet = S::stage, .row = 2,
     .mirror = M::caller, .flags = FF1_I | CP_SCALE},
    {.kind = TK_ST_03_THIN_ARM, .d = {0.1f}, .size = 64, .push = 4, .hp = hp(100000), .sound = 8,
     .sheet = S::stage, .row = 11, .mirror = M::i, .flags = FF1_I | CP_SCALE},
    {.kind = TK_ST_03_ROTER, .d = {-0.1f}, .size = 8, .push = 4, .hp = hp(100000), .sound = 8,
     .sheet = S::stage, .row = 8, .flags = FF1_I},
    {.kind = TK_ST_03_MIDBOSS_BOOSTER, .d = {-0.1f}, .size = 128, .push = 4, .hp = hp(1000000),
     .sound = 6, .sheet = S::stage, .sheet_index = 3, .row = 3, .frame = 0, .mirror = M::e,
     .root = RT::c0},
    {.kind = TK_ST_03_MIDBOSS_TANK, .d = {1.0f}, .size = 128, .push = 4, .hp = hp(1000000),
     .sound = 6, .sheet = S::stage, .sheet_index = 3, .row = 4, .frame = 0, .mirror = M::e,
     .root = RT::c0},
    {.kind = TK_ST_03_MIDBOSS_GUN, .d = {-0.1f}, .size = 24, .push = 4, .hp = hp(3000, 3000, 4000),
     .score = 8000, .drops = {1, 1, 0}, .sound = 6, .sheet = S::stage, .sheet_index = 3, .row = 7,
     .frame = 0, .mirror = M::caller, .root = RT::c0, .mount_x = -10, .mount_y = 30},
    {.kind = TK_ST_03_MIDBOSS_CRYSTAL, .d = {-0.1f}, .size = 24, .push = 4,
     .hp = hp(2200, 2000, 4000), .score = 8000, .drops = {1, 1, 0}, .sound = 6, .sheet = S::stage,
     .sheet_index = 3, .row = 8, .frame = 0, .mirror = M::caller, .root = RT::c0, .mount_x = 0,
     .mount_y = 51},
    {.kind = TK_ST_03_MIDBOSS_WING, .d = {0.1f}, .size = 128, .push = 4, .hp = hp(1000000),
     .sound = 6, .sheet = S::stage, .sheet_index = 3, .row = 5, .frame = 0, .mirror = M::caller,
     .root = RT::c0},
    {.kind = TK_ST_03_MIDBOSS_ROPE, .d = {-0.1f}, .size = 128, .push = 4, .hp = hp(1000000),
     .sound = 6, .sheet = S::stage, .sheet_index = 3, .row = 6, .frame = 0, .mirror = M::e,
     .root = RT::c0},
    {.kind = TK_ST_04_076, .d = {-0.1f}, .size = 64, .push = 4, .hp = hp(5000, 5000),
     .score = 10000, .drops = {2, 2, 1}, .sound = 6, .sheet = S::stage, .sheet_index = 3, .row = 1,
     .mirror = M::caller, .root = RT::c0},
    {.kind = TK_ST_04_077, .d = {0.5f}, .size = 96, .push = 4, .hp = hp(8000, 8000), .score = 20000,
     .drops = {2, 2, 1}, .sound = 6, .sheet = S::stage, .sheet_index = 3, .row = 2, .mirror = M::i,
     .root = RT::c0},
    {.kind = TK_ST_04_078, .d = {-0.1f}, .size = 24, .push = 4, .hp = hp(5000, 5000, 4000),
     .score = 5000, .drops = {2, 2, 1}, .sound = 6, .sheet = S::stage, .sheet_index = 3, .row = 3,
     .mirror = M::caller, .root = RT::c0},
    {.kind = TK_ST_04_082, .depth = D::absolute, .z = {-1.0f, 0.001f}, .size = 48, .push = 8,
     .hp = hp(40, 50), .score = 1000, .drops = {1, 0, 0}, .sound = 8, .sheet = S::stage, .row = 9,
     .flags = FF1_I, .extra = ring_082},
    {.kind = TK_ST_04_084, .depth = D::absolute, .z = {0.001f, 0.001f}, .size = 48, .push = 6,
     .hp = hp(40, 50), .score = 1000, .drops = {1, 0, 0}, .sound = 8, .sheet = S::stage, .row = 9,
     .flags = FF1_I, .extra = ring_084},
    {.kind = TK_ST_04_BIG_03_BODY, .d = {-0.01f}, .size = 32, .push = 2, .hp = hp(2048, 2500),
     .sound = 7, .sheet = S::stage, .row = 4, .frame = 0, .root = RT::c0,
     .flags = CP_FT7 | CP_GROUP, .ft1 = 0.003f, .speed = 38.0f, .extra = chain_body},
    {.kind = TK_ST_04_BIG_03_ARM, .d = {-0.01f, 0, -0.01f}, .size = 64, .push = 4,
     .hp = hp(300, 300), .score = 5000, .drops = {4, 1, 0}, .sound = 10, .sheet = S::stage,
     .row = 5, .frame = 0, .mirror = M::e, .flags = CP_FT2 | CP_FT7 | CP_GROUP},
    {.kind = TK_ST_04_MIDBOSS_SHOULDER, .d = {0.01f, 0, 0.01f}, .size = 64, .push = 4,
     .hp = hp(4000, 4000, 2000), .score = 15000, .drops = {8, 8, 1}, .sound = 10,
     .sheet = S::stage, .sheet_index = 3, .row = 1, .frame = 0, .mirror = M::e},
    {.kind = TK_ST_04_MIDBOSS_HIP, .d = {0.01f, 0, 0.01f}, .size = 64, .push = 4,
     .hp = hp(4000, 4500), .score = 10000, .drops = {2, 2, 2}, .sound = 6, .sheet = S::stage,
     .sheet_index = 3, .row = 2, .frame = 0, .mirror = M::e},
    {.kind = TK_ST_04_099, .depth = D::absolute, .d = {32.0f}, .z = {32.0f}, .hp = hp(50000),
     .sound = 8, .extra = chain_099},
    {.kind = TK_ST_04_100, .depth = D::absolute, .z = {0.01f}, .size = 16, .hp = hp(1024, 1000),
     .sound = 6, .sheet = S::stage, .sheet_index = 6, .row = 1, .root = RT::c01n,
     .flags = CP_CARRIER | PROJECTED, .extra = chain_100},
    {.kind = TK_ST_04_BOSS_WATCH, .d = {-48.0f}, .size = 16, .sheet = S::stage, .sheet_index = 6,
     .row = 5, .frame = 0, .flags = HIT4 | CP_CARRIER | CP_SCALE | PROJECTED,
     .extra = chain_watch},
    {.kind = TK_ST_04_103, .d = {-1.0f}, .size = 48, .push = 4, .hp = hp(0, 1200, 1000),
     .score = 5000, .drops = {2, 2, 0}, .sound = 8, .sheet = S::stage, .sheet_index = 6, .row = 2,
     .flags = CP_CARRIER, .extra = hp_103},
    {.kind = TK_ST_05_105, .depth = D::absolute, .z = {-1.0f, 0.001f}, .size = 48, .push = 8,
     .hp = hp(20, 50), .score = 1500, .drops = {4, 2, 0}, .sound = 8, .sheet = S::stage,
     .row = 10, .flags = FF1_I, .extra = ring_105},

    // Stage 5.
    {.kind = TK_ST_05_BIG_01_TAIL, .d = {0.01f}, .size = 16, .push = 2, .hp = hp(2048), .sound = 7,
     .sheet = S::stage, .row = 1, .frame = 0, .root = RT::c0, .flags = CP_FT7 | CP_GROUP,
     .ft1 = 0.003f, .speed = 20.0f, .extra = chain_tail},
    {.kind = TK_ST_05_123, .depth = D::absolute, .z = {0.1f}, .size = 24, .hp = hp(100),
     .sheet = S::caller, .mirror = M::caller, .root = RT::c0,
     .flags = CP_CARRIER | CP_SCALE | CP_FT9 | RECORD | PROJECTED},
    {.kind = TK_ST_05_124, .depth = D::absolute, .z = {0.1f}, .size = 24, .hp = hp(100),
     .sheet = S::caller, .mirror = M::e, .root = RT::c0,
     .flags = CP_CARRIER | CP_FT9 | RECORD | PROJECTED},
    {.kind = TK_ST_05_125, .depth = D::absolute, .d = {-16.0f}, .z = {0.01f}, .size = 16,
     .hp = hp(1024), .sound = 6, .sheet = S::stage, .sheet_index = 3, .row = 1, .frame = 0,
     .root = RT::c01n, .flags = CP_FT9 | PROJECTED, .extra = chain_125},
    {.kind = TK_ST_05_126, .depth = D::absolute, .d = {-4.0f}, .size = 64, .push = 4,
     .hp = hp(5000, 5000, 4000), .score = 10000, .drops = {8, 8, 2}, .sound = 7,
     .sheet = S::stage, .sheet_index = 3, .row = 3, .frame = 0, .mirror = M::caller,
     .root = RT::c0nn, .flags = CP_SCALE | CP_FT9 | PROJECTED, .ft3 = -0.5f * PI, .ft4 = 107.0f},
    {.kind = TK_ST_05_127, .depth = D::absolute, .d = {0.2f}, .size = 64, .push = 4,
     .hp = hp(8000, 8000), .score = 10000, .drops = {8, 8, 2}, .sound = 7, .sheet = S::stage,
     .sheet_index = 3, .row = 2, .frame = 0, .mirror = M::e, .root = RT::c0nn,
     .flags = CP_SCALE | CP_FT9 | PROJECTED, .angle = 0.7f * PI, .ft3 = 0.7f * PI, .ft4 = 100.0f},
    {.kind = TK_ST_05_128, .depth = D::absolute, .d = {0.02f}, .size = 32, .push = 4,
     .hp = hp(1000000), .sound = 7, .sheet = S::stage, .sheet_index = 3, .row = 4, .frame = 0,
     .mirror = M::caller, .root = RT::c0nn, .flags = CP_SCALE | CP_FT9 | PROJECTED,
     .ft3 = -0.3f * PI, .ft4 = 73.0f},
    {.kind = TK_ST_05_130, .d = {-0.05f}, .size = 80, .push = 4, .hp = hp(6000, 6000, 3000),
     .score = 15000, .drops = {8, 8, 1}, .sound = 6, .sheet = S::stage, .sheet_index = 3,
     .row = 12, .mirror = M::i, .root = RT::c0},
    {.kind = TK_ST_05_131, .d = {-0.5f}, .size = 90, .push = 4, .hp = hp(6000, 6000, 4000),
     .score = 15000, .drops = {8, 8, 1}, .sound = 6, .sheet = S::stage, .sheet_index = 3,
     .row = 13, .mirror = M::caller, .root = RT::c0},
    {.kind = TK_ST_05_132, .d = {0.1f}, .size = 48, .push = 4, .hp = hp(5000, 5000, 4000),
     .score = 5000, .drops = {8, 8, 1}, .sound = 6, .sheet = S::stage, .sheet_index = 3,
     .row = 14, .mirror = M::caller, .root = RT::c0, .extra = mount_132},
    {.kind = TK_ST_05_133, .d = {0.1f}, .size = 64, .push = 4, .hp = hp(4000), .score = 5000,
     .drops = {2, 2, 1}, .sound = 6, .sheet = S::stage, .sheet_index = 3, .row = 11,
     .mirror = M::caller, .root = RT::c0},
    {.kind = TK_ST_05_135, .depth = D::absolute, .d = {64.0f}, .z = {0.01f}, .size = 96,
     .hp = hp(1024), .sound = 6, .sheet = S::stage, .sheet_index = 3, .row = 1, .root = RT::c0,
     .flags = PROJECTED},
    {.kind = TK_ST_05_136, .depth = D::absolute, .d = {64.0f}, .z = {0.01f}, .size = 96,
     .hp = hp(1024), .sound = 6, .sheet = S::stage, .sheet_index = 3, .row = 2, .root = RT::c0,
     .flags = PROJECTED},
    {.kind = TK_ST_05_137, .depth = D::absolute, .d = {0.2f, 0.02f}, .size = 64, .push = 4,
     .hp = hp(8000), .score = 10000, .drops = {8, 8, 2}, .sound = 7, .sheet = S::stage,
     .sheet_index = 3, .row = 5, .frame = 0, .mirror = M::e, .root = RT::c0nn,
     .flags = CP_SCALE | CP_FT9 | PROJECTED, .angle = 0.5f * PI, .ft1 = 0.0f, .ft3 = 0.5f * PI,
     .mount_x = -48, .mount_y = -31, .mount2_x = 211, .mount2_y = 30},
    {.kind = TK_ST_05_138, .depth = D::absolute, .d = {-0.2f, 0.02f}, .size = 64, .push = 4,
     .hp = hp(8000), .score = 10000, .drops = {8, 8, 2}, .sound = 7, .sheet = S::stage,
     .sheet_index = 3, .row = 4, .frame = 0, .mirror = M::e, .root = RT::c0nn,
     .flags = CP_SCALE | CP_FT9 | PROJECTED, .angle = 0.5f * PI, .ft1 = 0.0f, .ft3 = 0.7f * PI,
     .mount_x = -29, .mount_y = 2, .mount2_x = 44, .mount2_y = -22},
    {.kind = TK_ST_05_139, .depth = D::absolute, .d = {-0.2f, 0.02f}, .size = 64, .push = 4,
     .hp = hp(0, 5000), .score = 10000, .drops = {8, 8, 2}, .sound = 7, .sheet = S::stage,
     .sheet_index = 3, .row = 3, .frame = 0, .mirror = M::e, .root = RT::c0nn,
     .flags = CP_SCALE | CP_FT9 | PROJECTED, .angle = 0.5f * PI, .mount2_x = 108,
     .mount2_y = -39, .extra = limb_139},
    {.kind = TK_ST_05_BOSS_BREAST, .depth = D::absolute, .d = {16.0f}, .z = {0.01f}, .size = 96,
     .hp = hp(30000, 30000), .score = 30000, .drops = {4, 4, 4}, .sound = 6, .sheet = S::stage,
     .sheet_index = 3, .row = 1, .root = RT::self, .flags = CP_FT9 | PROJECTED,
     .points = {0, 41, 0, -55}},
    {.kind = TK_ST_05_BOSS_WAIST, .depth = D::absolute, .d = {32.0f}, .z = {0.01f}, .size = 96,
     .hp = hp(1024), .sound = 6, .sheet = S::stage, .sheet_index = 3, .row = 3, .root = RT::c01,
     .flags = CP_FT9 | PROJECTED, .points = {0, -14, 0, -45}},
    {.kind = TK_ST_05_BOSS_HIP, .depth = D::absolute, .d = {24.0f}, .z = {0.01f}, .size = 96,
     .hp = hp(1024), .sound = 6, .sheet = S::stage, .sheet_index = 3, .row = 4, .root = RT::c01,
     .flags = CP_FT9 | PROJECTED, .points = {0, 35, 0, -35}},
    {.kind = TK_ST_05_BOSS_THIGH, .depth = D::absolute, .d = {24.0f}, .z = {0.01f}, .size = 96,
     .hp = hp(1024), .sound = 6, .sheet = S::stage, .sheet_index = 3, .row = 9, .mirror = M::e,
     .root = RT::c01, .flags = CP_FT9 | PROJECTED, .ft8 = 0.1f * PI, .points = {-53, -24, 0, -64}},
    {.kind = TK_ST_05_BOSS_SHIN, .depth = D::absolute, .d = {24.0f}, .z = {0.01f}, .size = 96,
     .hp = hp(1024), .sound = 6, .sheet = S::stage, .sheet_index = 3, .row = 10,
     .mirror = M::caller, .root = RT::c01, .flags = CP_FT9 | PROJECTED, .ft8 = 0.0f,
     .points = {0, 46, 0, -96}},
    {.kind = TK_ST_05_BOSS_SHOULDER, .depth = D::absolute, .d = {1.0f}, .z = {0.01f}, .size = 65,
     .hp = hp(8000, 8000, 4000), .score = 15000, .drops = {2, 1, 1}, .sound = 6,
     .sheet = S::stage, .sheet_index = 3, .row = 5, .mirror = M::e, .root = RT::c01,
     .flags = CP_FT9 | PROJECTED, .points = {-96, -38, 65, -17}},
    {.kind = TK_ST_05_BOSS_ARM_U, .depth = D::absolute, .d = {1.0f}, .z = {0.01f}, .size = 45,
     .hp = hp(6000, 6500), .score = 10000, .drops = {2, 1, 1}, .sound = 6, .sheet = S::stage,
     .sheet_index = 3, .row = 6, .mirror = M::caller, .root = RT::c01,
     .flags = CP_FT9 | PROJECTED, .ft8 = 0.3f * PI, .points = {-34, -3, 0, -64}},
    {.kind = TK_ST_05_BOSS_ARM_F, .depth = D::absolute, .d = {-1.0f}, .z = {0.01f}, .size = 55,
     .hp = hp(7000, 7500), .score = 15000, .drops = {2, 1, 1}, .sound = 6, .sheet = S::stage,
     .sheet_index = 3, .row = 8, .mirror = M::caller, .root = RT::c01,
     .flags = CP_FT9 | PROJECTED, .ft8 = -0.2f * PI, .points = {0, 64, 34, -59}},
    {.kind = TK_ST_05_BOSS_HAND, .depth = D::absolute, .d = {1.0f}, .z = {0.01f}, .size = 45,
     .hp = hp(6000, 6500, 4000), .score = 15000, .drops = {2, 1, 1}, .sound = 6,
     .sheet = S::stage, .sheet_index = 3, .row = 7, .mirror = M::caller, .root = RT::c01,
     .flags = CP_FT9 | PROJECTED, .ft8 = -0.2f * PI, .points = {38, 74, 0, -42}},
    {.kind = TK_ST_05_BOSS_BP, .depth = D::absolute, .d = {32.0f}, .z = {0.01f}, .size = 96,
     .hp = hp(1024), .sound = 6, .sheet = S::stage, .sheet_index = 3, .row = 2, .root = RT::c01,
     .flags = CP_FT9 | PROJECTED, .points = {0, -96, 0, 0}},

    // Stage 6.
    {.kind = TK_ST_06_154, .depth = D::absolute, .z = {0.1f}, .size = 16, .hp = hp(100),
     .sheet = S::caller, .mirror = M::caller, .root = RT::c0,
     .flags = CP_CARRIER | CP_SCALE | CP_FT9 | RECORD | PROJECTED},
    {.kind = TK_ST_06_155, .depth = D::absolute, .z = {0.1f}, .size = 16, .hp = hp(100),
     .sheet = S::caller, .mirror = M::e, .root = RT::c0,
     .flags = CP_CARRIER | CP_FT9 | RECORD | PROJECTED},
    {.kind = TK_ST_06_157, .depth = D::absolute, .d = {16.0f}, .z = {0.01f}, .size = 70,
     .hp = hp(300, 500), .score = 5000, .drops = {2, 1, 1}, .sound = 6, .sheet = S::stage,
     .row = 4, .root = RT::c0, .flags = PROJECTED},
    {.kind = TK_ST_06_158, .depth = D::absolute, .d = {32.0f}, .z = {0.01f}, .size = 40,
     .hp = hp(300, 500), .score = 5000, .drops = {2, 1, 1}, .sound = 6, .sheet = S::stage,
     .row = 5, .root = RT::c0, .flags = PROJECTED},
    {.kind = TK_ST_06_159, .depth = D::absolute, .d = {0.2f, 0.02f}, .size = 64, .push = 4,
     .hp = hp(8000), .score = 10000, .drops = {8, 8, 2}, .sound = 7, .sheet = S::stage, .row = 8,
     .frame = 0, .mirror = M::e, .root = RT::c0nn, .flags = CP_FT9 | PROJECTED,
     .angle = 0.5f * PI, .extra = limb_159},
    {.kind = TK_ST_06_160, .depth = D::absolute, .d = {-0.2f, 0.02f}, .size = 64, .push = 4,
     .hp = hp(8000), .score = 10000, .drops = {8, 8, 2}, .sound = 7, .sheet = S::stage, .row = 6,
     .frame = 0, .mirror = M::e, .root = RT::c0nn, .flags = CP_SCALE | CP_FT9 | PROJECTED,
     .angle = 0.5f * PI, .ft1 = 0.0f, .ft3 = 0.7f * PI, .mount_x = -23, .mount_y = -46,
     .mount2_x = 86, .mount2_y = -11},
    {.kind = TK_ST_06_161, .depth = D::absolute, .d = {-0.2f, 0.02f}, .size = 64, .push = 4,
     .hp = hp(8000), .score = 10000, .drops = {8, 8, 2}, .sound = 7, .sheet = S::stage, .row = 7,
     .frame = 0, .mirror = M::e, .root = RT::c0nn, .flags = CP_SCALE | CP_FT9 | PROJECTED,
     .angle = 0.5f * PI, .mount2_x = 77, .mount2_y = -5, .extra = limb_161},
    {.kind = TK_ST_06_BOSS_EYE, .d = {-0.1f}, .size = 32, .push = 4, .hp = hp_loop(5000, 5000, 1000),
     .score = 5000, .drops = {1, 1, 1}, .sound = 6, .sheet = S::caller, .row = 7, .mirror = M::i,
     .root = RT::c0, .mount_x = -86, .mount_y = 68},
    {.kind = TK_ST_06_BOSS_EYE_B, .d = {-0.1f}, .size = 32, .push = 4,
     .hp = hp_loop(3000, 3000, 1000, -500), .score = 7000, .drops = {1, 1, 1}, .sound = 6,
     .sheet = S::caller, .row = 8, .mirror = M::caller, .root = RT::c0, .extra = eye_b},
    {.kind = TK_ST_06_BOSS_BROW, .d = {-0.1f}, .size = 64, .push = 4, .hp = hp(0), .sound = 6,
     .sheet = S::caller, .row = 4, .mirror = M::caller, .root = RT::c0, .mount_x = 0,
     .mount_y = 58},
    {.kind = TK_ST_06_BOSS_FACE, .d = {16.0f}, .size = 128, .push = 4, .hp = hp(2000, 2000),
     .score = 5000, .drops = {1, 1, 1}, .sound = 6, .sheet = S::caller, .row = 1,
     .mirror = M::caller, .root = RT::c0, .mount_x = 0, .mount_y = 70},
    {.kind = TK_ST_06_BOSS_JAW_U, .d = {32.0f}, .size = 64, .push = 4, .hp = hp(2000, 2000),
     .score = 5000, .drops = {1, 1, 1}, .sound = 6, .sheet = S::caller, .row = 2,
     .mirror = M::caller, .root = RT::c0, .mount_x = 0, .mount_y = 100},
    {.kind = TK_ST_06_BOSS_JAW, .d = {16.0f}, .size = 64, .push = 4, .hp = hp(2000, 2000),
     .score = 5000, .drops = {1, 1, 1}, .sound = 6, .sheet = S::caller, .row = 3,
     .mirror = M::caller, .root = RT::c0, .mount_x = 0, .mount_y = 48},
    {.kind = TK_ST_06_BOSS_BASE, .d = {128.0f}, .size = 64, .push = 4, .hp = hp(0), .sound = 6,
     .sheet = S::caller, .row = 5, .mirror = M::caller, .root = RT::c0, .mount_x = 0,
     .mount_y = 160},
    {.kind = TK_ST_06_BOSS_FLOOR, .depth = D::absolute, .d = {1.0f}, .z = {1.0f}, .size = 64,
     .push = 4, .hp = hp(0), .sound = 6, .sheet = S::stage, .sheet_index = 3, .row = 0,
     .mirror = M::caller, .root = RT::c0, .mount_x = 0, .mount_y = 0},
    {.kind = TK_ST_06_BOSS_TURRET, .d = {-1.0f}, .size = 40, .push = 4,
     .hp = hp_loop(4000, 4000, 1000), .score = 10000, .drops = {8, 8, 2}, .sound = 8,
     .sheet = S::stage, .sheet_index = 2, .row = 6},
    {.kind = TK_ST_06_BOSS_TURRET_BASE, .depth = D::absolute, .d = {-1.0f}, .z = {-1.0f},
     .size = 72, .push = 4, .hp = hp(2000, 2000), .score = 10000, .drops = {8, 8, 2}, .sound = 6,
     .sheet = S::stage, .sheet_index = 2, .row = 9, .mirror = M::caller, .root = RT::c0,
     .extra = turret_base},
    {.kind = TK_ST_06_SHUTTER_01, .depth = D::unset, .size = 64, .push = 4, .flags = CP_FT9,
     .extra = shutter},
    {.kind = TK_ST_06_178, .d = {-0.1f}, .size = 64, .push = 4, .hp = hp(5000, 5000), .score = 8000,
     .drops = {4, 4, 2}, .sound = 6, .sheet = S::stage, .sheet_index = 3, .row = 1,
     .mirror = M::caller, .root = RT::c0},
    {.kind = TK_ST_06_179, .d = {0.5f}, .size = 96, .push = 4, .hp = hp(8000, 8000), .score = 5000,
     .drops = {4, 4, 2}, .sound = 6, .sheet = S::stage, .sheet_index = 3, .row = 2, .mirror = M::i,
     .root = RT::c0},
    {.kind = TK_ST_06_180, .d = {-0.1f}, .size = 24, .push = 4, .hp = hp(5000, 5000), .score = 5000,
     .drops = {4, 4, 2}, .sound = 6, .sheet = S::stage, .sheet_index = 3, .row = 3,
     .mirror = M::caller, .root = RT::c0},
    {.kind = TK_ST_06_TAP_DEATH, .d = {-0.1f}, .size = 64, .push = 4, .hp = hp(100000000),
     .sound = 6, .sheet = S::stage, .sheet_index = 3, .row = 0, .frame = 1},
    {.kind = TK_ST_06_TAP_HOVER, .d = {-0.1f}, .size = 64, .push = 4, .hp = hp(12000, 12000, 4000),
     .score = 50000, .drops = {4, 4, 4}, .sound = 6, .sheet = S::stage, .sheet_index = 3, .row = 1,
     .frame = 0, .mirror = M::e, .root = RT::c0, .mount_x = -153, .mount_y = -25},
    {.kind = TK_ST_06_TAP_WING, .d = {-0.1f}, .size = 64, .push = 4, .hp = hp(12000, 12500, 4000),
     .score = 50000, .drops = {4, 4, 4}, .sound = 6, .sheet = S::stage, .sheet_index = 3, .row = 2,
     .frame = 0, .mirror = M::e, .root = RT::c0, .mount_x = 121, .mount_y = -13},
    {.kind = TK_ST_06_TAP_TAIL, .d = {-0.1f}, .size = 80, .push = 4, .hp = hp(17000, 17500, 4000),
     .score = 100000, .drops = {4, 4, 4}, .sound = 6, .sheet = S::stage, .sheet_index = 3,
     .row = 4, .frame = 0, .mirror = M::e, .root = RT::c0, .mount_x = 0, .mount_y = 168},
    {.kind = TK_ST_06_TAP_BOOSTER_S, .d = {1.1f}, .size = 64, .push = 4, .hp = hp(1000),
     .score = 5000, .drops = {4, 4, 4}, .sound = 6, .sheet = S::stage, .sheet_index = 3, .row = 6,
     .frame = 0, .mirror = M::e, .root = RT::c0, .mount_x = 24, .mount_y = 84},
    {.kind = TK_ST_06_TAP_BOOSTER_L, .d = {1.1f}, .size = 64, .push = 4, .hp = hp(1000),
     .score = 5000, .drops = {4, 4, 4}, .sound = 6, .sheet = S::stage, .sheet_index = 3, .row = 5,
     .frame = 0, .mirror = M::e, .root = RT::c0, .mount_x = 35, .mount_y = 26},
    {.kind = TK_ST_06_TAP_ROTER, .d = {1.1f}, .size = 64, .push = 4, .hp = hp(5000), .score = 5000,
     .drops = {1, 1, 4}, .sound = 6, .sheet = S::stage, .sheet_index = 3, .row = 8, .frame = 0,
     .mirror = M::e, .root = RT::c0, .mount_x = -71, .mount_y = 19},
    {.kind = TK_ST_06_TAP_GUN, .d = {-0.1f}, .size = 48, .push = 4, .hp = hp(3000), .score = 5000,
     .drops = {1, 1, 4}, .sound = 6, .sheet = S::stage, .sheet_index = 3, .row = 3, .frame = 0,
     .mirror = M::e, .root = RT::c0, .mount_x = 26, .mount_y = 12},

    // Kinds of sets that no stage creates.
    {.kind = TK_EX_191, .depth = D::absolute, .z = {0.001f, 0.001f}, .size = 24, .push = 4,
     .hp = hp(200), .score = 10, .sound = 8, .sheet = S::common, .row = 0, .flags = FF1_I},
    {.kind = TK_EX_214, .depth = D::unset, .size = 8, .hp = hp(400)},
    {.kind = TK_EX_215, .depth = D::absolute, .z = {0.1f}, .size = 24, .hp = hp(100),
     .sheet = S::caller, .row = 1, .mirror = M::e, .flags = CP_CARRIER | RECORD},
    {.kind = TK_EX_216, .depth = D::absolute, .z = {0.1f}, .size = 24, .hp = hp(100),
     .sheet = S::caller, .row = 1, .mirror = M::caller, .flags = CP_CARRIER | RECORD},
    {.kind = TK_EX_217, .depth = D::absolute, .z = {0.1f}, .size = 24, .hp = hp(100),
     .sheet = S::caller, .row = 1, .mirror = M::caller, .flags = CP_CARRIER},
};

constexpr int ROW_COUNT = static_cast<int>(sizeof(part_rows) / sizeof(part_rows[0]));

const part_row* find_part_row(int kind) {
  // Built once, on the first call: C++ initialises a function-local static only once, even across
  // threads. Each kind and also_kind slot points at its row; every other slot stays null from the
  // value-initialised array.
  static const auto index = [] {
    std::array<const part_row*, ENEMY_KIND_COUNT> t{};
    for (const part_row& r : part_rows) {
      t[static_cast<size_t>(r.kind)] = &r;
      if (r.also_kind >= 0) t[static_cast<size_t>(r.also_kind)] = &r;
    }
    return t;
  }();
  // Kinds outside the table range return null before any indexing, just as kinds with no row do.
  if (kind < 0 || kind >= ENEMY_KIND_COUNT) return nullptr;
  return index[static_cast<size_t>(kind)];
}

work_value root_entry(const object_main& caller, size_t k) {
  const std::vector<work_value>& c = caller.plist2;
  // Missing entries become null: a caller with one plist2 entry gives RT::c01 the list [entry 0,
  // null].
  return k < c.size() ? c[k] : work_value(nullptr);
}

void apply_row(const part_row& r, const spawn_ctx& c) {
  object_main& p = c.part;
  object_main& caller = c.caller;
  // play may be null; only the common-sheet case reads it, and it then leaves the sheet null.
  game_main* play = caller.parent;

  // Copies come first, so the later steps and the extra see the part with the caller's values
  // already in place.
  if (r.flags & CP_CARRIER) p.link2 = caller.link2;
  if (r.flags & CP_SCALE) p.SCALE = caller.SCALE;
  if (r.flags & CP_FT9) p.FT9 = caller.FT9;
  if (r.flags & CP_FT7) p.FT7 = caller.FT7;
  if (r.flags & CP_FT2) p.FT2 = caller.FT2;
  if (r.flags & CP_GROUP) p.GROUP = caller.GROUP;
  if (r.flags & CP_PAIR) {
    // At most two entries are taken, so a caller with fewer passes what it has, and an empty list
    // stays empty.
    p.mlist1.assign(caller.mlist1.begin(),
                    caller.mlist1.begin() + static_cast<long>(std::min<size_t>(2, caller.mlist1.size())));
  }
  if (r.flags & FF1_I) p.FF1 = c.i;
  if (r.flags & SEG_I) p.seg_index() = c.i;
  // Replaces the part list with one default leg_record.
  if (r.flags & RECORD) p.parts.assign(1, leg_record{});
  if (r.flags & PROJECTED) p.proj_mode = 1;
  if (r.flags & HIT4) p.hit_flags = 4;
  // An UNSET angle falls back to the caller's ANGLE; NO_ANGLE leaves ANGLE as created.
  if (!(r.flags & NO_ANGLE)) p.ANGLE = given(r.angle) ? r.angle : caller.ANGLE;

  // M::e gives even indexes 0 and odd ones 1; M::i stores the index itself.
  switch (r.mirror) {
    case M::e: p.flip_x = c.e; break;
    case M::i: p.flip_x = c.i; break;
    case M::caller: p.flip_x = caller.flip_x; break;
    case M::none: break;
  }

  // Builds plist2 afresh from the caller's entries. RT::self puts the part itself at entry 1, so
  // parts later spawned with it as caller under RT::c01 get it back through root_entry(caller, 1).
  switch (r.root) {
    case RT::c0: p.plist2.assign({root_entry(caller, 0)}); break;
    case RT::c01: p.plist2.assign({root_entry(caller, 0), root_entry(caller, 1)}); break;
    case RT::c01n:
      p.plist2.assign({root_entry(caller, 0), root_entry(caller, 1), work_value(nullptr)});
      break;
    case RT::c0nn:
      p.plist2.assign({root_entry(caller, 0), work_value(nullptr), work_value(nullptr)});
      break;
    case RT::self:
      p.plist2.assign({root_entry(caller, 0), work_value(static_cast<object_chr*>(&p))});
      break;
    case RT::none: break;
  }

  p.hit_r = r.size;
  p.push_step = r.push;
  // The sum is formed in 64 bits and clamped to int range, so large bonus or loop terms cannot
  // wrap. Example: hp(3000, 4000, 4000) gives 3000 + enemy_hp_bonus(caller, 4000) + 4000 x env.H.
  if (r.hp.set) {
    int64_t v = r.hp.base;
    if (r.hp.ref >= 0) v += enemy_hp_bonus(caller, r.hp.ref);
    v += static_cast<int64_t>(r.hp.hard) * c.env.H + static_cast<int64_t>(r.hp.loop) * c.env.L +
         static_cast<int64_t>(r.hp.per_i) * c.i;
    p.hp_max = static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
  }
  p.score_value = r.score;
  for (size_t k = 0; k < 3; ++k) p.drops[k] = r.drops[k];
  p.explosion_sound = r.sound;

  switch (r.sheet) {
    case S::common: p.sheet = play != nullptr ? play->enemy_sheet : nullptr; break;
    case S::stage: p.sheet = enemy_stage_sheet(p, r.sheet_index); break;
    case S::caller: p.sheet = caller.sheet; break;
    case S::none: break;
  }
  // -1 keeps the value create_main left; row and frame are set independently of the sheet choice.
  if (r.row >= 0) p.sheet_row = r.row;
  if (r.frame >= 0) p.anim_frame = r.frame;

  // Each of these is written only when the row gives it, so a row with ft1 0.0 still sets FT1 to
  // zero.
  if (given(r.ft1)) p.FT1 = r.ft1;
  if (given(r.ft3)) p.FT3 = r.ft3;
  if (given(r.ft4)) p.FT4 = r.ft4;
  if (given(r.ft8)) p.FT8 = r.ft8;
  if (given(r.speed)) p.SPEED = r.speed;
  if (given(r.mount_x)) {
    p.ofs_x = r.mount_x;
    p.ofs_y = r.mount_y;
  }
  if (given(r.mount2_x)) {
    p.aux1 = r.mount2_x;
    p.aux2 = r.mount2_y;
  }
  if (given(r.points[0])) {
    p.draw_x.assign({r.points[0], r.points[2]});
    p.draw_y.assign({r.points[1], r.points[3]});
  }

  // ofs_z is set before Z, and D::offset reads the caller's ofs_z, not the part's. Extras that set
  // ofs_z later (fans, chains, shutter) replace this value.
  p.ofs_z = r.d.at(c.i, p.ID);
  switch (r.depth) {
    case D::offset: p.Z = caller.Z + caller.ofs_z; break;
    // Example for D::absolute with z {-1, 0.001} at i 2: Z = caller.Z - 0.998.
    case D::absolute: p.Z = caller.Z + r.z.at(c.i, p.ID); break;
    case D::unset: break;
  }

  // Runs after everything else, so chains spawned here copy from this part's finished row. This
  // part's hp is only filled in by spawn_enemy_part after apply_row returns.
  if (r.extra != nullptr) r.extra(c);
}

}  // namespace

object_main* spawn_enemy_part(object_main& caller, object_main* owner, int kind, int index) {
  // The environment is read from the caller first and reaches the row through spawn_ctx.
  const enemy_env env = read_enemy_env(caller);
  game_main* play = caller.parent;
  // Without a game there is no part; the same holds when create_main returns null.
  if (play == nullptr) return nullptr;
  object_main* part = play->create_main(ENEMY, 0);
  if (part == nullptr) return nullptr;
  part->SPC = kind;
  part->link = owner;
  part->STATE = SET;
  // Without an owner the target is a default obj_link, and the position stays as create_main made
  // it.
  part->target = owner != nullptr ? owner->target : obj_link();
  if (owner != nullptr) {
    part->X = owner->X;
    part->Y = owner->Y;
  }
  // link0 is copied before the row runs, so extras such as chain_100 can read it.
  part->link0 = caller.link0;
  if (const part_row* r = find_part_row(kind)) {
    // e is index % 2: index 5 gives e 1.
    const spawn_ctx ctx{*part, caller, index, index % 2, env};
    apply_row(*r, ctx);
  }
  // Filled last, so the part starts at full health, including what any extra added; kinds without
  // a row keep create_main's hp_max.
  part->hp = part->hp_max;
  return part;
}

// True exactly when a row exists for the kind, whether as kind or as also_kind.
bool has_part_setup(int kind) { return find_part_row(kind) != nullptr; }

int part_setup_count() {
  int n = 0;
  // Rows with an also_kind count twice, matching the positions part_setup_kind walks.
  for (const part_row& r : part_rows) n += r.also_kind >= 0 ? 2 : 1;
  return n;
}

// Walks the rows in table order, giving each row's kind and then its also_kind: n 0 is
// TK_ST_00_002. An n at or past part_setup_count(), or a negative n, returns -1.
int part_setup_kind(int n) {
  for (const part_row& r : part_rows) {
    if (n == 0) return r.kind;
    n -= 1;
    if (r.also_kind >= 0) {
      if (n == 0) return r.also_kind;
      n -= 1;
    }
  }
  return -1;
}
