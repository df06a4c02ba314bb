/*
 * The tutorial's scene script. On its set-up frame `set_up` lays out the ground, clouds and music;
 * on each later frame `tutorial` feeds the message queue, keeps the player's hp at 2 or more and
 * runs the current lesson. Each lesson is a run of steps built from `talk` (wait for a
 * conversation's cards) and `task` (wait for a test, then 60 frames), which move `step` and
 * `lesson` on. All progress lives in the scene's own fields, seen through `tutorial_work`, and
 * practice enemies and cards write their reports back into those fields.
 */
#include "play/stage_tutorial.h"

#include <algorithm>

#include "core/game_loop.h"
#include "core/math.h"
#include "core/object_classes.h"
#include "core/random.h"
#include "core/sound.h"
#include "core/sprite_sheet.h"
#include "enemies/enemy_kinds.h"
#include "objects/card.h"
#include "objects/efx2.h"
#include "objects/hud.h"
#include "objects/item.h"
#include "objects/player.h"
#include "play/background.h"
#include "play_state/game_main.h"
#include "play/stage.h"

namespace {

using namespace cells;

// Index into the game's sound table, played on each scored repetition.
constexpr int EXTEND_SOUND = 24;
// Slots within the scene's 16 picture slots; `set_up` loads them and the ground and clouds draw
// from them.
constexpr int GOOD_SHEET = 0;
constexpr int TUTORIAL_GROUND_SHEET = 8;
constexpr int CLOUD_SHEET = 10;
constexpr int SHEET_SLOTS = 16;
// Given to each enemy lesson 0 sends in during its last step.
constexpr int RAMMER_HP = 8000;
constexpr const char* TUTORIAL_MUSIC = "sound\\qv_01_st_01.ogg";

// Null without a parent or context, so callers that get null leave the music alone.
sound_clip* tutorial_music(object_scene& s) {
  game_main* play = s.parent;
  return (play != nullptr && play->context != nullptr) ? &play->context->music : nullptr;
}

// Needs a parent; the player may be null and callers test for that.
object_main* player_of(object_scene& s) { return s.parent->player; }

// A reference, so lessons can set the bomb count as well as read it.
int& bombs(object_main& p) { return p.ilist2[PC_VOBURN]; }
int bomb_max(const object_main& p) { return p.ilist2[PC_VOBURN_LIMIT]; }

// ---- set-up ----

void set_up(object_scene& s) {
  begin_script_scene(s, 0, 1, 1280.0f, SHEET_SLOTS);
  load_scene_sheet(s, GOOD_SHEET, efx_tutorial_good_sheet);
  load_scene_sheet(s, TUTORIAL_GROUND_SHEET, bg_tutorial_sheet);
  load_scene_sheet(s, CLOUD_SHEET, bg_tutorial_2_sheet);
  build_background_layer(s, 1024.0f, 2, 1024.0f, s.tail5 + 2.0f, 0.25f, TUTORIAL_GROUND_SHEET, 5);
  // 4 depths by 4 rows by 2 sides makes 32 pieces; e.g. i=0, k=0 puts a piece at x=-860 and depth
  // +512, and i=3, k=1 at x=740 and depth +1536. The 0.001 * k keeps the two sides off the same
  // depth.
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      for (int k = 0; k < 2; ++k) {
        cloud_piece p{};
        p.scale = 2.0f;
        p.near_z = 0.0f;
        p.far_z = 2048.0f;
        p.z = screen_depth + 512.0f + 341.33334f * static_cast<float>(i) +
              0.001f * static_cast<float>(k);
        p.x = (860.0f - 40.0f * static_cast<float>(i)) * static_cast<float>(2 * k - 1);
        p.y = 2048.0f * static_cast<float>(j);
        p.sheet_index = CLOUD_SHEET;
        p.sheet_row = 0;
        p.ilist[0] = 2;
        p.ilist[1] = 4;
        p.ilist[2] = 0;
        p.ilist[3] = 3;
        p.draw_w1 = 2.0f;
        p.draw_h1 = 4.0f;
        spawn_cloud_piece(s, p);
      }
    }
  }
  start_scene_scroll(s);
  s.ZV = 0.0f;
  // A start lesson outside 0..7 (a damaged replay) starts from the first lesson.
  const int a = (s.Area >= 0 && s.Area < TUTORIAL_LESSONS_ALL) ? s.Area : 0;
  s.MODE = a;
  s.map_start_y = 0.0f;
  s.FF2 = 0;
  if (sound_clip* music = tutorial_music(s)) {
    load_sound_clip(*music, TUTORIAL_MUSIC, 1.0f);
    // A start after lesson 0 plays quieter (0.1 rather than 1.0) and passes 10 * a as the second
    // argument, e.g. 30 for lesson 3.
    play_bgm(*music, 10 * a, a == 0 ? 1.0f : 0.1f, 0);
  }
  s.FF6 = 0;
  s.FF7 = 0;
  // With 256 cards awaited, a talk waits until its frame-60 queueing gives the true count.
  s.FF8 = TUTORIAL_NO_TALK;
  // Lesson 6 keeps its hits and the last miss count it saw here.
  s.ilist2 = {0, 0, 0, 0};
}

// ---- what the steps make ----

void boss_phase_scroll(object_scene& s) {
  // Frees the HUD 30 frames into each step; `lesson_end` holds it again.
  if (s.CNT == 30) s.parent->hud_hold = 0;
  music_fade_in(s);
  ease_speed(s, 2.0f, 0.2f);
  apply_scroll(s);
  ease_width(s, 768.0f, 1.0f);
}

// (a, b) is the mark's anchor and the object starts at the anchor moved by (dx, dy); e.g. (16, 91)
// with (-524, 147) starts it at (-508, 238). It lives `life` frames.
void marker(object_scene& s, float a, float b, float dx, float dy, int life) {
  game_main& play = *s.parent;
  object_main* m = play.create_object_in_pool(play.efx_pool.data(), play.efx_pool.count, EFX,
                                              efx2::EFX_TUTORIAL_MARK_01);
  if (m == nullptr) return;
  m->Z = screen_depth - 4100.0f;
  m->draw_x.assign(4, 0.0f);
  m->draw_y.assign(4, 0.0f);
  m->ofs_x = a;
  m->ofs_y = b;
  m->X = a + dx;
  m->Y = b + dy;
  m->FF1 = life;
  m->FT1 = 2.0f;
}

void grade_mark(object_scene& s, int grade) {
  game_main& play = *s.parent;
  object_main* m = play.create_object_in_pool(play.efx_pool.data(), play.efx_pool.count, EFX,
                                              efx2::EFX_TUTORIAL_MARK_02);
  if (m == nullptr) return;
  // The grade (0 to 2 from `tutorial_grade`) chooses the mark's picture row.
  m->sheet_row = grade;
  m->target = obj_link(&s);
}

object_main* practice_enemy(object_scene& s, int spc, float y) {
  game_main& play = *s.parent;
  object_main* e = play.create_object_in_pool(play.enemy_pool.data(), play.enemy_pool.count,
                                              ENEMY, spc);
  if (e == nullptr) return nullptr;
  // X is from -360 to 359; the per-ID depth offset keeps up to 128 enemies at distinct depths.
  e->X = static_cast<float>(rnd::rand() % 720 - 360);
  e->Y = y;
  e->Z = screen_depth + 8.0f + static_cast<float>(e->ID % 128) * 0.001f;
  e->target = obj_link(&s);
  // The enemies report how well they were shot to the scene they are linked to.
  e->link0 = obj_link(&s);
  e->link = obj_link(&s);
  return e;
}

void practice_item(object_scene& s, int spc) {
  object_main* it = s.parent->create_main(ITEM, spc);
  if (it == nullptr) return;
  // Items fall in from Y -488 at X from -240 to 239.
  it->X = static_cast<float>(rnd::rand() % 480 - 240);
  it->Y = -488.0f;
  it->ofs_z = static_cast<float>(it->ID % 128) * 0.001f;
  it->Z = screen_depth + 4.0f;
}

void counter(object_scene& s, int goal) { create_tutorial_counter(*s.parent, s, goal); }

// ---- step kinds ----

void next_step(object_scene& s) {
  // The step's frame count starts at 0; `tutorial` raises it before the lesson runs, so a new
  // step's first run sees frame 1.
  tutorial_work w(s);
  w.step_frames = 0;
  w.step += 1;
}

void next_lesson(object_scene& s) {
  tutorial_work w(s);
  w.step_frames = 0;
  w.step = 0;
  w.lesson += 1;
}

// A talk: the conversation is queued at frame 60; once all its cards are read the step (or,
// when `last`, the lesson) ends. True in the frame it ends.
bool talk(object_scene& s, int conversation, bool last) {
  tutorial_work w(s);
  // The call returns the number of cards queued, which `cards_read` must reach.
  if (w.step_frames == 60) w.talk_cards = s.parent->queue_conversation(0, conversation);
  if (w.cards_read < w.talk_cards) return false;
  if (last) {
    next_lesson(s);
  } else {
    next_step(s);
  }
  // Clears the step's report and task state so the next step starts fresh.
  w.result = 0;
  w.task_done = 0;
  w.cards_read = 0;
  w.talk_cards = TUTORIAL_NO_TALK;
  return true;
}

// A task: its card opens at `card_frame`; while not done `done` is tested, and when it holds
// the step ends 60 frames later. `mark` < 0: no mark of its own. True in the frame it ends.
template <class Done>
bool task(object_scene& s, int card, int card_frame, int mark, bool last, Done done) {
  tutorial_work w(s);
  // Only the open task has a card: the frame count starts again once it is done.
  if (w.step_frames == card_frame && w.task_done == 0) open_message_card(s, card);
  // Once the test holds it is not tested again, and the step ends at frame 61 after that.
  if (w.task_done == 0 && done()) {
    w.task_done = 1;
    w.step_frames = 0;
    if (mark >= 0) grade_mark(s, mark);
  }
  if (w.task_done == 1 && w.step_frames > 60) {
    if (last) {
      next_lesson(s);
    } else {
      next_step(s);
    }
    w.result = 0;
    w.repetitions = 0;
    w.task_done = 0;
    return true;
  }
  return false;
}

// A graded repetition: when `scores` holds the sound, a mark of `grade`, one more done.
void score_repetition(object_scene& s, bool scores, int grade) {
  tutorial_work w(s);
  // Nothing scores once the task is done; clearing `result` makes each report count once.
  if (!scores || w.task_done != 0) return;
  play_se(s.parent->sound_table[EXTEND_SOUND], 1.0f);
  grade_mark(s, grade);
  w.repetitions += 1;
  w.result = 0;
}

// ---- lessons ----

void lesson_basics(object_scene& s) {
  tutorial_work w(s);
  object_main* p = player_of(s);
  if (w.step == 0) {
    if (w.step_frames == 1140) marker(s, 16, 91, -524, 147, 960);
    if (talk(s, 0, false)) return;
  }
  if (w.step == 1) {
    // From frame 121 the player is kept at one bomb or more.
    if (w.step_frames >= 121 && p != nullptr && bombs(*p) < 1) bombs(*p) = 1;
    if (task(s, 0, 60, 0, false, [&] { return p != nullptr && p->FF2 > 0; })) return;
  }
  if (w.step == 2) {
    // A rammer every 60 frames from frame 1441 (1441, 1501, ...); `plist1[0]` holds the last one
    // made.
    if (w.step_frames > 1440 && w.step_frames % 60 == 1) {
      if (object_main* e = practice_enemy(s, TK_TUTORIAL_192, -720.0f)) {
        e->hp_max = RAMMER_HP;
        e->hp = RAMMER_HP;
        e->link2.clear();
        s.plist1[0] = work_value(static_cast<object_chr*>(e));
      }
    }
    talk(s, 1, true);
  }
}

// The shooting practice of lesson 1: targets every 300 frames from frame 71.
template <class Score>
bool target_practice(object_scene& s, int card, bool last, Score score) {
  // Counter goal 3; targets at frames 71, 371, 671 and so on until three repetitions have scored.
  tutorial_work w(s);
  if (w.step_frames == 60) counter(s, 3);
  if (w.step_frames >= 71 && (w.step_frames - 71) % 300 == 0)
    practice_enemy(s, TK_TUTORIAL_195, -1024.0f);
  score(w.result);
  return task(s, card, 60, -1, last, [&] { return w.repetitions > 2; });
}

void lesson_attack(object_scene& s) {
  tutorial_work w(s);
  if (w.step == 0 && talk(s, 2, false)) return;
  if (w.step == 1 &&
      target_practice(s, 1, false, [&](int r) { score_repetition(s, r >= 2 && r <= 59, 0); }))
    return;
  if (w.step == 2 && target_practice(s, 2, false, [&](int r) {
        // Above 150, graded by 40s: 151 gives 0, 200 gives 1, 240 or more gives 2.
        score_repetition(s, r > 150, tutorial_grade(r, 150, 40));
      }))
    return;
  if (w.step == 3) talk(s, 3, true);
}

void recovery_enemies(object_scene& s) {
  tutorial_work w(s);
  // One enemy at frames 301, 601, 901 and so on.
  if (w.step_frames > 60 && w.step_frames % 300 == 1)
    practice_enemy(s, TK_TUTORIAL_196, -1024.0f);
}

void lesson_recover(object_scene& s) {
  tutorial_work w(s);
  object_main* p = player_of(s);
  if (w.step == 0) {
    if (w.step_frames == 60) marker(s, 16, 91, -444, 147, 960);
    if (talk(s, 4, false)) {
      // After the talk the player is down one hp and has full bombs, so the next task waits for hp
      // to be back at its maximum.
      if (p != nullptr) {
        p->hp -= 1;
        p->ilist2[PC_VOBURN_REFILL] = 0;
        bombs(*p) = bomb_max(*p);
      }
      return;
    }
  }
  if (w.step == 1) {
    recovery_enemies(s);
    if (task(s, 3, 60, 0, false, [&] { return p != nullptr && p->hp == p->hp_max; })) return;
  }
  if (w.step == 2) {
    if (w.step_frames == 60) {
      if (p != nullptr) {
        // One bomb is spent and its refill cleared, so step 3 ends only once bombs are back at
        // their limit.
        bombs(*p) -= 1;
        p->ilist2[PC_VOBURN_REFILL] = 0;
      }
      marker(s, 16, 91, -524, 147, 480);
    }
    if (w.step_frames == 540) marker(s, 2, 240, -483, -151, 480);
    if (talk(s, 5, false)) return;
  }
  if (w.step == 3) {
    recovery_enemies(s);
    task(s, 4, 60, 0, true, [&] { return p != nullptr && bombs(*p) == bomb_max(*p); });
  }
}

void lesson_rank(object_scene& s) {
  tutorial_work w(s);
  const int t = w.step_frames;
  if (t == 120) marker(s, 68, 27, -611, -231, 960);
  if (t == 1080) marker(s, 2, 240, -563, -151, 480);
  // Rank-up items at 241, 421, 601 and 781 (four); the gauge then rises every frame after 960.
  if (t >= 241 && t <= 959 && (t - 241) % 180 == 0) practice_item(s, ITEM_RANK_UP);
  if (t > 960) add_rank_gauge(s, 2, 8, true);
  // Eight rank-down items, at 1441 to 1861 every 60 frames.
  if (t >= 1441 && t <= 1919 && (t - 1441) % 60 == 0) practice_item(s, ITEM_RANK_DOWN);
  if (t == 2280) {
    if (object_main* e = practice_enemy(s, TK_TUTORIAL_193, -1024.0f)) e->X = 0.0f;
  }
  if (t == 3540) marker(s, 2, 240, -402, -151, 960);
  // With `last` set the lesson stays at step 0 and ends when conversation 6 has been read.
  talk(s, 6, true);
}

void lesson_item(object_scene& s) {
  tutorial_work w(s);
  const int t = w.step_frames;
  // Weapon boxes at 61, 181, 301 and 421; enemies at 1201, 1501, 1801, 2101 and 2401.
  if (t >= 61 && t <= 479 && (t - 61) % 120 == 0) practice_item(s, ITEM_BOX_WEAPON_BIG);
  if (t >= 1141 && t <= 2639 && t % 300 == 1) practice_enemy(s, TK_TUTORIAL_197, -1024.0f);
  if (t == 1080) marker(s, 21, 25, 482, 130, 960);
  if (t == 60) w.talk_cards = s.parent->queue_conversation(0, 7);
  // Ends only when the cards are read and frame 1440 has passed, whichever comes later.
  if (w.cards_read >= w.talk_cards && t > 1440) {
    next_lesson(s);
    w.result = 0;
    w.task_done = 0;
    w.cards_read = 0;
    w.talk_cards = TUTORIAL_NO_TALK;
  }
}

void lesson_enemy_attack(object_scene& s) {
  tutorial_work w(s);
  if (w.step == 0 && talk(s, 8, false)) return;
  if (w.step == 1) {
    if (w.step_frames == 120) counter(s, 5);
    if (w.step_frames > 180 && w.step_frames % 300 == 1)
      practice_enemy(s, TK_TUTORIAL_MID_02, -1024.0f);
    // Above 80, graded by 30s: 110 gives 1, 140 or more gives 2.
    score_repetition(s, w.result > 80, tutorial_grade(w.result, 80, 30));
    task(s, 5, 60, -1, true, [&] { return w.repetitions > 4; });
  }
}

void lesson_practice(object_scene& s) {
  tutorial_work w(s);
  game_main& play = *s.parent;
  int& hits = s.ilist2[0];
  int& misses_seen = s.ilist2[1];
  if (w.step == 0 && talk(s, 9, false)) {
    // Only the hits of the wave step count.
    misses_seen = play.section_misses;
    return;
  }
  if (w.step == 1) {
    // Each new section miss counts as a hit and takes back one repetition, never below 0.
    if (misses_seen < play.section_misses) {
      hits += 1;
      misses_seen = play.section_misses;
      w.repetitions = clamp_int(0, w.repetitions - 1, 256);
    }
    // A wave every 240 frames from 241: a TK_EX_BIG_02, then a TK_EX_BIG_01, then two mid enemies,
    // in turn.
    if (w.step_frames > 60 && w.step_frames % 240 == 1) {
      w.wave = (w.wave + 1) % 3;
      if (w.wave == 1) practice_enemy(s, TK_EX_BIG_02, -104.0f);
      if (w.wave == 2) practice_enemy(s, TK_EX_BIG_01, -680.0f);
      if (w.wave == 0) {
        practice_enemy(s, TK_TUTORIAL_MID_02, -616.0f);
        practice_enemy(s, TK_TUTORIAL_MID_02, -616.0f);
      }
    }
    // The counter and task card both come at frame 2; 20 scored repetitions end the step.
    if (w.step_frames == 2) counter(s, 20);
    score_repetition(s, w.result > 150, tutorial_grade(w.result, 150, 20));
    if (task(s, 6, 2, -1, false, [&] { return w.repetitions > 19; })) return;
  }
  if (w.step == 2) {
    sound_clip* music = tutorial_music(s);
    // The music fades over the first 300 frames of the closing step.
    if (w.step_frames < 300 && music != nullptr) fade_sound_clip(*music, 1.0f / 480.0f);
    if (w.step_frames == 240)
      w.talk_cards = play.queue_conversation(0, hits == 0 ? 12 : hits <= 3 ? 11 : 10);
    if (w.step_frames == 720 && music != nullptr) {
      load_sound_clip(*music, CLEAR_MUSIC, 1.0f);
      play_bgm(*music, 0, 1.0f, -1);
    }
    if (w.cards_read >= w.talk_cards) {
      next_lesson(s);
      w.result = 0;
      w.task_done = 0;
      w.cards_read = 0;
      w.talk_cards = TUTORIAL_NO_TALK;
    }
  }
}

void lesson_end(object_scene& s) {
  tutorial_work w(s);
  game_main& play = *s.parent;
  if (w.step_frames == 2) {
    play.hud_hold = 1;
    play.spawn_screen_fade(0.0f, 1.0f / 360.0f);
  }
  // The play closes from frame 121, after the fade has started.
  if (w.step_frames > 120) play.close_flag = 1;
}

void tutorial(object_scene& s) {
  if (s.STATE == SET) set_up(s);
  if (s.STATE != LIVE) return;
  tutorial_work w(s);
  game_main& play = *s.parent;
  pop_message_queue(s);
  // Within the tutorial the player's hp never stays below 2.
  if (object_main* p = player_of(s); p != nullptr && p->hp <= 1) p->hp = 2;
  s.FT1 = play.scroll_speed;
  s.ZV = 0.0f;

  using lesson_fn = void (*)(object_scene&);
  static const lesson_fn lessons[TUTORIAL_LESSONS_ALL] = {
      lesson_basics, lesson_attack, lesson_recover,  lesson_rank,
      lesson_item,   lesson_enemy_attack, lesson_practice, lesson_end};
  // In order: a lesson that ends hands over to the next within the same frame.
  for (int m = 0; m < TUTORIAL_LESSONS_ALL; ++m) {
    if (w.lesson != m) continue;
    w.step_frames += 1;
    // The scroll runs in lessons 0 to 5 and lesson 6's first two steps, not while lesson 6 closes
    // nor in lesson 7.
    if (m < 6 || (m == 6 && w.step < 2)) boss_phase_scroll(s);
    lessons[m](s);
  }
  // A scene at lesson 99 dies on its fifth frame there.
  if (w.lesson == TUTORIAL_LEAVE) {
    w.step_frames += 1;
    if (w.step_frames > 4) s.set_object_state(DEATH);
  }
}

}  // namespace

// Each field is a reference to a scene field, so every helper's own instance reads and writes the
// same state.
tutorial_work::tutorial_work(object_scene& s)
    : lesson(s.MODE),
      step_frames(s.CNT),
      step(s.FF1),
      cards_read(s.FF7),
      talk_cards(s.FF8),
      task_done(s.FF6),
      result(s.FF2),
      repetitions(s.FF3),
      wave(s.FF4) {}

// E.g. result 200, base 150, step 40 gives 1; results below base give 0.
int tutorial_grade(int result, int base, int step) { return clamp_int(0, (result - base) / step, 2); }

object_card* open_message_card(object_scene& s, int record) {
  game_main& play = *s.parent;
  object_card* c = play.create_card_object(play.card_pool.data(), play.card_pool.count, OBJ_CARD,
                                           CARD_STAGE_MESSAGE);
  if (c == nullptr) return nullptr;
  c->parent = s.parent;
  c->owner = play.context;
  c->FF1 = record;
  c->STATE = SET;
  c->FF2 = 0;
  c->FF3 = s.MODE;
  c->target = obj_link(&s);
  // An out-of-range record leaves the card's record as it was made.
  if (record >= 0 && record < static_cast<int>(play.card_messages.size()))
    c->card_record = play.card_messages[static_cast<size_t>(record)];
  return c;
}

void pop_message_queue(object_scene& s) {
  game_main& play = *s.parent;
  message_queue_entry* entry = nullptr;
  // Only the first pending entry, in queue order, is served each frame.
  for (message_queue_entry& e : play.message_queue) {
    if (e.pending != 0) {
      entry = &e;
      break;
    }
  }
  if (entry == nullptr || entry->record == nullptr) return;
  s.card_timer += 1;
  // `card_timer` counts frames against the record's delay and restarts once the card is made.
  if (s.card_timer < entry->record->delay) return;
  s.card_count += 1;
  object_card* c =
      play.create_card_object(play.card_pool.data(), play.card_pool.count, OBJ_CARD, CARD_QUEUED);
  if (c != nullptr) {
    c->SPC = entry->record->motion;
    c->parent = s.parent;
    c->owner = play.context;
    c->STATE = SET;
    c->card_record = *entry->record;
    c->card_record.spare3 = 4;
    c->card_record.spare4 = 24;
    c->card_record.spare5 = 32;
    // Numbers the cards made over the whole scene, from 1.
    c->card_number = s.card_count;
    c->target = obj_link(&s);
  }
  // The record leaves the queue even when no card could be made: that card is lost.
  entry->pending = 0;
  entry->record = nullptr;
  s.card_timer = 0;
}

void register_tutorial_script() { register_scene_script(SCENE_TUTORIAL, tutorial); }
