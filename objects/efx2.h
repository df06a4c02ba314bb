// Effects around the player and items, the screen overlays (fades, caution banner, stage
// result, staff roll, tutorial markers) and the stage scenery pieces.
//
// The SPC numbers live in their own namespace: several creators already name a few of
// them locally, and a header must not clash with those.
#pragma once
#include "objects/scenery_kinds.h"
#include "play_state/score.h"  // EFX_FADE, EFX_STAGE_RESULT

namespace efx2 {

// Player, item and recovery effects.
constexpr int EFX_018 = 18;               // item ring contracting on the player
constexpr int EFX_019 = 19;               // its two spinning bars
constexpr int EFX_JIKI_FLASH = 169;
constexpr int EFX_RANK_UP_ITEM = 170;
constexpr int EFX_RANK_DOWN_ITEM = 171;
constexpr int EFX_MEDAL_GET = 175;
constexpr int EFX_EXTEND_RING = 183;
constexpr int EFX_184 = 184;              // echo of the extend ring
constexpr int EFX_RECOVER_PARENT = 186;
constexpr int EFX_RECOVER = 187;
constexpr int EFX_RECOVER_PARENT_02 = 188;
constexpr int EFX_RECOVER_02 = 189;
constexpr int EFX_RANK_UP_FLASH = 190;
constexpr int EFX_ITEM_GET_01 = 191;
constexpr int EFX_ITEM_GET_02 = 192;
constexpr int EFX_ITEM_GET_03 = 193;
constexpr int EFX_CHANGE_CHR_01 = 197;
constexpr int EFX_CHANGE_CHR_02 = 198;

// Screen overlays.
// EFX_FADE (53) comes from play_state/score.h.
constexpr int EFX_CAUTION = 110;
constexpr int EFX_112 = 112;              // caution text piece
constexpr int EFX_113 = 113;              // its after-image
constexpr int EFX_115 = 115;              // hazard-stripe tile
constexpr int WHITE_OUT = 157;
constexpr int EFX_STAFF = 158;
constexpr int EFX_172 = 172;              // wipe bar
constexpr int EFX_173 = 173;              // wipe-bar spark
constexpr int EFX_174 = 174;              // flying spark
// EFX_STAGE_RESULT (176) comes from play_state/score.h.
constexpr int EFX_TUTORIAL_MARK_01 = 194;
constexpr int EFX_TUTORIAL_MARK_02 = 195;
constexpr int EFX_TUTORIAL_MARK_03 = 196;

// The stage scenery's kinds are in objects/scenery_kinds.h, shared with the stage scripts.

// Play sound of the text pieces and the stage result (wav_metal_01).
constexpr int SOUND_METAL_01 = 66;

}  // namespace efx2

// Registers every behaviour above. Safe to call more than once.
void register_efx2_behaviours();

// The three families (one file each).
void register_efx2_player();
void register_efx2_overlay();
void register_efx2_scenery();
