// The streamed side of an Ogg decoder: its decode thread feeds the PCM chunk
// by chunk into a stream sink and loops by seeking; the thread is driven by
// acknowledged messages and always joined.
#include <algorithm>
#include <cstring>

#include "platform/audio.h"
#include "sound/ogg_decoder.h"
#include "sound/stream.h"

namespace {
// Control calls post messages, and WakeWriter breaks a blocked sink write so that the decode
// thread can run Handle between chunks. ThreadMain gathers reads in decodeBuffer, cuts them at the
// loop end and passes chunks to Hand, which tries again after an interruption. state is 0 idle, 1
// playing and 2 paused; while the thread runs, only ThreadMain and Handle change it, and tellLock_
// guards vf against Tell. Sink and callback must be set while idle, and vf must be open before
// each Start, since the thread clears it on its way out.
enum : uint32_t { MSG_STOP = 0x8000, MSG_PAUSE, MSG_RESUME, MSG_SEEK, MSG_LOOP_START, MSG_LOOP_END };
}

int OggDecoder::SetSink(DSStream* s) {
  if (state != 0) return 0;
  sink = s;
  return 1;
}

int OggDecoder::SetCallback(OggCallback fn, intptr_t user) {
  if (state != 0) return 0;
  callback = fn;
  callbackUser = user;
  return 1;
}

void OggDecoder::WakeWriter(void* self) {
  auto* d = static_cast<OggDecoder*>(self);
  if (d->sink) d->sink->InterruptWrite();
}

// A negative v switches looping off. An end that now lies before the start is pulled up to it:
// with length 1000 and end 500, a start of 800 gives end 800, a loop of no length that ThreadMain
// plays as a plain end.
void OggDecoder::ApplyLoopStart(int32_t v) {
  const int64_t length = std::max<int64_t>(Length(), 0);
  loopStartSample = v < 0 ? -1 : static_cast<int32_t>(std::min<int64_t>(v, length));
  if (loopStartSample >= 0 && loopEndSample >= 0 && loopStartSample > loopEndSample) loopEndSample = loopStartSample;
  if (sink) sink->SetRunLoop(loopStartSample, loopEndSample);
}

// A negative v means the whole length: with length 1000, both -1 and 5000 give 1000. With a start
// of 600, an end of 400 becomes 600.
void OggDecoder::ApplyLoopEnd(int32_t v) {
  const int64_t length = std::min<int64_t>(std::max<int64_t>(Length(), 0), INT32_MAX);
  loopEndSample = static_cast<int32_t>(v < 0 ? length : std::min<int64_t>(v, length));
  if (loopStartSample >= 0 && loopEndSample >= 0 && loopStartSample > loopEndSample) loopEndSample = loopStartSample;
  if (sink) sink->SetRunLoop(loopStartSample, loopEndSample);
}

int OggDecoder::SetLoopStart(int32_t v) {
  if (state == 0) {
    ApplyLoopStart(v);
    return 1;
  }
  return messages_.Send(MSG_LOOP_START, v);
}

int OggDecoder::SetLoopEnd(int32_t v) {
  if (state == 0) {
    ApplyLoopEnd(v);
    return 1;
  }
  return messages_.Send(MSG_LOOP_END, v);
}

int OggDecoder::Start() {
  if (state != 0 || !sink || !callback || !vfOpen) return 0;
  // Assigning to a thread_ that is still joinable would terminate the program.
  if (thread_.joinable()) thread_.join();  // an earlier stream that ended by itself
  readPos = dataStart;
  decodedBytes = 0;
  decodeBuffer.assign(OGG_DECODE_CAPACITY, 0);
  writeAt = 0;
  samplePos = 0;
  loopByteOffset = pendingLoopStart = -1;
  sinkOpen = 0;
  ended = 0;
  messages_.onPost = WakeWriter;
  messages_.onPostCtx = this;
  messages_.Open();
  state = 1;
  PLATaudioWorkerBegin();
  try {
    thread_ = std::thread(&OggDecoder::ThreadMain, this);
  } catch (...) {
    PLATaudioWorkerEnd();
    state = 0;
    ended = 1;
    messages_.Close();
    return 0;
  }
  return 1;
}

// Must not be called from the callback, which runs on the decode thread and would be joining
// itself. A thread that has already ended takes no more messages and is only joined.
int OggDecoder::Stop() {
  if (thread_.joinable()) {
    if (!ended) messages_.Send(MSG_STOP, 0);
    thread_.join();
  }
  state = 0;
  return 1;
}

int OggDecoder::Pause() { return state == 1 ? messages_.Send(MSG_PAUSE, 0) : 1; }
int OggDecoder::Resume() { return state == 2 ? messages_.Send(MSG_RESUME, 0) : 1; }

int32_t OggDecoder::Tell() {
  if (state == 0) return -1;
  std::lock_guard<std::mutex> lk(tellLock_);
  return vfOpen ? static_cast<int32_t>(ov_pcm_tell(&vf)) : -1;
}

int OggDecoder::Seek(int32_t frame) { return state != 0 ? messages_.Send(MSG_SEEK, frame) : 0; }

int OggDecoder::SetVolume(int left, int right) { return sink ? sink->SetVolume(left, right) : 0; }

void OggDecoder::Handle(const SyncMsg& m) {
  switch (m.id) {
    case MSG_STOP:
      if (sink) {
        sink->Stop();
        sink->Close();
      }
      state = 0;
      callback(2, 0, callbackUser);
      break;
    case MSG_PAUSE:
      if (sink) sink->Pause();
      state = 2;
      break;
    case MSG_RESUME:
      if (sink) sink->Resume();
      state = 1;
      break;
    case MSG_SEEK: {
      if (sink) sink->Stop();
      readPos = dataStart;
      decodedBytes = 0;
      const int32_t frame = std::max(m.arg, 0);
      {
        std::lock_guard<std::mutex> lk(tellLock_);
        ov_pcm_seek(&vf, frame);
      }
      // The undelivered PCM and its loop mark belong to the old position and are dropped; seeked_
      // tells Hand not to write that chunk again.
      writeAt = 0;
      samplePos = frame;
      previous_ = frame;
      loopByteOffset = pendingLoopStart = -1;
      seeked_ = true;
      callback(2, frame, callbackUser);
      break;
    }
    case MSG_LOOP_START: ApplyLoopStart(m.arg); break;
    case MSG_LOOP_END: ApplyLoopEnd(m.arg); break;
    default: break;
  }
}

void OggDecoder::HandleWaiting() {
  SyncMsg m;
  while (messages_.TryGet(&m)) {
    Handle(m);
    messages_.Ack(m);
  }
  // While paused the thread blocks on messages here, so nothing is decoded or written until a
  // resume or stop changes state.
  while (state == 2 && messages_.Get(&m)) {
    Handle(m);
    messages_.Ack(m);
  }
}

bool OggDecoder::Hand(uint32_t n) {
  for (;;) {
    // The mark is passed only with the chunk that contains it; a mark at exactly n is byte 0 of
    // the next chunk.
    const bool loopHere = loopByteOffset >= 0 && static_cast<uint32_t>(loopByteOffset) < n;
    const int r = sink->Write(decodeBuffer.data(), static_cast<uint32_t>(chunkBytes), samplePos,
                              loopHere ? loopByteOffset : -1, loopHere ? pendingLoopStart : -1);
    if (r > 0) return true;
    if (r < 0) return false;
    // Interrupted: the messages first, then the same chunk again (unless a
    // seek has dropped it).
    seeked_ = false;
    HandleWaiting();
    if (state == 0 || seeked_) return false;
  }
}

void OggDecoder::ThreadMain() {
  callback(2, 0, callbackUser);
  const vorbis_info* vi = ov_info(&vf, -1);
  const uint32_t frameBytes = static_cast<uint32_t>(vi->channels) * 2;
  const int64_t bytesPerSecond = static_cast<int64_t>(vi->rate) * frameBytes;
  {
    std::lock_guard<std::mutex> lk(tellLock_);
    ov_pcm_seek_page(&vf, 0);
  }
  if (readPos >= fileSize) readPos = dataStart;
  // Chunks hold whole frames, so segments and chunks stay aligned.
  chunkBytes = static_cast<int32_t>(0x10000 / frameBytes * frameBytes);
  // Six channels give frames of 12 bytes and chunks of 65532 bytes; stereo gives the full 65536.
  const uint32_t chunk = static_cast<uint32_t>(chunkBytes);
  bool end = false, refused = false;
  previous_ = 0;
  int64_t lastSecond = 0;
  while (state != 0) {
    if (end && writeAt == 0) break;
    if (!end) {
      int section = 0;
      long got;
      int64_t pos;
      {
        std::lock_guard<std::mutex> lk(tellLock_);
        got = ov_read(&vf, reinterpret_cast<char*>(decodeBuffer.data() + writeAt), OGG_READ_BYTES, 0, 2, 1, &section);
        pos = ov_pcm_tell(&vf);
      }
      if (got <= 0) {
        // The end of the data, or an error: the stream ends here.
        end = true;
        loopByteOffset = static_cast<int32_t>(writeAt);
        pendingLoopStart = -1;
      } else {
        uint32_t kept = static_cast<uint32_t>(got) / frameBytes * frameBytes;
        int64_t next = pos;
        if (pos >= loopEndSample) {
          // previous_ is the frame where this read began. In stereo, with previous_ 1000, loop end
          // 1100 and 4096 bytes read up to frame 2024, kept is (1100 - 1000) * 4 = 400 bytes and
          // the rest is thrown away.
          kept = static_cast<uint32_t>(std::clamp<int64_t>((loopEndSample - previous_) * frameBytes, 0, kept));
          if (loopStartSample >= 0 && loopStartSample < loopEndSample) {
            std::lock_guard<std::mutex> lk(tellLock_);
            ov_pcm_seek(&vf, loopStartSample);
            pendingLoopStart = loopStartSample;
            // The next read starts at the loop start, not at pos, so its trimming must count from
            // there.
            next = loopStartSample;
          } else {
            // No loop, or a loop of no length: the stream ends at the loop end.
            end = true;
            pendingLoopStart = -1;
          }
          loopByteOffset = static_cast<int32_t>(writeAt + kept);
        }
        writeAt += kept;
        decodedBytes += static_cast<int32_t>(kept);
        previous_ = next;
      }
    }
    while (state != 0 && (writeAt >= chunk || (end && writeAt > 0))) {
      const uint32_t n = std::min(writeAt, chunk);
      // A last partial chunk is padded with silence to a whole segment.
      std::memset(decodeBuffer.data() + n, 0, chunk - n);
      if (!sinkOpen) {
        if (!sink->Open(0, DSStreamFormat{static_cast<uint32_t>(vi->channels), 16, static_cast<uint32_t>(vi->rate), chunk})) {
          refused = true;
          break;
        }
        sink->SetWrapLength(static_cast<int32_t>(std::min<int64_t>(Length(), INT32_MAX)));
        sink->SetThreadLoop(-1, -1);
        sink->SetRunLoop(loopStartSample, loopEndSample);
        sinkOpen = 1;
      }
      if (!Hand(n)) break;
      samplePos += static_cast<int32_t>(n / frameBytes);
      if (loopByteOffset >= 0 && static_cast<uint32_t>(loopByteOffset) < n) {
        // The frames after the mark already belong to the loop: n 65536, mark 60000 and start 500
        // in stereo give 5536 / 4 + 500 = 1884.
        samplePos = static_cast<int32_t>((n - static_cast<uint32_t>(loopByteOffset)) / frameBytes) + pendingLoopStart;
        loopByteOffset = pendingLoopStart = -1;
      } else if (loopByteOffset >= 0) {
        // The mark moves down with the data: 70000 becomes 4464 after a chunk of 65536.
        loopByteOffset -= static_cast<int32_t>(n);
      }
      std::memmove(decodeBuffer.data(), decodeBuffer.data() + n, writeAt - n);
      writeAt -= n;
    }
    if (refused) break;
    // Calls back when the count of whole decoded seconds changes, about every 176400 bytes for
    // 44.1 kHz stereo; testing for a difference also catches the drop after a seek.
    if (bytesPerSecond > 0 && decodedBytes / bytesPerSecond != lastSecond) {
      lastSecond = decodedBytes / bytesPerSecond;
      callback(2, 0, callbackUser);
    }
    HandleWaiting();
  }
  if (state != 0) {
    if (end && sinkOpen) {
      // Silence after the stream until the real audio has played out.
      std::memset(decodeBuffer.data(), 0, chunk);
      // Each write needs a free segment, so once SegmentCount silent chunks are in, the last real
      // one has been played; one more is written beyond that.
      for (int i = 0; i <= sink->SegmentCount() && state != 0; ++i)
        if (!Hand(chunk)) break;
    }
    if (state != 0) {
      sink->Close();
      state = 0;
      callback(2, 0, callbackUser);
      // The code 1 is sent only here, when the stream ended without a stop message.
      callback(1, 0, callbackUser);
    }
  }
  {
    std::lock_guard<std::mutex> lk(tellLock_);
    if (vfOpen) ov_clear(&vf);
    vfOpen = false;
    std::memset(&vf, 0, sizeof vf);
  }
  // Messages that came meanwhile are handled; later sends fail at once.
  SyncMsg m;
  while (messages_.TryGet(&m)) {
    Handle(m);
    messages_.Ack(m);
  }
  messages_.Close();
  // Set before WakeWaiters, because a WaitPlaying given this flag tests it again when woken.
  ended = 1;
  if (sink) sink->WakeWaiters();
  PLATaudioWorkerEnd();
}
