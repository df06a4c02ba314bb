// The real program in a real window, from archives alone: title, selects and a stage-1 play.
#include <gtest/gtest.h>

#include <cstdlib>

#include "../support/packed_run.h"

TEST(X11Archive, FromArchivesAloneIntoAPlayInAWindow) {
  ASSERT_NE(std::getenv("DISPLAY"), nullptr);
  const program_run::program_folder folder;
  packed_run::use_archives_only(folder);
  ASSERT_FALSE(std::filesystem::exists(folder.path("data")));
  packed_run::run_road(folder, {}, "packed_window_");
}
