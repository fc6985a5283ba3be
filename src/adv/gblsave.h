// Global flags and values, kept in the global save.
#pragma once
#include <cstdint>

constexpr int GBL_FLAG_WORDS = 100;   // 3200 flags
constexpr int GBL_VALUE_COUNT = 400;

extern uint32_t GblFlags[GBL_FLAG_WORDS];
extern int32_t GblValues[GBL_VALUE_COUNT];
// 0 at start: changes stay in memory until a script enables writing.
extern int32_t GlobalSaveWriteEnabled;

int GblFlagTest(int flag);
int GblFlagSet(int flag);
int GblFlagClear(int flag);
int32_t GblValGet(int index);
int GblValSet(int index, int32_t value);
// Reads the global save and, when it is valid, replaces the flags and values.
void GlobalSaveRead();
