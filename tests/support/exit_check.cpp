// A test program that ends before GoogleTest has run all its tests fails, whatever status it
// ended with. Code under test ends the process through exit or pf::exit_program (a fatal
// path, a failed load) wherever no fixture installed an exit hook, and a process that ended
// with status 0 would otherwise count as passed with only some of its tests run.
//
// A listener sees the run start and end; a handler at the process exit fails a run that
// started and never ended, naming the test it ended in. Every test program links this file,
// so no fixture has to remember anything (and a fixture resetting the exit hook removes
// nothing).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Plain state read by the exit handler: the listener itself belongs to GoogleTest.
pid_t run_pid = 0;        // the process that runs the tests; 0 until the run starts
bool run_ended = false;
std::string running;      // "suite.test", or what the run was doing between tests

void check_run_ended() {
  // A child forked by a test, or by a death test in the fast style, ends on purpose and is
  // not the run. (A threadsafe death test's child runs the program afresh with GoogleTest's
  // events off, so it starts no run here; InDeathTestChild covers both styles anyway.)
  if (run_pid == 0 || run_ended || ::getpid() != run_pid ||
      testing::internal::InDeathTestChild())
    return;
  std::fflush(stdout);
  std::fprintf(stderr,
               "[  FAILED  ] %s: the process ended there, before GoogleTest had run all "
               "its tests (exit, or pf::exit_program with no exit hook installed); the "
               "program fails\n",
               running.c_str());
  std::fflush(nullptr);
  _exit(1);
}

class early_exit_watch : public testing::EmptyTestEventListener {
  void OnTestProgramStart(const testing::UnitTest&) override {
    run_pid = ::getpid();
    running = "the start of the run";
    // Registered now, after every static object of the program was made: the handler runs
    // before their destructors.
    std::atexit(check_run_ended);
    std::at_quick_exit(check_run_ended);
  }
  void OnTestSuiteStart(const testing::TestSuite& suite) override {
    running = std::string("the set-up of ") + suite.name();
  }
  void OnTestStart(const testing::TestInfo& test) override {
    running = std::string(test.test_suite_name()) + "." + test.name();
  }
  void OnTestEnd(const testing::TestInfo& test) override {
    running = std::string("the tear-down of ") + test.test_suite_name();
  }
  void OnTestSuiteEnd(const testing::TestSuite& suite) override {
    running = std::string("after ") + suite.name();
  }
  void OnTestProgramEnd(const testing::UnitTest&) override { run_ended = true; }
};

// Before main; GoogleTest owns the listener from here.
struct watch_installed {
  watch_installed() { testing::UnitTest::GetInstance()->listeners().Append(new early_exit_watch); }
} const early_exit_watched;

}  // namespace
