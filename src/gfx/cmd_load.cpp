// The picture-loading commands and the control of the loader and the image
// cache.
#include <cstring>

#include "gfx/cmd_args.h"
#include "gfx/cmd_surf.h"
#include "gfx/imgcache.h"
#include "gfx/imgload.h"
#include "gfx/loader.h"
#include "gfx/regsurf.h"
#include "script/interp.h"
#include "script/random.h"
#include "script/vm.h"

namespace {

// The layer slot that a composite onto the surface has just filled: the
// last layer of its registered entry, layer 0 when it has none.
int32_t CurrentLayer(int32_t surface) {
  const int idx = RegSurfFind(surface);
  // The zero test keeps the subtraction below from giving -1; a count of 3 gives layer 2.
  if (idx < 0 || RegSurfLayerCount[idx] == 0) return 0;
  return static_cast<int32_t>(RegSurfLayerCount[idx]) - 1;
}

}  // namespace

void cmdLoadPic(VMargs* a) {
  const int32_t s = CmdInt(a, -1);
  char name[LOAD_PATH_MAX] = "";
  VMgetStr(a, name, sizeof name);
  const int32_t flags = CmdInt(a, 0), priority = CmdInt(a, LOAD_PRIORITY_DEFAULT);
  if (VMreplayGuard() || s < 0 || s >= SURF_COUNT) return;
  VMfixPath(name);
  DXGLloadSurf(s, name, static_cast<uint32_t>(flags), priority);
  // A plain load records its name under layer 0, whereas the composite commands ask CurrentLayer.
  SurfNameSet(s, 0, name);
}

void cmdLoadPicAdd(VMargs* a) {
  const int32_t s = CmdInt(a, -1), x = CmdInt(a, 0), y = CmdInt(a, 0);
  char name[LOAD_PATH_MAX] = "";
  VMgetStr(a, name, sizeof name);
  const int32_t key = CmdInt(a, 0xFFFFFF), flags = CmdInt(a, 0), priority = CmdInt(a, LOAD_PRIORITY_DEFAULT);
  if (VMreplayGuard() || s < 0 || s >= SURF_COUNT) return;
  VMfixPath(name);
  DXGLloadSurfOver(s, x, y, name, static_cast<uint32_t>(flags), static_cast<uint32_t>(key), priority);
  // CurrentLayer has to be asked after the load call, since it reports the layer that call has
  // just filled.
  SurfNameSet(s, CurrentLayer(s), name);
}

void cmdLoadPicAddA(VMargs* a) {
  const int32_t sa = CmdInt(a, -1), sb = CmdInt(a, -1), x = CmdInt(a, 0), y = CmdInt(a, 0);
  char nameA[LOAD_PATH_MAX] = "", nameB[LOAD_PATH_MAX] = "";
  VMgetStr(a, nameA, sizeof nameA);
  VMgetStr(a, nameB, sizeof nameB);
  const int32_t flags = CmdInt(a, 0), priority = CmdInt(a, LOAD_PRIORITY_DEFAULT);
  // One surface number out of range stops the whole command, so neither picture is loaded.
  if (VMreplayGuard() || sa < 0 || sa >= SURF_COUNT || sb < 0 || sb >= SURF_COUNT) return;
  VMfixPath(nameA);
  VMfixPath(nameB);
  DXGLloadSurfOver2(sa, sb, x, y, nameA, nameB, static_cast<uint32_t>(flags), priority);
  SurfNameSet(sa, CurrentLayer(sa), nameA);
  SurfNameSet(sb, CurrentLayer(sb), nameB);
}

void cmdSAsyncCtrl(VMargs* a) {
  const int32_t code = CmdInt(a, 0);
  // The operands that follow depend on code, so each branch reads its own and calls the guard
  // afterwards. Other codes read nothing more.
  if (code == 1) {
    const int32_t n = CmdInt(a, -1);
    if (VMreplayGuard()) return;
    DXGLloaderAllow(n);
  } else if (code == 2) {
    const int32_t var = CmdInt(a, -1), s = CmdInt(a, -1);
    if (VMreplayGuard() || var < 0) return;
    // A surface outside 0..SURF_SCRIPT_LAST gives 0 without DXGLqueuedDone being called.
    VMvarSet(var, s >= 0 && s <= SURF_SCRIPT_LAST && DXGLqueuedDone(s) ? 1 : 0);
  }
}

void cmdSCashCtrl(VMargs* a) {
  const int32_t var = CmdInt(a, -1), code = CmdInt(a, -1);
  ImageCacheState& c = ImageCache;
  int32_t result = 0;
  switch (code) {
    case 0: {
      // An omitted parameter defaults to the one in force, so a script can change a single setting
      // and leave the others.
      const int32_t p1 = CmdInt(a, c.p1), p2 = CmdInt(a, c.p2), p3 = CmdInt(a, c.p3), p4 = CmdInt(a, c.p4);
      const int32_t p5 = CmdInt(a, c.p5);
      result = DXGLinitCache(p1, p2, p3, p4, p5);
      break;
    }
    case 256: {
      const int32_t which = CmdInt(a, -1);
      const int32_t params[5] = {c.p1, c.p2, c.p3, c.p4, c.p5};
      // Numbers 0 to 4 pick from params, so 2 gives p3; an unknown number gives 0.
      result = which >= 0 && which < 5 ? params[which] : which == 256 ? c.budget : which == 257 ? c.totalBytes : 0;
      break;
    }
    case 65535:
      result = DXGLclearCache();
      break;
    default:
      // Returning here, instead of breaking, keeps an unknown code from overwriting the variable
      // with 0.
      return;
  }
  // A negative var discards the result, but the cache action above has still been carried out.
  if (var >= 0) VMvarSet(var, result);
}
