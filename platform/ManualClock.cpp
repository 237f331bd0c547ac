/*
 * Keeps a tick count that changes only in Advance, which holds its caller until the timer threads
 * have caught up. Those threads block in a sleeper's WaitUntil on the same condition variable as
 * Advance: a new tick count wakes the sleepers, and a sleeper that waits again, is cancelled or is
 * destroyed makes Advance look again. Local time is not stored but worked out from a base time and
 * the ticks passed since it was set.
 */
#include "platform/ManualClock.h"

#include <chrono>
#include <thread>
#include <vector>

// One sleeper per timer thread. All its state is guarded by the clock's mutex.
class ManualClock::Sleeper : public ClockSleeper {
 public:
  explicit Sleeper(ManualClock& clock) : clock_(clock) {
    std::lock_guard lock(clock_.mutex_);
    clock_.sleepers_.insert(this);
  }
  ~Sleeper() override {
    std::lock_guard lock(clock_.mutex_);
    clock_.sleepers_.erase(this);
    clock_.settled_.notify_all();
  }

  bool WaitUntil(uint32_t deadline) override {
    std::unique_lock lock(clock_.mutex_);
    // Coming back here is how a timer thread reports its last tick as finished; the notify below
    // lets a waiting Advance see it.
    running_ = false;
    waiting_ = true;
    deadline_ = deadline;
    clock_.settled_.notify_all();
    clock_.settled_.wait(lock, [&] { return cancelled_ || TickReached(clock_.now_, deadline_); });
    waiting_ = false;
    // Cancellation wins over a deadline reached at the same moment, so no further tick runs.
    if (cancelled_) return false;
    running_ = true;
    owner_ = std::this_thread::get_id();
    return true;
  }

  void Cancel() override {
    std::lock_guard lock(clock_.mutex_);
    cancelled_ = true;
    clock_.settled_.notify_all();
  }

  // Still has work to finish for the current tick count.
  // A cancelled sleeper's thread is ending; whoever cancelled it waits for it.
  bool BusyLocked() const {
    if (cancelled_) return false;
    // A callback that itself calls Advance must not wait for its own thread. Before the first wait
    // owner_ matches no thread, so a new sleeper is busy for every caller.
    if (running_) return owner_ != std::this_thread::get_id();
    // The deadline has come but the thread has not woken yet; without this Advance could return
    // before the tick ran.
    return waiting_ && TickReached(clock_.now_, deadline_);
  }

 private:
  ManualClock& clock_;
  // A new sleeper counts as running until its thread first waits, so an
  // Advance right after a timer starts waits for the thread to get going.
  bool running_ = true;
  bool waiting_ = false;
  bool cancelled_ = false;
  uint32_t deadline_ = 0;
  std::thread::id owner_;
};

namespace {

using Days = std::chrono::sys_days;

int64_t ToEpochMs(const LocalDateTime& t) {
  using namespace std::chrono;
  Days days = year(t.year) / month(unsigned(t.month)) / day(unsigned(t.day));
  int64_t secs = int64_t(days.time_since_epoch().count()) * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
  return secs * 1000 + t.millisecond;
}

LocalDateTime FromEpochMs(int64_t ms) {
  using namespace std::chrono;
  // Both divisions round down, also before 1970: ms = -1 gives secs -1, dayCount -1 and rest
  // 86399, which is 23:59:59.999 of the day before.
  int64_t secs = ms >= 0 ? ms / 1000 : (ms - 999) / 1000;
  int64_t dayCount = secs >= 0 ? secs / 86400 : (secs - 86399) / 86400;
  int64_t rest = secs - dayCount * 86400;
  Days days{std::chrono::days(dayCount)};
  year_month_day ymd(days);
  weekday wd(days);
  return LocalDateTime{int(ymd.year()),  int(unsigned(ymd.month())), int(unsigned(ymd.day())),
                       int(rest / 3600), int(rest / 60 % 60),        int(rest % 60),
                       int(ms - secs * 1000), int(wd.c_encoding())};
}

}  // namespace

ManualClock::ManualClock(uint32_t startTick)
    : now_(startTick), localBaseTick_(startTick), localBase_{2026, 1, 1, 12, 0, 0, 0, 4} {}

ManualClock::~ManualClock() = default;

uint32_t ManualClock::TickCount() const {
  std::lock_guard lock(mutex_);
  return now_;
}

LocalDateTime ManualClock::LocalTime() const {
  std::lock_guard lock(mutex_);
  // The unsigned difference stays right when the tick count wraps: base 0xFFFFFF00 and now 0x100
  // give 512 ms. The weekday is derived from the date, so the one in localBase_ is ignored.
  return FromEpochMs(ToEpochMs(localBase_) + int64_t(uint32_t(now_ - localBaseTick_)));
}

void ManualClock::SetLocalTime(const LocalDateTime& time) {
  std::lock_guard lock(mutex_);
  localBase_ = time;
  localBaseTick_ = now_;
}

std::unique_ptr<ClockSleeper> ManualClock::NewSleeper() { return std::make_unique<Sleeper>(*this); }

bool ManualClock::AllSettledLocked() const {
  for (const Sleeper* s : sleepers_)
    if (s->BusyLocked()) return false;
  return true;
}

void ManualClock::Advance(uint32_t ms) {
  std::vector<std::function<void()>> listeners;
  {
    std::unique_lock lock(mutex_);
    now_ += ms;
    settled_.notify_all();
    settled_.wait(lock, [&] { return AllSettledLocked(); });
    // Copied so that the listeners run without the mutex and may call the clock themselves.
    for (auto& [id, fn] : listeners_) listeners.push_back(fn);
  }
  for (auto& fn : listeners) fn();
}

int ManualClock::AddAdvanceListener(std::function<void()> listener) {
  std::lock_guard lock(mutex_);
  int id = nextListenerId_++;
  listeners_[id] = std::move(listener);
  return id;
}

void ManualClock::RemoveAdvanceListener(int id) {
  std::lock_guard lock(mutex_);
  listeners_.erase(id);
}
