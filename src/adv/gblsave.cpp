/*
 * Holds the global flags, values, page-read bits and selection memory, and moves them to and from
 * one file of fixed size. The flag and value setters write the whole file when something really
 * changed and writing is enabled. Reading checks a file fully before it replaces the arrays. The
 * path of a refused file is remembered, and the next write uses it to move that file aside before
 * putting a new one in its place.
 */
#include "adv/gblsave.h"

#include <cstring>
#include <vector>

#include "adv/savenames.h"
#include "fs/fs.h"
#include "fs/scramble.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/system.h"

uint32_t GblFlags[GBL_FLAG_WORDS];
int32_t GblValues[GBL_VALUE_COUNT];
uint32_t PageReadBitmap[GBL_READ_WORDS];
uint32_t SelectionMemory[GBL_CHOICES][2];
// While this is 0 the setters change memory alone and GlobalSaveWrite returns 0.
int32_t GlobalSaveWriteEnabled = 0;

namespace {
constexpr uint32_t kHeadBytes = 20;
// The path of a refused file still to be kept aside before a write.
std::string gRefusedPath;

bool FlagInRange(int flag) { return flag >= 0 && flag < GBL_FLAG_WORDS * 32; }

void Changed() {
  if (GlobalSaveWriteEnabled) GlobalSaveWrite();
}
}  // namespace

int GblFlagTest(int flag) {
  if (!FlagInRange(flag)) return 0;
  // The upper bits pick the word and the low five the bit: flag 37 is bit 5 of word 1.
  return (GblFlags[flag >> 5] >> (flag & 31)) & 1u;
}

int GblFlagSet(int flag) {
  if (!FlagInRange(flag)) return 1;
  uint32_t bit = 1u << (flag & 31);
  // Setting a flag that is already set must not cost a file write. GblFlagClear has the matching
  // test.
  if (!(GblFlags[flag >> 5] & bit)) {
    GblFlags[flag >> 5] |= bit;
    Changed();
  }
  return 1;
}

int GblFlagClear(int flag) {
  if (!FlagInRange(flag)) return 1;
  uint32_t bit = 1u << (flag & 31);
  if (GblFlags[flag >> 5] & bit) {
    GblFlags[flag >> 5] &= ~bit;
    Changed();
  }
  return 1;
}

int32_t GblValGet(int index) { return (index >= 0 && index < GBL_VALUE_COUNT) ? GblValues[index] : 0; }

int GblValSet(int index, int32_t value) { return GblValSetMany(index, &value, 1); }

int GblValSetMany(int first, const int32_t* values, int count) {
  // Collects the changes so that a batch causes one file write at most. Entries outside the table
  // are skipped and the others still stored.
  bool changed = false;
  for (int i = 0; i < count; ++i) {
    // Widened to 64 bits so that a large first plus i cannot overflow before the range test.
    const int64_t index = static_cast<int64_t>(first) + i;
    if (index < 0 || index >= GBL_VALUE_COUNT) continue;
    if (GblValues[index] != values[i]) {
      GblValues[index] = values[i];
      changed = true;
    }
  }
  if (changed) Changed();
  return 1;
}

int GlobalSaveWrite() {
  if (!GlobalSaveWriteEnabled) return 0;
  std::string path;
  uint8_t magic[8];
  if (!SaveMakePath(&path, magic, -1, 1)) {
    PLATdebugOutput("Global save: cannot make the folder of " + path + "\n");
    return 0;
  }
  GlobalSaveRecord rec{};
  SysTime now{};
  PLATlocalTime(&now);
  SaveDateFields(now, rec.date);
  std::memcpy(rec.magic, magic, 8);
  std::memcpy(rec.pageRead, PageReadBitmap, sizeof rec.pageRead);
  std::memcpy(rec.flags, GblFlags, sizeof rec.flags);
  std::memcpy(rec.values, GblValues, sizeof rec.values);
  std::memcpy(rec.choices, SelectionMemory, sizeof rec.choices);
  uint32_t size = kHeadBytes;
  // The call covers the head alone: 20 bytes go in, with room for 28, and GlobalSaveApply turns 28
  // bytes back into 20.
  if (!FSscramble(reinterpret_cast<uint8_t*>(&rec), kHeadBytes + 8, &size)) return 0;
  if (!gRefusedPath.empty()) {
    // The refused file may still hold the player's progress: keep it.
    if (gRefusedPath == path && FSrenameAside(path.c_str(), ".bad"))
      PLATdebugOutput("Global save: the refused " + path + " is kept as " + path + ".bad\n");
    gRefusedPath.clear();
  }
  if (!FSwrite(path.c_str(), &rec, sizeof rec)) {
    PLATdebugOutput("Global save: cannot write " + path + ": " + PLATlastFileError() + "\n");
    return 0;
  }
  return 1;
}

int GlobalSaveApply(const uint8_t* data, size_t size, const uint8_t magic[8], std::string* why) {
  if (size != sizeof(GlobalSaveRecord)) {
    *why = "size " + std::to_string(size) + ", expected 6880";
    return 0;
  }
  GlobalSaveRecord rec;
  // All checks work on this copy, so a refused file leaves the live arrays as they were.
  std::memcpy(&rec, data, sizeof rec);
  uint32_t head = kHeadBytes + 8;
  if (!FSunscramble(reinterpret_cast<uint8_t*>(&rec), &head) || head != kHeadBytes) {
    *why = "damaged head (trailer check)";
    return 0;
  }
  if (std::memcmp(rec.magic, magic, 8) != 0) {
    *why = "wrong magic";
    return 0;
  }
  std::memcpy(PageReadBitmap, rec.pageRead, sizeof rec.pageRead);
  std::memcpy(GblFlags, rec.flags, sizeof rec.flags);
  std::memcpy(GblValues, rec.values, sizeof rec.values);
  std::memcpy(SelectionMemory, rec.choices, sizeof rec.choices);
  return 1;
}

int GlobalSaveRead() {
  std::string path;
  uint8_t magic[8];
  SaveMakePath(&path, magic, -1, 0);
  std::vector<uint8_t> bytes;
  int missing = 0;
  std::string why;
  if (!FSreadPlain(path.c_str(), &bytes, sizeof(GlobalSaveRecord) + 1, &missing)) {
    // A missing file is not a refusal: no path is remembered, and the next write has nothing to
    // move aside.
    if (missing) return 0;  // a first start: the defaults stay
    why = "unreadable or larger than 6880 bytes";
  } else if (GlobalSaveApply(bytes.data(), bytes.size(), magic, &why)) {
    gRefusedPath.clear();
    return 1;
  }
  PLATdebugOutput("Global save: " + path + " refused: " + why + "\n");
  gRefusedPath = path;
  return 0;
}
