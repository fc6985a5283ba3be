// Global flags and values, the page read bits and the memory of choices:
// the player's state across playthroughs, kept in the global save file.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

constexpr int GBL_FLAG_WORDS = 100;   // 3200 flags
constexpr int GBL_VALUE_COUNT = 400;
constexpr int GBL_READ_WORDS = 813;   // page read bits
constexpr int GBL_CHOICES = 200;      // {page id, choice mask}

extern uint32_t GblFlags[GBL_FLAG_WORDS];
extern int32_t GblValues[GBL_VALUE_COUNT];
extern uint32_t PageReadBitmap[GBL_READ_WORDS];
extern uint32_t SelectionMemory[GBL_CHOICES][2];
// 0 at start: changes stay in memory until a script enables writing; never
// cleared once set.
extern int32_t GlobalSaveWriteEnabled;

int GblFlagTest(int flag);
int GblFlagSet(int flag);
int GblFlagClear(int flag);
int32_t GblValGet(int index);
int GblValSet(int index, int32_t value);
// Sets count values from first on and writes the file once when any changed.
int GblValSetMany(int first, const int32_t* values, int count);

// The global save file: a 12-byte date, the magic, the scrambling trailer
// of the first 20 bytes, then the four blocks stored plain.
struct GlobalSaveRecord {
  uint16_t date[6];
  uint8_t magic[8];
  uint8_t trailer[8];
  uint32_t pageRead[GBL_READ_WORDS];
  uint32_t flags[GBL_FLAG_WORDS];
  int32_t values[GBL_VALUE_COUNT];
  uint32_t choices[GBL_CHOICES][2];
};
static_assert(sizeof(GlobalSaveRecord) == 6880);
static_assert(offsetof(GlobalSaveRecord, magic) == 12 && offsetof(GlobalSaveRecord, trailer) == 20);
static_assert(offsetof(GlobalSaveRecord, pageRead) == 28 && offsetof(GlobalSaveRecord, flags) == 3280);
static_assert(offsetof(GlobalSaveRecord, values) == 3680 && offsetof(GlobalSaveRecord, choices) == 5280);

// Writes the four blocks to the file (atomically); 1 when written, 0 when
// writing is disabled or the write failed (logged; the old file stays).
int GlobalSaveWrite();
// Reads the file and, when every check passes, replaces the four blocks;
// else 0 with the blocks unchanged and the reason logged. A file that is
// there but refused is kept as its name plus ".bad" before the next write.
int GlobalSaveRead();
// The checks of a file's bytes against the magic; 1 and the four blocks
// applied, or 0 with nothing changed and why set.
int GlobalSaveApply(const uint8_t* data, size_t size, const uint8_t magic[8], std::string* why);
