// The program entry: single instance, probe, archives, application strings,
// the global save, the window and the engine, then the paced loop until the
// quit, and the clean-up chosen by the exit code.
#pragma once
#include <cstdint>
#include <string>

// Exit codes inside the program; their bits select the clean-up.
constexpr int32_t EXIT_SECOND_INSTANCE = 1;
constexpr int32_t EXIT_COM_FAILED = 0x8010;
constexpr int32_t EXIT_ENV_FAILED = 0xC011;
constexpr int32_t EXIT_WINDOW_FAILED = 0xE812;
constexpr int32_t EXIT_INIT_FAILED = 0xE813;
constexpr int32_t EXIT_NORMAL = 0x6820;

// The class name that also names the single-instance lock.
constexpr const char* KESTREL_GAMES_CLASS = "KESTREL_GAMES_CLASS";

struct ShellOptions {
  // Run on this folder instead of the executable's (the headless runner).
  std::string programFolder;
  // The name that starts the line a failed start-up leaves on standard error.
  std::string programName = "vlmr";
  // Called after every frame with the frame's number (1 for the first);
  // returning 0 ends the run as a quit does.
  int (*afterFrame)(int64_t frame) = nullptr;
  // Called before every frame, e.g. to inject that frame's input.
  void (*beforeFrame)(int64_t frame) = nullptr;
};

// Runs the program; returns the exit code (EXIT_*).
int32_t ShellMain(const ShellOptions& options);
// The process status for an exit code: 0 for a normal end, a distinct small
// value for each failure.
int ShellExitStatus(int32_t exitCode);
