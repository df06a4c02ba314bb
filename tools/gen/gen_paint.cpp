// Drawing into pictures, and text through SDL_ttf with faces found by fontconfig.
#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>

#include "tools/gen/gen.h"

namespace gen {

namespace {
// Only a layout label stores the label colour; every other drawing is nudged off it.
bool g_label_pass = false;
}  // namespace

// Clipped to the picture: writes outside it are dropped without error. The black test runs before
// the label test, and only the low 24 bits are stored, so any high byte in the colour is
// discarded.
void image::put(int x, int y, uint32_t c) {
  if (x < 0 || y < 0 || x >= w || y >= h) return;
  // Pure black is the transparent colour: opaque pixels never use it.
  if ((c & 0xffffff) == 0) c = 0x080808;
  // Outside a label pass the exact label colour is swapped for LABEL_COLOUR - 0x010001, so that
  // value stays reserved for label pixels.
  if ((c & 0xffffff) == LABEL_COLOUR && !g_label_pass) c = LABEL_COLOUR - 0x010001;
  px[size_t(y) * size_t(w) + size_t(x)] = c & 0xffffff;
}

// Writes 0 straight into the pixels, bypassing put, so this is the way to make an area transparent
// again; the loop bounds clip the area to the picture.
void image::clear(int x, int y, int cw, int ch) {
  for (int j = std::max(0, y); j < std::min(h, y + ch); ++j)
    for (int i = std::max(0, x); i < std::min(w, x + cw); ++i) px[size_t(j) * size_t(w) + size_t(i)] = 0;
}

uint32_t rgb(int r, int g, int b) {
  // Each channel is clamped before packing into 0xRRGGBB; for example, rgb(300, -5, 128) gives
  // 0xff0080.
  auto c = [](int v) { return uint32_t(std::clamp(v, 0, 255)); };
  return (c(r) << 16) | (c(g) << 8) | c(b);
}

uint32_t hsv(double hue, double sat, double val) {
  // Only the fractional part of the hue counts, so 1.25 and 0.25 give the same colour. For hue
  // 0.25 with sat 1 and val 1: h6 = 1.5, sector 1, f = 0.5, q = 0.5, giving rgb(128, 255, 0).
  hue = hue - std::floor(hue);
  const double h6 = hue * 6.0;
  // The % 6 keeps the sector in range if rounding leaves h6 at 6.
  const int sector = int(h6) % 6;
  const double f = h6 - std::floor(h6);
  const double p = val * (1 - sat), q = val * (1 - sat * f), t = val * (1 - sat * (1 - f));
  double r = 0, g = 0, b = 0;
  switch (sector) {
    case 0: r = val, g = t, b = p; break;
    case 1: r = q, g = val, b = p; break;
    case 2: r = p, g = val, b = t; break;
    case 3: r = p, g = q, b = val; break;
    case 4: r = t, g = p, b = val; break;
    default: r = val, g = p, b = q; break;
  }
  return rgb(int(r * 255 + 0.5), int(g * 255 + 0.5), int(b * 255 + 0.5));
}

uint32_t mix(uint32_t a, uint32_t b, double t) {
  // Per-channel linear blend, rounded to nearest. t = 0 gives a and t = 1 gives b; a t outside
  // 0..1 extrapolates and rgb clamps the result.
  auto ch = [&](int s) {
    const double va = (a >> s) & 255, vb = (b >> s) & 255;
    return int(va + (vb - va) * t + 0.5);
  };
  return rgb(ch(16), ch(8), ch(0));
}

double hue_of(int i) {
  // Multiples of the golden ratio taken mod 1 spread consecutive indices around the hue wheel: i =
  // 1 gives 0.618, i = 2 gives 0.236.
  const double v = i * 0.6180339887498949;
  return v - std::floor(v);
}

namespace {
rect intersect(rect a, rect b) {
  const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  // Disjoint rectangles give zero width or height, so the drawing loops over the result do
  // nothing.
  return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}
}  // namespace

void fill_rect(image& im, rect r, uint32_t c, rect clip) {
  // Every pixel goes through put, so the rules for black and the label colour apply to all the
  // fill helpers.
  const rect a = intersect(r, clip);
  for (int y = a.y; y < a.y + a.h; ++y)
    for (int x = a.x; x < a.x + a.w; ++x) im.put(x, y, c);
}

void frame_rect(image& im, rect r, int t, uint32_t c, rect clip) {
  // Four strips of thickness t, with each corner painted twice. A t of half the size or more fills
  // the whole rectangle.
  fill_rect(im, {r.x, r.y, r.w, t}, c, clip);
  fill_rect(im, {r.x, r.y + r.h - t, r.w, t}, c, clip);
  fill_rect(im, {r.x, r.y, t, r.h}, c, clip);
  fill_rect(im, {r.x + r.w - t, r.y, t, r.h}, c, clip);
}

void fill_gradient(image& im, rect r, uint32_t top, uint32_t bottom, rect clip) {
  const rect a = intersect(r, clip);
  for (int y = a.y; y < a.y + a.h; ++y) {
    // The row fraction is measured against r itself, not the clipped area, so a clipped gradient
    // keeps the colours it would have had in full. A one-row r takes the top colour.
    const uint32_t c = mix(top, bottom, r.h > 1 ? double(y - r.y) / (r.h - 1) : 0.0);
    for (int x = a.x; x < a.x + a.w; ++x) im.put(x, y, c);
  }
}

void fill_circle(image& im, double cx, double cy, double radius, uint32_t c, rect clip) {
  // The box is floor(cx - radius) plus ceil(2 * radius) + 2 pixels, which covers every pixel
  // centre that can lie inside the circle.
  const rect box{int(std::floor(cx - radius)), int(std::floor(cy - radius)),
                 int(std::ceil(radius * 2)) + 2, int(std::ceil(radius * 2)) + 2};
  const rect a = intersect(box, clip);
  for (int y = a.y; y < a.y + a.h; ++y)
    for (int x = a.x; x < a.x + a.w; ++x) {
      const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
      if (dx * dx + dy * dy <= radius * radius) im.put(x, y, c);
    }
}

void fill_polygon(image& im, const std::vector<std::pair<double, double>>& pts, uint32_t c,
                  rect clip) {
  if (pts.size() < 3) return;
  double x0 = pts[0].first, x1 = x0, y0 = pts[0].second, y1 = y0;
  for (auto [px, py] : pts) {
    x0 = std::min(x0, px), x1 = std::max(x1, px), y0 = std::min(y0, py), y1 = std::max(y1, py);
  }
  const rect a = intersect({int(std::floor(x0)), int(std::floor(y0)), int(std::ceil(x1 - x0)) + 2,
                            int(std::ceil(y1 - y0)) + 2},
                           clip);
  for (int y = a.y; y < a.y + a.h; ++y)
    for (int x = a.x; x < a.x + a.w; ++x) {
      const double sx = x + 0.5, sy = y + 0.5;
      // A pixel centre is inside when no two edges give cross products of opposite sign. This
      // holds for convex polygons of either winding, so callers split concave shapes into convex
      // pieces.
      bool pos = false, neg = false;
      for (size_t i = 0; i < pts.size(); ++i) {
        const auto [ax, ay] = pts[i];
        const auto [bx, by] = pts[(i + 1) % pts.size()];
        const double cr = (bx - ax) * (sy - ay) - (by - ay) * (sx - ax);
        if (cr > 0) pos = true;
        if (cr < 0) neg = true;
      }
      if (!(pos && neg)) im.put(x, y, c);
    }
}

// ---- Text ----

namespace {

// pattern is the fontconfig query; family is the name the match must report.
struct face_query {
  const char* pattern;
  const char* family;
};
constexpr face_query FACES[] = {
    {"Liberation Sans:style=Bold", "Liberation Sans"},
    {"Liberation Mono:style=Bold", "Liberation Mono"},
    {"Liberation Mono:style=Bold Italic", "Liberation Mono"},
    {"IPAGothic", "IPAGothic"},
};

// Matched face files, indexed by face. An empty entry means not looked up yet.
std::string g_face_files[4];
// Open fonts keyed by (face, point size); they stay open until close_fonts.
std::map<std::pair<int, int>, TTF_Font*> g_open;

// The face file for a fixed query; fails loudly when the family is not installed, since
// a substitute would silently change every generated picture.
const std::string& face_file(face f) {
  std::string& file = g_face_files[f];
  if (!file.empty()) return file;
  if (!FcInit()) throw std::runtime_error("fontconfig cannot start");
  // FcFontMatch always returns its best candidate, even one from another family, so the family is
  // checked below before the file is accepted.
  FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(FACES[f].pattern));
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult res = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pat, &res);
  FcPatternDestroy(pat);
  bool family_ok = false;
  if (match) {
    FcChar8* fam = nullptr;
    // A match can list several family names; any one that equals the wanted family accepts the
    // face.
    for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &fam) == FcResultMatch; ++i)
      if (std::string(reinterpret_cast<char*>(fam)) == FACES[f].family) family_ok = true;
    FcChar8* path = nullptr;
    if (family_ok && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch)
      file = reinterpret_cast<char*>(path);
    FcPatternDestroy(match);
  }
  if (file.empty())
    throw std::runtime_error(std::string("font not installed: ") + FACES[f].pattern +
                             " (install fonts-liberation and fonts-ipafont-gothic)");
  return file;
}

TTF_Font* open_font(face f, int pt) {
  auto it = g_open.find({f, pt});
  if (it != g_open.end()) return it->second;
  // SDL_ttf is started lazily on the first font opened.
  if (!TTF_WasInit() && TTF_Init() != 0) throw std::runtime_error("SDL_ttf cannot start");
  TTF_Font* font = TTF_OpenFont(face_file(f).c_str(), pt);
  if (!font) throw std::runtime_error("cannot open font " + face_file(f));
  TTF_SetFontHinting(font, TTF_HINTING_NORMAL);
  TTF_SetFontKerning(font, 1);
  g_open[{f, pt}] = font;
  return font;
}

glyph_bitmap render_raw(face f, int pt, std::string_view utf8) {
  glyph_bitmap g;
  if (utf8.empty() || pt <= 0) return g;
  TTF_Font* font = open_font(f, pt);
  const std::string s(utf8);
  // Rendered white, so that only the alpha channel carries the glyph shape.
  SDL_Surface* surf = TTF_RenderUTF8_Blended(font, s.c_str(), SDL_Color{255, 255, 255, 255});
  if (!surf) return g;
  // Converting to ARGB8888 puts alpha in the top byte whatever format SDL_ttf returned.
  SDL_Surface* conv = SDL_ConvertSurfaceFormat(surf, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(surf);
  if (!conv) return g;
  g.w = conv->w;
  g.h = conv->h;
  g.cover.resize(size_t(g.w) * size_t(g.h));
  SDL_LockSurface(conv);
  for (int y = 0; y < g.h; ++y) {
    // Rows are stepped by pitch, since a surface row can be longer than w pixels.
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(conv->pixels) +
                                                         size_t(y) * size_t(conv->pitch));
    for (int x = 0; x < g.w; ++x) g.cover[size_t(y) * size_t(g.w) + size_t(x)] = uint8_t(row[x] >> 24);
  }
  SDL_UnlockSurface(conv);
  SDL_FreeSurface(conv);
  return g;
}

glyph_bitmap trim(const glyph_bitmap& g) {
  // The box keeps only pixels with coverage of 64 or more, so faint antialiased edges do not widen
  // the measured size. A string with none returns an empty bitmap.
  int x0 = g.w, y0 = g.h, x1 = -1, y1 = -1;
  for (int y = 0; y < g.h; ++y)
    for (int x = 0; x < g.w; ++x)
      if (g.cover[size_t(y) * size_t(g.w) + size_t(x)] >= 64) {
        x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
      }
  glyph_bitmap t;
  if (x1 < 0) return t;
  t.w = x1 - x0 + 1;
  t.h = y1 - y0 + 1;
  t.cover.resize(size_t(t.w) * size_t(t.h));
  for (int y = 0; y < t.h; ++y)
    for (int x = 0; x < t.w; ++x)
      t.cover[size_t(y) * size_t(t.w) + size_t(x)] = g.cover[size_t(y + y0) * size_t(g.w) + size_t(x + x0)];
  return t;
}

}  // namespace

glyph_bitmap render_text(face f, int pt, std::string_view utf8) { return trim(render_raw(f, pt, utf8)); }
glyph_bitmap render_text_raw(face f, int pt, std::string_view utf8) { return render_raw(f, pt, utf8); }
int font_ascent(face f, int pt) { return TTF_FontAscent(open_font(f, pt)); }
int font_descent(face f, int pt) { return TTF_FontDescent(open_font(f, pt)); }
int glyph_advance(face f, int pt, uint32_t codepoint) {
  int minx = 0, maxx = 0, miny = 0, maxy = 0, adv = 0;
  // Failure gives 0. Taking the larger of the advance and maxx keeps a glyph that overhangs its
  // advance from being cut off.
  if (TTF_GlyphMetrics32(open_font(f, pt), codepoint, &minx, &maxx, &miny, &maxy, &adv) != 0) return 0;
  return std::max(adv, maxx);
}

int fit_text(face f, std::string_view utf8, int w, int h, int max_pt) {
  // Renders the text at every size from max_pt down to 5, stopping at the first one that fits; 0
  // means even 5 pt does not fit.
  for (int pt = max_pt; pt >= 5; --pt) {
    const glyph_bitmap g = render_text(f, pt, utf8);
    if (g.w > 0 && g.w <= w && g.h <= h) return pt;
  }
  return 0;
}

void blit_text(image& im, const glyph_bitmap& g, int x, int y, uint32_t c, rect clip) {
  const rect a = intersect({x, y, g.w, g.h}, clip);
  for (int j = a.y; j < a.y + a.h; ++j)
    for (int i = a.x; i < a.x + a.w; ++i) {
      const int cov = g.cover[size_t(j - y) * size_t(g.w) + size_t(i - x)];
      // Strong coverage draws solid. Partial coverage blends only over pixels already drawn,
      // because blending with transparent black would leave an opaque dark fringe. Coverage of 24
      // or less is dropped.
      if (cov >= 128) {
        im.put(i, j, c);
      } else if (cov > 24 && im.get(i, j) != 0) {
        im.put(i, j, mix(im.get(i, j), c, cov / 255.0));
      }
    }
}

void draw_label(image& im, rect r, std::string_view text, uint32_t c, int max_pt) {
  // Leaves 2 px of margin on each side. Sizes under 6 are refused below, so a 5 pt fit still draws
  // nothing.
  const int pt = fit_text(FACE_LABEL, text, r.w - 4, r.h - 4, max_pt);
  if (pt < 6) return;
  const glyph_bitmap g = render_text(FACE_LABEL, pt, text);
  blit_text(im, g, r.x + (r.w - g.w) / 2, r.y + (r.h - g.h) / 2, c, r);
}

void draw_cell_label(image& im, rect r, std::string_view text, int max_pt) {
  if (!labels_on()) return;
  // The flag lets the exact label colour through put for this call only; it is reset at once so
  // later drawing is nudged off it again.
  g_label_pass = true;
  draw_label(im, r, text, LABEL_COLOUR, max_pt);
  g_label_pass = false;
}

void close_fonts() {
  // Clearing the cache makes a later open_font open fresh fonts. The face-file paths in
  // g_face_files are kept.
  for (auto& [key, font] : g_open) TTF_CloseFont(font);
  g_open.clear();
  if (TTF_WasInit()) TTF_Quit();
  FcFini();
}

}  // namespace gen
