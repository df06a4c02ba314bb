// The world ranking's board parser on arbitrary server answers, then every row through the
// table line the screen draws.
#include <cstdint>
#include <cstring>
#include <string_view>

#include "ranking/net_rank.h"
#include "ranking/rank_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static net_rank::board rows;
  // The download keeps at most this much of an answer.
  const size_t n = size < net_rank::BOARD_BODY_CAP ? size : net_rank::BOARD_BODY_CAP;
  net_rank::parse_board(std::string_view(reinterpret_cast<const char*>(data), n), rows.data(),
                        rows.size());
  size_t total = 0;
  for (size_t i = 0; i < rows.size(); ++i) {
    const net_rank_record& r = rows[i];
    if (strnlen(r.name, sizeof r.name) == sizeof r.name || strnlen(r.date, sizeof r.date) == sizeof r.date ||
        strnlen(r.version, sizeof r.version) == sizeof r.version)
      __builtin_trap();
    total += rank_table::line(static_cast<int>(i), r.name, r.score, r.character, r.start_stage,
                                  r.end_stage, r.version, r.date)
                 .size();
  }
  return total == 0 ? 1 : 0;
}
