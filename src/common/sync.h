// Thread primitives of the engine. An auto-reset event that a sound worker
// waits on tells the audio mixer when its waiter is idle and when a set
// wakes it, so the headless mixer can let every woken worker run first.
#pragma once
#include <condition_variable>
#include <mutex>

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
