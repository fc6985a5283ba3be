// Placement of the 800x600 picture in the window, shared by both backends.
#include "platform/window.h"

PlatRect PLATletterbox(int aw, int ah, int pw, int ph) {
  if (aw <= 0 || ah <= 0 || pw <= 0 || ph <= 0) return PlatRect{0, 0, 0, 0};
  // Widest fit first; compare cross products to stay in integers.
  int w = aw, h = ah;
  if (static_cast<int64_t>(aw) * ph > static_cast<int64_t>(ah) * pw) {
    w = static_cast<int>(static_cast<int64_t>(ah) * pw / ph);  // bands left and right
  } else {
    h = static_cast<int>(static_cast<int64_t>(aw) * ph / pw);  // bands above and below
  }
  int x = (aw - w) / 2, y = (ah - h) / 2;
  return PlatRect{x, y, x + w, y + h};
}

int PLATwindowToPicture(int wx, int wy, int* px, int* py) {
  PlatRect r;
  if (!PLATwindowPictureRect(&r) || r.right <= r.left || r.bottom <= r.top) return 0;
  int64_t w = r.right - r.left, h = r.bottom - r.top;
  // Floor division so that points left of or above the picture map below 0.
  auto floordiv = [](int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); };
  int x = static_cast<int>(floordiv((static_cast<int64_t>(wx) - r.left) * WIN_PICTURE_WIDTH, w));
  int y = static_cast<int>(floordiv((static_cast<int64_t>(wy) - r.top) * WIN_PICTURE_HEIGHT, h));
  if (px) *px = x;
  if (py) *py = y;
  return (x >= 0 && x < WIN_PICTURE_WIDTH && y >= 0 && y < WIN_PICTURE_HEIGHT) ? 1 : 0;
}

int PLATwindowFromPicture(int px, int py, int* wx, int* wy) {
  PlatRect r;
  if (!PLATwindowPictureRect(&r) || r.right <= r.left || r.bottom <= r.top) return 0;
  int64_t w = r.right - r.left, h = r.bottom - r.top;
  // The centre of the picture pixel, so that mapping back gives the same pixel.
  if (wx) *wx = r.left + static_cast<int>((static_cast<int64_t>(px) * 2 + 1) * w / (2 * WIN_PICTURE_WIDTH));
  if (wy) *wy = r.top + static_cast<int>((static_cast<int64_t>(py) * 2 + 1) * h / (2 * WIN_PICTURE_HEIGHT));
  return 1;
}
