// The shop and equipment screens: the support-item icons and level pips, the weapon icons,
// the weapon inventory's panel, and their texts in every language folder. The three
// pictures replace the generic cells that the sheet loop wrote before.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/cell_tables.h"
#include "tools/gen/gen.h"

namespace gen {

namespace {

using points = std::vector<std::pair<double, double>>;

// Turns a table cell into the rect that every drawing call in this file takes twice: once as the
// area to paint and once as its last argument.
rect cell_rect_of(const cells::cell_rect& c) { return {c.x, c.y, c.w, c.h}; }

// A rounded plate behind an icon: dark rim, lit face.
void plate(image& im, rect r, double hue) {
  // The plate is inset 4 px from the cell edge and its face 6 px. The 2 px frame goes on last,
  // over the band between rim and face, so for a 64 px cell it covers offsets 4 to 5 on each side.
  fill_rect(im, {r.x + 4, r.y + 4, r.w - 8, r.h - 8}, hsv(hue, 0.5, 0.25), r);
  fill_gradient(im, {r.x + 6, r.y + 6, r.w - 12, r.h - 12}, hsv(hue, 0.45, 0.55), hsv(hue, 0.6, 0.3), r);
  frame_rect(im, {r.x + 4, r.y + 4, r.w - 8, r.h - 8}, 2, hsv(hue, 0.3, 0.9), r);
}

// Support item k: armour plate, bomb, power arrow, shield ring, magnet, repair cross,
// rank guard chevron, extra ship, overdrive bolt; the spare rows a plain gem.
void paint_support_icon(image& im, const cells::cell_rect& c, int k) {
  // The shapes below use fixed offsets from the cell corner around a centre at 32,32, reaching
  // down to y + 56, so they need a cell of at least 64 by 64. Only the plate follows c.w and c.h.
  const rect r = cell_rect_of(c);
  // The cell is cleared before the plate, so nothing drawn there earlier shows around the plate's
  // inset edges.
  im.clear(c.x, c.y, c.w, c.h);
  // Each item index picks its hue through hue_of at k * 3 + 1; for example, k = 2 uses hue_of(7).
  const double hue = hue_of(k * 3 + 1);
  plate(im, r, hue);
  const double x = c.x, y = c.y, cx = x + 32, cy = y + 32;
  const uint32_t hi = hsv(hue, 0.15, 1.0), mid = hsv(hue, 0.7, 0.95), dark = hsv(hue, 0.8, 0.4);
  // Indices 0 to 8 get their own drawing. Any higher column falls to the default gem, so extra
  // cells in the row still get an icon.
  switch (k) {
    case 0:
      fill_polygon(im, {{cx - 16, y + 14}, {cx + 16, y + 14}, {cx + 16, cy + 4}, {cx, y + 52}, {cx - 16, cy + 4}}, mid, r);
      // rect takes ints, so the double centre is truncated here while the polygons keep the
      // fractional value.
      fill_rect(im, {int(cx) - 2, c.y + 18, 4, 28}, hi, r);
      break;
    case 1:
      fill_circle(im, cx - 2, cy + 4, 14, dark, r);
      fill_circle(im, cx - 6, cy, 4, hi, r);
      fill_rect(im, {int(cx) + 6, c.y + 12, 4, 10}, mid, r);
      // The fuse spark uses a fixed yellow rather than the item's hue.
      fill_circle(im, cx + 10, y + 12, 3, 0xffd040, r);
      break;
    case 2:
      fill_polygon(im, {{cx, y + 10}, {cx + 16, cy - 2}, {cx - 16, cy - 2}}, hi, r);
      fill_rect(im, {int(cx) - 6, c.y + 30, 12, 22}, mid, r);
      break;
    case 3:
      fill_polygon(im, {{cx - 10, y + 12}, {cx + 10, y + 12}, {cx + 20, cy}, {cx + 10, y + 52}, {cx - 10, y + 52}, {cx - 20, cy}}, hi, r);
      fill_polygon(im, {{cx - 6, y + 19}, {cx + 6, y + 19}, {cx + 13, cy}, {cx + 6, y + 45}, {cx - 6, y + 45}, {cx - 13, cy}}, dark, r);
      break;
    case 4:
      // The two poles use fixed red and blue, so this icon reads the same whatever hue the item
      // gets; only the bar and the tips follow the hue.
      fill_rect(im, {c.x + 16, c.y + 14, 10, 30}, 0xe04040, r);
      fill_rect(im, {c.x + 38, c.y + 14, 10, 30}, 0x4060e0, r);
      fill_rect(im, {c.x + 16, c.y + 40, 32, 10}, mid, r);
      fill_rect(im, {c.x + 16, c.y + 12, 10, 6}, hi, r);
      fill_rect(im, {c.x + 38, c.y + 12, 10, 6}, hi, r);
      break;
    case 5:
      fill_rect(im, {c.x + 26, c.y + 12, 12, 40}, 0x40e060, r);
      fill_rect(im, {c.x + 12, c.y + 26, 40, 12}, 0x40e060, r);
      fill_rect(im, {c.x + 29, c.y + 15, 6, 34}, hi, r);
      break;
    case 6:
      fill_polygon(im, {{cx - 18, y + 16}, {cx, y + 30}, {cx + 18, y + 16}, {cx + 18, y + 26}, {cx, y + 40}, {cx - 18, y + 26}}, mid, r);
      fill_polygon(im, {{cx - 18, y + 32}, {cx, y + 46}, {cx + 18, y + 32}, {cx + 18, y + 42}, {cx, y + 56}, {cx - 18, y + 42}}, hi, r);
      break;
    case 7:
      fill_polygon(im, {{cx, y + 10}, {cx + 20, y + 48}, {cx, y + 40}, {cx - 20, y + 48}}, hi, r);
      fill_circle(im, cx, y + 26, 4, dark, r);
      break;
    case 8:
      fill_polygon(im, {{cx + 6, y + 8}, {cx - 14, cy + 4}, {cx - 2, cy + 4}}, 0xffe040, r);
      fill_polygon(im, {{cx + 2, cy - 4}, {cx + 14, cy - 4}, {cx - 6, y + 56}}, 0xffe040, r);
      break;
    default:
      fill_polygon(im, {{cx, y + 14}, {cx + 16, cy}, {cx, y + 50}, {cx - 16, cy}}, mid, r);
      fill_polygon(im, {{cx, y + 20}, {cx + 8, cy}, {cx, cy}}, hi, r);
      break;
  }
}

// A level pip: a lit lamp or a dark socket.
void paint_pip(image& im, const cells::cell_rect& c, bool lit) {
  const rect r = cell_rect_of(c);
  im.clear(c.x, c.y, c.w, c.h);
  // The same two rects serve both states; only the colours change, and the extra highlight strip
  // is drawn only when lit.
  fill_rect(im, {c.x + 6, c.y + 12, 20, 40}, lit ? 0x806010 : 0x303038, r);
  fill_rect(im, {c.x + 8, c.y + 14, 16, 36}, lit ? 0xffd040 : 0x50505c, r);
  if (lit) fill_rect(im, {c.x + 10, c.y + 16, 5, 20}, 0xfff4c0, r);
}

// Weapon icon i: the shot pattern of the weapon seen from above, bullets rising from a
// small launcher. Cells 16..18 are the wigglers (drones); the rest are spare plates.
void paint_weapon_icon(image& im, const cells::cell_rect& c, int i) {
  const rect r = cell_rect_of(c);
  im.clear(c.x, c.y, c.w, c.h);
  const double x = c.x, y = c.y, cx = x + 32;
  // Columns 16, 17 and 18 get hues 0.5, 0.58 and 0.66, a round core and small orbs around it.
  if (i >= 16 && i <= 18) {
    const double hue = 0.5 + 0.08 * (i - 16);
    plate(im, r, hue);
    fill_circle(im, cx, y + 30, 13, hsv(hue, 0.6, 0.95), r);
    fill_circle(im, cx, y + 30, 6, 0xf0ffff, r);
    // The orb count is i - 14 for 16 and 17 (two and three) and 3 for 18. The orbs are spaced
    // evenly around a 20 px circle; for i = 16 the angles are 0 and π, which puts the orbs at cx +
    // 20 and cx - 20.
    for (int k = 0; k < (i == 18 ? 3 : i - 14); ++k) {
      const double a = k * 6.2831853 / (i == 18 ? 3 : i - 14);
      fill_circle(im, cx + std::cos(a) * 20, y + 30 + std::sin(a) * 20, 4, hsv(hue, 0.3, 1.0), r);
    }
    // The wiggler cells end here and get no launcher.
    return;
  }
  const double hue = hue_of(i * 5 + 2);
  plate(im, r, hue);
  const uint32_t shot = hsv(hue, 0.35, 1.0), gun = hsv(hue, 0.7, 0.5);
  fill_polygon(im, {{cx - 8, y + 52}, {cx + 8, y + 52}, {cx + 5, y + 42}, {cx - 5, y + 42}}, gun, r);
  // Columns from 19 on get only the launcher and one square shot.
  if (i >= 16) {
    fill_rect(im, {c.x + 24, c.y + 16, 16, 16}, shot, r);
    return;
  }
  // Columns 0 to 15 cycle one to four streams with i % 4. Odd groups of four (4 to 7 and 12 to 15)
  // draw long bars, even groups round shots.
  const int streams = 1 + i % 4;
  const bool long_shots = (i / 4) % 2 == 1;
  for (int s = 0; s < streams; ++s) {
    // Streams are centred on cx: with three streams the offsets are -5, 0 and 5, or -7, 0 and 7
    // from column 8 on. From column 8 each shot further up also widens by 0.6 of the offset, so i
    // = 10, s = 0, d = 2 lands at cx - 15.4.
    const double spread = streams == 1 ? 0.0 : (s - (streams - 1) / 2.0) * (i >= 8 ? 7.0 : 5.0);
    for (int d = 0; d < 3; ++d) {
      const double sx = cx + spread * (1.0 + d * (i >= 8 ? 0.6 : 0.0));
      // Each stream draws three shots 10 px apart, rising from y + 36 to y + 16.
      const double sy = y + 36 - d * 10;
      if (long_shots) fill_rect(im, {int(sx) - 1, int(sy) - 5, 3, 9}, shot, r);
      else fill_circle(im, sx, sy, 2.5, shot, r);
    }
  }
}

void write_equip_icons() {
  const cells::sheet_layout& l = cells::menu_equip_sheet;
  image im(l.width, l.height);
  for (const cells::cell_rect& c : l.cells) {
    // Row 0 holds the support icons by column. In every other row only column 0 is a lit pip and
    // the rest are dark sockets.
    if (c.row == 0) paint_support_icon(im, c, c.column);
    else paint_pip(im, c, c.column == 0);
  }
  write_bmp(l.path, im);
}

void write_weapon_icons() {
  const cells::sheet_layout& l = cells::menu_weapon_sheet;
  image im(l.width, l.height);
  for (const cells::cell_rect& c : l.cells) paint_weapon_icon(im, c, c.column);
  write_bmp(l.path, im);
}

// The inventory panel: cell 1 the backdrop of the weapon list, cell 0 the frame drawn over
// the list, open (transparent) where the rows show through.
void write_inventory_panel() {
  const cells::sheet_layout& l = cells::menu_wep_select_sheet;
  image im(l.width, l.height);
  // The window's position is relative to the cell's corner and is added to c.x and c.y below.
  const rect window{24, 64, 548, 636};
  for (const cells::cell_rect& c : l.cells) {
    const rect r = cell_rect_of(c);
    // The backdrop gets horizontal lines every 48 px starting 16 px down. The continue skips the
    // frame drawing meant for cell 0.
    if (c.column == 1) {
      fill_gradient(im, r, rgb(24, 20, 40), rgb(10, 8, 20), r);
      for (int gy = c.y + 16; gy < c.y + c.h; gy += 48) fill_rect(im, {c.x, gy, c.w, 1}, rgb(30, 28, 52), r);
      continue;
    }
    // For cell 0, the gradient, the stripes and the borders are all drawn before the window is
    // cleared. The clear has to come last so none of them stay inside the opening.
    fill_gradient(im, r, rgb(70, 80, 110), rgb(30, 34, 56), r);
    for (int gx = c.x + 16; gx < c.x + c.w; gx += 32) fill_rect(im, {gx, c.y, 1, c.h}, rgb(60, 68, 96), r);
    frame_rect(im, {c.x + 2, c.y + 2, c.w - 4, c.h - 4}, 3, rgb(170, 190, 230), r);
    const rect w{c.x + window.x, c.y + window.y, window.w, window.h};
    // This gold frame's rect starts 6 px outside the window on each side, around the area cleared
    // next.
    frame_rect(im, {w.x - 6, w.y - 6, w.w + 12, w.h + 12}, 6, rgb(200, 170, 90), r);
    im.clear(w.x, w.y, w.w, w.h);
  }
  write_bmp(l.path, im);
}

// One text file: its name, plus its English and Japanese lines, written to the matching language
// folders.
struct lang_texts {
  const char* name;
  std::vector<std::string> eng;
  std::vector<std::string> jpn;
};

// Each line ends with a newline, and a closing EOF line is added. For example, {"a", "b"} gives
// "a\nb\nEOF\n", and an empty list gives just "EOF\n".
std::string joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\n";
  return s + "EOF\n";
}

void write_texts() {
  const lang_texts files[] = {
      {"list_weapon_select.txt",
       {"Selected", "Equipped", "Total", "Power", "Auto Rcv", "Chip Rcv", "Vo Burn"},
       {"選択中", "装備中", "合計", "威力", "自動回復", "チップ回復", "VoBurn"}},
      {"comment_equip_weapon.txt",
       {"<BT=M00> Equip  <BT=M02> Lock  <BT=M03> Dismantle",
        "Left/Right: MAIN, SUB, WIGGLER  [1] by level  [2] by material",
        "<BT=M01> Back. Locked weapons cannot be dismantled."},
       {"<BT=M00> 装備  <BT=M02> ロック  <BT=M03> 分解",
        "左右: MAIN, SUB, WIGGLER  [1] レベル順  [2] 素材順",
        "<BT=M01> 戻る。ロックした兵装は分解できません。"}},
      {"comment_equip_item.txt",
       {"Left/Right: levels in use  <BT=M00> all owned levels",
        "<BT=M01> Back. Fewer levels in use raise the score rate."},
       {"左右: 使用レベル  <BT=M00> 所持レベルをすべて使用",
        "<BT=M01> 戻る。使用レベルが低いほどスコアレートが上がります。"}},
      {"comment_shop_item.txt",
       {"<BT=M00> Buy the next level with materials. Prices rise with each level.",
        "<BT=M01> Back. Choose the levels in use before a game."},
       {"<BT=M00> 素材で次のレベルを購入します。レベルが上がるほど高くなります。",
        "<BT=M01> 戻る。使用するレベルは出撃前に選びます。"}},
      {"comment_shop_weapon.txt",
       {"<BT=M00> Buy a weapon with materials.  <BT=M01> Back."},
       {"<BT=M00> 素材で兵装を購入します。  <BT=M01> 戻る。"}},
  };
  for (const lang_texts& f : files) {
    // The same file name goes under lang\eng and lang\jpn, with backslash separators.
    write_text(std::string("lang\\eng\\") + f.name, joined(f.eng));
    write_text(std::string("lang\\jpn\\") + f.name, joined(f.jpn));
  }
}

}  // namespace

// Each writer fills and writes its own sheet or files, sharing no state with the others.
void write_shop_data() {
  write_equip_icons();
  write_weapon_icons();
  write_inventory_panel();
  write_texts();
}

}  // namespace gen
