/*
 * Tests pf::http_get against LoopServer, a loopback server on its own thread that records each
 * request head and answers through a handler. Each test sets up a server, sends one or more
 * requests built by quick, and checks the result fields (session_ok, url_ok, status, body)
 * together with what the server recorded or how many connections it accepted. The cases cover body
 * capping, non-200 statuses, refusal of non-HTTP schemes and of redirects to them, time-outs that
 * stay bounded, and the limit on how many redirects are followed. temp_secret_file writes a local
 * file whose content must never appear in any body.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/http.h"

namespace {

// A tiny HTTP server on 127.0.0.1 with an ephemeral port, one connection at a time.
// The handler maps a request head to the raw answer; an empty answer keeps the
// connection open without a word until the server stops.
class LoopServer {
 public:
  using Handler = std::function<std::string(const std::string& request)>;
  // `hold` keeps each connection open after the answer until the server stops.
  explicit LoopServer(Handler h, bool hold = false) : handler_(std::move(h)), hold_(hold) {
    // Port 0 lets the kernel choose a free port, which getsockname reads back; the thread is
    // started last, so serve only runs once fd_ and port_ are set.
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    EXPECT_GE(fd_, 0);
    int one = 1;
    ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    EXPECT_EQ(::listen(fd_, 8), 0);
    socklen_t len = sizeof addr;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { serve(); });
  }
  ~LoopServer() {
    // serve polls in 20 ms steps, so it sees stop_ soon after it is set; the listening socket is
    // closed only after the join, so the thread never uses a closed descriptor.
    stop_ = true;
    thread_.join();
    ::close(fd_);
  }
  int port() const { return port_; }
  std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
  // Counts accepted connections, whether or not a request ever arrived on them.
  int connections() const { return connections_; }
  std::vector<std::string> requests() {
    // The copy is taken under the lock because the server thread appends to requests_.
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
  }

 private:
  bool wait_readable(int fd) {
    pollfd p{fd, POLLIN, 0};
    // The short 20 ms wait keeps every loop in serve responsive to stop_.
    return ::poll(&p, 1, 20) > 0;
  }
  void serve() {
    while (!stop_) {
      if (!wait_readable(fd_)) continue;
      int c = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (c < 0) continue;
      ++connections_;
      std::string req;
      // Bounded read of the request head.
      for (int i = 0; i < 500 && !stop_ && req.find("\r\n\r\n") == std::string::npos &&
                      req.size() < 65536;
           ++i) {
        if (!wait_readable(c)) continue;
        char buf[4096];
        ssize_t n = ::recv(c, buf, sizeof buf, 0);
        if (n <= 0) break;
        req.append(buf, static_cast<size_t>(n));
      }
      {
        std::lock_guard<std::mutex> lock(mutex_);
        // The head is recorded before the handler runs, so requests() shows it even when the
        // answer stalls.
        requests_.push_back(req);
      }
      std::string answer = handler_(req);
      if (!answer.empty()) {
        size_t done = 0;
        while (done < answer.size()) {
          // MSG_NOSIGNAL turns a write to a client that has already closed into an error instead
          // of SIGPIPE ending the test process; short sends are resumed from done.
          ssize_t w = ::send(c, answer.data() + done, answer.size() - done, MSG_NOSIGNAL);
          if (w <= 0) break;
          done += static_cast<size_t>(w);
        }
      }
      // After an empty answer, or in hold mode, the connection stays open until the client closes
      // it (recv returns 0 or less) or the server stops; the silent and stalling tests rely on
      // this.
      if (answer.empty() || hold_) {
        while (!stop_) {
          char b[256];
          if (wait_readable(c) && ::recv(c, b, sizeof b, 0) <= 0) break;
        }
      }
      ::close(c);
    }
  }
  Handler handler_;
  bool hold_ = false;
  int fd_ = -1;
  int port_ = 0;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<int> connections_{0};
  std::mutex mutex_;
  std::vector<std::string> requests_;
};

std::string ok_answer(const std::string& body) {
  // Content-Length matches the body, and Connection: close lets each request use its own
  // connection.
  return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\nConnection: close\r\n\r\n" + body;
}

pf::HttpRequest quick(const std::string& url) {
  pf::HttpRequest r;
  r.url = url;
  r.user_agent = "score_data_up_down";
  // Short time-outs keep a failing case quick; BodyIsReadAndCapped checks that this user agent is
  // sent.
  r.connect_timeout_ms = 300;
  r.total_timeout_ms = 2000;
  return r;
}

std::string temp_secret_file() {
  char tmpl[] = "/tmp/taliverne_http_XXXXXX";
  // mkstemp fills in the XXXXXX part of tmpl in place, so the returned string is the real path.
  int fd = ::mkstemp(tmpl);
  EXPECT_GE(fd, 0);
  const char secret[] = "TOP-SECRET-CONTENT";
  // sizeof secret - 1 leaves out the terminating NUL.
  EXPECT_EQ(::write(fd, secret, sizeof secret - 1), static_cast<ssize_t>(sizeof secret - 1));
  ::close(fd);
  return tmpl;
}

TEST(Http, BodyIsReadAndCapped) {
  std::string body;
  // A 5000-byte body cycling through 'a' to 'z'.
  for (int i = 0; i < 5000; ++i) body.push_back(static_cast<char>('a' + i % 26));
  LoopServer server([&](const std::string&) { return ok_answer(body); });
  pf::http_global_init();

  auto req = quick(server.base() + "/rank/board_0.txt");
  // A cap of 100 keeps the first 100 bytes; 16383 is above 5000, so the whole body arrives; 0
  // gives an empty body yet still a 200 answer.
  req.max_body = 100;
  auto r = pf::http_get(req);
  EXPECT_TRUE(r.session_ok);
  EXPECT_TRUE(r.url_ok);
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.body, body.substr(0, 100));

  req.max_body = 16383;
  r = pf::http_get(req);
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.body, body);

  req.max_body = 0;
  r = pf::http_get(req);
  EXPECT_TRUE(r.url_ok);
  EXPECT_EQ(r.status, 200);
  EXPECT_TRUE(r.body.empty());

  auto reqs = server.requests();
  ASSERT_EQ(reqs.size(), 3u);
  // rfind with position 0 is a prefix test: the request line must open the head.
  EXPECT_EQ(reqs[0].rfind("GET /rank/board_0.txt HTTP/1.1\r\n", 0), 0u);
  EXPECT_NE(reqs[0].find("User-Agent: score_data_up_down\r\n"), std::string::npos);
}

TEST(Http, AnyStatusCountsAsAnswered) {
  LoopServer server([](const std::string&) {
    return std::string("HTTP/1.1 404 Not Found\r\nContent-Length: 4\r\nConnection: close\r\n\r\nnope");
  });
  auto r = pf::http_get(quick(server.base() + "/x.cgi?1&2"));
  // url_ok means the server answered at all, so a 404 still sets it.
  EXPECT_TRUE(r.url_ok);
  EXPECT_EQ(r.status, 404);
}

TEST(Http, OtherSchemesAreRefusedWithoutAccess) {
  LoopServer server([](const std::string&) { return ok_answer("served"); });
  std::string secret = temp_secret_file();
  const std::string urls[] = {
      "file://" + secret,
      "FILE://" + secret,
      "ftp://127.0.0.1:" + std::to_string(server.port()) + "/x",
      "gopher://127.0.0.1:" + std::to_string(server.port()) + "/",
      "127.0.0.1:" + std::to_string(server.port()) + "/",
      "",
  };
  for (const std::string& url : urls) {
    auto r = pf::http_get(quick(url));
    EXPECT_FALSE(r.url_ok) << url;
    EXPECT_EQ(r.status, 0) << url;
    EXPECT_TRUE(r.body.empty()) << url;
  }
  EXPECT_EQ(server.connections(), 0);
  ::unlink(secret.c_str());
}

TEST(Http, SilentServerTimesOut) {
  LoopServer server([](const std::string&) { return std::string(); });
  auto req = quick(server.base() + "/");
  req.total_timeout_ms = 300;
  auto start = std::chrono::steady_clock::now();
  auto r = pf::http_get(req);
  auto spent = std::chrono::steady_clock::now() - start;
  // The session starts but no status ever arrives, so url_ok stays false.
  EXPECT_TRUE(r.session_ok);
  EXPECT_FALSE(r.url_ok);
  EXPECT_EQ(r.status, 0);
  // Far above the time-out: only a request that never gives up fails this.
  EXPECT_LT(spent, std::chrono::seconds(5));
  // The connection may still sit in the listen backlog when the request gives up.
  EXPECT_LE(server.connections(), 1);
}

TEST(Http, StatusLineThenStallCountsAsAnswered) {
  // The server sends 7 of the 1000 promised body bytes and then holds the connection; once the
  // time-out ends the read, the status already received makes the request count as answered, with
  // the partial body kept.
  LoopServer server(
      [](const std::string&) {
        return std::string("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\npartial");
      },
      true);
  auto req = quick(server.base() + "/");
  req.total_timeout_ms = 300;
  auto r = pf::http_get(req);
  EXPECT_TRUE(r.url_ok);
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.body, "partial");
}

TEST(Http, ZeroTimeOutsStillBounded) {
  LoopServer server([](const std::string&) { return std::string(); });
  auto req = quick(server.base() + "/");
  // Zero time-outs must not mean waiting for ever: the call returns well inside 30 s.
  req.connect_timeout_ms = 0;
  req.total_timeout_ms = 0;
  auto start = std::chrono::steady_clock::now();
  auto r = pf::http_get(req);
  EXPECT_FALSE(r.url_ok);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
}

TEST(Http, RedirectToFileIsRefused) {
  std::string secret = temp_secret_file();
  LoopServer server([&](const std::string&) {
    return "HTTP/1.1 302 Found\r\nLocation: file://" + secret +
           "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
  });
  auto r = pf::http_get(quick(server.base() + "/"));
  // The client may not follow the redirect into the local file: no secret in the body, no 200, and
  // no answer counted.
  EXPECT_EQ(r.body.find("TOP-SECRET"), std::string::npos);
  EXPECT_NE(r.status, 200);
  EXPECT_FALSE(r.url_ok) << "a redirect that leads nowhere is no answer";
  ::unlink(secret.c_str());
}

TEST(Http, RedirectsFollowedAtMostThreeTimes) {
  std::atomic<int> hops{0};
  LoopServer server([&](const std::string& req) {
    // /hop/N redirects to /hop/N+1, for ever.
    size_t at = req.find("/hop/");
    // The hop number is read from the digits after "/hop/"; a head without it counts as hop 0.
    int n = at == std::string::npos ? 0 : std::atoi(req.c_str() + at + 5);
    ++hops;
    return "HTTP/1.1 302 Found\r\nLocation: /hop/" + std::to_string(n + 1) +
           "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
  });
  auto r = pf::http_get(quick(server.base() + "/hop/0"));
  EXPECT_NE(r.status, 200);
  EXPECT_FALSE(r.url_ok);
  EXPECT_EQ(hops.load(), 4);  // the first request and three redirects
}

TEST(Http, RedirectWithinHttpIsFollowed) {
  // A relative Location on the same server is followed, and the final 200 body is returned.
  LoopServer server([](const std::string& req) {
    if (req.rfind("GET /final", 0) == 0) return ok_answer("done");
    return std::string(
        "HTTP/1.1 301 Moved\r\nLocation: /final\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
  });
  auto r = pf::http_get(quick(server.base() + "/start"));
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.body, "done");
}

}  // namespace
