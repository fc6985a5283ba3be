// The global-variable commands: runs of values, texts and formatted numbers
// into variables, data files loaded into them, copies, fills, lengths and
// cuts of texts, and the general calculation RegCalc. Every variable index
// a script gives is checked: nothing is written outside GlobalVars.
#pragma once
#include <cstddef>
#include <cstdint>

struct VMargs;

void cmdRegSet(VMargs* a);
void cmdRegSetStr(VMargs* a);
void cmdRegSetNum(VMargs* a);
void cmdRegLoad(VMargs* a);
void cmdRegPrintf(VMargs* a);
void cmdRegCopy(VMargs* a);
void cmdRegFill(VMargs* a);
void cmdRegStrLen(VMargs* a);
void cmdRegStrCut(VMargs* a);
void cmdRegCalc(VMargs* a);

// Stores a text into the n variables from var: at most 4n - 1 bytes (and
// what fits before the end of the bank), terminated; a double-byte
// character that the cut would halve is dropped whole.
void RegStoreText(int32_t var, int32_t n, const char* text, size_t len);

// Reads a file of the resource kind "Dat" and copies its bytes from
// `offset` into dest, at most `limit` bytes when limit > 0 (else the whole
// file, up to `room`); never more than `room`. Returns the bytes copied; a
// missing file is reported to the debug-log sink and gives 0.
uint32_t RegLoadData(void* dest, uint32_t room, int64_t limit, const char* name, uint32_t offset);

// The number text of RegSetNum: digits in a radix (2-36), a field width
// (spaces, or zeros when negative), full-width Shift-JIS characters. The
// text goes into out (cap bytes, terminated); 0 for a radix it cannot write.
int RegFormatNumber(char* out, size_t cap, int32_t fullWidth, int32_t width, int32_t radix, int32_t isSigned,
                    int32_t value);
