// The file registry: the game's script and resource files, each under a key
// (the number the script gave it plus 1) that pages, saved states,
// registered surfaces and the music record store instead of a name.
#pragma once
#include <cstdint>

constexpr int IFILE_RECORDS = 1024;
constexpr int IFILE_NAME_BYTES = 32;

struct IFileRec {
  uint32_t key;                  // id + 1; 0 marks a free record
  char name[IFILE_NAME_BYTES];   // as the script gave it, at most 31 bytes
  int32_t attr[8];
  char str[4][256];
};

extern IFileRec IFileTable[IFILE_RECORDS];
extern int32_t IFileUsed;

// The name of the used record with this key; null for key 0 or none.
const char* IFileName(uint32_t key);
// Takes the first free record for id with the name (cut to 31 bytes, never
// inside a double-byte character); its index, or -1 when the table is full.
// Attributes and strings stay as the record held them.
int IFileAdd(int32_t id, const char* name);
// Frees every record of id (every record for -1).
void IFileRemove(int32_t id);
// The key of the first used record naming the file at path: the path's
// letters before its extension's dot (no case), then nothing or a dot. 0
// when there is none.
uint32_t IFileKeyOfPath(const char* path);
