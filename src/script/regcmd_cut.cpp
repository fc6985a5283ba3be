// RegStrCut: a part of a text in variables, by bytes, characters or lines.
#include <algorithm>
#include <cstring>
#include <vector>

#include "common/sjis.h"
#include "script/args.h"
#include "script/regcmd.h"
#include "script/vm.h"

void cmdRegStrCut(VMargs* a) {
  int32_t dst = -1, n = 0, src = -1, mode = 0, start = 0, length = 0;
  VMgetInt(VMgetInt(VMgetInt(VMgetInt(VMgetInt(VMgetInt(a, &dst), &n), &src), &mode), &start), &length);
  if (dst < 0 || dst >= VM_GLOBALS || n <= 0 || src < 0 || src >= VM_GLOBALS) return;
  // The source is read first, so dst may equal src.
  const char* from = reinterpret_cast<const char*>(GlobalVars) + static_cast<size_t>(src) * 4;
  const size_t srcLen = strnlen(from, static_cast<size_t>(VM_GLOBALS - src) * 4);
  const std::vector<char> text(from, from + srcLen);

  const int64_t room64 = std::min<int64_t>(static_cast<int64_t>(n) * 4, static_cast<int64_t>(VM_GLOBALS - dst) * 4);
  const size_t room = static_cast<size_t>(room64) - 1;  // bytes of text, the terminator behind
  std::vector<char> out;
  const int64_t lo = start, hi = static_cast<int64_t>(start) + length;
  int64_t k = 0;  // characters or line feeds passed
  for (size_t p = 0; p < text.size();) {
    const size_t len = SjisIsLead(text[p]) && p + 1 < text.size() ? 2 : 1;
    bool take = false;
    switch (mode) {
      case 0:
        // Bytes by position; a double-byte character may be split.
        for (size_t b = 0; b < len; b++) {
          const int64_t q = static_cast<int64_t>(p + b);
          if (q >= lo && q < hi && out.size() < room) out.push_back(text[p + b]);
        }
        break;
      case 1:
      case 2:
        take = static_cast<int64_t>(p) >= lo && static_cast<int64_t>(p + len - 1) < hi;
        break;
      case 0x100:
        take = k >= lo && k < hi;
        k++;
        break;
      case 0x200:
        if (text[p] == '\n') k++;
        else take = k >= lo && k < hi;
        break;
      default:
        break;
    }
    // A character that does not fit is skipped; later ones may still fit.
    if (take && out.size() + len <= room) out.insert(out.end(), text.begin() + static_cast<long>(p),
                                                     text.begin() + static_cast<long>(p + len));
    p += len;
  }
  char* dstBytes = reinterpret_cast<char*>(GlobalVars) + static_cast<size_t>(dst) * 4;
  if (!out.empty()) std::memcpy(dstBytes, out.data(), out.size());
  dstBytes[out.size()] = 0;
}
