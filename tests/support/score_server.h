// The stand-in score server (score_server.py) as the tests run it: started on 127.0.0.1 with
// an ephemeral port in one of its modes, stopped (and waited for) when the object goes.
#pragma once
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

class score_server {
 public:
  // `boards_dir`: files named like "v0100_h00.log" there are served as they are.
  explicit score_server(const std::string& mode, const std::string& boards_dir = "") {
    char tmpl[] = "/tmp/taliverne_scores_XXXXXX";
    const int fd = ::mkstemp(tmpl);
    if (fd >= 0) ::close(fd);
    log_ = tmpl;
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    std::vector<std::string> args = {"python3", std::string(TEST_SOURCE_DIR) + "/tests/support/score_server.py",
                                     "--mode", mode, "--log", log_, "--lifetime", "300"};
    if (!boards_dir.empty()) {
      args.push_back("--boards");
      args.push_back(boards_dir);
    }
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawnp(&pid_, "python3", &fa, nullptr, argv.data(), environ) != 0) pid_ = 0;
    posix_spawn_file_actions_destroy(&fa);
    ::close(out[1]);
    // The first line of its output is the port; give it half a minute to come up (Python
    // starts slowly on a loaded machine).
    std::string line;
    pollfd p{out[0], POLLIN, 0};
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (pid_ != 0 && line.find('\n') == std::string::npos &&
           std::chrono::steady_clock::now() < until) {
      if (::poll(&p, 1, 100) <= 0) continue;
      char buf[64];
      const ssize_t n = ::read(out[0], buf, sizeof buf);
      if (n <= 0) break;
      line.append(buf, static_cast<size_t>(n));
    }
    ::close(out[0]);
    port_ = std::atoi(line.c_str());
  }
  ~score_server() {
    stop();
    ::unlink(log_.c_str());
  }
  score_server(const score_server&) = delete;
  score_server& operator=(const score_server&) = delete;

  bool up() const { return pid_ != 0 && port_ > 0; }
  int port() const { return port_; }
  // The base a user would write into save\url.dat.
  std::string base() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

  void stop() {
    if (pid_ == 0) return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    for (int i = 0; i < 50 && ::waitpid(pid_, &status, WNOHANG) == 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (::waitpid(pid_, &status, WNOHANG) == 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, &status, 0);
    }
    pid_ = 0;
  }

  struct request {
    std::string agent;
    std::string target;  // path and query as they arrived
  };
  // The uploads received, in order.
  std::vector<request> uploads() const {
    std::vector<request> out;
    for (request& r : requests())
      if (r.target.find("/save_v0100.cgi?") != std::string::npos) out.push_back(std::move(r));
    return out;
  }
  // Every request received, in order.
  std::vector<request> requests() const {
    std::vector<request> out;
    std::ifstream f(log_, std::ios::binary);
    std::string line;
    while (std::getline(f, line)) {
      const size_t tab = line.find('\t');
      if (tab == std::string::npos) continue;
      out.push_back({line.substr(0, tab), line.substr(tab + 1)});
    }
    return out;
  }

 private:
  pid_t pid_ = 0;
  int port_ = 0;
  std::string log_;
};
