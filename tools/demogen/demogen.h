// The sample game's generator: each file of this folder draws the pictures
// and sounds of one part of the game and registers its writer here, so main
// runs them all into the output folder (Graph\, Sound\, ...).
#pragma once
#include <string>

using DemoWriter = bool (*)(const std::string& outDir);

// Registers a writer; returns 1 so it can initialise a static.
int DemoRegister(const char* name, DemoWriter writer);

#define DEMOGEN_WRITER(name)                                 \
  static bool name(const std::string& outDir);               \
  static const int name##_registered = DemoRegister(#name, name); \
  static bool name(const std::string& outDir)
