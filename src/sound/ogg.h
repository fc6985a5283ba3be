// The Ogg channel manager and the background music as the effect and voice
// layer calls them (absent until they are built: see sound/absent.cpp).
#pragma once
#include <cstdint>

int OGGexists(const char* path);
int OGGchOpen(int channel, const char* path);
// Decodes the whole stream into a static buffer of the channel.
int OGGchDecodeAll(int channel);
void OGGchClose(int channel);
int OGGchStop(int channel);
int OGGchSetVolume(int channel, int left, int right);
int OGGchGetPos(int channel);

// The channel of the current background music, -1 when none is recorded.
int BgmMusicChannel();
// Stops the music; the kind stopped.
int BgmStop(int ignored);
// Replays the music after a change of its source mode.
void BgmReplayMode();
