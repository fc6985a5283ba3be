// The main menu's words in the state block.
#include <algorithm>
#include <cstring>

#include "adv/menus.h"
#include "adv/stateblock.h"

// Copies the main menu's tables between MainMenu and the state block. The copies take their length
// from the block's fields, so these checks stop a size change on one side from overrunning the
// other.
static_assert(sizeof(StateBlock::menuObject) == sizeof(MenuRec::object));
static_assert(sizeof(StateBlock::menuLinked) == sizeof(MenuRec::linked));
static_assert(sizeof(StateBlock::menuRect) == sizeof(MenuRec::rect));

void MENUstateCapture(StateBlock* b) {
  std::memcpy(b->menuObject, MainMenu.object, sizeof b->menuObject);
  std::memcpy(b->menuEnable, MainMenu.enable, sizeof b->menuEnable);
  std::memcpy(b->menuLinked, MainMenu.linked, sizeof b->menuLinked);
  // Clamped while still signed; a count of -1 would otherwise turn into a huge unsigned number.
  b->menuLinkedCount = static_cast<uint32_t>(std::clamp(MainMenu.linkedCount, 0, MENU_LINK_ROOM));
  std::memcpy(b->menuFlags, MainMenu.flags, sizeof b->menuFlags);
  std::memcpy(b->menuRect, MainMenu.rect, sizeof b->menuRect);
}

void MENUstateRestore(const StateBlock* b) {
  std::memcpy(MainMenu.object, b->menuObject, sizeof b->menuObject);
  std::memcpy(MainMenu.enable, b->menuEnable, sizeof b->menuEnable);
  std::memcpy(MainMenu.linked, b->menuLinked, sizeof b->menuLinked);
  // The minimum is taken unsigned, so a stored count with its top bit set becomes 32, not a
  // negative number.
  MainMenu.linkedCount = static_cast<int32_t>(std::min<uint32_t>(b->menuLinkedCount, MENU_LINK_ROOM));
  std::memcpy(MainMenu.flags, b->menuFlags, sizeof b->menuFlags);
  std::memcpy(MainMenu.rect, b->menuRect, sizeof b->menuRect);
}
