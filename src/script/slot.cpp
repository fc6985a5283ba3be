/*
 * Keeps loaded scripts in two banks of slots, addressed by positive numbers for the main bank and
 * negative ones for the extension bank. A load first looks for the script by name, then picks and
 * frees a victim if needed, names the slot, reads the compiled image and builds its label hash. An
 * empty base name marks a slot as free, and a recency list orders the extension slots for look-up
 * and eviction. A slot that a task is using is never freed, since tasks hold positions in its
 * code. The remaining functions turn byte offsets and labels into checked pointers into the loaded
 * image.
 */
#include "script/slot.h"
#include "script/srcread.h"

#include <cctype>
#include <cstring>
#include <string>

#include "common/debuglog.h"
#include "common/sjis.h"
#include "fs/fs.h"
#include "fs/resolve.h"
#include "script/cmdtable.h"
#include "script/cobj.h"
#include "script/random.h"
#include "script/vm.h"

// Extension slots as positive numbers, most recently used first; zeros fill the unused tail.
int32_t ScrSlotLRU[64];

namespace {
ScrSlot gMain[SCR_MAIN_SLOTS];
ScrSlot gExt[SCR_EXT_SLOTS];

// Length of a name less its extension: up to the last '.' of the file part.
size_t stemLength(const char* name) {
  // A separator discards any dot seen before it, so "a.b\c" has no extension and keeps its full
  // length. The directory part counts in the result.
  size_t dot = std::string::npos, i = 0;
  while (name[i]) {
    if (SjisIsLead(name[i]) && name[i + 1]) {
      i += 2;
      continue;
    }
    if (name[i] == '\\' || name[i] == '/' || name[i] == ':') dot = std::string::npos;
    else if (name[i] == '.') dot = i;
    i++;
  }
  return dot == std::string::npos ? i : dot;
}

// Code-page compare of two byte runs: ASCII letters without case, double-
// byte characters exactly.
bool sameNoCase(const char* a, size_t na, const char* b, size_t nb) {
  if (na != nb) return false;
  for (size_t i = 0; i < na; i++) {
    // Pairs are compared as they are because a trail byte can have the value of an ASCII letter;
    // folding it would make different characters equal.
    if (SjisIsLead(a[i]) && i + 1 < na) {
      if (a[i] != b[i] || a[i + 1] != b[i + 1]) return false;
      i++;
      continue;
    }
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

// The slot holds the script of that name: its base name or the name it was
// loaded under equals the name, extensions aside.
bool slotHolds(const ScrSlot& s, const char* name) {
  if (!s.baseName[0]) return false;
  // The stem keeps its directory, so a name such as "dir\main.scr" cannot match the base name
  // "main" and is recognised by givenName instead.
  const size_t n = stemLength(name);
  if (sameNoCase(s.baseName, std::strlen(s.baseName), name, n)) return true;
  return sameNoCase(s.givenName, stemLength(s.givenName), name, n);
}

// Copies at most cap - 1 bytes and always terminates, so cap must be at least 1.
void copyCut(char* dst, size_t cap, const char* src, size_t n) {
  if (n > cap - 1) n = cap - 1;
  // Never end on half a double-byte character.
  size_t i = 0;
  while (i < n) {
    if (SjisIsLead(src[i])) {
      if (i + 2 > n) break;
      i += 2;
    } else {
      i++;
    }
  }
  std::memcpy(dst, src, i);
  dst[i] = 0;
}

// Closes the gap and keeps the order of the others; a number that is not listed changes nothing.
void lruRemove(int32_t k) {
  int w = 0;
  for (int r = 0; r < 64; r++) {
    if (ScrSlotLRU[r] != k) ScrSlotLRU[w++] = ScrSlotLRU[r];
  }
  while (w < 64) ScrSlotLRU[w++] = 0;
}

void lruFront(int32_t k) {
  lruRemove(k);
  // The shift drops the last entry. If k was listed, its removal has just left a zero there, so no
  // other slot is lost.
  std::memmove(ScrSlotLRU + 1, ScrSlotLRU, sizeof(int32_t) * 63);
  ScrSlotLRU[0] = k;
}

// Entries refer to names by pool offset and to each other by index, so growth of the vector cannot
// break a chain; -1 ends one.
void buildLabelHash(ScrSlot& s) {
  s.labelSyms.clear();
  s.labelSyms.reserve(s.image.labels.size());
  s.labelBuckets.assign(SCR_LABEL_BUCKETS, -1);
  for (const ScrLabelRec& l : s.image.labels) {
    if (l.name == SCR_NONE) continue;  // a label without a name is never found by name
    const char* name = s.image.pool.data() + l.name;
    const uint32_t len = static_cast<uint32_t>(ScrIdentLen(name));
    const uint32_t h = ScrHash(name, len);
    // Each new entry goes to the head of its chain, so of two labels spelled alike the look-up
    // meets the later one first.
    s.labelSyms.push_back(ScrLabelSym{s.labelBuckets[h], l.name, len, l.target});
    s.labelBuckets[h] = static_cast<int32_t>(s.labelSyms.size() - 1);
  }
}

// Reads the compiled file of a script: the name resolved as a resource of
// the kind "ScrBin", then read whole (archives first, unscrambled and
// unpacked by the file layer).
int readCompiled(const char* name, std::vector<uint8_t>* out) {
  char path[260];
  uint32_t info = 0;
  if (!RESresolvePath(path, sizeof path, &info, name, "ScrBin", RES_FLAGS_DEFAULT)) return 0;
  uint32_t size = 0;
  void* block = FSload(path, 1, 0, 1, &size);
  if (!block) return 0;
  const auto* bytes = static_cast<const uint8_t*>(block);
  // Copied so that the file layer's block can be released here and the caller owns plain memory.
  out->assign(bytes, bytes + size);
  FSfree(block);
  return 1;
}

// Returns the slot number, negative for the extension bank, or 0 on failure. A positive selector
// names one main slot; a negative one accepts any extension slot that already holds the script; 0
// skips that search and takes an extension slot for a new copy.
int32_t loadInto(int32_t selector, const char* name, const uint8_t* data, size_t size, bool fromFile) {
  if (!name) return 0;
  int32_t n = ScrSlotFind(selector, name);
  // Already loaded: nothing is read again, but naming the slot moves an extension slot to the
  // front of the recency list.
  if (n != 0) return ScrSlotName(n, name);
  if (selector >= 32 || selector < -SCR_EXT_SLOTS) return 0;
  const int32_t v = ScrSlotPick(selector, name);
  // A main slot whose current script is in use cannot be replaced, and the load fails here.
  if (v != 0 && ScrSlotFree(v) == 0) return 0;
  // With v = 0 and no main selector, ScrSlotName searches for a free extension slot itself, and
  // returns 0 when all are occupied.
  n = ScrSlotName(selector > 0 ? selector : v, name);
  if (n == 0) return 0;
  ScrSlot* s = ScrSlotGet(n);

  std::vector<uint8_t> file;
  if (fromFile) {
    if (!readCompiled(name, &file)) {
      // The slot was named before reading, so it must be freed or the next search would report
      // this script as loaded.
      ScrSlotFree(n);
      return 0;
    }
    data = file.data();
    size = file.size();
  }
  std::string why;
  if (!TRXread(data, size, ScrStamp, &s->image, &why)) {
    DebugLogNop(-1, LOG_SCRIPT, "Script Load Error:[%s] %s\n", name, why.c_str());
    // No usable compiled file and no source to compile: the load fails and
    // the slot is left free, so the name is not found as loaded.
    ScrSlotFree(n);
    return 0;
  }
  buildLabelHash(*s);
  return n;
}
}  // namespace

ScrSlot* ScrSlotGet(int32_t slot) {
  if (slot >= 1 && slot <= SCR_MAIN_SLOTS) return &gMain[slot - 1];
  if (slot <= -1 && slot >= -SCR_EXT_SLOTS) return &gExt[-slot - 1];
  return nullptr;
}

int32_t ScrLoad(int32_t selector, const char* name) { return loadInto(selector, name, nullptr, 0, true); }

int32_t ScrLoadImage(int32_t selector, const char* name, const uint8_t* data, size_t size) {
  return loadInto(selector, name, data, size, false);
}

// Among extension slots holding the same name, the most recently used one wins. The exact value of
// a negative selector does not matter.
int32_t ScrSlotFind(int32_t selector, const char* name) {
  if (!name) return 0;
  if (selector >= 1 && selector < 32) return slotHolds(gMain[selector - 1], name) ? selector : 0;
  if (selector < 0) {
    for (int32_t k : ScrSlotLRU) {
      if (k >= 1 && k <= SCR_EXT_SLOTS && slotHolds(gExt[k - 1], name)) return -k;
    }
  }
  return 0;
}

// Also serves as the "touch" of a slot already loaded: matching names stay as they are and only
// the recency order changes.
int32_t ScrSlotName(int32_t slot, const char* name) {
  if (!name) return 0;
  if (slot == 0) {
    for (int32_t k = 1; k <= SCR_EXT_SLOTS && slot == 0; k++) {
      if (!gExt[k - 1].baseName[0]) slot = -k;
    }
    if (slot == 0) return 0;
  }
  ScrSlot* s = ScrSlotGet(slot);
  if (!s) return 0;
  const size_t n = stemLength(name);
  if (!sameNoCase(s->baseName, std::strlen(s->baseName), name, n)) {
    const char* file = VMbaseName(name);
    size_t len = 0;
    while (file[len] && file[len] != '.') len += SjisIsLead(file[len]) && file[len + 1] ? 2 : 1;
    // The base name stops at the first '.', unlike stemLength, which stops at the last. "a.b.scr"
    // is stored as "a" and is found again through givenName.
    copyCut(s->baseName, sizeof s->baseName, file, len);
    copyCut(s->givenName, sizeof s->givenName, name, std::strlen(name));
  }
  if (slot < 0) lruFront(-slot);
  return slot;
}

int ScrSlotInUse(int32_t slot) {
  if (slot == 0) return 0;
  // The script being run, even by a task that has just stopped itself.
  if (slot == VM.curSlot) return 1;
  // The system task is checked apart from the list of object tasks.
  if (const CObj* sys = CObjGet(COBJ_SYSTEM); sys && sys->taskSlot == slot) return 1;
  for (int32_t i = 0; i < ObjTaskList.count; i++) {
    const CObj* o = CObjGet(ObjTaskList.index[i]);
    if (o && o->taskSlot == slot) return 1;
  }
  return 0;
}

// Names the slot that must be freed before a load, or 0 for none. For extension slots 0 means
// either that one is free or that every listed one is in use; ScrSlotName then tells the two
// apart.
int32_t ScrSlotPick(int32_t selector, const char* name) {
  if (selector >= 1) {
    if (selector >= 32 || !name) return 0;
    const ScrSlot& s = gMain[selector - 1];
    return s.baseName[0] && !slotHolds(s, name) ? selector : 0;
  }
  for (const ScrSlot& s : gExt) {
    if (!s.baseName[0]) return 0;
  }
  // Walks from the least recently used end and passes over slots that tasks still run.
  for (int r = 63; r >= 0; r--) {
    const int32_t k = ScrSlotLRU[r];
    if (k >= 1 && k <= SCR_EXT_SLOTS && !ScrSlotInUse(-k)) return -k;
  }
  return 0;
}

// Returns the slot number on success, which is negative for extension slots, so callers must
// compare with 0. Pointers into the slot's code, strings and labels are invalid afterwards.
int32_t ScrSlotFree(int32_t slot) {
  ScrSlot* s = ScrSlotGet(slot);
  if (!s || ScrSlotInUse(slot)) return 0;
  s->baseName[0] = 0;
  s->givenName[0] = 0;
  s->image = TRXsections{};
  // Swapping with an empty vector gives the memory back, which clear() would not guarantee.
  std::vector<ScrLabelSym>().swap(s->labelSyms);
  std::vector<int32_t>().swap(s->labelBuckets);
  if (slot < 0) lruRemove(-slot);
  return slot;
}

const ScrCode* ScrSlotCode(int32_t slot, uint32_t* count) {
  const ScrSlot* s = ScrSlotGet(slot);
  if (!s || !s->baseName[0] || s->image.code.empty()) {
    if (count) *count = 0;
    return nullptr;
  }
  if (count) *count = static_cast<uint32_t>(s->image.code.size());
  return s->image.code.data();
}

const ScrCode* ScrSlotCodeAt(int32_t slot, uint32_t offset) {
  uint32_t count = 0;
  const ScrCode* code = ScrSlotCode(slot, &count);
  // The offset is in bytes and must fall on the start of a cell; the end of the code is refused
  // too.
  if (!code || offset % sizeof(ScrCode) != 0 || offset / sizeof(ScrCode) >= count) return nullptr;
  return code + offset / sizeof(ScrCode);
}

// The inverse of ScrSlotCodeAt. Tasks store this offset rather than a pointer; a cell outside the
// slot's code, including the one just past its end, gives COBJ_NOPOS.
uint32_t ScrSlotCodeOffset(int32_t slot, const ScrCode* cell) {
  uint32_t count = 0;
  const ScrCode* code = ScrSlotCode(slot, &count);
  if (!code || !cell || cell < code || cell >= code + count) return COBJ_NOPOS;
  return static_cast<uint32_t>(cell - code) * sizeof(ScrCode);
}

// The bytes reported in avail run to the end of the whole pool, not of this string, and serve as
// the limit for reading it.
const char* ScrSlotString(int32_t slot, uint32_t offset, uint32_t* avail) {
  const ScrSlot* s = ScrSlotGet(slot);
  if (!s || offset >= s->image.pool.size()) return nullptr;
  if (avail) *avail = static_cast<uint32_t>(s->image.pool.size() - offset);
  return s->image.pool.data() + offset;
}

const ScrCode* ScrSlotLabel(int32_t slot, const char* label) {
  const ScrSlot* s = ScrSlotGet(slot);
  // The buckets are empty until an image has loaded, and indexing them by the hash would then be
  // out of range.
  if (!s || !label || s->labelBuckets.empty()) return nullptr;
  const uint32_t n = static_cast<uint32_t>(ScrIdentLen(label));
  const uint32_t h = ScrHash(label, n);
  for (int32_t e = s->labelBuckets[h]; e >= 0; e = s->labelSyms[e].next) {
    const ScrLabelSym& sym = s->labelSyms[e];
    // The length test comes first because pool names are measured by ScrIdentLen. The pointer
    // returned for the end of the code must not be dereferenced.
    if (sym.nameLen == n && sameNoCase(s->image.pool.data() + sym.name, n, label, n)) {
      // A label behind the last statement names the end of the code.
      if (sym.value == s->image.code.size() * sizeof(ScrCode)) return s->image.code.data() + s->image.code.size();
      return ScrSlotCodeAt(slot, sym.value);
    }
  }
  return nullptr;
}

const ScrCode* ScrSlotEntry(int32_t slot) {
  const ScrSlot* s = ScrSlotGet(slot);
  if (!s || !s->baseName[0]) return nullptr;
  // Uses the first label in image order, even one without a name, which the hash leaves out.
  if (!s->image.labels.empty()) return ScrSlotCodeAt(slot, s->image.labels[0].target);
  return ScrSlotCode(slot, nullptr);
}

