// The headless pointer: every call is recorded, and logged when a sink is set.
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/cursor.h"
#include "platform/headless/headless.h"
#include "platform/headless/hl_records.h"

namespace {
// Not recursive: Record takes it too, so callers close their own locked block before they call
// Record.
std::mutex gLock;
std::vector<std::string> gCalls;
std::map<int, std::vector<uint32_t>> gCursors;
std::map<int, std::string> gNames;  // "NAME#FRAME" of each made cursor, for the log
int gNext = 1;
int gShown = PLAT_CURSOR_ARROW;  // a new window shows the arrow

void Record(const std::string& call, const std::string& detail = std::string()) {
  {
    std::lock_guard<std::mutex> hold(gLock);
    gCalls.push_back(call);
  }
  // Only the short call is kept in gCalls; the detail goes to the log. The sink runs with gLock
  // free, so it may ask for cursor pixels without blocking.
  HLlog("cursor " + call + (detail.empty() ? "" : " " + detail));
}
}  // namespace

int PLATcursorMake(const uint32_t* pixels, int width, int height, int hotX, int hotY, std::string_view name,
                   int frame) {
  // 0 reports failure and cannot be mistaken for a made cursor, because handles start at 1.
  if (!pixels || width <= 0 || height <= 0 || width > 1024 || height > 1024) return 0;
  int handle;
  {
    std::lock_guard<std::mutex> hold(gLock);
    // Numbers are not reused after a free, so a stale handle fails the lookup in PLATcursorShow
    // instead of naming a newer cursor.
    handle = gNext++;
    gCursors[handle].assign(pixels, pixels + static_cast<size_t>(width) * height);
    gNames[handle] = std::string(name) + "#" + std::to_string(frame);
  }
  Record("make " + std::to_string(handle) + " " + std::string(name) + "#" + std::to_string(frame) + " " +
         std::to_string(width) + "x" + std::to_string(height) + " hot " + std::to_string(hotX) + "," +
         std::to_string(hotY));
  return handle;
}

int PLATcursorShow(int handle) {
  std::string detail;
  {
    std::lock_guard<std::mutex> hold(gLock);
    // Zero and negative values skip the lookup, which lets "none" and the arrow through. A refused
    // handle changes and records nothing.
    if (handle > 0 && !gCursors.count(handle)) return 0;
    gShown = handle;
    if (handle > 0) detail = gNames[handle];
  }
  Record(handle == PLAT_CURSOR_NONE ? "show none" : handle == PLAT_CURSOR_ARROW ? "show arrow" : "show " + std::to_string(handle),
         detail);
  return 1;
}

void PLATcursorFree(int handle) {
  {
    std::lock_guard<std::mutex> hold(gLock);
    if (!gCursors.erase(handle)) return;
    gNames.erase(handle);
    // A freed cursor cannot stay on screen. This change gets no "show none" record, just the "free
    // N" below.
    if (gShown == handle) gShown = PLAT_CURSOR_NONE;
  }
  Record("free " + std::to_string(handle));
}

int PLATmouseConfine(const int32_t* r) {
  // The rectangle is recorded but not applied: the headless pointer can still be moved outside it.
  Record(r ? "clip " + std::to_string(r[0]) + " " + std::to_string(r[1]) + " " + std::to_string(r[2]) + " " +
                 std::to_string(r[3])
           : std::string("clip off"));
  return 1;
}

// The headless input's warp reports here.
void HLrecordWarp(int x, int y) { Record("warp " + std::to_string(x) + " " + std::to_string(y)); }

const std::vector<std::string>& HLcursorCalls() { return gCalls; }
int HLcursorShown() { return gShown; }
std::vector<uint32_t> HLcursorPixels(int handle) {
  std::lock_guard<std::mutex> hold(gLock);
  auto it = gCursors.find(handle);
  return it == gCursors.end() ? std::vector<uint32_t>() : it->second;
}

void HLclearCursorCalls() {
  std::lock_guard<std::mutex> hold(gLock);
  // Made cursors, the shown one and the handle count stay as they are.
  gCalls.clear();
}
