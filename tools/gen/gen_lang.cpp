// lang.ini, the version file and the language folders (Japanese and English texts).
#include <string>
#include <vector>

#include "tools/gen/gen.h"

namespace gen {

namespace {

using lines = std::vector<std::string>;

// One output text: the file name shared by both language folders, and its English and Japanese
// lines. joined turns each line list into file contents, and write_language_files writes the pair.
// Nothing checks that eng and jpn hold the same number of lines, so the builders below keep them
// in step by hand.
struct lang_file {
  const char* name;
  lines eng;
  lines jpn;
  // Braced initialisers that give only the first three members leave this true. In language_files
  // only start.txt passes false.
  bool end_mark = true;  // "EOF" after the last line
};

// Forty ids in the same order as the forty labels result_lines writes. The first six are the stage
// ids, then EASY through TOTAL_WEP_BOX line up one for one with the 34 labels from "Clear Very
// Hard" to "Open 1,000 weapon boxes". Index k here sits at the same position as line k of
// list_result.txt.
const char* const RESULT_IDS[40] = {
    "ST_01", "ST_02", "ST_03", "ST_04", "ST_05", "ST_06", "EASY", "NORMAL", "HARD_01", "EXTRA_01",
    "NO_CONTINUE", "SCORE_1", "SCORE_2", "SCORE_3", "SCORE_4", "MAT_1", "MAT_2", "MAT_3", "MAT_4",
    "TIME_01", "TIME_02", "TIME_04", "TIME_08", "PLAY_08", "PLAY_16", "PLAY_32", "PLAY_64",
    "FIGHTER_01", "FIGHTER_02", "FIGHTER_03", "FIGHTER_04", "FIGHTER_05", "RANK_100", "CHIP",
    "MEDAL", "RANK_ITEM", "TOTAL_CHIP", "TOTAL_MEDAL", "TOTAL_RANK_ITEM", "TOTAL_WEP_BOX",
};

// Achievement labels, in achievement order.
void result_lines(lines& eng, lines& jpn) {
  // The six stage labels come first; i + 1 makes them read 1 to 6, so i = 0 gives "Clear stage 1".
  for (int i = 0; i < 6; ++i) {
    eng.push_back("Clear stage " + std::to_string(i + 1));
    jpn.push_back("ステージ" + std::to_string(i + 1) + "をクリア");
  }
  // The 34 English labels after the stage ones. Each entry must keep the same position as its
  // Japanese twin in j, or the two files drift apart from that point on.
  const char* const e[] = {"Clear Very Hard", "Clear Genocide Hard", "Clear MHN Hard",
                           "Clear Extra Genocide loop 4", "Clear without continuing",
                           "Score 2,000,000", "Score 4,000,000", "Score 8,000,000",
                           "Score 16,000,000", "Earn 100,000 materials", "Earn 400,000 materials",
                           "Earn 1,600,000 materials", "Earn 6,400,000 materials",
                           "Play for 1 hour", "Play for 2 hours", "Play for 4 hours",
                           "Play for 8 hours", "Play 8 times", "Play 16 times", "Play 32 times",
                           "Play 64 times", "Clear with fighter 1", "Clear with fighter 2",
                           "Clear with fighter 3", "Clear with fighter 4", "Clear with fighter 5",
                           "Keep rank 100 for an hour", "Collect 12,800 chips in one run",
                           "Collect 256 medals in one run", "Collect 128 rank items in one run",
                           "Collect 100,000 chips", "Collect 5,000 medals",
                           "Collect 1,000 rank items", "Open 1,000 weapon boxes"};
  // The Japanese labels, 34 of them, in exactly the order of e.
  const char* const j[] = {"Very Hardをクリア", "Genocide Hardをクリア", "MHN Hardをクリア",
                           "Extra Genocide 4周目をクリア", "ノーコンティニューでクリア",
                           "スコア200万点", "スコア400万点", "スコア800万点", "スコア1600万点",
                           "素材を10万獲得", "素材を40万獲得", "素材を160万獲得", "素材を640万獲得",
                           "1時間プレイ", "2時間プレイ", "4時間プレイ", "8時間プレイ",
                           "8回プレイ", "16回プレイ", "32回プレイ", "64回プレイ",
                           "僚機1でクリア", "僚機2でクリア", "僚機3でクリア", "僚機4でクリア",
                           "僚機5でクリア", "ランク100を1時間維持", "1回で12800チップ獲得",
                           "1回でメダル256枚獲得", "1回でランクアイテム128個獲得",
                           "チップを累計10万獲得", "メダルを累計5000枚獲得",
                           "ランクアイテムを累計1000個獲得", "武器箱を累計1000個開けた"};
  // Both lists are appended after the stage labels, giving 6 + 34 = 40 lines per language.
  for (const char* s : e) eng.push_back(s);
  for (const char* s : j) jpn.push_back(s);
}

// Seven pipe-separated records per language. Each record is the index, five fixed fields, then the
// text. For example, i = 2 gives "2|0|0|NONE|0|NONE|Destroy them quickly".
void card_lines(lines& eng, lines& jpn) {
  const char* const e[] = {"Use a bomb", "Destroy the targets", "Destroy them quickly",
                           "Recover your armor", "Fill up your bombs", "Destroy the large targets",
                           "Avoid the attack"};
  const char* const j[] = {"ボムを使え", "標的を破壊せよ", "素早く破壊せよ", "装甲を回復せよ",
                           "ボムを満タンにせよ", "大型標的を破壊せよ", "攻撃を回避せよ"};
  // The bound 7 is written out rather than taken from e or j. Growing both arrays without changing
  // it would leave the new entries out; shrinking them would read past their ends.
  for (int i = 0; i < 7; ++i) {
    eng.push_back(std::to_string(i) + "|0|0|NONE|0|NONE|" + e[i]);
    jpn.push_back(std::to_string(i) + "|0|0|NONE|0|NONE|" + j[i]);
  }
}

// Builds every per-language file in a fixed order. The order only decides the order in which
// write_language_files writes them.
std::vector<lang_file> language_files() {
  std::vector<lang_file> f;
  // The only entry with end_mark false, so its single line is written without a following EOF
  // line.
  f.push_back({"start.txt", {"Play in full screen?"}, {"フルスクリーンで起動しますか?"}, false});
  // The builder fills result.eng and result.jpn in place; only then is the filled struct pushed
  // into f.
  lang_file result{"list_result.txt", {}, {}};
  result_lines(result.eng, result.jpn);
  f.push_back(result);
  // Filled the same way as the results, through the two line lists.
  lang_file tut{"text_tutorial.txt", {}, {}};
  tutorial_lines(tut.eng, tut.jpn);
  f.push_back(tut);
  lang_file cards{"text_tutorial_2.txt", {}, {}};
  card_lines(cards.eng, cards.jpn);
  f.push_back(cards);
  // Thirteen lines in each language. The "Unused." entries hold their positions, so every later
  // line keeps its index.
  f.push_back({"list_title.txt",
               {"Start a new game.", "Buy support items with your materials.",
                "Watch a saved replay.", "See the local ranking.", "See the world ranking.",
                "Change the settings.", "See your play log, results and medals.",
                "Read the manual.", "Unused.", "Quit the game.", "Unused.", "Unused.", "Unused."},
               {"ゲームを始めます。", "素材でサポートアイテムを購入します。",
                "保存したリプレイを再生します。", "ローカルランキングを見ます。",
                "ワールドランキングを見ます。", "設定を変更します。",
                "プレイ記録、実績、メダルを見ます。", "マニュアルを読みます。", "未使用。",
                "ゲームを終了します。", "未使用。", "未使用。", "未使用。"}});
  // Seven mode descriptions, the same count and order in both languages.
  f.push_back({"list_game_mode.txt",
               {"Learn the basics in the tutorial.", "The standard game. Very hard.",
                "Enemies leave no survivors. Genocide Hard.", "The hardest rules. MHN Hard.",
                "Loop the stages again and again. Extra Genocide.",
                "Loop the stages under the harshest rules. Extra Carnage.",
                "Attack one stage for score."},
               {"チュートリアルで基本を学びます。", "標準のゲームです。とても難しい。",
                "容赦のない殲滅戦。Genocide Hard。", "最も厳しいルール。MHN Hard。",
                "何周もステージを繰り返します。Extra Genocide。",
                "最も過酷なルールで周回します。Extra Carnage。",
                "一つのステージでスコアを競います。"}});
  // Rows 0 to 2 head the legend; rows 3 to 7 sit beside the pick-ups it shows: the green
  // and red rank logs, the weapon box, the heart chip and the hex chip.
  f.push_back({"list_select_stage.txt",
               {"Pick-ups you meet on the way:", "fly over them to collect them.",
                "Some change the rank of the play.", "Green log: lowers the rank.",
                "Red log: raises the rank.", "Weapon box: a new weapon.", "Heart chip: armor back.",
                "Hex chip: bombs back.", "Choose the stage to start from."},
               {"道中で拾えるアイテム:", "上を飛ぶと拾えます。", "ランクを変えるものもあります。",
                "緑のログ:ランクを下げる。", "赤のログ:ランクを上げる。", "武器箱:新しい兵装。",
                "ハートチップ:装甲が回復。", "ヘックスチップ:ボムが回復。",
                "開始するステージを選んでください。"}});
  // Eight lines per language; the last one is the menu's way back rather than a lesson.
  f.push_back({"list_tutorial.txt",
               {"Bombs: clear the screen.", "Shots: destroy targets.", "Armor and recovery.",
                "Ranks and rank items.", "Weapon boxes.", "Sub weapons.", "The final exam.",
                "Return to the mode select."},
               {"ボム:画面を一掃する。", "ショット:標的を破壊する。", "装甲と回復。",
                "ランクとランクアイテム。", "武器箱。", "サブ兵装。", "最終試験。",
                "モード選択に戻ります。"}});
  // The seventh line packs three stat labels into one, separated by "#r", the same break marker
  // the ending texts use.
  f.push_back({"list_character.txt",
               {"Anopheles: top firepower and armor at a middling speed.",
                "Culex: slow, but well armed and well armored.",
                "Aedes: the fastest, with average firepower and armor.",
                "Mansonia: middling speed, good firepower and armor.",
                "Armigeres: the slowest and lightly armed, but well armored.", "Unused.",
                "SPEED#rPOWER#rARMOR"},
               {"アノフェレス:中速で、火力と装甲は最高。", "クレックス:遅いが、火力と装甲は高い。",
                "エーデス:最速。火力と装甲は並。", "マンソニア:中速で、火力と装甲は高い。",
                "アルミゲレス:最も遅く火力も低いが、装甲は高い。", "未使用。",
                "速度#r火力#r装甲"}});
  // Fourteen hints per language. The "Unused." tenth entry keeps the four hints after it in their
  // places.
  f.push_back({"list_continue.txt",
               {"Hint: bombs cancel bullets.", "Hint: collect hearts to recover.",
                "Hint: a high rank means a high score.", "Hint: upgrade in the shop.",
                "Hint: watch the boss's pattern.", "Hint: slow down with the shot held.",
                "Hint: options protect your sides.", "Hint: medals raise your score.",
                "Hint: change weapons before you start.", "Unused.",
                "Hint: each loop is harder.", "Hint: keep your bombs for the boss.",
                "Hint: weapon boxes hold rare weapons.", "Hint: never give up."},
               {"ヒント:ボムは弾を消す。", "ヒント:ハートで回復できる。",
                "ヒント:高ランクは高得点。", "ヒント:ショップで強化しよう。",
                "ヒント:ボスの攻撃をよく見よう。", "ヒント:ショットを押し続けると低速になる。",
                "ヒント:オプションは側面を守る。", "ヒント:メダルでスコアが上がる。",
                "ヒント:出撃前に兵装を替えよう。", "未使用。", "ヒント:周回ごとに難しくなる。",
                "ヒント:ボムはボス戦まで取っておこう。",
                "ヒント:武器箱には珍しい兵装がある。", "ヒント:あきらめるな。"}});
  // Four pause-menu lines, matching in order across the two languages.
  f.push_back({"list_pause.txt",
               {"Return to the game.", "Read the manual.", "Change the settings.",
                "Quit to the title."},
               {"ゲームに戻ります。", "マニュアルを読みます。", "設定を変更します。",
                "タイトルに戻ります。"}});
  // The <BT=M00> tag is repeated unchanged in both languages; only the words around it are
  // translated.
  f.push_back({"comment_pause.txt", {"The game is paused.", "Choose with <BT=M00>."},
               {"ポーズ中です。", "<BT=M00>で決定します。"}});
  // The first three lines describe menu actions; the last three are short item names.
  f.push_back({"list_prepare.txt",
               {"Start the game with this equipment.", "Choose your weapons.",
                "Choose your support items.", "Hearts", "Shields", "Bombs"},
               {"この装備で出撃します。", "兵装を選びます。", "サポートアイテムを選びます。",
                "ハート", "シールド", "ボム"}});
  // The shop and equipment texts come from gen_shop.cpp.
  // The hub's texts, the manual topics and the story come from gen_gamedata.cpp.
  // The two endings: each one line, "#r" breaking it, short enough for the 1024-pixel roll.
  f.push_back({"text_ending.txt",
               {"The fortress has fallen.#r#rIts last guardian lies broken in the clouds,#r"
                "and the sky over Taliverne is quiet again.#r#rThe squadron turns for home.#r"
                "Behind them the sun rises over the ruins.#r#r#rSTAFF#r#r"
                "Flight design ... the Taliverne team#rPictures and sound ... the generator#r"
                "Testing ... everyone who flew#r#r#rThank you for playing.",
                "The last loop is over.#r#rTime ran out, and the light took the fortress#r"
                "with every enemy still inside it.#r#rNo enemy is left in the sky.#r"
                "Only the stars remain above you.#r#r#rSTAFF#r#r"
                "Flight design ... the Taliverne team#rPictures and sound ... the generator#r"
                "Testing ... everyone who flew#r#r#rYou are a true ace."},
               {"要塞は陥落した。#r#r最後の守護者は雲の中に砕け散り、#r"
                "タリヴェルンの空に再び静けさが戻った。#r#r飛行隊は帰路につく。#r"
                "その背後で、廃墟の上に朝日が昇る。#r#r#rSTAFF#r#r"
                "飛行設計 ... タリヴェルン開発チーム#r画像と音 ... ジェネレーター#r"
                "テスト ... 飛んでくれた全ての人#r#r#rプレイしてくれてありがとう。",
                "最後の周回が終わった。#r#r時間切れと共に光が要塞を包み、#r"
                "残る敵をすべて呑み込んだ。#r#r空にはもう敵はいない。#r"
                "頭上には星だけが残る。#r#r#rSTAFF#r#r"
                "飛行設計 ... タリヴェルン開発チーム#r画像と音 ... ジェネレーター#r"
                "テスト ... 飛んでくれた全ての人#r#r#r真のエースだ。"}});
  // Both ranking comments are single lines, so their files hold that line and then EOF.
  f.push_back({"comment_ranking_web.txt", {"The world ranking from the score server."},
               {"スコアサーバーのワールドランキングです。"}});
  f.push_back({"comment_ranking_local.txt", {"Your best scores on this machine."},
               {"このマシンでのハイスコアです。"}});
  return f;
}

// Puts "\n" after every line, the last included, then appends "EOF\n" when asked. For example,
// {"a", "b"} with end_mark gives "a\nb\nEOF\n". An empty list gives "EOF\n" with the mark and an
// empty string without it.
std::string joined(const lines& l, bool end_mark) {
  std::string s;
  for (const std::string& line : l) s += line + "\n";
  if (end_mark) s += "EOF\n";
  return s;
}

}  // namespace

// Writes the two fixed files first, then every language file twice with identical names. For
// example, list_pause.txt becomes lang\eng\list_pause.txt and lang\jpn\list_pause.txt.
void write_language_files() {
  // Fixed contents, written before and independently of the language folders.
  write_text("lang.ini", "jpn,20\n");
  write_text("data\\qv_01.dat", "q01_v0100\n");
  // language_files() is called once; the loop walks the returned vector, which lives until the
  // loop ends.
  for (const lang_file& f : language_files()) {
    // The English and Japanese copies share end_mark, so either both files end with EOF or neither
    // does.
    write_text(std::string("lang\\eng\\") + f.name, joined(f.eng, f.end_mark));
    write_text(std::string("lang\\jpn\\") + f.name, joined(f.jpn, f.end_mark));
  }
}

}  // namespace gen
