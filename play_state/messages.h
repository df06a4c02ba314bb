// Texts of the tutorial's message cards: the conversation table, the card texts and the
// queue the tutorial script takes apart one card at a time.
#pragma once
#include <string>
#include <vector>

#include "core/message_record.h"

// Item keywords of a message row.
enum message_item : int {
  MSG_ITEM_NONE = 0,
  MSG_ITEM_CHIP_HEART = 1,
  MSG_ITEM_CHIP_HEX = 2,
  MSG_ITEM_LOG_RED = 3,
  MSG_ITEM_LOG_GREEN = 4,
  MSG_ITEM_BOX_WEAPON = 5,
  MSG_ITEM_MEDAL = 6,
};

// Motion keywords: the SPC of the card that is opened; -1 ends a conversation.
enum message_motion : int {
  MSG_MOTION_END = -1,
  MSG_MOTION_MOVE = 0,
  MSG_MOTION_STOP = 1,
  MSG_MOTION_NONE = 3,
};


struct message_queue_entry {
  const message_record* record = nullptr;
  int pending = 0;
};

constexpr int MESSAGE_GROUPS = 12;
constexpr int MESSAGE_LISTS = 32;
constexpr int MESSAGE_RECORDS = 128;
constexpr int MESSAGE_QUEUE_SIZE = 256;
constexpr int MESSAGE_QUEUE_FIRST_CONVERSATION = 32;
constexpr int MESSAGE_DAMAGE_VOICE_SLOTS = 8;
constexpr int MESSAGE_MAX_ROWS = 256;
constexpr int CARD_MESSAGE_COUNT = 32;

// [group][list][record]
using message_table_t = std::vector<std::vector<std::vector<message_record>>>;
// 12 groups of 32 lists of 128 default records.
message_table_t make_message_table();

// Keyword lookups; -1 when the keyword is none of the list.
int message_item_of(const std::string& keyword);
int message_motion_of(const std::string& keyword);

// Builds group 0 of the table from the rows of text_tutorial.txt (7 cells each).
void build_conversations(message_table_t& table,
                         const std::vector<std::vector<std::string>>& rows);
// Splits the lines of a message file into rows of 7 cleaned cells ("EOF" ends, "//" and empty
// lines are skipped), at most max_rows.
std::vector<std::vector<std::string>> message_rows(const std::vector<std::string>& lines,
                                                   int max_rows);
