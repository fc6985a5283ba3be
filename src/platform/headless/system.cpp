// Debugger output, message boxes and the desktop of the headless backend:
// everything is kept in memory for tests to read.
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/headless/headless.h"
#include "platform/headless/hl_records.h"
#include "platform/system.h"

namespace {
std::mutex gLock;
std::vector<std::string> gDebugLines;
std::deque<int> gAnswers;
int gDefaultAnswer = 0;
std::vector<HLMessageBoxRecord> gBoxes;
int gDesktopW = 1920, gDesktopH = 1080;

int NegativeAnswer(MsgBoxKind kind) {
  switch (kind) {
    case MSGBOX_RETRYCANCEL: return MSGBOX_ANS_CANCEL;
    case MSGBOX_YESNO: return MSGBOX_ANS_NO;
    default: return MSGBOX_ANS_OK;
  }
}
}  // namespace

void PLATdebugOutput(std::string_view sjisText) {
  std::lock_guard<std::mutex> hold(gLock);
  gDebugLines.emplace_back(sjisText);
}

const std::vector<std::string>& HLdebugOutput() { return gDebugLines; }

int PLATmessageBox(std::string_view caption, std::string_view text, MsgBoxKind kind) {
  int answer;
  {
    std::lock_guard<std::mutex> hold(gLock);
    answer = gDefaultAnswer;
    if (!gAnswers.empty()) {
      answer = gAnswers.front();
      gAnswers.pop_front();
    }
    if (answer == 0) answer = NegativeAnswer(kind);
    gBoxes.push_back({std::string(caption), std::string(text), kind, answer});
  }
  PLATreportMessageBox(caption, text, PLATmessageBoxAnswerName(answer));
  return answer;
}

void HLqueueMessageBoxAnswer(int answer) {
  std::lock_guard<std::mutex> hold(gLock);
  gAnswers.push_back(answer);
}
void HLsetDefaultMessageBoxAnswer(int answer) {
  std::lock_guard<std::mutex> hold(gLock);
  gDefaultAnswer = answer;
}
const std::vector<HLMessageBoxRecord>& HLmessageBoxes() { return gBoxes; }

void HLsetDesktopSize(int width, int height) {
  gDesktopW = width;
  gDesktopH = height;
}
int PLATdesktopSize(int* width, int* height) {
  *width = gDesktopW;
  *height = gDesktopH;
  return 1;
}

#include <sys/stat.h>

#include <functional>

int PLATinstanceLock(std::string_view name, const std::string& programFolder) {
  std::string dir = PLATruntimeDir();
  mkdir(dir.c_str(), 0700);
  size_t folderHash = std::hash<std::string>{}(programFolder);
  return PLATlockFile(dir + "/" + std::string(name) + "-headless-" + std::to_string(folderHash) + ".lock");
}

void HLclearRecords() {
  std::lock_guard<std::mutex> hold(gLock);
  gDebugLines.clear();
  gBoxes.clear();
}
