// The draw order's bands: where the things laid over the play sit in depth. The draw list goes
// from far to near (a larger Z is drawn first, a smaller one over it), so each band covers the
// ones above it in this list. Bands tied to the play plane are offsets from screen_depth; the
// screen-fixed HUD sits at small negative depths of its own, nearer than anything in the play.
// Every value is the exact float the draw order has always used: change one and the layering
// of the screen changes with it.
#pragma once
#include "core/math.h"

namespace depth {

// ---- over the play plane ----
// Items dropped by a kill and the score pop-ups: just in front of the fighters and bullets.
constexpr float POPUP = screen_depth - 16.0f;
// Cards laid over the play and the boss caution sign.
constexpr float OVERLAY = screen_depth - 1024.0f;
// The sliding banners of the number layer (level up, bonus lines).
constexpr float BANNER = screen_depth - 2048.0f;
// The tutorial's mark burst, over the banners.
constexpr float MARK_BURST = screen_depth - 3100.0f;
// The stage result, over every play-plane band.
constexpr float RESULT = screen_depth - 5000.0f;
// The tutorial's goal counter, over the result.
constexpr float TUTORIAL_COUNTER = screen_depth - 6000.0f;

// ---- the screen-fixed HUD ----
// The boss's life gauge, under the HUD frame.
constexpr float HUD_BOSS_GAUGE = -1024.0f;
// Full-screen fades and flashes, under the HUD frame.
constexpr float HUD_FADE = -2000.0f;
// The gate picture, just under the frame.
constexpr float HUD_GATE = -2046.8f;
// The HUD frame.
constexpr float HUD_FRAME = -2047.0f;
// The score, and the stage's own HUD texts (stage 6's labels and timer).
constexpr float HUD_SCORE = -2048.0f;
// The game rank, the lives and the bombs.
constexpr float HUD_COUNTERS = -2049.0f;
// The rank-up flash, over the counters.
constexpr float HUD_RANK_FLASH = -2050.0f;
// A card dropping in from the top of the screen, over the whole HUD.
constexpr float CARD_DROP = -2112.0f;
// The section timer.
constexpr float HUD_TIMER = -3000.0f;
// The screen effect layer, nearest of all.
constexpr float HUD_SCREEN_EFX = -4100.0f;

}  // namespace depth
