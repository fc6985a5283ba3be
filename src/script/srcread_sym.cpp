// Symbol hash tables: the compiler's global symbols and each script's labels.
#include <cstdlib>
#include <cstring>

#include "script/srcread.h"

// Starts zeroed as a global, which ScrSymAlloc relies on because it first frees whatever the table
// holds.
ScrSymTable ScrGlobalSyms;

namespace {

// Lengths are compared first, so a name that is merely a prefix of the other does not match and
// neither is read past its end.
bool SameName(const ScrSym& s, const char* name, size_t len) {
  if (s.len != len || !s.name) return false;
  for (size_t i = 0; i < len; ++i) {
    unsigned char a = static_cast<unsigned char>(s.name[i]);
    unsigned char b = static_cast<unsigned char>(name[i]);
    if (a >= 'A' && a <= 'Z') a = static_cast<unsigned char>(a + 32);
    if (b >= 'A' && b <= 'Z') b = static_cast<unsigned char>(b + 32);
    if (a != b) return false;
  }
  return true;
}

}  // namespace

// The table must be zeroed or come from an earlier call, as its old arrays are freed first. A
// count of zero or less leaves that array null, and ScrSymAdd then refuses every name.
int ScrSymAlloc(ScrSymTable* table, int32_t entries, int32_t buckets) {
  if (!table) return 0;
  ScrSymFree(table);
  if (entries > 0) {
    table->entries = static_cast<ScrSym*>(std::calloc(static_cast<size_t>(entries), sizeof(ScrSym)));
    if (!table->entries) return 0;
    table->capacity = entries;
  }
  if (buckets >= 1) {
    // Never fewer buckets than the hash can name.
    const int32_t n = buckets < static_cast<int32_t>(kScrHashRange) ? static_cast<int32_t>(kScrHashRange) : buckets;
    table->buckets = static_cast<ScrSym**>(std::calloc(static_cast<size_t>(n), sizeof(ScrSym*)));
    if (!table->buckets) {
      ScrSymFree(table);
      return 0;
    }
    table->bucketCount = n;
  }
  table->count = 0;
  return 1;
}

// Keeps the name pointer without copying, so the text must outlive the entry. A full table returns
// 0 and is never grown, since the chains point into the entries array.
int ScrSymAdd(ScrSymTable* table, const char* name, uint32_t value) {
  if (!table || !table->entries || !table->buckets || table->count >= table->capacity || !name) return 0;
  const size_t len = ScrIdentLen(name);
  const uint32_t h = ScrHash(name, len);
  ScrSym& e = table->entries[table->count];
  // The old head is linked behind the new entry before the bucket is changed, or the chain would
  // be lost. A repeated name is accepted and hides the earlier one from ScrSymFind.
  e.next = table->buckets[h];
  e.name = name;
  e.len = static_cast<uint32_t>(len);
  e.value = value;
  table->buckets[h] = &e;
  ++table->count;
  return 1;
}

int ScrSymFree(ScrSymTable* table) {
  if (!table) return 1;
  std::free(table->entries);
  std::free(table->buckets);
  // Clearing the pointers and counts makes a second free harmless and lets look-ups on the table
  // return null.
  std::memset(table, 0, sizeof *table);
  return 1;
}

const ScrSym* ScrSymFind(const ScrSymTable* table, const char* name) {
  if (!table || !table->buckets || !name) return nullptr;
  const size_t len = ScrIdentLen(name);
  for (const ScrSym* s = table->buckets[ScrHash(name, len)]; s; s = s->next) {
    if (SameName(*s, name, len)) return s;
  }
  return nullptr;
}

// With repeated names the first in the array wins, whereas ScrSymFind meets the latest added
// first.
const ScrSym* ScrSymFindLinear(const ScrSym* syms, uint32_t count, const char* name) {
  if (!syms || !name) return nullptr;
  const size_t len = ScrIdentLen(name);
  for (uint32_t i = 0; i < count; ++i) {
    if (SameName(syms[i], name, len)) return &syms[i];
  }
  return nullptr;
}
