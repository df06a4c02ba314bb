// The game data screens' files: the manual topics, the story and the help lines of the
// hub's screens in every language folder; the medal, achievement and manual pictures,
// painted as pictures (the screens draw every word themselves).
#include <cmath>
#include <string>
#include <vector>

#include "core/cell_tables.h"
#include "tools/gen/gen.h"

namespace gen {

namespace {

using lines = std::vector<std::string>;

struct text_file {
  const char* name;
  lines eng;
  lines jpn;
};

// Twenty topics: more than the eight list lines, so the list scrolls.
const text_file MANUAL_TOPICS{
    "list_manual.txt",
    {"// title|page text (#r breaks a line)",
     "Controls|Move with the arrow keys.#rFire with <BT=P00>, bomb with <BT=P03>.",
     "Armor|Your fighter has armor instead of lives.#rEvery hit takes some of it away.#rCollect hearts to repair it.",
     "Bombs|A bomb clears the bullets on the screen and hurts every enemy.#rBombs come back with time.",
     "Sub weapon|<BT=P01> fires the sub weapon.#rIt is slow to reload but strong.",
     "Wiggler|<BT=P02> swings the wiggler weapon around your fighter.",
     "Rank|The rank rises while you play well.#rEnemies grow tougher and every score grows with it.",
     "Chips|Chips drop from enemies.#rThey raise your score and turn into materials.",
     "Medals|Medals are worth more the longer you keep your chain.",
     "Rank items|Rank items raise the rank at once.#rTake them when you feel strong.",
     "Weapon boxes|Weapon boxes hold new weapons.#rEquip them before the next sortie.",
     "Materials|Materials buy support items in the shop.#rDismantled weapons give materials back.",
     "Shop|Spend materials on support items.#rPrices rise with each level.",
     "Equipment|Choose a main, a sub and a wiggler weapon before you start.",
     "Sections|Each stage has four sections.#rClearing a section earns a medal piece.",
     "Medal pieces|The whole medal: cleared.#rLeft wing: no bomb.#rRight wing: no miss.#rRibbon: neither.",
     "Continue|After a game over you may continue from the section you reached.",
     "Replays|Save your best runs and watch them from the title.",
     "Rankings|Your best scores are kept on this machine and can be sent to the world ranking.",
     "Achievements|Achievements count your progress over every play.#rSee them under RESULT.",
     "Pause|<BT=M01> during play opens the pause menu.#rThe play waits until you return."},
    {"// 見出し|本文(#rで改行)",
     "操作|方向キーで移動します。#r<BT=P00>でショット、<BT=P03>でボム。",
     "装甲|機体には残機の代わりに装甲があります。#r被弾するたびに減ります。#rハートを集めると修理できます。",
     "ボム|ボムは画面の弾を消し、すべての敵にダメージを与えます。#rボムは時間で回復します。",
     "サブ兵装|<BT=P01>でサブ兵装を撃ちます。#r装填は遅いですが強力です。",
     "ウィグラー|<BT=P02>で機体の周りにウィグラー兵装を振ります。",
     "ランク|上手に遊ぶとランクが上がります。#r敵は強くなり、得点も高くなります。",
     "チップ|敵はチップを落とします。#r得点になり、素材にもなります。",
     "メダル|チェインを続けるほどメダルの価値が上がります。",
     "ランクアイテム|ランクアイテムを取るとすぐにランクが上がります。",
     "武器箱|武器箱には新しい兵装が入っています。#r次の出撃の前に装備しましょう。",
     "素材|素材でショップのサポートアイテムを買えます。#r兵装を分解すると素材が戻ります。",
     "ショップ|素材でサポートアイテムを強化します。#rレベルが上がるほど高くなります。",
     "装備|出撃前にメイン、サブ、ウィグラーを選びます。",
     "区間|各ステージは四つの区間に分かれています。#r区間をクリアするとメダルの部品がもらえます。",
     "メダルの部品|メダル本体:クリア。#r左の翼:ノーボム。#r右の翼:ノーミス。#rリボン:その両方。",
     "コンティニュー|ゲームオーバーの後、到達した区間から続けられます。",
     "リプレイ|良いプレイを保存してタイトルから見られます。",
     "ランキング|ハイスコアはこのマシンに保存され、ワールドランキングに送れます。",
     "実績|実績はすべてのプレイの進み具合を数えます。#rRESULTで確認できます。",
     "ポーズ|プレイ中に<BT=M01>でポーズメニューを開きます。#r戻るまでプレイは止まります。"}};

// Five pages: "#w" ends a page, "#e" ends the story; control words stand on their own lines.
const text_file STORY{
    "text_story.txt",
    {"// The story of the game data hub's STORY row.",
     "Chapter One: The Silent Sky", "",
     "The sky over Taliverne has fallen silent.",
     "For a hundred years the city's beacons had guided the merchant fleets home; on the night of the storm they went dark, one after another, from the harbour to the old northern wall.",
     "At dawn the watchmen saw why.",
     "An armada rose from the fortress in the north, a fortress that every map marked as a ruin.",
     "Its ships carried no flags. Its guns answered no hail.",
     "", "The garrison scrambled everything that could fly.", "By noon, nothing was left of it but smoke over the sea.",
     "#w",
     "Chapter Two: The Last Hangar", "",
     "In a hangar below the western cliffs, one fighter survived.",
     "It was a prototype, too fast for its own pilots, kept under canvas and forgotten.",
     "Its engineer had stayed with it through the night.",
     "\"It can carry three weapons at once,\" she said, \"if you can carry the weight of using them.\"",
     "You signed the flight log without answering.",
     "#w",
     "Chapter Three: Six Lines of Defence", "",
     "The armada had drawn six lines between the fortress and the city.",
     "Each line was held by a flagship, and each flagship by a crew that did not fear death.",
     "To reach the fortress you would have to break them all, one section at a time.",
     "The engineer painted a small medal on the fuselage for every section you cleared.",
     "\"For luck,\" she said. \"And so that I know you came back.\"",
     "#w",
     "Chapter Four: The Fortress", "",
     "Beyond the sixth line, the fortress waited.",
     "Its walls were older than the city, and something inside them was awake.",
     "#w",
     "Epilogue", "",
     "You take off at dawn.",
     "The fate of the city rides on your wings.",
     "#e"},
    {"// データ画面のSTORYで読む物語。",
     "第一章 静かな空", "",
     "タリヴェルンの空は静まり返っていた。",
     "百年の間、街の灯台は商船団を港へ導いてきた。嵐の夜、その灯は港から北の古い城壁まで、ひとつ、またひとつと消えていった。",
     "夜明けに見張りはその理由を知った。",
     "地図では廃墟とされていた北の要塞から、大艦隊が姿を現したのだ。",
     "艦には旗がなく、砲は呼びかけに答えなかった。",
     "", "守備隊は飛べるものすべてを出撃させた。", "昼には、海の上に煙しか残っていなかった。",
     "#w",
     "第二章 最後の格納庫", "",
     "西の崖の下の格納庫で、一機の戦闘機だけが残っていた。",
     "乗り手には速すぎた試作機で、覆いをかけられたまま忘れられていた。",
     "技師はその夜ずっと機体のそばにいた。",
     "「三つの兵装を同時に積めるわ。使う重さに耐えられるならね。」",
     "あなたは答えずに飛行記録に署名した。",
     "#w",
     "第三章 六つの防衛線", "",
     "艦隊は要塞と街の間に六つの防衛線を敷いていた。",
     "どの線にも旗艦があり、どの旗艦にも死を恐れない乗員がいた。",
     "要塞へ行くには、区間ごとにそのすべてを破らなければならない。",
     "技師は区間を越えるたびに、機体に小さなメダルを描いた。",
     "「お守りよ。それと、あなたが帰ってきた印。」",
     "#w",
     "第四章 要塞", "",
     "六つ目の線の先で、要塞が待っていた。",
     "その壁は街よりも古く、中では何かが目を覚ましていた。",
     "#w",
     "終章", "",
     "夜明けとともに飛び立つ。",
     "街の運命はその翼に託された。",
     "#e"}};

const text_file SMALL_TEXTS[] = {
    {"list_play_log.txt",
     {"Read the manual: the controls and the rules, topic by topic.",
      "Read the story so far.", "See your achievements and how far each has come.",
      "See the medals of each stage section in the hard modes.",
      "Change the name that goes with your scores.", "Return to the title."},
     {"マニュアルを読みます。操作とルールを項目ごとに説明します。", "ストーリーを読みます。",
      "実績と、それぞれの進み具合を見ます。", "ハードモードの各区間のメダルを見ます。",
      "スコアと一緒に記録される名前を変えます。", "タイトルに戻ります。"}},
    {"comment_medal.txt",
     {"The whole medal: the section was cleared.", "Left wing: cleared without a bomb.",
      "Right wing: cleared without a miss.", "Ribbon: cleared without either."},
     {"メダル本体:区間をクリア。", "左の翼:ノーボムでクリア。", "右の翼:ノーミスでクリア。",
      "リボン:ノーボム・ノーミスでクリア。"}},
    {"comment_manual.txt",
     {"<BT=M00> read the topic  <BT=M01> back"},
     {"<BT=M00> 項目を読む  <BT=M01> 戻る"}},
    {"comment_novel_mode.txt",
     {"<BT=M00> next page  <BT=M01> previous page  <BT=M02> close"},
     {"<BT=M00> 次のページ  <BT=M01> 前のページ  <BT=M02> 閉じる"}},
};

void write_text_file(const text_file& f) {
  auto joined = [](const lines& l) {
    std::string s;
    for (const std::string& line : l) s += line + "\n";
    return s + "EOF\n";
  };
  write_text(std::string("lang\\eng\\") + f.name, joined(f.eng));
  write_text(std::string("lang\\jpn\\") + f.name, joined(f.jpn));
}

// ---- pictures ----

constexpr double PI = 3.14159265358979323846;

rect cell_rect_of(const cells::cell_rect& c) { return {c.x, c.y, c.w, c.h}; }

const cells::cell_rect& cell_at(const cells::sheet_layout& l, int row, int column) {
  for (const cells::cell_rect& c : l.cells)
    if (c.row == row && c.column == column) return c;
  return l.cells[0];
}

// A five-pointed star as five convex points around a pentagon.
void fill_star(image& im, double cx, double cy, double r, uint32_t c, rect clip) {
  std::vector<std::pair<double, double>> inner, outer;
  for (int i = 0; i < 5; ++i) {
    const double a = -PI / 2 + i * 2 * PI / 5;
    outer.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    const double b = a + PI / 5;
    inner.push_back({cx + r * 0.42 * std::cos(b), cy + r * 0.42 * std::sin(b)});
  }
  fill_polygon(im, inner, c, clip);
  for (int i = 0; i < 5; ++i)
    fill_polygon(im, {outer[size_t(i)], inner[size_t(i)], inner[size_t((i + 4) % 5)]}, c, clip);
}

// A medal disc: dark rim, metal face, a lighter upper half and an emblem.
void paint_disc(image& im, double cx, double cy, double r, uint32_t metal, rect clip) {
  fill_circle(im, cx, cy, r, mix(metal, 0x202020, 0.55), clip);
  fill_circle(im, cx, cy, r * 0.86, metal, clip);
  fill_circle(im, cx - r * 0.12, cy - r * 0.12, r * 0.6, mix(metal, 0xffffff, 0.35), clip);
  fill_circle(im, cx, cy, r * 0.5, metal, clip);
}

// The four medals and the empty mark of the medal window: 0 bronze (cleared), 1 silver (no
// bomb), 2 gold (no miss), 3 platinum with a star (neither); 4 the empty ring; 5..7 spare
// dimmed discs.
constexpr uint32_t BRONZE = 0xc07838, SILVER = 0xc8d0dc, GOLD = 0xf0c030, PLATINUM = 0xa8f0f0;

void paint_medal_sheet() {
  const cells::sheet_layout& l = cells::medal_sheet;
  image im(l.width, l.height);
  const uint32_t metals[4] = {BRONZE, SILVER, GOLD, PLATINUM};
  for (const cells::cell_rect& c : l.cells) {
    const rect r = cell_rect_of(c);
    const double cx = c.x + c.w / 2.0, cy = c.y + c.h / 2.0 + 3;
    const int i = c.column;
    if (i < 4) {
      // Ribbon tails behind the disc.
      fill_polygon(im, {{cx - 14, c.y + 2.0}, {cx - 2, c.y + 2.0}, {cx - 6, cy}, {cx - 18, cy}},
                   0xc03040, r);
      fill_polygon(im, {{cx + 2, c.y + 2.0}, {cx + 14, c.y + 2.0}, {cx + 18, cy}, {cx + 6, cy}},
                   0x3050c0, r);
      paint_disc(im, cx, cy + 4, 24, metals[i], r);
      fill_star(im, cx, cy + 4, 10 + 2 * i, mix(metals[i], 0xffffff, 0.6), r);
    } else if (i == 4) {
      fill_circle(im, cx, cy + 4, 22, 0x505868, r);
      fill_circle(im, cx, cy + 4, 18, 0x181c24, r);
    } else {
      paint_disc(im, cx, cy + 4, 20, mix(metals[i - 4], 0x303030, 0.6), r);
    }
  }
  write_bmp(l.path, im);
}

// A fighter seen from above, nose up.
void paint_fighter(image& im, double cx, double cy, double s, uint32_t c, rect clip) {
  fill_polygon(im, {{cx, cy - s}, {cx + s * 0.9, cy + s * 0.7}, {cx, cy + s * 0.4},
                    {cx - s * 0.9, cy + s * 0.7}},
               c, clip);
  fill_circle(im, cx, cy - s * 0.2, s * 0.15, 0xe0f8ff, clip);
}

// A bomb: round body, fins, a spark at the fuse.
void paint_bomb(image& im, double cx, double cy, double s, rect clip) {
  fill_polygon(im, {{cx - s * 0.3, cy - s}, {cx + s * 0.3, cy - s}, {cx + s * 0.15, cy - s * 0.5},
                    {cx - s * 0.15, cy - s * 0.5}},
               0x707888, clip);
  fill_circle(im, cx, cy, s * 0.6, 0x404858, clip);
  fill_circle(im, cx - s * 0.2, cy - s * 0.2, s * 0.18, 0x8890a0, clip);
  fill_star(im, cx + s * 0.45, cy + s * 0.55, s * 0.3, 0xffd040, clip);
}

// A red bar across a pictogram: "without".
void cross_out(image& im, double cx, double cy, double s, rect clip) {
  const double d = s * 0.12;
  fill_polygon(im, {{cx - s - d, cy - s + d}, {cx - s + d, cy - s - d}, {cx + s + d, cy + s - d},
                    {cx + s - d, cy + s + d}},
               0xe02828, clip);
}

// The legend strips of the medal window: a plate with the medal of the row and the
// pictograms of its condition (a flag; a crossed bomb; a crossed hit; both crossed).
void paint_medal_exp_sheet() {
  const cells::sheet_layout& l = cells::medal_exp_sheet;
  image im(l.width, l.height);
  const uint32_t metals[4] = {BRONZE, SILVER, GOLD, PLATINUM};
  for (const cells::cell_rect& c : l.cells) {
    const rect r = cell_rect_of(c);
    const int k = c.row;
    fill_gradient(im, r, 0x283858, 0x141c30, r);
    frame_rect(im, r, 2, mix(metals[k], 0x203040, 0.3), r);
    const double cy = c.y + c.h / 2.0;
    paint_disc(im, c.x + 34.0, cy, 22, metals[k], r);
    fill_star(im, c.x + 34.0, cy, 9, mix(metals[k], 0xffffff, 0.6), r);
    if (k == 0) {
      // A flag on a pole: the section is done.
      fill_rect(im, {c.x + 96, c.y + 12, 4, 42}, 0xd0d0d0, r);
      fill_polygon(im, {{c.x + 100.0, c.y + 12.0}, {c.x + 136.0, c.y + 21.0}, {c.x + 100.0, c.y + 30.0}},
                   0x40d060, r);
    }
    if (k == 1 || k == 3) {
      const double bx = k == 1 ? c.x + 120.0 : c.x + 96.0;
      paint_bomb(im, bx, cy, 18, r);
      cross_out(im, bx, cy, 20, r);
    }
    if (k == 2 || k == 3) {
      const double fx = k == 2 ? c.x + 120.0 : c.x + 152.0;
      paint_fighter(im, fx, cy, 18, 0x60a0f0, r);
      fill_star(im, fx + 8, cy - 4, 8, 0xff8030, r);  // the hit
      cross_out(im, fx, cy, 20, r);
    }
  }
  write_bmp(l.path, im);
}

// The medal grid's pieces: the whole bronze medal, the silver left wing, the gold right
// wing and the platinum ribbon, which the screen puts together around a section's centre.
void paint_menu_medal_sheet() {
  const cells::sheet_layout& l = cells::menu_medal_sheet;
  image im(l.width, l.height);
  // The screen centres the disc cell on the section, the wings 13 pixels to each side and 9
  // up, the ribbon 7 down: the wings stay outside the disc, the ribbon crosses its foot.
  constexpr double DISC_R = 15;
  {
    const cells::cell_rect& c = cell_at(l, 0, 0);
    paint_disc(im, c.x + 32.0, c.y + 32.0, DISC_R, BRONZE, cell_rect_of(c));
    fill_star(im, c.x + 32.0, c.y + 32.0, 7, mix(BRONZE, 0xffffff, 0.6), cell_rect_of(c));
  }
  for (int side = 0; side < 2; ++side) {
    const cells::cell_rect& c = cell_at(l, 1, side);
    const rect r = cell_rect_of(c);
    const uint32_t metal = side == 0 ? SILVER : GOLD;
    // x counted from the wing's outer edge; the disc's rim lies 14 pixels in.
    auto px = [&](double x) { return side == 0 ? c.x + x : c.x + 32.0 - x; };
    fill_polygon(im, {{px(13), c.y + 28.0}, {px(3), c.y + 4.0}, {px(0), c.y + 30.0},
                      {px(5), c.y + 54.0}, {px(13), c.y + 50.0}},
                 metal, r);
    for (int f = 0; f < 3; ++f)
      fill_polygon(im, {{px(12), c.y + 32.0 + f * 7}, {px(2), c.y + 16.0 + f * 12},
                        {px(2), c.y + 19.0 + f * 12}, {px(12), c.y + 34.0 + f * 7}},
                   mix(metal, 0x303030, 0.45), r);
  }
  {
    const cells::cell_rect& c = cell_at(l, 1, 2);
    const rect r = cell_rect_of(c);
    fill_polygon(im, {{c.x + 12.0, c.y + 14.0}, {c.x + 52.0, c.y + 14.0}, {c.x + 48.0, c.y + 22.0},
                      {c.x + 16.0, c.y + 22.0}},
                 PLATINUM, r);
    fill_polygon(im, {{c.x + 16.0, c.y + 22.0}, {c.x + 26.0, c.y + 22.0}, {c.x + 21.0, c.y + 31.0}},
                 0xc03040, r);
    fill_polygon(im, {{c.x + 38.0, c.y + 22.0}, {c.x + 48.0, c.y + 22.0}, {c.x + 43.0, c.y + 31.0}},
                 0x3050c0, r);
  }
  write_bmp(l.path, im);
}

// The achievement list's icons and gauge: a lit trophy (earned), a dark padlock (not
// earned), the gauge frame with a clear window, the fill and the empty groove.
void paint_result_sheet() {
  const cells::sheet_layout& l = cells::menu_result_title_sheet;
  image im(l.width, l.height);
  {
    const cells::cell_rect& c = cell_at(l, 4, 0);
    const rect r = cell_rect_of(c);
    const double cx = c.x + 32.0;
    fill_circle(im, cx, c.y + 30.0, 28, 0x305080, r);
    fill_polygon(im, {{cx - 16, c.y + 12.0}, {cx + 16, c.y + 12.0}, {cx + 10, c.y + 34.0},
                      {cx - 10, c.y + 34.0}},
                 GOLD, r);
    fill_circle(im, cx - 16, c.y + 20.0, 6, GOLD, r);
    fill_circle(im, cx + 16, c.y + 20.0, 6, GOLD, r);
    fill_circle(im, cx - 16, c.y + 20.0, 3, 0x305080, r);
    fill_circle(im, cx + 16, c.y + 20.0, 3, 0x305080, r);
    fill_rect(im, {int(cx) - 3, c.y + 34, 6, 10}, 0xd0a020, r);
    fill_rect(im, {int(cx) - 12, c.y + 44, 24, 6}, 0xd0a020, r);
    fill_star(im, cx, c.y + 22.0, 6, 0xfff8c0, r);
  }
  {
    const cells::cell_rect& c = cell_at(l, 4, 1);
    const rect r = cell_rect_of(c);
    const double cx = c.x + 32.0;
    fill_circle(im, cx, c.y + 30.0, 28, 0x282830, r);
    fill_circle(im, cx, c.y + 22.0, 11, 0x707078, r);
    fill_circle(im, cx, c.y + 22.0, 6, 0x282830, r);
    fill_rect(im, {int(cx) - 15, c.y + 24, 30, 22}, 0x808088, r);
    fill_circle(im, cx, c.y + 32.0, 3, 0x303038, r);
    fill_rect(im, {int(cx) - 1, c.y + 33, 3, 7}, 0x303038, r);
  }
  {
    // The frame: a rim around the 128 x 24 window where the fill shows, with end caps.
    const cells::cell_rect& c = cell_at(l, 1, 0);
    const rect r = cell_rect_of(c);
    frame_rect(im, {c.x + 14, c.y + 2, 132, 28}, 3, 0xa8c8ff, r);
    fill_polygon(im, {{c.x + 2.0, c.y + 16.0}, {c.x + 14.0, c.y + 4.0}, {c.x + 14.0, c.y + 28.0}},
                 0xa8c8ff, r);
    fill_polygon(im, {{c.x + 158.0, c.y + 16.0}, {c.x + 146.0, c.y + 4.0}, {c.x + 146.0, c.y + 28.0}},
                 0xa8c8ff, r);
  }
  {
    const cells::cell_rect& c = cell_at(l, 2, 0);
    const rect r = cell_rect_of(c);
    fill_gradient(im, r, 0x80f0a0, 0x208848, r);
    fill_rect(im, {c.x, c.y + 4, c.w, 3}, 0xd0ffe0, r);
  }
  {
    const cells::cell_rect& c = cell_at(l, 3, 0);
    const rect r = cell_rect_of(c);
    fill_gradient(im, r, 0x101828, 0x202c44, r);
  }
  write_bmp(l.path, im);
}

// Manual page 1, the system: the play field with the fighter, its shots, the enemies and
// their bullets, the items that drop, and the side panels with the armor and bomb gauges.
void paint_manual_system() {
  const cells::sheet_layout& l = cells::wall_manual_system_sheet;
  image im(l.width, l.height);
  const rect all{0, 0, l.width, l.height};
  fill_gradient(im, all, 0x182848, 0x0c1424, all);
  const rect field{280, 40, 720, 640};
  fill_gradient(im, field, 0x305878, 0x1c3448, field);
  for (int y = field.y + 40; y < field.y + field.h; y += 80)
    fill_rect(im, {field.x, y, field.w, 1}, 0x2c5070, field);
  frame_rect(im, {field.x - 4, field.y - 4, field.w + 8, field.h + 8}, 4, 0xa8c8ff, all);
  // Side panels with the gauges.
  for (int side = 0; side < 2; ++side) {
    const rect p{side == 0 ? 40 : 1040, 40, 200, 640};
    fill_gradient(im, p, 0x283858, 0x141c30, p);
    frame_rect(im, p, 3, 0x6080b0, p);
  }
  for (int i = 0; i < 10; ++i)  // armor cells, most of them full
    fill_rect(im, {64, 600 - i * 44, 40, 36}, i < 7 ? 0x60d080 : 0x304038, all);
  for (int i = 0; i < 3; ++i) paint_bomb(im, 176, 560.0 - i * 80, 24, all);
  fill_circle(im, 1140, 140, 50, 0x304870, all);  // rank dial
  fill_polygon(im, {{1140.0, 140.0}, {1180.0, 110.0}, {1176.0, 104.0}}, 0xf0c030, all);
  for (int i = 0; i < 6; ++i) fill_rect(im, {1080, 260 + i * 60, 120, 40}, hsv(0.08 * i, 0.5, 0.6), all);
  // The fighter and its shots.
  paint_fighter(im, 640, 600, 32, 0x60a0f0, field);
  for (int i = 0; i < 5; ++i) {
    fill_rect(im, {630, 420 + i * 28, 6, 16}, 0xfff080, field);
    fill_rect(im, {646, 420 + i * 28, 6, 16}, 0xfff080, field);
  }
  // Enemies with their bullets.
  const double ex[3] = {460, 640, 820}, ey[3] = {160, 110, 170};
  for (int e = 0; e < 3; ++e) {
    fill_polygon(im, {{ex[e], ey[e] + 30}, {ex[e] + 40, ey[e] - 20}, {ex[e] - 40, ey[e] - 20}},
                 0xc04848, field);
    fill_circle(im, ex[e], ey[e] - 6, 10, 0xffa0a0, field);
    for (int b = 0; b < 7; ++b) {
      const double a = PI / 2 + (b - 3) * 0.25;
      const double d = 60 + 20 * (b % 2);
      fill_circle(im, ex[e] + d * std::cos(a), ey[e] + d * std::sin(a), 8, 0xff60ff, field);
      fill_circle(im, ex[e] + d * std::cos(a), ey[e] + d * std::sin(a), 4, 0xffe0ff, field);
    }
  }
  // Items falling from a wreck: chips, a medal, a heart, a weapon box.
  for (int i = 0; i < 5; ++i)
    fill_polygon(im, {{380.0 + i * 18, 330.0}, {388.0 + i * 18, 322.0}, {396.0 + i * 18, 330.0},
                      {388.0 + i * 18, 338.0}},
                 0x40e0f0, field);
  paint_disc(im, 560, 330, 14, GOLD, field);
  fill_circle(im, 760, 322, 9, 0xf04060, field);
  fill_circle(im, 776, 322, 9, 0xf04060, field);
  fill_polygon(im, {{751.0, 325.0}, {785.0, 325.0}, {768.0, 346.0}}, 0xf04060, field);
  fill_rect(im, {880, 312, 36, 30}, 0xa06830, field);
  frame_rect(im, {880, 312, 36, 30}, 3, 0xe0c080, field);
  write_bmp(l.path, im);
}

// One key cap, lit in a colour when it has a part to play.
void key_cap(image& im, int x, int y, int w, int h, uint32_t lit, rect clip) {
  fill_rect(im, {x, y, w, h}, lit ? mix(lit, 0x101010, 0.35) : 0x30343c, clip);
  fill_rect(im, {x + 3, y + 3, w - 6, h - 9}, lit ? lit : 0x50545c, clip);
}

// Manual page 2, the keys: a keyboard with the arrow keys and the four action keys lit,
// and a game pad beside it whose stick and buttons carry the same colours.
void paint_manual_keys() {
  const cells::sheet_layout& l = cells::wall_manual_key_sheet;
  image im(l.width, l.height);
  const rect all{0, 0, l.width, l.height};
  fill_gradient(im, all, 0x203040, 0x101820, all);
  const uint32_t MOVE = 0x60c0ff, SHOT = 0xf0d040, SUB = 0x60e080, WIG = 0xe080f0, BOMB = 0xf06050;
  const rect board{60, 160, 760, 300};
  fill_rect(im, board, 0x1c2028, all);
  frame_rect(im, board, 4, 0x606878, all);
  // Five rows of caps; Z X C V are the second to fifth caps of the bottom letter row.
  for (int row = 0; row < 4; ++row)
    for (int k = 0; k < 12 - (row == 3 ? 2 : 0); ++k) {
      uint32_t lit = 0;
      const uint32_t actions[4] = {SHOT, SUB, WIG, BOMB};
      if (row == 3 && k >= 1 && k <= 4) lit = actions[k - 1];
      key_cap(im, 80 + row * 20 + k * 52, 180 + row * 56, 48, 50, lit, board);
    }
  key_cap(im, 200, 404, 300, 46, 0, board);  // space bar
  // The arrow keys.
  key_cap(im, 700, 348, 48, 50, MOVE, board);
  key_cap(im, 648, 400, 48, 50, MOVE, board);
  key_cap(im, 700, 400, 48, 50, MOVE, board);
  key_cap(im, 752, 400, 48, 50, MOVE, board);
  // The pad.
  const rect pad{880, 180, 340, 260};
  fill_circle(im, 960, 330, 90, 0x303848, pad);
  fill_circle(im, 1140, 330, 90, 0x303848, pad);
  fill_rect(im, {960, 250, 180, 160}, 0x303848, pad);
  fill_rect(im, {946, 286, 28, 88}, MOVE, pad);
  fill_rect(im, {916, 316, 88, 28}, MOVE, pad);
  const double bx[4] = {1140, 1180, 1100, 1140}, by[4] = {370, 330, 330, 290};
  const uint32_t bc[4] = {SHOT, SUB, WIG, BOMB};
  for (int i = 0; i < 4; ++i) fill_circle(im, bx[i], by[i], 17, bc[i], pad);
  // Under the devices: what each colour does, as pictures.
  const int y = 560;
  for (int i = 0; i < 4; ++i) fill_rect(im, {120 + i * 80, y - 6, 12, 12}, MOVE, all);
  fill_polygon(im, {{126.0, 520.0}, {116.0, 536.0}, {136.0, 536.0}}, MOVE, all);
  paint_fighter(im, 246, 600, 22, 0x60a0f0, all);
  fill_circle(im, 520, y, 10, SHOT, all);
  for (int i = 0; i < 3; ++i) fill_rect(im, {560 + i * 16, 530, 6, 16}, SHOT, all);
  fill_circle(im, 680, y, 10, SUB, all);
  fill_polygon(im, {{720.0, 560.0}, {760.0, 548.0}, {760.0, 572.0}}, SUB, all);
  fill_circle(im, 840, y, 10, WIG, all);
  for (int i = 0; i < 5; ++i) fill_circle(im, 880 + i * 14, y + 10 * std::sin(i * 1.3), 5, WIG, all);
  fill_circle(im, 1000, y, 10, BOMB, all);
  paint_bomb(im, 1060, y, 22, all);
  write_bmp(l.path, im);
}

}  // namespace

void write_gamedata_files() {
  write_text_file(MANUAL_TOPICS);
  write_text_file(STORY);
  for (const text_file& f : SMALL_TEXTS) write_text_file(f);
  paint_medal_sheet();
  paint_medal_exp_sheet();
  paint_menu_medal_sheet();
  paint_result_sheet();
  paint_manual_system();
  paint_manual_keys();
}

}  // namespace gen
