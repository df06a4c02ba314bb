// The score server: one result sent as a GET whose query carries its fields, and one board
// of the world ranking fetched as comma-separated lines. Both run on the main thread and
// block the frame they are made in, bounded by the HTTP layer's time-outs.
#pragma once
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

class game_loop;
struct rank_entry;

// One result on its way to the server, or one row of a downloaded board.
struct net_rank_record {
  int score;
  int fps;
  int character;
  int board;
  int start_stage;
  int end_stage;
  char name[16];
  char date[11];
  char version[6];
  char player_key[17];
  char save_key[17];
  char query[256];

  net_rank_record();
  // Back to the values a row of a board has before any download.
  void reset();
  // Everything but the board from a local ranking entry.
  void fill(const rank_entry& entry);
  // "score&name&character&fps&date&board&start&end&version&player_key&save_key".
  void build_query();
};

namespace net_rank {

constexpr int BOARD_ROWS = 100;
constexpr size_t BOARD_BODY_CAP = 16383;
constexpr size_t UPLOAD_URL_MAX = 511;
constexpr size_t BOARD_URL_MAX = 255;
inline constexpr const char* UPLOAD_AGENT = "score_data_up_down";
inline constexpr const char* BOARD_AGENT = "y6_v100";

// The notices, as Shift-JIS half-width katakana that index the bitmap fonts directly.
// "ｾﾂｿﾞｸｼｯﾊﾟｲ": the connection failed.
inline constexpr const char* NOTICE_CONNECT = "\xBE\xC2\xBF\xDE\xB8\xBC\xAF\xCA\xDF\xB2";
// "ﾌｧｲﾙｵｰﾌﾟﾝｼｯﾊﾟｲ": the address could not be opened.
inline constexpr const char* NOTICE_OPEN = "\xCC\xA7\xB2\xD9\xB5\xB0\xCC\xDF\xDD\xBC\xAF\xCA\xDF\xB2";
constexpr int NOTICE_CONNECT_FRAMES = 60;
constexpr int NOTICE_OPEN_FRAMES = 30;

using board = std::array<net_rank_record, BOARD_ROWS>;

// How a request ended; the notice (if any) has been shown by then.
enum class outcome {
  sent,         // a status line arrived (any status)
  no_session,   // the HTTP client could not start: nothing was sent
  open_failed,  // bad address, refused, unreachable, timed out or redirected nowhere
};

// Bytes that would break the request or shift a field become %XX: space, '&', '#', '%',
// '+', control bytes and bytes 0x80 and above. Everything else goes as it is.
std::string encode_field(std::string_view text);

// Sends the record's query to the loop's upload address. Shows "ｾﾂｿﾞｸｼｯﾊﾟｲ" for 60 frames
// when no client starts, "ﾌｧｲﾙｵｰﾌﾟﾝｼｯﾊﾟｲ" for 30 frames when the address fails.
outcome upload_score(game_loop& loop, net_rank_record record);

// The board code's file suffix ("_h00.log"); null for a code the server has no board for.
const char* board_suffix(int code);
// The board's address, or "" when the server base is unusable or the code unknown.
std::string board_url(const game_loop& loop, int code);

// Parses a board file into the rows, overwriting every one of them: nine fields a row, the
// first eight ended by ',', the ninth by a line feed; numbers as atoi reads them
// (saturated), texts cut to their fields. Stops at the first zero byte.
void parse_board(std::string_view text, net_rank_record* rows, size_t count);

// Resets every row, fetches the board and parses it. On failure shows "ｾﾂｿﾞｸｼｯﾊﾟｲ" for 60
// frames and leaves the reset rows.
outcome download_board(const game_loop& loop, board& rows, int code);

// Each byte of the text and its closing zero as 32 x 32 glyphs across the top left, then a
// frame flip, for `frames` frames.
void show_notice(const char* text, int frames);

}  // namespace net_rank

// Sends a recorded play's result to the score server for the board (the play's hook).
void upload_play_result(game_loop& loop, const rank_entry& entry, int board);
