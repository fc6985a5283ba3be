// The message-key settings that the hot keys read: which actions hold, toggle
// and stop skipping and auto mode, which groups are in force, and whether the
// message layer is hidden. The message commands change them.
#pragma once
#include <cstdint>

struct MsgKeyMaskSet {
  uint32_t k0, o0;  // hold-to-skip actions and their option word
  uint32_t k1, o1;  // skip toggles
  uint32_t k2, o2;
  uint32_t k3, o3;
  uint32_t ks;      // stop skip
  uint32_t ka;      // auto toggle
  uint32_t kx;      // stop auto
  uint32_t kShow;   // show the rest of the text at once (repeat word)
  uint32_t kPage;   // end a page wait (repeat word)
};

extern MsgKeyMaskSet MsgKeyMasks;
extern int32_t MsgKeyEnable;  // groups in force, 0xCF by default
// The cursor-hide word: byte 0 hides the mouse cursor, byte 1 the wait
// cursor, byte 2 stops skip and auto from starting and makes page waits act
// as while hidden, byte 3 is read by the simple menus. MsgHidden: 0 while the
// message windows are shown, else the request value that hid them.
extern uint32_t CurHideWord;
extern int32_t MsgHidden;

constexpr MsgKeyMaskSet MSGKEY_DEFAULTS = {0x400000, 0x110000, 0x8000, 0x110000, 0, 0x120000,
                                           0,        0x140000, 0xA03F, 0x2000,   0xA03F,   0xA010,
                                           0xA010};
constexpr int32_t MSGKEY_ENABLE_DEFAULT = 0xCF;

// Groups of MsgKeyEnable.
enum MsgKeyGroups : int32_t {
  MSGKEY_SHOW_AT_ONCE = 0x1,
  MSGKEY_PAGE_WAIT = 0x2,
  MSGKEY_SKIP_KEYS = 0x4,   // hold-to-skip and skip toggles
  MSGKEY_STOP_SKIP = 0x8,
  MSGKEY_AUTO_KEY = 0x40,
  MSGKEY_STOP_AUTO = 0x80,
};

// 1 while the message layer is shown (neither hide bits nor hide flag).
int MsgLayerShown();
