// The two face slots of a message window: words 70-139 of its record, the
// field of slot 0 at the even word and of slot 1 at the odd word after it.
#pragma once
#include <cstdint>

#include "text/msgwin.h"

enum FaceField : int {
  FACE_LINE_X = 70,
  FACE_LINE_Y = 72,
  FACE_CELL_W = 74,
  FACE_CELL_H = 76,
  FACE_CELLS_PER_ROW = 78,
  FACE_ANCHOR_X = 80,
  FACE_ANCHOR_Y = 82,
  FACE_TEXT_COLOUR = 84,
  FACE_STYLE = 86,
  FACE_SIZE = 88,  // four values, every second word
  FACE_RUBY_COLOUR = 96,
  FACE_RUBY_STYLE = 98,
  FACE_RUBY_SIZE = 100,  // four values, every second word
  PLATE_FLAGS = 108,
  PLATE_X = 110,
  PLATE_Y = 112,
  PLATE_W = 114,
  PLATE_H = 116,
  NAME_COLOUR = 118,
  NAME_STYLE = 120,
  NAME_FONT_W = 122,
  NAME_FONT_H = 124,
  NAME_PITCH = 126,
  NAME_LINE_HEIGHT = 128,
  NAME_SHADOW = 130,  // byte 0 colour, 1 first offset, 2 last offset, signed
  FACE_SHEET_SURF = 132,
  FACE_OBJECT = 134,
  FACE_LOADED_FILE = 136,
  FACE_CURRENT = 138,
};

// Field `field` of face slot s (0 or 1).
inline int32_t& FaceSlotWord(MsgWinRec* w, int field, int s) { return w->faceSlots[field - 70 + (s & 1)]; }
inline int32_t FaceSlotWord(const MsgWinRec* w, int field, int s) { return w->faceSlots[field - 70 + (s & 1)]; }
