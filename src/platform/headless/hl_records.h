// Forgetting what the headless backend has recorded, for long runs (the
// fuzz targets) that would otherwise keep every line and box.
#pragma once

// Drops the recorded debugger output lines and message boxes.
void HLclearRecords();
