// The check a block passes before a restore changes anything: counts,
// depths, keys and names in range, and every script it needs loaded with
// its positions inside their code.
#include <cstring>

#include "adv/history.h"
#include "adv/pageindex.h"
#include "adv/reglists.h"
#include "adv/state_internal.h"
#include "adv/statehooks.h"
#include "adv/stateblock.h"
#include "common/debuglog.h"
#include "script/flow_task.h"
#include "script/slot.h"

namespace {

// The history and warm-up limits are themselves allowed, while a page id must stay below 26000.
constexpr uint32_t kMaxHistory = 6000;
constexpr int32_t kMaxPageKey = 26000;
constexpr int32_t kMaxWarmup = 10000;

// A name that ends inside its field, is relative and has no ".." part.
bool NameSafe(const char* field, size_t size) {
  const size_t len = strnlen(field, size);
  // A length equal to the field size means no terminator was found, so the name could not be used
  // as a C string.
  if (len == size) return false;
  if (field[0] == '\\' || field[0] == '/' || std::memchr(field, ':', len)) return false;
  // Only dots at the start of a part count: "a\..\b" and "..x" are refused, "a..b" passes. An
  // empty name passes as well.
  for (size_t i = 0; i + 1 < len; ++i) {
    const bool start = i == 0 || field[i - 1] == '\\' || field[i - 1] == '/';
    if (start && field[i] == '.' && field[i + 1] == '.') return false;
  }
  return true;
}

// Returns false so that a failed test can log and leave in one statement; in StateBlockCheck it
// converts to 0.
bool Refuse(const char* why) {
  DebugLogNop(0, LOG_DATA, "StateRestore: refused, %s\n", why);
  return false;
}

// Must pass before NamesSafe and StateHeadPage run, since both use the depths as array bounds
// without testing them again.
bool CountsInRange(const StateBlock* b) {
  for (uint32_t n : b->layerCount)
    if (n > STATE_SURF_LAYERS) return Refuse("layer count");
  for (int i = 0; i < STATE_SURF_ENTRIES; ++i)
    for (int l = 0; l < STATE_SURF_LAYERS; ++l) {
      const uint32_t* w = b->layerRec[i][l];
      const int32_t k = static_cast<int32_t>(b->layerKey[i][l]);
      // w[4] is tested as an entry number only if the key is positive as a signed value and w[0]
      // or w[1] has a nonzero upper half. Other layers may hold any value there.
      const bool mask = k >= 1 && ((w[0] >> 16) != 0 || (w[1] >> 16) != 0) && w[4] != 0;
      if (mask && w[4] >= STATE_SURF_ENTRIES) return Refuse("mask entry");
    }
  if (b->histCount > kMaxHistory) return Refuse("history count");
  for (uint32_t d : b->depths)
    if (d > CALL_DEPTH) return Refuse("call depth");
  // StateHeadPage reads the frame at depth - 1, and a depth of 0 would wrap around.
  if (b->depths[CALL_SYSTEM_STACK] < 1) return Refuse("system call depth");
  if (b->menuLinkedCount > STATE_MENU) return Refuse("menu link count");
  if (!StateMsgValid(b)) return Refuse("message windows or their links");
  if (b->mapObjectCount > STATE_MAP_OBJECTS) return Refuse("map object count");
  // The key's context bits are masked off before the range test; -1 means no open page and is
  // exempt.
  const uint32_t page = static_cast<uint32_t>(b->openPageKey) & PAGE_KEY_ID_MASK;
  if (b->openPageKey != -1 && page >= static_cast<uint32_t>(kMaxPageKey)) return Refuse("page key");
  if (b->chip.group > 0 && (b->chip.warmupSteps < 0 || b->chip.warmupSteps > kMaxWarmup))
    return Refuse("chip warm-up steps");
  return true;
}

bool NamesSafe(const StateBlock* b) {
  if (!NameSafe(b->cursorName, sizeof b->cursorName)) return Refuse("cursor name");
  for (int s = 0; s < CALL_STACKS; ++s)
    for (uint32_t f = 0; f < b->depths[s]; ++f)
      if (!NameSafe(b->stacks[s][f].file, sizeof b->stacks[s][f].file)) return Refuse("call frame name");
  for (const StateObject& o : b->objects)
    if (!NameSafe(o.obj.taskName, sizeof o.obj.taskName)) return Refuse("object script name");
  return true;
}

}  // namespace

int StateObjectEmpty(const StateObject* o) {
  // The same pattern CaptureObject writes for an entry without an object: all zero except a source
  // of -1.
  static const StateObject empty = [] {
    StateObject e{};
    e.obj.source = -1;
    return e;
  }();
  return std::memcmp(o, &empty, sizeof empty) == 0;
}

// An object's task name is a base name that must first be turned into a script name, whereas a
// call frame's name is loaded as it stands.
int32_t StateLoadTaskScript(const char* baseName) {
  char name[260];
  FlowScriptName(name, sizeof name, baseName, 1);
  return ScrLoad(-1, name);
}

int32_t StateLoadFrameScript(const char* file) { return ScrLoad(-1, file); }

// Finds the code where the system task resumes, or null if the page cannot be placed. Without an
// open page or a lookup hook the offset of the top system frame is used directly.
const ScrCode* StateHeadPage(const StateBlock* b, int32_t slot) {
  int32_t key = b->openPageKey;
  const CallFrame& top = b->stacks[CALL_SYSTEM_STACK][b->depths[CALL_SYSTEM_STACK] - 1];
  uint32_t offset = static_cast<uint32_t>(top.offset);
  if (key != -1 && StateHooks.pageLookup) {
    uint32_t flags = 0;
    int32_t found = StateHooks.pageLookup(slot, key, &flags);
    // The page id sits below the context bits of the key.
    while (found >= 0 && (flags & 1) && (static_cast<uint32_t>(key) & PAGE_KEY_ID_MASK) > 0) {
      --key;
      found = StateHooks.pageLookup(slot, key, &flags);
    }
    // A page the index does not know restarts at the saved offset, but only
    // where that page really starts in this script: a page opened by
    // another script's task must not send the system task astray.
    if (found >= 0) offset = static_cast<uint32_t>(found);
    else if (!PageStartAt(slot, offset, PageKeyId(static_cast<uint32_t>(b->openPageKey)))) return nullptr;
  }
  return ScrSlotCodeAt(slot, offset);
}

// The tests on the block alone come first, so no script is loaded for a block with bad counts or
// names. The block itself is never changed.
int StateBlockCheck(const StateBlock* b) {
  if (!b || !CountsInRange(b) || !NamesSafe(b)) return 0;
  for (int i = 0; i < STATE_OBJECTS; ++i) {
    const StateObject& o = b->objects[i];
    // An entry needs a script only if the running object list uses it, it held an object at
    // capture and its task had a position.
    if (SavedObjList.entry[i] == 0 || StateObjectEmpty(&o) || o.obj.taskPC == COBJ_NOPOS) continue;
    const int32_t slot = StateLoadTaskScript(o.obj.taskName);
    if (!slot) return Refuse("object script not loaded");
    if (!ScrSlotCodeAt(slot, o.obj.taskPC)) return Refuse("object task position");
  }
  // The top system frame, which the capture adds, names the script that holds the page.
  const int32_t sys = StateLoadFrameScript(b->stacks[CALL_SYSTEM_STACK][b->depths[CALL_SYSTEM_STACK] - 1].file);
  if (!sys) return Refuse("system script not loaded");
  if (!StateHeadPage(b, sys)) return Refuse("page not found");
  return 1;
}
