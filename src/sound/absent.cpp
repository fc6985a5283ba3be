// The Ogg streams, the file registry's music lookup and the movie player
// are not built yet. Until they are, Ogg effects and voices are decoded
// whole, no channel streams (Ogg music falls back to its WAV form), the
// saved music triple stays zero and no movie opens (see common/pending.h).
#include "sound/bgm.h"
#include "sound/ogg.h"
#include "sound/sound.h"

int32_t MovieClosing = 0;

// Ogg streams: no decode thread or stream sink exists yet, so no channel
// streams; a stop finds nothing to stop and no stream has a position.
int OGGchPlay(int, const char*, int, int, int, int) { return 0; }
int OGGchStop(int) { return 0; }
int OGGchSetVolume(int, int, int) { return 1; }
int OGGchGetPos(int) { return -1; }

// The file registry (adventure module) is not built: no music has a key.
int32_t BgmRegistryKey(const char*) { return 0; }

// Movies.
void MovieInit() {}
void MovieRelease() {}
int MoviePoll() { return 0; }
void MoviePushState() {}
void MoviePopState() {}
void MovieClose(int) {}
int MovieAnyPlaying() { return 0; }
