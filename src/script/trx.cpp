/*
 * Turns a script's sections into one file image and back. TRXwrite lays out a header, pool,
 * labels, blocks and code in that order; TRXread finds them by the header's offsets alone. The
 * reader checks the header and section bounds before copying, then each record and cell against
 * the pool, the code size and the command table.
 */
#include "script/trx.h"

#include <cstring>

#include "script/cmdtable.h"

namespace {
constexpr char kMagic[4] = {'G', 'S', 'X', '1'};

// Copies n records into out at *at and moves *at past them.
template <class T>
void put(std::vector<uint8_t>& out, size_t* at, const T* p, size_t n) {
  if (n) std::memcpy(out.data() + *at, p, n * sizeof(T));
  *at += n * sizeof(T);
}

int fail(std::string* why, const char* reason) {
  if (why) *why = reason;
  return 0;
}

// A section lies inside the file and holds whole records.
bool sectionOk(uint32_t offset, uint32_t size, size_t fileSize, uint32_t record) {
  // The sum is taken in 64 bits: in 32 bits, 0xFFFFFFF0 + 0x20 would wrap to 0x10 and pass.
  if (static_cast<uint64_t>(offset) + size > fileSize) return false;
  return size % record == 0;
}

// A pool offset names a string terminated inside the pool.
bool poolStringOk(const std::string& pool, uint32_t offset) {
  // The offset test comes first, as it keeps the length given to memchr from wrapping below zero.
  if (offset >= pool.size()) return false;
  return std::memchr(pool.data() + offset, 0, pool.size() - offset) != nullptr;
}

// A target may be the end of the code: a label or an EndIf that closes the
// script points behind its last cell.
bool targetOk(uint32_t target, size_t codeBytes) {
  // With three cells, 24 bytes of code, the targets 0, 8, 16 and 24 pass, while 12 and 32 do not.
  return target == SCR_NONE || (target % 8 == 0 && target <= codeBytes);
}
}  // namespace

std::vector<uint8_t> TRXwrite(const TRXsections& s, uint32_t stamp) {
  // Rounds up to a multiple of 8, so 13 bytes take 16. TRXread returns the pool with this padding
  // included.
  const uint32_t poolSize = static_cast<uint32_t>((s.pool.size() + 7) / 8 * 8);
  ScrBinHeader h{};
  std::memcpy(h.magic, kMagic, 4);
  h.stamp = stamp;
  h.poolOffset = sizeof(ScrBinHeader);
  h.poolSize = poolSize;
  h.labelOffset = h.poolOffset + poolSize;
  h.labelSize = static_cast<uint32_t>(s.labels.size() * sizeof(ScrLabelRec));
  h.blockOffset = h.labelOffset + h.labelSize;
  h.blockSize = static_cast<uint32_t>(s.blocks.size() * sizeof(ScrBlockEntry));
  h.codeOffset = h.blockOffset + h.blockSize;
  h.codeSize = static_cast<uint32_t>(s.code.size() * sizeof(ScrCode));
  std::vector<uint8_t> out(h.codeOffset + h.codeSize, 0);
  size_t at = 0;
  put(out, &at, &h, 1);
  put(out, &at, s.pool.data(), s.pool.size());
  at = h.labelOffset;  // the pool's padding stays zero
  put(out, &at, s.labels.data(), s.labels.size());
  put(out, &at, s.blocks.data(), s.blocks.size());
  put(out, &at, s.code.data(), s.code.size());
  return out;
}

// Everything is built in a local copy, so on failure *out keeps its old contents and *why, when
// given, holds the reason. A null out only checks the data.
int TRXread(const uint8_t* data, size_t size, uint32_t stamp, TRXsections* out, std::string* why) {
  if (!data || size < sizeof(ScrBinHeader)) return fail(why, "file too small for the header");
  ScrBinHeader h;
  // Copied rather than cast, since data need not be aligned for the header.
  std::memcpy(&h, data, sizeof h);
  if (std::memcmp(h.magic, kMagic, 4) != 0) return fail(why, "not a compiled script");
  // Opcodes are rows of the command table, so a file with another stamp could name different
  // commands by the same numbers.
  if (h.stamp != stamp) return fail(why, "compiled against another command table");
  // Must precede the copies below, which trust these offsets and sizes.
  if (!sectionOk(h.poolOffset, h.poolSize, size, 1) ||
      !sectionOk(h.labelOffset, h.labelSize, size, sizeof(ScrLabelRec)) ||
      !sectionOk(h.blockOffset, h.blockSize, size, sizeof(ScrBlockEntry)) ||
      !sectionOk(h.codeOffset, h.codeSize, size, sizeof(ScrCode)))
    return fail(why, "a section does not lie inside the file");

  TRXsections s;
  s.pool.assign(reinterpret_cast<const char*>(data) + h.poolOffset, h.poolSize);
  // An empty section leaves its vector without storage: nothing to copy.
  s.labels.resize(h.labelSize / sizeof(ScrLabelRec));
  if (h.labelSize) std::memcpy(s.labels.data(), data + h.labelOffset, h.labelSize);
  s.blocks.resize(h.blockSize / sizeof(ScrBlockEntry));
  if (h.blockSize) std::memcpy(s.blocks.data(), data + h.blockOffset, h.blockSize);
  s.code.resize(h.codeSize / sizeof(ScrCode));
  if (h.codeSize) std::memcpy(s.code.data(), data + h.codeOffset, h.codeSize);

  for (const ScrLabelRec& l : s.labels) {
    if (l.name != SCR_NONE && !poolStringOk(s.pool, l.name)) return fail(why, "label name outside the pool");
    if (!targetOk(l.target, h.codeSize)) return fail(why, "bad label target");
  }
  for (const ScrBlockEntry& b : s.blocks) {
    if (!targetOk(b.target, h.codeSize)) return fail(why, "bad block target");
  }
  for (const ScrCode& c : s.code) {
    // A cell marked CELL_POOL needs a terminated pool string whatever its opcode, and OP_STR is
    // refused without the mark.
    if (c.flags & CELL_POOL) {
      if (!poolStringOk(s.pool, c.value)) return fail(why, "string operand outside the pool");
    } else if (c.opcode == OP_STR) {
      return fail(why, "string operand without a pool offset");
    }
    // Operand cells have no command row, so the checks below apply to commands alone.
    if (c.opcode & OP_OPERAND) continue;
    const ScrCmdDef* row = ScrCmdRow(c.opcode);
    if (!row) return fail(why, "opcode is not a row of the command table");
    // The row's leftCount counts towards the limit together with the cell's own arguments.
    if (c.argCount + row->leftCount > TRX_MAX_ARGS) return fail(why, "too many arguments");
  }
  if (out) *out = std::move(s);
  return 1;
}
