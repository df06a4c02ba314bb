// The tutorial's conversations (text_tutorial.txt): each lesson's talk lasts as long as the
// lesson's own events (markers, items, practice enemies) need. Times are in seconds.
#include <string>
#include <vector>

#include "tools/gen/gen.h"

namespace gen {

namespace {

struct talk_line {
  const char* eng;
  const char* jpn;
};

struct conversation {
  int seconds;       // each card stays this long, and the next comes this much later
  const char* item;  // the picture of its cards
  std::vector<talk_line> lines;
};

const std::vector<conversation>& conversations() {
  static const std::vector<conversation> c = {
      // 0: lesson 1, the bomb gauge is pointed at late in the talk
      {4, "NONE",
       {{"Welcome aboard. Let's learn to fly.", "ようこそ。飛び方を覚えましょう。"},
        {"Move with the arrow keys. Hold <BT=P02> to fly slowly.",
         "方向キーで移動します。<BT=P02>を押すとゆっくり動きます。"},
        {"Enemy bullets hurt your armor. Keep moving.", "敵の弾は装甲を削ります。動き続けましょう。"},
        {"When things get rough, you have bombs.", "危なくなったらボムがあります。"},
        {"A bomb clears the bullets around you.", "ボムは周りの弾を消し去ります。"},
        {"Your bombs are shown at the bottom left.", "ボムの数は左下に表示されます。"},
        {"Press <BT=P03> to use a bomb.", "<BT=P03>でボムを使います。"}}},
      // 1: rammers come from frame 1440 until the talk ends
      {5, "NONE",
       {{"Good. Bombs clear the bullets around you.", "よくできました。ボムは周りの弾を消します。"},
        {"Some enemies are shielded: shots glance off.", "シールドを持つ敵には弾が効きません。"},
        {"You bounce off them when they ram you.", "体当たりされると弾き飛ばされます。"},
        {"Here they come. Keep away from them!", "来ました。近づかないように!"},
        {"Watch where they turn and slip past.", "向きを見てすり抜けましょう。"},
        {"Well dodged.", "うまく避けました。"}}},
      // 2
      {4, "NONE",
       {{"Hold <BT=P00> to fire your main weapon.", "<BT=P00>を押し続けるとメイン兵装を撃ちます。"},
        {"Destroy the targets as fast as you can.", "できるだけ早く標的を壊しましょう。"}}},
      // 3
      {4, "NONE",
       {{"Well done. Next, recovery.", "お見事。次は回復です。"},
        {"Your armor recovers as you collect hearts.", "ハートを集めると装甲が回復します。"}}},
      // 4: armor
      {4, "CHIP_HEART",
       {{"You have been hit. Watch your armor.", "被弾しました。装甲に注意しましょう。"},
        {"Your armor is shown at the top left.", "装甲は左上に表示されます。"},
        {"Collect hearts to recover it.", "ハートを集めて回復しましょう。"}}},
      // 5: bombs come back, pointed at twice
      {5, "CHIP_HEX",
       {{"You used a bomb.", "ボムを使いました。"},
        {"Bombs come back with time.", "ボムは時間とともに戻ります。"},
        {"The gauge beside them shows how soon.", "横のゲージが回復までの時間です。"},
        {"Wait until your bombs are full.", "ボムが満タンになるまで待ちましょう。"}}},
      // 6: the rank, through its items, the gauge and the gunship at frame 2280
      {6, "LOG_RED",
       {{"Rank items change how tough enemies are.", "ランクアイテムで敵の強さが変わります。"},
        {"The rank is shown at the top.", "ランクは画面上部に表示されます。"},
        {"Red items raise the rank.", "赤いアイテムはランクを上げます。"},
        {"A high rank brings a high score.", "高いランクは高得点につながります。"},
        {"The rank also rises over time.", "ランクは時間とともにも上がります。"},
        {"Green items lower it again.", "緑のアイテムはランクを下げます。"},
        {"Pick what suits you.", "自分に合ったものを拾いましょう。"},
        {"At a high rank enemies fire more.", "ランクが高いと敵の弾が増えます。"},
        {"Here is one. Dodge its spray.", "来ました。弾幕を避けましょう。"},
        {"Keep an eye on the rank while you fly.", "飛びながらランクに気を配りましょう。"},
        {"That is all about the rank.", "ランクについては以上です。"}}},
      // 7: weapon boxes and medal carriers until frame 2400
      {5, "BOX_WEAPON",
       {{"Weapon boxes hold new weapons.", "武器箱には新しい兵装が入っています。"},
        {"Collect them and equip them later.", "集めて後で装備しましょう。"},
        {"The count is shown at the top right.", "数は右上に表示されます。"},
        {"Some enemies carry medals.", "メダルを持つ敵もいます。"},
        {"Medals raise your score.", "メダルはスコアを上げます。"},
        {"Shoot them down and collect.", "撃ち落として集めましょう。"},
        {"Keep it up.", "その調子です。"},
        {"Good collecting.", "よく集めました。"}}},
      // 8
      {4, "NONE",
       {{"Now the enemies shoot back.", "今度は敵も撃ってきます。"},
        {"Destroy them quickly, before they fire.", "撃たれる前に素早く倒しましょう。"}}},
      // 9
      {4, "NONE",
       {{"Final lesson: survive the attack.", "最後の訓練です。攻撃を耐え抜きましょう。"},
        {"Avoid as many hits as you can.", "できるだけ被弾を避けてください。"}}},
      // 10 to 12: the result of the last lesson by the hits taken
      {4, "NONE",
       {{"You were hit many times.", "何度も被弾しましたね。"},
        {"Practice makes perfect.", "練習あるのみです。"},
        {"That is the end of the tutorial.", "チュートリアルは以上です。"}}},
      {4, "NONE",
       {{"Only a few hits. Nice flying.", "被弾は少しだけ。いい腕です。"},
        {"You are ready for the real thing.", "本番の準備はできました。"},
        {"That is the end of the tutorial.", "チュートリアルは以上です。"}}},
      {4, "MEDAL",
       {{"Not a single hit. Excellent!", "被弾ゼロ。素晴らしい!"},
        {"You are ready for the real thing.", "本番の準備はできました。"},
        {"That is the end of the tutorial.", "チュートリアルは以上です。"}}},
  };
  return c;
}

}  // namespace

void tutorial_lines(std::vector<std::string>& eng, std::vector<std::string>& jpn) {
  const std::vector<conversation>& all = conversations();
  for (size_t n = 0; n < all.size(); ++n) {
    const conversation& c = all[n];
    const std::string t = std::to_string(c.seconds);
    const std::string head =
        std::to_string(n) + "|" + t + "|" + t + "|" + c.item + "|0|NONE|";
    for (const talk_line& l : c.lines) {
      eng.push_back(head + l.eng);
      jpn.push_back(head + l.jpn);
    }
  }
}

}  // namespace gen
