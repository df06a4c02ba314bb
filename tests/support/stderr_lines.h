// What a start and a play of the untouched stand-in data may print on standard error, and a
// tap that keeps what a stretch of an in-process play printed. Any other line is a warning
// every player would see on every start: the runs that check it fail on it.
#pragma once
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace stderr_lines {

// The lines allowed: the drawing path the game chose where it had a choice, and the lines of
// the libraries under it (Mesa, the sound library on a machine without a sound card).
inline bool allowed(const std::string& line) {
  const auto has = [&](const char* part) { return line.find(part) != std::string::npos; };
  const auto starts = [&](const char* head) { return line.rfind(head, 0) == 0; };
  if (starts("taliverne: OpenGL is ") && has("drawing through the software renderer instead")) return true;
  if (starts("SDL ") && has("is not the SDL the drawing on the CPU matches")) return true;
  return starts("ALSA lib ") || starts("MESA") || starts("libEGL ") || starts("libGL ");
}

// The lines of `text` that are not allowed.
inline std::vector<std::string> stray(const std::string& text) {
  std::vector<std::string> out;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(at, end - at);
    if (!line.empty() && !allowed(line)) out.push_back(line);
    at = end + 1;
  }
  return out;
}

inline std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\n";
  return out;
}

// Taps this process's standard error from its making to its end (or `stop`): every byte still
// goes through to where standard error went before, as it comes, and is kept for `text`.
class tap {
 public:
  tap() {
    std::fflush(stderr);
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return;
    saved_ = ::dup(2);
    ::dup2(ends[1], 2);
    ::close(ends[1]);
    reader_ = std::thread([this, in = ends[0]] {
      char buf[4096];
      for (;;) {
        const ssize_t n = ::read(in, buf, sizeof buf);
        if (n <= 0) break;
        ssize_t put = 0;
        while (put < n) {
          const ssize_t w = ::write(saved_, buf + put, static_cast<size_t>(n - put));
          if (w <= 0) break;
          put += w;
        }
        std::lock_guard<std::mutex> lock(mu_);
        kept_.append(buf, static_cast<size_t>(n));
      }
      ::close(in);
    });
  }
  ~tap() { stop(); }
  tap(const tap&) = delete;
  tap& operator=(const tap&) = delete;

  void stop() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    ::dup2(saved_, 2);  // the pipe's last writer goes: the reader sees its end
    reader_.join();
    ::close(saved_);
    saved_ = -1;
  }
  std::string text() {
    std::lock_guard<std::mutex> lock(mu_);
    return kept_;
  }

 private:
  int saved_ = -1;
  std::thread reader_;
  std::mutex mu_;
  std::string kept_;
};

}  // namespace stderr_lines
