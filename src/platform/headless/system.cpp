// Debugger output, message boxes and the desktop of the headless backend:
// everything is kept in memory for tests to read.
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/display.h"
#include "platform/headless/headless.h"
#include "platform/headless/hl_records.h"
#include "platform/system.h"

namespace {
// Stands in for the desktop system by recording what the program outputs and answering its message
// boxes from a prepared list. Tests queue answers before the program runs; each box takes one,
// stores a record and returns without waiting. Debug text and boxes are also passed as UTF-8 lines
// to an optional log sink. The lock covers adding to and clearing the records and answers, while
// the sink and the desktop size are set without it.
std::mutex gLock;
std::vector<std::string> gDebugLines;
std::deque<int> gAnswers;
int gDefaultAnswer = 0;
std::vector<HLMessageBoxRecord> gBoxes;
int gDesktopW = 1920, gDesktopH = 1080;

void (*gLogSink)(const std::string& line) = nullptr;
}  // namespace

void HLsetLogSink(void (*sink)(const std::string& line)) { gLogSink = sink; }

void HLlog(const std::string& line) {
  if (gLogSink) gLogSink(line);
}

void PLATdebugOutput(std::string_view sjisText) {
  {
    // The lock ends with this block, so the sink runs without it and may itself cause further
    // output without deadlock.
    std::lock_guard<std::mutex> hold(gLock);
    gDebugLines.emplace_back(sjisText);
  }
  // Only the logged copy is converted and loses its trailing line breaks; the record keeps the
  // original bytes.
  std::string text = PLATsjisToUtf8(sjisText);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  HLlog("debug " + text);
}

const std::vector<std::string>& HLdebugOutput() { return gDebugLines; }

int PLATmessageBox(std::string_view caption, std::string_view text, MsgBoxKind kind, MsgBoxIcon icon,
                   int defaultButton) {
  int answers[3];
  const int count = PLATmessageBoxButtons(kind, answers);
  int answer;
  {
    std::lock_guard<std::mutex> hold(gLock);
    // Queued answers go first, one per box in the order given; the default serves once the queue
    // is empty.
    answer = gDefaultAnswer;
    if (!gAnswers.empty()) {
      answer = gAnswers.front();
      gAnswers.pop_front();
    }
    // An answer that is not one of the box's buttons is the negative one,
    // as closing the box would give.
    bool offered = false;
    for (int i = 0; i < count; ++i) offered = offered || answers[i] == answer;
    if (!offered) answer = PLATmessageBoxNegative(kind);
    gBoxes.push_back({std::string(caption), std::string(text), kind, answer, icon, defaultButton});
  }
  PLATreportMessageBox(caption, text, PLATmessageBoxAnswerName(answer));
  if (gLogSink) {
    std::string body = PLATsjisToUtf8(text);
    std::string escaped;
    // Line breaks are escaped so that a box stays on one log line.
    for (char c : body) escaped += c == '\n' ? std::string("\\n") : std::string(1, c);
    HLlog(std::string("box icon=") + PLATmessageBoxIconName(icon) + " buttons=" + PLATmessageBoxKindName(kind) +
          " default=" + std::to_string(defaultButton) + " caption=\"" + PLATsjisToUtf8(caption) + "\" text=\"" +
          escaped + "\" answer=" + PLATmessageBoxAnswerName(answer));
  }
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
  // The result is ignored because the folder may well exist already.
  mkdir(dir.c_str(), 0700);
  // The folder is part of the lock name, so copies of the program in different folders do not
  // block each other.
  size_t folderHash = std::hash<std::string>{}(programFolder);
  return PLATlockFile(dir + "/" + std::string(name) + "-headless-" + std::to_string(folderHash) + ".lock");
}

// Queued answers and the default answer survive this; only what was recorded is dropped.
void HLclearRecords() {
  std::lock_guard<std::mutex> hold(gLock);
  gDebugLines.clear();
  gBoxes.clear();
  HLclearCursorCalls();
}
