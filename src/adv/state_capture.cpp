// The capture at a page start: the running game copied into GameState with
// plain word copies and no allocation.
#include <strings.h>

#include <algorithm>
#include <cstring>

#include "adv/cursor.h"
#include "adv/adv.h"
#include "adv/filereg.h"
#include "adv/menus.h"
#include "adv/reglists.h"
#include "adv/state_internal.h"
#include "adv/statehooks.h"
#include "adv/stateblock.h"
#include "common/debuglog.h"
#include "common/sjis.h"
#include "gfx/blit/colour.h"
#include "gfx/blit/snap.h"
#include "gfx/cmd_surf.h"
#include "gfx/render.h"
#include "script/flow_task.h"
#include "script/interp.h"
#include "script/slot.h"
#include "script/vm.h"
#include "sim/events.h"
#include "sim/stand.h"
#include "sound/bgm.h"
#include "text/speaker.h"

StateHooksRec StateHooks;

namespace {

// The file-name part of a registry name and the length of its stem with the
// dot, when its extension is BMP or FBX (no case); 0 otherwise.
size_t PictureStem(const char* name, const char** part) {
  const size_t len = strnlen(name, 32);
  const long sep = std::max(SjisFindLast(name, len, '\\'), SjisFindLast(name, len, ':'));
  const char* p = name + (sep < 0 ? 0 : sep + 1);
  const char* dot = std::strrchr(p, '.');
  if (!dot || (strcasecmp(dot + 1, "BMP") != 0 && strcasecmp(dot + 1, "FBX") != 0)) return 0;
  *part = p;
  return static_cast<size_t>(dot - p) + 1;
}

// A layer without a usable key takes the key of the first BMP or FBX
// record whose file-name part begins the surface's layer name. A colour
// filter's layer keeps its key.
void FixLayerKeys() {
  for (int i = 0; i < REGSURF_ENTRIES; ++i) {
    if (RegSurfList[i] == 0) continue;
    const int32_t surface = static_cast<int32_t>(RegSurfList[i]) - 1;
    const uint32_t n = std::min<uint32_t>(RegSurfLayerCount[i], REGSURF_LAYERS);
    for (uint32_t l = 0; l < n; ++l) {
      uint32_t& key = RegSurfLayerKey[i][l];
      const uint32_t* w = RegSurfLayerRec[i][l];
      if (key == FILT_LAYER_KEY || (key != 0 && w[0] != 0 && w[1] != 0)) continue;
      const char* layerName = SurfNameGet(surface, static_cast<int32_t>(l));
      if (!layerName || !layerName[0]) continue;
      for (const IFileRec& r : IFileTable) {
        const char* part = nullptr;
        const size_t stem = r.key ? PictureStem(r.name, &part) : 0;
        if (stem && strncasecmp(part, layerName, stem) == 0) {
          key = r.key;
          break;
        }
      }
    }
  }
}

void CaptureObject(StateObject* out, uint32_t entry) {
  const CObj* o = entry ? CObjGet(static_cast<int32_t>(entry) - 1) : nullptr;
  if (!o) {
    std::memset(out, 0, sizeof *out);
    out->obj.source = -1;
    return;
  }
  out->obj = *o;
  // Usually the task's own slot still holds its script.
  const ScrSlot* own = ScrSlotGet(o->taskSlot);
  const bool named = own && strcasecmp(own->baseName, o->taskName) == 0 && o->taskName[0];
  const bool loaded = o->taskPC != COBJ_NOPOS && (named || StateSlotOfName(o->taskName) != 0);
  out->obj.taskPC = loaded ? o->taskPC : COBJ_NOPOS;
  if (!loaded) out->obj.msgText = 0;
  const CExtRec* ext = o->effectHandle ? CExtGet(o->effectHandle) : nullptr;
  if (ext) {
    out->ext = *ext;
  } else {
    std::memset(&out->ext, 0, sizeof out->ext);
  }
}

void CaptureScene(StateBlock* b) {
  b->bgmFileId = static_cast<uint32_t>(BgmState.file.id);
  b->bgmFileKind = static_cast<uint32_t>(BgmState.file.kind);
  const SndParams& p = BgmState.file.params;
  const int32_t params[5] = {p.channel, p.loopStart, p.loopEnd, p.left, p.right};
  std::memcpy(b->bgmFileParams, params, sizeof params);
  FixLayerKeys();
  std::memcpy(b->layerCount, RegSurfLayerCount, sizeof b->layerCount);
  std::memcpy(b->layerKey, RegSurfLayerKey, sizeof b->layerKey);
  std::memcpy(b->layerRec, RegSurfLayerRec, sizeof b->layerRec);
  for (int i = 0; i < STATE_OBJECTS; ++i) CaptureObject(&b->objects[i], SavedObjList.entry[i]);
  CHIPcopyFirstLeader(&b->chip);
}

void CapturePageWords(StateBlock* b) {
  if (StateHooks.pageCapture) {
    StateHooks.pageCapture(b);
    return;
  }
  // Without the page flow the page is where the system task stands.
  const CObj* sys = CObjGet(COBJ_SYSTEM);
  b->pageOffset = sys ? sys->taskPC : 0;
  b->pageContext = 0;
  b->openPageKey = -1;
}

// Stack 50 with a frame {system script, page offset} on top, copied with
// every other stack; the live stack is left as it was.
void CaptureStacks(StateBlock* b) {
  std::memcpy(b->stacks, CallStacks, sizeof b->stacks);
  std::memcpy(b->depths, CallDepth, sizeof b->depths);
  const CObj* sys = CObjGet(COBJ_SYSTEM);
  const ScrSlot* slot = sys ? ScrSlotGet(sys->taskSlot) : nullptr;
  CallFrame& top = b->stacks[CALL_SYSTEM_STACK][CallDepth[CALL_SYSTEM_STACK]];
  FlowCopyName32(top.file, slot ? slot->givenName : (sys ? sys->taskName : ""));
  top.offset = static_cast<int32_t>(b->pageOffset);
  b->depths[CALL_SYSTEM_STACK] = CallDepth[CALL_SYSTEM_STACK] + 1;
}

void CaptureRest(StateBlock* b) {
  CapturePageWords(b);
  StateMsgCapture(b);
  MENUstateCapture(b);
  std::memcpy(b->namePlate, NamePlateSettings, sizeof b->namePlate);
  FlowCopyName32(b->cursorName, CursorCurName);
  b->mouseShown = MouseShown;
  b->mouseForced = MouseForced;
  std::memset(b->reserved, 0, sizeof b->reserved);
  b->overlaysOff = overlaysOff;
  b->fastSkip = StateSkipWord;
  CaptureStacks(b);
  std::memcpy(b->globals, GlobalVars, sizeof b->globals);
  EVTslotsCapture(b);
  EVTmapCapture(b);
  StandCapture(b);
  b->captureSurface = CaptureSurface;
  if (CaptureSurface != -1) SNAPthumbnail(SaveThumb, CaptureSurface, SNAP_THUMB_W, SNAP_THUMB_H, 2, 2);
  std::memcpy(b->thumb, SaveThumb, sizeof b->thumb);
  std::memset(b->thumb2, 0, sizeof b->thumb2);
}

}  // namespace

void StateCapture(int32_t F) {
  if (VMreplayGuard() || (F & STATE_CAPTURE_NONE)) return;
  const bool full = (F & STATE_CAPTURE_CONT) == 0;
  if (full && CallDepth[CALL_SYSTEM_STACK] >= CALL_DEPTH) {
    DebugLogNop(0, LOG_SCRIPT, "StateCapture: system call stack full, page not captured\n");
    return;
  }
  StateBlock* b = &GameState;
  if (full) CaptureScene(b);
  if (StateHooks.historyCapture) StateHooks.historyCapture(b);
  if (!full) return;
  CaptureRest(b);
  StateCaptured = 1;
}

void StateThumbCopy() { std::memcpy(GameState.thumb, SaveThumb, sizeof GameState.thumb); }
