// Debugger output and message boxes of the real backend.
#include <SDL.h>

#include <cstdio>
#include <mutex>
#include <string>

#include "platform/codepage.h"
#include "platform/display.h"
#include "platform/system.h"

void PLATdebugOutput(std::string_view sjisText) {
  static std::mutex lock;
  std::string text = PLATsjisToUtf8(sjisText);
  std::lock_guard<std::mutex> hold(lock);
  std::fputs(text.c_str(), stderr);
  if (text.empty() || text.back() != '\n') std::fputc('\n', stderr);
}

int PLATmessageBox(std::string_view caption, std::string_view text, MsgBoxKind kind) {
  std::string cap = PLATsjisToUtf8(caption);
  std::string msg = PLATsjisToUtf8(text);
  SDL_MessageBoxButtonData buttons[2];
  int count = 0;
  int negative = MSGBOX_ANS_OK;
  switch (kind) {
    case MSGBOX_RETRYCANCEL:
      buttons[0] = {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, MSGBOX_ANS_CANCEL, "Cancel"};
      buttons[1] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, MSGBOX_ANS_RETRY, "Retry"};
      count = 2;
      negative = MSGBOX_ANS_CANCEL;
      break;
    case MSGBOX_YESNO:
      buttons[0] = {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, MSGBOX_ANS_NO, "No"};
      buttons[1] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, MSGBOX_ANS_YES, "Yes"};
      count = 2;
      negative = MSGBOX_ANS_NO;
      break;
    default:
      buttons[0] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, MSGBOX_ANS_OK,
                    "OK"};
      count = 1;
      break;
  }
  SDL_MessageBoxData data{};
  data.flags = SDL_MESSAGEBOX_INFORMATION;
  data.title = cap.c_str();
  data.message = msg.c_str();
  data.numbuttons = count;
  data.buttons = buttons;
  int chosen = -1;
  if (SDL_ShowMessageBox(&data, &chosen) != 0 || chosen < 0) {
    // No box could be shown: the line on standard error is all there is.
    PLATreportMessageBox(caption, text, nullptr);
    return negative;
  }
  PLATreportMessageBox(caption, text, PLATmessageBoxAnswerName(chosen));
  return chosen;
}

int PLATdesktopSize(int* width, int* height) {
  if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return 0;
  SDL_DisplayMode mode;
  if (SDL_GetDesktopDisplayMode(0, &mode) != 0) return 0;
  *width = mode.w;
  *height = mode.h;
  return 1;
}

#include <sys/stat.h>

int PLATinstanceLock(std::string_view name, const std::string&) {
  std::string dir = PLATruntimeDir();
  mkdir(dir.c_str(), 0700);
  return PLATlockFile(dir + "/" + std::string(name) + ".lock");
}
