/*
 * Tests the online ranking. It checks net_rank_record building its upload query, parse_board
 * turning server text into a board of 100 rows, and rank_table::line formatting one table line.
 * With ranking_fixture it drives upload_score, download_board, game_main::record_run and the
 * ranking_net screen against a local server that serve() starts in a named mode, with point_at()
 * supplying another url.dat line. Uploads and downloads report sent or open_failed. After a failed
 * download the board keeps the placeholder rows a fresh record holds, and the screen still scrolls
 * them.
 */
#include <gtest/gtest.h>

#include <climits>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/config_files.h"
#include "core/lang_text.h"
#include "play_state/game_main.h"
#include "play_state/score.h"
#include "ranking/rank_table.h"
#include "ranking/ranking_net.h"
#include "ranking_fixture.h"

namespace {

// The path and '?' that each upload target starts with before its query.
const std::string UPLOAD_PATH = "/game/orbelline_01/rank/save_v0100.cgi?";

// Only name, score and board vary between calls, so expected queries differ only in those fields;
// snprintf cuts a name longer than the buffer.
net_rank_record record_of(const char* name, int score, int board) {
  net_rank_record r;
  std::snprintf(r.name, sizeof r.name, "%s", name);
  r.score = score;
  r.character = 2;
  r.fps = 60;
  std::snprintf(r.date, sizeof r.date, "%s", "2015/03/07");
  r.board = board;
  r.start_stage = 1;
  r.end_stage = 99;
  std::snprintf(r.version, sizeof r.version, "%s", "v1034");
  std::snprintf(r.player_key, sizeof r.player_key, "%s", "1a2b3c4d");
  std::snprintf(r.save_key, sizeof r.save_key, "%s", "5e6f7a8b");
  return r;
}

TEST(NetRankRecord, QueryCarriesTheFieldsInOrderWithOnlyBreakingBytesEscaped) {
  struct {
    const char* what;
    net_rank_record record;
    std::string query;
  } cases[] = {
      {"a cleared run", record_of("ABC", 123456, 0),
       "123456&ABC&2&60&2015/03/07&0&1&99&v1034&1a2b3c4d&5e6f7a8b"},
      {"a fresh record", net_rank_record(),
       "0&------&0&0&2013/--/--&0&0&0&v0099&0000000000000000&0000000000000000"},
      {"question mark and equals sign", record_of("A?B=C", 5, 6),
       "5&A?B=C&2&60&2015/03/07&6&1&99&v1034&1a2b3c4d&5e6f7a8b"},
      {"bytes that shift fields", record_of("A B&C#D%E+F", 7, 11),
       "7&A%20B%26C%23D%25E%2BF&2&60&2015/03/07&11&1&99&v1034&1a2b3c4d&5e6f7a8b"},
      {"control and high bytes", record_of("\x01\x7f\xb1\r\n", -3, 2),
       "-3&%01%7F%B1%0D%0A&2&60&2015/03/07&2&1&99&v1034&1a2b3c4d&5e6f7a8b"},
  };
  for (auto& c : cases) {
    c.record.build_query();
    EXPECT_EQ(std::string(c.record.query), c.query) << c.what;
  }
}

TEST(NetRankRecord, FillCopiesTheEntryButNotTheBoard) {
  // fill copies the name, the TALLY_TOTAL as score, fps, character, stages, date and player key,
  // but leaves the board as it was.
  rank_entry e;
  rank_entry::set_text(e.name, sizeof e.name, "FIFTEEN_CHARS_X");
  e.run_tally[rank::TALLY_TOTAL] = 777;
  e.fps = 59;
  e.character = 4;
  e.start_stage = 7;
  e.end_stage = 99;
  net_rank_record r;
  r.board = 9;
  r.fill(e);
  EXPECT_EQ(r.score, 777);
  EXPECT_EQ(r.fps, 59);
  EXPECT_EQ(r.character, 4);
  EXPECT_EQ(r.start_stage, 7);
  EXPECT_EQ(r.end_stage, 99);
  EXPECT_EQ(r.board, 9);
  EXPECT_STREQ(r.name, "FIFTEEN_CHARS_X");
  EXPECT_STREQ(r.date, e.date);
  EXPECT_STREQ(r.player_key, e.player_key);
}

TEST(NetRankRecord, AQueryFullOfEscapesIsCutBeforeAnEscapeNeverInside) {
  // Every field is filled with bytes that each need escaping, and numbers with INT_MIN, so the
  // query outgrows its buffer.
  net_rank_record r = record_of("", INT_MIN, INT_MIN);
  std::memset(r.name, '\x80', 15);
  std::memset(r.date, '#', 10);
  std::memset(r.version, ' ', 5);
  std::memset(r.player_key, '\xff', 16);
  std::memset(r.save_key, '%', 16);
  r.character = r.fps = r.start_stage = r.end_stage = INT_MIN;
  r.build_query();
  // strnlen keeps the read inside the buffer even if no terminator were written.
  const std::string q(r.query, strnlen(r.query, sizeof r.query));
  ASSERT_LT(q.size(), sizeof r.query);
  EXPECT_GT(q.size(), 240u);
  const size_t last = q.rfind('%');
  ASSERT_NE(last, std::string::npos);
  // A '%' exactly three characters from the end means the last escape is complete.
  EXPECT_EQ(q.size() - last, 3u) << "the text ends inside an escape: " << q;
}

TEST(BoardParser, RowsFromTextAsTheFieldsFall) {
  net_rank::board rows;
  struct {
    const char* what;
    std::string text;
    // names_scores checks only the leading rows; version0 is row 0's version text.
    std::vector<std::pair<std::string, int>> names_scores;  // of the first rows
    std::string version0;
  } cases[] = {
      {"two rows",
       "5000,AAA,2,60,2015/03/07,0,1,99,v1034\n4000,BBB,3,59,2015/03/08,0,2,4,v1034\n",
       {{"AAA", 5000}, {"BBB", 4000}, {"", 0}},
       "v1034"},
      {"carriage return cut off by the version's width", "1,A,0,0,d,0,0,0,v1034\r\n",
       {{"A", 1}}, "v1034"},
      {"carriage return kept by a short version", "1,A,0,0,d,0,0,0,v1\r\n", {{"A", 1}}, "v1\r"},
      {"a line short of a field shifts the next row", "1,A,0,0,d,0,0,v1\n2,B,0,0,d,0,0,0,v2\n",
       {{"A", 1}, {"", 0}}, "B,0,0"},
      {"empty", "", {{"", 0}, {"", 0}}, ""},
      {"a zero byte ends the text", std::string("9,Z,0,0,d,0,0,0,v\n8,Y", 22) + '\0' + "7,X\n",
       {{"Z", 9}, {"Y", 8}, {"", 0}}, "v"},
      {"numbers as atoi reads them, saturated",
       "99999999999999,N, 12x,-7,d,+3,-99999999999,08,v\n", {{"N", INT_MAX}}, "v"},
  };
  for (auto& c : cases) {
    // Scores are preset to -1 so the check on row 99 shows that rows the text never reaches are
    // also written.
    for (auto& r : rows) r.score = -1;
    net_rank::parse_board(c.text, rows.data(), rows.size());
    for (size_t i = 0; i < c.names_scores.size(); ++i) {
      EXPECT_EQ(std::string(rows[i].name), c.names_scores[i].first) << c.what << " row " << i;
      EXPECT_EQ(rows[i].score, c.names_scores[i].second) << c.what << " row " << i;
    }
    EXPECT_EQ(std::string(rows[0].version), c.version0) << c.what;
    EXPECT_EQ(rows[99].score, 0) << c.what << ": every row is overwritten";
  }
  // Numbers parse as atoi would, saturating: leading space and trailing letters are ignored, "+3"
  // gives 3 and out-of-range values become INT_MAX or INT_MIN.
  net_rank::parse_board("99999999999999,N, 12x,-7,d,+3,-99999999999,08,v\n", rows.data(), rows.size());
  EXPECT_EQ(rows[0].character, 12);
  EXPECT_EQ(rows[0].fps, -7);
  EXPECT_EQ(rows[0].board, 3);
  EXPECT_EQ(rows[0].start_stage, INT_MIN);
  EXPECT_EQ(rows[0].end_stage, 8);
}

TEST(BoardParser, TableLinesShowTheStageAsClearedOrFromTo) {
  // Rank index 0 prints as 1, the character name is right-aligned in 11 columns, and end stage 99
  // shows as -ALL.
  EXPECT_EQ(rank_table::line(0, "AAA", 5000, 2, 1, 99, "v1034", "2015/03/07"),
            "  1 AAA                    5000 " + std::string(11 - character_type_name(2).size(), ' ') +
                character_type_name(2) + "    1 -ALL   v1034   2015/03/07");
  const std::string second = rank_table::line(1, "BBB", 4000, 3, 2, 4, "v1034", "2015/03/08");
  // Any other end stage shows as "start -  end".
  EXPECT_NE(second.find("    2 -  4 "), std::string::npos) << second;
  // Absurd values widen the line but never overflow it.
  const std::string wide =
      rank_table::line(99, "NNNNNNNNNNNNNNN", INT_MIN, INT_MAX, INT_MIN, INT_MIN, "vvvvv", "dddddddddd");
  EXPECT_NE(wide.find("-2147483648 - -2147483648"), std::string::npos) << wide;
  // With character INT_MAX the line holds ***.
  EXPECT_NE(wide.find("***"), std::string::npos);
}

class NetRank : public ranking_fixture {
 protected:
  // The screen starts fully shown: its first pass already takes keys.
  void open_net(ranking_net& screen) {
    // init() loads the board; one frame must leave the fade at 1, fully shown.
    screen.context = &loop();
    screen.init();
    frame(screen);
    ASSERT_EQ(screen.fade_state, 1);
  }
};

TEST_F(NetRank, EveryNameTheGridAllowsArrivesAsItIs) {
  serve("normal");
  const std::string grid = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ:;<=>?@_";
  std::vector<std::string> names;
  // Cuts the 44 grid characters into names of 15, 15 and 14, then adds a one-letter name.
  for (size_t at = 0; at < grid.size(); at += 15) names.push_back(grid.substr(at, 15));
  names.push_back("A");
  int score = 1000;
  for (const std::string& name : names) {
    // Scores count down so the server's ordering is known in advance.
    net_rank_record r = record_of(name.c_str(), score--, 0);
    r.build_query();
    EXPECT_EQ(net_rank::upload_score(loop(), r), net_rank::outcome::sent) << name;
  }
  const auto got = server_->uploads();
  ASSERT_EQ(got.size(), names.size());
  score = 1000;
  for (size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(got[i].agent, "score_data_up_down");
    // The grid characters arrive unescaped in the target.
    EXPECT_EQ(got[i].target, UPLOAD_PATH + std::to_string(score--) + "&" + names[i] +
                                 "&2&60&2015/03/07&0&1&99&v1034&1a2b3c4d&5e6f7a8b");
  }
  // The world ranking then lists them as the server keeps them.
  net_rank::board rows;
  ASSERT_EQ(net_rank::download_board(loop(), rows, 0), net_rank::outcome::sent);
  for (size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(std::string(rows[i].name), names[i]);
    EXPECT_EQ(rows[i].score, 1000 - static_cast<int>(i));
    EXPECT_EQ(rows[i].end_stage, 99);
    EXPECT_STREQ(rows[i].version, "v1034");
  }
  // The row after the last upload is empty.
  EXPECT_EQ(rows[names.size()].score, 0);
}

TEST_F(NetRank, TheEndOfARecordedPlaySendsItsResultWhenTheConfigurationAllows) {
  struct {
    const char* what;
    // net_ranking is the config switch; best_before goes into the local list; board is the board
    // number expected in the query.
    int net_ranking;
    int debug_mode;
    int best_before;  // the list's best before the run (0: a fresh list)
    int game_mode;
    int sc_stage;
    bool sent;
    int board;
  } cases[] = {
      {"Very Hard", 1, 0, 0, 2, 0, true, 0},
      {"score attack stage 3", 1, 0, 0, 8, 2, true, 8},
      {"Extra Genocide", 1, 0, 0, 6, 0, true, 4},
      {"net ranking off", 0, 0, 0, 2, 0, false, 0},
      {"debug mode", 1, 1, 0, 2, 0, false, 0},
      {"below the local best", 1, 0, 1 << 30, 2, 0, false, 0},
  };
  serve("normal");
  size_t before = 0;
  for (const auto& c : cases) {
    game_loop& g = loop();
    g.save_data.config[CONFIG_NET_RANKING] = c.net_ranking;
    g.debug_mode = c.debug_mode;
    g.game_mode = c.game_mode;
    g.sc_stage = c.sc_stage;
    g.sel_stage = 1;
    g.sel_loop = 0;
    g.loop_number = 0;
    g.ending_reached = 0;
    g.replay_playing = 0;
    g.character = 2;
    g.play_fps = 60;
    g.player_key = "1a2b3c4d";
    g.save_data.save_key = "5e6f7a8b";
    std::strcpy(g.save_data.player_name, "ABC");
    rank_list list;
    // Writes the local list so a best of 1 << 30, which this run cannot reach, blocks the upload.
    list.entries[0] = entry("BEST", c.best_before, 0, 1, 1);
    ASSERT_TRUE(list.write(rank_list_file(c.game_mode, c.sc_stage)));

    game_main play;
    play.context = &g;
    play.stage = 3;
    play.run_tally.v[SCORE_ENEMY] = 4321;
    next_scene = SCENE_GAME_OVER;
    // Recording the run decides whether to upload from the config, debug mode and the local best.
    play.record_run();

    const auto got = server_->uploads();
    ASSERT_EQ(got.size(), before + (c.sent ? 1 : 0)) << c.what;
    // before keeps the upload count, as the server keeps uploads across cases.
    if (!c.sent) continue;
    before = got.size();
    // The run is dated from local time in the same yyyy/mm/dd form.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char date[48];
    std::snprintf(date, sizeof date, "%04d/%02d/%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday);
    // Start stage comes from sel_stage (1) and end stage from play.stage (3).
    EXPECT_EQ(got.back().target, UPLOAD_PATH + std::to_string(g.current_result.total()) + "&ABC&2&60&" +
                                     date + "&" + std::to_string(c.board) +
                                     "&1&3&v1034&1a2b3c4d&5e6f7a8b")
        << c.what;
    EXPECT_GT(g.current_result.total(), 0);
  }
}

// What each kind of server failure leaves: the upload's and the download's outcome, and
// the first rows of the board.
struct misbehaviour {
  const char* mode;
  const char* url_dat;  // null: the server's own base
  net_rank::outcome upload;
  net_rank::outcome download;
  const char* row0_name;
  int row0_score;
  int filled_rows;  // rows with a non-empty name after the download
};

// Names each case in test output by mode, and by whether another url.dat base is used.
void PrintTo(const misbehaviour& m, std::ostream* os) {
  *os << m.mode << (m.url_dat ? " behind another url.dat" : "");
}

class ServerMisbehaviour : public ranking_fixture,
                           public ::testing::WithParamInterface<misbehaviour> {};

TEST_P(ServerMisbehaviour, EndsInTheNoticeOrAParsedBoardWithinTheTimeOuts) {
  // Both the upload and the screen's download must finish within seven seconds whatever the server
  // does.
  const misbehaviour& m = GetParam();
  serve(m.mode);
  if (m.url_dat) point_at(m.url_dat);

  net_rank_record r = record_of("ABC", 100, 0);
  r.build_query();
  net_rank::outcome up{};
  EXPECT_LT(seconds_of([&] { up = net_rank::upload_score(loop(), r); }), 7.0);
  EXPECT_EQ(up, m.upload);

  ranking_net screen;
  screen.context = &loop();
  EXPECT_LT(seconds_of([&] { screen.init(); }), 7.0);
  // The screen's init() performed the download whose rows are checked here.
  const net_rank::board& rows = screen.board_records;
  EXPECT_EQ(std::string(rows[0].name), m.row0_name);
  EXPECT_EQ(rows[0].score, m.row0_score);
  int filled = 0;
  for (const net_rank_record& row : rows) filled += row.name[0] != '\0';
  EXPECT_EQ(filled, m.filled_rows);
  for (const net_rank_record& row : rows) {
    // Each text field keeps its terminator inside its buffer, even for long names or a huge body.
    EXPECT_LT(strnlen(row.name, sizeof row.name), sizeof row.name);
    EXPECT_LT(strnlen(row.date, sizeof row.date), sizeof row.date);
    EXPECT_LT(strnlen(row.version, sizeof row.version), sizeof row.version);
  }
  // The table draws whatever arrived; scroll it to the end and back.
  for (int i = 0; i < 8; ++i) frame(screen);
  // 150 held DOWN frames reach the last row, 99, however many rows are filled.
  for (int i = 0; i < 150; ++i) frame(screen, {pf::key::DOWN});
  EXPECT_EQ(screen.cursor, 99);
  if (m.download == net_rank::outcome::sent) {
    EXPECT_EQ(net_rank::download_board(loop(), screen.board_records, 0), net_rank::outcome::sent);
  } else {
    EXPECT_NE(net_rank::download_board(loop(), screen.board_records, 0), net_rank::outcome::sent);
    EXPECT_STREQ(rows[0].name, "------");
    EXPECT_STREQ(rows[99].date, "2013/--/--");
  }
}

using net_rank::outcome;
// Refused or silent connections, redirects and bases with another scheme or control bytes give
// open_failed and 100 placeholder rows; the other modes are parsed as far as their text allows.
const misbehaviour MISBEHAVIOURS[] = {
    {"normal", nullptr, outcome::sent, outcome::sent, "ABC", 100, 1},
    {"refuse", nullptr, outcome::open_failed, outcome::open_failed, "------", 0, 100},
    {"silent", nullptr, outcome::open_failed, outcome::open_failed, "------", 0, 100},
    {"status_stall", nullptr, outcome::sent, outcome::sent, "", 0, 0},
    {"no_line_ends", nullptr, outcome::sent, outcome::sent, "NOLF0", 9000, 1},
    {"absurd_numbers", nullptr, outcome::sent, outcome::sent, "HUGE", INT_MAX, 5},
    {"long_names", nullptr, outcome::sent, outcome::sent, "NNNNNNNNNNNNNNN", 5000, 3},
    {"many_rows", nullptr, outcome::sent, outcome::sent, "ROW0", 100000, 100},
    {"huge_body", nullptr, outcome::sent, outcome::sent, "BIG", 7777, 100},
    {"redirect_file", nullptr, outcome::open_failed, outcome::open_failed, "------", 0, 100},
    {"redirect_ftp", nullptr, outcome::open_failed, outcome::open_failed, "------", 0, 100},
    {"normal", "ftp://127.0.0.1/", outcome::open_failed, outcome::open_failed, "------", 0, 100},
    {"normal", "file:///etc/", outcome::open_failed, outcome::open_failed, "------", 0, 100},
    {"normal", "http://127.0.0.1\x01:1/", outcome::open_failed, outcome::open_failed, "------", 0, 100},
    {"normal", "http://127.0.0.1/\x1b[2J/", outcome::open_failed, outcome::open_failed, "------", 0, 100},
};

std::string misbehaviour_name(const ::testing::TestParamInfo<misbehaviour>& info) {
  // The case index keeps names unique, and characters other than letters and digits become '_' to
  // suit the test name rules.
  std::string n = std::string(info.param.mode) + "_" + std::to_string(info.index);
  for (char& c : n)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return n;
}

INSTANTIATE_TEST_SUITE_P(Modes, ServerMisbehaviour, ::testing::ValuesIn(MISBEHAVIOURS),
                         misbehaviour_name);

TEST_F(NetRank, AnUnusableUrlFileSendsNothingAtAll) {
  serve("normal");
  const std::string port = std::to_string(server_->port());
  // Lines longer than the base may be: cut, they would name a path the player never wrote.
  std::string too_long = server_->base();
  while (too_long.size() < 256) too_long += "d/";
  too_long.resize(255);
  too_long.back() = '/';
  // Another scheme, a control byte, no scheme and lines of 255 or more characters all leave
  // server_base empty.
  for (const std::string& bad : {"ftp://127.0.0.1:" + port + "/", "HTTP-ish://127.0.0.1:" + port + "/",
                                 "http://127.0.0.1:" + port + "/\x01/", "127.0.0.1:" + port + "/", too_long,
                                 too_long + std::string(700, 'x') + "/"}) {
    point_at(bad);
    EXPECT_EQ(loop().server_base, "") << bad;
    net_rank_record r = record_of("ABC", 1, 0);
    r.build_query();
    EXPECT_EQ(net_rank::upload_score(loop(), r), net_rank::outcome::open_failed);
    net_rank::board rows;
    EXPECT_EQ(net_rank::download_board(loop(), rows, 0), net_rank::outcome::open_failed);
  }
  // Nothing reached the server for any of these lines.
  EXPECT_TRUE(server_->requests().empty());
  EXPECT_TRUE(server_->uploads().empty());
}

TEST_F(NetRank, TheWorldRankingShowsTheBoardTheServerSentAndSwitchesBoards) {
  // Board files the server answers from, one per board, each found by its file name.
  const std::string boards = dir_ + "/boards";
  std::filesystem::create_directories(boards);
  std::ofstream(boards + "/v0100_h00.log", std::ios::binary)
      << "5000,AAA,2,60,2015/03/07,0,1,99,v1034\n4000,BBB,3,59,2015/03/08,0,2,4,v1034\n";
  std::ofstream(boards + "/v0100_st06.log", std::ios::binary) << "321,SIX,1,58,2016/01/02,11,6,6,v1\n";
  std::ofstream(boards + "/v0100_h01.log", std::ios::binary) << "42,GEN,0,60,2016/01/02,1,1,3,v1\n";
  serve("normal", boards);

  ranking_net screen;
  open_net(screen);
  const net_rank::board& rows = screen.board_records;
  EXPECT_STREQ(rows[0].name, "AAA");
  EXPECT_EQ(rows[0].score, 5000);
  EXPECT_EQ(rows[0].character, 2);
  EXPECT_EQ(rows[0].fps, 60);
  EXPECT_STREQ(rows[0].date, "2015/03/07");
  EXPECT_EQ(rows[0].start_stage, 1);
  EXPECT_EQ(rows[0].end_stage, 99);
  EXPECT_STREQ(rows[1].name, "BBB");
  EXPECT_EQ(rows[1].end_stage, 4);
  EXPECT_STREQ(rows[2].name, "");
  EXPECT_EQ(rows[2].score, 0);

  // Down twice, then left: the last board, with the highlighted row kept.
  press(screen, pf::key::DOWN);
  press(screen, pf::key::DOWN);
  ASSERT_EQ(screen.cursor, 2);
  // LEFT from column 0 wraps to column 9; the cursor row stays and the scroll returns to 0.
  press(screen, pf::key::LEFT);
  EXPECT_EQ(screen.column, 9);
  EXPECT_STREQ(rows[0].name, "SIX");
  EXPECT_EQ(screen.cursor, 2);
  EXPECT_EQ(screen.scroll_pos, 0.0f);
  press(screen, pf::key::RIGHT);  // wraps to Very Hard
  EXPECT_EQ(screen.column, 0);
  EXPECT_STREQ(rows[0].name, "AAA");
  press(screen, pf::key::RIGHT);
  EXPECT_EQ(screen.column, 1);
  EXPECT_STREQ(rows[0].name, "GEN");
  press(screen, pf::key::RIGHT);  // MHN Hard: the server has none, its answer is parsed anyway
  EXPECT_EQ(screen.column, 2);
  EXPECT_EQ(rows[0].score, 0);
  EXPECT_STREQ(rows[1].name, "");

  // A play button leads back to the title after the fade-out.
  frame(screen, {pf::key::Z});
  // A play button starts the fade-out towards the title; it must end within 11 more frames.
  EXPECT_EQ(screen.fade_state, 2);
  EXPECT_EQ(next_scene, SCENE_TITLE);
  int n = 0;
  while (frame(screen) && n < 30) ++n;
  EXPECT_LE(n, 11);
}

TEST_F(NetRank, HeldDownMovesOneRowThenRepeatsAndStopsAtTheLastRow) {
  serve("normal");
  ranking_net screen;
  open_net(screen);
  // The first held frame moves one row; nine more held frames do not, and the eleventh moves
  // again.
  frame(screen, {pf::key::DOWN});
  EXPECT_EQ(screen.cursor, 1);
  for (int i = 0; i < 9; ++i) frame(screen, {pf::key::DOWN});
  EXPECT_EQ(screen.cursor, 1) << "no repeat before the hold passes ten frames";
  frame(screen, {pf::key::DOWN});
  EXPECT_EQ(screen.cursor, 2);
  for (int i = 0; i < 200; ++i) frame(screen, {pf::key::DOWN});
  // The repeat stops at row 99 and never changes the column.
  EXPECT_EQ(screen.cursor, 99);
  EXPECT_EQ(screen.column, 0);
}

}  // namespace

namespace {

TEST_F(NetRank, AddressesTooLongForTheirBuffersAreNotSentCut) {
  serve("normal");
  // A base of the longest line url.dat holds, on the stand-in server.
  std::string base = server_->base();
  while (base.size() < 252) base += "d/";
  // A base of 254 characters is the longest that point_at accepts, unlike the 255-character line
  // in the test above.
  base.resize(253);
  base += "/";
  point_at(base);
  ASSERT_EQ(loop().server_base, base);

  net_rank_record fits = record_of("ABC", 1, 0);
  fits.build_query();
  EXPECT_EQ(net_rank::upload_score(loop(), fits), net_rank::outcome::sent);
  // Fifteen spaces and fields of escaped bytes make the query too long to join the long base
  // within UPLOAD_URL_MAX.
  net_rank_record escaped = record_of("               ", 2, 0);
  std::memset(escaped.player_key, '%', 16);
  std::memset(escaped.save_key, '#', 16);
  std::memset(escaped.date, '+', 10);
  std::memset(escaped.version, '&', 5);
  escaped.fps = escaped.character = escaped.start_stage = escaped.end_stage = INT_MIN;
  escaped.build_query();
  ASSERT_GT(loop().upload_prefix.size() + std::strlen(escaped.query), net_rank::UPLOAD_URL_MAX);
  // The overlong address is refused rather than sent cut, so only the first upload arrived.
  EXPECT_EQ(net_rank::upload_score(loop(), escaped), net_rank::outcome::open_failed);
  ASSERT_EQ(server_->uploads().size(), 1u);
  EXPECT_NE(server_->uploads()[0].target.find("&ABC&"), std::string::npos);

  net_rank::board rows;
  EXPECT_EQ(net_rank::download_board(loop(), rows, 0), net_rank::outcome::open_failed);
  EXPECT_STREQ(rows[0].name, "------");
  // The only request is the earlier upload: the board address, too long for its buffer, was not
  // sent.
  EXPECT_EQ(server_->requests().size(), 1u) << "the cut board address went out";
}

}  // namespace
