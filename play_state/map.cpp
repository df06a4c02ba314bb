/*
 * Handles map objects: loading a chip grid and enemy placements from an FMF file, scrolling with
 * the play, placing enemies as their trigger rows come past, pushing objects out of solid chips,
 * and drawing either the chips or a single sheet cell. parse_fmf fills chip_grid, chip_cells and
 * the placements, ordered by trigger. Each frame, map_update runs map_live, which steps through
 * that order with place_step, tests pools against query_cell in wall_hits, and retires the map
 * once it has scrolled off. register_map_behaviours installs map_update and map_draw as
 * object_map's hooks, and must run before any map is updated or drawn.
 */
#include "play_state/map.h"

#include <algorithm>
#include <cstring>

#include "core/dispatch.h"
#include "core/math.h"
#include "core/sound.h"
#include "core/sprite_sheet.h"
#include "platform/files.h"
#include "platform/system.h"
#include "play_state/game_main.h"

namespace {

struct code_kind {
  int code;
  int spc;
};

// Placement code -> ENEMY SPC.
constexpr code_kind enemy_types[] = {
    {1, 1},    {2, 3},    {3, 10},   {4, 11},   {5, 14},   {6, 17},   {7, 12},   {8, 13},
    {9, 5},    {10, 6},   {11, 7},   {12, 8},   {13, 9},   {16, 23},  {17, 24},  {32, 34},
    {33, 36},  {34, 39},  {35, 40},  {48, 51},  {49, 53},  {50, 55},  {51, 61},  {52, 62},
    {53, 65},  {54, 57},  {64, 79},  {65, 80},  {66, 81},  {67, 83},  {68, 85},  {69, 86},
    {70, 87},  {71, 88},  {72, 89},  {73, 90},  {74, 93},  {75, 104}, {76, 99},  {77, 102},
    {78, 100}, {80, 106}, {81, 107}, {82, 108}, {83, 110}, {84, 111}, {85, 109}, {86, 112},
    {87, 113}, {88, 114}, {89, 115}, {90, 117}, {91, 118}, {92, 119}, {93, 120}, {94, 121},
    {96, 153}, {97, 156}, {98, 162}, {99, 163}, {100, 175},
};

// An index into the play's sound table, played only when the table reaches it.
constexpr int SOUND_BULLET_REFLECT = 77;
// One chip's side in pixels, the same 64 that the parse, query and draw code use.
constexpr float CHIP_PIXELS = 64.0f;

// FRIEND kinds that walls push back, and the bomb bullet that they wear down.
bool is_player_ship(int spc) { return spc <= 2 || (spc >= 17 && spc <= 22) || spc == 25; }
constexpr int FR_BOMBBULLET = 8;
// Player shots that walls shorten instead of destroying.
bool is_laser_head(int spc) { return spc == 9 || spc == 16 || spc == 19; }
bool is_laser_child(int spc) { return spc == 17 || spc == 20 || spc == 21; }
constexpr int FB_REFLECT = 11;
bool is_laser_bar(int spc) { return spc == 90 || spc == 91; }

bool solid(int code) { return code < CHIP_SOLID_LIMIT; }

// Zero at z 1000, growing linearly with depth: z 1360 gives 1 / view_focal.
float depth_scale(float z) { return (z - 1000.0f) / (360.0f * view_focal); }

// A little-endian 32-bit read; the caller must check at + 3 is in range, which parse_fmf does
// through its size test.
uint32_t read_u32(const std::vector<uint8_t>& b, size_t at) {
  return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
         uint32_t(b[at + 3]) << 24;
}

// The product is taken in 64 bits, so a large width times height cannot wrap before the limit
// test.
bool size_valid(int w, int h) {
  return w >= 1 && h >= 1 && static_cast<int64_t>(w) * h <= MAP_MAX_CELLS;
}

// Nothing to draw, collide with or place: every chip open (no chips when the size is unset).
void make_empty(object_map& m) {
  // chip_cells holds two ints per cell with the chip code in the even one. Every parse starts
  // here, so a rejected file leaves a map with no chips and no placements.
  const size_t cells = size_valid(m.map_w, m.map_h) ? size_t(m.map_w) * size_t(m.map_h) : 0;
  m.chip_grid.assign(cells, CHIP_EMPTY);
  m.chip_cells.assign(cells * 2, 0);
  for (size_t i = 0; i < cells; ++i) m.chip_cells[i * 2] = CHIP_EMPTY;
  m.placements.assign(MAP_PLACEMENT_SLOTS, placement_record{});
  m.triples.assign(64 * 3, 0);
  for (size_t i = 2; i < m.triples.size(); i += 3) m.triples[i] = 255;
  m.placement_count = 0;
  m.next_placement = 0;
  m.map_i5 = 0;
}

void release_list_sheets(std::vector<work_value>& list) {
  for (work_value& v : list) {
    sprite_sheet* s = v.as_sheet();
    if (s != nullptr) {
      release_sheet(s);
      v = work_value();
    }
  }
}

// A code the table does not list makes a TK_NONE enemy, which goes by itself: a damaged map
// plays on, and a map without placements still makes the one its zeroed record asks for.
void make_placement(object_map& m, game_main& play, const placement_record& p) {
  // The enemy starts in SET with its SPC looked up from the code; depth maps scale the placement
  // offset by PROJ.
  object_main* e = play.create_main(ENEMY, 0);
  if (e == nullptr) return;
  const int kind = m.SPC;
  const float s = kind == MAP_DEPTH ? m.PROJ : 1.0f;
  e->STATE = SET;
  e->SPC = map_enemy_type(p.code);
  e->aux13 = p.param;
  e->X = m.X + s * p.dx;
  e->Y = m.Y + s * p.dy;
  e->link = obj_link(&m);
  e->link2 = obj_link(&m);
  e->target = m.target;
  e->link0 = m.link0;
  // A jitter of 0 to 0.31 from the ID; ID 37 gives 0.05, so a scroll or depth map sets ofs_z to
  // -1.05.
  const float jitter = static_cast<float>(e->ID % 32) * 0.01f;
  e->ofs_z = (kind == MAP_SCROLL || kind == MAP_DEPTH) ? -jitter - 1.0f : jitter;
  e->Z = m.Z + e->ofs_z;
  if (kind == MAP_DEPTH || kind == MAP_WALLS || kind == MAP_DOUBLE) {
    e->ofs_x = p.dx;
    e->ofs_y = p.dy;
  }
}

// Places at most one enemy per call. For flat maps it fires once map Y passes trigger - 616; a
// trigger of 640 fires at Y > 24. FF1 is set once the last placement is made.
void place_step(object_map& m, game_main& play) {
  const int n = m.next_placement;
  if (n < 0 || n >= static_cast<int>(m.placements.size())) return;
  const placement_record p = m.placements[static_cast<size_t>(n)];
  const float limit = m.SPC == MAP_DEPTH ? m.PROJ * (p.trigger - 616.0f) : p.trigger - 360.0f - 256.0f;
  if (!(m.Y > limit) || p.index != n) return;
  make_placement(m, play, p);
  m.next_placement += 1;
  if (m.next_placement == m.placement_count) m.FF1 = 1;
}

// Each axis is tested from a position one step back on the other axis; a blocked axis reverses the
// other velocity and adds 1 to FF2. The sound plays and ANGLE is recomputed on every call.
void bounce_reflect(object_map& m, object_main& o, game_main& play) {
  const float x0 = o.X, y0 = o.Y, xv = o.XV, yv = o.YV;
  if (solid(m.query_cell(o.X, o.Y - o.YV, 0).code)) {
    o.FF2 += 1;
    o.XV = -o.XV;
    o.X -= xv;
  }
  if (solid(m.query_cell(x0 - xv, o.Y, 0).code)) {
    o.FF2 += 1;
    o.YV = -o.YV;
    o.Y -= yv;
  }
  if (play.sound_table.size() > SOUND_BULLET_REFLECT) play_se(play.sound_table[SOUND_BULLET_REFLECT], 1.0f);
  o.ANGLE = angle_to(x0, y0, o.X, o.Y);
  o.FF3 = 1;
}

// Only LIVE objects with flag bit 1 or 4 count, and only when next frame's position (X+XV, Y+YV)
// is a solid chip. FRIEND kinds other than ships and the bomb bullet pass untouched; enemy laser
// bars are never worn down.
void wall_hits(object_map& m, game_main& play, object_pool<object_main>& pool, int kind) {
  if (!pool.built()) return;
  for (object_main& o : pool) {
    if (o.STATE != LIVE || (o.hit_flags & 5) == 0) continue;
    if (!solid(m.query_cell(o.X + o.XV, o.Y + o.YV, 0).code)) continue;
    if (kind == FRIEND) {
      if (is_player_ship(o.SPC)) {
        m.push_out(o);
      } else if (o.SPC == FR_BOMBBULLET) {
        o.hp -= 1;
        o.YV = 1.0f;
        if (o.hp < 0) {
          o.STATE = DEATH;
          o.CNT = 0;
        }
      }
    } else if (kind == BULLETFRIEND) {
      if (is_laser_head(o.SPC)) {
        // Laser heads lose 2 of FT1 (kept in 0..960); a child shortens its head by the head's
        // speed plus 4.
        o.FT1 = clamp_f(0.0f, o.FT1 - 2.0f, 960.0f);
      } else if (is_laser_child(o.SPC)) {
        object_main* head = o.link.main();
        if (head != nullptr) head->FT1 = clamp_f(0.0f, head->FT1 - (head->SPEED + 4.0f), 960.0f);
      } else if (o.SPC == FB_REFLECT) {
        bounce_reflect(m, o, play);
      } else {
        o.set_object_state(DEATH);
      }
    } else if (!is_laser_bar(o.SPC)) {
      o.hp -= 1;
      if (o.hp < 0) o.enter_death_anim(DEATH);
    }
  }
}

void map_live(object_map& m, game_main& play) {
  const int kind = m.SPC;
  // The depth scale is play state (placements use it): the update keeps it, never the draw,
  // so that a play drawn and the same play not drawn (a replay run fast) stay alike.
  if (kind == MAP_DEPTH || m.proj_mode == 1 || m.proj_mode == 2) m.PROJ = depth_scale(m.Z);
  // The map moves by the play's scroll speed every frame, 16 by default.
  m.YV = play.scroll_speed;
  m.Y += m.YV;

  if (kind == MAP_SCROLL || kind == MAP_DEPTH || kind == MAP_WALLS || kind == MAP_DOUBLE) {
    place_step(m, play);
    // A double map can place two enemies in one frame.
    if (kind == MAP_DOUBLE) place_step(m, play);
  }
  if (kind == MAP_WALLS || kind == MAP_WALLS_LOOP) {
    wall_hits(m, play, play.friend_pool, FRIEND);
    wall_hits(m, play, play.bullet_friend_pool, BULLETFRIEND);
    wall_hits(m, play, play.bullet_enemy_pool, BULLETENEMY);
  }
  // The loop map's ilist2[2] latches once the linked scene signals the end of the loop; after that
  // the map dies instead of jumping back.
  if (kind == MAP_WALLS_LOOP) {
    if (m.ilist2.size() < 4) m.ilist2.resize(4, 0);
    const object_scene* scene = m.target.scene();
    if (scene != nullptr && scene->scene_signal == MAP_SCENE_SIGNAL_END_LOOP && m.ilist2[2] == 0)
      m.ilist2[2] = 1;
  }

  // Integer halving: map_h 40 and 41 both give 20 chips, 1280 pixels.
  const float half = static_cast<float>(m.map_h / 2) * CHIP_PIXELS;
  if (kind == MAP_DEPTH) {
    if (m.Y > (half + 400.0f) * m.PROJ) m.set_object_state(DEATH);
    return;
  }
  float sx = 0.0f, sy = 0.0f;
  project_to_screen(m, m.X, sx, sy, m.Y, m.Z);
  if (kind == MAP_SCROLL || kind == MAP_WALLS || kind == MAP_DOUBLE) {
    if (sy > half + 512.0f) m.set_object_state(DEATH);
  } else if (kind == MAP_WALLS_LOOP && sy > half + 360.0f) {
    if (m.ilist2[2] == 0) {
      m.Y -= 2048.0f;
    } else {
      m.set_object_state(DEATH);
    }
  }
}

}  // namespace

// A linear search; codes not in the table give 0.
int map_enemy_type(int code) {
  for (const code_kind& k : enemy_types)
    if (k.code == code) return k.spc;
  return 0;
}

// Writes the tag, then the data size (width × height × layers), width and height as little-endian
// words at 4, 8 and 12, and the layer count at byte 18.
std::vector<uint8_t> fmf_header(int w, int h) {
  std::vector<uint8_t> b(FMF_HEADER_BYTES, 0);
  std::memcpy(b.data(), "FMF_", 4);
  auto put = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
  };
  put(4, uint32_t(w) * uint32_t(h) * FMF_LAYERS);
  put(8, uint32_t(w));
  put(12, uint32_t(h));
  b[16] = 64;
  b[17] = 64;
  b[18] = FMF_LAYERS;
  b[19] = 8;
  return b;
}

fmf_status parse_fmf(object_map& m, const std::vector<uint8_t>& bytes) {
  make_empty(m);
  if (!size_valid(m.map_w, m.map_h)) return fmf_status::size_unset;
  const size_t cells = size_t(m.map_w) * size_t(m.map_h);
  // The file must be this long even when it has no header.
  const size_t need = FMF_HEADER_BYTES + cells * FMF_LAYERS;
  if (bytes.size() < need) return fmf_status::short_file;
  // The header is optional, but one that names itself must agree with the file and the map.
  if (std::memcmp(bytes.data(), "FMF_", 4) == 0) {
    const uint32_t data_size = read_u32(bytes, 4);
    if (read_u32(bytes, 8) != uint32_t(m.map_w) || read_u32(bytes, 12) != uint32_t(m.map_h) ||
        bytes[18] != FMF_LAYERS || data_size != cells * FMF_LAYERS ||
        data_size > bytes.size() - FMF_HEADER_BYTES)
      return fmf_status::header_mismatch;
  }
  // Three layers follow the header one after another, one byte per cell: chips, placement codes,
  // then parameters.
  const uint8_t* chips = bytes.data() + FMF_HEADER_BYTES;
  const uint8_t* codes = chips + cells;
  const uint8_t* params = codes + cells;
  size_t count = 0;
  // Placements are counted first, so too many of them reject the file before any chip is copied.
  for (size_t i = 0; i < cells; ++i) count += codes[i] != PLACEMENT_NONE;
  if (count > MAP_MAX_PLACEMENTS) return fmf_status::too_many_placements;

  for (size_t i = 0; i < cells; ++i) {
    m.chip_grid[i] = chips[i];
    m.chip_cells[i * 2] = chips[i];
  }
  const int w = m.map_w, h = m.map_h;
  int n = 0;
  // Rows go bottom to top, so placements come out in trigger order. For h = 20, row 19 gets
  // trigger -576 and row 0 gets 640. dx and dy are cell centres: with w = 16, column 0 gives -480.
  for (int row = h - 1; row >= 0; --row) {
    for (int col = 0; col < w; ++col) {
      const size_t at = size_t(row) * size_t(w) + size_t(col);
      if (codes[at] == PLACEMENT_NONE) continue;
      placement_record& p = m.placements[size_t(n)];
      p.trigger = static_cast<float>((h / 2 - row) * 64);
      p.dx = static_cast<float>((col - w / 2) * 64 + 32);
      p.dy = static_cast<float>((row - h / 2) * 64 + 32);
      p.row_y = static_cast<float>(row * 64 + 32);
      p.param = params[at];
      p.code = codes[at];
      p.index = n;
      ++n;
    }
  }
  m.placement_count = n;
  return fmf_status::ok;
}

bool object_map::load_fmf(const std::string& path) {
  // An unset size shows a message naming the path, leaves the map empty and fails.
  if (map_w < 1 || map_h < 1) {
    pf::message_box(path, "マップサイズ未設定", path);
    make_empty(*this);
    return false;
  }
  std::vector<uint8_t> bytes;
  // A failed read leaves no bytes, which the parse rejects as too short, so it shows the second
  // message.
  if (!pf::read_file(path, bytes)) bytes.clear();
  if (parse_fmf(*this, bytes) != fmf_status::ok) {
    pf::message_box(path, "読み込めません", path);
    return false;
  }
  return true;
}

map_cell_query object_map::query_cell(float x, float y, int flag) const {
  map_cell_query q;
  // Works in the map's frame from its origin; a nonzero flag first rotates the point by the map's
  // ANGLE.
  float e = x - X;
  float f = y - Y;
  if (flag != 0) {
    const float d = fsqrt(e * e + f * f);
    const float a = angle_to(X, Y, x, y) + two_pi_f - ANGLE;
    e = fcos(a) * d;
    f = fsin(a) * d;
  }
  // l is one chip's size at the map's depth; a Z within 0.01 of 1000 is moved off it so l is never
  // exactly 0. Column 0 starts half the map's width left of the origin: with l = 64 and map_w =
  // 16, e = 0 gives o = 512 and column 8.
  float g = Z - 1000.0f;
  if (g > -0.01f && g < 0.01f) g = 0.0001f;
  const float l = 64.0f * g / (360.0f * view_focal);
  const float o = static_cast<float>(map_w) * l / 2.0f + e;
  const float r = static_cast<float>(map_h) * l / 2.0f + f;
  q.x = o;
  q.y = r;
  // A chip narrower than one pixel (a map near the eye plane) has no cells to hit.
  const int li = trunc_int(l);
  if (li <= 0) return q;
  const bool outside = o < 0.0f || o / l > static_cast<float>(map_w) || r < 0.0f ||
                       r / l > static_cast<float>(map_h);
  const int col = trunc_int(o) / li;
  const int row = trunc_int(r) / li;
  if (outside || col < 0 || row < 0 || col > map_w - 1 || row > map_h - 1) return q;
  const size_t at = size_t(row) * size_t(map_w) + size_t(col);
  if (at >= chip_grid.size()) return q;
  q.code = chip_grid[at];

  // Chips '2', '3', 'B' and 'C' are slopes: u picks the lower or upper row edge and t the right or
  // left column edge. A point whose distance from that row edge, minus 1, is over its distance
  // from the column edge counts as open, which cuts the cell diagonally.
  int u = -1, t = 0;
  switch (q.code) {
    case '2': u = 1; t = 0; break;
    case '3': u = 1; t = 1; break;
    case 'B': u = 0; t = 0; break;
    case 'C': u = 0; t = 1; break;
    default: break;
  }
  if (u >= 0) {
    float v = fabs_f(static_cast<float>((col + t) * 64) - o);
    const float w = fabs_f(static_cast<float>((row + u) * 64) - r);
    if (v == 0.0f) v = 1.0f;
    if ((w - 1.0f) / v > 1.0f) q.code = CHIP_EMPTY;
  }
  return q;
}

void object_map::push_out(object_main& obj) {
  // Moves the object back to (aux7, aux8) and retries each axis alone. A blocked axis is set back
  // by the move plus the map's own velocity, its velocity is zeroed, and its aux4 or aux5 push
  // loses 16 against the move.
  float kx = obj.aux4.as_float();
  float ky = obj.aux5.as_float();
  const float px = obj.aux7.as_float();
  const float py = obj.aux8.as_float();
  const float dx = (obj.XV + kx) * 2.0f - XV;
  const float dy = (obj.YV + ky) * 1.5f - YV;
  auto sign = [](float v) { return fabs_f(v) < 0.000001f ? 0.0f : (v > 0.0f ? 1.0f : -1.0f); };
  obj.X = px;
  obj.Y = py;
  if (solid(query_cell(px + dx, py, 0).code)) {
    obj.X = px - dx + XV;
    obj.XV = 0.0f;
    kx -= 16.0f * sign(dx);
  }
  if (solid(query_cell(obj.X, py + dy, 0).code)) {
    obj.Y = py - dy + YV;
    obj.YV = 0.0f;
    ky -= 16.0f * sign(dy);
  }
  obj.aux4.set_float(kx);
  obj.aux5.set_float(ky);
  const float cam_x = (parent != nullptr && parent->camera.built()) ? parent->cam().X : 0.0f;
  // The result is kept within 328 of the camera's x and between -296 and 352 in y; ships 17 to 22
  // still inside a solid chip then take a hit.
  obj.X = clamp_f(cam_x - 328.0f, obj.X, cam_x + 328.0f);
  obj.Y = clamp_f(-296.0f, obj.Y, 352.0f);
  if (solid(query_cell(obj.X, obj.Y, 0).code) && obj.SPC >= 17 && obj.SPC <= 22) obj.damage_player();
}

void object_map::load_chip_sheet() {
  if (parent == nullptr) return;
  chip_sheet = parent->load_sheet(MAP_CHIP_PICTURE);
  if (chip_sheet == nullptr) return;
  // Chip k comes from a 16 × 16 grid of 64-pixel cells: k = 18 is at (128, 64).
  for (int k = 0; k < 256; ++k)
    chip_sheet->derive_cell({0, k, 64 * (k % 16), 64 * (k / 16), 64, 64});
}

void object_map::draw_chips() {
  if (chip_sheet == nullptr || parent == nullptr || !parent->camera.built()) return;
  const object_camera& cam = parent->cam();
  const float acx = parent->area_center_x();
  float f, e;
  int cc, cr;
  // Finds the chip under the camera and draws a 22 × 14 chip window around it, kept inside the
  // map; a map narrower than 22 chips draws all its columns.
  if (proj_mode == 1 || proj_mode == 2) {
    const float k = 360.0f * view_focal / (Z - 1000.0f);
    f = (X - cam.X + cam.ofs_x) * k + acx;
    e = (Y - cam.Y + cam.ofs_y) * k + 360.0f;
    cc = map_w / 2 - trunc_int((cam.X - X) * k * -1.0f) / 64;
    cr = map_h / 2 - trunc_int((cam.Y - Y) * k * -1.0f) / 64;
  } else {
    f = acx + X + cam.ofs_x;
    e = Y + 360.0f + cam.ofs_y;
    cc = trunc_int(cam.X - X) / 64 + map_w / 2;
    cr = trunc_int(cam.Y - Y) / 64 + map_h / 2;
  }
  const int row0 = std::max(0, std::min(map_h - 14, std::max(0, cr - 7)));
  const int col0 = std::max(0, std::min(map_w - 22, std::max(0, cc - 11)));
  const int row1 = std::min(map_h, row0 + 14);
  const int col1 = std::min(map_w, col0 + 22);
  const main_draw_backend& out = draw_backend();
  // Colour components are clamped to 0..bright before scaling; bright 1 and colour 0.5 give 127.
  auto byte = [&](float c) { return trunc_int(std::min(bright, std::max(0.0f, c)) * 255.0f); };
  out.bright(byte(color_r), byte(color_g), byte(color_b));
  for (int row = row0; row < row1; ++row) {
    for (int col = col0; col < col1; ++col) {
      const size_t at = size_t(row) * size_t(map_w) + size_t(col);
      if (at * 2 >= chip_cells.size()) continue;
      const int code = chip_cells[at * 2];
      if (code == CHIP_EMPTY) continue;
      const float x = f - static_cast<float>((map_w / 2) * 64) + static_cast<float>(64 * col) + 32.0f;
      const float y = e - static_cast<float>((map_h / 2) * 64) + static_cast<float>(64 * row) + 32.0f;
      out.rotated(chip_sheet->cell_at(code), flip_x != 0, x, y, SCALE, rot, alpha, blend_kind);
    }
  }
}

void map_update(object_map& m) {
  // A map without a parent shows an error box and ends the program.
  game_main* play = m.parent;
  if (play == nullptr) {
    pf::message_box("マップ  親ポインタなし", "エラーチェック");
    pf::exit_program(0);
  }
  const int kind = m.SPC;
  // SET turns to LIVE once. Depth, wall, loop and double maps record their start in ofs_x and
  // ofs_y and switch to projection mode 2.
  if (m.STATE == SET) {
    m.STATE = LIVE;
    m.FF1 = 0;
    if (kind == MAP_DEPTH || kind == MAP_WALLS || kind == MAP_WALLS_LOOP || kind == MAP_DOUBLE) {
      m.ofs_x = m.X;
      m.ofs_y = m.Y;
      m.proj_mode = 2;
    }
    if (kind == MAP_WALLS_LOOP) m.ilist2.assign(4, 0);
  }
  // Kinds 2 and 4 are never run live, and map_draw skips them too.
  if (m.STATE == LIVE && kind != 2 && kind != 4 && kind >= MAP_SCROLL && kind <= MAP_DOUBLE)
    map_live(m, *play);
  // DEATH and GRAVE each wait until CNT passes 6. The second wait releases the list and chip
  // sheets before the slot becomes EMPTY for take_slot to reuse.
  if (m.STATE == DEATH) {
    m.CNT += 1;
    if (m.CNT > 6) m.set_object_state(GRAVE);
  } else if (m.STATE == GRAVE) {
    m.CNT += 1;
    if (m.CNT > 6) {
      release_list_sheets(m.plist3);
      release_sheet(m.chip_sheet);
      m.STATE = EMPTY;
    }
  }
}

void map_draw(object_map& m) {
  // chip_mode 1 draws the chip grid; otherwise one cell of the map's sheet is drawn.
  if (m.STATE != LIVE && m.STATE != DEATH) return;
  if (m.SPC == 2 || m.SPC == 4) return;
  if (m.chip_mode == 1) {
    m.draw_chips();
    return;
  }
  if (m.sheet == nullptr || m.sheet_row < 0) return;
  game_main* play = m.parent;
  if (play == nullptr || !play->camera.built()) return;
  const object_camera& cam = play->cam();
  const float acx = play->area_center_x();
  const main_draw_backend& out = draw_backend();
  auto byte = [&](float c) { return trunc_int(std::min(m.bright, std::max(0.0f, c)) * 255.0f); };
  out.bright(byte(m.color_r), byte(m.color_g), byte(m.color_b));
  const int graph = m.sheet->cell(m.sheet_row, m.anim_frame);
  const bool flip = m.flip_x != 0;
  if (m.proj_mode == 1 || m.proj_mode == 2) {
    // A Z at or in front of 1000 is not drawn, since k needs a positive depth.
    if (!(m.Z > 1000.0f)) return;
    const float k = 360.0f * view_focal / (m.Z - 1000.0f);
    const float x = (m.X - cam.X + cam.ofs_x) * k + acx;
    const float y = (m.Y - cam.Y + cam.ofs_y) * k + 360.0f;
    // Projection mode 1 scales with depth; mode 2 keeps SCALE as set.
    const float scale = m.proj_mode == 1 ? m.SCALE * k : m.SCALE;
    out.rotated(graph, flip, x, y, scale, m.rot, m.alpha, m.blend_kind);
    return;
  }
  float ox, oy;
  // A screen-fixed map ignores the camera's position and keeps only its offset.
  if (m.screen_fixed != 0) {
    ox = acx + cam.ofs_x;
    oy = 360.0f + cam.ofs_y;
  } else {
    ox = acx - cam.X + cam.ofs_x;
    oy = 360.0f - cam.Y + cam.ofs_y;
  }
  out.rotated(graph, flip, m.X + ox, m.Y + oy, m.SCALE, m.rot, m.alpha, m.blend_kind);
}

// Installs map_update and map_draw as the hooks that every object_map's update and draw calls go
// through.
void register_map_behaviours() {
  object_hooks<object_map>::update = map_update;
  object_hooks<object_map>::draw = map_draw;
}
