// The Ogg streams, the background music and the movie player are not built
// yet. Until they are, Ogg effects and voices are decoded whole, no channel
// streams, no music is ever recorded (so no channel is the music channel)
// and no movie opens (see common/pending.h).
#include "sound/ogg.h"
#include "sound/sound.h"

int32_t MovieClosing = 0;

// Ogg streams: no decode thread or stream sink exists yet, so no channel
// streams; a stop finds nothing to stop and no stream has a position.
int OGGchStop(int) { return 0; }
int OGGchSetVolume(int, int, int) { return 1; }
int OGGchGetPos(int) { return -1; }

// Background music.
int BgmMusicChannel() { return -1; }
int BgmStop(int) { return 0; }
void BgmReplayMode() {}
int SndSetMasterBgm(int, int) { return 1; }

// Movies.
void MovieInit() {}
void MovieRelease() {}
int MoviePoll() { return 0; }
void MoviePushState() {}
void MoviePopState() {}
void MovieClose(int) {}
int MovieAnyPlaying() { return 0; }
