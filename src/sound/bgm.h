// Background music: its state (the registry triple is what a save keeps),
// the start, stop and volume functions and the music commands.
#pragma once
#include <cstdint>

#include "sound/snd.h"

struct VMargs;

struct BgmFileTriple {
  int32_t id;         // key of the file-registry record of the music, 0 none
  int32_t kind;       // the kind at the lookup (0 when not found)
  SndParams params;   // the play parameters at the lookup
};
static_assert(sizeof(BgmFileTriple) == 28);

struct BgmStateRec {
  char bgmName[260];       // resolved path of the current music; empty when none
  int32_t bgmKind;         // 0..4
  SndParams bgmParams[5];  // per kind; volumes as given
  BgmFileTriple file;      // bgmFileId, bgmFileKind, bgmFileParams
};
extern BgmStateRec BgmState;

// Each returns the kind it ended with.
int BgmLoad(const char* name, int channel);
int BgmPlayLoaded(const char* name, int channel, int loopStart, int loopEnd, int left, int right);
// Does nothing (but record) when the same music already plays.
int BgmPlay(const char* name, int channel, int loopStart, int loopEnd, int left, int right);
int BgmStop(int ignored);
int BgmSetVolume(int channel, int left, int right, uint32_t flags);
// Forgets the current music without stopping it (its channel is reused).
void BgmForget();
// The channel of the current music, -1 when none is recorded.
int BgmMusicChannel();
// Plays the music again after a change of its source mode.
void BgmReplayMode();
// The file registry's key for a music path (0 when none matches).
int32_t BgmRegistryKey(const char* path);

void cmdMLoad(VMargs* a);
void cmdMLPlay(VMargs* a);
void cmdMPlay(VMargs* a);
void cmdMStop(VMargs* a);
void cmdMVol(VMargs* a);
void cmdMGetPos(VMargs* a);
void cmdBgmMVol(VMargs* a);
