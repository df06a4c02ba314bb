/*
 * Holds the step rules and value texts of the twelve catalogue rows and applies the settings that
 * take effect at once. The label, value and step lookups check the index first, so an index
 * outside 0..11 gives no label, no value and an unchanged step.
 */
#include "menus/config_values.h"

#include <cstdint>
#include <cstdio>

#include "core/game_loop.h"
#include "core/sound.h"

namespace {

// How right and left move a value: v := (v + right_add) mod modulus and
// v := (v + left_add) mod modulus with a truncating remainder; modulus 0 means no value.
// The tutorial row clamps to 1 .. 2 instead.
struct config_row_rule {
  const char* label;
  int modulus;
  int right_add;
  int left_add;
};

// Every right_add is modulus+1 and left_add modulus-1, so a step is +1 or -1 modulo the row while
// in-range results stay non-negative: VOL BGM at 0 steps left to (0+10)%11 = 10, at 10 right to
// 22%11 = 0.
constexpr config_row_rule ROWS[CONFIG_ROW_COUNT] = {
    {"DAMAGE VOICE", 2, 3, 1}, {"VOL BGM", 11, 12, 10},   {"VOL WAV", 11, 12, 10},
    {"SCREEN SHOT", 3, 4, 2},  {"WINDOW SIZE", 7, 8, 6},  {"HP GAUGE", 2, 3, 1},
    {"NET RANKING", 2, 3, 1},  {"KEY CONFIG", 0, 0, 0},   {"PAD TYPE", 2, 3, 1},
    {"CONFIG RESET", 0, 0, 0}, {"BACK", 0, 0, 0},         {"TUTORIAL", 0, 0, 0},
};

constexpr const char* SCREEN_SHOT_TEXTS[3] = {" OFF", " FULL (1280x720)", " GAME ( 512x720)"};
constexpr const char* WINDOW_SIZE_TEXTS[7] = {" x 1", " x 1.5", " x 2",   " x 3",
                                              " x 4", " x 0.5", " x 0.75"};
constexpr const char* OUT_OF_RANGE = " ---";

bool in_catalogue(int index) { return index >= 0 && index < CONFIG_ROW_COUNT; }

}  // namespace

const char* config_label(int index) { return in_catalogue(index) ? ROWS[index].label : ""; }

bool config_has_value(int index) {
  return in_catalogue(index) && (ROWS[index].modulus > 0 || index == CONFIG_TUTORIAL);
}

int config_step(int index, int value, bool right) {
  if (!in_catalogue(index)) return value;
  if (index == CONFIG_TUTORIAL) {
    const int64_t v = static_cast<int64_t>(value) + (right ? 1 : -1);
    // The tutorial stays in 1..2: right from 2 gives 2, left from 1 gives 1.
    return static_cast<int>(v < 1 ? 1 : (v > 2 ? 2 : v));
  }
  const config_row_rule& r = ROWS[index];
  if (r.modulus == 0) return value;
  // Widened so that a huge stored value cannot overflow; the remainder keeps C's sign.
  const int64_t v = static_cast<int64_t>(value) + (right ? r.right_add : r.left_add);
  // A negative stored value stays negative: -20 stepped left in VOL BGM is (-20+10)%11 = -10.
  return static_cast<int>(v % r.modulus);
}

std::string config_value_text(int index, int value) {
  switch (index) {
    case CONFIG_VOL_BGM:
    case CONFIG_VOL_WAV: {
      if (value < 0 || value > 10) return OUT_OF_RANGE;
      char text[16];
      // Value 7 gives " 70%"; the range check above keeps the text well within the buffer.
      std::snprintf(text, sizeof text, "%3d%%", value * 10);
      return text;
    }
    case CONFIG_SCREEN_SHOT:
      return value >= 0 && value < 3 ? SCREEN_SHOT_TEXTS[value] : OUT_OF_RANGE;
    case CONFIG_WINDOW_SIZE:
      return value >= 0 && value < 7 ? WINDOW_SIZE_TEXTS[value] : OUT_OF_RANGE;
    case CONFIG_DAMAGE_VOICE:
      // Any nonzero damage voice reads as ON, with no out-of-range text.
      return value == 0 ? " OFF" : "  ON";
    case CONFIG_HP_GAUGE:
    case CONFIG_NET_RANKING:
      return value == 0 ? " OFF" : (value == 1 ? "  ON" : OUT_OF_RANGE);
    case CONFIG_PAD_TYPE:
      return value == 0 || value == 1 ? PAD_TYPE_TEXTS[value] : OUT_OF_RANGE;
    case CONFIG_TUTORIAL:
      // Tutorial 1 is OFF; 2 and every other value read ON.
      return value == 1 ? " OFF" : "  ON";
    default:
      return "";
  }
}

void apply_bgm_volume(game_loop& g) {
  // A stored 7 becomes 0.7.
  set_bgm_volume(g.music, static_cast<float>(g.save_data.config[CONFIG_VOL_BGM] / 10.0));
}

void apply_se_volume(game_loop& g) {
  se_volume = static_cast<float>(g.save_data.config[CONFIG_VOL_WAV] / 10.0);
}

void apply_window_size(const game_loop& g) {
  apply_window_size_setting(g.save_data.config[CONFIG_WINDOW_SIZE]);
}

bool store_config_step(game_loop& g, int id, int v, bool stepped, bool latched) {
  switch (id) {
    case CONFIG_VOL_BGM:
    case CONFIG_VOL_WAV:
    // The pad type is stored here, but nothing is applied for it.
    case CONFIG_PAD_TYPE:
      if (latched) {
        g.save_data.config[static_cast<size_t>(id)] = v;
        if (id == CONFIG_VOL_BGM) apply_bgm_volume(g);
        if (id == CONFIG_VOL_WAV) apply_se_volume(g);
      }
      return true;
    case CONFIG_WINDOW_SIZE:
      if (stepped) {
        g.save_data.config[static_cast<size_t>(id)] = v;
        apply_window_size(g);
      }
      return true;
    default: return false;
  }
}
