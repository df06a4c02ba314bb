/*
 * Builds one score result, sends it to the score server, and fetches one board of the world
 * ranking. A net_rank_record is filled from a local rank_entry and given its board, and
 * build_query turns it into an escaped query; upload_score then appends that query to the loop's
 * upload prefix and sends it as a GET. download_board resets every row, builds the board's address
 * from the server base, rank path, version and board_suffix, and hands the body to parse_board.
 * Each failure shows a notice for a fixed number of frames before its outcome is returned.
 */
#include "ranking/net_rank.h"

#include <climits>
#include <cstdio>
#include <cstring>

#include "core/bitmap_font.h"
#include "core/frame.h"
#include "core/game_loop.h"
#include "core/game_menu.h"
#include "core/rank_list.h"
#include "core/sprite_sheet.h"
#include "platform/graphics.h"
#include "platform/http.h"
#include "play/play_scene.h"

namespace {

// A zero-terminated copy into a fixed field, cut to fit.
void copy_text(char* field, size_t size, std::string_view text) {
  std::memset(field, 0, size);
  // The cut leaves room for the closing zero: a 10-byte text going into a 6-byte field copies 5
  // bytes, and the memset keeps byte 5 zero.
  const size_t n = text.size() < size - 1 ? text.size() : size - 1;
  if (n > 0) std::memcpy(field, text.data(), n);
}

std::string_view field_text(const char* field, size_t size) {
  // strnlen stops at size, so a field filled to its end with no zero still gives at most size
  // bytes.
  return std::string_view(field, strnlen(field, size));
}

bool web_address(const std::string& url) {
  // rfind from position 0 only tests whether the text starts with the scheme.
  return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

// What atoi reads: blanks, a sign, digits up to the first other byte. Beyond the int range
// the value stops at its end instead of wrapping.
int to_int(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || (s[i] >= '\t' && s[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  long long v = 0;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
    v = v * 10 + (s[i] - '0');
    // The cap at INT_MAX + 1 keeps long digit runs from overflowing and lets the sign still yield
    // INT_MIN exactly. For example, "-99999999999" stops at 2147483648 and negates to -2147483648,
    // while "99999999999" is clamped to INT_MAX below.
    if (v > static_cast<long long>(INT_MAX) + 1) v = static_cast<long long>(INT_MAX) + 1;
  }
  if (negative) v = -v;
  if (v > INT_MAX) v = INT_MAX;
  if (v < INT_MIN) v = INT_MIN;
  return static_cast<int>(v);
}

// The text up to the first `end` byte, which is taken off the front with it; all of what
// is left when there is none.
std::string_view take_field(std::string_view& rest, char end) {
  const size_t at = rest.find(end);
  std::string_view field = rest.substr(0, at);
  // With no end byte the rest becomes empty, so later calls on a short line return empty fields,
  // which to_int reads as 0.
  rest = at == std::string_view::npos ? std::string_view() : rest.substr(at + 1);
  return field;
}

}  // namespace

net_rank_record::net_rank_record() {
  reset();
  // Only the constructor clears the query; reset leaves it as it is.
  std::memset(query, 0, sizeof query);
}

void net_rank_record::reset() {
  score = fps = character = board = start_stage = end_stage = 0;
  copy_text(name, sizeof name, "------");
  copy_text(date, sizeof date, "2013/--/--");
  copy_text(version, sizeof version, "v0099");
  copy_text(player_key, sizeof player_key, "0000000000000000");
  copy_text(save_key, sizeof save_key, "0000000000000000");
}

void net_rank_record::fill(const rank_entry& e) {
  // The score sent is the entry's total. The board is left untouched for the caller to set.
  score = e.total();
  fps = e.fps;
  character = e.character;
  start_stage = e.start_stage;
  end_stage = e.end_stage;
  copy_text(name, sizeof name, field_text(e.name, sizeof e.name));
  copy_text(date, sizeof date, field_text(e.date, sizeof e.date));
  copy_text(version, sizeof version, field_text(e.version, sizeof e.version));
  copy_text(player_key, sizeof player_key, field_text(e.player_key, sizeof e.player_key));
  copy_text(save_key, sizeof save_key, field_text(e.save_key, sizeof e.save_key));
}

void net_rank_record::build_query() {
  using net_rank::encode_field;
  const std::string n = encode_field(field_text(name, sizeof name));
  const std::string d = encode_field(field_text(date, sizeof date));
  const std::string v = encode_field(field_text(version, sizeof version));
  const std::string pk = encode_field(field_text(player_key, sizeof player_key));
  const std::string sk = encode_field(field_text(save_key, sizeof save_key));
  // snprintf returns the length the whole query would have had, so a result at or above 256 means
  // it was cut.
  const int written =
      std::snprintf(query, sizeof query, "%d&%s&%d&%d&%s&%d&%d&%d&%s&%s&%s", score, n.c_str(),
                    character, fps, d.c_str(), board, start_stage, end_stage, v.c_str(),
                    pk.c_str(), sk.c_str());
  // Only texts full of escaped bytes can overflow the field; a cut escape would turn the
  // next bytes into a different character, so the cut goes before it.
  if (written >= static_cast<int>(sizeof query)) {
    size_t len = std::strlen(query);
    // An escape is three bytes and encode_field escapes every literal '%', so any '%' in the query
    // opens an escape. A cut escape therefore leaves '%' as the last or second-last byte, as in
    // "...%4".
    for (size_t back = 1; back <= 2 && back <= len; ++back) {
      if (query[len - back] == '%') {
        query[len - back] = '\0';
        break;
      }
    }
  }
}

namespace net_rank {

std::string encode_field(std::string_view text) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    const unsigned char c = static_cast<unsigned char>(ch);
    // Each escaped byte becomes three characters built from its high and low four bits: for
    // example '&' (0x26) becomes %26 and a space becomes %20.
    if (c <= 0x20 || c == 0x7F || c >= 0x80 || c == '&' || c == '#' || c == '%' || c == '+') {
      out.push_back('%');
      out.push_back(hex[c >> 4]);
      out.push_back(hex[c & 15]);
    } else {
      out.push_back(ch);
    }
  }
  return out;
}

void show_notice(const char* text, int frames) {
  // Every frame draws and flips, so the call holds the main thread for `frames` frames.
  for (int f = 0; f < frames; ++f) {
    set_blend_kind(BLEND_ALPHA, 1.0f);
    pf::set_draw_bright(255, 255, 255);
    game_menu::draw_glyphs_plain(text, 2, 48, 48, 32);
    frame_flip();
  }
}

namespace {

// The board download's notice: the small font from the top left.
void show_board_notice() {
  for (int f = 0; f < NOTICE_CONNECT_FRAMES; ++f) {
    set_blend_kind(BLEND_ALPHA, 1.0f);
    pf::set_draw_bright(255, 255, 255);
    draw_bitmap_text(16, 16, NOTICE_CONNECT, 5);
    frame_flip();
  }
}

}  // namespace

outcome upload_score(game_loop& loop, net_rank_record record) {
  // An unusable url.dat leaves the prefix without a web address: nothing is sent.
  record.query[sizeof record.query - 1] = '\0';
  const std::string url = loop.upload_prefix + record.query;
  // The length limit applies to the whole address, prefix included.
  if (loop.server_base.empty() || !web_address(url) || url.size() > UPLOAD_URL_MAX) {
    show_notice(NOTICE_OPEN, NOTICE_OPEN_FRAMES);
    return outcome::open_failed;
  }
  pf::HttpRequest req;
  req.url = url;
  req.user_agent = UPLOAD_AGENT;
  req.max_body = 0;
  const pf::HttpResult r = pf::http_get(req);
  // The session is checked first: with no client the address was never tried, which gets the other
  // notice.
  if (!r.session_ok) {
    show_notice(NOTICE_CONNECT, NOTICE_CONNECT_FRAMES);
    return outcome::no_session;
  }
  if (!r.url_ok) {
    show_notice(NOTICE_OPEN, NOTICE_OPEN_FRAMES);
    return outcome::open_failed;
  }
  // Any status line counts as sent; the response itself is not examined.
  return outcome::sent;
}

const char* board_suffix(int code) {
  static const char* const suffixes[12] = {"_h00.log",  "_h01.log",  "_h02.log",  "_h03.log",
                                           "_h04.log",  "_h05.log",  "_st01.log", "_st02.log",
                                           "_st03.log", "_st04.log", "_st05.log", "_st06.log"};
  // A code outside 0..11 gives null, which board_url turns into an empty address.
  return code >= 0 && code < 12 ? suffixes[code] : nullptr;
}

std::string board_url(const game_loop& loop, int code) {
  const char* suffix = board_suffix(code);
  if (!suffix || loop.server_base.empty()) return "";
  // The parts are joined with no separator added; code 6, for example, ends the address with
  // "_st01.log".
  std::string url = loop.server_base + loop.rank_path + loop.server_version + suffix;
  if (!web_address(url) || url.size() > BOARD_URL_MAX) return "";
  return url;
}

void parse_board(std::string_view text, net_rank_record* rows, size_t count) {
  text = text.substr(0, text.find('\0'));
  // Every one of the count rows is overwritten: once the text runs out, later rows get empty texts
  // and zero numbers.
  for (size_t r = 0; r < count; ++r) {
    std::string_view f[9];
    for (int i = 0; i < 8; ++i) f[i] = take_field(text, ',');
    f[8] = take_field(text, '\n');
    net_rank_record& row = rows[r];
    row.score = to_int(f[0]);
    copy_text(row.name, sizeof row.name, f[1]);
    row.character = to_int(f[2]);
    row.fps = to_int(f[3]);
    copy_text(row.date, sizeof row.date, f[4]);
    row.board = to_int(f[5]);
    row.start_stage = to_int(f[6]);
    row.end_stage = to_int(f[7]);
    copy_text(row.version, sizeof row.version, f[8]);
  }
}

outcome download_board(const game_loop& loop, board& rows, int code) {
  // The rows are reset before the address is built, so every failure leaves default rows instead
  // of the previous board.
  for (net_rank_record& r : rows) r.reset();
  const std::string url = board_url(loop, code);
  if (url.empty()) {
    show_board_notice();
    return outcome::open_failed;
  }
  pf::HttpRequest req;
  req.url = url;
  req.user_agent = BOARD_AGENT;
  req.max_body = BOARD_BODY_CAP;
  const pf::HttpResult r = pf::http_get(req);
  // Both failures show the same board notice; only the outcome tells them apart.
  if (!r.session_ok || !r.url_ok) {
    show_board_notice();
    return r.session_ok ? outcome::open_failed : outcome::no_session;
  }
  // The body is parsed for any status line that arrived.
  parse_board(r.body, rows.data(), rows.size());
  return outcome::sent;
}

}  // namespace net_rank

void upload_play_result(game_loop& loop, const rank_entry& entry, int board) {
  // A fresh record starts with a zeroed query. The board must be set before build_query, because
  // build_query reads it.
  net_rank_record record;
  record.fill(entry);
  record.board = board;
  record.build_query();
  // The outcome is dropped here, since upload_score has already shown any notice.
  net_rank::upload_score(loop, record);
}

