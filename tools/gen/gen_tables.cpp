// The weapon, friend and shop tables (CSV) with their language lists.
#include <string>
#include <vector>

#include "tools/gen/gen.h"

namespace gen {

namespace {

// Names and descriptions of one row in both languages; the English pair goes into the CSV and the
// English list, the Japanese pair only into the Japanese list.
struct named {
  const char* eng_name;
  const char* eng_text;
  const char* jpn_name;
  const char* jpn_text;
};

// Rows 0..20: row r carries the firing pattern r (a shot's row and its pattern agree).
// A shot's score is the base it carries into its first hit (at most 1024, halved and cut as
// it flies); hundreds a hit let a close, steady stream reach the tutorial's graded marks.
struct weapon_row {
  const char* id;
  // Written to the weapon CSV in this order right after the name, as interval, max shots, damage
  // and score value.
  int interval, max_shots, damage, score;
  // Left empty in the padding rows that write_weapons builds; their text comes from weapon_text,
  // which reads this field only for rows inside WEAPONS.
  named text;
};
// The CSV row number is the index here, so inserting a row shifts the id, sprite row, icon, price
// and power of every row after it.
const weapon_row WEAPONS[] = {
    {"FB_ANOP_OPTION", 8, 16, 10, 320, {"Option Shot", "Shots fired by the options beside the ship.", "オプションショット", "オプションが放つ援護射撃。"}},
    {"FB_ANOP_OPTION_2", 8, 16, 12, 320, {"Option Shot II", "A stronger volley from the options.", "オプションショットII", "強化されたオプションの援護射撃。"}},
    {"FB_ANOP_02_MAIN", 5, 24, 14, 400, {"Twin Main", "Two parallel streams straight ahead.", "ツインメイン", "前方へ二列の弾を撃ち出す。"}},
    {"FB_ANOP_MAIN", 4, 24, 12, 400, {"Vulcan", "A fast stream of shots straight ahead.", "バルカン", "前方へ高速で連射する基本兵装。"}},
    {"FB_MG_01", 3, 32, 8, 240, {"Machine Gun", "Very fast, light shots with a slight spread.", "マシンガン", "わずかに拡散する軽い弾を高速で連射する。"}},
    {"FB_MG_PIERCE", 6, 16, 16, 480, {"Pierce Gun", "Shots that pass through small enemies.", "ピアスガン", "小型の敵を貫通する弾を撃つ。"}},
    {"FB_MG_ROCKET", 10, 12, 30, 800, {"Rocket Gun", "Slow rockets that hit hard.", "ロケットガン", "遅いが威力の高いロケット弾。"}},
    {"FB_MG_02", 4, 32, 11, 320, {"Heavy MG", "A heavier machine gun with a wide spread.", "ヘビーマシンガン", "広く拡散する重機関銃。"}},
    {"FB_ANOP_HORMING", 12, 12, 18, 640, {"Homing", "Shots that turn toward the nearest enemy.", "ホーミング", "近くの敵へ向かって曲がる弾。"}},
    {"FB_LASER", 20, 4, 40, 960, {"Laser", "A piercing beam that needs a moment to charge.", "レーザー", "溜めてから撃つ貫通ビーム。"}},
    {"FB_ROCKET", 14, 8, 36, 960, {"Rocket", "Rockets that burst on impact.", "ロケット", "着弾すると爆発するロケット。"}},
    {"FB_REFLECT", 10, 12, 20, 640, {"Reflector", "Shots that bounce off walls.", "リフレクター", "壁で跳ね返る弾。"}},
    {"FB_MISSILE_PIERCE", 16, 8, 28, 800, {"Pierce Missile", "Missiles that drill through armour.", "ピアスミサイル", "装甲を貫くミサイル。"}},
    {"FB_NOKUNDHI_MAIN", 5, 24, 13, 400, {"Nokundhi Shot", "The main shot of Nokundhi.", "ノクンディショット", "ノクンディの主砲。"}},
    {"FB_NOKUNDHI_POWER", 12, 8, 34, 880, {"Nokundhi Power", "A charged blast of Nokundhi.", "ノクンディパワー", "ノクンディの溜め撃ち。"}},
    {"FB_NOKUNDHI_OPTION", 8, 16, 10, 320, {"Nokundhi Option", "Support fire of Nokundhi's options.", "ノクンディオプション", "ノクンディのオプション射撃。"}},
    {"FB_NOK_LASER_PARENT", 20, 4, 30, 800, {"Wing Laser", "A laser fired from the wings.", "ウイングレーザー", "翼から放つレーザー。"}},
    {"FB_NOK_LASER_CHILD", 20, 8, 15, 400, {"Wing Laser Beam", "The beams that follow the wing laser.", "ウイングレーザー子機", "ウイングレーザーに続くビーム。"}},
    {"FB_TUKUYU_MAIN", 5, 24, 13, 400, {"Tukuyu Shot", "The main shot of Tukuyu.", "ツクユショット", "ツクユの主砲。"}},
    {"FB_TUKUYU_POWER", 12, 8, 32, 880, {"Tukuyu Power", "A charged shot of Tukuyu.", "ツクユパワー", "ツクユの溜め撃ち。"}},
    {"FB_TUKUYU_POW_2", 14, 8, 38, 960, {"Tukuyu Power II", "A stronger charged shot of Tukuyu.", "ツクユパワーII", "ツクユの強化溜め撃ち。"}},
};
// The weapon CSV always has this many rows; rows from std::size(WEAPONS), which is 21, up to 47
// get an FB_DUMMY row and prototype texts.
constexpr int WEAPON_ROWS = 48;

// Paired by index with FRIEND_TEXTS; both arrays and the loop in write_friends are fixed at 32, so
// an id added here needs its text at the same index.
const char* const FRIEND_IDS[32] = {
    "FR_MIZNE", "FR_NOKUNDHI", "FR_TUKUYU", "FR_SHIELD", "FR_SHIELD_BC", "FR_MAGICCIRCLE",
    "FR_BOMB", "FR_SONICWAVE", "FR_BOMBBULLET", "FR_BOMB_EXP_PARENT", "FR_BOMB_EXP_CHILD",
    "FR_OPTION_MIZNE", "FR_OPTION_NOKUNDHI", "FR_HYPER", "FR_NUERI", "FR_NOK_WING",
    "FR_TUKUYU_HAIR", "FR_ANOPHELES", "FR_FIGHTER_01", "FR_FIGHTER_02", "FR_FIGHTER_03",
    "FR_FIGHTER_04", "FR_FIGHTER_05", "FR_OPTION_ANOP", "FR_OPTION_TRACE", "FR_ANOP_02",
    "FR_DUMMY", "FR_DUMMY", "FR_DUMMY", "FR_DUMMY", "FR_DUMMY", "FR_DUMMY",
};
// The last six rows line up with the six FR_DUMMY ids.
const named FRIEND_TEXTS[32] = {
    {"Mizne", "A light fighter.", "ミズネ", "軽快な戦闘機。"},
    {"Nokundhi", "A winged fighter.", "ノクンディ", "翼を持つ戦闘機。"},
    {"Tukuyu", "A fighter with long hair.", "ツクユ", "長い髪の戦闘機。"},
    {"Shield", "A barrier that absorbs bullets.", "シールド", "弾を防ぐ障壁。"},
    {"Shield BC", "A barrier that cancels bullets.", "シールドBC", "弾を消す障壁。"},
    {"Magic Circle", "A circle that erases bullets.", "魔法陣", "弾を消し去る魔法陣。"},
    {"Bomb", "Clears the screen.", "ボム", "画面の敵弾を消す。"},
    {"Sonic Wave", "A shock wave.", "ソニックウェーブ", "衝撃波。"},
    {"Bomb Bullet", "Bullets of the bomb.", "ボム弾", "ボムの弾。"},
    {"Blast", "The bomb's explosion.", "爆発", "ボムの爆発。"},
    {"Blast Piece", "A piece of the explosion.", "爆発片", "爆発の破片。"},
    {"Mizne Option", "Options of Mizne.", "ミズネオプション", "ミズネのオプション。"},
    {"Nokundhi Option", "Options of Nokundhi.", "ノクンディオプション", "ノクンディのオプション。"},
    {"Hyper", "A burst of power.", "ハイパー", "力の解放。"},
    {"Nueri", "A strange ally.", "ヌエリ", "不思議な味方。"},
    {"Nokundhi Wing", "The wings of Nokundhi.", "ノクンディの翼", "ノクンディの翼。"},
    {"Tukuyu Hair", "The hair of Tukuyu.", "ツクユの髪", "ツクユの髪。"},
    {"Anopheles", "The standard fighter.", "アノフェレス", "標準的な戦闘機。"},
    {"Fighter 1", "An allied fighter.", "僚機1", "味方の戦闘機。"},
    {"Fighter 2", "An allied fighter.", "僚機2", "味方の戦闘機。"},
    {"Fighter 3", "An allied fighter.", "僚機3", "味方の戦闘機。"},
    {"Fighter 4", "An allied fighter.", "僚機4", "味方の戦闘機。"},
    {"Fighter 5", "An allied fighter.", "僚機5", "味方の戦闘機。"},
    {"Anopheles Option", "Options that fly beside the ship and fire with it.", "アノフェレスオプション", "機体の横で一緒に撃つオプション。"},
    {"Trace Option", "Options that follow the ship's path.", "トレースオプション", "機体の軌跡を追うオプション。"},
    {"Anopheles II", "An improved fighter.", "アノフェレスII", "改良された戦闘機。"},
    {"Spare", "Not used.", "予備", "未使用。"},
    {"Spare", "Not used.", "予備", "未使用。"},
    {"Spare", "Not used.", "予備", "未使用。"},
    {"Spare", "Not used.", "予備", "未使用。"},
    {"Spare", "Not used.", "予備", "未使用。"},
    {"Spare", "Not used.", "予備", "未使用。"},
};

struct shop_row {
  // The shop CSV puts the description between max_level and divisor, so its column order differs
  // from the field order here.
  int base, step, max_level, divisor, load;
  named text;
};
// Rows 9 to 15 share the same numbers and differ only in their text.
const shop_row SHOP[16] = {
    {100, 50, 10, 5, 1, {"Armor", "Raises the ship's hit points.", "装甲", "機体の耐久力を上げる。"}},
    {150, 60, 8, 4, 2, {"Bomb Stock", "Carry one more bomb.", "ボム搭載", "ボムの所持数を増やす。"}},
    {120, 40, 10, 5, 1, {"Shot Power", "Raises the damage of every shot.", "攻撃力", "すべての弾の威力を上げる。"}},
    {200, 80, 5, 2, 2, {"Shield", "Starts each stage with a shield.", "シールド", "各ステージをシールド付きで始める。"}},
    {80, 30, 10, 5, 1, {"Magnet", "Pulls items toward the ship.", "マグネット", "アイテムを引き寄せる。"}},
    {180, 70, 6, 3, 2, {"Recovery", "Recovers hit points over time.", "自己修復", "時間とともに耐久力を回復する。"}},
    {300, 100, 5, 2, 3, {"Rank Guard", "Slows the rise of the rank.", "ランクガード", "ランクの上昇を抑える。"}},
    {400, 150, 3, 1, 3, {"Extra Life", "Adds one life at the start.", "残機追加", "開始時の残機を一つ増やす。"}},
    {500, 200, 3, 1, 4, {"Over Drive", "Fills the hyper gauge faster.", "オーバードライブ", "ハイパーゲージが早くたまる。"}},
    {500, 200, 3, 1, 4, {"Spare Item 9", "Reserved.", "予備アイテム9", "予備。"}},
    {500, 200, 3, 1, 4, {"Spare Item 10", "Reserved.", "予備アイテム10", "予備。"}},
    {500, 200, 3, 1, 4, {"Spare Item 11", "Reserved.", "予備アイテム11", "予備。"}},
    {500, 200, 3, 1, 4, {"Spare Item 12", "Reserved.", "予備アイテム12", "予備。"}},
    {500, 200, 3, 1, 4, {"Spare Item 13", "Reserved.", "予備アイテム13", "予備。"}},
    {500, 200, 3, 1, 4, {"Spare Item 14", "Reserved.", "予備アイテム14", "予備。"}},
    {500, 200, 3, 1, 4, {"Spare Item 15", "Reserved.", "予備アイテム15", "予備。"}},
};

// The ASCII name of a row in the CSV (the language list replaces it).
std::string csv_name(const char* eng) {
  std::string s(eng);
  // Only commas are replaced, so "Shot, Heavy" becomes "Shot; Heavy" and stays one CSV field; the
  // language lists keep the original text.
  for (char& c : s)
    if (c == ',') c = ';';
  return s;
}

// Holds its own strings because weapon_text builds numbered prototype names that have no static
// storage.
struct text_pair {
  std::string eng, jpn;
};

text_pair weapon_text(int r, bool name) {
  // Rows with a WEAPONS entry use its stored text; every later row gets a generated one.
  if (r < int(std::size(WEAPONS))) {
    const named& t = WEAPONS[r].text;
    return name ? text_pair{t.eng_name, t.jpn_name} : text_pair{t.eng_text, t.jpn_text};
  }
  // The row number names the prototype, so row 30 reads "Prototype 30"; the description is the
  // same for every such row.
  const std::string n = std::to_string(r);
  return name ? text_pair{"Prototype " + n, "試作兵装" + n}
              : text_pair{"An unfinished weapon.", "未完成の兵装。"};
}

void write_weapons() {
  std::string csv = "// id,name,interval,max shots,damage,score value,sprite row,icon,price,power,description\n";
  std::string eng, jpn;
  // Each pass appends one CSV row and one line to each language list, so line r of every output
  // belongs to weapon row r.
  for (int r = 0; r < WEAPON_ROWS; ++r) {
    const bool known = r < int(std::size(WEAPONS));
    // A copy rather than a reference, since the padding row is a temporary built here; its empty
    // text is never read because the texts come from weapon_text.
    const weapon_row w = known ? WEAPONS[r] : weapon_row{"FB_DUMMY", 10, 8, 10, 320, {}};
    const text_pair name = weapon_text(r, true), text = weapon_text(r, false);
    // The last numeric columns come from r: sprite row r % 13, icon r % 16, price 100 + 50 * r and
    // power 1 + r % 5; row 47 gives 8, 15, 2450 and 3.
    csv += std::string(w.id) + "," + csv_name(name.eng.c_str()) + "," + std::to_string(w.interval) + "," +
           std::to_string(w.max_shots) + "," + std::to_string(w.damage) + "," + std::to_string(w.score) +
           "," + std::to_string(r % 13) + "," + std::to_string(r % 16) + "," +
           std::to_string(100 + 50 * r) + "," + std::to_string(1 + r % 5) + "," +
           csv_name(text.eng.c_str()) + "\n";
    // List lines are name|description, without the comma replacement the CSV gets.
    eng += name.eng + "|" + text.eng + "\n";
    jpn += name.jpn + "|" + text.jpn + "\n";
  }
  csv += "EOF\n";
  // The weapon table goes under data_02, while the friend and shop tables go under data.
  write_text("data_02\\list_weapon.csv", csv);
  write_text("lang\\eng\\list_weapon.txt", eng + "EOF\n");
  write_text("lang\\jpn\\list_weapon.txt", jpn + "EOF\n");
}

void write_friends() {
  std::string csv = "// id,name,five values,description\n";
  std::string eng, jpn;
  // Fixed at 32 to match the sizes of FRIEND_IDS and FRIEND_TEXTS.
  for (int r = 0; r < 32; ++r) {
    const named& t = FRIEND_TEXTS[r];
    // The five values are the row number followed by the constants 1, 2, 3 and 4, so row 5 writes
    // 5,1,2,3,4.
    csv += std::string(FRIEND_IDS[r]) + "," + csv_name(t.eng_name) + "," + std::to_string(r) + ",1,2,3,4," +
           csv_name(t.eng_text) + "\n";
    eng += std::string(t.eng_name) + "|" + t.eng_text + "\n";
    jpn += std::string(t.jpn_name) + "|" + t.jpn_text + "\n";
  }
  csv += "EOF\n";
  write_text("data\\list_friend.csv", csv);
  write_text("lang\\eng\\list_friend.txt", eng + "EOF\n");
  write_text("lang\\jpn\\list_friend.txt", jpn + "EOF\n");
}

void write_shop() {
  std::string csv = "// number,name,base price,price step,max level,text,price divisor,load,icon\n";
  std::string eng, jpn;
  // Fixed at 16, the size of SHOP.
  for (int r = 0; r < 16; ++r) {
    const shop_row& s = SHOP[r];
    // The icon column repeats the row number; row 0 writes 0,Armor,100,50,10,Raises the ship's hit
    // points.,5,1,0.
    csv += std::to_string(r) + "," + csv_name(s.text.eng_name) + "," + std::to_string(s.base) + "," +
           std::to_string(s.step) + "," + std::to_string(s.max_level) + "," +
           csv_name(s.text.eng_text) + "," + std::to_string(s.divisor) + "," + std::to_string(s.load) +
           "," + std::to_string(r) + "\n";
    eng += std::string(s.text.eng_name) + "|" + s.text.eng_text + "\n";
    jpn += std::string(s.text.jpn_name) + "|" + s.text.jpn_text + "\n";
  }
  csv += "EOF\n";
  write_text("data\\list_shop.csv", csv);
  // The language lists for the shop table are named list_item, not list_shop.
  write_text("lang\\eng\\list_item.txt", eng + "EOF\n");
  write_text("lang\\jpn\\list_item.txt", jpn + "EOF\n");
}

}  // namespace

// Each call builds its own strings and writes its own files; the three share no state.
void write_tables() {
  write_shop();
  write_weapons();
  write_friends();
}

}  // namespace gen
