/*
 * A ring buffer of DSS_SEGMENTS segments is filled by a writer and emptied by playback. Write
 * takes a free segment from the semaphore; OnSegmentEnd counts the segments played, and
 * NotifyThread gives them back. The first write starts the buffer, which stops again when all
 * segments are free. m_ guards writeOffset_ and playing_, which the writer and NotifyThread share;
 * openState_ is -1 while closed.
 */
#include "sound/stream.h"

#include <algorithm>

#include "platform/audio.h"
#include "sound/channel.h"
#include "platform/audio.h"
#include "sound/ogg_decoder.h"

DSStream::DSStream() = default;

DSStream::~DSStream() {
  Stop();
  Close();
}

void DSStream::OnSegmentEnd(void* ctx) {
  auto* s = static_cast<DSStream*>(ctx);
  // Counted before the event is set, so the woken thread finds it.
  s->pending_.fetch_add(1);
  s->event_->Set();
}

// Frees one segment per segment end; when all are free the buffer stops
// and rewinds (the channel stays marked playing), and the next write starts
// it again at byte 0.
void DSStream::NotifyThread() {
  for (;;) {
    event_->Wait();
    if (stopRequest_) break;
    // Several segment ends may share one wake-up, so the whole count is taken at once.
    for (int n = pending_.exchange(0); n > 0; --n) {
      if (semaphore_.Release() != DSS_SEGMENTS - 1) continue;
      std::lock_guard<std::mutex> lk(m_);
      DSLpauseStream(channel);
      writeOffset_ = 0;
      playing_ = false;
    }
  }
  stopRequest_ = 0;
  PLATaudioWorkerEnd();
}

int DSStream::Open(int, const DSStreamFormat& f) {
  if (openState_ != -1 || f.bits != 16 || f.channels < 1 || f.channels > 8 || f.segmentBytes == 0) return 0;
  uint8_t format[40];
  OGGwaveFormat(static_cast<int>(f.channels), static_cast<int>(f.rate), format);
  const uint64_t total = static_cast<uint64_t>(f.segmentBytes) * DSS_SEGMENTS;
  const uint32_t align = f.channels * 2;
  if (total > AUDIO_MAX_BYTES || f.segmentBytes % align) return 0;
  DSLsetStreamFormat(channel, format, static_cast<uint32_t>(total));
  if (!DSLcreateStream(channel)) {
    DSLstop(channel);
    return 0;
  }
  bufferBytes_ = static_cast<uint32_t>(total);
  semaphore_.Reset(DSS_SEGMENTS);
  {
    std::lock_guard<std::mutex> lk(m_);
    writeOffset_ = 0;
    playing_ = false;
  }
  uint32_t at[DSS_SEGMENTS];
  // Each mark is the last frame of its segment: 65536 bytes at 4 per frame give 16383, 32767 and
  // so on.
  for (int i = 0; i < DSS_SEGMENTS; ++i) at[i] = (static_cast<uint32_t>(i) + 1) * (f.segmentBytes / align) - 1;
  event_ = std::make_unique<SyncEvent>(true);
  pending_ = 0;
  stopRequest_ = 0;
  PLATaudioWorkerBegin();
  try {
    thread_ = std::thread(&DSStream::NotifyThread, this);
  } catch (...) {
    PLATaudioWorkerEnd();
    event_.reset();
    DSLstop(channel);
    return 0;
  }
  // On failure the thread is already running and must be stopped and joined before event_ goes.
  if (!DSLsetNotify(channel, at, DSS_SEGMENTS, OnSegmentEnd, this)) {
    stopRequest_ = 1;
    event_->Set();
    thread_.join();
    event_.reset();
    DSLstop(channel);
    return 0;
  }
  openState_ = 0;
  return 1;
}

int DSStream::Close() {
  if (openState_ == -1) return 0;
  DSLstop(channel);
  // Notifications end and the thread is joined before event_ is freed, since both use it; Cancel
  // releases a blocked writer.
  DSLsetNotify(channel, nullptr, 0, nullptr, nullptr);
  semaphore_.Cancel();
  stopRequest_ = 1;
  event_->Set();
  if (thread_.joinable()) thread_.join();
  event_.reset();
  {
    std::lock_guard<std::mutex> lk(m_);
    playing_ = false;
  }
  playingCv_.notify_all();
  openState_ = -1;
  return 1;
}

int DSStream::Write(const void* data, uint32_t bytes, int32_t, int32_t, int32_t) {
  if (openState_ == -1) return -1;
  // Waits without m_, which NotifyThread needs to rewind the buffer. An interruption gives 0 and
  // the caller may try again; a cancelled wait gives -1.
  const SyncSemaphore::Result got = semaphore_.Acquire();
  if (got != SyncSemaphore::GOT) return got == SyncSemaphore::INTERRUPTED ? 0 : -1;
  std::unique_lock<std::mutex> lk(m_);
  DSLwrite(channel, writeOffset_, data, bytes);
  writeOffset_ = (writeOffset_ + bytes) % bufferBytes_;
  if (!playing_) {
    DSLplayStream(channel);
    playing_ = true;
    lk.unlock();
    // Applies volumes that were set while the stream was closed.
    SetVolume(volumeLeft_, volumeRight_);
    playingCv_.notify_all();
  }
  return 1;
}

int DSStream::Stop() {
  if (openState_ == -1) return 0;
  {
    std::lock_guard<std::mutex> lk(m_);
    playing_ = false;
  }
  return DSLstop(channel);
}

int DSStream::SetVolume(int left, int right) {
  volumeLeft_ = left;
  volumeRight_ = right;
  if (openState_ == -1) return 0;
  DSLsetVolume(channel, std::max(left, right));
  DSLsetPan(channel, right - left);
  return 0;
}

// n counts frames ahead of the write offset, and the result is a frame position in the ring:
// offset 65536, 4-byte frames, n 1000 and a buffer of 262144 give 69536 / 4 = 17384.
int32_t DSStream::BytesToFrames(uint32_t n) {
  const uint32_t align = DSLblockAlign(channel);
  std::lock_guard<std::mutex> lk(m_);
  if (align == 0 || bufferBytes_ == 0) return 0;
  return static_cast<int32_t>(((static_cast<uint64_t>(align) * n + writeOffset_) % bufferBytes_) / align);
}

int DSStream::SetWrapLength(int32_t frames) {
  DSLsetRunFields(channel, frames, 0x7FFFFFFF, 0x7FFFFFFF);
  return 1;
}
int DSStream::SetRunLoop(int32_t start, int32_t end) {
  DSLsetRunFields(channel, 0x7FFFFFFF, start, end);
  return 1;
}
int DSStream::SetThreadLoop(int32_t start, int32_t end) {
  DSLsetThreadLoop(channel, start, end);
  return 1;
}

void DSStream::CancelWrites() { semaphore_.Cancel(); }
void DSStream::InterruptWrite() { semaphore_.Interrupt(); }

bool DSStream::IsPlaying() {
  std::lock_guard<std::mutex> lk(m_);
  return playing_;
}

void DSStream::WaitPlaying(const std::atomic<int>& ended) {
  std::unique_lock<std::mutex> lk(m_);
  playingCv_.wait(lk, [&] { return playing_ || ended.load(); });
}

void DSStream::WakeWaiters() {
  // Taking m_ keeps the notify from falling between a waiter's test and its sleep.
  std::lock_guard<std::mutex> lk(m_);
  playingCv_.notify_all();
}
