#include "platform/http.h"

#include <curl/curl.h>

#include <cstring>
#include <mutex>

namespace pf {

namespace {

struct Transfer {
  HttpResult* result;
  size_t max_body;
};

bool starts_with_icase(const std::string& s, const char* prefix) {
  size_t n = std::strlen(prefix);
  if (s.size() < n) return false;
  for (size_t i = 0; i < n; ++i) {
    char c = s[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

size_t on_body(char* data, size_t size, size_t nmemb, void* user) {
  auto* t = static_cast<Transfer*>(user);
  size_t n = size * nmemb;
  std::string& body = t->result->body;
  size_t room = t->max_body > body.size() ? t->max_body - body.size() : 0;
  size_t keep = n < room ? n : room;
  body.append(data, keep);
  // Past the limit there is nothing left to keep: stop instead of draining the rest.
  return keep < n ? 0 : n;
}

size_t on_header(char* data, size_t size, size_t nmemb, void* user) {
  auto* t = static_cast<Transfer*>(user);
  size_t n = size * nmemb;
  // "HTTP/1.1 200 OK" (each redirect hop brings its own status line).
  if (n >= 12 && std::memcmp(data, "HTTP/", 5) == 0) {
    const char* sp = static_cast<const char*>(std::memchr(data, ' ', n));
    if (sp && static_cast<size_t>(sp - data) + 4 <= n) {
      int code = 0;
      bool ok = true;
      for (int i = 1; i <= 3; ++i) {
        char c = sp[i];
        if (c < '0' || c > '9') ok = false;
        else code = code * 10 + (c - '0');
      }
      if (ok) {
        t->result->url_ok = true;
        t->result->status = code;
      }
    }
  }
  return n;
}

}  // namespace

void http_global_init() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

HttpResult http_get(const HttpRequest& req) {
  HttpResult result;
  http_global_init();
  CURL* curl = curl_easy_init();
  if (!curl) return result;
  result.session_ok = true;
  // Only web addresses are ever requested; anything else is refused before any access.
  if (!starts_with_icase(req.url, "http://") && !starts_with_icase(req.url, "https://")) {
    curl_easy_cleanup(curl);
    return result;
  }
  Transfer t{&result, req.max_body};
  curl_easy_setopt(curl, CURLOPT_URL, req.url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 3L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  // Zero would mean "wait for ever" to curl: a request is always bounded.
  long connect_ms = req.connect_timeout_ms > 0 ? req.connect_timeout_ms : 3000;
  long total_ms = req.total_timeout_ms > 0 ? req.total_timeout_ms : 5000;
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, connect_ms);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, total_ms);
  // A direct connection, as the score exchange has always made.
  curl_easy_setopt(curl, CURLOPT_PROXY, "");
  curl_easy_setopt(curl, CURLOPT_USERAGENT, req.user_agent.c_str());
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, on_body);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, on_header);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &t);
  const CURLcode rc = curl_easy_perform(curl);
  curl_easy_cleanup(curl);
  // A redirect that could not be followed (another scheme, too many hops) never reached an
  // answer: its status line was only a signpost.
  if (rc != CURLE_OK && result.status >= 300 && result.status < 400) result.url_ok = false;
  return result;
}

}  // namespace pf
