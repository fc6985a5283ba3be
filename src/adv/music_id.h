// The recorded music: the file-registry key, kind and play parameters of the
// background music, which the state block saves and a load plays again, and
// the name, kind and per-kind parameters of the music last looked up.
#pragma once
#include <cstdint>

struct BgmRecordRec {
  uint32_t fileId;         // registry key, 0 none
  uint32_t fileKind;       // 0 none, 1 DA, 2 MID, 3 WAV, 4 ogg
  int32_t fileParams[5];   // channel, loop start, loop end, left, right
  char name[260];          // resolved path last looked up
  int32_t kind;
  int32_t params[5][5];    // per kind: the five values
};
extern BgmRecordRec BgmRecord;

// Looks the music up over the music's source mode ("Sound\" first for a
// bare name, then as given; its own extension, else ogg, WAV, MID as the
// mode allows), steps MID and DA down as the mode wants, records name, kind
// and parameters and the registry key of the path. The kind; 0 when no
// file was found (the record's key, kind and parameters stay).
int ISoundLoad(const char* name, int32_t channel, int32_t loopStart, int32_t loopEnd, int32_t left, int32_t right);
// 1 when a registry name names the path exactly: the path's letters before
// its extension's dot (no case), followed by nothing or a dot.
int BgmNameMatches(const char* recordName, const char* path);
