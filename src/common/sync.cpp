#include "common/sync.h"

#include "platform/audio.h"

void SyncEvent::Set() {
  std::lock_guard<std::mutex> lk(m_);
  if (waiting_ > 0) {
    // The waiter counts as running from now, before it even wakes.
    --waiting_;
    ++woken_;
    if (worker_) PLATaudioIdleLeave();
    cv_.notify_one();
  } else {
    signaled_ = true;
  }
}

void SyncEvent::Wait() {
  std::unique_lock<std::mutex> lk(m_);
  if (signaled_) {
    signaled_ = false;
    return;
  }
  ++waiting_;
  if (worker_) PLATaudioIdleEnter();
  cv_.wait(lk, [this] { return woken_ > 0; });
  --woken_;
}
