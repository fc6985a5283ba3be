// Speakers in message windows: the name plate's layout, the name line of a
// page, faces from their sheets, names and voices.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

#include "support/text_fixtures.h"
#include "adv/gblsave.h"
#include "adv/history.h"
#include "adv/pageindex.h"
#include "gfx/imgcache.h"
#include "gfx/imgload.h"
#include "gfx/surface.h"
#include "input/modeword.h"
#include "platform/font.h"
#include "script/args.h"
#include "script/cobj.h"
#include "script/vm.h"
#include "sound/channel.h"
#include "sound/snd.h"
#include "sound/sound.h"
#include "sound/voice.h"
#include "support/fs_fixtures.h"
#include "support/pic_bmp.h"
#include "support/wav_fixtures.h"
#include "text/faceslot.h"
#include "text/font.h"
#include "text/msgflow.h"
#include "text/msgsettings.h"
#include "text/msgwin.h"
#include "text/nameplate.h"
#include "text/speaker.h"
#include "text/speakeresc.h"
#include "text/text.h"
#include "text/txtout.h"

namespace {

const PFontFakeFace kFake[] = {{{"Fake", nullptr, nullptr, nullptr}, 1000, 800, 200, 500, 1000}};

void Esc(void (*handler)(VMargs*), const std::vector<int32_t>& ops) {
  VM.opTop = 0;
  for (int32_t v : ops) VMpushInt(nullptr, v);
  VMargs a = VMtakeArgs(static_cast<int>(ops.size()), 0, 0);
  VM.resultFlags = 0;
  handler(&a);
}

// Shift-JIS texts: kanji and kana, two bytes each.
constexpr const char* kOne = "\x8A\xBF";
constexpr const char* kTwo = "\x8A\xBF\x8E\x9A";
constexpr const char* kThree = "\x8A\xBF\x8E\x9A\x8E\x9A";
constexpr const char* kKana3 = "\x82\xA9\x82\xF1\x82\xB6";
constexpr const char* kKana4 = "\x82\xA9\x82\xF1\x82\xB6\x82\xA9";
constexpr const char* kKana5 = "\x82\xA9\x82\xF1\x82\xB6\x82\xA9\x82\xF1";

void SetName(int character, int entry, const char* text) {
  std::memset(SpeakerNames[character][entry], 0, VOICE_NAME_BYTES);
  std::memcpy(SpeakerNames[character][entry], text, std::min<size_t>(std::strlen(text), VOICE_NAME_BYTES));
}

class Speakers : public ::testing::Test {
 protected:
  void SetUp() override {
    PLATfontUseFake(kFake, 1);
    FontBuildTable();
    const TextScene scene = TextSceneMake(300, 200, 0);
    task = scene.task, cell = scene.cell, w = scene.win;
    cell->colourKey = 0x00FF00;
    CurrentMsgWin = w, CurrentMsgWinCell = 60;
    w->style = 18, w->fontWidth = 12, w->fontHeight = 24, w->pitch = 24, w->lineHeight = 28;
    w->rubyStyle = 9, w->rubyFontWidth = 6, w->rubyFontHeight = 12, w->rubyPitch = 12, w->rubyLineHeight = 12;
    w->defText = w->curText = TextAttr{1, -1, 2, -1, -1, -1, 0};
    w->defRuby = w->curRuby = TextAttr{3, -1, 4, -1, -1, -1, 0};
    for (int s : {0, 1}) {
      FaceSlotWord(w, NAME_FONT_W, s) = 10, FaceSlotWord(w, NAME_FONT_H, s) = 20;
      FaceSlotWord(w, NAME_PITCH, s) = 20, FaceSlotWord(w, NAME_LINE_HEIGHT, s) = 24;
      FaceSlotWord(w, NAME_STYLE, s) = 15, FaceSlotWord(w, NAME_COLOUR, s) = -1;
    }
    std::memset(SpeakerNames, 0, sizeof SpeakerNames);
    LastFace = {};
    PageNameFlags = 0, PageKind = 0;
    std::memset(FaceModeTable, 0, sizeof FaceModeTable);
    SmoothOffNow = SmoothOffSetting = 0;
    MsgTextRects = PageTextRects = {};
  }
  void TearDown() override {
    SmoothOffNow = SmoothOffSetting = 0;
    CObjFree(60);
    CObjFree(COBJ_SYSTEM);
    VM.curTask = nullptr;
    DXGLreleaseSurfNo(60);
    FontShutdown();
    PLATfontUseFake(nullptr, 0);
  }
  // Extents that any drawing moves: starts at the top right, ends at 0.
  static void OpenRects() { MsgTextRects = TextRects{INT_MAX, INT_MAX, 0, 0, INT_MAX, INT_MAX, 0, 0}; }
  CObj* task = nullptr;
  CObj* cell = nullptr;
  MsgWinRec* w = nullptr;
};

}  // namespace

TEST(NameLayout, SpreadCentredAndPlateCases) {
  constexpr int32_t centre = 0x1000000, fill = 0x2000000;
  struct Case {
    const char* name;
    const char* reading;
    int f;
    int32_t W, flags;
    NameLayout want;
  } cases[] = {
      {kTwo, kKana5, 1, 0, 0, {0, 36, 0, 12}},     // two under five: spread, ((60 - 24) * 2) / 2
      {kOne, kKana3, 1, 0, 0, {6, 0, 0, 12}},      // one under three: centred, advance 0
      {"ab", kKana3, 1, 0, 0, {6, 24, 0, 12}},     // two single bytes: centred whole
      {kThree, "ab", 1, 0, 0, {0, 24, 30, 12}},    // and the reverse
      {kThree, kOne, 1, 0, 0, {0, 24, 30, 0}},     // one reading over three
      {kTwo, kKana4, 1, 0, 0, {0, 24, 0, 12}},     // equal widths: the reading spread over the name
      {kOne, kKana3, 2, 0, 0, {12, 0, 0, 12}},     // f = 2: (72 - 48) / 2
      {kTwo, kOne, 1, 100, centre, {26, 24, 44, 0}},  // centred in the plate
      {kTwo, kOne, 1, 100, fill, {0, 24, 44, 0}},     // the name fills the plate
      {kTwo, kOne, 1, 20, fill, {0, 24, 18, 0}},      // too narrow a plate to fill
      {kOne, kKana5, 1, 100, fill, {38, 0, 0, 12}},   // the reading fills it
  };
  for (const Case& c : cases) {
    const NameLayout l = TxtNameLayout(c.name, c.reading, 24, 12, c.W, c.f, c.flags);
    EXPECT_EQ(l.nameOffset, c.want.nameOffset) << c.name << " / " << c.reading << " f" << c.f;
    EXPECT_EQ(l.nameAdvance, c.want.nameAdvance) << c.name << " / " << c.reading;
    EXPECT_EQ(l.readOffset, c.want.readOffset) << c.name << " / " << c.reading;
    EXPECT_EQ(l.readAdvance, c.want.readAdvance) << c.name << " / " << c.reading;
  }
}

TEST_F(Speakers, DrawNameGivesTheRecordBackButThePen) {
  SetName(5, 2, kTwo);
  SetName(5, 3, kKana3);
  w->cursorX = 40, w->cursorY = 60, w->column = 3, w->line = 1;
  const MsgWinRec before = *w;
  // Slot 2: the name alone, with the sizes of face slot 0's plate.
  OpenRects();
  TxtDrawName(NAME_KIND_LINE, 2, 5, 0, 8, 4, 18, 1, 2, 0, 0, 0);
  EXPECT_EQ(std::memcmp(&before, w, sizeof before), 0);
  EXPECT_EQ(MsgTextRects.left, 48);
  EXPECT_EQ(MsgTextRects.startY, 64);
  EXPECT_EQ(MsgTextRects.right, 48 + 2 * 20);
  EXPECT_EQ(MsgTextRects.bottom, 64 + 24);
  EXPECT_EQ(cell->changed, 1);
  // Slot 3: the same name with its reading above it, one style row higher.
  OpenRects();
  TxtDrawName(NAME_KIND_LINE, 3, 5, 0, 8, 4, 18, 1, 2, 0, 0, 0);
  EXPECT_EQ(std::memcmp(&before, w, sizeof before), 0);
  EXPECT_EQ(MsgTextRects.startY, 64 - StyleSizeTable[9][0]);
  // keepPen keeps where the name ended; dx and dy move the pen.
  TxtDrawName(NAME_KIND_LINE, 2, 5, 0, 8, 4, 18, 1, 2, 1, 3, 5);
  EXPECT_EQ(w->cursorX, 48 + 2 * 20 + 3);
  EXPECT_EQ(w->cursorY, 64 + 5);
  MsgWinRec moved = *w;
  moved.cursorX = before.cursorX, moved.cursorY = before.cursorY;
  EXPECT_EQ(std::memcmp(&before, &moved, sizeof before), 0);
}

TEST_F(Speakers, DrawNameInAPlateAtTwiceTheSize) {
  SetName(7, 0, kOne);
  cell->effectKind = 18;  // smoothed: f = 2
  FaceSlotWord(w, PLATE_X, 1) = 10, FaceSlotWord(w, PLATE_Y, 1) = 5, FaceSlotWord(w, PLATE_W, 1) = 60;
  OpenRects();
  TxtDrawName(NAME_KIND_PLATE, 0, 7, 16 + 1 + 0x1000000, 0, 0, 0, 0, 0, 0, 0, 0);
  // One character of pitch 20 centred in 60: (120 - 40) / 2 from 20.
  EXPECT_EQ(MsgTextRects.left, (20 + 40) / 2);
  EXPECT_EQ(MsgTextRects.startY, 5);
  // Nothing for an empty name, a character out of range or a bad slot.
  for (int32_t character : {3, 128, -1}) {
    OpenRects();
    TxtDrawName(NAME_KIND_PLATE, 0, character, 17, 0, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(MsgTextRects.left, INT_MAX) << character;
  }
  OpenRects();
  TxtDrawName(NAME_KIND_PLATE, 8, 7, 17, 0, 0, 0, 0, 0, 0, 0, 0);
  EXPECT_EQ(MsgTextRects.left, INT_MAX);
}

// Name sizes left below 1, as \FaceInit( leaves them by default or a slot
// never set holds them, come from the name style's row like a message
// window's missing sizes; sizes of 1 or more are taken as they stand.
TEST_F(Speakers, NameSizesBelowOneComeFromTheStyleRow) {
  SetName(7, 0, kTwo);
  struct Case {
    const char* what;
    int32_t fontW, fontH, pitch, lineHeight;
    int32_t flags, style;  // plate of slot 1 in style 15, or the name line in the caller's style
    int32_t width, height;
  } cases[] = {
      {"\\FaceInit( defaults", -1, -1, -1, -1, 17, 0, 2 * 20, 20},  // row 15: 20 high, 10 wide
      {"a slot never set", 0, 0, 0, 0, 0, 18, 2 * 24, 24},            // row 18: 24 high, 12 wide
      {"explicit sizes", 10, 20, 22, 24, 17, 0, 2 * 22, 24},
      {"pitch given, line height left", -1, -1, 22, -1, 17, 0, 2 * 22, 20},
  };
  for (const Case& c : cases) {
    std::vector<int32_t> ops(22, -1);
    ops[0] = 1;
    for (int32_t v : {0x80, 10, 5, 100, 30, -1, 15, c.fontW, c.fontH, c.pitch, c.lineHeight, -1}) ops.push_back(v);
    Esc(escFaceInit, ops);
    ops[0] = 0;
    Esc(escFaceInit, ops);
    w->cursorX = 40, w->cursorY = 60;
    const MsgWinRec before = *w;
    OpenRects();
    TxtDrawName(NAME_KIND_PLATE, 0, 7, c.flags, 0, 0, c.style, 1, 2, 0, 0, 0);
    const int32_t x0 = c.flags ? 10 : 40, y0 = c.flags ? 5 : 60;
    EXPECT_EQ(MsgTextRects.left, x0) << c.what;
    EXPECT_EQ(MsgTextRects.right, x0 + c.width) << c.what;  // the two characters side by side
    EXPECT_EQ(MsgTextRects.startY, y0) << c.what;
    EXPECT_EQ(MsgTextRects.bottom, y0 + c.height) << c.what;
    EXPECT_EQ(std::memcmp(&before, w, sizeof before), 0) << c.what;  // the window's own sizes come back
  }
}

TEST_F(Speakers, NameLineOncePerPageAtBreakAndEnd) {
  SetName(4, 2, kTwo);
  LastFace = {4, 1};
  NamePlateSettings[1] = {2, 3, 2, 11, 30, 40};
  w->originX = 5, w->originY = 6, w->lineHeight = 28;
  FaceModeTable[2] = (1 << 17) | (1 << 16);
  PageKind = 2;
  PageNameFlags = 0x21;
  w->cursorX = 100, w->cursorY = 10;
  OpenRects();
  Esc(escNewLine, {});
  EXPECT_EQ(MsgTextRects.left, 5 + 2);  // at the origin, moved by the entry's x
  EXPECT_EQ(NameIndent.x, 30);
  EXPECT_EQ(NameIndent.y, 40);
  EXPECT_EQ(w->cursorX, 5 + 30);
  EXPECT_EQ(w->cursorY, 10 + 28 + 40);
  EXPECT_EQ(PageNameFlags, 0x61);
  // Once drawn, the next break is a plain one.
  Esc(escNewLine, {});
  EXPECT_EQ(w->cursorY, 10 + 28 + 40 + 28);
  EXPECT_EQ(w->cursorX, w->lineStartX);

  // At the message end the pen starts below the name line.
  PageNameFlags = 0x20;
  Esc(escEnd, {});
  EXPECT_EQ(w->lineStartX, 5 + 30);
  EXPECT_EQ(w->cursorX, 5 + 30);
  EXPECT_EQ(w->cursorY, 6 + 40);
  EXPECT_EQ(PageNameFlags, 0x60);
  EXPECT_EQ(MsgTextRects.left, 5 + 30);  // extents reset to the pen after the name

  // An empty name draws nothing but still shifts x and marks the line done.
  LastFace = {9, 0};
  PageNameFlags = 0x20;
  NameIndent = {};
  w->cursorX = 0, w->cursorY = 10, w->lineHeight = 28;
  Esc(escNewLine, {});
  EXPECT_EQ(w->cursorX, 5 + 30);
  EXPECT_EQ(w->cursorY, 10 + 28);
  EXPECT_EQ(NameIndent.y, 0);
  EXPECT_EQ(PageNameFlags, 0x60);

  // A kind with bit 23 wants no name line.
  LastFace = {4, 1};
  FaceModeTable[2] |= 1 << 23;
  PageNameFlags = 0x20;
  Esc(escNewLine, {});
  EXPECT_EQ(PageNameFlags, 0x20);
}

namespace {

// Face sheets 16 x 16 of 8 x 8 cells: face00 and face03 in Graph.
class Faces : public Speakers {
 protected:
  void SetUp() override {
    Speakers::SetUp();
    for (const char* n : {"Graph/face00.FBX", "Graph/face03.FBX"}) {
      PicBmpDesc d{16, 16, 24, {}, std::vector<uint8_t>(16 * 16 * 3, 0x40)};
      game_.Write(n, FbxImage(PicBmpEncode(d), "BMP"));
    }
    DXGLinitCache(0, 0, 0, 0, 0);
    for (int s : {0, 1}) {
      std::vector<int32_t> ops = {s, 70 + s, 80 + s, 8, 8, 2, 1, 2, 30, 40, -1, -1, -1, -1, -1, -1, -1,
                                  -1, -1, -1, -1, -1, 0x80, 100, 4, 60, 20, -1, 15, 10, 20, 20, 24, -1};
      Esc(escFaceInit, ops);
      CObjAlloc(80 + s);
    }
  }
  void TearDown() override {
    CObjFree(80), CObjFree(81);
    DXGLreleaseSurfNo(70), DXGLreleaseSurfNo(71);
    Speakers::TearDown();
  }
  FsProgramFolder game_;
};

}  // namespace

TEST_F(Faces, FaceInitStoresValuesByField) {
  EXPECT_EQ(FaceSlotWord(w, FACE_SHEET_SURF, 1), 71);
  EXPECT_EQ(FaceSlotWord(w, FACE_OBJECT, 1), 81);
  EXPECT_EQ(FaceSlotWord(w, FACE_CELLS_PER_ROW, 1), 2);
  EXPECT_EQ(FaceSlotWord(w, FACE_ANCHOR_Y, 1), 2);
  EXPECT_EQ(FaceSlotWord(w, FACE_LINE_X, 1), 30);
  EXPECT_EQ(FaceSlotWord(w, PLATE_FLAGS, 1), 0x80);
  EXPECT_EQ(FaceSlotWord(w, PLATE_H, 1), 20);
  EXPECT_EQ(FaceSlotWord(w, NAME_STYLE, 1), 15);
  EXPECT_EQ(FaceSlotWord(w, NAME_SHADOW, 1), -1);
  EXPECT_EQ(FaceSlotWord(w, FACE_LOADED_FILE, 1), -1);
  EXPECT_EQ(w->faceSlots[FACE_SHEET_SURF - 70], 70);  // slot 0 on the even word
  EXPECT_EQ(w->faceSlots[FACE_SHEET_SURF - 70 + 1], 71);
}

TEST_F(Faces, FaceShowsItsCellOrFallsBackToSheetZero) {
  PageNameFlags = 1;
  chrTextColour[3] = 9;
  chrShadowColour[3] = 6;
  Esc(escFace, {3, 2});  // cell 2 of character 3: second row
  const CObj* face = CObjGet(81);
  EXPECT_EQ(face->srcX, 0);
  EXPECT_EQ(face->srcY, 8);
  EXPECT_EQ(face->srcW, 8);
  EXPECT_EQ(face->anchorX, 1);
  EXPECT_EQ(face->changed, 1);
  EXPECT_EQ(FaceSlotWord(w, FACE_LOADED_FILE, 1), 3);
  EXPECT_EQ(FaceSlotWord(w, FACE_CURRENT, 1), 2);
  EXPECT_EQ(w->originX, 30);
  EXPECT_EQ(w->defText.textColour, 9);
  EXPECT_EQ(w->curText.shadowColour, 6);
  EXPECT_EQ(LastFace.character, 3);
  EXPECT_EQ(LastFace.expression, 2);
  EXPECT_EQ(PageNameFlags, 0x23);

  // Cell 5 lies outside character 3's sheet: cell 3 of sheet 0 instead.
  CObjGet(80)->changed = 0;
  Esc(escFace, {3, 5});
  const CObj* zero = CObjGet(80);
  EXPECT_EQ(zero->srcX, 8);
  EXPECT_EQ(zero->srcY, 8);
  EXPECT_EQ(zero->changed, 1);
  EXPECT_EQ(LastFace.character, 0);
  EXPECT_EQ(LastFace.expression, 3);
  EXPECT_EQ(FaceSlotWord(w, FACE_LOADED_FILE, 0), 0);

  // Cell 7 of character 0 is off its sheet too: the rectangle is given, not
  // shown, and the speaker settings of character 7 still apply.
  chrTextColour[7] = 12;
  Esc(escFace, {0, 7});
  EXPECT_EQ(zero->srcY, 24);
  EXPECT_EQ(zero->changed, 0);
  EXPECT_EQ(w->defText.textColour, 12);
}

TEST_F(Faces, RepeatsReloadNothingAndFaceModeHidesPictures) {
  Esc(escFace, {3, 0});
  DXGLfillRect(71, nullptr, 0x999999);  // a load would bring the file's pixels back
  Esc(escFace, {3, 1});
  EXPECT_EQ(DXGLlockSurfNo(71, 1)[0], 0x99);
  DXGLlockSurfNo(71, 0);
  EXPECT_EQ(CObjGet(81)->srcX, 8);
  // A page kind whose face mode has bit 7: settings only.
  Esc(escFaceMode, {4, 0x80});
  Esc(escPageKind, {4});
  chrTextColour[3] = 21;
  Esc(escFace, {3, 3});
  EXPECT_EQ(CObjGet(81)->srcX, 8);
  EXPECT_EQ(FaceSlotWord(w, FACE_CURRENT, 1), 1);
  EXPECT_EQ(w->defText.textColour, 21);
  // PageNameFlags 0 (before the first page): no LastFace.
  EXPECT_EQ(LastFace.character, 0);
  // Out of range: nothing past the prologue.
  Esc(escFace, {128, 0});
  Esc(escFaceMode, {16, 1});
  EXPECT_EQ(w->defText.textColour, 21);
}

TEST_F(Faces, PlateClearedAndNamedWithTheFace) {
  PageNameFlags = 1;
  namePlate[3] = 0x80 | 2;
  SetName(3, 2, kOne);
  DXGLfillRect(60, nullptr, 0x123456);
  cell->srcX = 8, cell->srcY = 4;
  OpenRects();
  Esc(escFace, {3, 0});
  // The plate (100, 4, 60 x 20) offset by the source origin, cleared to the key.
  const uint8_t* p = DXGLlockSurfNo(60, 1);
  auto at = [&](int x, int y) {
    uint32_t v = 0;
    std::memcpy(&v, p + static_cast<size_t>(y) * DXGLsurf(60)->pitch + static_cast<size_t>(x) * 4, 4);
    return v & 0xFFFFFF;
  };
  EXPECT_EQ(at(108 + 59, 8 + 19), 0x00FF00u);
  EXPECT_EQ(at(108 + 60, 8), 0x123456u);
  EXPECT_EQ(at(107, 8), 0x123456u);
  DXGLlockSurfNo(60, 0);
  // The name drawn in the plate at its own pitch.
  EXPECT_EQ(MsgTextRects.left, 100);
  EXPECT_EQ(MsgTextRects.startY, 4);
  EXPECT_EQ(MsgTextRects.right, 120);
  // Plate flag bit 6 centres it in the plate's width.
  FaceSlotWord(w, PLATE_FLAGS, 1) = 0xC0;
  OpenRects();
  Esc(escFace, {3, 0});
  EXPECT_EQ(MsgTextRects.left, 100 + 20);
}

TEST_F(Faces, APlateOnAFreshOpenPageTakesTheSmoothingSetting) {
  namePlate[3] = 0x80;
  SetName(3, 0, kOne);
  struct Case {
    int32_t openKey;
    uint32_t flags;
    int32_t plateFlags;
    int32_t smoothAfter;
  } const cases[] = {
      {(2 << 28) | 7, 0x200, 0x80, 1},  // a page of its own, any context
      {7, PAGE_CONTINUES, 0x80, 0},     // a continuation keeps the page's smoothing
      {-1, 0, 0x80, 0},                 // no page open
      {7, 0, 0x00, 0},                  // no plate drawn
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.openKey << " " << c.flags << " " << c.plateFlags);
    OpenPageKey = c.openKey;
    PageFlagTable[7] = c.flags;
    FaceSlotWord(w, PLATE_FLAGS, 1) = c.plateFlags;
    SmoothOffSetting = 1, SmoothOffNow = 0;
    Esc(escFace, {3, 0});
    EXPECT_EQ(SmoothOffNow, c.smoothAfter);
  }
  OpenPageKey = -1;
  PageFlagTable[7] = 0;
}

TEST_F(Speakers, FaceConvPageKindAndFaceModeWords) {
  Esc(escFaceConv, {1, 4, 5, 3, 12, 28, 36});
  EXPECT_EQ(NamePlateSettings[1].nameEntry, 3);
  EXPECT_EQ(NamePlateSettings[1].shiftY, 36);
  EXPECT_EQ(NamePlateSettings[0].colour, 11);
  Esc(escFaceConv, {2, 9, 9, 9, 9, 9, 9});
  EXPECT_EQ(NamePlateSettings[0].x, 0);
  Esc(escPageKind, {7});
  EXPECT_EQ(PageKind, 7);
  Esc(escFaceMode, {15, 0x20000});
  EXPECT_EQ(FaceModeTable[15], 0x20000);
}

TEST_F(Speakers, NameDrawsAtThePenAndNameGetCutsWholeCharacters) {
  SetName(2, 0, "A#\x8A\xBF");
  w->cursorX = 10, w->cursorY = 20;
  Esc(escName, {0, 2});
  // Measured before escaping: two single bytes and one double-byte.
  EXPECT_EQ(w->cursorX, 10 + 12 + 12 + 24);
  EXPECT_EQ(cell->changed, 1);
  Esc(escName, {8, 2});
  EXPECT_EQ(w->cursorX, 10 + 48);

  struct Case {
    const char* name;
    int32_t words;
    std::vector<uint8_t> want;  // the area's bytes
  } cases[] = {
      {"abcdefghij", 2, {'a', 'b', 'c', 'd', 'e', 'f', 'g', 0}},
      {"abcdef\x8A\xBFij", 2, {'a', 'b', 'c', 'd', 'e', 'f', 0, 0}},
      {"abc", 2, {'a', 'b', 'c', 0, 0x77, 0x77, 0x77, 0x77}},  // whole, with its zero
      {"ab\x88\x88\x88\x88", 1, {'a', 'b', 0, 0}},          // no half character
      {"a\x8A\x88zz", 1, {'a', 0x8A, 0x88, 0}},                // a trail 0x88 is not a lead
  };
  for (const Case& c : cases) {
    SetName(2, 4, c.name);
    std::memset(&GlobalVars[100], 0x77, 8);
    Esc(escNameGet, {4, 2, 100, c.words});
    std::vector<uint8_t> got(c.want.size());
    std::memcpy(got.data(), &GlobalVars[100], got.size());
    EXPECT_EQ(got, c.want) << c.name;
  }
  // No words, or an area past the variables: nothing written.
  std::memset(&GlobalVars[4998], 0x77, 8);
  Esc(escNameGet, {4, 2, 4998, 3});
  Esc(escNameGet, {4, 2, 4998, 0});
  EXPECT_EQ(static_cast<uint32_t>(GlobalVars[4998]), 0x77777777u);
}

namespace {

class Voices : public Speakers {
 protected:
  void SetUp() override {
    Speakers::SetUp();
    game_.Write("Sound/03_00012.wav", WavFile16(std::vector<int16_t>(2 * 4410, 500), 2, 44100));
    game_.Write("Sound/03_00013.wav", WavFile16(std::vector<int16_t>(2 * 4410, 500), 2, 44100));
    ASSERT_EQ(DSLcreate(0x800), 1);
    VoiceChannels[1] = 9;
    SndChannelState[9].sndName[0] = 0;  // a test before may have played on it
    voiceFlag[3] = 40;
    GblFlagSet(40);
    PageVoice = {}, PageVoiceTaken = 0;
    EngineModeWord = ENGINE_MODE_INITIAL;
  }
  void TearDown() override {
    EngineModeWord = ENGINE_MODE_INITIAL;
    DSLrelease();
    Speakers::TearDown();
  }
  static const char* Played() { return SndChannelState[9].sndName; }
  FsProgramFolder game_;
};

}  // namespace

TEST_F(Voices, PlaysByNameAndThePageKeepsTheFirst) {
  Esc(escVoice, {1, 3, 12, 80});
  EXPECT_STREQ(Played(), "Sound\\03_00012.WAV");
  EXPECT_EQ(SndChannelState[9].sndParams[SndChannelState[9].sndKind].left, 80);
  uint32_t status = 0;
  DSLgetStatus(9, &status);
  EXPECT_NE(status & SND_PLAYING, 0u);
  Esc(escVoice, {1, 3, 13, 70});
  EXPECT_STREQ(Played(), "Sound\\03_00013.WAV");
  EXPECT_EQ(PageVoice.number, 12);
  EXPECT_EQ(PageVoice.volume, 80);
  EXPECT_EQ(PageVoiceTaken, 1);
  // MsgVoice reads the page's voice into variables and changes it.
  Esc(cmdMsgVoice, {0, 99, 200, 201, 202, -1});
  EXPECT_EQ(GlobalVars[200], 1);
  EXPECT_EQ(GlobalVars[201], 3);
  EXPECT_EQ(GlobalVars[202], 12);
  Esc(cmdMsgVoice, {0, 16, 1, 1, 1, 1});
  EXPECT_EQ(PageVoice.slot, 2);
  EXPECT_EQ(PageVoice.volume, 81);
  Esc(cmdMsgVoice, {0x100001, 0, 5, 5, 5, 5});  // a replay page's kept voice
  EXPECT_EQ(PageVoice.slot, 2);
  EXPECT_EQ(ReplayPageTable[1].voice[0], 5);
}

TEST_F(Voices, SkipAutoAndTheVoiceFlagPlayNothing) {
  struct Case {
    uint32_t mode;
    int32_t textWait, autoWait;
    bool flag;
    bool stopsPlaying;
  } cases[] = {
      {MODE_TEXT_AT_ONCE, 30, 0, true, false},   // skip: the playing voice goes on
      {MODE_AUTO_IN_FORCE, 0, 0, true, false},   // auto without waits
      {0, 30, 0, false, true},                   // voices of the speaker off: stopped
  };
  for (const Case& c : cases) {
    PageVoiceTaken = 0;
    EngineModeWord = ENGINE_MODE_INITIAL;
    GblFlagSet(40);
    Esc(escVoice, {1, 3, 12, 80});
    PageVoiceTaken = 0;
    EngineModeWord = ENGINE_MODE_INITIAL | c.mode;
    ReadSettings.textWait[0] = c.textWait, ReadSettings.autoWait[0] = c.autoWait;
    if (!c.flag) GblFlagClear(40);
    Esc(escVoice, {1, 3, 13, 80});
    EXPECT_STREQ(Played(), c.stopsPlaying ? "" : "Sound\\03_00012.WAV") << c.mode;  // a stop forgets it
    uint32_t status = 0;
    DSLgetStatus(9, &status);
    EXPECT_EQ((status & SND_PLAYING) == 0, c.stopsPlaying) << c.mode;
    EXPECT_EQ(PageVoiceTaken, 0) << c.mode;
  }
  // Auto with a wait plays.
  GblFlagSet(40);
  EngineModeWord = ENGINE_MODE_INITIAL | MODE_AUTO_IN_FORCE;
  ReadSettings.textWait[0] = 0, ReadSettings.autoWait[0] = 500;
  Esc(escVoice, {1, 3, 13, 80});
  EXPECT_STREQ(Played(), "Sound\\03_00013.WAV");
  // Bad slot or character: nothing.
  Esc(escVoice, {4, 3, 12, 80});
  Esc(escVoice, {1, 128, 12, 80});
  EXPECT_STREQ(Played(), "Sound\\03_00013.WAV");
}

TEST_F(Voices, AReplayRecordsTheFirstVoiceAndPlaysNothing) {
  EngineModeWord |= MODE_REPLAY;
  ReplayTask = COBJ_SYSTEM;
  Esc(escVoice, {1, 3, 12, 80});
  Esc(escVoice, {1, 3, 13, 70});
  EXPECT_STREQ(Played(), "");
  EXPECT_EQ(PageVoiceTaken, 1);
  EXPECT_EQ(PageVoice.number, 12);
  ReplayTask = -1;
}

TEST_F(Faces, AReplayShowsNoPictureButTakesTheSpeakersSettings) {
  EngineModeWord |= MODE_REPLAY;
  ReplayTask = COBJ_SYSTEM;
  chrTextColour[3] = 14;
  Esc(escFace, {3, 2});
  EXPECT_EQ(FaceSlotWord(w, FACE_LOADED_FILE, 1), -1);
  EXPECT_EQ(CObjGet(81)->changed, 0);
  EXPECT_EQ(w->defText.textColour, 14);
  EXPECT_EQ(w->originX, 30);
  EngineModeWord &= ~MODE_REPLAY;
  ReplayTask = -1;
}
