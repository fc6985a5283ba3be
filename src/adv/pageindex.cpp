/*
 * Maps each page id to the place in compiled script code where its IPageStart begins, and keeps
 * the page's flags and read bit. PageIndexInit fills the tables from a prebuilt index file, or
 * scans the registered scripts if that fails; both routes yield the same three tables. PageLookup
 * then checks an entry against the loaded code before handing out its offset, so an outdated table
 * gives "not found". Reading progress is separate: PageReadMark sets a bit and writes the global
 * save.
 */
#include "adv/pageindex.h"

#include <cstring>
#include <string>

#include "adv/filereg.h"
#include "adv/gblsave.h"
#include "adv/history.h"
#include "adv/pageflow.h"
#include "adv/statehooks.h"
#include "fs/fs.h"
#include "fs/resolve.h"
#include "input/modeword.h"
#include "platform/system.h"
#include "script/cmdtable.h"
#include "script/interp.h"
#include "script/slot.h"
#include "sound/sound.h"
#include "text/msgwin.h"

PageIndexTables PageIndex;
uint32_t PageFlagTable[PAGE_IDS];
int32_t PrevPageReadState = 1;

namespace {

// The opcode is the command's position in ScrCmdTable, searched once and then kept in the static;
// -1 if the table has no such command.
int32_t pageStartOpcode() {
  static const int32_t opcode = [] {
    for (int32_t i = 0; ScrCmdTable[i].name; ++i)
      if (ScrCmdTable[i].parser == PARSE_CMD && std::strcmp(ScrCmdTable[i].name, "IPageStart") == 0) return i;
    return -1;
  }();
  return opcode;
}

bool readIndexFile() {
  char path[260] = {};
  uint32_t info = 0;
  if (!RESresolvePath(path, sizeof path, &info, "PageInfo", "ScrBin", RES_FLAGS_DEFAULT)) return false;
  uint32_t size = 0;
  auto* data = static_cast<uint8_t*>(FSload(path, 1, 0, 0, &size));
  if (!data) return false;
  // The tables are copied out of the buffer, so it can be freed whether or not they were accepted.
  const bool ok = PageIndexApply(data, size) != 0;
  FSfree(data);
  return ok;
}

bool extensionIsTrs(const char* name) {
  const char* ext = FSgetExtA(name);
  if (*ext == '.') ++ext;
  // OR with 0x20 folds case. On a shorter extension the terminator becomes 0x20, matches no letter
  // and stops the chain before anything beyond it is read.
  return (ext[0] | 0x20) == 't' && (ext[1] | 0x20) == 'r' && (ext[2] | 0x20) == 's' && ext[3] == 0;
}

// Enters the pages of one loaded script under its registry key.
void scanScript(int32_t slot, uint32_t key) {
  uint32_t count = 0;
  const ScrCode* code = ScrSlotCode(slot, &count);
  const int32_t opcode = pageStartOpcode();
  for (uint32_t i = 0; code && i < count; ++i) {
    const ScrCode& c = code[i];
    if ((c.opcode & OP_OPERAND) || c.opcode != opcode) continue;
    const uint32_t operands = c.argCount == 2 ? 2 : 1;
    if (i < operands) continue;  // a command cell with no operand cells before it
    // Operands precede their command cell. With the command at cell 10 and two operands, the id is
    // in cell 8 and the flags in cell 9; with one operand the id is in cell 9 and the flags are 0.
    // The stored offset is that of the id's cell. An id met twice keeps the later place.
    const uint32_t first = i - operands;
    const int32_t id = static_cast<int32_t>(code[first].value);
    if (!PageIdValid(id)) {
      PLATdebugOutput("page index: page id " + std::to_string(id) + " is outside 0-25999, skipped");
      continue;
    }
    PageIndex.fileKey[id] = key;
    PageIndex.codeOffset[id] = first * sizeof(ScrCode);
    PageFlagTable[id] = operands == 2 ? code[i - 1].value : 0;
  }
}

void rebuild() {
  std::memset(&PageIndex, 0, sizeof PageIndex);
  std::memset(PageFlagTable, 0, sizeof PageFlagTable);
  for (const IFileRec& r : IFileTable) {
    if (r.key == 0 || !extensionIsTrs(r.name)) continue;
    // A script that was already loaded is scanned in place and stays loaded; only slots loaded for
    // the scan are freed.
    const int32_t held = ScrSlotFind(-1, r.name);
    const int32_t slot = held ? held : ScrLoad(-1, r.name);
    if (!slot) continue;
    scanScript(slot, r.key);
    if (!held) ScrSlotFree(slot);
  }
}

// A page key carries the page context above the page id.
int32_t hookLookup(int32_t slot, int32_t pageKey, uint32_t* flags) {
  return pageKey == -1 ? -1 : PageLookup(slot, PageKeyId(static_cast<uint32_t>(pageKey)), flags);
}

}  // namespace

int PageIndexApply(const uint8_t* data, size_t size) {
  // The size test also bounds the copies: 8 bytes of stamp plus 3 tables of 26,000 * 4 bytes is
  // 312,008, with the tables at 8, 104,008 and 208,008.
  if (!data || size != PAGE_INFO_BYTES) return 0;
  constexpr size_t table = sizeof(uint32_t) * PAGE_IDS;
  std::memcpy(PageIndex.fileKey, data + 8, table);
  std::memcpy(PageIndex.codeOffset, data + 8 + table, table);
  std::memcpy(PageFlagTable, data + 8 + 2 * table, table);
  return 1;
}

int PageIndexInit() {
  if (!readIndexFile()) rebuild();
  PageIndexHook();
  return 1;
}

void PageIndexHook() { StateHooks.pageLookup = hookLookup; }

int32_t PageLookup(int32_t slot, int32_t pageId, uint32_t* flags) {
  if (!PageIdValid(pageId) || PageIndex.fileKey[pageId] == 0) return -1;
  if (!PageStartAt(slot, PageIndex.codeOffset[pageId], pageId)) return -1;
  if (flags) *flags = PageFlagTable[pageId];
  return static_cast<int32_t>(PageIndex.codeOffset[pageId]);
}

int PageStartAt(int32_t slot, uint32_t offset, int32_t pageId) {
  uint32_t count = 0;
  const ScrCode* code = ScrSlotCode(slot, &count);
  if (!code || offset % sizeof(ScrCode) != 0) return 0;
  const uint32_t i = offset / sizeof(ScrCode);
  // The offset points at the id operand, so the command must follow one cell later, or two when it
  // has a flags operand. Each cell index is tested against count before it is read.
  if (i >= count || !(code[i].opcode & OP_OPERAND) || static_cast<int32_t>(code[i].value) != pageId) return 0;
  const int32_t opcode = pageStartOpcode();
  const bool one = i + 1 < count && code[i + 1].opcode == opcode && code[i + 1].argCount != 2;
  const bool two = i + 2 < count && (code[i + 1].opcode & OP_OPERAND) && code[i + 2].opcode == opcode &&
                   code[i + 2].argCount == 2;
  return one || two ? 1 : 0;
}

int PageReadTest(int32_t pageId) {
  if (!PageIdValid(pageId)) return 0;
  // One bit per page, 32 to a word: page 70 is bit 6 of word 2.
  return (PageReadBitmap[pageId / 32] >> (pageId % 32)) & 1;
}

int PageReadMark(int32_t pageId) {
  // A page already read returns here, so rereading it does not write the save again.
  if (!PageIdValid(pageId) || PageReadTest(pageId)) return 0;
  PageReadBitmap[pageId / 32] |= 1u << (pageId % 32);
  GlobalSaveWrite();
  return 1;
}

uint32_t PageFlags(int32_t pageId) { return PageIdValid(pageId) ? PageFlagTable[pageId] : 0; }

void PageStateReset() {
  PageReadState = 0;
  PrevPageReadState = 1;
  PageTextWordsReset(0);
  EngineModeWord &= ~(MODE_SKIP | MODE_TEXT_AT_ONCE | MODE_AUTO | MODE_AUTO_IN_FORCE);
}

void cmdIPageInit(VMargs*) {
  if (VMreplayGuard()) return;
  PageIndexInit();
}

void cmdIPageReset(VMargs*) {
  if (VMreplayGuard()) return;
  PageStateReset();
}
