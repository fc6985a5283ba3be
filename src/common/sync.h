// Thread primitives of the engine. An auto-reset event that a sound worker
// waits on tells the audio mixer when its waiter is idle and when a set
// wakes it, so the headless mixer can let every woken worker run first.
#pragma once
#include <condition_variable>
#include <mutex>
#include <vector>

class SyncEvent {
 public:
  // worker: the waiting thread is a sound worker (counted by the mixer).
  explicit SyncEvent(bool worker = false) : worker_(worker) {}
  SyncEvent(const SyncEvent&) = delete;
  SyncEvent& operator=(const SyncEvent&) = delete;
  // Wakes one waiter, or the next wait when none waits yet.
  void Set();
  // Waits until set, then resets.
  void Wait();

 private:
  std::mutex m_;
  std::condition_variable cv_;
  bool signaled_ = false;
  int waiting_ = 0;  // waiters not yet woken
  int woken_ = 0;    // waiters woken by a Set, not yet returned
  bool worker_;
};

// A counting semaphore whose waiter may be a sound worker. Acquire blocks
// for a unit; it returns early (without one) when interrupted or cancelled.
class SyncSemaphore {
 public:
  enum Result { GOT = 1, INTERRUPTED = 0, CANCELLED = -1 };
  SyncSemaphore(int count, int max, bool worker) : count_(count), max_(max), worker_(worker) {}
  SyncSemaphore(const SyncSemaphore&) = delete;
  SyncSemaphore& operator=(const SyncSemaphore&) = delete;
  Result Acquire();
  // Adds one unit (never above max); the count before it, -1 when full.
  int Release();
  // Wakes a waiting Acquire with INTERRUPTED (the next one when none waits).
  void Interrupt();
  // Every Acquire returns CANCELLED until Reset.
  void Cancel();
  void Reset(int count);
  int Count();

 private:
  void WakeLocked();
  std::mutex m_;
  std::condition_variable cv_;
  int count_, max_;
  bool worker_;
  bool waiting_ = false, woken_ = false, interrupt_ = false, cancelled_ = false;
};

// Messages to a thread, each acknowledged: Send waits until the receiver has
// handled the message or the queue is closed (the receiver has ended).
struct SyncMsg {
  uint32_t id;
  int32_t arg;
  bool* done;
};
class SyncMsgQueue {
 public:
  explicit SyncMsgQueue(bool worker) : worker_(worker) {}
  SyncMsgQueue(const SyncMsgQueue&) = delete;
  SyncMsgQueue& operator=(const SyncMsgQueue&) = delete;
  // 1 once handled, 0 when the queue is (or becomes) closed first.
  int Send(uint32_t id, int32_t arg);
  // The next message without waiting; false when none.
  bool TryGet(SyncMsg* out);
  // Waits for the next message; false when closed.
  bool Get(SyncMsg* out);
  void Ack(const SyncMsg& msg);
  // Ends every wait; later sends fail until Open.
  void Close();
  void Open();
  // Called (outside the lock) after each post, to wake a receiver that
  // waits elsewhere.
  void (*onPost)(void* ctx) = nullptr;
  void* onPostCtx = nullptr;

 private:
  std::mutex m_;
  std::condition_variable cv_;
  std::vector<SyncMsg> q_;
  bool closed_ = true;
  bool receiverWaiting_ = false;
  bool worker_;
};
