// Debugger output and message boxes of the real backend.
#include <SDL.h>

#include <cstdio>
#include <mutex>
#include <string>

#include "platform/codepage.h"
#include "platform/display.h"
#include "platform/sdl/sdl_pump.h"
#include "platform/system.h"

// The conversion is done before the lock is taken. The lock covers both writes, so the newline
// added to an unfinished line cannot be parted from its text by another thread's output.
void PLATdebugOutput(std::string_view sjisText) {
  static std::mutex lock;
  std::string text = PLATsjisToUtf8(sjisText);
  std::lock_guard<std::mutex> hold(lock);
  std::fputs(text.c_str(), stderr);
  if (text.empty() || text.back() != '\n') std::fputc('\n', stderr);
}

// Returns the answer code of the chosen button, not its position.
int PLATmessageBox(std::string_view caption, std::string_view text, MsgBoxKind kind, MsgBoxIcon icon,
                   int defaultButton) {
  std::string cap = PLATsjisToUtf8(caption);
  std::string msg = PLATsjisToUtf8(text);
  int answers[3];
  const int count = PLATmessageBoxButtons(kind, answers);
  const int negative = PLATmessageBoxNegative(kind);
  // An index outside the kind's buttons falls back to the first: 2 with two buttons becomes 0.
  if (defaultButton < 0 || defaultButton >= count) defaultButton = 0;
  SDL_MessageBoxButtonData buttons[3];
  for (int i = 0; i < count; ++i) {
    Uint32 flags = 0;
    if (i == defaultButton) flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
    // Escape gives the same answer that is returned when no button was chosen.
    if (answers[i] == negative) flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    buttons[i] = {flags, answers[i], PLATmessageBoxAnswerName(answers[i])};
  }
  SDL_MessageBoxData data{};
  data.flags = icon == MSGBOX_ICON_EXCLAMATION   ? SDL_MESSAGEBOX_WARNING
               : icon == MSGBOX_ICON_INFORMATION ? SDL_MESSAGEBOX_INFORMATION
                                                 : 0;
#if SDL_VERSION_ATLEAST(2, 0, 12)
  data.flags |= SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
#endif
  data.window = SDLmainWindow();
  data.title = cap.c_str();
  data.message = msg.c_str();
  data.numbuttons = count;
  data.buttons = buttons;
  int chosen = -1;
  // SDL also leaves -1 when the dialog is closed without a button, so that counts as the negative
  // answer too.
  if (SDL_ShowMessageBox(&data, &chosen) != 0 || chosen < 0) {
    // No box could be shown: the line on standard error is all there is.
    PLATreportMessageBox(caption, text, nullptr);
    return negative;
  }
  PLATreportMessageBox(caption, text, PLATmessageBoxAnswerName(chosen));
  return chosen;
}

int PLATdesktopSize(int* width, int* height) {
  // May be asked before the window exists, so video is started here if needed.
  if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return 0;
  SDL_DisplayMode mode;
  if (SDL_GetDesktopDisplayMode(0, &mode) != 0) return 0;
  *width = mode.w;
  *height = mode.h;
  return 1;
}

#include <sys/stat.h>

// An existing directory makes mkdir fail harmlessly, so its result is not checked; mode 0700 keeps
// a new one to its owner.
int PLATinstanceLock(std::string_view name, const std::string&) {
  std::string dir = PLATruntimeDir();
  mkdir(dir.c_str(), 0700);
  return PLATlockFile(dir + "/" + std::string(name) + ".lock");
}
