// Sound and movie services that the shell and the frame function call.
#pragma once
#include <cstdint>

// 1 once the sound device was created; the sound commands do nothing while 0.
extern int32_t SoundReady;

// Sound device with the primary format given by flags (0x800: 44.1 kHz,
// stereo, 16-bit); 1 on success.
int DSLcreate(uint32_t flags);
void DSLrelease();
int OGGsysInit();
int OGGsysTerm();
int OGGsysSetOwner();
// Loads a sound into a channel without playing it; the kind loaded.
int SndLoad(const char* name, int channel);
// Plays a sound on a channel (loop points in frames, loopStart -1 once;
// volumes in percent); the kind played, 0 when nothing was found.
int SndPlay(const char* name, int channel, int loopStart, int loopEnd, int left, int right);
// Plays what SndLoad put on the channel; the name gives class and record.
int SndPlayLoaded(const char* name, int channel, int loopStart, int loopEnd, int left, int right);
// Stops the channel's sound; the kind stopped.
int SndStop(int channel);
// 1 while a voice slot's channel (any slot for -1) still plays and the
// reading state's bit of voiceWaitBits asks to wait for voices.
int VoiceBusy(int slot);
// Bit 0: wait for voices on pages not read before; bit 1: on read pages.
extern int32_t voiceWaitBits;
// 0 while the page shown was not read before, 1 once it was.
extern int32_t PageReadState;
// Plays a system voice (event 1..255) on the channel: variant -1 picks one
// by weight at random, -2 the event's last, -3 the last of any event; the
// variant played, or 0.
int SysVoicePlay(int channel, int event, int variant);
// Set the effect or voice master volume (left and right percentages) and
// re-apply it at once to the channels of that class; 1.
int SndSetMasterSe(int left, int right);
int SndSetMasterVoice(int left, int right);
// The same for the music master (BGM and movies that are not effects).
int SndSetMasterBgm(int left, int right);
// 1 while channel 7, the system voices' channel, plays (the argument is
// ignored).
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
