// The environment probe: system class, file-name mode, the program folder and
// the desktop's size, filled once at start-up before the archives open.
#pragma once
#include <cstdint>
#include <string>

extern int32_t OsVersionCode;
extern int32_t WideNameMode;
extern int32_t ImeWideMode;
// The folder of the program file without a trailing separator, in Shift-JIS
// and UTF-16, each cut to its 260-unit buffer without splitting a character.
extern char ProgramFolder[260];
extern char16_t ProgramFolderW[260];
// The same folder in the file system's own encoding, uncut: what the file
// layer opens files under.
extern std::string ProgramFolderNative;
// The alternative folder; emptied at start-up and never set again.
extern char AltFolder[260];
extern char16_t AltFolderW[260];
extern int32_t DesktopWidth;
extern int32_t DesktopHeight;

// The system class of this platform: a current NT-class system.
constexpr int32_t OS_VERSION_LINUX = 0x30501;

// With a folder given, that folder stands for the program folder (the headless
// runner runs a game folder that is not the executable's).
int SYSprobe(const std::string* folder = nullptr);
int SYSclearAltDir();

// Where the save files go for a program folder: the program folder itself
// (given as "") when it is writable, else <userData>/vlmr/<the program
// folder's name>; "" too when no user folder is known.
std::string SYSsaveFolderFor(const std::string& programFolder, bool writable, const std::string& userData);
// Chooses the save folder at start-up (SaveFolderNative), creates it and
// logs the choice; a per-user folder that cannot be made leaves the saves in
// the program folder.
void SYSchooseSaveFolder();
