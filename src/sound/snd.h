// Sound effects and voices: classes, source modes, master volumes, the file
// resolution over the four kinds and the per-channel record of what plays.
#pragma once
#include <cstdint>

#include "sound/channel.h"

// Classes: an effect's file-name part begins with "SE" (any case).
enum { SND_EFFECT = 0, SND_VOICE = 1, SND_MUSIC = 2 };
// Kinds: 0 none, 1 "DA", 2 "MID" (never played), 3 "WAV", 4 "ogg".
enum { SND_KIND_NONE = 0, SND_KIND_DA = 1, SND_KIND_MID = 2, SND_KIND_WAV = 3, SND_KIND_OGG = 4 };

// Per class: mode m lets it use the kinds 1..m (0: find all, play none).
extern int32_t SndSourceMode[3];
// Per class: left and right percentages.
extern int32_t SndMasterVolume[3][2];

struct SndParams {
  int32_t channel, loopStart, loopEnd, left, right;
};
struct SndChannelRec {
  char sndName[260];  // resolved path of the sound last started or loaded
  int32_t sndKind;
  SndParams sndParams[5];  // per kind; volumes as given
};
extern SndChannelRec SndChannelState[SND_CHANNELS];
// The channels of the voice slots 0..3 (-1 none).
extern int32_t VoiceChannels[4];

// SND_EFFECT or SND_VOICE by the name's file-name part.
int SndClassOf(const char* name);
// Resolves a name for a class's mode into path (260 bytes): the kind found,
// or 0 (with the load error logged for a non-empty name).
int SndResolve(const char* name, int mode, char* path);
int SndPlay(const char* name, int channel, int loopStart, int loopEnd, int left, int right);
int SndStop(int channel);
int SndSetVolume(int channel, int left, int right, uint32_t flags);
// The body of Config: op 0 reads the modes into the given integers, any
// other op sets them (each may be null) and replays what they change.
void SndModeAccess(int op, int32_t* voiceMode, int32_t* effectMode, int32_t* musicMode);
// The looping effect kept in global variables 40 to 49, stopped and (unless
// the effect mode is 0) played again.
void SndReplayLoopingEffect();
