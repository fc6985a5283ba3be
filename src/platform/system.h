// System services of the platform layer: the program's own path, the current
// folder, debugger output, temporary files and message boxes.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// Full path of the running executable in the file system's own encoding
// (UTF-8 on Linux), read from the process itself.
std::string PLATexecutablePath();
// Makes the folder the current directory; 1 on success.
int PLATsetCurrentDir(const std::string& folder);

// Debugger output: a line of diagnostics outside the game's own display.
// Text is Shift-JIS as the engine holds it.
void PLATdebugOutput(std::string_view sjisText);

// Creates an empty temporary file whose name starts with prefix, in the
// system's temporary folder; returns its native path, or "" on failure.
std::string PLATtempFile(std::string_view prefix);
// The system's temporary folder (TMPDIR when it names a folder, else /tmp),
// without a trailing '/'; "" when neither is a folder.
std::string PLATtempFolder();
// Creates a new file (never an existing one, nor through a link) readable by
// the user only and writes the bytes to it: 1 on success; 0 when the name
// exists; -1 on any other failure (nothing is left behind).
int PLATcreateFileNew(const std::string& path, const void* data, size_t size);

// Message boxes. Caption and text are Shift-JIS.
enum MsgBoxKind { MSGBOX_OK = 0, MSGBOX_RETRYCANCEL = 1, MSGBOX_YESNO = 2, MSGBOX_OKCANCEL = 3, MSGBOX_YESNOCANCEL = 4 };
enum MsgBoxIcon { MSGBOX_ICON_NONE = 0, MSGBOX_ICON_INFORMATION = 1, MSGBOX_ICON_EXCLAMATION = 2 };
enum MsgBoxAnswer { MSGBOX_ANS_OK = 1, MSGBOX_ANS_CANCEL = 2, MSGBOX_ANS_RETRY = 4, MSGBOX_ANS_YES = 6, MSGBOX_ANS_NO = 7 };
// Shows the box and returns the button chosen. The buttons are in the order
// their kind names them; defaultButton (0, 1 or 2) is the one Return picks.
// Where no box can be shown the answer is the box's negative button (OK,
// Cancel or No). Every box also leaves one line on standard error
// (PLATreportMessageBox).
int PLATmessageBox(std::string_view caption, std::string_view text, MsgBoxKind kind,
                   MsgBoxIcon icon = MSGBOX_ICON_NONE, int defaultButton = 0);
// The buttons of a kind in order (up to three answers; the count), and its
// negative answer (Escape: Cancel, else No, else OK).
int PLATmessageBoxButtons(MsgBoxKind kind, int answers[3]);
int PLATmessageBoxNegative(MsgBoxKind kind);
// Names for logs: "ok", "okcancel" ...; "none", "information", "exclamation".
const char* PLATmessageBoxKindName(MsgBoxKind kind);
const char* PLATmessageBoxIconName(MsgBoxIcon icon);
// The name of an answer ("OK", "Cancel", "Retry", "Yes", "No").
const char* PLATmessageBoxAnswerName(int answer);
// The line a message box leaves on standard error: caption, text (both
// Shift-JIS) and the answer given, or "not shown" when answer is null.
void PLATreportMessageBox(std::string_view caption, std::string_view text, const char* answer);

// Writes one line of UTF-8 to standard error: line breaks inside become
// spaces, so every report is one line.
void PLATstderrLine(std::string_view utf8);

// The single-instance lock, held until the process ends; 1 when this process
// holds it, 0 when another process does. The real backend keeps one lock per
// user (in the user's runtime folder); the headless backend one per program
// folder, so runs of different folders can go side by side.
int PLATinstanceLock(std::string_view name, const std::string& programFolder);

// Shared by both backends: takes an exclusive lock on the file at path,
// creating it; 1 when held.
int PLATlockFile(const std::string& path);
// The user's runtime folder for locks (XDG_RUNTIME_DIR, else the temporary
// folder).
std::string PLATruntimeDir();
// The user's own data folder: XDG_DATA_HOME when it is an absolute path,
// else ~/.local/share; empty when neither is known.
std::string PLATuserDataDir();
