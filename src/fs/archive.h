// FPK archives: 64 archive slots, each holding one archive's sorted index.
// Lookups search the slots from the lowest up; the first hit wins.
#pragma once
#include <cstdint>
#include <vector>

constexpr int FPK_SLOTS = 64;
constexpr uint32_t FPK_ENTRY_SCRAMBLED = 1;  // entry flag: data is scrambled

// One index record, as stored in the file (little-endian).
struct FpkEntry {
  uint32_t flags;
  uint32_t offset;  // from the start of its archive; absolute once loaded
  uint32_t size;
  char name[12];  // zero-padded, no terminator when all 12 bytes are used
};
static_assert(sizeof(FpkEntry) == 24);

// The fixed head of an archive file.
struct FpkHeader {
  char magic[4];    // "FPK" and 0
  char version[4];  // "0100"
  uint32_t headerSize;
  uint32_t count;
  uint32_t reserved;
};
static_assert(sizeof(FpkHeader) == 20);

constexpr uint32_t FPK_HEADER_MAX = 280;  // fixed head, prefix and its terminator

struct ArchiveSlot {
  char16_t pathW[520];  // the archive file (a nested archive names its outer file)
  char path[260];
  std::vector<FpkEntry> entries;
  uint32_t count;
  uint32_t reserved;
  char prefix[260];  // folder prefix of every entry name
};

// The archives the engine opens at start-up, in slot order: the add-on
// archives from the highest down, then the base archives.
extern const char* const FpkGameArchives[14];

// Opens an archive (a name under the program folder) into slots from first
// on: the archive and then its nested archives, breadth-first. Returns the
// number of slots filled, or 0 (no slot touched) when the archive is
// missing, damaged, or needs more slots than remain.
int FPKopen(const char* path, int useAltFolder, int firstSlot);
// Opens the game's fourteen archives in order from slot 0; returns the
// number of slots in use.
int FPKopenGameArchives();
// Looks a name up in a slot: 1 and the entry's index when found.
int FPKfindA(const char* name, uint32_t* index, int slot);
int FPKfindW(const char16_t* name, uint32_t* index, int slot);
void FPKclose(int slot);
void FPKcloseAll();

// A copy of one found entry with its archive's path, for readers.
struct FpkHit {
  char path[260];
  FpkEntry entry;
};
// Searches slots 0..63 for the name; 1 with the lowest slot's entry.
int FPKsearch(const char* sjisName, FpkHit* hit, int* slot);
// A copy of a slot for listings; 0 when the slot is empty or out of range.
int FPKslotInfo(int slot, ArchiveSlot* out);

// The compare of entry names: ASCII letters fold to lower case, then bytes
// compare unsigned; a prefix sorts first.
int FPKcompareNames(const char* a, const char* b);

// Builds an archive image: the entries are sorted by the compare above
// (with the prefix in front), their data laid out after the index. Each
// entry's name must fit 12 bytes. 0 when a name or the prefix does not fit
// or the image would pass 4 GiB.
struct FpkSource {
  char name[12];
  uint32_t flags;
  std::vector<uint8_t> data;
};
int FPKbuild(const char* prefix, const std::vector<FpkSource>& entries, std::vector<uint8_t>* out);
