// Local high-score lists: 256 results per game mode or score-attack stage, one file each
// under save\.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace rank {

constexpr int ENTRY_COUNT = 256;
constexpr int ENTRY_BYTES = 520;
constexpr int TALLY_INTS = 12;
constexpr int STAGE_TALLIES = 8;
constexpr int TALLY_TOTAL = 7;  // slot of the total in a score_tally

}  // namespace rank

// One local ranking record (520 bytes in the file).
struct rank_entry {
  char name[16];
  int fps;
  int character;
  int time_ms;
  int start_stage;
  int end_stage;
  int run_tally[rank::TALLY_INTS];  // slot 7 is the ranking score
  int stage_tallies[rank::STAGE_TALLIES][rank::TALLY_INTS];
  char date[11];
  char version[6];
  char player_key[17];
  char save_key[17];

  rank_entry();
  void reset();
  int total() const { return run_tally[rank::TALLY_TOTAL]; }

  // Fixed-size text fields are always NUL-terminated; these copy at most what fits.
  static void set_text(char* field, size_t size, const std::string& text);
  std::string name_text() const;

  void to_bytes(uint8_t out[rank::ENTRY_BYTES]) const;
  // False when a text field has no terminating NUL (a damaged record).
  bool from_bytes(const uint8_t in[rank::ENTRY_BYTES]);
};

class rank_list {
 public:
  rank_list();

  // Loads save\<name>. Where the run read the file whole before, one that cannot be read, or is
  // missing or damaged, gives the list last read from it or written to it in this run (a missing
  // or damaged one is written again from it). Otherwise a missing or damaged file gives default
  // entries, written at once, and one that cannot be read gives them and is held for the run.
  // A damaged one is first kept as <name>.bad. Returns false when the list was reset.
  bool read(const std::string& name);
  // Saves save\<name>; false when it could not be written. The run holds the list either way (a
  // save folder it has again gets it), but for a list held for the run.
  bool write(const std::string& name) const;
  // Inserts a result (dated today) when it reaches the last entry's total, then saves.
  // Returns the position it took, or -1 when it was too low.
  int insert(const std::string& name, const rank_entry& entry);
  void clear();

  int checksum() const;

  std::vector<rank_entry> entries;

  // The file's bytes: 256 records and the checksum text.
  std::vector<uint8_t> to_file() const;
  // False when the bytes are not a valid list (size, texts or checksum).
  bool from_file(const std::vector<uint8_t>& bytes);
};

// Checksum of 256 entries as the list file stores it.
int rank_list_checksum(const std::vector<rank_entry>& entries);

// A list file name is one plain file name inside save\ ("rank_list_easy.dat").
bool rank_file_name_ok(const std::string& name);

// The list file is held as it is for the run (it could not be read at its first read, or it
// is damaged and no copy of it could be kept): no write of it can work before the next start.
bool rank_list_held(const std::string& name);
