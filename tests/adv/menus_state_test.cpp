// The main menu's words go into the state block at a page start and come
// back with a load; the sub-menu and the running state do not.
#include "adv/menus.h"
#include "state_fixture.h"

namespace {

TEST_F(StateGame, TheMainMenuIsSavedAndRestored) {
  MENUclear(&MainMenu);
  MENUclear(&SubMenu);
  for (int i = 0; i < MENU_ENTRIES; ++i) {
    MainMenu.object[i] = 300 + i;
    MainMenu.enable[i] = static_cast<uint32_t>(i & 1);
    MainMenu.flags[i] = MENUF_DEFINED | static_cast<uint32_t>(i);
  }
  for (int k = 0; k < 5; ++k) MainMenu.linked[k] = 40 + k;
  MainMenu.linkedCount = 5;
  const int32_t rect[4] = {10, 20, 110, 220};
  std::memcpy(MainMenu.rect, rect, sizeof rect);
  const MenuRec saved = MainMenu;
  SubMenu.object[0] = 9;
  StateCapture(0);
  EXPECT_EQ(GameState.menuObject[31], 331);
  EXPECT_EQ(GameState.menuLinkedCount, 5u);
  EXPECT_EQ(GameState.menuRect[3], 220);

  MENUclear(&MainMenu);
  MainMenu.pressed = 3;
  MainMenu.started = 1;
  SubMenu.object[0] = 8;
  ASSERT_EQ(StateRestore(&GameState), 1);
  EXPECT_EQ(std::memcmp(&MainMenu, &saved, MENU_SAVED_BYTES), 0);
  EXPECT_EQ(MainMenu.pressed, 3);
  EXPECT_EQ(MainMenu.started, 1);
  EXPECT_EQ(SubMenu.object[0], 8);
}

}  // namespace
