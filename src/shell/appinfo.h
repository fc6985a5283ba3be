// The application strings and numbers that scripts read and change by key.
#pragma once
#include <cstdint>

constexpr int APPINFO_STRLEN = 260;

enum AppInfoKind { APPINFO_NONE = 0, APPINFO_STRING = 1, APPINFO_NUMBER = 2 };

// The kind of a key: strings and numbers of the fixed key set, else none.
AppInfoKind AppInfoKeyKind(int key);
// The string of a string key (260 bytes, Shift-JIS), or null.
char* AppInfoString(int key);
// The number of a number key, or null.
int32_t* AppInfoNumber(int key);
// Fills every key with its start-up value.
void AppInfoInit();

// The product title (Shift-JIS): window title and message-box caption.
extern const char kProductTitle[];
