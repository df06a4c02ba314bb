// Tile-map layers: the .fmf reader, scrolling, enemy placement and the walls.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/object_classes.h"

// Map kinds (the map's SPC).
enum map_kind : int {
  MAP_SCROLL = 0,
  MAP_DEPTH = 1,
  MAP_WALLS = 3,
  MAP_WALLS_LOOP = 5,
  MAP_DOUBLE = 6,
};

constexpr int FMF_HEADER_BYTES = 20;
constexpr int FMF_LAYERS = 3;
// The list holds 512 records; the one after the last placement must stay zero.
constexpr int MAP_PLACEMENT_SLOTS = 512;
constexpr int MAP_MAX_PLACEMENTS = MAP_PLACEMENT_SLOTS - 1;
// Larger maps than any stage uses are refused rather than allocated.
constexpr int MAP_MAX_CELLS = 1 << 20;
constexpr int CHIP_EMPTY = 255;
constexpr int CHIP_SOLID_LIMIT = 192;  // below: solid
constexpr int PLACEMENT_NONE = 255;
constexpr int MAP_SCENE_SIGNAL_END_LOOP = 23;
constexpr const char* MAP_CHIP_PICTURE = "data\\map\\map_st_05_chip.bmp";

// The ENEMY SPC a placement code makes; 0 (TK_NONE) for a code the table does not list.
int map_enemy_type(int code);

// Why a map file was refused (fmf_ok when it was read).
enum class fmf_status { ok, size_unset, missing, short_file, header_mismatch, too_many_placements };

// Checks and reads .fmf bytes into the map (map_w and map_h already set). On any failure the
// map is left empty: every chip open and no placement. Shows no message.
fmf_status parse_fmf(object_map& map, const std::vector<uint8_t>& bytes);

// Writes the 20-byte header the generator and the reader agree on: "FMF_", the size of the
// layer data, width, height (little-endian 32-bit), chip width and height, layer count, bits.
std::vector<uint8_t> fmf_header(int w, int h);

// Makes the map layer behaviour the MAP pool runs (update and draw hooks).
void register_map_behaviours();

// The map update and draw, reachable for tests without the hooks.
void map_update(object_map& map);
void map_draw(object_map& map);
