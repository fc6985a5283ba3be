// Voice characters and system voices: the tables scripts fill (and the text
// module reads) and the system voices of the engine's own interface.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr int VOICE_CHARACTERS = 128;
constexpr int VOICE_NAMES = 8;
constexpr int VOICE_NAME_BYTES = 32;

// The cell object of each voice slot 0..3.
extern int32_t VoiceSlotObject[4];

// The voice-character records, in parallel tables.
extern int32_t voiceFlag[VOICE_CHARACTERS];  // global flag that must be set for the voices
extern int32_t namePlate[VOICE_CHARACTERS];  // bit 7: has a plate; bits 0..3: its name entry
extern int32_t chrTextColour[VOICE_CHARACTERS];
extern int32_t chrShadowColour[VOICE_CHARACTERS];
extern int32_t chrNameColour[VOICE_CHARACTERS];
extern int32_t chrNameShadow[VOICE_CHARACTERS];
// Eight zero-terminated Shift-JIS names per character: 2k a name, 2k + 1 its
// reading. Only VoiceChrSet writes them.
extern char SpeakerNames[VOICE_CHARACTERS][VOICE_NAMES][VOICE_NAME_BYTES];

struct SysVoiceEntry {
  int32_t event;    // e, or 0 when empty
  int32_t variant;  // v, or 0
  int32_t last;     // entry (e, 0): the last variant of e; (0, 0): of any event
  int32_t weight;   // weight in the random pick; <= 0 excludes it
  int32_t flags;    // bit 0: may be picked at random
  char file[260];
};
extern SysVoiceEntry SysVoiceTable[256][16];

void SysVoiceClear();
// Entry (event, variant) for 1..255 and 1..15; `last` is kept.
void SysVoiceSet(int event, int variant, int weight, int flags, const char* file);
// Copies a Shift-JIS text into cap bytes, cut before a character that does
// not fit whole, and terminated.
void SndCopySjis(char* dst, size_t cap, const char* src);
