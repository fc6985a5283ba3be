// The software mixer shared by both audio backends: buffers, their cursors,
// volumes, notifications and loop regions, the sum into the 44.1 kHz output,
// and the accounting of sound worker threads and audio-clock sleepers.
#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#include "platform/audio_mix.h"

namespace {

constexpr uint64_t kOne = 1ull << 32;  // one frame in the 32.32 cursor
constexpr int32_t kUnity = 65536;      // gain 1.0 in Q16

// gMix guards the fields. Once its handle is in gBufs, the buffer lives until refs falls to zero
// or the mixer is closed.
struct Buf {
  int refs = 1;
  AudioFormat fmt;
  std::vector<uint8_t> data;
  uint32_t frames = 0;
  uint64_t step = kOne;  // source frames per output frame, 32.32
  uint64_t pos = 0;      // 32.32 frames
  bool playing = false, loop = false;
  // The end is exclusive and at most frames; 0 and 0 mean that a looping buffer repeats as a
  // whole.
  int32_t loopStart = 0, loopEnd = 0;  // a region while loopEnd > 0
  int32_t volume = 0, pan = 0;
  int32_t gainL = kUnity, gainR = kUnity;
  uint32_t notify[AUDIO_MAX_NOTIFY] = {};
  int notifyCount = 0;
  AudioNotifyFn fn = nullptr;
  void* ctx = nullptr;
  // Raised by each successful PLATaudioSetNotify. Fired records carry the value they were mixed
  // under, so AUDfireOne can drop those made for an older set.
  uint32_t notifyGen = 0;
  int32_t weightL[8] = {}, weightR[8] = {};  // Q16 down-mix of 3 to 8 channels
};

// Lives on the stack of a PLATaudioSleep call. Whoever sets woken must, under the same hold of
// gMix, take the entry out of gSleepers, because the sleeper's frame is gone soon after.
struct Sleeper {
  uint64_t deadline;
  bool woken;
};

std::mutex gFire;  // held while notifications are called; taken before gMix
std::mutex gMix;   // buffers, clock, sleepers
std::condition_variable gSleepCv;
bool gOpen = false;
uint32_t gNextHandle = 1;
std::map<uint32_t, std::unique_ptr<Buf>> gBufs;  // mixed in handle order
// The audio clock in output frames. AUDmixSpan and AUDskip advance it, and sleepers' deadlines are
// measured on it.
uint64_t gMixed = 0;
std::vector<Sleeper*> gSleepers;
std::vector<int32_t> gAcc;

std::mutex gIdle;  // the count of running sound workers
std::condition_variable gIdleCv;
int gRunning = 0;
thread_local bool tWorker = false;

// Takes gIdle and is also called with gMix held, so code that holds gIdle must not go on to take
// gMix.
void RunningAdd(int n) {
  std::lock_guard<std::mutex> lk(gIdle);
  gRunning += n;
  if (gRunning <= 0) gIdleCv.notify_all();
}

uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t U32(const uint8_t* p) { return U16(p) | static_cast<uint32_t>(U16(p + 2)) << 16; }

// The PCM sub-format of an extensible record: 00000001-0000-0010-8000-00AA00389B71.
constexpr uint8_t kPcmSubFormat[16] = {1, 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};

// Indexed by the channel count, which PLATaudioParseFormat has limited to 1 to 8.
uint32_t DefaultMask(int channels) {
  static const uint32_t masks[9] = {0, 0x4, 0x3, 0x7, 0x33, 0x37, 0x3F, 0x13F, 0x63F};
  return masks[channels];
}

// Left and right shares of one speaker position (bit of the mask).
void SpeakerShares(int bit, double* l, double* r) {
  constexpr uint32_t left = 0x1 | 0x10 | 0x40 | 0x200 | 0x1000 | 0x8000;
  constexpr uint32_t right = 0x2 | 0x20 | 0x80 | 0x400 | 0x4000 | 0x20000;
  constexpr uint32_t centre = 0x4 | 0x100 | 0x800 | 0x2000 | 0x10000;
  const uint32_t b = 1u << bit;
  *l = (b & left) ? 1.0 : (b & centre) ? M_SQRT1_2 : 0.0;
  *r = (b & right) ? 1.0 : (b & centre) ? M_SQRT1_2 : 0.0;
}

// Down-mix weights: each channel takes the next speaker bit of the mask;
// each side's weights are scaled to sum to one (the low-frequency channel
// and channels without a speaker are dropped).
void BuildWeights(Buf* b) {
  uint32_t mask = b->fmt.channelMask ? b->fmt.channelMask : DefaultMask(b->fmt.channels);
  double wl[8] = {}, wr[8] = {}, sl = 0, sr = 0;
  // The test of mask also protects __builtin_ctz, whose result is undefined for zero.
  for (int c = 0; c < b->fmt.channels && mask; ++c) {
    int bit = __builtin_ctz(mask);
    mask &= mask - 1;
    SpeakerShares(bit, &wl[c], &wr[c]);
    sl += wl[c];
    sr += wr[c];
  }
  for (int c = 0; c < 8; ++c) {
    // For six channels with mask 0x3F the left side sums 1 + 0.707 + 1 = 2.707, giving weights
    // 24209, 17118 and 24209, together 65536. A side without speakers stays silent instead of
    // dividing by zero.
    b->weightL[c] = sl > 0 ? static_cast<int32_t>(std::lround(wl[c] / sl * kUnity)) : 0;
    b->weightR[c] = sr > 0 ? static_cast<int32_t>(std::lround(wr[c] / sr * kUnity)) : 0;
  }
}

// Converts to an amplitude factor: -600 gives 10^-0.3, about 0.501. The silent limit is mapped to
// an exact zero, which the power alone would not reach.
double Level(int32_t hundredthsDb) { return hundredthsDb <= AUDIO_VOLUME_SILENT ? 0.0 : std::pow(10.0, hundredthsDb / 2000.0); }

void UpdateGains(Buf* b) {
  const double v = Level(b->volume);
  // Pan only lowers the opposite side: at volume 0, a pan of 600 leaves gainR at 65536 and sets
  // gainL to 32846.
  const double l = v * (b->pan > 0 ? Level(-b->pan) : 1.0);
  const double r = v * (b->pan < 0 ? Level(b->pan) : 1.0);
  b->gainL = static_cast<int32_t>(std::lround(l * kUnity));
  b->gainR = static_cast<int32_t>(std::lround(r * kUnity));
}

// Call with gMix held; the pointer is good only until the lock is released, since another thread
// may then erase the buffer.
Buf* Find(uint32_t handle) {
  auto it = gBufs.find(handle);
  return it == gBufs.end() ? nullptr : it->second.get();
}

// One frame of the buffer as a left and right sample of 16-bit range.
template <int Bits, int Ch>
inline void Fetch(const Buf& b, uint32_t i, int32_t* l, int32_t* r) {
  // There is no bounds check here; the callers must keep i below the buffer's frame count.
  const uint8_t* p = b.data.data() + static_cast<size_t>(i) * b.fmt.blockAlign;
  auto sample = [p](int c) -> int32_t {
    if constexpr (Bits == 8) {
      // 8-bit samples are unsigned with silence at 128, so 0 becomes -32768 and 255 becomes 32512.
      return (static_cast<int32_t>(p[c]) - 128) * 256;
    } else {
      int16_t v;
      std::memcpy(&v, p + 2 * c, 2);
      return v;
    }
  };
  if constexpr (Ch == 1) {
    *l = *r = sample(0);
  } else if constexpr (Ch == 2) {
    *l = sample(0);
    *r = sample(1);
  } else {
    int64_t sl = 0, sr = 0;
    for (int c = 0; c < b.fmt.channels; ++c) {
      const int32_t s = sample(c);
      sl += static_cast<int64_t>(s) * b.weightL[c];
      sr += static_cast<int64_t>(s) * b.weightR[c];
    }
    *l = static_cast<int32_t>(sl >> 16);
    *r = static_cast<int32_t>(sr >> 16);
  }
}

// n output frames of one buffer into acc; the source frames read stay below
// `limit`, except that the frame after limit - 1 is `atLimit`.
template <int Bits, int Ch>
void MixRun(Buf& b, int32_t* acc, uint32_t n, uint32_t limit, uint32_t atLimit) {
  const int32_t gl = b.gainL, gr = b.gainR;
  uint64_t pos = b.pos;
  // At the output rate the cursor stays on whole frames, because seeks and loop jumps move it by
  // whole frames too. No neighbour is needed then, and samples are only scaled and added.
  if (b.step == kOne && (pos & 0xFFFFFFFFu) == 0) {
    const uint32_t first = static_cast<uint32_t>(pos >> 32);
    if constexpr (Bits == 16 && Ch == 2) {
      const int16_t* s = reinterpret_cast<const int16_t*>(b.data.data()) + 2 * static_cast<size_t>(first);
      for (uint32_t k = 0; k < n; ++k) {
        // Gains do not exceed 65536, so even the extreme product -32768 * 65536 = -2^31 still fits
        // 32 bits.
        acc[2 * k] += (s[2 * k] * gl) >> 16;
        acc[2 * k + 1] += (s[2 * k + 1] * gr) >> 16;
      }
    } else {
      for (uint32_t k = 0; k < n; ++k) {
        int32_t l, r;
        Fetch<Bits, Ch>(b, first + k, &l, &r);
        acc[2 * k] += (l * gl) >> 16;
        acc[2 * k + 1] += (r * gr) >> 16;
      }
    }
    b.pos = pos + (static_cast<uint64_t>(n) << 32);
    return;
  }
  const uint64_t step = b.step;
  for (uint32_t k = 0; k < n; ++k, pos += step) {
    const uint32_t i = static_cast<uint32_t>(pos >> 32);
    // The neighbour for interpolation must not be read beyond the limit, where the data may end or
    // belong to another part of the buffer.
    const uint32_t j = i + 1 < limit ? i + 1 : atLimit;
    // Half a frame gives 16384. With 15 bits the largest product for 16-bit samples, 65535 *
    // 32767, stays within int32_t; a 16-bit fraction would overflow.
    const int32_t frac = static_cast<int32_t>((pos >> 17) & 0x7FFF);  // 15 bits
    int32_t l0, r0, l1, r1;
    Fetch<Bits, Ch>(b, i, &l0, &r0);
    Fetch<Bits, Ch>(b, j, &l1, &r1);
    const int32_t l = l0 + (((l1 - l0) * frac) >> 15);
    const int32_t r = r0 + (((r1 - r0) * frac) >> 15);
    acc[2 * k] += (l * gl) >> 16;
    acc[2 * k + 1] += (r * gr) >> 16;
  }
  b.pos = pos;
}

using RunFn = void (*)(Buf&, int32_t*, uint32_t, uint32_t, uint32_t);
// The choice is made once per MixBuffer call so the inner loops carry no format tests. Zero as the
// channel argument selects the weighted down-mix in Fetch.
RunFn RunFor(const AudioFormat& f) {
  const bool eight = f.bits == 8;
  if (f.channels == 1) return eight ? MixRun<8, 1> : MixRun<16, 1>;
  if (f.channels == 2) return eight ? MixRun<8, 2> : MixRun<16, 2>;
  return eight ? MixRun<8, 0> : MixRun<16, 0>;
}

// Mixes up to `frames` output frames of one playing buffer, stopping at each
// passed notification (recorded at its output frame) and at the end of the
// loop region or the buffer (jump back, or stop and rewind).
void MixBuffer(uint32_t handle, Buf& b, int32_t* acc, uint32_t frames, uint64_t outBase, std::vector<AudioFired>* fired) {
  const RunFn run = RunFor(b.fmt);
  uint32_t done = 0;
  while (b.playing && done < frames) {
    const bool region = b.loop && b.loopEnd > 0;
    const uint32_t limit = region ? static_cast<uint32_t>(b.loopEnd) : b.frames;
    const uint32_t restart = region ? static_cast<uint32_t>(b.loopStart) : 0;
    // A loop blends its last frame into the frame it restarts at, which avoids a click at the
    // seam; a one-shot buffer repeats its last frame.
    const uint32_t atLimit = b.loop ? restart : limit - 1;
    const uint32_t cur = static_cast<uint32_t>(b.pos >> 32);
    // An event lies one past the marked frame, so a mark at 10 ends the run at 11, after frame 10
    // has been played. The nearest mark ahead wins, else the limit.
    uint32_t evt = limit;
    for (int i = 0; i < b.notifyCount; ++i)
      if (b.notify[i] >= cur && b.notify[i] < limit) evt = std::min(evt, b.notify[i] + 1);
    const uint64_t target = static_cast<uint64_t>(evt) << 32;
    if (b.pos < target) {
      // Rounded up to the number of steps that bring the cursor to the target or past it: from 0
      // to 11 at half speed takes 22 output frames. The last frame read therefore still lies below
      // the target.
      const uint64_t need = (target - b.pos + b.step - 1) / b.step;
      const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(need, frames - done));
      run(b, acc + 2 * static_cast<size_t>(done), n, limit, atLimit);
      done += n;
    }
    // The output ran out before the event, so the loop condition ends the call and the next call
    // carries on from the stored cursor.
    if (b.pos < target) continue;
    for (int i = 0; i < b.notifyCount; ++i)
      if (b.notify[i] + 1 == evt) fired->push_back({outBase + done, handle, b.notifyGen, b.fn, b.ctx});
    if (evt == limit) {
      if (b.loop) {
        // Subtracting the length instead of assigning the start keeps the fraction: with a region
        // of 10 to 20, a cursor at 20.25 goes on at 10.25 and the pitch does not waver.
        b.pos -= static_cast<uint64_t>(limit - restart) << 32;
      } else {
        b.playing = false;
        b.pos = 0;
      }
    }
  }
}

}  // namespace

// Reads the little-endian fields of a wave format record by offset. The output is written only
// when every check has passed.
int PLATaudioParseFormat(const uint8_t* rec, uint32_t bytes, AudioFormat* out) {
  if (!rec || bytes < 16) return 0;
  AudioFormat f;
  f.tag = U16(rec);
  f.channels = U16(rec + 2);
  f.rate = U32(rec + 4);
  f.blockAlign = U16(rec + 12);
  f.bits = U16(rec + 14);
  if (f.tag == 0xFFFE) {
    if (bytes < 40 || U16(rec + 16) < 22 || std::memcmp(rec + 24, kPcmSubFormat, 16) != 0) return 0;
    f.channelMask = U32(rec + 20);
  } else if (f.tag != 1) {
    return 0;
  }
  if (f.channels < 1 || f.channels > 8 || (f.bits != 8 && f.bits != 16)) return 0;
  // The block size must match the channels and sample width exactly, for instance 4 for 16-bit
  // stereo, because Fetch strides by it and PLATaudioCreate divides by it.
  if (f.rate < 1 || f.rate > 384000 || f.blockAlign != f.channels * f.bits / 8) return 0;
  *out = f;
  return 1;
}

int PLATaudioOpen() {
  {
    std::lock_guard<std::mutex> lk(gMix);
    if (gOpen) return 1;
    gOpen = true;
  }
  // Called without gMix, which is not recursive: a backend that mixed or queried the mixer while
  // starting would otherwise deadlock. On failure the flag set above is taken back.
  if (AUDbackendOpen()) return 1;
  std::lock_guard<std::mutex> lk(gMix);
  gOpen = false;
  return 0;
}

void PLATaudioClose() {
  {
    std::lock_guard<std::mutex> lk(gMix);
    if (!gOpen) return;
  }
  // The backend is closed before the buffers go, again without a lock held. Taking gFire
  // afterwards waits for a notification still being delivered.
  AUDbackendClose();
  std::lock_guard<std::mutex> fire(gFire);
  std::lock_guard<std::mutex> lk(gMix);
  gOpen = false;
  gBufs.clear();
  for (Sleeper* s : gSleepers) {
    // Sleepers wake to find gOpen false and return 0. They are counted as running here, on their
    // behalf, as in PLATaudioWake.
    s->woken = true;
    RunningAdd(1);
  }
  gSleepers.clear();
  gSleepCv.notify_all();
}

int PLATaudioIsOpen() {
  std::lock_guard<std::mutex> lk(gMix);
  return gOpen ? 1 : 0;
}

uint32_t PLATaudioCreate(const uint8_t* rec, uint32_t recBytes, uint32_t bytes) {
  AudioFormat f;
  if (!PLATaudioParseFormat(rec, recBytes, &f) || bytes == 0 || bytes > AUDIO_MAX_BYTES || bytes % f.blockAlign)
    return 0;
  auto b = std::make_unique<Buf>();
  b->fmt = f;
  // Fills the buffer with silence, which is 0x80 for unsigned 8-bit samples.
  b->data.assign(bytes, f.bits == 8 ? 0x80 : 0);
  b->frames = bytes / f.blockAlign;
  // 22050 Hz gives 2^31, half a frame per output frame. Even the lowest accepted rate, 1, gives
  // 97391, so MixBuffer does not divide by zero.
  b->step = (static_cast<uint64_t>(f.rate) << 32) / AUDIO_RATE;
  BuildWeights(b.get());
  std::lock_guard<std::mutex> lk(gMix);
  if (!gOpen) return 0;
  const uint32_t h = gNextHandle++;
  // Zero is the failure result, so the counter skips it when it wraps.
  if (gNextHandle == 0) gNextHandle = 1;
  gBufs[h] = std::move(b);
  return h;
}

void PLATaudioAddRef(uint32_t h) {
  std::lock_guard<std::mutex> lk(gMix);
  if (Buf* b = Find(h)) ++b->refs;
}

void PLATaudioRelease(uint32_t h) {
  // Waits for a notification in progress, so none is running when the last reference goes. For the
  // same reason this must not be called from inside a notification: the thread would wait for
  // itself.
  std::lock_guard<std::mutex> fire(gFire);
  std::lock_guard<std::mutex> lk(gMix);
  Buf* b = Find(h);
  if (b && --b->refs <= 0) gBufs.erase(h);
}

uint32_t PLATaudioWrite(uint32_t h, uint32_t offset, const void* data, uint32_t bytes) {
  std::lock_guard<std::mutex> lk(gMix);
  Buf* b = Find(h);
  if (!b || !data || offset >= b->data.size()) return 0;
  const uint32_t size = static_cast<uint32_t>(b->data.size());
  // The buffer is treated as a ring and at most one full length is taken. With 100 bytes, writing
  // 30 at offset 90 puts 10 at the end and 20 at the start.
  const uint32_t n = std::min(bytes, size);
  const uint32_t first = std::min(n, size - offset);
  std::memcpy(b->data.data() + offset, data, first);
  std::memcpy(b->data.data(), static_cast<const uint8_t*>(data) + first, n - first);
  return n;
}

int PLATaudioPlay(uint32_t h, int loop) {
  std::lock_guard<std::mutex> lk(gMix);
  Buf* b = Find(h);
  if (!b) return 0;
  // The cursor is left alone, so playing after PLATaudioStop resumes where it stopped; a buffer
  // that ran out was already rewound by MixBuffer.
  b->loop = loop != 0;
  b->playing = true;
  return 1;
}

int PLATaudioStop(uint32_t h) {
  std::lock_guard<std::mutex> lk(gMix);
  Buf* b = Find(h);
  if (!b) return 0;
  b->playing = false;
  return 1;
}

int PLATaudioStatus(uint32_t h, int* playing) {
  std::lock_guard<std::mutex> lk(gMix);
  Buf* b = Find(h);
  if (!b) return 0;
  if (playing) *playing = b->playing ? 1 : 0;
  return 1;
}

int PLATaudioGetPos(uint32_t h, uint32_t* frame) {
  std::lock_guard<std::mutex> lk(gMix);
  Buf* b = Find(h);
  if (!b) return 0;
  *frame = static_cast<uint32_t>(b->pos >> 32);
  return 1;
}

int PLATaudioSetPos(uint32_t h, uint32_t frame) {
  std::lock_guard<std::mutex> lk(gMix);
  Buf* b = Find(h);
  if (!b || frame >= b->frames) return 0;
  b->pos = static_cast<uint64_t>(frame) << 32;
  return 1;
}

int PLATaudioSetVolume(uint32_t h, int32_t volume) {
  std::lock_guard<std::mutex> lk(gMix);
  Buf* b = Find(h);
  if (!b) return 0;
  b->volume = std::clamp(volume, AUDIO_VOLUME_SILENT, 0);
  UpdateGains(b);
  return 1;
}

int PLATaudioSetPan(uint32_t h, int32_t pan) {
  std::lock_guard<std::mutex> lk(gMix);
  Buf* b = Find(h);
  if (!b) return 0;
  b->pan = std::clamp(pan, -AUDIO_PAN_LIMIT, AUDIO_PAN_LIMIT);
  UpdateGains(b);
  return 1;
}

int PLATaudioSetNotify(uint32_t h, const uint32_t* frames, int count, AudioNotifyFn fn, void* ctx) {
  // Once this returns, no callback with the previous context is running, and the raised generation
  // discards those already recorded but not yet delivered.
  std::lock_guard<std::mutex> fire(gFire);
  std::lock_guard<std::mutex> lk(gMix);
  Buf* b = Find(h);
  if (!b || b->playing || count < 0 || count > AUDIO_MAX_NOTIFY || (count > 0 && (!frames || !fn))) return 0;
  for (int i = 0; i < count; ++i)
    if (frames[i] >= b->frames) return 0;
  std::copy(frames, frames + count, b->notify);
  ++b->notifyGen;
  b->notifyCount = count;
  b->fn = fn;
  b->ctx = ctx;
  return 1;
}

int PLATaudioSetLoop(uint32_t h, int32_t start, int32_t end) {
  std::lock_guard<std::mutex> lk(gMix);
  Buf* b = Find(h);
  if (!b) return 0;
  // On a buffer of 1000 frames, 200 to 5000 becomes 200 to 1000, while 500 to 300 is empty and
  // clears the region.
  end = std::min<int64_t>(end, b->frames);
  start = std::max(start, 0);
  if (end <= 0 || start >= end) start = end = 0;
  b->loopStart = start;
  b->loopEnd = end;
  return 1;
}

void PLATaudioWorkerBegin() { RunningAdd(1); }
void PLATaudioWorkerEnd() { RunningAdd(-1); }
void PLATaudioIdleEnter() {
  // Marks the thread for AUDonWorker; the mark is not cleared, and PLATaudioSleep sets it as well.
  tWorker = true;
  RunningAdd(-1);
}
void PLATaudioIdleLeave() { RunningAdd(1); }

int PLATaudioSleep(uint32_t ms, const std::atomic<int>* quit) {
  std::unique_lock<std::mutex> lk(gMix);
  // Tested under gMix so no wake is lost: if quit is set before PLATaudioWake is called, either it
  // is seen here or the sleeper is already listed when the wake runs.
  if (!gOpen || (quit && quit->load())) return 0;
  // Ten milliseconds are 441 frames. Even a sleep of 0 waits for the next wake pass.
  Sleeper s{gMixed + static_cast<uint64_t>(ms) * AUDIO_RATE / 1000, false};
  gSleepers.push_back(&s);
  // The sleeper is listed before it leaves the running count, so a thread returning from
  // AUDwaitIdle finds its deadline through AUDnextDeadline.
  PLATaudioIdleEnter();
  // No PLATaudioIdleLeave follows, because the waker has already counted this thread. Otherwise
  // AUDwaitIdle could see zero between the wake and the thread's resumption.
  gSleepCv.wait(lk, [&] { return s.woken; });
  return gOpen && !(quit && quit->load()) ? 1 : 0;
}

void PLATaudioWake() {
  std::lock_guard<std::mutex> lk(gMix);
  for (Sleeper* s : gSleepers) {
    s->woken = true;
    RunningAdd(1);
  }
  gSleepers.clear();
  gSleepCv.notify_all();
}

uint64_t PLATaudioFramesMixed() {
  std::lock_guard<std::mutex> lk(gMix);
  return gMixed;
}

void AUDmixSpan(int16_t* out, uint32_t frames, std::vector<AudioFired>* fired) {
  std::lock_guard<std::mutex> lk(gMix);
  gAcc.assign(2 * static_cast<size_t>(frames), 0);
  const size_t firstFired = fired->size();
  for (auto& [h, b] : gBufs)
    if (b->playing) MixBuffer(h, *b, gAcc.data(), frames, gMixed, fired);
  // Buffers are mixed one after another, so their records interleave in time. The stable sort
  // orders the new ones by frame and keeps handle order among equals.
  std::stable_sort(fired->begin() + static_cast<ptrdiff_t>(firstFired), fired->end(),
                   [](const AudioFired& a, const AudioFired& b) { return a.frame < b.frame; });
  // Clipping comes after the whole sum, so loud buffers of opposite sign can still cancel out.
  for (size_t k = 0; k < gAcc.size(); ++k) out[k] = static_cast<int16_t>(std::clamp(gAcc[k], -32768, 32767));
  gMixed += frames;
}

void AUDfireOne(const AudioFired& f) {
  // Held from the check through the call, so PLATaudioRelease cannot slip in between. gMix is
  // released before the call, which lets the callback use functions that take only gMix, such as
  // PLATaudioPlay.
  std::lock_guard<std::mutex> fire(gFire);
  {
    std::lock_guard<std::mutex> lk(gMix);
    const Buf* b = Find(f.buffer);
    if (!b || b->notifyGen != f.generation) return;
  }
  f.fn(f.ctx);
}

void AUDfire(const std::vector<AudioFired>& fired) {
  for (const AudioFired& f : fired) AUDfireOne(f);
}

void AUDmixOutput(int16_t* out, uint32_t frames) {
  static thread_local std::vector<AudioFired> fired;
  fired.clear();
  AUDmixSpan(out, frames, &fired);
  AUDfire(fired);
  // Sleepers are woken last, after the notifications of the same span have returned.
  AUDwakeDue();
}

void AUDskip(uint64_t frames) {
  std::lock_guard<std::mutex> lk(gMix);
  // Moves the clock without moving any buffer's cursor; sleepers that fall due stay asleep until
  // AUDwakeDue runs.
  gMixed += frames;
}

int AUDanyPlaying() {
  std::lock_guard<std::mutex> lk(gMix);
  for (auto& [h, b] : gBufs)
    if (b->playing) return 1;
  return 0;
}

uint64_t AUDnextDeadline() {
  std::lock_guard<std::mutex> lk(gMix);
  // Stays at the maximum when nobody sleeps.
  uint64_t d = UINT64_MAX;
  for (Sleeper* s : gSleepers) d = std::min(d, s->deadline);
  return d;
}

int AUDwakeDue() {
  std::lock_guard<std::mutex> lk(gMix);
  int woken = 0;
  for (auto it = gSleepers.begin(); it != gSleepers.end();) {
    if ((*it)->deadline <= gMixed) {
      (*it)->woken = true;
      RunningAdd(1);
      ++woken;
      it = gSleepers.erase(it);
    } else {
      ++it;
    }
  }
  if (woken) gSleepCv.notify_all();
  return woken;
}

void AUDwaitIdle() {
  std::unique_lock<std::mutex> lk(gIdle);
  gIdleCv.wait(lk, [] { return gRunning <= 0; });
}

int AUDonWorker() { return tWorker ? 1 : 0; }
