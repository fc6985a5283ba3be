#include "shell/probe.h"

#include <cstring>
#include <filesystem>
#include <string>

#include "common/sjis.h"
#include "fs/fs.h"
#include "platform/codepage.h"
#include "platform/display.h"
#include "platform/files.h"
#include "platform/system.h"

int32_t OsVersionCode = 0;
int32_t WideNameMode = 0;
int32_t ImeWideMode = 0;
char ProgramFolder[260];
char16_t ProgramFolderW[260];
std::string ProgramFolderNative;
char AltFolder[260];
char16_t AltFolderW[260];
int32_t DesktopWidth = 0;
int32_t DesktopHeight = 0;

namespace {

// Copies a Shift-JIS text into a 260-byte buffer: at most 259 bytes, never
// half a double-byte character.
void CopySjisCut(const std::string& text, char (&out)[260]) {
  size_t n = 0;
  while (n < text.size()) {
    size_t len = (SjisIsLead(text[n]) && n + 1 < text.size()) ? 2 : 1;
    if (n + len > 259) break;
    n += len;
  }
  std::memset(out, 0, sizeof out);
  std::memcpy(out, text.data(), n);
}

// Copies UTF-16 into a 260-unit buffer: at most 259 units, never half a
// surrogate pair.
void CopyWideCut(const std::u16string& text, char16_t (&out)[260]) {
  size_t n = text.size() < 259 ? text.size() : 259;
  if (n > 0 && n < text.size() && text[n - 1] >= 0xD800 && text[n - 1] <= 0xDBFF) --n;
  std::memset(out, 0, sizeof out);
  std::memcpy(out, text.data(), n * sizeof(char16_t));
}

}  // namespace

int SYSclearAltDir() {
  std::memset(AltFolder, 0, sizeof AltFolder);
  std::memset(AltFolderW, 0, sizeof AltFolderW);
  return 1;
}

std::string SYSsaveFolderFor(const std::string& programFolder, bool writable, const std::string& userData) {
  if (writable || userData.empty()) return std::string();
  std::string name = programFolder.substr(programFolder.rfind('/') + 1);
  if (name.empty()) name = "game";  // the root folder has no name of its own
  return userData + "/vlmr/" + name;
}

void SYSchooseSaveFolder() {
  const bool writable = PLATfolderWritable(ProgramFolderNative) != 0;
  std::string folder = SYSsaveFolderFor(ProgramFolderNative, writable, PLATuserDataDir());
  if (!folder.empty() && !PLATmakeDirs(folder)) {
    PLATdebugOutput("Saves: the folder " + folder + " cannot be made\n");
    folder.clear();
  }
  SaveFolderNative = folder;
  if (folder.empty()) {
    PLATdebugOutput("Saves: in the program folder " + ProgramFolderNative +
                    (writable ? "\n" : " (not writable, no per-user folder)\n"));
  } else {
    PLATdebugOutput("Saves: the program folder is not writable; saves go to " + folder + "\n");
  }
}

int SYSprobe(const std::string* folderOverride) {
  OsVersionCode = OS_VERSION_LINUX;

  // Linux file names are Unicode: use the wide forms, as a Unicode desktop
  // does, and keep both forms in agreement.
  WideNameMode = 1;
  ImeWideMode = 1;
  std::string folder;
  if (folderOverride) {
    // Relative to where the program was started, not to the folder it is
    // about to make current.
    std::error_code ec;
    folder = std::filesystem::absolute(*folderOverride, ec).lexically_normal().string();
    if (ec) folder = *folderOverride;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  } else {
    folder = PLATexecutablePath();
    size_t cut = folder.rfind('/');
    if (cut != std::string::npos) folder.resize(cut == 0 ? 1 : cut);  // "/" stays the root
  }
  ProgramFolderNative = folder;
  std::u16string wide = PLATutf8ToUtf16(folder);
  CopyWideCut(wide, ProgramFolderW);
  CopySjisCut(PLATutf16ToSjis(wide), ProgramFolder);

  SYSclearAltDir();
  PLATsetCurrentDir(ProgramFolderNative);

  int w = 0, h = 0;
  if (PLATdesktopSize(&w, &h)) {
    DesktopWidth = w;
    DesktopHeight = h;
  }
  // The drive kind of the folder is asked for and changes nothing.
  (void)(WideNameMode ? FSgetDriveTypeW(ProgramFolderW) : FSgetDriveTypeA(ProgramFolder));
  return 1;
}
