// The choice of way for a copy, the whole-target clear, and the drawing of a run of plans
// in row bands on several threads.
#include "platform/soft_raster.h"

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>

namespace pf::detail::soft {

bool matches_sdl(const SDL_version& linked) {
  for (const SDL_version& v : MATCHED_SDL)
    if (v.major == linked.major && v.minor == linked.minor && v.patch == linked.patch) return true;
  return false;
}

std::unique_ptr<Plan> plan_copy(const CopyDraw& c) {
  // SDL takes the way without turning when the copy neither mirrors nor turns by other
  // than whole turns (the same test, in the same types, as SDL_RenderCopyExF's).
  if (!(std::abs(c.angle) < 1e9)) return nullptr;
  if (c.flip == SDL_FLIP_NONE && static_cast<int>(c.angle / 360) == c.angle / 360)
    return plan_unturned_copy(c);
  return plan_turned_copy(c);
}

namespace {

class ClearPlan final : public Plan {
 public:
  explicit ClearPlan(uint32_t argb) : argb_(argb) {}
  void draw_rows(const Pixels& t, int y0, int y1) const override {
    for (int y = std::max(y0, 0); y < std::min(y1, t.h); ++y) std::fill_n(t.row(y), t.w, argb_);
  }
  bool covers_target() const override { return true; }

 private:
  uint32_t argb_;
};

// Threads that each work on their own band of rows: every plan of a run drawn into the band,
// or any other work split by rows. The calling thread takes the first band itself.
class BandPool {
 public:
  BandPool() {
    unsigned n = std::thread::hardware_concurrency();
    if (const char* e = std::getenv("TALIVERNE_DRAW_THREADS")) n = static_cast<unsigned>(std::atoi(e));
    bands_ = static_cast<int>(std::clamp(n, 1u, 8u));
    for (int i = 1; i < bands_; ++i) workers_.emplace_back([this, i] { work(i); });
  }
  ~BandPool() {
    {
      std::lock_guard<std::mutex> lock(m_);
      stop_ = true;
    }
    go_.notify_all();
    for (std::thread& t : workers_) t.join();
  }

  void run(int rows, const std::function<void(int, int)>& job) {
    if (bands_ == 1 || rows < 2) {
      job(0, rows);
      return;
    }
    // One caller at a time: the pool's state is the one job in hand.
    std::lock_guard<std::mutex> one(run_);
    {
      std::lock_guard<std::mutex> lock(m_);
      job_ = &job;
      rows_ = rows;
      pending_ = bands_ - 1;
      ++generation_;
    }
    go_.notify_all();
    do_band(0);
    std::unique_lock<std::mutex> lock(m_);
    done_.wait(lock, [this] { return pending_ == 0; });
    job_ = nullptr;
  }

 private:
  void do_band(int band) {
    const int y0 = static_cast<int>(static_cast<long long>(rows_) * band / bands_);
    const int y1 = static_cast<int>(static_cast<long long>(rows_) * (band + 1) / bands_);
    if (y0 < y1) (*job_)(y0, y1);
  }

  void work(int band) {
    unsigned long long seen = 0;
    for (;;) {
      {
        std::unique_lock<std::mutex> lock(m_);
        go_.wait(lock, [&] { return stop_ || generation_ != seen; });
        if (stop_) return;
        seen = generation_;
      }
      do_band(band);
      std::lock_guard<std::mutex> lock(m_);
      if (--pending_ == 0) done_.notify_one();
    }
  }

  int bands_ = 1;
  std::vector<std::thread> workers_;
  std::mutex run_;
  std::mutex m_;
  std::condition_variable go_, done_;
  unsigned long long generation_ = 0;
  int pending_ = 0;
  bool stop_ = false;
  const std::function<void(int, int)>* job_ = nullptr;
  int rows_ = 0;
};

BandPool& pool() {
  static BandPool p;
  return p;
}

}  // namespace

std::unique_ptr<Plan> plan_nothing() {
  class Nothing final : public Plan {
   public:
    void draw_rows(const Pixels&, int, int) const override {}
  };
  return std::make_unique<Nothing>();
}

std::unique_ptr<Plan> plan_clear(SDL_Color c) {
  return std::make_unique<ClearPlan>(static_cast<uint32_t>(c.a) << 24 | static_cast<uint32_t>(c.r) << 16 |
                                     static_cast<uint32_t>(c.g) << 8 | c.b);
}

void draw_plans(const std::vector<std::unique_ptr<Plan>>& plans, const Pixels& target, bool split) {
  if (plans.empty() || target.w <= 0 || target.h <= 0) return;
  const auto band = [&](int y0, int y1) {
    for (const auto& p : plans) p->draw_rows(target, y0, y1);
  };
  if (split) pool().run(target.h, band);
  else band(0, target.h);
}

void run_in_bands(int rows, const std::function<void(int, int)>& job) {
  if (rows > 0) pool().run(rows, job);
}

}  // namespace pf::detail::soft
