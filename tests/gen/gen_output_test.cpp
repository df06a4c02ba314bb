// The generator's output: same bytes every run, every sheet fits its picture, files and
// rows as the game reads them.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "core/cell_tables.h"
#include "core/tables.h"
#include "enemies/enemy_kinds.h"
#include "play_state/map.h"
#include "../support/generated_data.h"

namespace fs = std::filesystem;
using namespace gen_test;

namespace {

// The entries of a program folder by their path inside it, folders ending in '/'. The
// build's folder also holds the program, its saves and the build's stamps: left out.
std::set<std::string> data_entries(const std::string& dir) {
  std::set<std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    const std::string rel = fs::relative(e.path(), dir).string();
    if (rel == "save" || rel.rfind("save/", 0) == 0 || rel.rfind("taliverne", 0) == 0 || rel.rfind('.', 0) == 0)
      continue;
    out.insert(e.is_directory() ? rel + "/" : rel);
  }
  return out;
}

// Data lines of a language list: "//" and empty lines skipped, "EOF" ends.
std::vector<std::string> data_lines(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::vector<std::string> out;
  std::string line;
  while (std::getline(f, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line == "EOF") break;
    if (line.empty() || line.rfind("//", 0) == 0) continue;
    out.push_back(line);
  }
  return out;
}

std::vector<std::string> split(const std::string& s, char sep) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    const size_t k = s.find(sep, start);
    out.push_back(s.substr(start, k == std::string::npos ? std::string::npos : k - start));
    if (k == std::string::npos) return out;
    start = k + 1;
  }
}

}  // namespace

TEST(Generator, WritesTheSameBytesOnEveryRun) {
  ASSERT_FALSE(shared_data().empty()) << "generator failed: " << generator_path();
  const std::string second = make_temp_dir();
  ASSERT_TRUE(run_generator(second));
  // The build's own run is the first. File by file, so that only two files are in memory.
  const std::set<std::string> names = data_entries(shared_data());
  ASSERT_EQ(names, data_entries(second));
  for (const std::string& name : names) {
    if (name.back() == '/') continue;
    EXPECT_TRUE(read_all(fs::path(shared_data()) / name) == read_all(fs::path(second) / name))
        << name << " differs between runs";
  }
  fs::remove_all(second);
}

TEST(Generator, FailsClearlyWithoutAFolderArgument) {
  EXPECT_NE(std::system(("'" + generator_path() + "' > /dev/null 2>&1").c_str()), 0);
}

// `taliverne_gen --placed KIND` names the stages whose maps place a kind, as a maintainer
// asks before changing one: the common kinds of stage 1's folder are placed by the maps of
// stages 2 and 3 too, the arena's fixtures (stage-4 kinds) by stage 3's boss maps alone.
// Each map it names places the kind as many times as it says, read from the generated file
// as the game reads it. It writes nothing: the folder it runs in stays empty.
TEST(Generator, TellsWhichStagesMapsPlaceAKind) {
  struct placed_case {
    int kind;
    std::set<int> stages;
  };
  const placed_case cases[] = {
      {TK_ST_00_MID_01, {1, 2, 3}},    {TK_ST_00_017, {1, 2, 3}}, {TK_ST_00_TURRET_M, {1, 2}},
      {TK_ST_00_014, {1}},             {TK_ST_01_SHIP_M, {1}},    {TK_ST_00_002, {}},  // made by a formation
      {TK_ST_04_099, {3}},             {TK_ST_04_MID_01, {4}},    {TK_ST_05_MID_01, {5}},
      {TK_ST_06_153, {6}},
  };
  const std::string empty_dir = make_temp_dir();
  ASSERT_FALSE(empty_dir.empty()) << "no temporary folder to run --placed in";
  for (const placed_case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind);
    std::string said;
    const std::string cmd =
        "cd '" + empty_dir + "' && '" + generator_path() + "' --placed " + std::to_string(c.kind);
    FILE* p = ::popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    for (char buf[256]; std::fgets(buf, sizeof buf, p) != nullptr;) said += buf;
    ASSERT_EQ(::pclose(p), 0) << said;
    std::set<int> stages;
    for (const std::string& line : split(said, '\n')) {
      if (line.empty()) continue;
      if (c.stages.empty()) {
        EXPECT_EQ(line, "no map places kind " + std::to_string(c.kind));
        continue;
      }
      int stage = 0;
      ASSERT_EQ(std::sscanf(line.c_str(), "stage %d:", &stage), 1) << line;
      stages.insert(stage);
      const std::vector<std::string> words = split(line.substr(line.find(':') + 2), ' ');
      ASSERT_EQ(words.size() % 2, 0u) << line;
      for (size_t w = 0; w < words.size(); w += 2) {
        const std::vector<uint8_t> bytes = read_all(in_dir(shared_data(), words[w]));
        ASSERT_GE(bytes.size(), size_t(FMF_HEADER_BYTES)) << words[w];
        object_map m;
        m.map_w = bytes[8] | bytes[9] << 8;
        m.map_h = bytes[12] | bytes[13] << 8;
        ASSERT_EQ(parse_fmf(m, bytes), fmf_status::ok) << words[w];
        int count = 0;
        for (int i = 0; i < m.placement_count; ++i) count += map_enemy_type(m.placements[size_t(i)].code) == c.kind;
        EXPECT_EQ("(" + std::to_string(count) + ")", words[w + 1]) << words[w];
      }
    }
    EXPECT_EQ(stages, c.stages) << "the stages --placed names for the kind; it said:\n" << said;
  }
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(empty_dir))
    left.push_back(e.path().filename().string());
  EXPECT_TRUE(left.empty()) << "--placed wrote into the folder it ran in, which should stay empty: "
                            << testing::PrintToString(left);
  fs::remove_all(empty_dir);
  EXPECT_NE(std::system(("'" + generator_path() + "' --placed nine > /dev/null 2>&1").c_str()), 0);
}

namespace {

// The cells a layout puts beyond its picture on purpose: they draw nothing.
struct cell_outside {
  const cells::sheet_layout* sheet;
  int row;
  int column;
};
constexpr cell_outside CELLS_OUTSIDE[] = {
    {&cells::efx_message_sheet, 3, 1},  // y 4096
    {&cells::efx_message_sheet, 3, 2},  // y 8192
};

// The sheets in neither list, each painted by a generator step of its own: the maps' pictures
// (from their chip layers) and the character select's ratings panel.
constexpr const cells::sheet_layout* SHEETS_PAINTED_APART[] = {
    &cells::map_st_01_01_sheet, &cells::map_st_01_02_sheet, &cells::map_st_02_01_sheet,
    &cells::map_st_02_02_sheet, &cells::map_st_03_02_sheet, &cells::map_st_04_01_sheet,
    &cells::map_st_04_02_sheet, &cells::map_st_06_01_sheet, &cells::menu_select_chr_gauge_sheet,
};

bool outside_on_purpose(const cells::sheet_layout& l, const cells::cell_rect& c) {
  for (const cell_outside& o : CELLS_OUTSIDE)
    if (o.sheet == &l && o.row == c.row && o.column == c.column) return true;
  return false;
}

}  // namespace

// Every sheet the game cuts (the menus', the play's and those painted apart) against the
// picture the generator wrote: the declared size is the picture's, and every cell lies inside
// the picture but the few placed outside on purpose. A cell beyond the declared size draws
// nothing and is not reported when the game cuts it, so only this check sees a picture
// smaller than its layout's cells.
TEST(Generator, EverySheetFitsItsPicture) {
  const std::string& dir = shared_data();
  ASSERT_FALSE(dir.empty());
  std::vector<const cells::sheet_layout*> sheets(std::begin(cells::all_sheets), std::end(cells::all_sheets));
  sheets.insert(sheets.end(), std::begin(cells::play_sheets), std::end(cells::play_sheets));
  sheets.insert(sheets.end(), std::begin(SHEETS_PAINTED_APART), std::end(SHEETS_PAINTED_APART));
  for (const cells::sheet_layout* l : sheets) {
    const bmp_info info = read_bmp_header(in_dir(dir, l->path));
    ASSERT_TRUE(info.ok) << l->path;
    EXPECT_EQ(info.bits, 24) << l->path;
    EXPECT_EQ(info.width, l->width) << l->path;
    EXPECT_EQ(info.height, l->height) << l->path;
    for (const cells::cell_rect& c : l->cells) {
      const bool inside = c.x >= 0 && c.y >= 0 && c.w > 0 && c.h > 0 && c.x + c.w <= info.width &&
                          c.y + c.h <= info.height;
      EXPECT_NE(inside, outside_on_purpose(*l, c))
          << l->path << " cell " << c.row << "," << c.column << " (" << c.w << " x " << c.h
          << " at " << c.x << ", " << c.y << ") in a picture of " << info.width << " x "
          << info.height << (inside ? ", listed as outside" : "");
    }
  }
  for (const cells::font_layout& f : cells::fonts) {
    const bmp_info info = read_bmp_header(in_dir(dir, f.path));
    ASSERT_TRUE(info.ok) << f.path;
    EXPECT_EQ(info.width, f.columns * f.cell_w) << f.path;
    EXPECT_GE(info.height, ((f.cells + f.columns - 1) / f.columns) * f.cell_h) << f.path;
  }
  for (const cells::picture_layout* p : {&cells::splash_back, &cells::splash_sita, &cells::splash_aho}) {
    const bmp_info info = read_bmp_header(in_dir(dir, p->path));
    EXPECT_TRUE(info.ok && info.width == p->width && info.height == p->height) << p->path;
  }
}

TEST(Generator, WritesTheStartUpFilesAndSounds) {
  const std::string& dir = shared_data();
  ASSERT_FALSE(dir.empty());
  EXPECT_EQ(read_all(in_dir(dir, "lang.ini")), std::vector<uint8_t>({'j', 'p', 'n', ',', '2', '0', '\n'}));
  const std::string qv = "q01_v0100\n";
  EXPECT_EQ(read_all(in_dir(dir, "data\\qv_01.dat")), std::vector<uint8_t>(qv.begin(), qv.end()));
  EXPECT_TRUE(fs::is_directory(in_dir(dir, "save")));
  for (const char* name : {"cursor", "select_ok", "select_cancel", "result", "clic", "buzzer", "metal_02"}) {
    const auto b = read_all(in_dir(dir, std::string("sound\\wav_") + name + ".wav"));
    ASSERT_GT(b.size(), 44u) << name;
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF") << name;
    const uint32_t rate = b[24] | b[25] << 8 | b[26] << 16 | uint32_t(b[27]) << 24;
    EXPECT_EQ(rate, 44100u) << name;
    EXPECT_EQ(b[34], 16) << name;  // bits per sample
  }
}

// Data lines each language file must hold.
struct lang_rows {
  const char* file;
  int rows;
};
constexpr lang_rows LANG_ROWS[] = {
    {"list_result.txt", 40},   {"list_weapon.txt", 48},       {"list_friend.txt", 32},
    {"list_item.txt", 16},     {"list_title.txt", 13},        {"list_game_mode.txt", 7},
    {"list_select_stage.txt", 9}, {"list_tutorial.txt", 8},   {"list_character.txt", 7},
    {"list_continue.txt", 14}, {"list_pause.txt", 4},         {"list_config.txt", 12},
    {"list_config_key.txt", 14}, {"list_prepare.txt", 6},     {"list_weapon_select.txt", 7},
    {"list_play_log.txt", 6},  {"comment_medal.txt", 4},      {"text_ending.txt", 2},
    {"text_tutorial_2.txt", 7},
};
constexpr const char* FREE_TEXTS[] = {
    "start.txt", "comment_pause.txt", "comment_equip_weapon.txt", "comment_equip_item.txt",
    "comment_shop_item.txt", "comment_shop_weapon.txt", "list_manual.txt", "comment_manual.txt",
    "text_story.txt", "comment_novel_mode.txt", "comment_ranking_web.txt",
    "comment_ranking_local.txt", "text_tutorial.txt",
};

TEST(Generator, LanguageFilesHoldTheRowsTheScreensRead) {
  const std::string& dir = shared_data();
  ASSERT_FALSE(dir.empty());
  for (const char* lang : {"jpn", "eng"}) {
    int files = 0;
    for (const auto& e : fs::directory_iterator(in_dir(dir, std::string("lang\\") + lang))) {
      (void)e;
      ++files;
    }
    EXPECT_EQ(files, 32) << lang;
    for (const lang_rows& r : LANG_ROWS) {
      const auto lines = data_lines(in_dir(dir, std::string("lang\\") + lang + "\\" + r.file));
      EXPECT_EQ(static_cast<int>(lines.size()), r.rows) << lang << "/" << r.file;
      for (const std::string& l : lines) EXPECT_LT(l.size(), 512u) << lang << "/" << r.file;
    }
    for (const char* name : FREE_TEXTS)
      EXPECT_FALSE(data_lines(in_dir(dir, std::string("lang\\") + lang + "\\" + name)).empty()) << name;
    // Tutorial conversations 0..12, in rising order, seven cells each.
    int last = -1;
    for (const std::string& l : data_lines(in_dir(dir, std::string("lang\\") + lang + "\\text_tutorial.txt"))) {
      const auto cells7 = split(l, '|');
      ASSERT_EQ(cells7.size(), 7u) << l;
      const int n = std::stoi(cells7[0]);
      EXPECT_TRUE(n == last || n == last + 1) << l;
      last = n;
    }
    EXPECT_EQ(last, 12);
    // Name and description in every table list row.
    for (const char* f : {"list_weapon.txt", "list_friend.txt", "list_item.txt"})
      for (const std::string& l : data_lines(in_dir(dir, std::string("lang\\") + lang + "\\" + f))) {
        const auto parts = split(l, '|');
        ASSERT_EQ(parts.size(), 2u) << l;
        EXPECT_FALSE(parts[0].empty() || parts[1].empty()) << l;
        EXPECT_LE(parts[1].size(), 255u) << l;
      }
  }
}

struct csv_shape {
  const char* path;
  int rows;
  int columns;
};

TEST(Generator, CsvTablesHaveFullRowsAndNoEmptyFields) {
  const std::string& dir = shared_data();
  ASSERT_FALSE(dir.empty());
  for (const csv_shape s : {csv_shape{"data_02\\list_weapon.csv", 48, 11},
                            csv_shape{"data\\list_friend.csv", 32, 8},
                            csv_shape{"data\\list_shop.csv", 16, 9}}) {
    const auto lines = data_lines(in_dir(dir, s.path));
    ASSERT_EQ(static_cast<int>(lines.size()), s.rows) << s.path;
    for (const std::string& l : lines) {
      const auto f = split(l, ',');
      EXPECT_EQ(static_cast<int>(f.size()), s.columns) << l;
      for (const std::string& field : f) EXPECT_FALSE(field.empty()) << l;
    }
  }
  // Weapon row r of rows 0..20 fires pattern r; the fired rows have sane numbers.
  const auto weapons = data_lines(in_dir(dir, "data_02\\list_weapon.csv"));
  for (int r = 0; r < 48; ++r) {
    const auto f = split(weapons[size_t(r)], ',');
    EXPECT_EQ(tables::weapon_pattern_of(f[0]), r <= 20 ? r : 30) << f[0];
    EXPECT_GE(std::stoi(f[2]), 1);
    EXPECT_GE(std::stoi(f[3]), 1);
    const int score = std::stoi(f[5]), sprite = std::stoi(f[6]), icon = std::stoi(f[7]);
    EXPECT_TRUE(score >= 0 && score <= 1024);
    EXPECT_TRUE(sprite >= 0 && sprite <= 12);
    EXPECT_TRUE(icon >= 0 && icon <= 15);
    EXPECT_GE(std::stoi(f[9]), 0);
    // The ship's own weapons (main 3-7, sub 8-12) must let a steady point-blank stream put
    // more than 15000 of shot score into a 1000-hp practice target before it falls, or the
    // tutorial's graded tasks cannot be passed.
    if (r >= 3 && r <= 12) {
      const int damage = std::stoi(f[4]);
      ASSERT_GE(damage, 1) << f[0];
      EXPECT_GT((1000 + damage - 1) / damage * score, 15000) << f[0];
    }
  }
  // Friend row r carries the id whose SPC is r (26 and up: the dummy).
  const auto friends = data_lines(in_dir(dir, "data\\list_friend.csv"));
  for (int r = 0; r < 32; ++r) {
    const auto f = split(friends[size_t(r)], ',');
    EXPECT_EQ(tables::friend_spc_of(f[0]), r < 26 ? r : 27) << f[0];
  }
  const auto shop = data_lines(in_dir(dir, "data\\list_shop.csv"));
  for (const std::string& l : shop) {
    const auto f = split(l, ',');
    EXPECT_GE(std::stoi(f[6]), 1) << l;  // price divisor
    const int icon = std::stoi(f[8]);
    EXPECT_TRUE(icon >= 0 && icon <= 15) << l;
  }
}

TEST(Generator, HelpTextsSitOnTheRowsTheyDescribe) {
  const std::string& dir = shared_data();
  auto lines_of = [&](const char* file) {
    return data_lines(in_dir(dir, std::string("lang\\eng\\") + file));
  };
  auto has = [](std::string text, std::string word) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text.find(word) != std::string::npos;
  };
  // The pause menu's rows: Back to Game, Manual, Config, Back to Title Menu.
  const auto pause = lines_of("list_pause.txt");
  ASSERT_GE(pause.size(), 4u);
  const char* pause_words[] = {"game", "manual", "settings", "title"};
  for (size_t i = 0; i < 4; ++i) EXPECT_TRUE(has(pause[i], pause_words[i])) << pause[i];
  // The mode select reads text row k for mode item k.
  const auto modes = lines_of("list_game_mode.txt");
  ASSERT_GE(modes.size(), 7u);
  const char* mode_words[] = {"tutorial",       "very hard",     "genocide hard", "mhn hard",
                              "extra genocide", "extra carnage", "score"};
  for (size_t i = 0; i < 7; ++i) EXPECT_TRUE(has(modes[i], mode_words[i])) << modes[i];
  // Each character's description agrees with the speed rating its icons show (3, 2, 5, 3, 1).
  const auto chars = lines_of("list_character.txt");
  ASSERT_GE(chars.size(), 5u);
  const char* speed_words[] = {"middling", "slow,", "fastest", "middling", "slowest"};
  for (size_t i = 0; i < 5; ++i) EXPECT_TRUE(has(chars[i], speed_words[i])) << chars[i];
}
