#include "gfx/clip.h"

SurfRect CClipTable[CLIP_ENTRIES] = {{0, 0, 800, 600}};
int32_t ClipTableCount = 1;

int CClipAddRect(const SurfRect* rect) {
  if (!rect) return -1;
  for (int i = 0; i < ClipTableCount; ++i) {
    const SurfRect& e = CClipTable[i];
    if (e.left == rect->left && e.top == rect->top && e.right == rect->right && e.bottom == rect->bottom) return i;
  }
  if (ClipTableCount >= CLIP_ENTRIES) return -1;
  CClipTable[ClipTableCount] = *rect;
  return ClipTableCount++;
}

const SurfRect* CClipRect(int32_t index) {
  if (index < 0 || index >= ClipTableCount) return &CClipTable[0];
  return &CClipTable[index];
}
