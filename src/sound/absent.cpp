// The file registry's music lookup and the movie player are not built yet.
// Until they are, the saved music triple stays zero and no movie opens (see
// common/pending.h).
#include "sound/bgm.h"
#include "sound/ogg.h"
#include "sound/sound.h"

int32_t MovieClosing = 0;

// Movies.
void MovieInit() {}
void MovieRelease() {}
int MoviePoll() { return 0; }
void MoviePushState() {}
void MoviePopState() {}
void MovieClose(int) {}
int MovieAnyPlaying() { return 0; }
