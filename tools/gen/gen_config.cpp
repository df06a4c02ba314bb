// The configuration screens' texts: the comment of each configuration row (one line per
// configuration index) and of each key-assignment row, in every language folder.
#include <string>
#include <vector>

#include "tools/gen/gen.h"

namespace gen {

namespace {

// One row's comment in both languages; because both files are built from the same entry, line N of
// the English file and line N of the Japanese file come from the same row.
struct text_pair {
  const char* eng;
  const char* jpn;
};

// By configuration index, DAMAGE VOICE to TUTORIAL.
constexpr text_pair CONFIG_COMMENTS[] = {
    {"The pilot's voice when the fighter is hit.", "被弾したときのパイロットの声。"},
    {"Music volume. Left and right change it at once.",
     "BGMの音量。左右ですぐに変わります。"},
    {"Sound effect volume. Left and right change it at once.", "効果音の音量。左右ですぐに変わります。"},
    {"What the screenshot key saves: nothing, the whole screen, or the play area.",
     "スクリーンショットの範囲: なし、画面全体、ゲーム画面。"},
    {"Window size. The window changes at once.", "ウィンドウの大きさ。すぐに変わります。"},
    {"Show the enemies' HP gauges.", "敵の耐久力ゲージを表示します。"},
    {"Send your results to the net ranking.", "ネットランキングに成績を送ります。"},
    {"Assign keys and pad buttons. <BT=M00> opens it.", "キーとパッドのボタンを設定します。"},
    {"How the pad is read: DIRECT INPUT or X INPUT.", "パッドの読み方: DIRECT INPUT か X INPUT。"},
    {"Restore every setting to its default.", "すべての設定を初期値に戻します。"},
    {"Save the settings and return.", "設定を保存して戻ります。"},
    {"Show the tutorial.", "チュートリアルを表示します。"},
};

// By key-assignment row, RESET to CONFIG.
constexpr text_pair KEY_COMMENTS[] = {
    {"Press any key or button to restore the default keys.",
     "キーかボタンを押すと初期設定に戻ります。"},
    {"Press the key or button for OK (decide).", "決定に使うキーかボタンを押してください。"},
    {"Press the key or button for BACK.", "戻るに使うキーかボタンを押してください。"},
    {"Press the key or button for CANCEL.", "キャンセルに使うキーかボタンを押してください。"},
    {"Press the key or button for DELETE.", "削除に使うキーかボタンを押してください。"},
    {"Press the key or button for ATTACK (shot).", "攻撃(ショット)に使うキーかボタンを押してください。"},
    {"Press the key or button for VoBurn.", "VoBurnに使うキーかボタンを押してください。"},
    {"Press the key or button for play action 2.", "アクション2に使うキーかボタンを押してください。"},
    {"Press the key or button for play action 3.", "アクション3に使うキーかボタンを押してください。"},
    {"Press the key or button for play action 4.", "アクション4に使うキーかボタンを押してください。"},
    {"Press the key or button for PAUSE.", "ポーズに使うキーかボタンを押してください。"},
    {"Press the key or button for play action 6.", "アクション6に使うキーかボタンを押してください。"},
    {"Press the key or button for SCREEN SHOT.", "スクリーンショットに使うキーかボタンを押してください。"},
    {"Press any key or button to save the keys and return.",
     "キーかボタンを押すと保存して戻ります。"},
};

// N is deduced from the array, so adding or removing an entry changes the line count of both files
// with no separate count to update.
template <size_t N>
void write_list(const char* name, const text_pair (&texts)[N]) {
  std::string eng, jpn;
  // Array order is line order: entry i becomes line i, and the screens' rows are matched to lines
  // by their index; a text holding a newline of its own would shift every later row by one.
  for (const text_pair& t : texts) {
    eng += std::string(t.eng) + "\n";
    jpn += std::string(t.jpn) + "\n";
  }
  // Each list ends with a closing "EOF" line after its last row; for the 12 configuration comments
  // that makes 13 lines per file.
  eng += "EOF\n";
  jpn += "EOF\n";
  // The file name is the same in both language folders; only the folder differs.
  write_text(std::string("lang\\eng\\") + name, eng);
  write_text(std::string("lang\\jpn\\") + name, jpn);
}

}  // namespace

void write_config_texts() {
  // The configuration list gives 12 rows and the key-assignment list gives 14, so 15 lines
  // counting "EOF".
  write_list("list_config.txt", CONFIG_COMMENTS);
  write_list("list_config_key.txt", KEY_COMMENTS);
}

}  // namespace gen
