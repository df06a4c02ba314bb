// Vector text through SDL2_ttf; faces found by fontconfig. Rendered strings are kept
// in a small LRU cache because the same labels are drawn every frame.
#include "platform/text.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <cstdint>
#include <cstdio>
#include <list>
#include <string>
#include <tuple>
#include <vector>
#include <map>
#include <memory>
#include <unordered_map>

#include "platform/file_notes.h"
#include "platform/graphics.h"
#include "platform/internal.h"

namespace pf {
namespace {

constexpr const char* DEFAULT_FAMILY = "IPAGothic";  // covers Japanese and Latin
constexpr size_t CACHE_ENTRIES = 512;
constexpr size_t CACHE_PIXELS = 16u << 20;

// Windows faces the game names, and the installed families that stand in for them.
struct FaceAlias {
  const char* face;
  const char* family;
  const char* lang;
};
constexpr FaceAlias FACE_ALIASES[] = {
    {"ＭＳ ゴシック", "IPAGothic", "ja"},     {"MS Gothic", "IPAGothic", "ja"},
    {"ＭＳ Ｐゴシック", "IPAPGothic", "ja"},  {"MS PGothic", "IPAPGothic", "ja"},
    {"ＭＳ 明朝", "IPAMincho", "ja"},         {"MS Mincho", "IPAMincho", "ja"},
    {"メイリオ", "IPAGothic", "ja"},          {"Meiryo", "IPAGothic", "ja"},
    {"Arial", "Liberation Sans", "en"},       {"Times New Roman", "Liberation Serif", "en"},
    {"Courier New", "Liberation Mono", "en"}, {"Microsoft YaHei", "sans-serif", "zh-cn"},
    {"Microsoft JhengHei", "sans-serif", "zh-tw"},
};

struct CachedText {
  std::shared_ptr<detail::Texture> tex;
  std::list<std::string>::iterator lru;
};

struct TextState {
  std::string face;  // "" is the default face
  int size = 16;
  int thickness = 6;
  bool antialias = false;
  bool ttf_ready = false;
  std::map<std::string, std::string> face_files;                   // face -> file
  std::map<std::tuple<std::string, int, bool>, TTF_Font*> fonts;   // (file, size, bold)
  std::unordered_map<std::string, CachedText> cache;
  std::list<std::string> lru;  // most recent first
  size_t cache_pixels = 0;
};

TextState& ts() {
  static TextState s;
  return s;
}

std::string match_font_file(const std::string& family, const char* lang) {
  if (!FcInit()) return "";
  std::string result;
  FcPattern* pat = FcPatternCreate();
  FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  if (lang) FcPatternAddString(pat, FC_LANG, reinterpret_cast<const FcChar8*>(lang));
  FcPatternAddInteger(pat, FC_WEIGHT, FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pat, FC_SLANT, FC_SLANT_ROMAN);
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult res;
  if (FcPattern* m = FcFontMatch(nullptr, pat, &res)) {
    FcChar8* file = nullptr;
    if (FcPatternGetString(m, FC_FILE, 0, &file) == FcResultMatch && file)
      result = reinterpret_cast<const char*>(file);
    FcPatternDestroy(m);
  }
  FcPatternDestroy(pat);
  return result;
}

const std::string& face_file(const std::string& face) {
  TextState& s = ts();
  auto it = s.face_files.find(face);
  if (it != s.face_files.end()) return it->second;
  std::string family = face.empty() ? DEFAULT_FAMILY : face;
  const char* lang = face.empty() ? "ja" : nullptr;
  for (const FaceAlias& a : FACE_ALIASES) {
    if (face == a.face) {
      family = a.family;
      lang = a.lang;
    }
  }
  std::string& file = s.face_files[face] = match_font_file(family, lang);
  if (file.empty())
    note_file_problem("font \"" + family + "\"", "no installed font file matches it; its text is not drawn");
  return file;
}

bool bold() { return ts().thickness > 6; }

// A font file's bytes, read once for the process and kept: FreeType reads a face from a file
// with a seek and a read for each table it looks at, which for the large Japanese faces was
// a twentieth of a menu's frame. From memory the same glyphs come out. Kept across the kit's
// restarts (they close every face, never these bytes); empty when the file cannot be read.
const std::vector<uint8_t>& font_bytes(const std::string& file) {
  static std::map<std::string, std::vector<uint8_t>> kept;
  auto it = kept.find(file);
  if (it != kept.end()) return it->second;
  std::vector<uint8_t>& bytes = kept[file];
  if (std::FILE* f = std::fopen(file.c_str(), "rb")) {
    uint8_t chunk[1 << 16];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
    if (std::ferror(f)) bytes.clear();
    std::fclose(f);
  }
  return bytes;
}

TTF_Font* open_font(const std::string& file) {
  TextState& s = ts();
  if (file.empty()) return nullptr;
  if (!s.ttf_ready) {
    if (TTF_Init() != 0) return nullptr;
    s.ttf_ready = true;
  }
  auto key = std::make_tuple(file, s.size, bold());
  auto it = s.fonts.find(key);
  if (it != s.fonts.end()) return it->second;
  const std::vector<uint8_t>& bytes = font_bytes(file);
  TTF_Font* f = nullptr;
  if (bytes.empty() || bytes.size() > static_cast<size_t>(INT32_MAX)) {
    f = TTF_OpenFont(file.c_str(), s.size);  // says why it cannot be opened
  } else if (SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()))) {
    f = TTF_OpenFontRW(rw, 1, s.size);
  }
  if (f) TTF_SetFontStyle(f, bold() ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL);
  else note_file_problem(file, std::string("the font cannot be opened: ") + TTF_GetError());
  s.fonts[key] = f;  // a failure is remembered too, so it is not retried every frame
  return f;
}

// Decodes UTF-8; invalid bytes come out as U+FFFD.
bool font_covers(TTF_Font* f, const std::string& s) {
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    uint32_t cp;
    int len;
    if (c < 0x80) { cp = c; len = 1; }
    else if ((c >> 5) == 6) { cp = c & 0x1F; len = 2; }
    else if ((c >> 4) == 14) { cp = c & 0x0F; len = 3; }
    else if ((c >> 3) == 30) { cp = c & 0x07; len = 4; }
    else { cp = 0xFFFD; len = 1; }
    if (i + static_cast<size_t>(len) > s.size()) return true;
    for (int k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + static_cast<size_t>(k)]) & 0x3F);
    i += static_cast<size_t>(len);
    if (cp >= 0x20 && !TTF_GlyphIsProvided32(f, cp)) return false;
  }
  return true;
}

// The current face, or the default Japanese-capable one when the face lacks a glyph.
TTF_Font* font_for(const std::string& text) {
  TextState& s = ts();
  TTF_Font* f = open_font(face_file(s.face));
  if (f && font_covers(f, text)) return f;
  TTF_Font* fallback = open_font(face_file(""));
  return fallback ? fallback : f;
}

void evict_to(size_t entries, size_t pixels) {
  TextState& s = ts();
  while (!s.lru.empty() && (s.cache.size() > entries || s.cache_pixels > pixels)) {
    auto it = s.cache.find(s.lru.back());
    if (it != s.cache.end()) {
      s.cache_pixels -= static_cast<size_t>(it->second.tex->w) * static_cast<size_t>(it->second.tex->h);
      s.cache.erase(it);
    }
    s.lru.pop_back();
  }
}

std::shared_ptr<detail::Texture> render(TTF_Font* f, const std::string& text) {
  TextState& s = ts();
  SDL_Color white{255, 255, 255, 255};
  SDL_Surface* surf = s.antialias ? TTF_RenderUTF8_Blended(f, text.c_str(), white)
                                  : TTF_RenderUTF8_Solid(f, text.c_str(), white);
  if (!surf) return nullptr;
  std::vector<uint32_t> px(static_cast<size_t>(surf->w) * static_cast<size_t>(surf->h));
  SDL_LockSurface(surf);
  for (int y = 0; y < surf->h; ++y) {
    const uint8_t* row = static_cast<const uint8_t*>(surf->pixels) + y * surf->pitch;
    for (int x = 0; x < surf->w; ++x) {
      // White text in premultiplied alpha is its coverage in every channel.
      uint32_t a;
      if (surf->format->BytesPerPixel == 1) a = row[x] ? 255u : 0u;
      else a = reinterpret_cast<const uint32_t*>(row)[x] >> 24;
      px[static_cast<size_t>(y) * static_cast<size_t>(surf->w) + static_cast<size_t>(x)] =
          (a << 24) | (a << 16) | (a << 8) | a;
    }
  }
  SDL_UnlockSurface(surf);
  auto t = std::make_shared<detail::Texture>();
  t->w = surf->w;
  t->h = surf->h;
  SDL_FreeSurface(surf);
  t->tex = detail::make_static_texture(px.data(), t->w, t->h);
  return t->tex ? t : nullptr;
}

std::shared_ptr<detail::Texture> cached_text(const std::string& text) {
  TextState& s = ts();
  std::string key = s.face;
  key += '\x1f';
  key += std::to_string(s.size);
  key += bold() ? 'b' : 'n';
  key += s.antialias ? 'a' : 's';
  key += '\x1f';
  key += text;
  auto it = s.cache.find(key);
  if (it != s.cache.end()) {
    s.lru.splice(s.lru.begin(), s.lru, it->second.lru);
    return it->second.tex;
  }
  TTF_Font* f = font_for(text);
  if (!f) return nullptr;
  auto t = render(f, text);
  if (!t) return nullptr;
  s.lru.push_front(key);
  s.cache[key] = {t, s.lru.begin()};
  s.cache_pixels += static_cast<size_t>(t->w) * static_cast<size_t>(t->h);
  evict_to(CACHE_ENTRIES, CACHE_PIXELS);
  return t;
}

}  // namespace

namespace detail {
void text_close() {
  TextState& s = ts();
  s.cache.clear();
  s.lru.clear();
  s.cache_pixels = 0;
  for (auto& [key, f] : s.fonts)
    if (f) TTF_CloseFont(f);
  s.fonts.clear();
  if (s.ttf_ready) TTF_Quit();
  s.ttf_ready = false;
}
}  // namespace detail

void change_font(const std::string& face) { ts().face = face; }
void change_font_type(bool antialias) { ts().antialias = antialias; }
void set_font_size(int size) { ts().size = size < 1 ? 1 : (size > 256 ? 256 : size); }
void set_font_thickness(int thickness) { ts().thickness = thickness; }
int font_size() { return ts().size; }

void draw_string(int x, int y, const std::string& utf8, uint32_t color) {
  if (utf8.empty() || !detail::renderer()) return;
  auto t = cached_text(utf8);
  if (!t) return;
  SDL_Rect src{0, 0, t->w, t->h};
  SDL_FRect dst{static_cast<float>(x), static_cast<float>(y), static_cast<float>(t->w),
                static_cast<float>(t->h)};
  detail::draw_texture(*t, src, dst, 0.0, nullptr, SDL_FLIP_NONE, color & 0xFFFFFF);
}

int draw_string_width(const std::string& utf8) {
  if (utf8.empty()) return 0;
  TTF_Font* f = font_for(utf8);
  int w = 0, h = 0;
  if (!f || TTF_SizeUTF8(f, utf8.c_str(), &w, &h) != 0) return 0;
  return w;
}

}  // namespace pf
