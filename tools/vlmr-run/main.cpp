// The headless runner: the engine on the headless backend with a virtual
// clock that moves by the loop's own sleeps, so a run is deterministic.
//
//   vlmr-run [options] PROGRAM_FOLDER
//     --frames N          stop after N frames (or at the quit, if sooner)
//     --seed S            fixed seed for both random generators
//     --shot N:FILE.png   write the presented screen after frame N (repeatable)
//     --input FILE        frame-stamped key, mouse, wheel and text events
//     --vars A-B          print global variables A to B at exit ("index value")
//     --answer BUTTON     answer message boxes: ok, cancel, retry, yes or no
//     --fonts             print the font table at exit (faces, entries, styles)
//     --audio FILE.wav    write the whole run's sound output (44.1 kHz stereo)
//     --log FILE          one line per debug output, message box, window title,
//                         cursor change, pointer warp and clip, each with its frame
// Relative paths are taken from the folder the runner was started in.
// The exit status is the program's; a PROGRAM_FOLDER that is not a folder
// gives 2, as a bad option does.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "gfx/loader.h"
#include "imagewrite.h"
#include "platform/headless/headless.h"
#include "platform/headless/hl_audio.h"
#include "platform/headless/hl_input.h"
#include "platform/headless/hl_window.h"
#include "platform/system.h"
#include "script/random.h"
#include "script/vm.h"
#include "shell/entry.h"
#include "text/font.h"

namespace {

int64_t gFrameLimit = -1;
std::multimap<int64_t, std::string> gShots;
bool gShotFailed = false;
FILE* gLog = nullptr;
int64_t gFrame = 0;

void LogLine(const std::string& line) {
  std::fprintf(gLog, "%lld %s\n", static_cast<long long>(gFrame), line.c_str());
  std::fflush(gLog);
}
bool gFonts = false;
std::string gFontReport;  // the table as the last frame left it

void Usage() {
  std::fprintf(stderr,
               "usage: vlmr-run [--frames N] [--seed S] [--shot N:FILE.png]... [--input FILE]\n"
               "                [--vars A-B] [--answer ok|cancel|retry|yes|no] [--audio FILE.wav] [--log FILE]\n"
               "                [--fonts] PROGRAM_FOLDER\n");
}

bool ParseInt(const std::string& s, int64_t* out) {
  if (s.empty()) return false;
  char* end = nullptr;
  long long v = std::strtoll(s.c_str(), &end, 0);
  if (*end != 0) return false;
  *out = v;
  return true;
}

// The start-up makes the program folder current, so every path given on the
// command line is fixed against the folder the runner started in first.
std::string FromStart(const std::string& path) {
  std::error_code ec;
  std::filesystem::path p = std::filesystem::absolute(path, ec);
  return ec ? path : p.string();
}

void BeforeFrame(int64_t frame) {
  gFrame = frame;
  HLinputRunFrame(static_cast<uint32_t>(frame));
}

int AfterFrame(int64_t frame) {
  auto range = gShots.equal_range(frame);
  for (auto it = range.first; it != range.second; ++it) {
    Picture pic(800, 600);
    const uint32_t* screen = HLwindowScreen();
    for (size_t i = 0; i < pic.pixels.size(); ++i) pic.pixels[i] = screen[i] | 0xFF000000u;
    if (!WriteFileBytes(it->second, PngEncode(pic, false))) {
      std::fprintf(stderr, "vlmr-run: cannot write %s\n", it->second.c_str());
      gShotFailed = true;
    }
  }
  if (gFonts) gFontReport = FontReport();
  return gFrameLimit < 0 || frame < gFrameLimit;
}

}  // namespace

int main(int argc, char** argv) {
  ShellOptions options;
  int64_t varFirst = -1, varLast = -1;
  int64_t seed = 0;  // headless runs are deterministic: seed 0 unless one is given
  std::string inputFile, audioFile;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    auto value = [&](std::string* out) {
      if (i + 1 >= argc) return false;
      *out = argv[++i];
      return true;
    };
    std::string v;
    if (arg == "--frames" && value(&v) && ParseInt(v, &gFrameLimit) && gFrameLimit >= 0) {
    } else if (arg == "--seed" && value(&v)) {
      if (!ParseInt(v, &seed)) return Usage(), 2;
    } else if (arg == "--shot" && value(&v)) {
      size_t colon = v.find(':');
      int64_t frame;
      if (colon == std::string::npos || !ParseInt(v.substr(0, colon), &frame) || colon + 1 >= v.size())
        return Usage(), 2;
      gShots.emplace(frame, FromStart(v.substr(colon + 1)));
    } else if (arg == "--input" && value(&v)) {
      inputFile = FromStart(v);
    } else if (arg == "--audio" && value(&v)) {
      audioFile = FromStart(v);
    } else if (arg == "--vars" && value(&v)) {
      size_t dash = v.find('-');
      if (dash == std::string::npos || !ParseInt(v.substr(0, dash), &varFirst) ||
          !ParseInt(v.substr(dash + 1), &varLast) || varFirst < 0 || varLast < varFirst || varLast >= VM_GLOBALS)
        return Usage(), 2;
    } else if (arg == "--answer" && value(&v)) {
      static const std::map<std::string, int> answers = {{"ok", MSGBOX_ANS_OK},     {"cancel", MSGBOX_ANS_CANCEL},
                                                         {"retry", MSGBOX_ANS_RETRY}, {"yes", MSGBOX_ANS_YES},
                                                         {"no", MSGBOX_ANS_NO}};
      auto it = answers.find(v);
      if (it == answers.end()) return Usage(), 2;
      HLsetDefaultMessageBoxAnswer(it->second);
    } else if (arg == "--log" && value(&v)) {
      if (gLog) std::fclose(gLog);
      gLog = std::fopen(v.c_str(), "w");
      if (!gLog) {
        std::fprintf(stderr, "vlmr-run: cannot write %s\n", v.c_str());
        return 2;
      }
      HLsetLogSink(LogLine);
    } else if (arg == "--fonts") {
      gFonts = true;
    } else if (!arg.empty() && arg[0] != '-' && options.programFolder.empty()) {
      options.programFolder = arg;
    } else {
      Usage();
      return 2;
    }
  }
  if (options.programFolder.empty()) return Usage(), 2;
  std::error_code ec;
  if (!std::filesystem::is_directory(options.programFolder, ec)) {
    std::fprintf(stderr, "vlmr-run: %s: %s\n", options.programFolder.c_str(),
                 std::filesystem::exists(options.programFolder, ec) ? "not a folder" : "no such folder");
    return 2;
  }
  options.programName = "vlmr-run";
  if (!inputFile.empty()) {
    std::ifstream in(inputFile, std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "vlmr-run: cannot read %s\n", inputFile.c_str());
      return 2;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    if (!HLinputParse(text.str(), &error)) {
      std::fprintf(stderr, "vlmr-run: %s: %s\n", inputFile.c_str(), error.c_str());
      return 2;
    }
  }
  RndFixClockSeed(true, static_cast<uint32_t>(seed));
  DXGLloaderSetStepped(1);  // queued loads are served at a fixed point of each step
  options.beforeFrame = BeforeFrame;
  options.afterFrame = AfterFrame;
  if (!audioFile.empty()) HLaudioSetCapture(true);
  int32_t code = ShellMain(options);
  if (!audioFile.empty() && !HLaudioWriteWav(audioFile)) {
    std::fprintf(stderr, "vlmr-run: cannot write %s\n", audioFile.c_str());
    gShotFailed = true;
  }
  for (int64_t n = varFirst; n >= 0 && n <= varLast; ++n) std::printf("%lld %d\n", static_cast<long long>(n), VMvarGet(static_cast<int32_t>(n)));
  std::fputs(gFontReport.c_str(), stdout);
  std::fflush(stdout);
  if (gLog) {
    HLsetLogSink(nullptr);
    std::fclose(gLog);
  }
  if (gShotFailed && code == EXIT_NORMAL) return 7;
  return ShellExitStatus(code);
}
