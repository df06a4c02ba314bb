// Message cards: a panel of text (and on some styles a small picture) rendered once into
// an off-screen image, which then slides onto the play screen and away again.
#pragma once

class object_card;

// Card styles (SPC).
constexpr int CARD_STYLE_0 = 0;        // drops in beside the play area, pushed down by newer cards
constexpr int CARD_STYLE_STOP = 1;     // no behaviour
constexpr int CARD_STYLE_3 = 3;        // slides in from the left, rests, slides out to the right
constexpr int CARD_STAGE_MESSAGE = 4;  // a lesson task: fades when the task is done
constexpr int CARD_QUEUED = 5;         // made by the queue, re-typed to its record's motion

constexpr int CARD_DONE_FRAMES = 3600;  // an unanswered task card fades after this

// The sheet row of the picture for a record's item (the tutorial sheet, column 0).
int card_picture_row(int item);
// Panel height of a style-3 or style-4 card for the number of wrapped lines and font size.
int card_panel_height(int lines, int font_size);

void card_update(object_card& c);
void card_draw(object_card& c);
void register_card_behaviour();
