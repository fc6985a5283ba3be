// The 32 sound channels over the platform mixer. The table is guarded by one
// lock that the main thread, the monitor and the loop threads take; a worker
// is ended by its flag, woken and joined with the lock released.
#include "sound/channel.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

#include "common/debuglog.h"
#include "common/sync.h"
#include "fs/fs.h"
#include "platform/audio.h"
#include "platform/system.h"
#include "sound/sound.h"
#include "sound/wav.h"

// Loads, plays and follows sound buffers through the platform mixer. DSLcreate opens the device,
// clears the table and starts the monitor thread. A WAV channel then goes through DSLloadTable,
// DSLsetLoopPoints and DSLplay; a stream goes through DSLsetStreamFormat, DSLcreateStream,
// DSLsetNotify and DSLplayStream, its PCM coming in by DSLwrite. The SND_PLAYING mark ties the
// parts together: the monitor advances only marked channels and FullStop acts only on them.
// DSLrelease ends the threads before the buffers and the buffers before the device.
int32_t DSLcreated = 0;
int32_t SoundReady = 0;

namespace {

// Lives on the heap because the mixer's callback and the thread both hold its address, which must
// not change when the owning pointer moves into or out of gLoop.
struct LoopWorker {
  SyncEvent event{true};
  std::atomic<int> stop{0};
  int channel = 0;
};
struct LoopSlot {
  std::unique_ptr<LoopWorker> worker;
  std::thread thread;
};
struct Monitor {
  std::thread thread;
  std::atomic<int> quit{0};  // this monitor's own request to end
};

// Not recursive: a DSL function that takes it cannot be called while it is held, which is why
// DSLloadTable closes its first locked block before calling DSLloadWav. The helpers that receive
// lk or a channel reference expect it to be held already.
std::mutex gTable;
SoundChannel gCh[SND_CHANNELS];
LoopSlot gLoop[SND_CHANNELS];
std::unique_ptr<Monitor> gMonitor;
uint8_t gPrimary[18];  // the primary format asked for

bool Valid(int ch) { return ch >= 0 && ch < SND_CHANNELS; }
// Low byte first: 4 for 16-bit stereo. A cleared record gives 0, so the divisions by it are
// guarded by a test.
uint32_t Align(const SoundChannel& c) { return static_cast<uint32_t>(c.format[12] | c.format[13] << 8); }
void Say(const char* text) { PLATdebugOutput(text); }

// Rate, channels and bits of a device capability bit (0x1 ... 0x80000).
void PrimaryFormat(uint32_t flag) {
  static const uint32_t rates[] = {11025, 22050, 44100, 48000, 96000};
  static const int rateOf[] = {0, 1, 2, 3, 4};
  std::memset(gPrimary, 0, sizeof gPrimary);
  uint32_t rate = 0, channels = 0, bits = 0;
  // Four bits per rate up to 44.1 kHz (1M08, 1S08, 1M16, 1S16 ...), then the
  // 48 kHz and 96 kHz groups at bits 12 and 16.
  for (int i = 0; i < 20; ++i) {
    // Example: 0x800 is bit 11, so group 2 and kind 3 give 44,100 Hz, two channels and 16 bits,
    // hence an align of 4 and 176,400 bytes a second. A flag that is not exactly one of the 20
    // bits leaves all three numbers 0.
    if (flag != (1u << i)) continue;
    const int group = i / 4, kind = i % 4;
    if (group > 4) break;
    rate = rates[rateOf[group]];
    channels = (kind & 1) ? 2 : 1;
    bits = (kind & 2) ? 16 : 8;
  }
  const uint32_t align = (channels * bits + 7) / 8;
  auto put = [](int at, uint32_t v, int n) {
    for (int b = 0; b < n; ++b) gPrimary[at + b] = static_cast<uint8_t>(v >> (8 * b));
  };
  put(0, 1, 2);
  put(2, channels, 2);
  put(4, rate, 4);
  put(8, align * rate, 4);
  put(12, align, 2);
  put(14, bits, 2);
}

void OnLoopEnd(void* ctx) { static_cast<SyncEvent*>(ctx)->Set(); }

// Woken at every loop end: the mixer has already jumped, so only the
// monitor's numbers move back by the loop's length.
void LoopThread(LoopWorker* w) {
  for (;;) {
    w->event.Wait();
    std::lock_guard<std::mutex> lk(gTable);
    SoundChannel& c = gCh[w->channel];
    if (w->stop || c.buffer == 0) break;
    // Example: a loop from 200 to 1000 with the last reading at 990 gives 190. When the monitor
    // next reads 210 it adds 20 frames, the 10 before the jump and the 10 after it, and sees no
    // backward step. The unsigned arithmetic wraps where a signed one would overflow.
    const int32_t moved = static_cast<int32_t>(static_cast<uint32_t>(c.lastCursor) - static_cast<uint32_t>(c.loopEnd) +
                                               static_cast<uint32_t>(std::max(c.loopStart, 0)));
    c.lastCursor = c.runningPos = moved;
  }
  PLATaudioWorkerEnd();
}

// The play cursor of a channel that plays, else -1 (the table locked).
int PosLocked(const SoundChannel& c) {
  if (!DSLcreated || c.buffer == 0) return -1;
  int playing = 0;
  uint32_t frame = 0;
  if (!PLATaudioStatus(c.buffer, &playing) || !playing || !PLATaudioGetPos(c.buffer, &frame)) return -1;
  return static_cast<int>(frame);
}

void MonitorThread(Monitor* m) {
  while (PLATaudioSleep(8, &m->quit)) {
    std::lock_guard<std::mutex> lk(gTable);
    for (SoundChannel& c : gCh) {
      if (!(c.flags & SND_PLAYING) || c.buffer == 0) continue;
      const int cur = PosLocked(c);
      // A channel can still be marked playing after its buffer has ended; its running position
      // then stays where it was until DSLgetStatus or a stop clears the mark.
      if (cur < 0) continue;
      uint32_t pos = static_cast<uint32_t>(c.runningPos) + static_cast<uint32_t>(cur - c.lastCursor);
      // A cursor behind the last reading has passed the end of the buffer: with 1000 frames, 990
      // followed by 15 gives -975 + 1000 = 25 frames of progress.
      if (cur < c.lastCursor && Align(c) != 0) pos += c.dataSize / Align(c);
      c.runningPos = static_cast<int32_t>(pos);
      c.lastCursor = cur;
      if (c.wrapFrames > 0) c.runningPos %= c.wrapFrames;
      // The excess past the end is kept: with a running loop from 200 to 1000, position 1005
      // becomes 205. At most one such jump is made in a pass.
      if (c.runLoopEnd >= 0 && c.runningPos >= c.runLoopEnd) c.runningPos += c.runLoopStart - c.runLoopEnd;
    }
  }
  PLATaudioWorkerEnd();
}

// Ends the channel's loop thread: its flag, a wake-up, a join with the
// table unlocked (the thread takes the lock as it wakes).
void EndLoopThread(std::unique_lock<std::mutex>& lk, int ch) {
  // The slot is emptied before the lock is released, so the table shows no worker during the join.
  LoopSlot slot = std::move(gLoop[ch]);
  gLoop[ch] = LoopSlot{};
  if (!slot.worker) return;
  slot.worker->stop = 1;
  gCh[ch].stopRequest = 1;
  // Other threads can change the table from here to the relock, so a caller must not carry channel
  // values across this call.
  lk.unlock();
  slot.worker->event.Set();
  if (slot.thread.joinable()) slot.thread.join();
  lk.lock();
  gCh[ch].stopRequest = 0;
}

// The full stop of a channel marked playing: its notification and loop
// thread go, the buffer stops (rewound when asked) and the mark is cleared.
void FullStop(std::unique_lock<std::mutex>& lk, int ch, bool rewind) {
  SoundChannel& c = gCh[ch];
  if (!(c.flags & SND_PLAYING)) return;
  if (c.buffer) {
    // The stop comes first because notifications are changed on a stopped buffer. The notification
    // must in turn go before EndLoopThread frees the worker, whose event is the callback's
    // context.
    PLATaudioStop(c.buffer);
    // Only the loop end's notification is the channel's own; a stream
    // sink's stay with its buffer.
    if (gLoop[ch].worker) PLATaudioSetNotify(c.buffer, nullptr, 0, nullptr, nullptr);
    if (rewind) PLATaudioSetPos(c.buffer, 0);
  }
  EndLoopThread(lk, ch);
  c.flags &= ~SND_PLAYING;
}

void DropBuffer(SoundChannel& c) {
  if (c.buffer) PLATaudioRelease(c.buffer);
  c.buffer = 0;
}

}  // namespace

int DSLcreate(uint32_t flags) {
  if (DSLcreated) DSLrelease();
  PrimaryFormat(flags);
  if (!PLATaudioOpen()) {
    Say("DSLcreate : DirectSoundCreate error\n");
    return 0;
  }
  {
    std::lock_guard<std::mutex> lk(gTable);
    std::memset(gCh, 0, sizeof gCh);
  }
  auto m = std::make_unique<Monitor>();
  // The starter announces the worker before its thread exists and the thread signs off as it ends,
  // so a thread that fails to start must be signed off here.
  PLATaudioWorkerBegin();
  try {
    m->thread = std::thread(MonitorThread, m.get());
  } catch (...) {
    PLATaudioWorkerEnd();
    PLATaudioClose();
    return 0;
  }
  gMonitor = std::move(m);
  DSLcreated = 1;
  return 1;
}

void DSLrelease() {
  if (DSLcreated) {
    if (gMonitor) {
      // The join is made without gTable, which the monitor takes in each pass, and before the
      // buffers are released.
      gMonitor->quit = 1;
      PLATaudioWake();
      gMonitor->thread.join();
      gMonitor.reset();
    }
    DSLstopAll();
    DSLreleaseAll();
    PLATaudioClose();
  }
  DSLcreated = 0;
}

void DSLstopAll() {
  std::unique_lock<std::mutex> lk(gTable);
  for (int ch = 0; ch < SND_CHANNELS; ++ch) FullStop(lk, ch, false);
}

void DSLreleaseAll() {
  std::unique_lock<std::mutex> lk(gTable);
  for (int ch = 0; ch < SND_CHANNELS; ++ch) {
    FullStop(lk, ch, false);
    DropBuffer(gCh[ch]);
    delete[] gCh[ch].fileImage;
    gCh[ch].fileImage = nullptr;
  }
}

int DSLloadWav(int ch) {
  char path[260];
  {
    std::lock_guard<std::mutex> lk(gTable);
    if (!Valid(ch) || gCh[ch].path[0] == 0) return 0;
    // The path is copied so that the file can be read and parsed without the lock, leaving the
    // monitor free to run.
    std::memcpy(path, gCh[ch].path, sizeof path);
  }
  uint32_t size = 0;
  auto* image = static_cast<uint8_t*>(FSload(path, 1, 0, 1, &size));
  if (!image) {
    DebugLogNop(0, LOG_SOUND, "Sound Load Error:[%s]\n", path);
    return 0;
  }
  WavInfo info;
  const int ok = WavParse(image, size, &info);
  std::lock_guard<std::mutex> lk(gTable);
  SoundChannel& c = gCh[ch];
  delete[] c.fileImage;
  c.fileImage = nullptr;
  if (ok) {
    // Only the PCM is kept, so dataOffset becomes 0 and the whole file can be freed below. A file
    // that does not parse leaves the old format and dataSize in place but no fileImage.
    c.fileImage = new uint8_t[info.dataSize];
    std::memcpy(c.fileImage, image + info.dataOffset, info.dataSize);
    c.dataOffset = 0;
    c.dataSize = info.dataSize;
    std::memcpy(c.format, info.format, sizeof c.format);
  }
  FSfree(image);
  return ok;
}

int DSLloadTable(int ch, const char* path) {
  if (!DSLcreated || !Valid(ch) || !path) return 0;
  {
    std::unique_lock<std::mutex> lk(gTable);
    // The old sound goes before the new file is tried, so a failed load leaves the channel with no
    // buffer but with the new path.
    FullStop(lk, ch, false);
    SoundChannel& c = gCh[ch];
    DropBuffer(c);
    std::strncpy(c.path, path, sizeof c.path - 1);
    c.path[sizeof c.path - 1] = 0;
  }
  if (!DSLloadWav(ch)) return 0;
  std::lock_guard<std::mutex> lk(gTable);
  SoundChannel& c = gCh[ch];
  int ok = 0;
  c.buffer = PLATaudioCreate(c.format, sizeof c.format, c.dataSize);
  if (c.buffer == 0) {
    Say("DSLloadTable : CreateSoundBuffer  error\n");
  } else if (PLATaudioWrite(c.buffer, 0, c.fileImage + c.dataOffset, c.dataSize) != c.dataSize) {
    Say("DSLloadTable : Lock  error\n");
    DropBuffer(c);
  } else {
    ok = 1;
  }
  delete[] c.fileImage;
  c.fileImage = nullptr;
  return ok;
}

int DSLcreateStream(int ch) {
  if (!DSLcreated || !Valid(ch)) return 0;
  std::unique_lock<std::mutex> lk(gTable);
  FullStop(lk, ch, false);
  SoundChannel& c = gCh[ch];
  DropBuffer(c);
  // Emptied here, so a stream's DSLsetPath has to follow this call.
  c.path[0] = 0;
  c.buffer = PLATaudioCreate(c.format, sizeof c.format, c.dataSize);
  if (c.buffer == 0) {
    Say("DSLloadTable : CreateSoundBuffer  error\n");
    return 0;
  }
  return 1;
}

uint32_t DSLwrite(int ch, uint32_t byteOffset, const void* data, uint32_t bytes) {
  if (!DSLcreated || !Valid(ch)) return 0;
  std::lock_guard<std::mutex> lk(gTable);
  return gCh[ch].buffer ? PLATaudioWrite(gCh[ch].buffer, byteOffset, data, bytes) : 0;
}

int DSLplay(int ch, int loopFlag) {
  if (!DSLcreated || !Valid(ch)) return 0;
  std::unique_lock<std::mutex> lk(gTable);
  SoundChannel& c = gCh[ch];
  if (c.buffer == 0) return 0;
  // A second play of a playing channel ends its loop thread first.
  FullStop(lk, ch, false);
  const bool loop = (loopFlag & 1) != 0;
  const uint32_t frames = Align(c) ? c.dataSize / Align(c) : 0;
  // Compared in 64 bits so that -1 stays negative: a loopEnd of 100,000 on 88,200 frames becomes
  // 88,200, while 0 or less leads to the whole-buffer branch below.
  const int32_t end = static_cast<int32_t>(std::min<int64_t>(c.loopEnd, frames));
  if (loop && end > 0 && std::max(c.loopStart, 0) < end) {
    // The clamped end is stored because LoopThread subtracts it at each wake. The end is
    // exclusive, so the notification sits on the region's last frame, 88,199 for an end of 88,200.
    c.loopEnd = end;
    c.notifyPos = static_cast<uint32_t>(end - 1);
    auto w = std::make_unique<LoopWorker>();
    w->channel = ch;
    if (!PLATaudioSetNotify(c.buffer, &c.notifyPos, 1, OnLoopEnd, &w->event)) return 0;
    PLATaudioWorkerBegin();
    try {
      gLoop[ch].thread = std::thread(LoopThread, w.get());
    } catch (...) {
      PLATaudioWorkerEnd();
      PLATaudioSetNotify(c.buffer, nullptr, 0, nullptr, nullptr);
      return 0;
    }
    gLoop[ch].worker = std::move(w);
    PLATaudioSetLoop(c.buffer, c.loopStart, end);
  } else {
    PLATaudioSetLoop(c.buffer, 0, 0);
  }
  c.lastCursor = c.runningPos = 0;
  if (!PLATaudioPlay(c.buffer, loop)) {
    Say("DSLloadTable : play  error\n");
    PLATaudioSetNotify(c.buffer, nullptr, 0, nullptr, nullptr);
    // SND_PLAYING is not set yet, so FullStop would return at once; the thread is ended directly.
    EndLoopThread(lk, ch);
    return 0;
  }
  c.flags |= SND_PLAYING;
  return 1;
}

int DSLstop(int ch) {
  if (!DSLcreated || !Valid(ch)) return 0;
  std::unique_lock<std::mutex> lk(gTable);
  FullStop(lk, ch, true);
  return 1;
}

int DSLgetStatus(int ch, uint32_t* out) {
  if (!DSLcreated || !Valid(ch)) return 0;
  std::unique_lock<std::mutex> lk(gTable);
  SoundChannel& c = gCh[ch];
  if (c.buffer == 0) return 0;
  int playing = 0;
  if (!PLATaudioStatus(c.buffer, &playing)) {
    Say("DSLloadTable : GetStatus  error\n");
    return 0;
  }
  if (playing) {
    c.flags |= SND_PLAYING;
  } else if (c.flags & SND_PLAYING) {
    // Ended by itself: the loop machinery goes, the buffer stays for a replay.
    if (gLoop[ch].worker) PLATaudioSetNotify(c.buffer, nullptr, 0, nullptr, nullptr);
    EndLoopThread(lk, ch);
    gCh[ch].flags &= ~SND_PLAYING;
  }
  if (out) *out = playing ? SND_PLAYING : 0;
  return 1;
}

int DSLsetVolume(int ch, int percent) {
  if (!DSLcreated || !Valid(ch)) return 0;
  std::lock_guard<std::mutex> lk(gTable);
  if (gCh[ch].buffer == 0) return 0;
  percent = std::clamp(percent, 0, 100);
  // In hundredths of a decibel: 100 gives 0, 50 gives -5000 and 0 gives -10,000.
  if (!PLATaudioSetVolume(gCh[ch].buffer, 100 * percent - 10000)) {
    Say("DSLsetVolume : SetVolume  error\n");
    return 0;
  }
  return 1;
}

int DSLsetPan(int ch, int pan) {
  if (!DSLcreated || !Valid(ch)) return 0;
  std::lock_guard<std::mutex> lk(gTable);
  if (gCh[ch].buffer == 0) return 0;
  pan = std::clamp(pan, -100, 100);
  if (!PLATaudioSetPan(gCh[ch].buffer, 100 * pan)) {
    Say("DSLsetPan : SetPan  error\n");
    return 0;
  }
  return 1;
}

int DSLgetPos(int ch) {
  if (!Valid(ch)) return -1;
  std::lock_guard<std::mutex> lk(gTable);
  return PosLocked(gCh[ch]);
}

void DSLsetLoopPoints(int ch, int32_t loopStart, int32_t loopEnd) {
  if (!Valid(ch)) return;
  std::lock_guard<std::mutex> lk(gTable);
  SoundChannel& c = gCh[ch];
  // 352,800 bytes at an align of 4 wrap at 88,200 frames. The loop points are only stored; DSLplay
  // hands them to the mixer, so call this after the load and before the play.
  c.wrapFrames = Align(c) ? static_cast<int32_t>(c.dataSize / Align(c)) : 0;
  c.runLoopStart = c.runLoopEnd = -1;
  c.loopStart = loopStart;
  c.loopEnd = loopEnd;
}

void DSLsetStreamFormat(int ch, const uint8_t format[40], uint32_t dataSize) {
  if (!Valid(ch)) return;
  std::lock_guard<std::mutex> lk(gTable);
  std::memcpy(gCh[ch].format, format, sizeof gCh[ch].format);
  gCh[ch].dataSize = dataSize;
}

int DSLsetNotify(int ch, const uint32_t* frames, int count, void (*fn)(void*), void* ctx) {
  if (!DSLcreated || !Valid(ch)) return 0;
  std::lock_guard<std::mutex> lk(gTable);
  // A stop leaves this notification in place, because FullStop removes one only where a loop
  // worker exists. The ctx must therefore live until the notification is cleared or the buffer is
  // released.
  return gCh[ch].buffer ? PLATaudioSetNotify(gCh[ch].buffer, frames, count, fn, ctx) : 0;
}

void DSLpauseStream(int ch) {
  if (!DSLcreated || !Valid(ch)) return;
  std::lock_guard<std::mutex> lk(gTable);
  if (gCh[ch].buffer == 0) return;
  PLATaudioStop(gCh[ch].buffer);
  PLATaudioSetPos(gCh[ch].buffer, 0);
}

int DSLplayStream(int ch) {
  if (!DSLcreated || !Valid(ch)) return 0;
  std::lock_guard<std::mutex> lk(gTable);
  SoundChannel& c = gCh[ch];
  if (c.buffer == 0) return 0;
  PLATaudioSetLoop(c.buffer, 0, 0);
  // The first start counts from 0; a start after an underrun keeps the
  // running position and reads the cursor afresh from the buffer's start.
  if (!(c.flags & SND_PLAYING)) c.runningPos = 0;
  c.lastCursor = 0;
  if (!PLATaudioPlay(c.buffer, 1)) {
    Say("DSLloadTable : play  error\n");
    return 0;
  }
  c.flags |= SND_PLAYING;
  return 1;
}

void DSLsetRunFields(int ch, int32_t wrapFrames, int32_t runLoopStart, int32_t runLoopEnd) {
  if (!Valid(ch)) return;
  std::lock_guard<std::mutex> lk(gTable);
  SoundChannel& c = gCh[ch];
  // -1 could not mean "leave alone", since it is a real value that turns the running loop off.
  if (wrapFrames != 0x7FFFFFFF) c.wrapFrames = wrapFrames;
  if (runLoopStart != 0x7FFFFFFF) c.runLoopStart = runLoopStart;
  if (runLoopEnd != 0x7FFFFFFF) c.runLoopEnd = runLoopEnd;
}

void DSLsetThreadLoop(int ch, int32_t loopStart, int32_t loopEnd) {
  if (!Valid(ch)) return;
  std::lock_guard<std::mutex> lk(gTable);
  gCh[ch].loopStart = loopStart;
  gCh[ch].loopEnd = loopEnd;
}

void DSLsetPath(int ch, const char* path) {
  if (!Valid(ch) || !path) return;
  std::lock_guard<std::mutex> lk(gTable);
  std::strncpy(gCh[ch].path, path, sizeof gCh[ch].path - 1);
  gCh[ch].path[sizeof gCh[ch].path - 1] = 0;
}

SoundChannel DSLchannel(int ch) {
  SoundChannel copy{};
  if (!Valid(ch)) return copy;
  std::lock_guard<std::mutex> lk(gTable);
  copy = gCh[ch];
  // The image belongs to the table, which frees it; a copied pointer could dangle.
  copy.fileImage = nullptr;
  return copy;
}

uint32_t DSLblockAlign(int ch) {
  if (!Valid(ch)) return 0;
  std::lock_guard<std::mutex> lk(gTable);
  return Align(gCh[ch]);
}
