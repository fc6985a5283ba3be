#include "adv/cursor.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "adv/adv.h"
#include "adv/curfile.h"
#include "adv/gblsave.h"
#include "common/sjis.h"
#include "fs/fs.h"
#include "input/input.h"
#include "input/msgkeys.h"
#include "shell/frame.h"
#include "platform/cursor.h"
#include "platform/system.h"

int32_t CursorFromFile = 0;
int32_t MouseShown = 0;
int32_t MouseForced = 0;
char CursorCurName[CURSOR_NAME_BYTES];

namespace {

// The frames of the loaded file cursor as platform cursors, and its steps.
struct LoadedCursor {
  std::vector<int> handles;
  std::vector<int32_t> stepFrame, stepRate;
  size_t step = 0;
  int32_t time = 0;
} gLoaded;

// What CursorApply last set: own cursor shown, frame area, cursor.
struct Applied {
  int own = -1, frameArea = -1, shown = -2;
} gApplied;

constexpr const char* kArrowName = "_arrow_";

void FreeLoaded() {
  for (int h : gLoaded.handles) PLATcursorFree(h);
  gLoaded = LoadedCursor{};
  CursorFromFile = 0;
}

void SetName(const std::string& name) {
  size_t n = 0;
  while (n < name.size()) {
    const size_t step = SjisIsLead(name[n]) && n + 1 < name.size() ? 2 : 1;
    if (n + step > CURSOR_NAME_BYTES - 1) break;
    n += step;
  }
  std::memcpy(CursorCurName, name.data(), n);
  CursorCurName[n] = 0;
}

bool SameNoCase(const std::string& a, const char* b) {
  const size_t n = std::strlen(b);
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
    if (x != y) return false;
  }
  return true;
}

// The name with its extension (after the last '.') replaced; a name without
// one gets it.
std::string WithExt(const std::string& stem, const char* ext) { return stem + ext; }

// The name up to and including its last '.', adding one when it has none.
std::string Stem(const char* name) {
  const char* ext = FSgetExtA(name);
  std::string stem(name, static_cast<size_t>(ext - name));
  if (stem.empty() || stem.back() != '.') stem = std::string(name) + ".";
  return stem;
}

// The search of step 3: the paths in the order they are tested.
std::vector<std::string> Search(const char* name) {
  const std::string stem = Stem(name);
  std::vector<std::string> paths;
  const char* exts[] = {"ANI", "CUR", "OVL"};
  for (int e = GblFlagTest(11) ? 0 : 2; e < 3; ++e) {
    paths.push_back(WithExt(stem, exts[e]));
    paths.push_back("Cursor\\" + WithExt(stem, exts[e]));
  }
  return paths;
}

// Reads a cursor through the file layer (archives included, so that the
// existence test and the load agree) and makes its platform cursors.
bool LoadFile(const std::string& path) {
  if (path.size() >= CURSOR_NAME_BYTES) return false;
  uint32_t size = 0;
  void* block = FSload(path.c_str(), 1, 0, 0, &size);
  if (!block) return false;
  CurFile file;
  std::string why;
  const bool ok = CURread(static_cast<const uint8_t*>(block), size, &file, &why);
  FSfree(block);
  if (!ok) {
    PLATdebugOutput("Cursor Load Error:[" + path + "] " + why + "\n");
    return false;
  }
  LoadedCursor loaded;
  for (size_t i = 0; i < file.frames.size(); ++i) {
    const CurImage& f = file.frames[i];
    const int h = PLATcursorMake(f.pixels.data(), f.width, f.height, f.hotX, f.hotY, path, static_cast<int>(i));
    if (h <= 0) {
      for (int made : loaded.handles) PLATcursorFree(made);
      PLATdebugOutput("Cursor Load Error:[" + path + "] the system cannot make the cursor\n");
      return false;
    }
    loaded.handles.push_back(h);
  }
  loaded.stepFrame = file.stepFrame;
  loaded.stepRate = file.stepRate;
  FreeLoaded();
  gLoaded = std::move(loaded);
  CursorFromFile = gLoaded.handles[static_cast<size_t>(gLoaded.stepFrame[0])];
  return true;
}

}  // namespace

int CursorCandidates(const char* name, char out[6][CURSOR_NAME_BYTES]) {
  const std::vector<std::string> paths = Search(name);
  for (size_t i = 0; i < paths.size(); ++i) std::snprintf(out[i], CURSOR_NAME_BYTES, "%s", paths[i].c_str());
  return static_cast<int>(paths.size());
}

void CursorLoad(const char* name) {
  if (!name || !name[0]) {
    FreeLoaded();
    CursorCurName[0] = 0;
    return;
  }
  const std::vector<std::string> paths = Search(name);
  std::string path;
  for (const std::string& p : paths) {
    path = p;
    if (p.size() < CURSOR_NAME_BYTES && FSexistsA(p.c_str(), 1, 0)) break;
  }
  if (SameNoCase(path, CursorCurName)) return;
  if (LoadFile(path)) {
    SetName(path);
    return;
  }
  FreeLoaded();
  if (std::strcmp(name, kArrowName) == 0) {
    CursorFromFile = PLAT_CURSOR_ARROW;
    SetName(kArrowName);
  } else {
    // The name with the last extension tried.
    SetName(paths.empty() ? std::string(name) : paths.back().substr(7));
  }
}

const char* CursorName() { return CursorCurName; }

void CursorApply(int force) {
  // The frame area (the pointer over the window's own frame) never occurs:
  // the window system draws the frame and its pointer.
  const int frameArea = 0;
  const int own = CursorFromFile != 0 &&
                  (MouseForced || (MouseShown != 0 && (CurHideWord & 0xFF) == 0 && MsgHidden == 0));
  const int shown = frameArea ? PLAT_CURSOR_ARROW : own ? CursorFromFile : PLAT_CURSOR_NONE;
  if (!force && own == gApplied.own && frameArea == gApplied.frameArea && shown == gApplied.shown) return;
  gApplied = {own, frameArea, shown};
  PLATcursorShow(shown);
}

int CursorSetPos(int x, int y) {
  INPsetCursorPos(x, y);
  return 1;
}

void CursorAnimate(int32_t steps) {
  if (gLoaded.stepFrame.size() < 2 || steps <= 0) return;
  gLoaded.time += steps;
  for (size_t guard = 0; guard < gLoaded.stepFrame.size(); ++guard) {
    const int32_t rate = gLoaded.stepRate[gLoaded.step] > 0 ? gLoaded.stepRate[gLoaded.step] : 1;
    if (gLoaded.time < rate) break;
    gLoaded.time -= rate;
    gLoaded.step = (gLoaded.step + 1) % gLoaded.stepFrame.size();
  }
  if (gLoaded.time >= 0x10000) gLoaded.time = 0;  // a long pause does not replay every frame
  CursorFromFile = gLoaded.handles[static_cast<size_t>(gLoaded.stepFrame[gLoaded.step])];
}

int CursorCollect(CursorReq* out) {
  if (CursorFromFile != 0) {
    CursorAnimate(FrameSteps);
    CursorApply(0);
    return 0;
  }
  if (!(MouseForced || (MouseShown && (CurHideWord & 0xFF) == 0 && (MsgHidden & 0xFF) == 0))) return 0;
  out->kind = CursorKindMap[0];
  out->x = ActionState.mouseX;
  out->y = ActionState.mouseY;
  return 1;
}

void CursorReset() {
  MouseShown = 0;
  MouseForced = 0;
  FreeLoaded();
  CursorCurName[0] = 0;
  gApplied = Applied{};
  PLATcursorShow(PLAT_CURSOR_NONE);
}
