// The sound and movie module is not built yet. Until it is, the engine runs
// as it does on a machine without a sound device: the device cannot be
// created, nothing plays and no movie opens (see common/pending.h).
#include "sound/sound.h"

int32_t SoundReady = 0;
int32_t MovieClosing = 0;

int DSLcreate(uint32_t) { return 0; }
void DSLrelease() {}
void OGGsysInit() {}
void OGGsysTerm() {}
void OGGsysSetOwner() {}
void SndLoad(const char*, int) {}
void SysVoicePlay(int, int, int) {}
int SysVoiceBusy(int) { return 0; }
int SndSetMasterSe(int, int) { return 1; }
int SndSetMasterVoice(int, int) { return 1; }
void MovieInit() {}
void MovieRelease() {}
int MoviePoll() { return 0; }
void MoviePushState() {}
void MoviePopState() {}
void MovieClose(int) {}
int MovieAnyPlaying() { return 0; }
