/*
 * Reads the tutorial's language-specific text files into message records and queues them for
 * display. message_rows turns data lines into rows of seven cells; build_conversations groups the
 * rows of text_tutorial.txt by their leading number into lists of group 0; load_card_messages
 * keeps only the seventh cell of each row of text_tutorial_2.txt. queue_conversation and
 * queue_damage_voice clear part or all of message_queue, reset queue_pos and fill the queue with
 * pointers into message_table, so those pointers only hold while the table is not rebuilt or
 * resized.
 */
#include "play_state/messages.h"

#include <cstdlib>

#include "core/config_files.h"
#include "core/game_loop.h"
#include "core/lang_text.h"
#include "play_state/game_main.h"
#include "platform/system.h"

namespace {

constexpr int MESSAGE_CELLS = 7;
constexpr int MESSAGE_LINE_BYTES = 1024;
constexpr int CARD_LINE_BYTES = 512;
constexpr int NONE_DELAY_FRAMES = 20;

// A decimal number at the front of the text, 0 when there is none; saturates.
int leading_int(const std::string& s) {
  // strtoll skips leading whitespace and stops at the first non-digit, so "12 sec" gives 12 and
  // "abc" gives 0; the 64-bit result is clamped into int range.
  const long long v = std::strtoll(s.c_str(), nullptr, 10);
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int>(v);
}

// The product is formed in 64 bits and clamped, so a huge cell value saturates instead of
// wrapping.
int times_60(int v) {
  const long long r = static_cast<long long>(v) * 60;
  return static_cast<int>(r > INT32_MAX ? INT32_MAX : r < INT32_MIN ? INT32_MIN : r);
}

// Without a context the Japanese text files are read.
std::string language_of(const game_main& play) {
  return play.context != nullptr ? play.context->language : std::string("jpn");
}

}  // namespace

message_table_t make_message_table() {
  return message_table_t(
      MESSAGE_GROUPS,
      std::vector<std::vector<message_record>>(MESSAGE_LISTS,
                                               std::vector<message_record>(MESSAGE_RECORDS)));
}

// The returned index follows the order of message_item, so "LOG_RED" gives 3 (MSG_ITEM_LOG_RED).
int message_item_of(const std::string& keyword) {
  static const char* const names[] = {"NONE", "CHIP_HEART", "CHIP_HEX", "LOG_RED",
                                      "LOG_GREEN", "BOX_WEAPON", "MEDAL"};
  for (int i = 0; i < 7; ++i)
    if (keyword == names[i]) return i;
  return -1;
}

int message_motion_of(const std::string& keyword) {
  if (keyword == "MOVE") return MSG_MOTION_MOVE;
  if (keyword == "STOP") return MSG_MOTION_STOP;
  if (keyword == "NONE") return MSG_MOTION_NONE;
  return -1;
}

std::vector<std::vector<std::string>> message_rows(const std::vector<std::string>& lines,
                                                   int max_rows) {
  std::vector<std::vector<std::string>> rows;
  for (const std::string& line : lines) {
    // max_rows counts kept rows, not lines read, so skipped comment and empty lines do not use it
    // up.
    if (static_cast<int>(rows.size()) >= max_rows) break;
    std::string buffer = line;
    if (buffer == "EOF") break;
    if (!is_data_line(buffer)) continue;
    std::vector<std::string> cells;
    for (int k = 0; k < MESSAGE_CELLS; ++k) {
      std::string cell = strip_tabs_cr(take_cell(buffer));
      while (!cell.empty() && (cell.back() == '\n' || cell.back() == '\r')) cell.pop_back();
      cells.push_back(std::move(cell));
    }
    rows.push_back(std::move(cells));
  }
  return rows;
}

void build_conversations(message_table_t& table,
                         const std::vector<std::vector<std::string>>& rows) {
  // Group 0 is reset to a single list 0; every other group keeps what it held.
  if (table.empty()) table = make_message_table();
  auto& group = table[0];
  group.assign(1, std::vector<message_record>(MESSAGE_RECORDS));
  // created is the highest list allocated, current the list being filled and index its next record
  // slot; item and motion carry over from earlier rows when a row's keyword is unknown.
  int created = 0;
  int current = 0;
  int index = 0;
  int item = 0;
  int motion = MSG_MOTION_END;
  for (const std::vector<std::string>& cells : rows) {
    if (cells.size() < MESSAGE_CELLS) continue;
    const int n = leading_int(cells[0]);
    if (n < 0) continue;
    // A higher number grows the group by only one list. Rows 1 then 3: the first 3 adds list 2, so
    // size 3, and is dropped by the room check below; the next 3 adds list 3 and lands at record
    // 0.
    if (n > created) {
      created += 1;
      group.resize(static_cast<size_t>(created) + 1);
      group.back().assign(MESSAGE_RECORDS, message_record{});
    }
    if (n > current) {
      current += 1;
      index = 0;
    }
    const int new_item = message_item_of(cells[3]);
    if (new_item >= 0) item = new_item;
    const int new_motion = message_motion_of(cells[5]);
    if (new_motion >= 0) motion = new_motion;
    int duration = leading_int(cells[1]);
    int delay = leading_int(cells[2]);
    // Only MSG_MOTION_NONE rows are scaled: cells "2" and "0" become duration 120 and, since the
    // delay is zero, delay 20.
    if (motion == MSG_MOTION_NONE) {
      duration = times_60(duration);
      delay = times_60(delay);
      if (delay == 0) delay = NONE_DELAY_FRAMES;
    }
    // Conversations that skip a number or outgrow a list have no room: their rows are dropped.
    if (n >= static_cast<int>(group.size()) || index >= MESSAGE_RECORDS) continue;
    message_record& r = group[static_cast<size_t>(n)][static_cast<size_t>(index)];
    r.duration = duration;
    r.delay = delay;
    r.item = item;
    r.item_value = leading_int(cells[4]);
    r.motion = motion;
    r.text = cells[6];
    index += 1;
  }
}

void game_main::load_messages() {
  // The table is rebuilt first, so a missing file leaves default records rather than the previous
  // language's text.
  message_table = make_message_table();
  std::vector<std::string> lines;
  if (!read_data_lines(lang_path(language_of(*this), "text_tutorial.txt"), lines,
                       MESSAGE_MAX_ROWS, MESSAGE_LINE_BYTES)) {
    pf::message_box("text_tutorial.txt", LANG_MISSING_CAPTION,
                    lang_path(language_of(*this), "text_tutorial.txt"));
    return;
  }
  build_conversations(message_table, message_rows(lines, MESSAGE_MAX_ROWS));
}

void game_main::load_card_messages() {
  // All 32 cards are reset; only their text is taken from the file, the other record fields stay
  // default.
  card_messages.assign(CARD_MESSAGE_COUNT, message_record{});
  std::vector<std::string> lines;
  if (!read_data_lines(lang_path(language_of(*this), "text_tutorial_2.txt"), lines,
                       CARD_MESSAGE_COUNT, CARD_LINE_BYTES)) {
    pf::message_box("", LANG_MISSING_CAPTION, lang_path(language_of(*this), "text_tutorial_2.txt"));
    return;
  }
  const auto rows = message_rows(lines, CARD_MESSAGE_COUNT);
  for (size_t i = 0; i < rows.size() && i < card_messages.size(); ++i)
    card_messages[i].text = rows[i][6];
}

int game_main::queue_conversation(int group, int list) {
  // The whole queue and queue_pos are reset even when group or list is out of range and 0 is
  // returned.
  for (message_queue_entry& e : message_queue) e = message_queue_entry{};
  queue_pos = 0;
  if (group < 0 || group >= static_cast<int>(message_table.size())) return 0;
  const auto& lists = message_table[static_cast<size_t>(group)];
  if (list < 0 || list >= static_cast<int>(lists.size())) return 0;
  const auto& records = lists[static_cast<size_t>(list)];
  // Conversations start at slot 32, leaving slots 0–31 empty; at most 128 records fit (32 + 128 <
  // 256), each marked pending once.
  int slot = MESSAGE_QUEUE_FIRST_CONVERSATION;
  int queued = 0;
  for (size_t i = 0; i < records.size() && i < MESSAGE_RECORDS && slot < MESSAGE_QUEUE_SIZE; ++i) {
    // The first record still holding MSG_MOTION_END ends the conversation, so unused default slots
    // are never queued.
    if (records[i].motion == MSG_MOTION_END) break;
    message_queue[static_cast<size_t>(slot++)] = {&records[i], 1};
    queued += 1;
  }
  return queued;
}

void game_main::queue_damage_voice(const int lines[8]) {
  // Only the eight voice slots are cleared; conversation entries from slot 8 on stay queued.
  for (int i = 0; i < MESSAGE_DAMAGE_VOICE_SLOTS; ++i) message_queue[static_cast<size_t>(i)] = {};
  queue_pos = 0;
  if (context == nullptr || context->save_data.config[CONFIG_DAMAGE_VOICE] != 1) return;
  // Voice lines come from group 11, list 1; without that list, or with the voice option off, the
  // queue stays cleared.
  if (message_table.size() <= 11 || message_table[11].size() <= 1) return;
  const auto& records = message_table[11][1];
  int slot = 0;
  for (int i = 0; i < MESSAGE_DAMAGE_VOICE_SLOTS; ++i) {
    const int k = lines[i];
    // Out-of-range line numbers are skipped and the rest packed from slot 0: lines {3, -1, 5, …}
    // fill slot 0 with record 3 and slot 1 with record 5.
    if (k < 0 || k >= static_cast<int>(records.size())) continue;
    message_queue[static_cast<size_t>(slot++)] = {&records[static_cast<size_t>(k)], 1};
  }
}
