// The tutorial's message tables and the card queue.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/config_files.h"
#include "play_state/messages.h"
#include "../support/rules_fixture.h"

namespace {

// Every test here reads rows with the MESSAGE_MAX_ROWS limit.
std::vector<std::vector<std::string>> rows_of(const std::vector<std::string>& lines) {
  return message_rows(lines, MESSAGE_MAX_ROWS);
}

TEST(MessageRows, CellsAreCleanedAndCommentsSkipped) {
  // Comments and empty lines are dropped, tabs and carriage returns trimmed, and nothing past EOF
  // is read, so one row of seven cells remains.
  const auto rows = rows_of({"// comment", "", "0|4|1|NONE|3|MOVE|\tHello\r", "EOF", "1|1|1|NONE|0|MOVE|late"});
  ASSERT_EQ(rows.size(), 1u);
  ASSERT_EQ(rows[0].size(), 7u);
  EXPECT_EQ(rows[0][0], "0");
  EXPECT_EQ(rows[0][6], "Hello");
  // A limit of 2 keeps the first two of three rows.
  EXPECT_EQ(message_rows({"a|b|c|d|e|f|g", "a|b|c|d|e|f|g", "a|b|c|d|e|f|g"}, 2).size(), 2u);
}

TEST(MessageTable, RowsBecomeConversationsWithKeywordsAndTimes) {
  message_table_t table = make_message_table();
  build_conversations(table, rows_of({
                                 "0|4|0|NONE|0|NONE|a0",     // seconds: 240 frames, delay 0 -> 20
                                 "0|5|2|CHIP_HEX|9|MOVE|a1",  // frames as they stand
                                 "0|6|0|BOGUS|1|STOP|a2",    // unknown item keeps CHIP_HEX
                                 "1|7|1|MEDAL|2|WRONG|b0",   // unknown motion keeps STOP
                             }));
  // The table always has 12 groups, whatever the file holds.
  ASSERT_EQ(table.size(), 12u);
  ASSERT_EQ(table[0].size(), 2u);  // as many lists as the file needs
  // A group the file does not use keeps 32 lists.
  EXPECT_EQ(table[1].size(), 32u);
  const auto& c0 = table[0][0];
  EXPECT_EQ(c0[0].text, "a0");
  EXPECT_EQ(c0[0].duration, 240);
  EXPECT_EQ(c0[0].delay, 20);
  EXPECT_EQ(c0[0].item, MSG_ITEM_NONE);
  EXPECT_EQ(c0[0].motion, MSG_MOTION_NONE);
  EXPECT_EQ(c0[1].duration, 5);
  EXPECT_EQ(c0[1].delay, 2);
  EXPECT_EQ(c0[1].item, MSG_ITEM_CHIP_HEX);
  EXPECT_EQ(c0[1].item_value, 9);
  EXPECT_EQ(c0[2].item, MSG_ITEM_CHIP_HEX);
  EXPECT_EQ(c0[2].delay, 0);  // MOVE/STOP keep a delay of 0
  EXPECT_EQ(c0[2].motion, MSG_MOTION_STOP);
  // Each conversation gets an END record with text "---" after its last row.
  EXPECT_EQ(c0[3].motion, MSG_MOTION_END);
  EXPECT_EQ(c0[3].text, "---");
  const auto& c1 = table[0][1];
  EXPECT_EQ(c1[0].text, "b0");
  EXPECT_EQ(c1[0].motion, MSG_MOTION_STOP);
  EXPECT_EQ(c1[0].item, MSG_ITEM_MEDAL);
}

TEST(MessageTable, OversizedOrSkippingFilesStayInsideTheTable) {
  std::vector<std::string> lines;
  // 200 rows for conversation 0, more than it can hold, then a jump to conversation 5 and a
  // negative number.
  for (int i = 0; i < 200; ++i) lines.push_back("0|1|1|NONE|0|MOVE|x");
  lines.push_back("5|1|1|NONE|0|MOVE|skipped");
  lines.push_back("-3|1|1|NONE|0|MOVE|negative");
  message_table_t table = make_message_table();
  build_conversations(table, rows_of(lines));
  // Rows past 128 are dropped, and the last record kept is still a row, not an END.
  ASSERT_EQ(table[0][0].size(), 128u);
  EXPECT_EQ(table[0][0][127].text, "x");
  // Neither 5 nor -3 adds lists, and conversation 1 holds only its END.
  EXPECT_EQ(table[0].size(), 2u);
  EXPECT_EQ(table[0][1][0].motion, MSG_MOTION_END);
}

using MessageQueue = rules_fixture;

TEST_F(MessageQueue, AConversationQueuesItsRecordsFromEntry32) {
  play->message_table = make_message_table();
  build_conversations(play->message_table,
                      rows_of({"0|1|1|NONE|0|MOVE|z", "1|1|1|NONE|0|MOVE|a", "1|1|1|NONE|0|MOVE|b",
                               "1|1|1|NONE|0|STOP|c", "2|1|1|NONE|0|MOVE|next"}));
  // A leftover entry and position show that queuing clears both first.
  play->message_queue[3] = {&play->message_table[0][0][0], 1};
  play->queue_pos = 9;
  // Conversation 1 has the three rows a, b and c, so 3 is returned and the row for conversation 2
  // stays out.
  EXPECT_EQ(play->queue_conversation(0, 1), 3);
  EXPECT_EQ(play->queue_pos, 0);
  EXPECT_EQ(play->message_queue[3].record, nullptr);  // everything was cleared first
  for (int i = 0; i < 3; ++i) {
    ASSERT_NE(play->message_queue[32 + i].record, nullptr);
    EXPECT_EQ(play->message_queue[32 + i].pending, 1);
    EXPECT_EQ(play->message_queue[32 + i].record->text, std::string(1, char('a' + i)));
  }
  EXPECT_EQ(play->message_queue[35].record, nullptr);
  // Conversations the table does not hold queue nothing.
  EXPECT_EQ(play->queue_conversation(0, 9), 0);
  EXPECT_EQ(play->queue_conversation(12, 0), 0);
  EXPECT_EQ(play->queue_conversation(-1, 0), 0);
}

TEST_F(MessageQueue, DamageVoiceOnlyWhenItsSettingIsOn) {
  play->message_table = make_message_table();
  play->message_table[11][1][4].text = "ouch";
  for (int i = 0; i < 10; ++i) play->message_queue[i] = {&play->message_table[0][0][0], 1};
  // 4 names record 4; -1, -2 and the out-of-range 500 queue nothing.
  const int lines[8] = {-1, 4, 500, 4, -2, -1, -1, -1};
  loop->save_data.config[CONFIG_DAMAGE_VOICE] = 0;
  play->queue_damage_voice(lines);
  // With the setting off, slots 0 to 7 are cleared and none is filled; slot 8 is left as it was.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(play->message_queue[i].record, nullptr) << i;
  EXPECT_NE(play->message_queue[8].record, nullptr);
  loop->save_data.config[CONFIG_DAMAGE_VOICE] = 1;
  play->queue_damage_voice(lines);
  ASSERT_NE(play->message_queue[0].record, nullptr);
  EXPECT_EQ(play->message_queue[0].record->text, "ouch");
  // The valid entries are packed from slot 0: the two 4s fill slots 0 and 1, and slot 2 stays
  // empty.
  EXPECT_EQ(play->message_queue[1].record, play->message_queue[0].record);
  EXPECT_EQ(play->message_queue[2].record, nullptr);
}

}  // namespace
