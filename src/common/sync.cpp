/*
 * Blocks and wakes threads through flags guarded by a mutex; the condition variables only signal
 * that a flag changed. On objects marked worker, the thread about to block reports itself idle,
 * and the thread that wakes it reports the end of that idle time while still holding the lock. The
 * woken thread must not report it again, or the two calls would no longer pair up.
 */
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
  // woken_ is the permit to leave, so a spurious wake-up goes back to sleep without touching the
  // idle count.
  cv_.wait(lk, [this] { return woken_ > 0; });
  --woken_;
}

void SyncSemaphore::WakeLocked() {
  if (!waiting_) return;
  waiting_ = false;
  woken_ = true;
  if (worker_) PLATaudioIdleLeave();
  cv_.notify_all();
}

SyncSemaphore::Result SyncSemaphore::Acquire() {
  std::unique_lock<std::mutex> lk(m_);
  for (;;) {
    // Cancel outranks an interrupt, and an interrupt outranks a free unit, which stays counted for
    // a later call.
    if (cancelled_) return CANCELLED;
    if (interrupt_) {
      interrupt_ = false;
      return INTERRUPTED;
    }
    if (count_ > 0) {
      --count_;
      return GOT;
    }
    waiting_ = true;
    woken_ = false;
    if (worker_) PLATaudioIdleEnter();
    cv_.wait(lk, [this] { return woken_; });
  }
}

int SyncSemaphore::Release() {
  std::lock_guard<std::mutex> lk(m_);
  if (count_ >= max_) return -1;
  const int before = count_++;
  WakeLocked();
  return before;
}

void SyncSemaphore::Interrupt() {
  std::lock_guard<std::mutex> lk(m_);
  interrupt_ = true;
  WakeLocked();
}

void SyncSemaphore::Cancel() {
  std::lock_guard<std::mutex> lk(m_);
  cancelled_ = true;
  WakeLocked();
}

void SyncSemaphore::Reset(int count) {
  std::lock_guard<std::mutex> lk(m_);
  count_ = count;
  cancelled_ = interrupt_ = false;
}

int SyncSemaphore::Count() {
  std::lock_guard<std::mutex> lk(m_);
  return count_;
}

int SyncMsgQueue::Send(uint32_t id, int32_t arg) {
  bool done = false;
  std::unique_lock<std::mutex> lk(m_);
  if (closed_) return 0;
  q_.push_back({id, arg, &done});
  if (receiverWaiting_) {
    receiverWaiting_ = false;
    if (worker_) PLATaudioIdleLeave();
  }
  cv_.notify_all();
  // The lock is dropped so that onPost may use this queue. The message can be acknowledged before
  // the lock is back, which the wait below sees at once through done.
  lk.unlock();
  if (onPost) onPost(onPostCtx);
  lk.lock();
  cv_.wait(lk, [&] { return done || closed_; });
  if (!done) {
    // Closed before it was handled: take it back out.
    for (auto it = q_.begin(); it != q_.end(); ++it)
      if (it->done == &done) {
        // The entry points at this call's local done, which ends with the call, so it must not
        // stay queued.
        q_.erase(it);
        break;
      }
  }
  return done ? 1 : 0;
}

bool SyncMsgQueue::TryGet(SyncMsg* out) {
  std::lock_guard<std::mutex> lk(m_);
  if (q_.empty()) return false;
  *out = q_.front();
  q_.erase(q_.begin());
  return true;
}

bool SyncMsgQueue::Get(SyncMsg* out) {
  std::unique_lock<std::mutex> lk(m_);
  while (q_.empty() && !closed_) {
    receiverWaiting_ = true;
    if (worker_) PLATaudioIdleEnter();
    // Senders waiting for an Ack share cv_, so the flag, cleared by Send or Close, tells a real
    // post from their wake-ups.
    cv_.wait(lk, [this] { return !receiverWaiting_; });
  }
  if (q_.empty()) return false;
  *out = q_.front();
  q_.erase(q_.begin());
  return true;
}

void SyncMsgQueue::Ack(const SyncMsg& msg) {
  std::lock_guard<std::mutex> lk(m_);
  *msg.done = true;
  cv_.notify_all();
}

void SyncMsgQueue::Close() {
  std::lock_guard<std::mutex> lk(m_);
  closed_ = true;
  if (receiverWaiting_) {
    receiverWaiting_ = false;
    if (worker_) PLATaudioIdleLeave();
  }
  cv_.notify_all();
}

void SyncMsgQueue::Open() {
  std::lock_guard<std::mutex> lk(m_);
  closed_ = false;
}
