/*
 * Loads the game's fixed-size data tables. Each CSV table is reset to default records, filled row
 * by row from its data lines, and then overlaid with names and texts from the chosen language's
 * list file. Weapons and friends then take their pattern or SPC number from their id. read_csv and
 * read_lang_list both walk lines through for_each_data_line, and each shows one message box for a
 * missing file and one listing rejected line numbers when there are any. The character table comes
 * from constants, and the row accessors turn out-of-range rows into null or a fallback.
 */
#include "core/tables.h"

#include <algorithm>
#include <cstdint>
#include <functional>

#include "core/lang_text.h"
#include "core/startup.h"
#include "platform/files.h"
#include "platform/system.h"

namespace tables {

namespace {


bool starts_with(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// Fields split at any of `seps`; a run of separators counts as one, so an empty field is
// no field.
std::vector<std::string> split_runs(const std::string& line, const char* seps) {
  // Because runs collapse, "1,,3" gives two fields, not three. An empty cell therefore shifts
  // every later cell one place left and can make a row fail its field-count check.
  std::vector<std::string> out;
  size_t i = 0;
  while (i < line.size()) {
    const size_t start = line.find_first_not_of(seps, i);
    if (start == std::string::npos) break;
    size_t stop = line.find_first_of(seps, start);
    if (stop == std::string::npos) stop = line.size();
    out.push_back(line.substr(start, stop - start));
    i = stop;
  }
  return out;
}

// Leading blanks and tabs skipped, optional sign, digits up to the first other
// character; no digits gives 0. Clamped to the int range.
int read_int(const std::string& field) {
  size_t i = 0;
  while (i < field.size() && (field[i] == ' ' || field[i] == '\t')) ++i;
  bool neg = false;
  if (i < field.size() && (field[i] == '-' || field[i] == '+')) neg = field[i++] == '-';
  int64_t v = 0;
  for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i) {
    v = v * 10 + (field[i] - '0');
    // Capping at INT32_MAX + 1 keeps long digit runs from overflowing and still lets "-2147483648"
    // reach INT32_MIN exactly; "  -12x" reads as -12.
    if (v > INT32_MAX + int64_t{1}) v = INT32_MAX + int64_t{1};
  }
  if (neg) v = -v;
  return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

std::string read_text(const std::string& field) { return strip_tabs_cr(field); }

// The line loop shared by the CSV files and the language lists: calls `row` with the
// row number and the line for every data line, up to `rows` of them. Lines too long for
// the read buffer are reported with `reject` and keep their row's old values.
// Returns false when the file could not be opened.
bool for_each_data_line(const std::string& path, int rows,
                        const std::function<void(int, const std::string&, int)>& row,
                        const std::function<void(int)>& reject) {
  const int handle = pf::file_open(path);
  if (handle == 0) return false;
  std::string line;
  int r = 0;
  int line_no = 0;
  // r counts data lines, rejected ones included, so rows follow the data lines' order and a
  // rejected line leaves its row as it was instead of shifting later rows up. Blank and comment
  // lines advance only line_no, which is the number the messages report.
  while (r < rows && pf::file_getline(line, handle)) {
    ++line_no;
    const std::string t = strip_tabs_cr(line);
    // These checks use the stripped copy, so a tab before "EOF" or "//" still counts, while row
    // receives the raw line.
    if (starts_with(t, "EOF")) break;
    if (t.empty() || starts_with(t, "//")) continue;
    if (line.size() >= static_cast<size_t>(LINE_BUFFER)) reject(line_no);
    else row(r, line, line_no);
    ++r;
  }
  pf::file_close(handle);
  return true;
}

void report_rejected(const std::string& path, const std::vector<int>& lines) {
  if (lines.empty()) return;
  std::string text = path + ": line";
  for (int n : lines) text += " " + std::to_string(n);
  pf::message_box(text, LANG_MISSING_CAPTION, path);
}

// Reads a CSV table; `fill` stores a row's fields and returns false to reject it.
template <typename Record>
load_report read_csv(std::vector<Record>& table, int rows, const std::string& path, const char* missing_text,
                     const std::function<bool(Record&, const std::vector<std::string>&)>& fill) {
  load_report rep;
  // Resetting every row first means that rows the file lacks, and rejected rows, hold default
  // records. fill works on a fresh record, so a rejected row leaves nothing half written.
  table.assign(rows, Record());
  rep.csv_found = for_each_data_line(
      path, rows,
      [&](int r, const std::string& line, int line_no) {
        ++rep.rows_read;
        Record rec;
        if (fill(rec, split_runs(line, ",\n"))) table[r] = rec;
        else rep.rejected_lines.push_back(line_no);
      },
      [&](int line_no) {
        ++rep.rows_read;
        rep.rejected_lines.push_back(line_no);
      });
  if (!rep.csv_found) pf::message_box(missing_text, LANG_MISSING_CAPTION, path);
  report_rejected(path, rep.rejected_lines);
  return rep;
}

// Reads a language list; `fill` stores the texts of one data line into row r.
void read_lang_list(load_report& rep, int rows, const std::string& lang, const std::string& file,
                    const std::function<void(int, const std::string&)>& fill) {
  // A code that is not 1 to 8 letters or digits falls back to jpn here, so it never reaches a
  // path. Line r of the list fills table row r, matching data lines by order, not by any number in
  // the CSV.
  const std::string path = lang_path(lang_code_usable(lang) ? lang : "jpn", file);
  rep.lang_found = for_each_data_line(
      path, rows, [&](int r, const std::string& line, int) { fill(r, line); },
      [&](int line_no) { rep.rejected_lang_lines.push_back(line_no); });
  if (!rep.lang_found) pf::message_box("fileName", LANG_MISSING_CAPTION, path);
  report_rejected(path, rep.rejected_lang_lines);
}

// "name|description" split like the CSV fields; a missing cell keeps the old text.
template <typename Record>
void fill_name_description(Record& rec, const std::string& line) {
  const std::vector<std::string> cells = split_cells(line, 2);
  if (cells.size() > 0) rec.name = strip_tabs_cr(cells[0]);
  if (cells.size() > 1) rec.description = strip_tabs_cr(cells[1]);
}

struct id_number {
  const char* id;
  int number;
};

const id_number weapon_patterns[] = {
    {"FB_ANOP_OPTION", 0},      {"FB_ANOP_OPTION_2", 1},    {"FB_ANOP_02_MAIN", 2},
    {"FB_ANOP_MAIN", 3},        {"FB_MG_01", 4},            {"FB_MG_PIERCE", 5},
    {"FB_MG_ROCKET", 6},        {"FB_MG_02", 7},            {"FB_ANOP_HORMING", 8},
    {"FB_LASER", 9},            {"FB_ROCKET", 10},          {"FB_REFLECT", 11},
    {"FB_MISSILE_PIERCE", 12},  {"FB_NOKUNDHI_MAIN", 13},   {"FB_NOKUNDHI_POWER", 14},
    {"FB_NOKUNDHI_OPTION", 15}, {"FB_NOK_LASER_PARENT", 16}, {"FB_NOK_LASER_CHILD", 17},
    {"FB_TUKUYU_MAIN", 18},     {"FB_TUKUYU_POWER", 19},    {"FB_TUKUYU_POW_2", 20},
    {"FB_DUMMY", 30},
};

const id_number friend_kinds[] = {
    {"FR_MIZNE", 0},           {"FR_NOKUNDHI", 1},         {"FR_TUKUYU", 2},
    {"FR_SHIELD", 3},          {"FR_SHIELD_BC", 4},        {"FR_MAGICCIRCLE", 5},
    {"FR_BOMB", 6},            {"FR_SONICWAVE", 7},        {"FR_BOMBBULLET", 8},
    {"FR_BOMB_EXP_PARENT", 9}, {"FR_BOMB_EXP_CHILD", 10},  {"FR_OPTION_MIZNE", 11},
    {"FR_OPTION_NOKUNDHI", 12}, {"FR_HYPER", 13},          {"FR_NUERI", 14},
    {"FR_NOK_WING", 15},       {"FR_TUKUYU_HAIR", 16},     {"FR_ANOPHELES", 17},
    {"FR_FIGHTER_01", 18},     {"FR_FIGHTER_02", 19},      {"FR_FIGHTER_03", 20},
    {"FR_FIGHTER_04", 21},     {"FR_FIGHTER_05", 22},      {"FR_OPTION_ANOP", 23},
    {"FR_OPTION_TRACE", 24},   {"FR_ANOP_02", 25},         {"FR_DUMMY", 27},
};

template <size_t N>
int lookup(const id_number (&list)[N], const std::string& id) {
  // Comparison is exact and the first match wins. Ids not listed give -1, which the loaders treat
  // as leaving the field as it is.
  for (const auto& e : list)
    if (id == e.id) return e.number;
  return -1;
}

}  // namespace

int weapon_pattern_of(const std::string& id) { return lookup(weapon_patterns, id); }
int friend_spc_of(const std::string& id) { return lookup(friend_kinds, id); }

int support_price(const shop_record& item, int level) {
  // A divisor below 1 returns -1 before any division. The multiplier steps up every divisor
  // levels. For example, divisor 5, step 100 and base 1000 give level 7 as (7/5 + 1) x 100 x 7 +
  // 1000 = 2400, computed in 64 bits and clamped to int.
  if (item.divisor < 1) return -1;
  const int64_t L = level;
  const int64_t price = (L / item.divisor + 1) * item.price_step * L + item.base_price;
  return static_cast<int>(std::clamp<int64_t>(price, INT32_MIN, INT32_MAX));
}

load_report load_shop_table(shop_table_t& table, const std::string& lang) {
  load_report rep = read_csv<shop_record>(
      table, SHOP_ROWS, "data\\list_shop.csv", "",
      [](shop_record& r, const std::vector<std::string>& f) {
        if (f.size() < 9) return false;
        r.number = read_int(f[0]);
        r.name = read_text(f[1]);
        r.base_price = read_int(f[2]);
        r.price_step = read_int(f[3]);
        r.max_level = read_int(f[4]);
        r.text = read_text(f[5]);
        r.divisor = read_int(f[6]);
        r.load = read_int(f[7]);
        r.icon = read_int(f[8]);
        // number is checked to lie within the table but does not choose the row; the row is the
        // data line's position.
        return r.number >= 0 && r.number < SHOP_ROWS && r.divisor >= 1 && r.icon >= 0;
      });
  // Unlike the name-and-description lists, each line here assigns both name and text
  // unconditionally.
  read_lang_list(rep, SHOP_ROWS, lang, "list_item.txt", [&table](int r, const std::string& line) {
    std::string buf = line;
    table[r].name = strip_tabs_cr(take_cell(buf));
    table[r].text = strip_tabs_cr(take_cell(buf));
  });
  return rep;
}

load_report load_weapon_table(weapon_table_t& table, const std::string& lang) {
  load_report rep = read_csv<weapon_record>(
      table, WEAPON_ROWS, "data_02\\list_weapon.csv", "fileName",
      [](weapon_record& r, const std::vector<std::string>& f) {
        if (f.size() < 11) return false;
        r.id = read_text(f[0]);
        r.name = read_text(f[1]);
        r.interval = read_int(f[2]);
        r.max_shots = read_int(f[3]);
        r.damage = read_int(f[4]);
        r.score_value = read_int(f[5]);
        r.sprite_row = read_int(f[6]);
        r.icon = read_int(f[7]);
        r.price = read_int(f[8]);
        r.power = read_int(f[9]);
        r.description = read_text(f[10]);
        return r.sprite_row >= 0 && r.icon >= 0;
      });
  read_lang_list(rep, WEAPON_ROWS, lang, "list_weapon.txt",
                 [&table](int r, const std::string& line) { fill_name_description(table[r], line); });
  // Runs after the language overlay over every row, default rows included; a row whose id is
  // unknown keeps the pattern it already holds.
  for (auto& row : table) {
    const int p = weapon_pattern_of(row.id);
    if (p >= 0) row.pattern = p;
  }
  return rep;
}

load_report load_friend_table(friend_table_t& table, const std::string& lang) {
  load_report rep = read_csv<friend_record>(
      table, FRIEND_ROWS, "data\\list_friend.csv", "fileName",
      [](friend_record& r, const std::vector<std::string>& f) {
        if (f.size() < 8) return false;
        r.id = read_text(f[0]);
        r.name = read_text(f[1]);
        // Columns 2 to 6 go to values[0] to values[4]; any row with at least 8 fields is accepted.
        for (int i = 0; i < 5; ++i) r.values[i] = read_int(f[2 + i]);
        r.description = read_text(f[7]);
        return true;
      });
  read_lang_list(rep, FRIEND_ROWS, lang, "list_friend.txt",
                 [&table](int r, const std::string& line) { fill_name_description(table[r], line); });
  for (auto& row : table) {
    const int spc = friend_spc_of(row.id);
    if (spc >= 0) row.SPC = spc;
  }
  return rep;
}

void load_character_table(character_table_t& table) {
  // Rows past PLAYABLE_CHARACTERS stay default; the loop below needs CHARACTER_ROWS to be at least
  // PLAYABLE_CHARACTERS.
  table.assign(CHARACTER_ROWS, character_record());
  struct row {
    int SPC;
    const char* id;
    float speed, slow_speed;
    int extend_threshold, extend_step, voburn_extend, voburn_refill, heal, main, sub, wiggler;
  };
  // Each SPC equals the friend_kinds number of the same id; for example, FR_FIGHTER_01 is 18 in
  // both.
  static const row rows[PLAYABLE_CHARACTERS] = {
      {17, "FR_ANOPHELES", 14.0f, 4.0f, 2000000, 200000, 4096, 512, 1500, 0, 6, 12},
      {18, "FR_FIGHTER_01", 16.0f, 4.0f, 2000000, 200000, 4096, 512, 1500, 1, 7, 13},
      {19, "FR_FIGHTER_02", 14.0f, 4.0f, 3000000, 300000, 4096, 512, 1800, 2, 8, 14},
      {20, "FR_FIGHTER_03", 18.0f, 3.0f, 3500000, 400000, 5120, 768, 2400, 3, 9, 15},
      {21, "FR_FIGHTER_04", 16.0f, 4.0f, 3000000, 300000, 4096, 512, 1800, 4, 10, 16},
      {22, "FR_FIGHTER_05", 12.0f, 6.0f, 4000000, 400000, 6144, 512, 2000, 5, 11, 17},
  };
  for (int i = 0; i < PLAYABLE_CHARACTERS; ++i) {
    const row& s = rows[i];
    character_record& c = table[i];
    c.SPC = s.SPC;
    c.id = s.id;
    c.speed = s.speed;
    c.slow_speed = s.slow_speed;
    c.extend_threshold = s.extend_threshold;
    c.extend_step = s.extend_step;
    c.voburn_extend = s.voburn_extend;
    c.voburn_refill = s.voburn_refill;
    c.heal_threshold = s.heal;
    c.slots[0] = s.main;
    c.slots[1] = s.sub;
    c.slots[2] = s.wiggler;
  }
}

// Out-of-range rows give null, so callers must check before use.
const weapon_record* weapon_row(const weapon_table_t& table, int row) {
  return (row >= 0 && row < static_cast<int>(table.size())) ? &table[row] : nullptr;
}
const friend_record* friend_row(const friend_table_t& table, int row) {
  return (row >= 0 && row < static_cast<int>(table.size())) ? &table[row] : nullptr;
}
const shop_record* shop_row(const shop_table_t& table, int row) {
  return (row >= 0 && row < static_cast<int>(table.size())) ? &table[row] : nullptr;
}
const character_record& character_row(const character_table_t& table, int row) {
  // A reference cannot be null, so an out-of-range row gives the last row, or a static default
  // record when the table is empty.
  static const character_record fallback;
  if (row >= 0 && row < static_cast<int>(table.size())) return table[row];
  return table.empty() ? fallback : table.back();
}

}  // namespace tables
