/*
 * Hands out records from a fixed table, with a parallel array of flags marking which are claimed.
 * CExtFind yields a handle, and the calls that take one turn it back into a record through
 * CExtGet. CExtFree, called directly or by CExtPurge, returns a record to the pool.
 */
#include "gfx/blit/cext.h"

#include <cstring>

#include "script/cobj.h"

CExtRec CExtTable[CEXT_RECORDS];

namespace {

uint8_t g_inUse[CEXT_RECORDS];

// The shared operation codes on 32-bit wrapping integers; division by 0
// gives 0, and INT32_MIN / -1 gives INT32_MIN with remainder 0, as the
// script operators do.
int32_t ApplyOp(int32_t v, int32_t value, int32_t op) {
  // Unsigned arithmetic wraps, whereas signed overflow would be undefined.
  const uint32_t uv = static_cast<uint32_t>(v), uw = static_cast<uint32_t>(value);
  switch (op) {
    case 0: return value;
    case 1: return static_cast<int32_t>(uv | uw);
    case 2: return static_cast<int32_t>(uv & ~uw);
    case 3: return static_cast<int32_t>(uv & uw);
    case 4: return static_cast<int32_t>(uv ^ uw);
    case 16: return static_cast<int32_t>(uv + uw);
    case 17: return static_cast<int32_t>(uv - uw);
    case 18:
    case 34: return static_cast<int32_t>(uv * uw);
    case 19:
    case 35:
      if (value == 0) return 0;
      // Negating unsigned avoids the overflow of INT32_MIN / -1.
      if (value == -1) return static_cast<int32_t>(0u - uv);
      return v / value;
    case 20:
      if (value == 0 || value == -1) return 0;
      return v % value;
    default: return v;
  }
}

}  // namespace

int32_t CExtFind(int32_t owner) {
  if (owner < 0 || owner >= CEXT_RECORDS) return 0;
  for (int32_t i = 0; i < CEXT_RECORDS; ++i) {
    if (g_inUse[i] && CExtTable[i].owner == owner) return i + 1;
  }
  // Claiming waits for the full search above: a free slot can precede the owner's existing record,
  // and taking it early would give that owner two.
  for (int32_t i = 0; i < CEXT_RECORDS; ++i) {
    if (!g_inUse[i]) {
      g_inUse[i] = 1;
      // The values are not cleared, so a reused record starts with its previous owner's.
      CExtTable[i].owner = owner;
      return i + 1;
    }
  }
  return 0;
}

int32_t CExtFree(int32_t handle) {
  if (CExtRec* r = CExtGet(handle)) {
    r->owner = 0;
    g_inUse[handle - 1] = 0;
  }
  return 0;
}

void CExtPurge() {
  for (int32_t i = 0; i < CEXT_RECORDS; ++i) {
    if (g_inUse[i] && !CObjGet(CExtTable[i].owner)) CExtFree(i + 1);
  }
}

int32_t CExtApply(int32_t handle, int32_t index, int32_t value, int32_t op) {
  CExtRec* r = CExtGet(handle);
  if (!r || index < 0 || index >= CEXT_VALUES) return 0;
  r->values[index] = ApplyOp(r->values[index], value, op);
  return r->values[index];
}

int32_t CExtInUse(int32_t handle) { return CExtGet(handle) && g_inUse[handle - 1] ? 1 : 0; }

CExtRec* CExtGet(int32_t handle) {
  // Only the range is checked, so free records are returned too.
  if (handle < 1 || handle > CEXT_RECORDS) return nullptr;
  return &CExtTable[handle - 1];
}

void CExtReset() {
  std::memset(CExtTable, 0, sizeof CExtTable);
  std::memset(g_inUse, 0, sizeof g_inUse);
}
