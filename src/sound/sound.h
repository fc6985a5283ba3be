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

// Movies (sound/movie.h has the whole player).
void MovieInit();
void MovieRelease();
// Handles the end of every playing movie; 1 while at least one slot plays
// and is not paused.
int MoviePoll();
// Saves and pauses the playing movies, and rebuilds and resumes them (around
// display switches and the on-screen button layer); always 1.
int MoviePushState();
int MoviePopState();
// Closes the slot, or every slot for -1; 1 when one was open.
int MovieClose(int slot);
// 1 when any slot plays (paused ones count).
int MovieAnyPlaying();
// The first slot that plays a movie identified by the surface number; -1
// when none. The renderer holds that slot's lock while it draws from the
// surface.
int MovieFind(int32_t surface);
void MovieLockSlot(int slot);
void MovieUnlockSlot(int slot);
// 1 while a movie is being closed.
extern int32_t MovieClosing;
