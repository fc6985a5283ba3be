// The speaker's page words: the name line wanted and drawn on the page, the
// page kind and the face mode of each kind, the two name-line settings and
// the first voice of the page. The page start resets PageNameFlags and
// PageVoiceTaken; the face, name and voice escapes and the name line read
// and set the rest.
#pragma once
#include <cstdint>

constexpr int FACE_MODE_KINDS = 16;

// Bit 1: a face was shown; bit 4: the page continues the one before; bit 5:
// a name line is wanted; bit 6: it has been drawn. 0 only before the first
// page.
extern int32_t PageNameFlags;
// The kind of the current page (0-15 index FaceModeTable).
extern int32_t PageKind;
// Per page kind: bit 7 shows no face pictures; bits 16/17 (23 off) give a
// name line at \e / \n; bits 24/25, 9 (31, 15 off) the same in replays.
extern int32_t FaceModeTable[FACE_MODE_KINDS];
// The kind of the page that a history replay redraws (the replay sets it).
extern int32_t ReplayPageKind;
// FaceModeTable's entry for a kind; 0 for a kind outside 0-15.
int32_t TxtFaceMode(int32_t kind);

// A name-line setting: where the name goes, which name entry, its colour
// and the shift of the text after it. Entry 0 serves history replays,
// entry 1 every other page.
struct NamePlateEntry {
  int32_t x, y, nameEntry, colour, shiftX, shiftY;
};
extern NamePlateEntry NamePlateSettings[2];
static_assert(sizeof(NamePlateSettings) == 48);

// The first voice started on the page, and 1 once it is taken.
struct PageVoiceRec {
  int32_t slot, character, number, volume;
};
extern PageVoiceRec PageVoice;
extern int32_t PageVoiceTaken;
