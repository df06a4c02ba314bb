// In-process plays in a real window that start as the program starts: the game loop's own
// start-up (the player's files, the configuration, the menu sounds and the sheets every
// screen shares, the play's side panels among them), then a play set up as the stage-1
// plays find it. Without the start-up a play draws no side panels, which the program always
// shows.
#pragma once
#include <string>

#include "play_scene_fixture.h"
#include "platform/system.h"

inline void start_like_the_program(game_loop& g) {
  // A player who has started before: a first start greets a new player with two seconds of
  // notice about the new play data, frames the window tests would count among their shots.
  {
    std::string user = pf::login_name();
    if (user.empty()) user = "********";
    save_data returning;
    returning.owner = &g;
    returning.reset_play_data(make_player_key(user, pf::volume_serial(), 0));
    returning.launch_count = 1;
    returning.write_play_data();
  }
  g.context = &g;
  g.start_up();
  // The start-up ends by handing over to the title; the fixture's plays start at once.
  prepare_play_loop(g);
  for (int i = 0; i < 40; ++i) g.save_data.results[static_cast<size_t>(i)].goal = ACHIEVEMENT_GOALS[i];
  next_scene = SCENE_GAME_MAIN;
}

class window_play_fixture : public play_scene_fixture {
 protected:
  void SetUp() override {
    play_scene_fixture::SetUp();
    if (HasFatalFailure()) return;
    start_like_the_program(loop());
  }
};
