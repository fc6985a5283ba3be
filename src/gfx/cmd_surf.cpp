/*
 * Carries out the script commands that make, erase, measure, fill and copy numbered surfaces, look
 * up files and build cell tables, and keeps the picture names of the script surfaces. Handlers
 * read their operands in script order before they ask VMreplayGuard, so the operands are consumed
 * even when the command then does nothing; SMode, CellTSet and CellI do not ask it. Script
 * rectangles go through Box and CutPair before pixels are touched. A cell table grows over several
 * commands: CellTSet opens the shared list and calls a label, and CellI fills the list and finally
 * hands it over.
 */
#include "gfx/cmd_surf.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "common/sjis.h"
#include "fs/fs.h"
#include "fs/resolve.h"
#include "gfx/cmd_args.h"
#include "gfx/loader.h"
#include "gfx/surface.h"
#include "script/flow_cmds.h"
#include "script/interp.h"
#include "script/vm.h"

char SurfNameTable[SURFNAME_SURFACES * SURFNAME_LAYERS][SURFNAME_BYTES];
int32_t CellTarget = 0;

namespace {

std::vector<CellRect> g_cellList;

// The bits of a lookup that tell where a file was found (an archive, a
// scrambled entry). How the name was spelled (through the kind's folder or
// extensions) does not make it another file.
constexpr uint32_t kWhereFound = RES_IN_ARCHIVE | RES_SCRAMBLED;

bool ScriptSurface(int32_t s) { return s >= 0 && s < SURFNAME_SURFACES; }

// A rectangle in 64-bit sides, so that script values cannot overflow.
struct Box {
  int64_t left, top, right, bottom;
};

bool BoxEmpty(const Box& b) { return b.right <= b.left || b.bottom <= b.top; }

// Cuts b to c, moving the same sides of a by the same amounts.
void CutPair(Box* a, Box* b, const Box& c) {
  // a moves before b, because the amount comes from b's old side. With b.left -5, c.left 0 and
  // a.left 10, a.left becomes 15 and b.left 0. A box wholly outside c ends with equal or crossed
  // sides, which BoxEmpty reports.
  if (b->left < c.left) a->left += c.left - b->left, b->left = c.left;
  if (b->top < c.top) a->top += c.top - b->top, b->top = c.top;
  if (b->right > c.right) a->right -= b->right - c.right, b->right = c.right;
  if (b->bottom > c.bottom) a->bottom -= b->bottom - c.bottom, b->bottom = c.bottom;
}

Box BoundsOf(const SurfRec* s) { return Box{0, 0, s->width, s->height}; }

SurfRect ToRect(const Box& b) {
  return SurfRect{static_cast<int32_t>(b.left), static_cast<int32_t>(b.top), static_cast<int32_t>(b.right),
                  static_cast<int32_t>(b.bottom)};
}

// Copies the w x h rectangle at (sx, sy) of src to (dx, dy) of dst, cut to
// both surfaces, without a colour key.
void CopyRect(int32_t dst, int64_t dx, int64_t dy, int32_t src, int64_t sx, int64_t sy, int64_t w, int64_t h) {
  // The numbers are resolved here only to measure the surfaces; the blit is given them as they
  // came.
  const SurfRec* d = DXGLsurf(DXGLresolveSurf(dst));
  const SurfRec* s = DXGLsurf(DXGLresolveSurf(src));
  if (!d || !s || w <= 0 || h <= 0) return;
  Box from{sx, sy, sx + w, sy + h}, to{dx, dy, dx + w, dy + h};
  // The first cut keeps the reading inside the source, the second the writing inside the
  // destination. Sides only move inward and by equal amounts, so the second cut cannot undo the
  // first and both boxes keep one size.
  CutPair(&to, &from, BoundsOf(s));
  CutPair(&from, &to, BoundsOf(d));
  if (BoxEmpty(from) || BoxEmpty(to)) return;
  const SurfRect f = ToRect(from), t = ToRect(to);
  DXGLblitRect(src, &f, dst, &t, SURF_NO_KEY);
}

}  // namespace

void SurfNameSet(int32_t surface, int32_t layer, const char* name) {
  if (!ScriptSurface(surface) || layer < 0 || layer >= SURFNAME_LAYERS || !name) return;
  char* slot = SurfNameTable[surface * SURFNAME_LAYERS + layer];
  const char* part = FSgetFileNameA(name);
  size_t n = 0;
  while (part[n] && n < SURFNAME_BYTES - 1) {
    // A lead byte counts as a pair only when a byte follows it, so the step never jumps over the
    // terminator. A pair starting at byte 14 would need 16 bytes, more than the 15 allowed, so the
    // name then ends after 14.
    const size_t step = SjisIsLead(part[n]) && part[n + 1] ? 2 : 1;
    if (n + step > SURFNAME_BYTES - 1) break;
    n += step;
  }
  // The whole slot is zeroed, which terminates the name and leaves no tail of a longer earlier
  // one.
  std::memset(slot, 0, SURFNAME_BYTES);
  std::memcpy(slot, part, n);
}

const char* SurfNameGet(int32_t surface, int32_t layer) {
  if (!ScriptSurface(surface) || layer < 0 || layer >= SURFNAME_LAYERS) return nullptr;
  return SurfNameTable[surface * SURFNAME_LAYERS + layer];
}

// Numbers past the last script surface do nothing here, so cmdSErase can pass on whatever number
// it was given.
void SurfNameClear(int32_t surface) {
  if (surface < 0) {
    std::memset(SurfNameTable, 0, sizeof SurfNameTable);
  } else if (ScriptSurface(surface)) {
    std::memset(SurfNameTable[surface * SURFNAME_LAYERS], 0, SURFNAME_LAYERS * SURFNAME_BYTES);
  }
}

int32_t CellListCount() { return static_cast<int32_t>(g_cellList.size()); }

void CellListBegin(int32_t surface) {
  CellTarget = surface;
  g_cellList.clear();
}

void CellListAdd(const CellRect& cell) { g_cellList.push_back(cell); }

void CellListClose() {
  // A target outside the surface numbers drops the collected cells; the list is emptied below in
  // either case.
  if (!g_cellList.empty() && CellTarget >= 0 && CellTarget < SURF_COUNT) {
    // An all-zero cell ends the table, and the count handed over includes it. No declared cell can
    // look like it, since cmdCellI adds only cells whose width and height are not 0.
    g_cellList.push_back(CellRect{0, 0, 0, 0, 0, 0});
    DXGLsetCells(CellTarget, g_cellList.data(), static_cast<int>(g_cellList.size()), 1);
  }
  g_cellList.clear();
  g_cellList.shrink_to_fit();
}

int SURFcopyLane(int32_t dst, int32_t dstByte, int32_t dx, int32_t dy, int32_t src, int32_t srcByte, int32_t sx,
                 int32_t sy, int32_t w, int32_t h) {
  if (dstByte < 0 || dstByte > 3 || srcByte < 0 || srcByte > 3) return 0;
  const int dn = DXGLresolveSurf(dst), sn = DXGLresolveSurf(src);
  SurfRec* d = DXGLsurf(dn);
  SurfRec* s = DXGLsurf(sn);
  // Lane 3 exists only in pixels of at least four bytes, so narrower surfaces are refused along
  // with missing ones.
  if (!d || !s || !DXGLisSurf(dn) || !DXGLisSurf(sn) || d->bytesPerPixel < 4 || s->bytesPerPixel < 4) return 0;
  Box from{sx, sy, static_cast<int64_t>(sx) + w, static_cast<int64_t>(sy) + h};
  Box to{dx, dy, static_cast<int64_t>(dx) + w, static_cast<int64_t>(dy) + h};
  // The screen limit applies to the destination, and the source shrinks with it: dx 790 with w 20
  // leaves columns 790 to 799 and the first 10 source columns.
  CutPair(&from, &to, Box{0, 0, 800, 600});
  CutPair(&from, &to, BoundsOf(d));
  CutPair(&to, &from, BoundsOf(s));
  // Having nothing left to copy counts as success.
  if (BoxEmpty(from) || BoxEmpty(to)) return 1;
  const uint8_t* sp = DXGLlockSurfNo(sn, 1);
  uint8_t* dp = DXGLlockSurfNo(dn, 1);
  if (sp && dp) {
    for (int64_t y = 0; y < from.bottom - from.top; ++y) {
      const uint8_t* sr = sp + (from.top + y) * s->pitch + from.left * s->bytesPerPixel + srcByte;
      uint8_t* dr = dp + (to.top + y) * d->pitch + to.left * d->bytesPerPixel + dstByte;
      // Only one byte of each destination pixel is written; its other lanes keep their values.
      for (int64_t x = 0; x < from.right - from.left; ++x) dr[x * d->bytesPerPixel] = sr[x * s->bytesPerPixel];
    }
  }
  // Both unlocks run even when a lock gave no pointer, so this is the one way out once locking has
  // begun.
  DXGLlockSurfNo(dn, 0);
  DXGLlockSurfNo(sn, 0);
  return sp && dp ? 1 : 0;
}

void cmdFileExist(VMargs* a) {
  const int32_t var = CmdInt(a, -1), mode = CmdInt(a, 0);
  char kind[260] = "", name[260] = "";
  VMgetStr(a, kind, sizeof kind);
  VMgetStr(a, name, sizeof name);
  if (VMreplayGuard() || var < 0) return;
  char path[260];
  uint32_t info = 0;
  const int found = RESresolvePath(path, sizeof path, &info, name, kind, RES_FLAGS_DEFAULT);
  // Mode 1 stores the lookup's information bits instead of a plain 1; a file that is not found
  // gives 0 in every mode.
  VMvarSet(var, found ? (mode == 1 ? static_cast<int32_t>(info) : 1) : 0);
}

void cmdSChk(VMargs* a) {
  const int32_t var = CmdInt(a, -1), s = CmdInt(a, -1);
  char name[260] = "";
  VMgetStr(a, name, sizeof name);
  if (VMreplayGuard() || var < 0) return;
  const SurfRec* r = DXGLsurf(s);
  if (!r || !DXGLsurfReady(s)) {
    VMvarSet(var, 0);
    return;
  }
  // Without a name the question is only whether the surface is ready.
  if (!name[0]) {
    VMvarSet(var, 1);
    return;
  }
  char held[260], asked[260];
  uint32_t heldInfo = 0, askedInfo = 0;
  // The extra zero byte ends the string even when the name fills its whole field.
  char stored[sizeof r->name + 1] = {};
  std::memcpy(stored, r->name, sizeof r->name);
  // Both names are resolved before they are compared, so two spellings that lead to the same file
  // match. The places must agree too: a loose file and an archive entry are not the same picture.
  const bool same = RESresolvePath(held, sizeof held, &heldInfo, stored, "Graph", RES_FLAGS_DEFAULT) &&
                    RESresolvePath(asked, sizeof asked, &askedInfo, name, "Graph", RES_FLAGS_DEFAULT) &&
                    SjisSameName(held, asked) && (heldInfo & kWhereFound) == (askedInfo & kWhereFound);
  VMvarSet(var, same ? 1 : 0);
}

void cmdSInit(VMargs*) {
  if (VMreplayGuard()) return;
  // This runs up to and including SURF_STAND_COPY, whereas SErase with a negative number stops at
  // SURF_SCRIPT_LAST.
  for (int s = 0; s <= SURF_STAND_COPY; ++s) DXGLreleaseSurfNo(s);
  SurfNameClear(-1);
}

void cmdSMake(VMargs* a) {
  const int32_t s = CmdInt(a, -1), w = CmdInt(a, 0), h = CmdInt(a, 0), mode = CmdInt(a, 0);
  if (VMreplayGuard() || s < 0 || s >= SURF_COUNT) return;
  if (w <= 0 || h <= 0 || w > SURF_MAX_SIDE || h > SURF_MAX_SIDE) return;
  // Modes 1 and 2 ask for the same thing; a mode other than 0, 1 or 2 is passed on as the flag
  // bits themselves.
  const uint32_t flags = mode == 0 ? 0u : (mode == 1 || mode == 2) ? SURF_ASK_SYSTEM : static_cast<uint32_t>(mode);
  DXGLcreateSurfNo(s, w, h, flags);
  // A newly made surface no longer holds the pictures named in its slots, so the names must go
  // with them.
  SurfNameClear(s);
}

void cmdSSize(VMargs* a) {
  const int32_t s = CmdInt(a, -1), vw = CmdInt(a, -1), vh = CmdInt(a, -1);
  if (VMreplayGuard()) return;
  const SurfRec* r = DXGLsurf(s);
  // A missing surface measures 0 by 0, and a negative variable number skips that result.
  if (vw >= 0) VMvarSet(vw, r ? r->width : 0);
  if (vh >= 0) VMvarSet(vh, r ? r->height : 0);
}

void cmdSMode(VMargs* a) {
  const int32_t s = CmdInt(a, -1), bits = CmdInt(a, 0), op = CmdInt(a, 1);
  SurfRec* r = DXGLsurf(s);
  if (!r) return;
  const uint32_t b = static_cast<uint32_t>(bits);
  // With mode bits 6 and operand 3, op 0 leaves 4, op 2 leaves 5 and op 1 leaves 7. For op -1 the
  // second operand is not a mask but the number of the variable that receives the bits. Other
  // values of op set bits, as 1 does.
  switch (op) {
    case 0: r->modeBits &= ~b; break;
    case 2: r->modeBits ^= b; break;
    case -1: VMvarSet(bits, static_cast<int32_t>(r->modeBits)); break;
    default: r->modeBits |= b; break;
  }
}

void cmdSErase(VMargs* a) {
  const int32_t s = CmdInt(a, -1);
  if (VMreplayGuard()) return;
  if (s >= 0) {
    if (s < SURF_COUNT) DXGLreleaseSurfNo(s);
    SurfNameClear(s);
    return;
  }
  for (int n = 0; n <= SURF_SCRIPT_LAST; ++n) DXGLreleaseSurfNo(n);
  SurfNameClear(-1);
}

void cmdSFillR(VMargs* a) {
  const int32_t s = CmdInt(a, -1), x = CmdInt(a, 0), y = CmdInt(a, 0);
  const int32_t w = CmdInt(a, 0), h = CmdInt(a, 0), colour = CmdInt(a, 0);
  if (VMreplayGuard()) return;
  const SurfRec* r = DXGLsurf(DXGLresolveSurf(s));
  if (!r) return;
  // A negative size reaches to the surface's far edge: x 100 on a width of 640 gives 540. From a
  // negative x it still ends at that edge.
  const int64_t ww = w < 0 ? static_cast<int64_t>(r->width) - x : w;
  const int64_t hh = h < 0 ? static_cast<int64_t>(r->height) - y : h;
  Box box{x, y, x + ww, y + hh}, cut = box;
  CutPair(&box, &cut, BoundsOf(r));  // cut to the surface
  if (BoxEmpty(cut)) return;
  const SurfRect rect = ToRect(cut);
  DXGLfillRect(s, &rect, static_cast<uint32_t>(colour));
}

void cmdSCopy(VMargs* a) {
  const int32_t dst = CmdInt(a, -1), src = CmdInt(a, -1);
  if (VMreplayGuard()) return;
  const SurfRec* s = DXGLsurf(DXGLresolveSurf(src));
  if (!s) return;
  CopyRect(dst, 0, 0, src, 0, 0, s->width, s->height);
}

void cmdSCopyR(VMargs* a) {
  int32_t v[8];
  // The order is destination, its x and y, source, its x and y, then width and height.
  for (int32_t& x : v) x = CmdInt(a, 0);
  if (VMreplayGuard()) return;
  CopyRect(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
}

void cmdSCopyRL(VMargs* a) {
  int32_t v[10];
  // Each surface number is followed by its lane and then its position; width and height come last.
  for (int32_t& x : v) x = CmdInt(a, 0);
  if (VMreplayGuard()) return;
  SURFcopyLane(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9]);
}

void cmdCellTReset(VMargs* a) {
  const int32_t s = CmdInt(a, -1);
  if (VMreplayGuard() || s < 0 || s >= SURF_COUNT) return;
  DXGLfreeCells(s);
}

void cmdCellTSet(VMargs* a) {
  // The list must be opened before the call, because the CellI commands at the label add to it.
  // Cells left from an unfinished declaration are dropped.
  CellListBegin(CmdInt(a, -1));
  // The label is the next operand: the declaration is called like Call.
  cmdCall(a);
}

void cmdCellI(VMargs* a) {
  int32_t v[6];
  for (int32_t& x : v) x = CmdInt(a, 0);
  // A width or height of 0 marks the end of the declaration; negative sizes still add a cell.
  if (v[2] != 0 && v[3] != 0) {
    CellListAdd(CellRect{v[0], v[1], v[2], v[3], v[4], v[5]});
    return;
  }
  CellListClose();
  // This returns from the call that cmdCellTSet made, so the script goes on after CellTSet.
  cmdReturn(a);
}
