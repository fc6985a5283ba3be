// Sound and movie services that the shell and the frame function call.
#pragma once
#include <cstdint>

// 1 once the sound device was created; the sound commands do nothing while 0.
extern int32_t SoundReady;

// Sound device with the primary format given by flags (0x800: 44.1 kHz,
// stereo, 16-bit); 1 on success.
int DSLcreate(uint32_t flags);
void DSLrelease();
void OGGsysInit();
void OGGsysTerm();
void OGGsysSetOwner();
// Loads a sound into a channel without playing it.
void SndLoad(const char* name, int channel);
// Plays a system voice on the channel; mode -1 picks a weighted variant,
// -3 the variant played last.
void SysVoicePlay(int channel, int voiceId, int mode);
// Set the effect or voice master volume (left and right percentages) and
// re-apply it at once to the channels of that class; 1.
int SndSetMasterSe(int left, int right);
int SndSetMasterVoice(int left, int right);
// The same for the music master (BGM and movies that are not effects).
int SndSetMasterBgm(int left, int right);
// Non-zero while the channel still plays.
int SysVoiceBusy(int channel);

void MovieInit();
void MovieRelease();
// 1 while at least one movie slot plays.
int MoviePoll();
void MoviePushState();
void MoviePopState();
// Closes the slot, or every slot for -1.
void MovieClose(int slot);
int MovieAnyPlaying();
// 1 while a movie is being closed.
extern int32_t MovieClosing;
