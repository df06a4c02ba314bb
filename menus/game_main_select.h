// The character select with a live play preview (scene 32).
#pragma once

class game_main;

// The character index (`item_id`, 1 to 5) of the row under the cursor when `play` is the
// character select with live preview; 1 otherwise (the preview shows Anopheles).
int select_preview_character(const game_main& play);
