// The SDL pointer and message boxes on the dummy video driver: the pointer's
// confinement follows the picture's mapping, and a box that cannot be shown
// answers with its negative button and says so on standard error.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/cursor.h"
#include "platform/sdl/sdl_pump.h"
#include "platform/system.h"
#include "platform/window.h"

TEST(SdlCursor, ConfineMapsThePictureRectangleAndFrees) {
  ASSERT_EQ(PLATwindowCreate("c", 0), 1);
  const int32_t box[4] = {100, 50, 300, 150};
  ASSERT_EQ(PLATmouseConfine(box), 1);
  const SDL_Rect* r = SDL_GetWindowMouseRect(SDLmainWindow());
  ASSERT_NE(r, nullptr);
  int l = 0, t = 0;
  PLATwindowFromPicture(100, 50, &l, &t);
  EXPECT_EQ(r->x, l);
  EXPECT_EQ(r->y, t);
  EXPECT_GT(r->w, 0);
  EXPECT_GT(r->h, 0);
  ASSERT_EQ(PLATmouseConfine(nullptr), 1);
  EXPECT_EQ(SDL_GetWindowMouseRect(SDLmainWindow()), nullptr);
  // None hides the pointer, the arrow shows it; an unknown handle is refused.
  ASSERT_EQ(PLATcursorShow(PLAT_CURSOR_NONE), 1);
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
  ASSERT_EQ(PLATcursorShow(PLAT_CURSOR_ARROW), 1);
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
  EXPECT_EQ(PLATcursorShow(12345), 0);
  PLATwindowDestroy();
}

TEST(SdlCursor, BoxesThatCannotBeShownAnswerNegativeAndSaySo) {
  // With a display a real box would open and wait for a person.
  if (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY")) GTEST_SKIP() << "a display is present";
  struct Case {
    MsgBoxKind kind;
    int answer;
  } cases[] = {{MSGBOX_OK, MSGBOX_ANS_OK},
               {MSGBOX_OKCANCEL, MSGBOX_ANS_CANCEL},
               {MSGBOX_YESNO, MSGBOX_ANS_NO},
               {MSGBOX_YESNOCANCEL, MSGBOX_ANS_CANCEL},
               {MSGBOX_RETRYCANCEL, MSGBOX_ANS_CANCEL}};
  for (const Case& c : cases) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(PLATmessageBox("Cap", "two\nlines", c.kind, MSGBOX_ICON_EXCLAMATION, 1), c.answer);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "message box \"Cap\": two lines -> not shown\n");
  }
}
