// A program whose second of three tests ends the process with status 0, as code under test
// does through pf::exit_program where no fixture installed an exit hook. The exit check every
// test program links (support/exit_check.cpp) must fail it, naming that test, and leave alone
// the processes that end on purpose. check_planted_exit.py runs it every way ctest would.
#include <gtest/gtest.h>

#include "platform/system.h"

namespace planted_exit_program {

TEST(planted_exit, first_passes) { SUCCEED(); }

TEST(planted_exit, second_ends_the_process) { pf::exit_program(0); }

TEST(planted_exit, third_never_runs) { SUCCEED(); }

// A death test's child ends on purpose, in either style of death test the suite uses.
TEST(planted_exit, a_death_test_child_ends_with_status_0) {
  for (const char* style : {"fast", "threadsafe"}) {
    GTEST_FLAG_SET(death_test_style, style);
    EXPECT_EXIT(pf::exit_program(0), testing::ExitedWithCode(0), "") << style;
  }
}

// A fixture's hook that throws keeps the process, as the play and menu fixtures' hooks do.
TEST(planted_exit, an_exit_hook_that_throws_keeps_the_run) {
  struct ended {};
  pf::set_exit_hook([](int) { throw ended{}; });
  EXPECT_THROW(pf::exit_program(0), ended);
  pf::set_exit_hook(nullptr);
}

}  // namespace planted_exit_program
