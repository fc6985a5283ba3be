// Forgetting what the headless backend has recorded, for long runs (the
// fuzz targets) that would otherwise keep every line and box.
#pragma once

#include <string>

// Drops the recorded debugger output lines, message boxes and pointer calls.
void HLclearRecords();
// Hands one line to the log sink, when one is set.
void HLlog(const std::string& line);
// Records a pointer warp (the input's PLATmouseSetPosition) among the cursor
// calls.
void HLrecordWarp(int x, int y);
void HLclearCursorCalls();
