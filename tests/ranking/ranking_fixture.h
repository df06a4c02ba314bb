// The menu fixture with a stand-in score server behind save\url.dat, read the way start-up
// reads it, and helpers for rank-list fixtures.
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>

#include "../support/menu_fixture.h"
#include "../support/score_server.h"
#include "core/game_loop.h"
#include "core/rank_list.h"
#include "ranking/net_rank.h"

class ranking_fixture : public menu_fixture {
 protected:
  // Starts the server in `mode` and points the game at it through url.dat.
  void serve(const std::string& mode, const std::string& boards_dir = "") {
    server_ = std::make_unique<score_server>(mode, boards_dir);
    ASSERT_TRUE(server_->up()) << "the stand-in score server did not start";
    point_at(server_->base());
  }
  // Writes url.dat and takes the base and upload prefix from it as start-up does.
  void point_at(const std::string& url_dat) {
    write_text("save/url.dat", url_dat + "\n");
    game_loop& g = loop();
    g.server_base = read_server_base();
    g.upload_prefix = g.server_base + g.rank_path + "save_" + g.server_version + ".cgi?";
  }
  void TearDown() override {
    server_.reset();  // stopped before the kit goes
    menu_fixture::TearDown();
  }

  static rank_entry entry(const char* name, int score, int character, int start, int end,
                          const char* date = "2015/03/07") {
    rank_entry e;
    rank_entry::set_text(e.name, sizeof e.name, name);
    e.run_tally[rank::TALLY_TOTAL] = score;
    e.character = character;
    e.fps = 60;
    e.start_stage = start;
    e.end_stage = end;
    rank_entry::set_text(e.date, sizeof e.date, date);
    rank_entry::set_text(e.version, sizeof e.version, "v1034");
    rank_entry::set_text(e.player_key, sizeof e.player_key, "1a2b3c4d");
    rank_entry::set_text(e.save_key, sizeof e.save_key, "5e6f7a8b");
    return e;
  }

  std::unique_ptr<score_server> server_;
};

// Wall time of a call.
template <class F>
double seconds_of(F&& f) {
  const auto t0 = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}
