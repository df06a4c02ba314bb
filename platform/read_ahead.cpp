// The read-ahead thread and its queue. Everything the main thread asks goes through one
// lock; the thread holds it only to pick the next picture and to hand a finished one over.
#include "platform/read_ahead.h"

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/files.h"
#include "platform/internal.h"
#include "platform/picture_decode.h"

namespace pf {

namespace detail {

// Only threads that first allocate after this share the one heap: a thread that allocated
// before it keeps its own (the renderer's threads, made when the window opens), and a block
// freed there does not serve the texture allocated here. So the platform's start calls this
// before it opens anything, and the read-ahead again in case it runs without it (tests).
void keep_freed_memory() {
  static const bool done = [] {
    mallopt(M_ARENA_MAX, 1);
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    mallopt(M_TRIM_THRESHOLD, 192 << 20);
    return true;
  }();
  (void)done;
}

}  // namespace detail

namespace {

using detail::decoded_picture;

enum class ahead_state { queued, working, done, failed };

// The first touch of fresh memory is what makes a large upload slow: the renderer's texture
// of a 2048 x 4096 picture is 32 MB of new pages, each faulted in on the frame that makes it
// (hundreds of milliseconds on a virtual machine, against a few for pages already touched).
// So the thread also touches a block as large as the texture, in the one heap that every
// thread allocates from, and keeps it; the upload frees it just before the renderer asks for
// the texture's memory, which then comes from pages already in place. The heap keeps freed
// memory instead of handing it back at once, and serves large blocks itself instead of
// mapping fresh pages for each.
constexpr size_t WARM_SLACK = size_t{1} << 20;  // room for the renderer's own padding
constexpr size_t PAGE = 4096;

class warm_block {
 public:
  warm_block() = default;
  warm_block(const warm_block&) = delete;
  warm_block& operator=(const warm_block&) = delete;
  ~warm_block() { release(); }
  void touch(size_t bytes) {
    release();
    p_ = static_cast<volatile unsigned char*>(std::malloc(bytes + WARM_SLACK));
    if (p_ == nullptr) return;
    bytes_ = bytes + WARM_SLACK;
    for (size_t i = 0; i < bytes + WARM_SLACK; i += PAGE) p_[i] = 0;
  }
  void release() {
    std::free(const_cast<unsigned char*>(p_));
    p_ = nullptr;
    bytes_ = 0;
  }
  void swap(warm_block& o) {
    std::swap(p_, o.p_);
    std::swap(bytes_, o.bytes_);
  }
  size_t bytes() const { return bytes_; }

 private:
  volatile unsigned char* p_ = nullptr;
  size_t bytes_ = 0;
};

// Small pictures fault in few pages; the block is for the large ones.
constexpr size_t WARM_FROM_BYTES = size_t{1} << 20;

// Once an item is done, only the main thread touches its pixels and texture: the thread has
// let go of it, and the texture is made, filled and released on the main thread alone.
struct ahead_item {
  std::string key;  // the normalised path
  std::string path;
  ahead_state state = ahead_state::queued;
  bool in_queue = true;  // its pixels count against the held bytes while it waits there
  bool dropped = false;  // nobody will take it: the thread throws its pixels away
  decoded_picture picture;
  detail::Texture::opacity_tiles opacity;
  size_t held() const { return picture.bytes() + warm.bytes() + texture_bytes(); }
  warm_block warm;       // memory for the picture's texture, its pages already touched
  // The texture filled ahead by strips (upload_ahead): `rows_up` rows of it so far. When
  // every row is in, the pixels are let go.
  std::shared_ptr<detail::Texture> tex;
  int rows_up = 0;
  bool upload_failed = false;  // left to the loading frame, which makes it as before
  size_t texture_bytes() const {
    return tex ? static_cast<size_t>(tex->w) * static_cast<size_t>(tex->h) * 4 : 0;
  }
  bool uploaded() const { return tex != nullptr && rows_up >= tex->h; }
  // On the main thread: whatever was made for a picture nobody will take.
  void forget() {
    dropped = true;
    picture = decoded_picture{};
    opacity = {};
    warm.release();
    tex.reset();
  }
};

class read_ahead_queue {
 public:
  ~read_ahead_queue() { stop(); }

  void add(const std::vector<std::string>& paths) {
    detail::keep_freed_memory();
    std::lock_guard<std::mutex> lock(mu_);
    for (const std::string& p : paths) {
      auto item = std::make_shared<ahead_item>();
      item->key = normalise_rel_path(p);
      if (item->key.empty()) continue;
      item->path = p;
      items_.push_back(std::move(item));
    }
    if (!worker_.joinable()) {
      stopping_ = false;
      worker_ = std::thread([this] { work(); });
    }
    wake_.notify_all();
  }

  void drop() {
    std::lock_guard<std::mutex> lock(mu_);
    clear_locked();
  }

  void wait_idle() {
    std::unique_lock<std::mutex> lock(mu_);
    done_.wait(lock, [&] { return !busy_locked(); });
  }

  bool busy() {
    std::lock_guard<std::mutex> lock(mu_);
    return busy_locked();
  }

  int pending() {
    std::lock_guard<std::mutex> lock(mu_);
    return static_cast<int>(items_.size());
  }

  // The read-ahead's pixels of `game_path`: true with `out` filled when it had them (waiting
  // while the thread works on them). Pictures queued before it are dropped: the screen has
  // gone past them. False when it was never asked ahead, is still queued (the caller decodes
  // it at once rather than wait behind others), or failed (the caller's own load fails the
  // same way).
  bool take(const std::string& game_path, detail::ahead_picture& out) {
    const std::string key = normalise_rel_path(game_path);
    std::unique_lock<std::mutex> lock(mu_);
    auto it = items_.begin();
    while (it != items_.end() && (*it)->key != key) ++it;
    if (it == items_.end()) return false;
    std::shared_ptr<ahead_item> item = *it;
    for (auto e = items_.begin(); e != it; ++e) {
      leave_locked(**e);
      (*e)->forget();
    }
    leave_locked(*item);
    items_.erase(items_.begin(), it + 1);
    wake_.notify_all();
    if (item->state == ahead_state::queued) return false;
    done_.wait(lock, [&] { return item->state != ahead_state::working; });
    if (item->state != ahead_state::done) return false;
    out.picture = std::move(item->picture);
    out.opacity = std::move(item->opacity);
    out.tex = std::move(item->tex);
    out.rows_uploaded = item->rows_up;
    // Freed now, the touched block is what the texture about to be made is carved from.
    item->warm.release();
    return true;
  }

  // See upload_ahead. The next finished large picture whose texture is not full gets the work,
  // as long as the textures made ahead stay within UPLOAD_AHEAD_HELD_BYTES.
  bool upload_some() {
    using clock = std::chrono::steady_clock;
    if (detail::renderer() == nullptr) return false;
    const clock::time_point start = clock::now();
    std::shared_ptr<ahead_item> item;
    size_t before = 0;
    {
      std::lock_guard<std::mutex> lock(mu_);
      size_t made = 0;
      for (const auto& i : items_) made += i->texture_bytes();
      for (const auto& i : items_) {
        if (i->state != ahead_state::done || i->upload_failed || i->uploaded()) continue;
        if (!i->tex && i->picture.bytes() < UPLOAD_AHEAD_FROM_BYTES) continue;
        if (!i->tex && made + i->picture.bytes() > UPLOAD_AHEAD_HELD_BYTES) break;
        item = i;
        break;
      }
      if (!item) return false;
      before = item->held();
    }
    // Outside the lock: the thread never touches a finished item (see ahead_item).
    ahead_item& a = *item;
    const int w = a.picture.w, h = a.picture.h;
    bool did = false;
    if (!a.tex) {
      // Freed just before, the touched block is what the texture is carved from.
      a.warm.release();
      a.tex = detail::make_empty_picture(w, h, a.picture.rgba_order);
      a.upload_failed = a.tex == nullptr;
      did = true;
    }
    if (a.tex) {
      const int strip = std::max(1, static_cast<int>(UPLOAD_STRIP_BYTES / (static_cast<size_t>(w) * 4)));
      size_t sent = 0;
      while (a.rows_up < h && sent < UPLOAD_FRAME_BYTES) {
        if (did && std::chrono::duration<double, std::milli>(clock::now() - start).count() >= UPLOAD_FRAME_MS)
          break;
        const int rows = std::min(strip, h - a.rows_up);
        if (!detail::upload_rows(a.tex->tex, a.picture.px.data(), w, a.rows_up, rows)) {
          // The loading frame makes the texture itself, as it would have.
          a.tex.reset();
          a.rows_up = 0;
          a.upload_failed = true;
          break;
        }
        a.rows_up += rows;
        sent += static_cast<size_t>(rows) * static_cast<size_t>(w) * 4;
        did = true;
      }
      if (a.uploaded()) a.picture.px = std::vector<uint32_t>{};
    }
    std::lock_guard<std::mutex> lock(mu_);
    if (a.in_queue) held_ = held_ - before + a.held();
    wake_.notify_all();
    return did;
  }

  bool uploaded(const std::string& game_path) {
    const std::string key = normalise_rel_path(game_path);
    std::lock_guard<std::mutex> lock(mu_);
    for (const auto& i : items_)
      if (i->key == key) return i->state == ahead_state::done && i->uploaded();
    return false;
  }

  std::vector<std::string> paths() {
    std::lock_guard<std::mutex> lock(mu_);
    std::vector<std::string> v;
    for (const auto& i : items_) v.push_back(i->path);
    return v;
  }

  void stop() {
    {
      std::lock_guard<std::mutex> lock(mu_);
      stopping_ = true;
      clear_locked();
    }
    if (worker_.joinable()) worker_.join();
  }

 private:
  // Takes an item out of the queue's reckoning of held bytes.
  void leave_locked(ahead_item& item) {
    if (item.in_queue && item.state == ahead_state::done) held_ -= item.held();
    item.in_queue = false;
  }

  void clear_locked() {
    for (const auto& item : items_) {
      leave_locked(*item);
      item->forget();
    }
    items_.clear();
    wake_.notify_all();
  }

  bool busy_locked() {
    if (working_ || next_locked() != nullptr) return true;
    return false;
  }

  std::shared_ptr<ahead_item> next_locked() {
    if (held_ >= READ_AHEAD_HELD_BYTES) return nullptr;
    for (const auto& item : items_)
      if (item->state == ahead_state::queued) return item;
    return nullptr;
  }

  void work() {
    std::unique_lock<std::mutex> lock(mu_);
    for (;;) {
      std::shared_ptr<ahead_item> item;
      wake_.wait(lock, [&] { return stopping_ || (item = next_locked()) != nullptr; });
      if (stopping_) return;
      item->state = ahead_state::working;
      working_ = true;
      const std::string path = item->path;
      lock.unlock();
      decoded_picture picture;
      const bool ok = detail::read_picture(path, picture);
      // The renderer's own order, here rather than on the frame that uploads the picture.
      if (ok && detail::uploads_in_rgba_order()) detail::swap_red_blue(picture);
      warm_block warm;
      if (ok && picture.bytes() >= WARM_FROM_BYTES) warm.touch(picture.bytes());
      // Alpha alone: the same in either order.
      detail::Texture::opacity_tiles opacity;
      if (ok) opacity = detail::Texture::opacity_of(picture.px.data(), picture.w, picture.h);
      lock.lock();
      if (ok && !item->dropped) {
        item->picture = std::move(picture);
        item->opacity = std::move(opacity);
        item->warm.swap(warm);
        if (item->in_queue) held_ += item->held();
      }
      item->state = ok ? ahead_state::done : ahead_state::failed;
      working_ = false;
      done_.notify_all();
    }
  }

  std::mutex mu_;
  std::condition_variable wake_;  // the thread: something to do, or stop
  std::condition_variable done_;  // a take: the picture in work is finished
  std::deque<std::shared_ptr<ahead_item>> items_;
  size_t held_ = 0;  // decoded bytes waiting in items_
  bool stopping_ = false;
  bool working_ = false;  // the thread is reading or decoding (perhaps a dropped picture)
  std::thread worker_;
};

read_ahead_queue& queue() {
  static read_ahead_queue q;
  return q;
}

std::function<void(const picture_load&)>& observer() {
  static std::function<void(const picture_load&)> o;
  return o;
}

}  // namespace

void read_ahead(const std::vector<std::string>& game_paths) { queue().add(game_paths); }
void drop_read_ahead() { queue().drop(); }
int read_ahead_pending() { return queue().pending(); }
void wait_for_read_ahead() { queue().wait_idle(); }
bool read_ahead_busy() { return queue().busy(); }
bool upload_ahead() { return queue().upload_some(); }
bool read_ahead_uploaded(const std::string& game_path) { return queue().uploaded(game_path); }
std::vector<std::string> read_ahead_queue() { return queue().paths(); }

void set_picture_load_observer(std::function<void(const picture_load&)> o) { observer() = std::move(o); }

namespace detail {

bool take_read_ahead(const std::string& game_path, ahead_picture& out) {
  return queue().take(game_path, out);
}

void stop_read_ahead() { queue().stop(); }

void report_picture_load(const picture_load& load) {
  if (observer()) observer()(load);
}

}  // namespace detail

}  // namespace pf
