// The tutorial script run headless on the generated data: every lesson's steps in order,
// each task waiting until the player does it; the graded marks; the message cards' motion.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "../support/script_run.h"
#include "objects/card.h"
#include "objects/efx2.h"
#include "objects/player.h"
#include "platform/system.h"
#include "play/stage_tutorial.h"

namespace {

// Runs the tutorial stage scene headless on the fixture's loop and play. SetUp loads the English
// messages and card messages before any scene can queue a talk. It then makes a player with 4
// armor and a bomb count of 3 out of a limit of 3, values the rank gauge test builds on.
class Tutorial : public script_run_fixture {
 protected:
  void SetUp() override {
    script_run_fixture::SetUp();
    register_card_behaviour();
    loop.game_mode = 0;
    loop.language = "eng";
    loop.font_size = 24;
    play.load_messages();
    play.load_card_messages();
    make_player();
  }
  // A fresh play for another run (the message tables stay loaded).
  void reset_play() {
    // The pools are destroyed before they are rebuilt LIVE, and the player is made only after
    // that, because create_main takes a slot from the new pools. The queue and counters are
    // cleared so nothing from the last run carries over.
    stop_sound_clip(loop.music);
    play.destroy_pools();
    build_pooled_play(play, LIVE);
    for (message_queue_entry& e : play.message_queue) e = message_queue_entry{};
    play.close_flag = 0;
    play.section_misses = 0;
    play.rank_gauge = 0;
    make_player();
  }
  void make_player() {
    // The FRIEND object made with 17 serves as the player. ilist2 is sized to PC_COUNT so every
    // PC_ index is valid, and play.player is set so the scene can find it.
    player = play.create_main(FRIEND, 17);
    player->STATE = LIVE;
    player->ilist2.assign(PC_COUNT, 0);
    player->hp = player->hp_max = 4;
    player->ilist2[PC_VOBURN_LIMIT] = 3;
    player->ilist2[PC_VOBURN] = 3;
    play.player = player;
  }

  object_scene* start(int lesson) {
    // Every lesson is expected to start a SCENE_TUTORIAL scene, which becomes `scene` for the
    // helpers below.
    object_scene* s = create_stage_scene(play, 0, lesson);
    EXPECT_NE(s, nullptr);
    EXPECT_EQ(s->SPC, SCENE_TUTORIAL);
    scene = s;
    return s;
  }
  void frames(int n, const std::function<void()>& each = {}) {
    for (int i = 0; i < n; ++i) {
      play.update_all_objects();
      if (each) each();
    }
  }
  // Frames until the scene has left (lesson, step); -1 past the limit.
  int until_moved(int lesson, int step, int limit, const std::function<void()>& each = {}) {
    // Returns the number of updates up to and including the one after which MODE or FF1 changed,
    // so 1 means the first frame moved it. `each` runs only while the step lasts, before the next
    // update.
    for (int n = 1; n <= limit; ++n) {
      play.update_all_objects();
      if (scene->MODE != lesson || scene->FF1 != step) return n;
      if (each) each();
    }
    return -1;
  }
  std::vector<int> mark_grades() {
    // Returns the sheet rows of the live grade marks, in pool order. The lesson test clears the
    // marks before each step, so only that step's marks are counted.
    std::vector<int> v;
    for (const object_main& e : play.efx_pool)
      if (e.STATE != EMPTY && e.SPC == efx2::EFX_TUTORIAL_MARK_02) v.push_back(e.sheet_row);
    return v;
  }
  int cards(int spc) {
    int n = 0;
    // Each live card of that style adds one, since the comparison yields 0 or 1.
    for (const object_card& c : play.card_pool) n += c.STATE != EMPTY && c.SPC == spc;
    return n;
  }

  object_main* player = nullptr;
  object_scene* scene = nullptr;
};

// One step of a lesson: what the player does (nothing for a talk) and the marks it earns.
struct step_case {
  int lesson;
  int step;
  const char* what;
  bool waits;  // a task: nothing happens while the player does not do it
  // Runs after every frame of the step until the scene moves on.
  std::function<void(object_scene&, object_main&)> act;
  // The sheet rows of the marks the step leaves, in order.
  std::vector<int> grades;
};

void nothing(object_scene&, object_main&) {}
// A graded task: the practice enemy reports `value` whenever the last report was taken.
std::function<void(object_scene&, object_main&)> reports(int value) {
  // Writes only when FF2 is 0, that is once the scene has taken the last report, so a new report
  // waits until the previous one is taken.
  return [value](object_scene& s, object_main&) {
    if (s.FF2 == 0) s.FF2 = value;
  };
}

TEST_F(Tutorial, EveryLessonRunsItsStepsInOrder) {
  const std::vector<step_case> steps = {
      {0, 0, "talk 0", false, nothing, {}},
      {0, 1, "use a bomb", true, [](object_scene&, object_main& p) { p.FF2 = 5; }, {0}},
      {0, 2, "talk 1 and the rammers", false, nothing, {}},
      {1, 0, "talk 2", false, nothing, {}},
      {1, 1, "three quick kills", true, reports(30), {0, 0, 0}},
      {1, 2, "three high scores", true, reports(200), {1, 1, 1}},
      {1, 3, "talk 3", false, nothing, {}},
      {2, 0, "talk 4", false, nothing, {}},
      {2, 1, "armor back to full", true, [](object_scene&, object_main& p) { p.hp = p.hp_max; }, {0}},
      {2, 2, "talk 5", false, nothing, {}},
      {2, 3, "bombs back to full",
       true, [](object_scene&, object_main& p) { p.ilist2[PC_VOBURN] = p.ilist2[PC_VOBURN_LIMIT]; },
       {0}},
      {3, 0, "talk 6 with the rank items", false, nothing, {}},
      {4, 0, "talk 7 with the weapon boxes", false, nothing, {}},
      {5, 0, "talk 8", false, nothing, {}},
      {5, 1, "five gunships", true, reports(150), {2, 2, 2, 2, 2}},
      {6, 0, "talk 9", false, nothing, {}},
      {6, 1, "twenty kills", true, reports(170), std::vector<int>(20, 1)},
      {6, 2, "the result talk", false, nothing, {}},
  };
  // Starting at each of lessons 0 to 6 skips the earlier steps. Every start must still run the
  // remaining steps in order, reach lesson 7 and close the play 130 frames later.
  for (int first = 0; first < 7; ++first) {
    SCOPED_TRACE("starting at lesson " + std::to_string(first));
    reset_play();
    start(first);
    frames(1);
    for (const step_case& c : steps) {
      if (c.lesson < first) continue;
      SCOPED_TRACE(c.what);
      ASSERT_EQ(scene->MODE, c.lesson);
      ASSERT_EQ(scene->FF1, c.step);
      // Marks left by the previous step are cleared so only this step's grades are compared.
      for (object_main& e : play.efx_pool)
        if (e.SPC == efx2::EFX_TUTORIAL_MARK_02) e.STATE = EMPTY;
      if (c.waits) {
        // Long after its card has come the task still waits for the player.
        frames(900);
        EXPECT_EQ(scene->FF1, c.step);
        EXPECT_EQ(scene->MODE, c.lesson);
        // At this point the task's card is the only stage message card.
        EXPECT_EQ(cards(CARD_STAGE_MESSAGE), 1);
        scene->FF2 = 0;  // what the practice enemies reported unasked
      }
      // Runs up to 8000 frames, applying the player's action after each. The marks are compared
      // once the step has moved on: for example, "three quick kills" reporting 30 three times
      // leaves three marks of row 0.
      const int n = until_moved(c.lesson, c.step, 8000, [&] { c.act(*scene, *player); });
      ASSERT_GT(n, 0) << "the step never ended";
      EXPECT_EQ(testing::PrintToString(mark_grades()), testing::PrintToString(c.grades));
    }
    // Lesson 7 follows the last step, and after 130 more frames the scene has set close_flag.
    EXPECT_EQ(scene->MODE, 7);
    frames(130);
    EXPECT_EQ(play.close_flag, 1);
    play.close_flag = 0;
  }
}

TEST_F(Tutorial, StartLessonChoosesTheMusicSecondAndVolume) {
  // Lesson 0 starts the music at full volume. Lesson 3 starts at 0.1, and the first frame's
  // fade-in of 0.005 makes 0.105.
  for (int a : {0, 3}) {
    SCOPED_TRACE(a);
    start(a);
    frames(1);
    EXPECT_EQ(scene->MODE, a);
    EXPECT_NE(loop.music.handle, -1);
    // The first frame already fades in by 0.005.
    EXPECT_FLOAT_EQ(loop.music.volume, a == 0 ? 1.0f : 0.105f);
    EXPECT_EQ(scene->FF8, TUTORIAL_NO_TALK);
    // The first pass's scene is set EMPTY so it no longer runs beside the scene of the next start.
    scene->STATE = EMPTY;
  }
}

TEST_F(Tutorial, PlayerArmorNeverDropsBelowTwo) {
  start(1);
  frames(1);
  // In lesson 1, any armor under 2, even a negative value, is raised to 2 within one frame.
  player->hp = 1;
  frames(1);
  EXPECT_EQ(player->hp, 2);
  player->hp = -3;
  frames(1);
  EXPECT_EQ(player->hp, 2);
}

TEST_F(Tutorial, RankGaugeGrowsOnlyLateInLessonThree) {
  start(3);
  // The gauge stays 0 for 960 frames and is set on the 961st.
  frames(960);
  EXPECT_EQ(play.rank_gauge, 0);
  frames(1);
  // a = hp - 1 = 3, b = bombs - 1 = 2: 2 x 5 + 8
  EXPECT_EQ(play.rank_gauge, 18);
  // With the player no longer LIVE, the next frame leaves the gauge as it was.
  player->STATE = DEATH;
  frames(1);
  EXPECT_EQ(play.rank_gauge, 18);
}

// The result talk depends only on the hits taken during the wave step.
TEST_F(Tutorial, LessonSixResultTalkFollowsTheHits) {
  struct hits_case {
    int misses_before;  // taken before the wave step: not counted
    int hits;
    int conversation;
  };
  // Hits during the wave step choose the result conversation: 0 hits give 12, 1 to 3 give 11, and
  // 4 or more give 10. Misses counted before the step do not shift it, so 2 before and 0 during
  // still give 12.
  for (const hits_case c : {hits_case{2, 0, 12}, hits_case{0, 1, 11}, hits_case{5, 3, 11},
                            hits_case{0, 4, 10}, hits_case{0, 9, 10}}) {
    SCOPED_TRACE(c.hits);
    reset_play();
    start(6);
    frames(1);
    play.section_misses = c.misses_before;
    ASSERT_GT(until_moved(6, 0, 3000), 0);
    ASSERT_EQ(scene->FF1, 1);
    for (int h = 0; h < c.hits; ++h) {
      play.section_misses += 1;
      // Three frames between misses let the scene count each one separately; ilist2[0] then holds
      // the hit count.
      frames(3);
    }
    EXPECT_EQ(scene->ilist2[0], c.hits);
    scene->FF3 = 20;  // the kills are done
    ASSERT_GT(until_moved(6, 1, 200), 0);
    frames(240);
    // Once the result talk has had 240 frames, the first line of the chosen conversation sits in
    // queue slot 32.
    ASSERT_NE(play.message_queue[32].record, nullptr);
    EXPECT_EQ(play.message_queue[32].record, &play.message_table[0][size_t(c.conversation)][0]);
  }
}

TEST_F(Tutorial, QueuedCardIsLostWhenThePoolIsFull) {
  start(0);
  frames(1);
  // Every card slot is taken before the conversation is queued, so its first line finds no free
  // card.
  for (object_card& c : play.card_pool) {
    c.prepare(OBJ_CARD, 1);
    c.STATE = SET;  // style 1 keeps its slot
  }
  const int n = play.queue_conversation(0, 0);
  ASSERT_GE(n, 2);
  const message_record* second = play.message_queue[33].record;
  const int delay = play.message_queue[32].record->delay;
  // After the first line's delay, slot 32 is cleared without a retry, slot 33 keeps its line, and
  // the scene's card_count still counts one card.
  frames(delay);
  EXPECT_EQ(play.message_queue[32].pending, 0);
  EXPECT_EQ(play.message_queue[32].record, nullptr);
  EXPECT_EQ(play.message_queue[33].record, second);
  EXPECT_EQ(scene->card_count, 1);
}

// ---- the cards ----

TEST(CardLayout, PanelHeightAndPictureRow) {
  EXPECT_EQ(card_panel_height(1, 24), 72);
  EXPECT_EQ(card_panel_height(2, 24), 96);
  EXPECT_EQ(card_panel_height(6, 24), 224);
  EXPECT_EQ(card_panel_height(7, 24), 256);
  // Picture rows for 1 to 6 follow a fixed mapping, and 0, 7 and -1 all give row 6.
  const int rows[][2] = {{1, 0}, {2, 1}, {3, 3}, {4, 4}, {5, 5}, {6, 2}, {0, 6}, {7, 6}, {-1, 6}};
  for (const auto& r : rows) EXPECT_EQ(card_picture_row(r[0]), r[1]) << r[0];
}

class Cards : public Tutorial {
 protected:
  // Cards run on a lesson-1 scene set LIVE. open() places a card straight into the first 16 card
  // slots, and step() calls only the card's own update, so nothing else moves.
  void SetUp() override {
    Tutorial::SetUp();
    start(1);
    frames(1);
    scene->STATE = LIVE;
  }
  object_card* open(int style, int duration = 0) {
    object_card* c = play.create_card_object(play.card_pool.data(), 16, OBJ_CARD, style);
    EXPECT_NE(c, nullptr);
    c->parent = &play;
    c->owner = &loop;
    c->STATE = SET;
    c->FF2 = 0;
    // FF3 takes the scene's current MODE. Raising MODE afterwards is one of the ways the task card
    // test ends a card.
    c->FF3 = scene->MODE;
    c->target = obj_link(scene);
    c->card_record.text = "One line.";
    c->card_record.duration = duration;
    c->card_record.item = 0;
    return c;
  }
  static void step(object_card& c, int n = 1) {
    for (int i = 0; i < n; ++i) c.update();
  }
};

TEST_F(Cards, TaskCardSlidesInAndFadesByWhatEndsIt) {
  struct end_case {
    const char* what;
    int wait;  // frames at rest before the end
    std::function<void(object_scene&)> end;
    bool sound;
  };
  // Setting FF6 to 1 ends the card with the sound, and a MODE change ends it without the sound.
  // With neither, the card rests CARD_DONE_FRAMES before ending.
  const end_case cases[] = {
      {"task done", 5, [](object_scene& s) { s.FF6 = 1; }, true},
      {"lesson moved on", 5, [](object_scene& s) { s.MODE += 1; }, false},
      {"nobody answered", CARD_DONE_FRAMES, [](object_scene&) {}, false},
  };
  for (const end_case& c : cases) {
    SCOPED_TRACE(c.what);
    scene->MODE = 1;
    scene->FF6 = 0;
    object_card* card = open(CARD_STAGE_MESSAGE);
    step(*card);
    EXPECT_EQ(card->STATE, LIVE);
    EXPECT_EQ(card->X, -3600.0f);
    // A one-line card has a 72-high panel, so Y is 72 / 2 - 352 = -316.
    EXPECT_EQ(card->Y, static_cast<float>(72 / 2 - 352));
    step(*card, 10);
    EXPECT_EQ(card->MODE, 1);
    step(*card, 59);
    EXPECT_EQ(card->MODE, 1);
    EXPECT_EQ(card->X, 0.0f);  // (FT1 = 0)^2 x -1
    step(*card);
    EXPECT_EQ(card->MODE, 2);  // 61 frames of sliding in
    EXPECT_EQ(card->X, -1.0f);
    step(*card, c.wait - 1);
    EXPECT_EQ(card->MODE, 2);
    c.end(*scene);
    // Sound entry 24's factor is set to -1 so the check can see whether this update wrote 1.0 into
    // it. The old value is put back afterwards.
    const float volume_mark = play.sound_table[24].factor;
    play.sound_table[24].factor = -1.0f;
    step(*card);
    EXPECT_EQ(card->MODE, 4);
    EXPECT_EQ(play.sound_table[24].factor == 1.0f, c.sound);
    play.sound_table[24].factor = volume_mark;
    int fade = 1;
    while (card->STATE == LIVE) {
      step(*card);
      ++fade;
    }
    // The fade lasts 59 updates, counting the one that began it.
    EXPECT_EQ(fade, 59);
    // Still drawn for 7 frames of DEATH (the first ran with the last fade frame).
    step(*card, 5);
    EXPECT_EQ(card->STATE, DEATH);
    EXPECT_NE(card->card_image, 0);
    step(*card);
    // The picture is released on the update on which the card turns GRAVE. Six more updates keep
    // it GRAVE, and the seventh empties the slot.
    EXPECT_EQ(card->STATE, GRAVE);
    EXPECT_EQ(card->card_image, 0);
    step(*card, 6);
    EXPECT_EQ(card->STATE, GRAVE);
    step(*card);
    EXPECT_EQ(card->STATE, EMPTY);
  }
}

TEST_F(Cards, TalkCardSlidesRestsAndLeaves) {
  for (int duration : {0, 90}) {
    SCOPED_TRACE(duration);
    scene->FF7 = 0;
    object_card* card = open(CARD_STYLE_3, duration);
    step(*card);
    // The talk card starts at X -744.
    EXPECT_EQ(card->X, -744.0f);
    step(*card, 10);
    EXPECT_EQ(card->MODE, 1);
    int slide = 0;
    while (card->MODE == 1) {
      step(*card);
      ++slide;
    }
    // 37 frames of 16 pixels from -744 to -152, the first in the frame MODE 1 began.
    EXPECT_EQ(slide, 36);
    // The arriving frame already glides on by 16 (and, with no rest, leaves by 15).
    EXPECT_EQ(card->X, duration == 0 ? -152.0f + 16.0f + 15.0f : -152.0f + 16.0f);
    // With no rest, FF7 is set on the arriving frame; with a rest of 90, it is set only after the
    // rest.
    EXPECT_EQ(scene->FF7, duration == 0 ? 1 : 0);
    int rest = 0;
    while (card->MODE == 2) {
      step(*card);
      ++rest;
    }
    // The rest lasts exactly card_record.duration updates.
    EXPECT_EQ(rest, duration);
    EXPECT_EQ(scene->FF7, 1);
    int leave = 0;
    while (card->STATE == LIVE) {
      step(*card);
      ++leave;
    }
    // The card takes 180 updates to leave past X 1000, then 14 more to become EMPTY.
    EXPECT_EQ(leave, 180);
    EXPECT_GT(card->X, 1000.0f);
    step(*card, 14);
    EXPECT_EQ(card->STATE, EMPTY);
  }
}

TEST_F(Cards, SideCardIsPushedDownBySixNewerCards) {
  object_card* card = open(CARD_STYLE_0);
  // card_number takes the current card_count, and every later card raises card_count by one.
  card->card_number = scene->card_count;
  step(*card);
  // After 200 updates the card rests at Y -256 on X 464, and it stays LIVE through 2000 more while
  // no newer card comes.
  EXPECT_EQ(card->X, 464.0f);
  step(*card, 200);
  EXPECT_EQ(card->Y, -256.0f);
  step(*card, 2000);
  EXPECT_EQ(card->STATE, LIVE);  // no newer card: it stays
  for (int k = 1; k <= 6; ++k) {
    scene->card_count += 1;
    step(*card, 60);
    if (k < 6) {
      EXPECT_EQ(card->STATE, LIVE) << k;
      // Each newer card moves it down by 128 within 60 updates, so after k cards Y is -256 + 128k:
      // for example, -256 + 640 = 384 after the fifth. The sixth takes it out of LIVE.
      EXPECT_EQ(card->Y, -256.0f + 128.0f * static_cast<float>(k)) << k;
    }
  }
  EXPECT_NE(card->STATE, LIVE);
}

}  // namespace
