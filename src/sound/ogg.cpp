// The Ogg channel manager: a master decoder for file lookups and at most one
// decoder per channel. Effects and voices in Ogg form are opened, decoded
// whole into the channel's static buffer and closed at once.
#include "sound/ogg.h"

#include <memory>

#include "sound/bgm.h"
#include "sound/channel.h"
#include "sound/ogg_decoder.h"
#include "sound/stream.h"

namespace {

int gRunning = 0;
// The pool's functions, set while the system runs.
OggDecoder* (*gCreate)() = nullptr;
void (*gDestroy)(OggDecoder*) = nullptr;
void (*gDestroyAll)() = nullptr;
OggDecoder* gMaster = nullptr;
OggDecoder* gDecoder[SND_CHANNELS];
std::unique_ptr<DSStream> gSink[SND_CHANNELS];

void Quiet(int, int32_t, intptr_t) {}

bool Running() { return gRunning && gCreate && gDestroy && gDestroyAll; }
bool Valid(int ch) { return ch >= 0 && ch < SND_CHANNELS; }

// The decoder goes first: its destructor ends the thread that writes into
// the sink.
void Release(int ch) {
  if (gDecoder[ch]) gDestroy(gDecoder[ch]);
  gDecoder[ch] = nullptr;
  gSink[ch].reset();
}

bool Streams(int ch) { return Running() && Valid(ch) && gDecoder[ch] && gSink[ch]; }

}  // namespace

int OGGsysInit() {
  if (!gRunning) {
    OGGpoolInit();
    gRunning = 1;
  }
  gCreate = OGGcreate;
  gDestroy = OGGdestroy;
  gDestroyAll = OGGdestroyAll;
  gMaster = gCreate();
  if (!gMaster) {
    gDestroyAll();
    gRunning = 0;
    gCreate = nullptr;
    gDestroy = nullptr;
    gDestroyAll = nullptr;
    return 0;
  }
  for (OggDecoder*& d : gDecoder) d = nullptr;
  gMaster->SetOwner(nullptr, nullptr);
  gMaster->SetDirs(nullptr, nullptr, nullptr);
  gMaster->Reserved3(0);
  gMaster->Reserved4(0);
  gMaster->Reserved5(0);
  return 1;
}

int OGGsysTerm() {
  if (Running()) {
    for (int ch = 0; ch < SND_CHANNELS; ++ch) Release(ch);
    gDestroy(gMaster);
    gDestroyAll();
  }
  gMaster = nullptr;
  gRunning = 0;
  gCreate = nullptr;
  gDestroy = nullptr;
  gDestroyAll = nullptr;
  return 1;
}

int OGGsysSetOwner() { return Running() && gMaster ? gMaster->SetOwner(nullptr, nullptr) : 0; }

int OGGexists(const char* path) { return Running() && gMaster ? gMaster->FileExists(path) : 0; }

int OGGchOpen(int ch, const char* path) {
  if (!DSLcreated || !Running() || !Valid(ch)) return 0;
  // Another sound on the music's channel replaces the music.
  if (ch == BgmMusicChannel()) BgmForget();
  Release(ch);
  gSink[ch] = std::make_unique<DSStream>();
  gSink[ch]->channel = ch;
  gDecoder[ch] = gCreate();
  if (!gDecoder[ch]) return 0;
  gDecoder[ch]->SetSink(gSink[ch].get());
  gDecoder[ch]->SetCallback(Quiet, 0);
  return gDecoder[ch]->Open(path);
}

int OGGchClose(int ch) {
  const int had = Streams(ch);
  if (Running() && Valid(ch)) Release(ch);
  return had;
}

int OGGchDecodeAll(int ch) {
  if (!Running() || !Valid(ch) || !gDecoder[ch]) return -1;
  return gDecoder[ch]->DecodeAllTo(ch);
}

int OGGchSetLoop(int ch, int loopStart, int loopEnd) {
  if (!Streams(ch)) return 0;
  gDecoder[ch]->SetLoopStart(loopStart);
  gDecoder[ch]->SetLoopEnd(loopEnd);
  return 1;
}

int OGGchPlay(int ch, const char* path, int loopStart, int loopEnd, int left, int right) {
  if (!Streams(ch)) return 0;
  OGGchStop(ch);
  DSStream* sink = gSink[ch].get();
  sink->SetVolume(0, 0);
  gDecoder[ch]->SetLoopStart(loopStart);
  gDecoder[ch]->SetLoopEnd(loopEnd);
  if (!gDecoder[ch]->Start()) return 0;
  // Until the first chunk plays; a decoder that gives up first ends the wait.
  sink->WaitPlaying(gDecoder[ch]->ended);
  if (!sink->IsPlaying()) {
    gDecoder[ch]->Stop();
    return 0;
  }
  sink->SetVolume(left, right);
  DSLsetPath(ch, path);
  return 1;
}

int OGGchStop(int ch) {
  if (!Streams(ch)) return 0;
  return gDecoder[ch]->Stop();
}

int OGGchSetVolume(int ch, int left, int right) {
  if (Streams(ch)) gSink[ch]->SetVolume(left, right);
  return 1;
}

int OGGchGetPos(int ch) {
  if (!Streams(ch) || gDecoder[ch]->Tell() < 0) return -1;
  return DSLchannel(ch).runningPos;
}
