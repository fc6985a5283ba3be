// Compiled script images: the 8-byte code cell and its operand kinds, the
// layout of a .TRX file (header, string pool, label records, block table,
// code cells) and the writer that turns sections into file bytes. All
// records are little-endian fixed-width fields, identical in the file and in
// memory; positions stay byte offsets (into the pool or the code) and are
// resolved against their slot.
#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

static_assert(std::endian::native == std::endian::little, "script images are little-endian");

// One code cell. On a command cell `opcode` is a command-table row and
// `argCount` the number of right operands before it; on an operand cell the
// opcode has bit 15 set and is the operand kind.
struct ScrCode {
  uint8_t flags;
  uint8_t argCount;
  uint16_t opcode;
  uint32_t value;
};
static_assert(sizeof(ScrCode) == 8);
static_assert(offsetof(ScrCode, opcode) == 2 && offsetof(ScrCode, value) == 4);

// Cell flags.
enum : uint8_t {
  CELL_POOL = 0x01,  // value is a string-pool offset
  CELL_SRC = 0x08,   // value is the source offset of the statement's line
};

// Operand kinds (opcodes with bit 15 set).
enum : uint16_t {
  OP_OPERAND = 0x8000,  // the bit that marks an operand cell
  OP_INT = 0x8000,
  OP_FLOAT = 0x8001,
  OP_STR = 0x8002,
  OP_GVAR = 0x8010,
  OP_GVARF = 0x8011,
  OP_RESULT = 0x8020,  // compiler's operand stack only, never in code
  OP_LVAR = 0x8110,
  OP_LVARF = 0x8111,
};

// "None" for offsets in the file (label names and targets, block targets).
constexpr uint32_t SCR_NONE = 0xFFFFFFFFu;

struct ScrBinHeader {
  char magic[4];  // "GSX1"
  uint32_t stamp;
  uint32_t poolOffset;
  uint32_t poolSize;
  uint32_t labelOffset;
  uint32_t labelSize;
  uint32_t blockOffset;
  uint32_t blockSize;
  uint32_t codeOffset;
  uint32_t codeSize;
};
static_assert(sizeof(ScrBinHeader) == 40);
static_assert(offsetof(ScrBinHeader, stamp) == 4 && offsetof(ScrBinHeader, codeSize) == 36);

struct ScrLabelRec {
  uint32_t reserved0;  // 0
  uint32_t name;       // pool offset, SCR_NONE for none
  uint32_t reserved1;  // 0
  uint32_t target;     // byte offset into the code, SCR_NONE for none
};
static_assert(sizeof(ScrLabelRec) == 16);

struct ScrBlockEntry {
  int16_t id;       // nesting depth, from 1
  uint16_t kind;    // BLK_*
  uint32_t target;  // byte offset into the code, SCR_NONE for none
};
static_assert(sizeof(ScrBlockEntry) == 8);

enum : uint16_t {
  BLK_IF2 = 0x1,
  BLK_ELSE = 0x2,
  BLK_ENDIF = 0x4,
  BLK_SWITCH = 0x10,
  BLK_CASE = 0x20,
  BLK_ENDSWITCH = 0x40,
};

// Largest argument count a command cell may carry.
constexpr int TRX_MAX_ARGS = 127;

// The four sections of an image, as the compiler produces them and as a slot
// keeps them after loading (each copied out of the file, so cells are
// aligned). The pool holds zero-terminated strings; offsets refer to it.
struct TRXsections {
  std::string pool;
  std::vector<ScrLabelRec> labels;
  std::vector<ScrBlockEntry> blocks;
  std::vector<ScrCode> code;
};

// File bytes of an image: header with the given stamp, pool zero-padded to a
// multiple of 8, then labels, blocks and code with no gaps.
std::vector<uint8_t> TRXwrite(const TRXsections& s, uint32_t stamp);

// Checks file bytes and copies the sections out. Refused (0, with a short
// reason in `why` when given): a file too small for the header, another
// magic, another stamp, a section that does not lie inside the file or
// whose size is not a whole number of records, a pool string or name that
// is not terminated inside the pool, a label or block target that is not a
// multiple of 8 inside the code, a string operand without a pool offset, a
// command cell whose opcode is not a row of the table or whose argument
// count exceeds TRX_MAX_ARGS.
int TRXread(const uint8_t* data, size_t size, uint32_t stamp, TRXsections* out, std::string* why);
