/*
 * Keeps one fixed table of application strings and numbers, each row holding its start-up value
 * beside the live one. Lookups search by key and hand out pointers into the row itself, so a
 * caller changes a value by writing through the pointer. AppInfoInit has to run first: until then
 * the live strings are empty and the live numbers zero.
 */
#include "shell/appinfo.h"

#include <cstring>

// "ヴェルモラ" in Shift-JIS.
const char kProductTitle[] = "\x83\x94\x83\x46\x83\x8B\x83\x82\x83\x89";

namespace {

// kind decides which fields count. A number row has a null initialText, so kind is tested before
// that pointer is used.
struct AppInfoSlot {
  int key;
  AppInfoKind kind;
  const char* initialText;  // strings
  int32_t initialNumber;    // numbers
  char text[APPINFO_STRLEN];
  int32_t number;
};

// Keys must stay unique, because Find returns the first match. Format strings are stored as they
// are; nothing here fills in their placeholders.
AppInfoSlot gSlots[] = {
    {0x000, APPINFO_STRING, kProductTitle, 0, {}, 0},
    {0x100, APPINFO_STRING, "%s Ver.%d.%02d", 0, {}, 0},
    {0x101, APPINFO_STRING, kProductTitle, 0, {}, 0},
    {0x102, APPINFO_NUMBER, nullptr, 1, {}, 0},
    {0x103, APPINFO_NUMBER, nullptr, 0, {}, 0},
    {0x200, APPINFO_STRING, "", 0, {}, 0},
    {0x201, APPINFO_STRING, "", 0, {}, 0},
    {0x202, APPINFO_NUMBER, nullptr, 0, {}, 0},
    {0x203, APPINFO_NUMBER, nullptr, 0, {}, 0},
    {0x300, APPINFO_STRING, "", 0, {}, 0},
    {0x301, APPINFO_STRING, "", 0, {}, 0},
    {0x302, APPINFO_NUMBER, nullptr, 0, {}, 0},
    {0x303, APPINFO_NUMBER, nullptr, 0, {}, 0},
    {0x400, APPINFO_STRING, "", 0, {}, 0},
    {0x401, APPINFO_STRING, "", 0, {}, 0},  // the file layer's alternative folder, always empty
    {0x402, APPINFO_NUMBER, nullptr, 0, {}, 0},
    {0x403, APPINFO_NUMBER, nullptr, 0, {}, 0},
    {0x500, APPINFO_STRING, "%s", 0, {}, 0},
    {0x501, APPINFO_STRING, "(C) Kestrel Games. All rights reserved.", 0, {}, 0},
    {0x600, APPINFO_STRING, "%s", 0, {}, 0},
    {0x601, APPINFO_STRING, "https://kestrel-games.example/", 0, {}, 0},
    {0x700, APPINFO_STRING, "", 0, {}, 0},
    {0x1000, APPINFO_STRING, "", 0, {}, 0},
    {0x1100, APPINFO_STRING, "", 0, {}, 0},
    {0x1200, APPINFO_STRING, "", 0, {}, 0},  // the alternative folder again
    {0x1300, APPINFO_STRING, "", 0, {}, 0},
    {0x1400, APPINFO_STRING, "", 0, {}, 0},
};

AppInfoSlot* Find(int key) {
  for (AppInfoSlot& s : gSlots) {
    if (s.key == key) return &s;
  }
  return nullptr;
}

}  // namespace

AppInfoKind AppInfoKeyKind(int key) {
  AppInfoSlot* s = Find(key);
  return s ? s->kind : APPINFO_NONE;
}

// A number key gives null here, just as an unknown key does. Writers must stay within
// APPINFO_STRLEN bytes, terminator included, since number follows text in the row.
char* AppInfoString(int key) {
  AppInfoSlot* s = Find(key);
  return (s && s->kind == APPINFO_STRING) ? s->text : nullptr;
}

int32_t* AppInfoNumber(int key) {
  AppInfoSlot* s = Find(key);
  return (s && s->kind == APPINFO_NUMBER) ? &s->number : nullptr;
}

void AppInfoInit() {
  for (AppInfoSlot& s : gSlots) {
    // strncpy adds no terminator when it fills its limit; zeroing first and copying at most 259
    // bytes keeps the last byte 0. A repeated call discards changes made through the pointers.
    std::memset(s.text, 0, sizeof s.text);
    if (s.kind == APPINFO_STRING) std::strncpy(s.text, s.initialText, sizeof s.text - 1);
    s.number = s.initialNumber;
  }
}
