// The Ogg decoders, the background music, the system voices and the movie
// player are not built yet. Until they are, the engine runs as on a machine
// whose Ogg files are never found: no Ogg sound is found or decoded, no
// music is ever recorded (so no channel is the music channel), no system
// voice plays and no movie opens (see common/pending.h).
#include "sound/ogg.h"
#include "sound/sound.h"

int32_t MovieClosing = 0;

// Ogg decoders and channel manager.
void OGGsysInit() {}
void OGGsysTerm() {}
void OGGsysSetOwner() {}
int OGGexists(const char*) { return 0; }
int OGGchOpen(int, const char*) { return 0; }
int OGGchDecodeAll(int) { return 0; }
void OGGchClose(int) {}
int OGGchStop(int) { return 0; }
int OGGchSetVolume(int, int, int) { return 0; }
int OGGchGetPos(int) { return -1; }

// Background music.
int BgmMusicChannel() { return -1; }
int BgmStop(int) { return 0; }
void BgmReplayMode() {}
int SndSetMasterBgm(int, int) { return 1; }

// System voices.
void SysVoicePlay(int, int, int) {}
int SysVoiceBusy(int) { return 0; }

// Movies.
void MovieInit() {}
void MovieRelease() {}
int MoviePoll() { return 0; }
void MoviePushState() {}
void MoviePopState() {}
void MovieClose(int) {}
int MovieAnyPlaying() { return 0; }
