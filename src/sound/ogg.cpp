// The Ogg channel manager: a master decoder for file lookups and at most one
// decoder per channel. Effects and voices in Ogg form are opened, decoded
// whole into the channel's static buffer and closed at once.
#include "sound/ogg.h"

#include "sound/channel.h"
#include "sound/ogg_decoder.h"

namespace {

int gRunning = 0;
// The pool's functions, set while the system runs.
OggDecoder* (*gCreate)() = nullptr;
void (*gDestroy)(OggDecoder*) = nullptr;
void (*gDestroyAll)() = nullptr;
OggDecoder* gMaster = nullptr;
OggDecoder* gDecoder[SND_CHANNELS];

bool Running() { return gRunning && gCreate && gDestroy && gDestroyAll; }
bool Valid(int ch) { return ch >= 0 && ch < SND_CHANNELS; }

void Release(int ch) {
  if (gDecoder[ch]) gDestroy(gDecoder[ch]);
  gDecoder[ch] = nullptr;
}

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
  Release(ch);
  gDecoder[ch] = gCreate();
  if (!gDecoder[ch]) return 0;
  return gDecoder[ch]->Open(path);
}

int OGGchClose(int ch) {
  if (!Running() || !Valid(ch) || !gDecoder[ch]) return 0;
  Release(ch);
  return 1;
}

int OGGchDecodeAll(int ch) {
  if (!Running() || !Valid(ch) || !gDecoder[ch]) return -1;
  return gDecoder[ch]->DecodeAllTo(ch);
}

int OGGchSetLoop(int ch, int loopStart, int loopEnd) {
  if (!Running() || !Valid(ch) || !gDecoder[ch]) return 0;
  gDecoder[ch]->SetLoopStart(loopStart);
  gDecoder[ch]->SetLoopEnd(loopEnd);
  return 1;
}
