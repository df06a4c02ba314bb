// One line of a conversation or one task text of the tutorial: what its message card
// shows and how the card moves. Message cards keep a copy of their record.
#pragma once
#include <string>

struct message_record {
  std::string text = "---";
  int delay = 0;  // frames after the previous card
  int spare1 = 0, spare2 = 0;
  int duration = 0;  // frames the card stays
  int item = -1;
  int item_value = -1;
  int motion = -1;  // the style of its card; -1 ends a conversation
  int spare3 = 0, spare4 = 0, spare5 = 0;
  int spare6 = 24, spare7 = 16;
};
