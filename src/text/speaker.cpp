// The speaker's page words.
#include "text/speaker.h"

int32_t PageNameFlags = 0;
int32_t PageKind = 0;
int32_t FaceModeTable[FACE_MODE_KINDS] = {};
int32_t ReplayPageKind = 0;
NamePlateEntry NamePlateSettings[2] = {{0, 0, 0, 11, 28, 40}, {0, 0, 0, 11, 28, 40}};
PageVoiceRec PageVoice = {};
int32_t PageVoiceTaken = 0;


// The range test comes before the index, so kind -1 or 16 gives 0 and never reads outside the
// table.
int32_t TxtFaceMode(int32_t kind) { return kind >= 0 && kind < FACE_MODE_KINDS ? FaceModeTable[kind] : 0; }
