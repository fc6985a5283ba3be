// The Ogg channel manager (its streams are absent until they are built: see
// sound/absent.cpp).
#pragma once
#include <cstdint>

// 1 when the master decoder finds the file (archives included).
int OGGexists(const char* path);
// A new decoder for the channel (the old one destroyed) with the file open.
int OGGchOpen(int channel, const char* path);
// Decodes the channel's stream whole into a static buffer of the channel;
// -1 without a decoder.
int OGGchDecodeAll(int channel);
// Destroys the channel's decoder; 0 when it has none.
int OGGchClose(int channel);
int OGGchSetLoop(int channel, int loopStart, int loopEnd);
// The channel's stream: stop, volume in percent, running position (-1
// while none plays).
// Streams the opened file with loop points (frames; -1: none / the end)
// and volumes; 1 once it plays.
int OGGchPlay(int channel, const char* path, int loopStart, int loopEnd, int left, int right);
int OGGchStop(int channel);
int OGGchSetVolume(int channel, int left, int right);
int OGGchGetPos(int channel);
