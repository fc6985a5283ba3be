// Helpers for compiler tests: compile a source text and show its cells as
// a short readable listing ("INT:1 STR:a LoadPic/2 ;/0").
#pragma once
#include <string>
#include <string_view>

#include "script/compile_core.h"

// Compiles the text (slot 0); returns the listing of its code.
std::string ScrCompileListing(std::string_view source);
// The listing of compiled sections.
std::string ScrListing(const TRXsections& s);
// All diagnostics of the last compile, one "line: text" per line.
std::string ScrDiagText();
// The row of a command name as the compiler finds it in the given context.
int ScrRowOf(const char* name, uint32_t context);
