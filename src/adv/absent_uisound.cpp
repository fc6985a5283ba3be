// The interface sounds of the menus are not played yet (see
// common/pending.h): the sound effects are not built, so there is nothing
// to play them on.
#include "adv/menu.h"

void UIplayInterfaceSound(const char*, int) {}
