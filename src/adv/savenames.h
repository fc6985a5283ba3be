// Names of the save files: three families (the global save, the slot files,
// the file of recent states), each a folder, a base name, an extension and
// the 8-byte magic its files carry, and the dates of the slot files.
#pragma once
#include <cstdint>
#include <string>

#include "platform/clock.h"

constexpr int SAVE_FAMILY_GLOBAL = 0;
constexpr int SAVE_FAMILY_SLOTS = 1;
constexpr int SAVE_FAMILY_RING = 2;
constexpr int SAVE_FOLDER_MAX = 259;
constexpr int SAVE_BASE_MAX = 259;
constexpr int SAVE_EXT_MAX = 3;

struct SaveFamily {
  char folder[SAVE_FOLDER_MAX + 1];
  char base[SAVE_BASE_MAX + 1];
  char ext[SAVE_EXT_MAX + 1];
  uint8_t magic[8];
};
extern SaveFamily SaveFileNames[3];
// One record per slot number modulo 256; month 0: empty or unreadable.
extern SysTime SaveSlotInfo[256];

// Puts the families back to their defaults.
void SaveNamesReset();
// The family of a slot number: -1 the global save, 0x10000 and above the
// recent states, any other the slot files.
int SaveFamilyOf(int32_t slot);
// The engine-style path (backslashes, relative to the program folder) of a
// slot number in its family, its magic, and with createFolders the folders
// along it made; 0 when a folder cannot be made.
int SaveMakePath(std::string* path, uint8_t* magicOut, int32_t slot, int createFolders);
// Replaces a family's fields; 0 (nothing changed) when the family number is
// not 0-2, a field is too long, or the folder or base name leaves the
// program folder (absolute, a drive, or a ".." part). why receives the
// reason.
int SaveSetFamily(int family, const char* folder, const char* base, const char* ext, const char* magic,
                  std::string* why);
// The six date fields of a time as the save files store them.
void SaveDateFields(const SysTime& t, uint16_t out[6]);
