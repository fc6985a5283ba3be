// Music by file id: the music's file-registry key, kind and play parameters
// (BgmState.file, kept by the music functions and saved with the state),
// set from a name without playing anything.
#pragma once
#include <cstdint>


// Looks the music up over the music's source mode ("Sound\" first for a
// bare name, then as given; its own extension, else ogg, WAV, MID as the
// mode allows), steps MID and DA down as the mode wants, records name, kind
// and parameters in BgmState and the registry key of the path. The kind; 0 when no
// file was found (the record's key, kind and parameters stay).
int ISoundLoad(const char* name, int32_t channel, int32_t loopStart, int32_t loopEnd, int32_t left, int32_t right);
// 1 when a registry name names the path exactly: the path's letters before
// its extension's dot (no case), followed by nothing or a dot.
int BgmNameMatches(const char* recordName, const char* path);
