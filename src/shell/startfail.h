// Why a start-up failed, in one line for the person at the terminal.
#pragma once
#include <cstdint>
#include <string>

// The reason of a failed GameInit: what it could not bring up (empty after a
// successful start-up).
extern std::string GameInitFailure;

// The report of a start-up script that could not be loaded: the name, the
// candidates the resource resolver tried, the archives searched and the
// loose folder; or, when a candidate exists, the file that failed to load.
std::string SHELLstartScriptReport(const char* name);
// The line for a failed start with the given exit code (EXIT_*).
std::string SHELLstartFailureLine(int32_t exitCode);
