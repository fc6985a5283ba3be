// Face escapes: \FaceInit( sets a window's face slot, \FaceConv( a name-line
// setting, \Face( shows a speaker's face from its sheet with the name plate
// and takes the speaker's colours and type settings, \FaceMode( and
// \PageKind( set the page words that choose faces and name lines.
#include <cstdio>

#include "adv/history.h"
#include "adv/pageindex.h"
#include "gfx/imgload.h"
#include "gfx/surface.h"
#include "script/args.h"
#include "script/cobj.h"
#include "script/interp.h"
#include "sound/voice.h"
#include "text/faceslot.h"
#include "text/msgwin.h"
#include "text/nameplate.h"
#include "text/speaker.h"
#include "text/speakeresc.h"
#include "text/text.h"
#include "text/txtout.h"

namespace {

// Stores the settings of a window's two face slots and, when a face is asked for, points the
// slot's object at one cell of the character's sheet, draws the name plate and makes the speaker's
// settings the window's defaults. Slot 0 serves character 0 and slot 1 the others; for character 0
// the expression number is itself the speaker's id. ShowsFaces must hold before ShowCell runs,
// because ShowCell uses the object and divides by the cells per row unchecked. When a cell is not
// on the character's sheet, escFace falls back to slot 0.
constexpr int kFaceValues = 33;
constexpr int32_t kFacePriority = 16;

// The word each \FaceInit( value goes to, in operand order.
constexpr int kFaceInitOrder[kFaceValues] = {
    FACE_SHEET_SURF,      FACE_OBJECT,          FACE_CELL_W,          FACE_CELL_H,      FACE_CELLS_PER_ROW,
    FACE_ANCHOR_X,        FACE_ANCHOR_Y,        FACE_LINE_X,          FACE_LINE_Y,      FACE_TEXT_COLOUR,
    FACE_STYLE,           FACE_SIZE,            FACE_SIZE + 2,        FACE_SIZE + 4,    FACE_SIZE + 6,
    FACE_RUBY_COLOUR,     FACE_RUBY_STYLE,      FACE_RUBY_SIZE,       FACE_RUBY_SIZE + 2, FACE_RUBY_SIZE + 4,
    FACE_RUBY_SIZE + 6,   PLATE_FLAGS,          PLATE_X,              PLATE_Y,          PLATE_W,
    PLATE_H,              NAME_COLOUR,          NAME_STYLE,           NAME_FONT_W,      NAME_FONT_H,
    NAME_PITCH,           NAME_LINE_HEIGHT,     NAME_SHADOW,
};

// Guards every index into the character tables of voice.h in this code.
bool Known(int32_t character) { return character >= 0 && character < VOICE_CHARACTERS; }

// The plate of slot s cleared to the window cell's key.
void ClearPlate(MsgWinRec* w, int s, int f) {
  CObj* cell = CObjGet(CurrentMsgWinCell);
  if (!cell) return;
  const SurfRect p = MsgPlateRect(w, cell, s, f);
  if (p.left < p.right && p.top < p.bottom) DXGLfillRect(cell->source, &p, cell->colourKey);
  cell->changed = 1;
}

// The face object takes the cell of `expression` on the slot's sheet
// (loaded when another character's); 1 when that cell lies on the sheet.
int ShowCell(MsgWinRec* w, int s, int32_t character, int32_t expression) {
  const int32_t sheet = FaceSlotWord(w, FACE_SHEET_SURF, s);
  CObj* face = CObjGet(FaceSlotWord(w, FACE_OBJECT, s));
  int32_t& loaded = FaceSlotWord(w, FACE_LOADED_FILE, s);
  // The slot remembers whose sheet it holds, so a new expression of the same character loads
  // nothing.
  if (loaded != character) {
    char file[32];
    std::snprintf(file, sizeof file, "face%02d.FBX", static_cast<int>(character));
    DXGLloadSurf(sheet, file, 0, kFacePriority);
    loaded = character;
  }
  const int32_t perRow = FaceSlotWord(w, FACE_CELLS_PER_ROW, s);
  const int32_t cw = FaceSlotWord(w, FACE_CELL_W, s), ch = FaceSlotWord(w, FACE_CELL_H, s);
  // Cells are numbered along the rows: expression 7 with 4 cells of 96 x 96 per row is column 3,
  // row 1, so left 288 and top 96. The products are 64-bit so that a large expression cannot
  // overflow them.
  const int64_t left = int64_t{expression % perRow} * cw, top = int64_t{expression / perRow} * ch;
  face->srcX = static_cast<int32_t>(left), face->srcY = static_cast<int32_t>(top);
  face->srcW = cw, face->srcH = ch;
  face->anchorX = FaceSlotWord(w, FACE_ANCHOR_X, s);
  face->anchorY = FaceSlotWord(w, FACE_ANCHOR_Y, s);
  face->changed = 1;
  FaceSlotWord(w, FACE_CURRENT, s) = expression;
  // By now the object already points at the new cell, even when the result is 0; the caller has to
  // deal with that.
  const SurfRec* sr = DXGLsurf(sheet);
  if (!sr) return 0;
  const int64_t right = left + cw, bottom = top + ch;
  return left >= 0 && top >= 0 && left < sr->width && top < sr->height && right >= 1 && bottom >= 1 &&
         right <= sr->width && bottom <= sr->height;
}

bool ShowsFaces(const MsgWinRec* w, int s) {
  // The order matters: the object number is tested before CObjGet gets it. Bit 7 of the mode for
  // the current PageKind turns faces off.
  return FaceSlotWord(w, FACE_SHEET_SURF, s) >= 0 && FaceSlotWord(w, FACE_OBJECT, s) >= 0 &&
         CObjGet(FaceSlotWord(w, FACE_OBJECT, s)) && FaceSlotWord(w, FACE_CELLS_PER_ROW, s) >= 1 &&
         !(TxtFaceMode(PageKind) & 0x80);
}

int32_t SpeakerColour(int32_t slotColour, int32_t id) {
  // The slot's colour wins over the character's; if neither is set, the negative slot value is
  // returned and becomes the default.
  if (slotColour >= 0) return slotColour;
  return Known(id) && chrTextColour[id] >= 0 ? chrTextColour[id] : slotColour;
}

// The speaker's colours and type settings become the window's defaults.
void ApplySpeaker(MsgWinRec* w, int s, int32_t id) {
  w->originX = FaceSlotWord(w, FACE_LINE_X, s);
  w->originY = FaceSlotWord(w, FACE_LINE_Y, s);
  const int32_t shadow = Known(id) ? chrShadowColour[id] : -1;
  w->defText.textColour = SpeakerColour(FaceSlotWord(w, FACE_TEXT_COLOUR, s), id);
  // The shadow goes to the current set as well as the default, unlike the text colour, which
  // changes the default alone.
  if (shadow >= 0) w->defText.shadowColour = w->curText.shadowColour = shadow;
  // Styles may be negative, so just values below -99 leave the window's style alone; for the sizes
  // below, any negative value does.
  if (FaceSlotWord(w, FACE_STYLE, s) >= -99) w->defStyle = FaceSlotWord(w, FACE_STYLE, s);
  int32_t* const sizes[4] = {&w->defFontWidth, &w->defFontHeight, &w->defPitch, &w->defLineHeight};
  for (int i = 0; i < 4; ++i)
    if (FaceSlotWord(w, FACE_SIZE + 2 * i, s) >= 0) *sizes[i] = FaceSlotWord(w, FACE_SIZE + 2 * i, s);
  w->defRuby.textColour = SpeakerColour(FaceSlotWord(w, FACE_RUBY_COLOUR, s), id);
  if (shadow >= 0) w->defRuby.shadowColour = w->curRuby.shadowColour = shadow;
  if (FaceSlotWord(w, FACE_RUBY_STYLE, s) >= -99) w->defRubyStyle = FaceSlotWord(w, FACE_RUBY_STYLE, s);
  int32_t* const ruby[4] = {&w->defRubyFontWidth, &w->defRubyFontHeight, &w->defRubyPitch, &w->defRubyLineHeight};
  for (int i = 0; i < 4; ++i)
    if (FaceSlotWord(w, FACE_RUBY_SIZE + 2 * i, s) >= 0) *ruby[i] = FaceSlotWord(w, FACE_RUBY_SIZE + 2 * i, s);
}

}  // namespace

void escFaceInit(VMargs* a) {
  int32_t slot = 0, v[kFaceValues];
  VMgetInt(a, &slot);
  // Preset to -1, which the colour, size, sheet and object words treat as not set.
  for (int32_t& x : v) x = -1, VMgetInt(a, &x);
  MsgTextPrologue();
  MsgWinRec* w = CurrentMsgWin;
  const int s = slot == 0 ? 0 : 1;
  for (int i = 0; i < kFaceValues; ++i) FaceSlotWord(w, kFaceInitOrder[i], s) = v[i];
  // Forgetting the loaded character makes the next \Face( load its sheet again, as the slot may
  // now name another surface.
  FaceSlotWord(w, FACE_LOADED_FILE, s) = -1;
  FaceSlotWord(w, FACE_CURRENT, s) = -1;
}

void escFaceConv(VMargs* a) {
  int32_t n = 0, v[6] = {};
  VMgetInt(a, &n);
  for (int32_t& x : v) VMgetInt(a, &x);
  MsgTextPrologue();
  if (n < 0 || n > 1) return;
  NamePlateSettings[n] = NamePlateEntry{v[0], v[1], v[2], v[3], v[4], v[5]};
}

void escFaceMode(VMargs* a) {
  int32_t kind = 0, value = 0;
  VMgetInt(VMgetInt(a, &kind), &value);
  MsgChooseWindow();
  // A kind outside the table is ignored.
  if (kind >= 0 && kind < FACE_MODE_KINDS) FaceModeTable[kind] = value;
}

void escPageKind(VMargs* a) {
  int32_t kind = 0;
  VMgetInt(a, &kind);
  MsgTextPrologue();
  PageKind = kind;
}

void escFace(VMargs* a) {
  int32_t character = 0, expression = 0;
  VMgetInt(VMgetInt(a, &character), &expression);
  MsgTextPrologue();
  if (!Known(character) || expression < 0) return;
  MsgWinRec* w = CurrentMsgWin;
  const int f = TxtDrawScale(CObjGet(CurrentMsgWinCell));
  int s = character == 0 ? 0 : 1;
  // A nonzero guard skips the face and the clearing of the plate; the speaker's settings below
  // still apply.
  if (!VMreplayGuard()) {
    // Runs at most twice, since slot 0 leaves the loop on either outcome.
    for (;;) {
      if (PageNameFlags) ClearPlate(w, s, f);
      if (!ShowsFaces(w, s)) break;
      if (ShowCell(w, s, character, expression)) break;
      if (s == 0) {
        // Withdraws the mark ShowCell set, because slot 0 has no further sheet to fall back on.
        CObjGet(FaceSlotWord(w, FACE_OBJECT, 0))->changed = 0;
        break;
      }
      // Not on the character's sheet: its default face on sheet 0.
      expression = character, character = 0, s = 0;
    }
  }
  // After the fallback the id is still the speaker's: character 0 with expression 5 gives 5.
  const int32_t id = character ? character : expression;
  const int32_t plateFlags = FaceSlotWord(w, PLATE_FLAGS, s);
  // Both the slot and the character must ask for a plate. The id is tested again because an
  // expression given with character 0 may exceed the tables, as 200 does.
  if (Known(id) && (plateFlags & 0x80) && (namePlate[id] & 0x80)) {
    // A plate on a fresh page (not a continuation) starts it with the
    // smoothing setting, as a message end does.
    if (OpenPageKey != -1 && !(PageOpenFlags() & PAGE_CONTINUES)) SmoothOffNow = SmoothOffSetting;
    // The low part tells the slot, 16 or 17; if bits 0x40 and 0x20 are both set, 0x40 wins.
    int32_t flags = 16 + s;
    if (plateFlags & 0x40) flags += 0x1000000;
    else if (plateFlags & 0x20) flags += 0x2000000;
    // The low four bits choose the name entry: 0x83 draws entry 3.
    TxtDrawName(NAME_KIND_PLATE, namePlate[id] & 0xF, id, flags, 0, 0, 0, 0, 0, 0, 0, 0);
  }
  ApplySpeaker(w, s, id);
  if (PageNameFlags) {
    // Records the face after any fallback, so character 5 with a missing expression 40 is kept as
    // 0 and 5.
    LastFace = LastFaceRec{character, expression};
    PageNameFlags |= 0x22;
  }
}
