/*
 * Checks the loaders of the weapon, shop and friend tables, which read a CSV from the program
 * folder plus an optional per-language text list that overrides names and descriptions, and return
 * a report of what was found, read and rejected. The tables have a fixed size and keep default
 * rows wherever a line is missing, damaged or too long; the tests pin those defaults by their
 * values. Beside the loaders they check the id lookups, the shop price formula, the built-in
 * character table and the bounds of the row accessors. The last test loads the generated data in
 * both languages instead of files written by the test.
 */
#include <gtest/gtest.h>

#include <string>

#include "../support/temp_program_dir.h"
#include "core/tables.h"

namespace {

// One weapon line with all eleven columns.
std::string weapon_line(const std::string& id, int interval, const std::string& name = "W") {
  // Eleven columns: id, name, interval, seven numbers and a description. The tests read max_shots
  // from the fourth column (2) and power from the tenth (8).
  return id + "," + name + "," + std::to_string(interval) + ",2,3,4,5,6,7,8,desc";
}

}  // namespace

// Each helper writes one source file into the temporary program folder: weapons under data_02,
// shop and friends under data, language texts under lang/eng.
class Tables : public TempProgramDir {
 protected:
  void weapons(const std::string& csv) { write_text("data_02/list_weapon.csv", csv); }
  void shop(const std::string& csv) { write_text("data/list_shop.csv", csv); }
  void friends(const std::string& csv) { write_text("data/list_friend.csv", csv); }
  void lang(const std::string& file, const std::string& text) { write_text("lang/eng/" + file, text); }
};

TEST_F(Tables, WeaponRowsColumnsAndPatterns) {
  // The comment line, the line of only tabs and the empty line are not rows, and "EOF,0,0" stops
  // the reading. So rows_read is 3 and FB_MG_01 is never loaded.
  weapons("// comment\n"
          "\t\t\n"
          "\n" +
          weapon_line("FB_ANOP_OPTION", 11) + "\n" +
          "FB_LASER\t,Laser,,3,10,20,1,4,500,12,99,Long text\twith tab\n" +
          weapon_line("FB_UNKNOWN", 5) + "\r\n" +
          "EOF,0,0\n" + weapon_line("FB_MG_01", 1) + "\n");
  weapon_table_t t;
  const auto rep = tables::load_weapon_table(t, "eng");
  // The table keeps all 48 rows however few lines were read.
  ASSERT_EQ(t.size(), 48u);
  EXPECT_TRUE(rep.csv_found);
  EXPECT_FALSE(rep.lang_found);
  EXPECT_EQ(rep.rows_read, 3);
  EXPECT_TRUE(rep.rejected_lines.empty());

  EXPECT_EQ(t[0].pattern, 0);
  EXPECT_EQ(t[0].interval, 11);
  EXPECT_EQ(t[0].max_shots, 2);
  EXPECT_EQ(t[0].power, 8);
  EXPECT_EQ(t[0].description, "desc");

  // The empty field is skipped and the columns move left; the id loses its tab.
  EXPECT_EQ(t[1].id, "FB_LASER");
  // With its trailing tab removed, FB_LASER gives pattern 9. The empty third field is not counted,
  // so twelve raw fields fill the eleven columns: 3 becomes interval, 12 becomes price and 99
  // becomes power. Tabs inside the description are dropped.
  EXPECT_EQ(t[1].pattern, 9);
  EXPECT_EQ(t[1].interval, 3);
  EXPECT_EQ(t[1].max_shots, 10);
  EXPECT_EQ(t[1].price, 12);
  EXPECT_EQ(t[1].power, 99);
  EXPECT_EQ(t[1].description, "Long textwith tab");

  // An id that no lookup knows takes pattern 30, the same as FB_DUMMY.
  EXPECT_EQ(t[2].pattern, 30);
  EXPECT_EQ(t[2].description, "desc");  // the CR of CR LF is gone
  // "EOF,0,0" ended the table.
  EXPECT_EQ(t[3].id, "FB_");
  EXPECT_EQ(t[3].name, "***");
  EXPECT_EQ(t[3].pattern, 30);
}

TEST_F(Tables, LanguageListReplacesNamesOfItsRows) {
  std::string csv;
  for (int i = 0; i < 48; ++i) csv += weapon_line("FB_DUMMY", i, "csv" + std::to_string(i)) + "\n";
  weapons(csv);
  std::string txt = "// names\n";
  // After the comment line, each text line fills the row of its position. "name9||help\t9" gives
  // name "name9" and description "help9": the empty cell between the bars is skipped and the tab
  // is dropped. Rows 10 to 47 have no text line and keep their CSV names.
  for (int i = 0; i < 10; ++i) txt += "name" + std::to_string(i) + "||help\t" + std::to_string(i) + "\n";
  lang("list_weapon.txt", txt);
  weapon_table_t t;
  const auto rep = tables::load_weapon_table(t, "eng");
  EXPECT_TRUE(rep.lang_found);
  EXPECT_EQ(t[0].name, "name0");
  EXPECT_EQ(t[9].name, "name9");
  EXPECT_EQ(t[9].description, "help9");
  EXPECT_EQ(t[10].name, "csv10");
  EXPECT_EQ(t[47].name, "csv47");
  EXPECT_EQ(t[47].interval, 47);
}

TEST_F(Tables, OverlongLanguageLineKeepsTheCsvTexts) {
  weapons(weapon_line("FB_LASER", 1, "csv0") + "\n" + weapon_line("FB_LASER", 1, "csv1") + "\n");
  lang("list_weapon.txt", "A|" + std::string(600, 'a') + "\nB|b\n");
  weapon_table_t t;
  const auto rep = tables::load_weapon_table(t, "eng");
  EXPECT_EQ(rep.rejected_lang_lines, (std::vector<int>{1}));
  EXPECT_EQ(t[0].name, "csv0");
  EXPECT_EQ(t[1].name, "B");
}

TEST_F(Tables, MissingShopCsvTakesTextsFromItemList) {
  // With no shop CSV the 16 rows still exist and take their name and text from list_item.txt, line
  // by line. Rows without a line keep an empty name and zero prices.
  lang("list_item.txt", "Shield|Blocks shots\nOnly one cell\n");
  shop_table_t t;
  const auto rep = tables::load_shop_table(t, "eng");
  EXPECT_FALSE(rep.csv_found);
  ASSERT_EQ(t.size(), 16u);
  EXPECT_EQ(t[0].name, "Shield");
  EXPECT_EQ(t[0].text, "Blocks shots");
  EXPECT_EQ(t[1].name, "Only one cell");
  EXPECT_EQ(t[1].text, "Only one cell");  // the cell reader keeps a buffer without "|"
  EXPECT_EQ(t[2].name, "");
  EXPECT_EQ(t[15].base_price, 0);
  EXPECT_EQ(t[15].divisor, 0);
  EXPECT_EQ(tables::support_price(t[15], 3), -1);  // an unpriceable row
}

TEST_F(Tables, ShopPrice) {
  shop_record r;
  r.base_price = 100;
  r.price_step = 50;
  r.divisor = 5;
  // A second argument of 0 gives the base price alone. With step 50 and divisor 5 the test pins
  // 800 for 7.
  EXPECT_EQ(tables::support_price(r, 7), 800);
  EXPECT_EQ(tables::support_price(r, 0), 100);
  r.price_step = 2000000000;
  EXPECT_EQ(tables::support_price(r, 1000), INT32_MAX);  // clamped, not wrapped
}

TEST_F(Tables, DamagedRowsKeepDefaults) {
  shop("0,Speed,100,50,10,fast,5,3,1\n"
       "1,Missing,100,50,10,text,5,3\n"          // one field short
       "2,ZeroDiv,100,50,10,text,0,3,1\n"        // divisor 0
       "16,OutOfRange,100,50,10,text,1,3,1\n"    // no item 16
       "-1,Negative,100,50,10,text,1,3,1\n"
       "5,NegIcon,100,50,10,text,1,3,-4\n"
       "6,Long,1,1,1," + std::string(600, 'x') + ",1,1,1\n"
       "7,Next,1,2,3,after long,4,5,6\n"
       "8,   12abc,\t 42x,0,0,t,1,0,0\n");
  shop_table_t t;
  const auto rep = tables::load_shop_table(t, "eng");
  EXPECT_EQ(rep.rejected_lines, (std::vector<int>{2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(t[0].name, "Speed");
  EXPECT_EQ(t[0].divisor, 5);
  EXPECT_EQ(t[0].icon, 1);
  // The rejected lines leave rows 1, 2, 5 and 6 at their defaults, and no line names rows 3 and 4
  // at all.
  for (int r = 1; r <= 6; ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(t[r].name, "");
    EXPECT_EQ(t[r].divisor, 0);
    EXPECT_EQ(t[r].base_price, 0);
  }
  // The overlong line took its row; the next line went to the next row.
  EXPECT_EQ(t[7].name, "Next");
  EXPECT_EQ(t[7].divisor, 4);
  EXPECT_EQ(t[7].icon, 6);
  // Numbers stop at the first non-digit; leading blanks and tabs are skipped.
  EXPECT_EQ(t[8].base_price, 42);
}

TEST_F(Tables, LinesJustUnderTheBufferAreRead) {
  const std::string head = "FB_LASER,Name,1,2,3,4,5,6,7,8,";
  weapons(head + std::string(511 - head.size(), 'd') + "\n" +  // 511 bytes: fits
          head + std::string(512 - head.size(), 'd') + "\n");  // 512 bytes: too long
  weapon_table_t t;
  const auto rep = tables::load_weapon_table(t, "eng");
  EXPECT_EQ(t[0].pattern, 9);
  EXPECT_EQ(t[0].description.size(), 511 - head.size());
  EXPECT_EQ(rep.rejected_lines, (std::vector<int>{2}));
  EXPECT_EQ(t[1].pattern, 30);
}

TEST_F(Tables, WeaponRowWithNegativeIndexIsRejected) {
  weapons("FB_LASER,L,1,1,1,1,-1,0,1,1,d\nFB_LASER,L,1,1,1,1,0,-3,1,1,d\nFB_LASER,L,1,1\n");
  weapon_table_t t;
  const auto rep = tables::load_weapon_table(t, "eng");
  // A negative value in the seventh or eighth field rejects the line just as a short line is
  // rejected. Row 0 keeps its default id "FB_" and pattern 30.
  EXPECT_EQ(rep.rejected_lines, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(t[0].id, "FB_");
  EXPECT_EQ(t[0].pattern, 30);
}

TEST_F(Tables, ExtraRowsAreNotRead) {
  std::string csv;
  // Twenty lines name rows 0 to 15 and then rows 0 to 3 again. rows_read stops at 16, so the last
  // four lines are not read.
  for (int i = 0; i < 20; ++i) csv += std::to_string(i % 16) + ",n,1,1,1,t,1,1,1\n";
  shop(csv);
  shop_table_t t;
  const auto rep = tables::load_shop_table(t, "eng");
  EXPECT_EQ(rep.rows_read, 16);
  EXPECT_EQ(t.size(), 16u);
}

TEST_F(Tables, FriendRowsAndSpc) {
  friends("FR_SHIELD,Shield,1,2,3,4,5,guards\n"
          "FR_NOT_A_KIND,Other,0,0,0,0,0,x\n"
          "FR_ANOP_02,Short,1,2\n");
  lang("list_friend.txt", "Barrier|Stops bullets\nOnly\n");
  friend_table_t t;
  const auto rep = tables::load_friend_table(t, "eng");
  ASSERT_EQ(t.size(), 32u);
  // FR_SHIELD maps to SPC 3, and the numbers go into values in order, so values[4] is the fifth
  // number, 5. The text list overrides the name and description of rows 0 and 1.
  EXPECT_EQ(t[0].SPC, 3);
  EXPECT_EQ(t[0].values[4], 5);
  EXPECT_EQ(t[0].name, "Barrier");
  EXPECT_EQ(t[0].description, "Stops bullets");
  EXPECT_EQ(t[1].SPC, 27);  // unknown id: FR_DUMMY
  EXPECT_EQ(t[1].name, "Only");
  EXPECT_EQ(t[1].description, "x");  // one cell: the description stays
  EXPECT_EQ(rep.rejected_lines, (std::vector<int>{3}));
  EXPECT_EQ(t[2].SPC, 27);
  EXPECT_EQ(t[2].id, "");
}

TEST_F(Tables, IdLookups) {
  // Lookups match ids exactly: a difference in case or a trailing blank gives -1, as does an
  // unknown or empty id. The tab that the CSV reader removes never reaches the lookup.
  EXPECT_EQ(tables::weapon_pattern_of("FB_TUKUYU_POW_2"), 20);
  EXPECT_EQ(tables::weapon_pattern_of("FB_DUMMY"), 30);
  EXPECT_EQ(tables::weapon_pattern_of("fb_laser"), -1);
  EXPECT_EQ(tables::weapon_pattern_of("FB_LASER "), -1);
  EXPECT_EQ(tables::friend_spc_of("FR_OPTION_TRACE"), 24);
  EXPECT_EQ(tables::friend_spc_of("FR_DUMMY"), 27);
  EXPECT_EQ(tables::friend_spc_of(""), -1);
}

TEST_F(Tables, CharacterTable) {
  character_table_t t;
  // The character table is built in: no file is written, and it holds 8 rows.
  tables::load_character_table(t);
  ASSERT_EQ(t.size(), 8u);
  const character_record& c = tables::character_row(t, 3);
  EXPECT_EQ(c.speed, 18.0f);
  EXPECT_EQ(c.slow_speed, 3.0f);
  EXPECT_EQ(c.slots[0], 3);
  EXPECT_EQ(c.slots[1], 9);
  EXPECT_EQ(c.slots[2], 15);
  EXPECT_EQ(c.voburn_refill, 768);
  EXPECT_EQ(t[0].id, "FR_ANOPHELES");
  EXPECT_EQ(t[7].id, "NONE");
  EXPECT_EQ(t[6].SPC, 27);
  // The constructor's character 9 and any other row fall back to the default record.
  EXPECT_EQ(tables::character_row(t, 9).id, "NONE");
  EXPECT_EQ(tables::character_row(t, -1).extend_step, 10000000);
  // Row accessors return nullptr for an index outside the table, such as 48 in a 48-row weapon
  // table or -1 in the shop table.
  EXPECT_EQ(tables::weapon_row(weapon_table_t(48), 48), nullptr);
  EXPECT_EQ(tables::shop_row(shop_table_t(16), -1), nullptr);
}

TEST_F(Tables, UnsafeLanguageCodeFallsBack) {
  lang("list_item.txt", "Eng|text\n");
  write_text("lang/jpn/list_item.txt", "Jpn|text\n");
  shop_table_t t;
  // A code containing "../" is not used as a folder, and the loader reads the jpn list instead.
  // Given a plain code afterwards, it reads eng.
  tables::load_shop_table(t, "../eng");
  EXPECT_EQ(t[0].name, "Jpn");
  tables::load_shop_table(t, "eng");
  EXPECT_EQ(t[0].name, "Eng");
}

// The generated stand-in tables load without a rejected row in both languages.
TEST(GeneratedTables, LoadCleanly) {
  // The test skips when the generated data is absent. The program folder is switched for the
  // loaders and set back at the end; only EXPECT checks run in between, so the restore is always
  // reached.
  const std::string dir = TEST_PROGRAM_DIR;
  if (!std::filesystem::exists(dir + "/data/list_shop.csv")) GTEST_SKIP() << "no generated data";
  const std::string old = pf::program_dir();
  pf::set_program_dir(dir);
  for (const char* code : {"jpn", "eng"}) {
    SCOPED_TRACE(code);
    shop_table_t s;
    weapon_table_t w;
    friend_table_t f;
    const auto rs = tables::load_shop_table(s, code);
    const auto rw = tables::load_weapon_table(w, code);
    const auto rf = tables::load_friend_table(f, code);
    for (const auto* r : {&rs, &rw, &rf}) {
      EXPECT_TRUE(r->csv_found);
      EXPECT_TRUE(r->lang_found);
      EXPECT_TRUE(r->rejected_lines.empty());
      EXPECT_TRUE(r->rejected_lang_lines.empty());
    }
    // The first 21 weapon rows have a pattern equal to their index, and every shop row prices to
    // zero or more at 1.
    for (int i = 0; i <= 20; ++i) EXPECT_EQ(w[i].pattern, i);
    for (const auto& row : s) EXPECT_GE(tables::support_price(row, 1), 0);
  }
  pf::set_program_dir(old);
}
