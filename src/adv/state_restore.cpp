// The state restore: a checked block turned back into the running game in
// the order the capture took it. Nothing changes unless the check passes.
#include <cstring>

#include "adv/adv.h"
#include "adv/cursor.h"
#include "adv/filereg.h"
#include "adv/menus.h"
#include "adv/reglists.h"
#include "adv/state_internal.h"
#include "adv/statehooks.h"
#include "adv/stateblock.h"
#include "gfx/blit/colour.h"
#include "gfx/blit/snap.h"
#include "gfx/cmd_surf.h"
#include "gfx/imgload.h"
#include "gfx/render.h"
#include "gfx/surface.h"
#include "input/modeword.h"
#include "script/slot.h"
#include "script/vm.h"
#include "sim/events.h"
#include "sim/sim.h"
#include "sim/stand.h"
#include "sound/bgm.h"
#include "sound/snd.h"
#include "text/speaker.h"

namespace {

// Surfaces numbered 1000 and up are neither freed by FreeUnkept nor rebuilt by RestoreSurfaces.
constexpr int kScriptSurfaces = 1000;
// The bound is exclusive, so the system object is not freed; RestartSystemTask gives it a new task
// position instead.
constexpr int kScriptObjects = COBJ_SYSTEM;

void FreeUnkept() {
  for (int s = 0; s < kScriptSurfaces; ++s)
    if (!StateListHas(&KeptSurfList, s)) DXGLreleaseSurfNo(s);
  for (int n = 0; n < kScriptObjects; ++n)
    if (!StateListHas(&KeptObjList, n)) CObjFree(n);
  CHIPfree(0);
}

// Records the saved file id, kind and parameters even when the key has no registered name; in that
// case no music is started.
void RestoreMusic(const StateBlock* b) {
  const int32_t* p = b->bgmFileParams;
  BgmState.file.id = static_cast<int32_t>(b->bgmFileId);
  BgmState.file.kind = static_cast<int32_t>(b->bgmFileKind);
  BgmState.file.params = SndParams{p[0], p[1], p[2], p[3], p[4]};
  if (const char* name = IFileName(b->bgmFileId)) BgmPlay(name, p[0], p[1], p[2], p[3], p[4]);
}

// One layer of an entry replayed as the load, create or filter that made it.
void ReplayLayer(const StateBlock* b, int entry, int layer, int32_t surface) {
  // A key of 1 or more is a file to load. Any other key with two nonzero sizes is a blank surface,
  // and only then is -1 tried as a filter, so a filter replays only if the low half of w[0] or
  // w[1] is zero.
  const uint32_t* w = b->layerRec[entry][layer];
  const int32_t k = static_cast<int32_t>(b->layerKey[entry][layer]);
  // The low halves are signed so that an overlay may start left of or above its surface: 0xFFF6
  // gives -10.
  const int32_t x = static_cast<int16_t>(w[0] & 0xFFFF), y = static_cast<int16_t>(w[1] & 0xFFFF);
  if (k >= 1) {
    const char* name = IFileName(static_cast<uint32_t>(k));
    if (!name) return;
    // Both upper halves zero mean a plain load of the whole surface; otherwise the file goes over
    // what is already there, at x, y.
    if ((w[0] >> 16) == 0 && (w[1] >> 16) == 0) {
      DXGLloadSurf(surface, name, 0, LOAD_PRIORITY_DEFAULT);
    } else if (w[4] == 0) {
      DXGLloadSurfOver(surface, x, y, name, 0, w[3], LOAD_PRIORITY_DEFAULT);
    } else {
      // w[4] is an index into RegSurfList, whose entries hold the surface number plus one, so an
      // empty entry gives -1 and the layer is skipped.
      const int32_t mask = static_cast<int32_t>(RegSurfList[w[4]]) - 1;
      const char* maskName = IFileName(w[5]);
      if (mask < 0 || !maskName) return;
      DXGLloadSurfOver2(surface, mask, x, y, name, maskName, 0, LOAD_PRIORITY_DEFAULT);
    }
    SurfNameSet(surface, layer, name);
  } else if ((w[0] & 0xFFFF) != 0 && (w[1] & 0xFFFF) != 0) {
    DXGLcreateSurfNo(surface, static_cast<int>(w[0] & 0xFFFF), static_cast<int>(w[1] & 0xFFFF), w[2]);
    SurfNameClear(surface);
  } else if (k == -1) {
    int32_t values[FILT_CURVE_VALUES];
    // The curve values are packed four to a word from w[3], lowest byte first: value 5 is bits
    // 8-15 of w[4].
    for (int i = 0; i < FILT_CURVE_VALUES; ++i) values[i] = static_cast<int32_t>((w[3 + i / 4] >> (8 * (i % 4))) & 0xFF);
    FILTcolor(surface, surface, static_cast<int32_t>(w[2] & 0xFF), static_cast<int32_t>((w[2] >> 8) & 0xFF), values);
    SurfNameClear(surface);
  }
}

// The registered surfaces rebuilt: every layer 0 first, then the others. The
// replayed loads record their layers again; the saved tables are the
// final word.
void RestoreSurfaces(const StateBlock* b) {
  std::memcpy(RegSurfLayerKey, b->layerKey, sizeof b->layerKey);
  std::memcpy(RegSurfLayerRec, b->layerRec, sizeof b->layerRec);
  std::memset(RegSurfLayerCount, 0, sizeof RegSurfLayerCount);
  // Two passes, because a masked overlay reads another registered surface, which may stand later
  // in the list and must have its base layer by then. An entry with three layers replays layer 0
  // in the first pass, 1 and 2 in the second.
  for (int pass = 0; pass < 2; ++pass) {
    for (int i = 0; i < STATE_SURF_ENTRIES; ++i) {
      const int32_t surface = static_cast<int32_t>(RegSurfList[i]) - 1;
      if (surface < 0 || surface >= kScriptSurfaces) continue;
      const int n = static_cast<int>(b->layerCount[i]);
      if (pass == 0 && n >= 1) ReplayLayer(b, i, 0, surface);
      for (int l = 1; pass == 1 && l < n; ++l) ReplayLayer(b, i, l, surface);
    }
  }
  std::memcpy(RegSurfLayerCount, b->layerCount, sizeof b->layerCount);
  std::memcpy(RegSurfLayerKey, b->layerKey, sizeof b->layerKey);
  std::memcpy(RegSurfLayerRec, b->layerRec, sizeof b->layerRec);
}

// Copies the whole record, then replaces what held only in the captured run: the effect handle and
// the task position.
void RestoreObject(const StateObject& saved, int32_t n) {
  CObj* o = CObjAlloc(n);
  if (!o) return;
  *o = saved.obj;
  // The saved handle serves only as a sign that an effect record existed; a fresh one is looked up
  // below, and 0 stays if there is none.
  o->effectHandle = 0;
  if (saved.obj.taskPC != COBJ_NOPOS) {
    const int32_t slot = StateLoadTaskScript(saved.obj.taskName);
    // The task is started with its own script as the current slot; the caller's slot is put back
    // afterwards.
    const int32_t keep = VM.curSlot;
    VM.curSlot = slot;
    CTaskStart(n, saved.obj.taskName, ScrSlotCodeAt(slot, saved.obj.taskPC));
    VM.curSlot = keep;
  } else {
    o->taskPC = COBJ_NOPOS;
    o->msgText = 0;
  }
  if (saved.obj.effectHandle != 0) {
    const int32_t h = CExtFind(n);
    if (CExtRec* ext = CExtGet(h)) {
      *ext = saved.ext;
      o->effectHandle = h;
    }
  }
  // Type 3 overlays come back not shown. The changed mark set here is provisional, as StateRestore
  // sets it on every object near its end.
  if (o->overlayType == 3) {
    o->changed = 0;
    o->shown = 0;
  } else {
    o->changed = 1;
  }
}

void RestoreObjects(const StateBlock* b) {
  for (int i = 0; i < STATE_OBJECTS; ++i) {
    // The block holds no object numbers: record i belongs to whatever object the live SavedObjList
    // names at i, stored plus one.
    const uint32_t entry = SavedObjList.entry[i];
    if (entry == 0 || StateObjectEmpty(&b->objects[i])) continue;
    RestoreObject(b->objects[i], static_cast<int32_t>(entry) - 1);
  }
}

// Must precede RestartLoopingEffect, which reads the restored globals, and RestartSystemTask,
// which pops the restored call stack.
void RestoreRegions(const StateBlock* b) {
  StateMsgRestore(b);
  MENUstateRestore(b);
  std::memcpy(NamePlateSettings, b->namePlate, sizeof NamePlateSettings);
  MouseShown = b->mouseShown;
  MouseForced = b->mouseForced;
  overlaysOff = b->overlaysOff;
  StateSkipWord = b->fastSkip;
  std::memcpy(CallStacks, b->stacks, sizeof b->stacks);
  std::memcpy(CallDepth, b->depths, sizeof b->depths);
  std::memcpy(GlobalVars, b->globals, sizeof b->globals);
  EVTslotsRestore(b);
  EVTmapRestore(b);
  StandRestore(b);
  CaptureSurface = b->captureSurface;
  std::memcpy(SaveThumb, b->thumb, sizeof b->thumb);
  std::memcpy(PreviewThumb, b->thumb2, sizeof b->thumb2);
}

void RestartLoopingEffect() {
  char name[40 + 1] = {};
  // Globals 40 to 44 hold the name as 20 raw bytes; the larger zeroed buffer ends it even when all
  // 20 are used. Globals 45 to 49 are the play parameters.
  std::memcpy(name, &GlobalVars[40], 20);
  if (!name[0]) return;
  SndPlay(name, GlobalVars[45], GlobalVars[46], GlobalVars[47], GlobalVars[48], GlobalVars[49]);
}

// The system task back at the head page of the saved page, the frame that
// the capture pushed popped again.
void RestartSystemTask(const StateBlock* b) {
  CObj* sys = CObjGet(COBJ_SYSTEM);
  if (!sys) sys = CObjAlloc(COBJ_SYSTEM);
  // Needs a saved depth of at least 1. With depth 3 the top is frame 2; below, the live depth
  // drops to 2 and frame 2 is zeroed.
  const CallFrame& top = b->stacks[CALL_SYSTEM_STACK][b->depths[CALL_SYSTEM_STACK] - 1];
  const int32_t slot = StateLoadFrameScript(top.file);
  const ScrCode* at = StateHeadPage(b, slot);
  const ScrSlot* s = ScrSlotGet(slot);
  sys->taskSlot = slot;
  sys->taskPC = ScrSlotCodeOffset(slot, at);
  CObjSetTaskName(sys, s ? s->baseName : "");
  sys->msgText = 0;
  --CallDepth[CALL_SYSTEM_STACK];
  std::memset(&CallStacks[CALL_SYSTEM_STACK][CallDepth[CALL_SYSTEM_STACK]], 0, sizeof(CallFrame));
  // If the system task is the one now running, the VM must go on in the newly loaded slot.
  if (VM.curTaskIndex == COBJ_SYSTEM) VM.curSlot = slot;
}

}  // namespace

int StateRestore(const StateBlock* b) {
  // The check has to come before the first change, since nothing after this point can be undone.
  if (!StateBlockCheck(b)) return 0;
  BgmStop(1);
  FreeUnkept();
  RestoreMusic(b);
  RestoreSurfaces(b);
  RestoreObjects(b);
  CHIPrecreateLeader(&b->chip);
  if (StateHooks.pageRestore) StateHooks.pageRestore(b);
  RestoreRegions(b);
  RestartLoopingEffect();
  RestartSystemTask(b);
  // Runs after the system task has its restart position, because the hook may send that task
  // elsewhere.
  if (StateHooks.afterLoad) StateHooks.afterLoad();
  EngineModeWord &= ~(0x400u | 0x800u | 0x4000000u | 0x8000000u);
  for (int n = 0; n < COBJ_COUNT; ++n)
    if (CObj* o = CObjGet(n)) o->changed = 1;
  CursorLoad(b->cursorName);
  CursorApply(1);
  StandAfterLoad();
  return 1;
}
