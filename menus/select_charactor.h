// Character select (scene 31): the unlocked playable characters with a comment for each.
#pragma once
#include "core/game_menu.h"

// Character number of the "Back" item: no character.
constexpr int CHARACTER_NONE = 27;

#include <vector>

class game_loop;

// The playable characters' rows (0 Anopheles to 4 Armigeres) that the player has unlocked,
// in row order; both character selects list these.
std::vector<int> unlocked_character_rows(const game_loop& g);

// Stores the chosen character and names the screen after a character select: a play at
// stage 1 in MHN Hard, the stage select otherwise (the select becomes the way back).
void choose_character(game_loop& g, int character);

class select_charactor : public game_menu {
 public:
  select_charactor() = default;
  void init() override;
  void draw() override;
  void update() override;
};
