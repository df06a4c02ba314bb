// One blocking HTTP GET, bounded in time and size: the layer in place of WinINet.
#pragma once
#include <string>

namespace pf {

struct HttpResult {
  bool session_ok = false;   // the client could be set up
  bool url_ok = false;       // the address was accepted and a status line arrived
  int status = 0;            // HTTP status, 0 when none arrived
  std::string body;          // capped at the request's limit
};

struct HttpRequest {
  std::string url;             // http:// or https:// only (redirects too)
  std::string user_agent;
  size_t max_body = 16383;     // bytes kept; 0 discards the body
  long connect_timeout_ms = 3000;
  long total_timeout_ms = 5000;
};

HttpResult http_get(const HttpRequest& req);
// curl_global_init, once, before SDL starts.
void http_global_init();

}  // namespace pf
