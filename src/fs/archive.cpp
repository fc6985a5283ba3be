// FPK archives: reading indexes into the slots, nested archives, the
// halving search, and the builder the tools share.
#include "fs/archive.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <shared_mutex>
#include <string>

#include "common/sjis.h"
#include "fs/bytes.h"
#include "fs/fs.h"
#include "platform/codepage.h"
#include "platform/system.h"

// The order is the priority. FPKopenGameArchives fills the slots in this order and FPKsearch stops
// at the first slot with a match, so an entry in VLMR_AD9.fpk hides one of the same full name in
// the archives after it.
const char* const FpkGameArchives[14] = {
    "VLMR_AD9.fpk", "VLMR_AD8.fpk", "VLMR_AD7.fpk", "VLMR_AD6.fpk", "VLMR_AD5.fpk",
    "VLMR_AD4.fpk", "VLMR_AD3.fpk", "VLMR_AD2.fpk", "VLMR_AD1.fpk", "VLMR_Sys.fpk",
    "VLMR_Grp.fpk", "VLMR_Snd.fpk", "VLMR_Vo1.fpk", "VLMR_Bgm.fpk",
};

namespace {

// Slots are filled at start-up and read by the main and loader threads.
std::shared_mutex gSlotLock;
// Guarded by gSlotLock: shared to look up, exclusive to change. A slot with count 0 is empty and
// is skipped by the lookups.
ArchiveSlot gSlots[FPK_SLOTS];

void EmptySlot(ArchiveSlot& s) {
  std::memset(s.pathW, 0, sizeof s.pathW);
  std::memset(s.path, 0, sizeof s.path);
  s.entries.clear();
  s.entries.shrink_to_fit();
  s.count = 0;
  s.reserved = 0;
  std::memset(s.prefix, 0, sizeof s.prefix);
}

void Complain(const char* path, const char* what) {
  std::string line = "FPKopen: ";
  line += path;
  line += ": ";
  line += what;
  line += "\n";
  PLATdebugOutput(line);
}

// Reads one index whose archive occupies [base, base + region) of the file.
int ReadIndex(FsFile* file, const char* path, const char* outerPrefix, uint32_t base, uint32_t region,
              ArchiveSlot* slot) {
  // Emptying first means each failure leaves an empty slot: entries are stored only once the
  // header and index have been read, and the one later failure empties the slot again.
  EmptySlot(*slot);
  uint8_t head[FPK_HEADER_MAX];
  if (region < 12 || !FSseek(file, base) || !FSread(file, head, 12)) {
    Complain(path, "header cannot be read");
    return 0;
  }
  if (std::memcmp(head, "FPK\0", 4) != 0 || std::memcmp(head + 4, "0100", 4) != 0) {
    Complain(path, "not an FPK archive (magic or version)");
    return 0;
  }
  uint32_t headerSize = LeU32(head + 8);
  // The size must exceed the fixed header because at least the prefix's terminating zero follows
  // it. The upper limit keeps the next read inside head.
  if (headerSize <= sizeof(FpkHeader) || headerSize > FPK_HEADER_MAX || headerSize > region) {
    Complain(path, "bad header size");
    return 0;
  }
  if (!FSread(file, head + 12, headerSize - 12)) {
    Complain(path, "header cannot be read");
    return 0;
  }
  uint32_t count = LeU32(head + 12);
  const uint8_t* prefix = head + sizeof(FpkHeader);
  const void* end = std::memchr(prefix, 0, headerSize - sizeof(FpkHeader));
  if (!end) {
    Complain(path, "folder prefix not terminated");
    return 0;
  }
  size_t prefixLen = static_cast<const uint8_t*>(end) - prefix;
  size_t outerLen = std::strlen(outerPrefix);
  // CompareCandidate relies on this limit: 259 prefix bytes, 12 name bytes and a terminator make
  // 272, which fits its 273-byte buffer.
  if (outerLen + prefixLen > 259) {
    Complain(path, "folder prefix too long");
    return 0;
  }
  // The sum is done in 64 bits because a large count times the entry size could wrap in 32 and
  // pass. It also bounds the allocation below by the archive's real size.
  if (uint64_t(headerSize) + uint64_t(count) * sizeof(FpkEntry) > region) {
    Complain(path, "index larger than the archive");
    return 0;
  }
  std::vector<uint8_t> raw(size_t(count) * sizeof(FpkEntry));
  if (count > 0 && !FSread(file, raw.data(), static_cast<uint32_t>(raw.size()))) {
    Complain(path, "index cannot be read");
    return 0;
  }
  slot->entries.resize(count);
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* r = raw.data() + size_t(i) * sizeof(FpkEntry);
    FpkEntry& e = slot->entries[i];
    e.flags = LeU32(r);
    e.offset = LeU32(r + 4);
    e.size = LeU32(r + 8);
    std::memcpy(e.name, r + 12, sizeof e.name);
    // Offsets are stored relative to their own archive and become file positions here. In a nested
    // archive at base 1000 with region 500, an entry at 100 of size 50 passes the check and is
    // kept as 1100. As a nested region was itself checked against its container, the addition
    // cannot wrap.
    if (uint64_t(e.offset) + e.size > region) {
      Complain(path, "entry outside the archive");
      EmptySlot(*slot);
      return 0;
    }
    e.offset += base;
  }
  std::u16string wide = PLATsjisToUtf16(path);
  if (wide.size() > 519) wide.resize(519);
  std::memcpy(slot->pathW, wide.data(), wide.size() * sizeof(char16_t));
  std::strncpy(slot->path, path, sizeof slot->path - 1);
  slot->count = count;
  slot->reserved = LeU32(head + 16);
  // The outer prefix goes in front, so entries are found under their full name. Neither copy
  // writes a terminator; the zeros left by EmptySlot supply it.
  std::memcpy(slot->prefix, outerPrefix, outerLen);
  std::memcpy(slot->prefix + outerLen, prefix, prefixLen);
  return 1;
}

// The entry's name as a terminated string.
void EntryName(const FpkEntry& e, char (&out)[13]) {
  // A 12-character name fills the field with no zero after it, hence the extra byte.
  std::memcpy(out, e.name, 12);
  out[12] = 0;
}

int EqualsFolded(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b) {
    char x = (*a >= 'A' && *a <= 'Z') ? char(*a - 'A' + 'a') : *a;
    char y = (*b >= 'A' && *b <= 'Z') ? char(*b - 'A' + 'a') : *b;
    if (x != y) return 0;
  }
  return *a == *b;
}

// The extension alone decides, in any letter case; the content is checked later by ReadIndex.
int IsArchiveName(const FpkEntry& e) {
  char name[13];
  EntryName(e, name);
  return EqualsFolded(FSgetExtA(name), "fpk");
}

// Compares the slot prefix followed by the entry name with a name.
int CompareCandidate(const ArchiveSlot& s, const FpkEntry& e, const char* name) {
  char candidate[260 + 13];
  size_t n = std::strlen(s.prefix);
  std::memcpy(candidate, s.prefix, n);
  std::memcpy(candidate + n, e.name, 12);
  candidate[n + 12] = 0;
  return FPKcompareNames(candidate, name);
}

int FindInSlot(const ArchiveSlot& s, const char* name, uint32_t* index) {
  if (s.entries.empty() || s.count == 0) return 0;
  // Halving works only if the index is sorted in FPKcompareNames order. With 5 entries and the
  // last one wanted, mid goes 2, 3, 4 and the loop ends with lo equal to hi. That last entry has
  // not been compared yet, so the check after the loop is needed for hits and misses alike.
  uint32_t lo = 0, hi = s.count - 1, mid = hi / 2;
  while (lo < hi) {
    int c = CompareCandidate(s, s.entries[mid], name);
    if (c == 0) break;
    if (c < 0) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
    mid = (lo + hi) / 2;
  }
  if (CompareCandidate(s, s.entries[mid], name) != 0) return 0;
  *index = mid;
  return 1;
}

}  // namespace

// The sort order of every index, shared by FPKbuild and FindInSlot; existing archives depend on
// it. Bytes compare unsigned, so Shift-JIS lead bytes sort after ASCII. Folding to lower case
// matters too: "_" (0x5F) sorts before "A", which counts as 0x61.
int FPKcompareNames(const char* a, const char* b) {
  for (;; ++a, ++b) {
    unsigned char x = static_cast<unsigned char>(*a), y = static_cast<unsigned char>(*b);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
    if (x != y) return x < y ? -1 : 1;
    if (x == 0) return 0;
  }
}

// Reads the archive and the archives nested in it into staged slots first, and takes the lock only
// to publish them. Lookups are therefore not held up by file reads, and a failure leaves the
// current slots as they were. Returns the number of consecutive slots filled from firstSlot, or 0.
int FPKopen(const char* path, int useAltFolder, int firstSlot) {
  (void)useAltFolder;  // the alternative folder is always empty
  if (!path || firstSlot < 0 || firstSlot >= FPK_SLOTS) return 0;
  uint32_t size = 0;
  FsFile* file = FSopenA(path, 0, 0, 1, 0, &size, nullptr);
  if (!file) return 0;
  std::string folder(path, FSgetFileNameA(path) - path);

  std::vector<ArchiveSlot> staged(1);
  int ok = ReadIndex(file, path, folder.c_str(), 0, size, &staged[0]);
  // staged is both the result and the work list: nested archives are appended while the loop runs
  // and are scanned in their turn, so any depth is handled without recursion.
  for (size_t s = 0; ok && s < staged.size(); ++s) {
    for (uint32_t i = 0; ok && i < staged[s].count; ++i) {
      // This entry and outer below are copies because emplace_back may relocate the elements of
      // staged.
      FpkEntry e = staged[s].entries[i];
      if (!IsArchiveName(e)) continue;
      if (firstSlot + staged.size() >= FPK_SLOTS) {
        Complain(path, "nested archives need more than the 64 slots");
        ok = 0;
        break;
      }
      std::string outer = staged[s].prefix;
      staged.emplace_back();
      // One unreadable nested archive ends both loops and rejects the whole file.
      ok = ReadIndex(file, path, outer.c_str(), e.offset, e.size, &staged.back());
    }
  }
  FSclose(file);
  if (!ok) return 0;

  std::unique_lock<std::shared_mutex> hold(gSlotLock);
  for (size_t k = 0; k < staged.size(); ++k) {
    ArchiveSlot& dst = gSlots[firstSlot + k];
    EmptySlot(dst);
    std::memcpy(dst.pathW, staged[k].pathW, sizeof dst.pathW);
    std::memcpy(dst.path, staged[k].path, sizeof dst.path);
    dst.entries = std::move(staged[k].entries);
    dst.count = staged[k].count;
    dst.reserved = staged[k].reserved;
    std::memcpy(dst.prefix, staged[k].prefix, sizeof dst.prefix);
  }
  return static_cast<int>(staged.size());
}

int FPKopenGameArchives() {
  FPKcloseAll();
  int used = 0;
  // An archive that fails to open adds 0, so the next one takes the same slot. If the first fails
  // and the second contains one nested archive, the second fills slots 0 and 1 and the third
  // starts at 2.
  for (int i = 0; i < 14 && used < FPK_SLOTS; ++i) used += FPKopen(FpkGameArchives[i], i >= 9, used);
  return used;
}

int FPKfindA(const char* name, uint32_t* index, int slot) {
  if (!name || slot < 0 || slot >= FPK_SLOTS) return 0;
  std::shared_lock<std::shared_mutex> hold(gSlotLock);
  uint32_t found = 0;
  if (!FindInSlot(gSlots[slot], name, &found)) return 0;
  if (index) *index = found;
  return 1;
}

int FPKfindW(const char16_t* name, uint32_t* index, int slot) {
  if (!name) return 0;
  std::string sjis = PLATutf16ToSjis(name);
  size_t n = 0;
  while (n < sjis.size()) {
    size_t len = (SjisIsLead(sjis[n]) && n + 1 < sjis.size()) ? 2 : 1;
    // Cuts only between characters: with 258 bytes taken, a double-byte character would reach 260
    // and is dropped whole.
    if (n + len > 259) break;
    n += len;
  }
  sjis.resize(n);
  return FPKfindA(sjis.c_str(), index, slot);
}

// The lock is held until the path and entry are copied, so the hit stays usable after the slot is
// closed or refilled.
int FPKsearch(const char* sjisName, FpkHit* hit, int* slot) {
  std::shared_lock<std::shared_mutex> hold(gSlotLock);
  for (int s = 0; s < FPK_SLOTS; ++s) {
    uint32_t index = 0;
    if (!FindInSlot(gSlots[s], sjisName, &index)) continue;
    std::memcpy(hit->path, gSlots[s].path, sizeof hit->path);
    hit->entry = gSlots[s].entries[index];
    if (slot) *slot = s;
    return 1;
  }
  return 0;
}

int FPKslotInfo(int slot, ArchiveSlot* out) {
  if (slot < 0 || slot >= FPK_SLOTS) return 0;
  std::shared_lock<std::shared_mutex> hold(gSlotLock);
  const ArchiveSlot& s = gSlots[slot];
  if (s.entries.empty() || s.count == 0) return 0;
  std::memcpy(out->pathW, s.pathW, sizeof out->pathW);
  std::memcpy(out->path, s.path, sizeof out->path);
  out->entries = s.entries;
  out->count = s.count;
  out->reserved = s.reserved;
  std::memcpy(out->prefix, s.prefix, sizeof out->prefix);
  return 1;
}

void FPKclose(int slot) {
  if (slot < 0 || slot >= FPK_SLOTS) return;
  std::unique_lock<std::shared_mutex> hold(gSlotLock);
  EmptySlot(gSlots[slot]);
}

// FPKclose takes the lock for each slot, and it is not recursive, so it must not be held here. A
// reader running in between can find only some slots closed.
void FPKcloseAll() {
  for (int s = 0; s < FPK_SLOTS; ++s) FPKclose(s);
}

// Writes header, prefix, sorted index and data in the layout ReadIndex expects. All refusals come
// before out is first changed, so on 0 it keeps its old content.
int FPKbuild(const char* prefix, const std::vector<FpkSource>& entries, std::vector<uint8_t>* out) {
  size_t prefixLen = std::strlen(prefix);
  if (prefixLen > FPK_HEADER_MAX - sizeof(FpkHeader) - 1) return 0;
  struct Item {
    std::string full;
    const FpkSource* src;
  };
  std::vector<Item> items;
  for (const FpkSource& e : entries) {
    char name[13];
    std::memcpy(name, e.name, 12);
    name[12] = 0;
    if (name[0] == 0) return 0;
    items.push_back({std::string(prefix) + name, &e});
  }
  // Sorting is what makes the halving search work; being stable, it leaves equal names in the
  // order given.
  std::stable_sort(items.begin(), items.end(),
                   [](const Item& a, const Item& b) { return FPKcompareNames(a.full.c_str(), b.full.c_str()) < 0; });
  uint64_t headerSize = sizeof(FpkHeader) + prefixLen + 1;
  uint64_t pos = headerSize + uint64_t(items.size()) * sizeof(FpkEntry);
  for (const Item& it : items) pos += it.src->data.size();
  // Offsets are 32-bit, so the total must fit before any is written.
  if (pos > 0xFFFFFFFFull) return 0;

  out->assign(size_t(headerSize + items.size() * sizeof(FpkEntry)), 0);
  uint8_t* h = out->data();
  std::memcpy(h, "FPK\0" "0100", 8);
  PutLeU32(h + 8, static_cast<uint32_t>(headerSize));
  PutLeU32(h + 12, static_cast<uint32_t>(items.size()));
  PutLeU32(h + 16, 0);
  std::memcpy(h + sizeof(FpkHeader), prefix, prefixLen);
  // Data starts right after the index. If that is at 100, items of 10, 0 and 5 bytes get offsets
  // 100, 110 and 110.
  uint32_t offset = static_cast<uint32_t>(out->size());
  for (size_t i = 0; i < items.size(); ++i) {
    uint8_t* r = out->data() + headerSize + i * sizeof(FpkEntry);
    PutLeU32(r, items[i].src->flags);
    PutLeU32(r + 4, offset);
    PutLeU32(r + 8, static_cast<uint32_t>(items[i].src->data.size()));
    std::memcpy(r + 12, items[i].src->name, 12);
    offset += static_cast<uint32_t>(items[i].src->data.size());
  }
  // The data must follow in the same sorted order, as the offsets were summed that way.
  for (const Item& it : items) out->insert(out->end(), it.src->data.begin(), it.src->data.end());
  return 1;
}
