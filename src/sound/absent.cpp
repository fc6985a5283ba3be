// The effects and voices, Ogg decoders, music and movies are not built yet.
// Until they are, sounds load only through the channel layer: nothing is
// played by name and no movie opens (see common/pending.h).
#include "sound/sound.h"

int32_t MovieClosing = 0;

void OGGsysInit() {}
void OGGsysTerm() {}
void OGGsysSetOwner() {}
void SndLoad(const char*, int) {}
void SysVoicePlay(int, int, int) {}
int SysVoiceBusy(int) { return 0; }
int SndSetMasterSe(int, int) { return 1; }
int SndSetMasterVoice(int, int) { return 1; }
int SndSetMasterBgm(int, int) { return 1; }
void MovieInit() {}
void MovieRelease() {}
int MoviePoll() { return 0; }
void MoviePushState() {}
void MoviePopState() {}
void MovieClose(int) {}
int MovieAnyPlaying() { return 0; }
