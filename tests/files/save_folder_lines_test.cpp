// The line a write back into the save folder the run holds makes, in the player's words: what went
// in, and what could not, by reason. A write back where nothing went in says so, and never that it
// wrote back.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/save_folder_words.h"
#include "platform/files.h"

namespace {

// Directory put into `news.dir` for every row and spliced into each expected line.
const char* const WRITE_BACK_DIR = "/home/player/.local/share/taliverne/save";
// Appears only in the expected lines where at least one file went in; the rows where every file
// failed end without it.
const char* const AFRESH_END = " (to start afresh, remove it while the game is not running)";
// Two failures with this same reason share one clause ("config.dat and equip.dat: ..."), while two
// different reasons give one clause per file joined by "; ".
const char* const DISK_FULL = "No space left on device";
const char* const WRITE_REFUSED = "Permission denied";

TEST(SaveFolderLines, AWriteBackSaysWhatWentInAndWhatCouldNot) {
  // With `every_file` true the line says "every save file it holds" and does not name the `lacked`
  // files; otherwise those files are named and joined with "and".
  const struct {
    const char* name;
    bool every_file;
    std::vector<std::string> lacked;
    std::vector<std::pair<std::string, std::string>> failed;
    std::string line;
  } rows[] = {
      {"every file written", true, {"config.dat", "equip.dat"}, {},
       std::string("taliverne: this run wrote back into the save folder ") + WRITE_BACK_DIR + " every save file it holds" +
           AFRESH_END + "\n"},
      {"some written, one failed", false, {"equip.dat", "input.dat"}, {{"config.dat", DISK_FULL}},
       std::string("taliverne: this run wrote back into the save folder ") + WRITE_BACK_DIR +
           " the save files it holds that the folder lacked: equip.dat and input.dat; it could not write back "
           "config.dat: " + DISK_FULL + ", and tries again at each save" + AFRESH_END + "\n"},
      {"every file failed", false, {}, {{"equip.dat", DISK_FULL}, {"config.dat", DISK_FULL}},
       std::string("taliverne: this run could not write back into the save folder ") + WRITE_BACK_DIR +
           " config.dat and equip.dat: " + DISK_FULL + ", and tries again at each save\n"},
      {"every file failed, for two reasons", false, {}, {{"equip.dat", DISK_FULL}, {"config.dat", WRITE_REFUSED}},
       std::string("taliverne: this run could not write back into the save folder ") + WRITE_BACK_DIR + " equip.dat: " + DISK_FULL +
           "; config.dat: " + WRITE_REFUSED + ", and tries again at each save\n"},
      {"nothing to write", false, {}, {}, ""},
  };
  // The expected line names config.dat before equip.dat although the row lists equip.dat first, so
  // the order of `failed` is not the order of the words.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    pf::save_folder_news news;
    news.what = pf::save_folder_news::event::wrote_back;
    news.dir = WRITE_BACK_DIR;
    news.every_file = row.every_file;
    news.lacked = row.lacked;
    news.failed = row.failed;
    // `any_failed` is derived from `failed` so the two never disagree; the empty row then expects
    // an empty string, which is how a write back with nothing in it never claims to have written.
    news.any_failed = !row.failed.empty();
    EXPECT_EQ(save_folder_line(news), row.line);
  }
}

}  // namespace
