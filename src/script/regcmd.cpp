// Runs of values, copies, fills, text lengths, stored texts and data files.
#include "script/regcmd.h"

#include <cstring>

#include "common/debuglog.h"
#include "common/sjis.h"
#include "fs/fs.h"
#include "fs/resolve.h"
#include "script/args.h"
#include "script/vm.h"

namespace {

char* varBytes(int32_t var) { return reinterpret_cast<char*>(GlobalVars) + static_cast<size_t>(var) * 4; }

bool inBank(int64_t index) { return index >= 0 && index < VM_GLOBALS; }

// Bytes from variable var to the end of the bank.
size_t bytesLeft(int32_t var) { return static_cast<size_t>(VM_GLOBALS - var) * 4; }

}  // namespace

void RegStoreText(int32_t var, int32_t n, const char* text, size_t len) {
  if (!inBank(var) || n <= 0) return;
  const int64_t want = static_cast<int64_t>(n) * 4;
  const size_t room = want < static_cast<int64_t>(bytesLeft(var)) ? static_cast<size_t>(want) : bytesLeft(var);
  size_t cut = 0;
  // Whole characters only: a lead byte whose trail would lie at or past the
  // last byte is left out with it.
  while (cut < len && text[cut]) {
    const size_t step = SjisIsLead(text[cut]) && cut + 1 < len && text[cut + 1] ? 2 : 1;
    if (cut + step > room - 1) break;
    cut += step;
  }
  char* dst = varBytes(var);
  std::memmove(dst, text, cut);
  dst[cut] = 0;
  dst[room - 1] = 0;
}

uint32_t RegLoadData(void* dest, uint32_t room, int64_t limit, const char* name, uint32_t offset) {
  char path[260] = "";
  uint32_t info = 0;
  uint32_t size = 0;
  void* block = nullptr;
  if (RESresolvePath(path, sizeof path, &info, name, "Dat", RES_FLAGS_DEFAULT))
    block = FSload(path, 1, 0, 1, &size);
  if (!block) {
    DebugLogNop(0, LOG_DATA, "Data Load Error:[%s]\n", path);
    return 0;
  }
  uint64_t count = offset <= size ? size - offset : 0;
  if (limit > 0 && static_cast<uint64_t>(limit) < count) count = static_cast<uint64_t>(limit);
  if (count > room) count = room;
  if (count) std::memcpy(dest, static_cast<const char*>(block) + offset, static_cast<size_t>(count));
  FSfree(block);
  return static_cast<uint32_t>(count);
}

void cmdRegSet(VMargs* a) {
  int32_t var = 0;
  VMgetInt(a, &var);
  for (int64_t i = var; a->next < a->count; i++) {
    int32_t v = inBank(i) ? GlobalVars[i] : 0;
    VMgetInt(a, &v);
    if (inBank(i)) GlobalVars[i] = v;
  }
}

void cmdRegCopy(VMargs* a) {
  int32_t dst = 0, src = 0, n = 0;
  VMgetInt(VMgetInt(VMgetInt(a, &dst), &src), &n);
  // Ascending, one word at a time: with dst above src the first values repeat.
  for (int64_t i = 0; i < n; i++) {
    const int64_t d = dst + i, s = src + i;
    if (d >= VM_GLOBALS || s >= VM_GLOBALS) break;
    if (inBank(d) && inBank(s)) GlobalVars[d] = GlobalVars[s];
  }
}

void cmdRegFill(VMargs* a) {
  int32_t var = 0, n = 0, value = 0;
  VMgetInt(VMgetInt(VMgetInt(a, &var), &n), &value);
  for (int64_t i = var < 0 ? 0 : var; i < static_cast<int64_t>(var) + n && i < VM_GLOBALS; i++) GlobalVars[i] = value;
}

void cmdRegStrLen(VMargs* a) {
  int32_t dst = -1, src = -1;
  VMgetInt(VMgetInt(a, &dst), &src);
  if (!inBank(dst) || !inBank(src)) return;
  GlobalVars[dst] = static_cast<int32_t>(strnlen(varBytes(src), bytesLeft(src)));
}

void cmdRegSetStr(VMargs* a) {
  int32_t var = -1, n = 0;
  char text[1024] = "";
  VMgetStr(VMgetInt(VMgetInt(a, &var), &n), text, sizeof text);
  RegStoreText(var, n, text, sizeof text);
}

void cmdRegLoad(VMargs* a) {
  int32_t var = -1, n = 0;
  char file[260] = "";
  VMgetStr(VMgetInt(VMgetInt(a, &var), &n), file, sizeof file);
  if (!inBank(var)) return;
  // n <= 0 asks for the whole file; either way no more than the bank holds.
  RegLoadData(varBytes(var), static_cast<uint32_t>(bytesLeft(var)), n > 0 ? static_cast<int64_t>(n) * 4 : 0, file, 0);
}
