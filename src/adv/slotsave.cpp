/*
 * Stores one state block as a slot file and reads it back. Writing builds a zeroed image in the
 * file's layout, sums the plain block, adds date and magic, then scrambles the image and writes
 * it. Reading unscrambles first and then tests checksum and magic, because both lie inside the
 * scrambled part.
 */
#include "adv/slotsave.h"

#include <cstring>

#include "adv/savenames.h"
#include "fs/fs.h"
#include "fs/scramble.h"
#include "platform/files.h"
#include "platform/system.h"

uint32_t SaveChecksum(const uint8_t* data, size_t n) {
  uint32_t sum = 0;
  // Up to three bytes after the last whole word are left out: n = 10 adds two words.
  for (size_t i = 0; i + 4 <= n; i += 4) {
    uint32_t w;
    std::memcpy(&w, data + i, 4);
    sum += w;
  }
  return sum;
}

int SlotIsFile(int32_t slot) {
  // Negative numbers pass the upper bound, so the ring bit has to stop them: -2 has it set and
  // gives 0.
  return slot != -1 && !(slot & SLOT_RING_BIT) && slot < 0x10000 ? 1 : 0;
}

int SlotWrite(int32_t slot, const StateBlock& block) {
  std::string path;
  uint8_t magic[8];
  if (!SaveMakePath(&path, magic, slot, 1)) {
    PLATdebugOutput("ISave: cannot make the folder of " + path + "\n");
    return 0;
  }
  std::vector<uint8_t> buf(sizeof(SlotSaveFile), 0);
  auto* f = reinterpret_cast<SlotSaveFile*>(buf.data());
  std::memcpy(&f->block, &block, sizeof block);
  f->checksum = SaveChecksum(reinterpret_cast<const uint8_t*>(&f->block), sizeof block);
  SysTime now{};
  PLATlocalTime(&now);
  SaveDateFields(now, f->date);
  std::memcpy(f->magic, magic, 8);
  FSmakeWriteKey(0);
  // Goes in as the plain length, 226828, and must come back as 226836 with the trailer added;
  // anything else stops before the file is touched.
  uint32_t size = offsetof(SlotSaveFile, trailer);
  if (!FSscramble(buf.data(), static_cast<uint32_t>(buf.size()), &size) || size != buf.size()) return 0;
  if (!FSwrite(path.c_str(), buf.data(), size)) {
    PLATdebugOutput("ISave: cannot write " + path + ": " + PLATlastFileError() + "\n");
    return 0;
  }
  // Slots 5 and 261 share record 5.
  SaveSlotInfo[static_cast<uint32_t>(slot) & 0xFFu] = now;
  return 1;
}

int SlotFileCheck(std::vector<uint8_t>* bytes, const uint8_t magic[8], std::string* why) {
  if (bytes->size() != sizeof(SlotSaveFile)) {
    *why = "size " + std::to_string(bytes->size()) + ", expected 226836";
    return 0;
  }
  uint32_t size = static_cast<uint32_t>(bytes->size());
  if (!FSunscramble(bytes->data(), &size) || size != offsetof(SlotSaveFile, trailer)) {
    *why = "damaged (trailer check)";
    return 0;
  }
  const auto* f = reinterpret_cast<const SlotSaveFile*>(bytes->data());
  if (SaveChecksum(bytes->data() + offsetof(SlotSaveFile, block), sizeof(StateBlock)) != f->checksum) {
    *why = "damaged (checksum)";
    return 0;
  }
  if (std::memcmp(f->magic, magic, 8) != 0) {
    *why = "wrong magic";
    return 0;
  }
  return 1;
}

// After a refusal bytes may already be unscrambled in place, so only a result of 1 makes them
// usable.
int SlotRead(int32_t slot, std::vector<uint8_t>* bytes) {
  std::string path, why;
  uint8_t magic[8];
  SaveMakePath(&path, magic, slot, 0);
  int missing = 0;
  if (!FSreadPlain(path.c_str(), bytes, sizeof(SlotSaveFile) + 1, &missing)) {
    if (missing) return 0;
    why = "unreadable or larger than 226836 bytes";
  } else if (SlotFileCheck(bytes, magic, &why)) {
    return 1;
  }
  PLATdebugOutput("Save " + path + " refused: " + why + "\n");
  return 0;
}
