// Random draws of each behaviour of the player family, frame by frame (replays rely on them).
#include <gtest/gtest.h>

#include <functional>

#include "core/math.h"
#include "player_fixture.h"

namespace {

// Fixture for counting random draws: the helpers below build a shot, or a player that has been
// dying for a given number of frames, so that a single following frame can be measured.
class draws : public player_play {
 public:
  // The shot is created as FB_DUMMY, and SPC and FF6 are then both overwritten with spc; the
  // caller therefore picks the behaviour that runs, and y gives its starting Y.
  object_main* new_shot(int spc, float y = 0.0f) {
    object_main* s = play.create_main(BULLETFRIEND, FB_DUMMY);
    s->SPC = spc;
    s->FF6 = spc;
    s->ANGLE = 1.5f * pi_f;
    s->Y = y;
    return s;
  }
  // Slot 13 is cleared before the spawn so that no options exist and only the player's own death
  // draws are counted; dying_player(13) leaves the next step() to be death frame 14.
  object_main* dying_player(int frames) {
    loop.play_setup.inventory[13].weapon_id = 0;  // no options
    object_main* p = spawn_player();
    p->set_object_state(DEATH);
    step(frames);
    return p;
  }
};

// One measured case; the prepare lambda runs on a freshly set-up fixture.
struct draw_case {
  const char* what;
  std::function<void(draws&)> prepare;  // brings the objects to the frame measured
  uint64_t draws;                       // drawn by the next frame
};

// Each case counts only the draws of the single step() that follows its preparation.
TEST_F(draws, PerBehaviourAndFrame) {
  const draw_case cases[] = {
      {"player set-up", [](draws& t) { create_player(t.play, FR_FIGHTER_01); }, 0},
      {"player firing a twin volley (two muzzle looks)",
       [](draws& t) {
         // Twenty frames pass before attack is held, so the measured frame is one in which the
         // twin volley leaves.
         t.loop.play_setup.inventory[13].weapon_id = 0;
         t.spawn_player();
         t.step(20);
         t.hold(1, 0, true);
       },
       2},
      {"options' first volleys (three muzzle looks each)",
       [](draws& t) {
         // Row 2 makes no shots (see VolleySizes), so only the two options draw, three each,
         // giving 6.
         t.loop.play_setup.inventory[1].weapon_id = 2;  // a MAIN row without shots
         t.spawn_player();
         t.step(20);
         t.hold(0, 0, true);
       },
       6},
      {"straight shot set-up", [](draws& t) { t.new_shot(FB_ANOP_MAIN); }, 1},
      {"large shot set-up", [](draws& t) { t.new_shot(FB_NOKUNDHI_POWER); }, 0},
      {"a flying shot", [](draws& t) { t.new_shot(FB_ANOP_MAIN); t.step(); }, 0},
      {"fades of both styles",
       [](draws& t) {
         // Both fade styles are set up in the same case, which gives one draw per fading shot and
         // 2 in all.
         for (int style : {0, 1}) {
           object_main* s = t.new_shot(FB_ANOP_MAIN);
           s->STATE = DEATH;
           s->FF1 = style;
         }
       },
       2},
      {"VoBurn launch",
       [](draws& t) {
         t.loop.play_setup.inventory[13].weapon_id = 0;
         t.spawn_player();
         t.hold(0, 0, false, true);
       },
       2},
      {"a bomb frame (its shake)",
       [](draws& t) {
         t.loop.play_setup.inventory[13].weapon_id = 0;
         t.spawn_player();
         t.hold(0, 0, false, true);
         t.step();
         t.hold(0, 0);
       },
       1},
      {"death, first frame (the wreck's shake)", [](draws& t) { t.dying_player(0); }, 2},
      {"death, burst on frame 14", [](draws& t) { t.dying_player(13); }, 6 * 3 + 1 + 1 + 2},
      {"death, big blast on frame 121", [](draws& t) { t.dying_player(120); }, 64 + 1 + 2},
      {"death, fading", [](draws& t) { t.dying_player(130); }, 2},
      {"options' explosions on their 20th frame",
       [](draws& t) {
         // The player dies so the options follow it into DEATH, and is then revived with hp 3 and
         // guard_timer 0 so that it adds no death draws of its own; the measured frame is the
         // options' 20th, which makes 2 × (1 + 8) draws.
         object_main* p = t.spawn_player();
         p->set_object_state(DEATH);
         t.step();      // the options see it and enter DEATH
         t.step(19);    // their frames 1..19
         p->set_object_state(LIVE);
         p->hp = 3;
         t.play.guard_timer = 0;
       },
       2 * (1 + 8)},
  };
  // TearDown and SetUp run by hand between cases; this rebuilds the pools and reseeds rnd with 0,
  // so no case inherits objects or a sequence position from another.
  for (const draw_case& c : cases) {
    TearDown();
    SetUp();
    c.prepare(*this);
    // The count is read after prepare, so only the measured frame's draws are counted. The
    // difference stays correct even if draw_count is never reset.
    const uint64_t before = rnd::draw_count();
    step();
    EXPECT_EQ(rnd::draw_count() - before, c.draws) << c.what;
  }
}

// Row 3 is worth 1000 and the enemy has hp 100; the comment below traces how that becomes three
// sparks.
TEST_F(draws, HitSparksAreFourDrawsEach) {
  object_main* e = play.create_main(ENEMY, 1);
  e->STATE = LIVE;
  e->hp = 100;
  e->hit_flags = 1;
  e->hit_r = 4.0f;
  e->Y = -40.0f;
  loop.weapon_table[3].score_value = 1000;
  new_shot(FB_ANOP_MAIN);
  const uint64_t before = rnd::draw_count();
  step();
  // The muzzle look, then 1000 / 100 clamped to 3 sparks of 4 draws.
  EXPECT_EQ(rnd::draw_count() - before, 1u + 3u * 4u);
  // The three sparks are the efx objects with SPC 8.
  EXPECT_EQ(all(play.efx_pool, 8).size(), 3u);
}

// Every free efx slot is filled first, so the frame-14 burst cannot make its 6 × 3 draws of fire;
// only 1 + 1 + 2 remain, compared with 6 × 3 + 1 + 1 + 2 when there is room.
TEST_F(draws, NoDrawsForEffectsThatCannotBeMade) {
  loop.play_setup.inventory[13].weapon_id = 0;
  object_main* p = spawn_player();
  for (object_main& o : play.efx_pool) {
    if (o.STATE == EMPTY) {
      o.prepare(EFX, 0);
      o.parent = &play;
    }
  }
  p->set_object_state(DEATH);
  step(13);
  const uint64_t before = rnd::draw_count();
  step();  // frame 14: the burst makes nothing, the sound pick and shakes still draw
  EXPECT_EQ(rnd::draw_count() - before, 1u + 1u + 2u);
}

}  // namespace
