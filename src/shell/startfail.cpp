/*
 * Turns a failed start into text for the terminal. The script report asks the resolver first: a
 * hit means the file exists but its load failed, so the report names its place. On a miss it lists
 * the names tried, the open archives and the loose folder. Script names and resource paths are
 * converted from Shift-JIS to UTF-8, while ProgramFolderNative is appended as it is.
 */
#include "shell/startfail.h"

#include <cstring>
#include <vector>

#include "fs/archive.h"
#include "fs/resolve.h"
#include "platform/codepage.h"
#include "shell/entry.h"
#include "shell/loop.h"
#include "shell/probe.h"

std::string GameInitFailure;

std::string SHELLstartScriptReport(const char* name) {
  char path[260] = {};
  uint32_t info = 0;
  if (RESresolvePath(path, sizeof path, &info, name, "ScrBin", RES_FLAGS_DEFAULT)) {
    std::string where = (info & RES_IN_ARCHIVE) ? "in an archive" : "under " + ProgramFolderNative;
    return "the start-up script " + PLATsjisToUtf8(name) + " could not be loaded from " + PLATsjisToUtf8(path) + " (" +
           where + ")";
  }
  std::vector<std::string> tried;
  // A name that occurs among several candidates is listed once, at its first position.
  for (const ResCandidate& c : RESlistCandidates(name, "ScrBin")) {
    bool seen = false;
    for (const std::string& t : tried) seen = seen || t == c.name;
    if (!seen) tried.push_back(c.name);
  }
  std::string text = "the start-up script " + PLATsjisToUtf8(name) + " was not found (looked for";
  for (size_t i = 0; i < tried.size(); ++i) text += (i ? ", " : " ") + PLATsjisToUtf8(tried[i]);
  text += "; archives searched:";
  int archives = 0;
  for (int slot = 0; slot < FPK_SLOTS; ++slot) {
    ArchiveSlot s;
    if (!FPKslotInfo(slot, &s)) continue;
    // The length is bounded by the field, so a path that fills it without a terminator is still
    // read correctly.
    text += (archives++ ? ", " : " ") + PLATsjisToUtf8(std::string(s.path, strnlen(s.path, sizeof s.path)));
  }
  if (archives == 0) text += " none open";
  text += "; loose files under " + ProgramFolderNative + ")";
  return text;
}

std::string SHELLstartFailureLine(int32_t exitCode) {
  switch (exitCode) {
    case EXIT_SECOND_INSTANCE: return "another copy of the game is already running";
    case EXIT_ENV_FAILED: return "the program folder " + ProgramFolderNative + " could not be examined";
    case EXIT_WINDOW_FAILED: return "the main window could not be made";
    case EXIT_INIT_FAILED: return GameInitFailure.empty() ? "the engine could not start" : GameInitFailure;
    default: return "start-up failed";
  }
}
