/*
 * Looks up one property on the X11 root window and turns the reply into 1 or 0; a null window, a
 * failed SDL query or another video driver gives 1.
 */
#include "platform/sdl/x11wm.h"

#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

int SDLwindowManagerFullScreen(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  // SDL_GetWindowWMInfo checks this version, so it must be filled in first.
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return 1;
  Display* d = info.info.x11.display;
  // An EWMH window manager names its check window on the root window.
  const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", True);
  // With True above, XInternAtom creates nothing: None means no client has used the name.
  if (check == None) return 0;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const int status = XGetWindowProperty(d, DefaultRootWindow(d), check, 0, 1, False, XA_WINDOW, &type, &format,
                                        &count, &after, &data);
  const int present = status == Success && data && count == 1 && format == 32 ? 1 : 0;
  if (data) XFree(data);
  return present;
#else
  (void)window;
  return 1;
#endif
}
