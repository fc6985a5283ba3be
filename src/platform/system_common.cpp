// System services that both backends share: the executable's path, the
// current folder and temporary files.
#include <unistd.h>
#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/system.h"

std::string PLATexecutablePath() {
  std::string buf(4096, '\0');
  // readlink writes no terminator and returns the byte count, so the buffer is cut to n below. A
  // failure gives an empty string.
  ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size() - 1);
  if (n <= 0) return std::string();
  buf.resize(static_cast<size_t>(n));
  return buf;
}

int PLATsetCurrentDir(const std::string& folder) { return chdir(folder.c_str()) == 0 ? 1 : 0; }

std::string PLATtempFile(std::string_view prefix) {
  const char* dir = std::getenv("TMPDIR");
  std::string path = (dir && *dir) ? dir : "/tmp";
  path += '/';
  // A '/' would point into a subfolder, so it becomes '_': with TMPDIR unset, "a/b" gives the
  // template /tmp/a_bXXXXXX.
  for (char c : prefix) path += (c == '/' ? '_' : c);
  path += "XXXXXX";
  // Replaces the six X in place and creates the file, which stays on disk after the close below;
  // removing it is left to the caller.
  int fd = mkstemp(path.data());
  if (fd < 0) return std::string();
  close(fd);
  return path;
}

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

std::string PLATtempFolder() {
  struct stat st;
  const char* dir = std::getenv("TMPDIR");
  std::string path = (dir && *dir) ? dir : "";
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  // An unset TMPDIR, or one that names no folder, falls back to /tmp, which then has to pass the
  // same test itself.
  if (path.empty() || stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) path = "/tmp";
  if (stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return std::string();
  return path;
}

int PLATcreateFileNew(const std::string& path, const void* data, size_t size) {
  // O_EXCL makes creation and the test for an existing name one step, so no other process can slip
  // a file in between; a link at that name also counts as existing.
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return errno == EEXIST ? 0 : -1;
  const auto* p = static_cast<const uint8_t*>(data);
  size_t done = 0;
  while (done < size) {
    // write may take fewer bytes than asked, so the loop goes on from done; a call interrupted by
    // a signal is simply repeated.
    const ssize_t n = write(fd, p + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  // close runs here only when all bytes were written, and the branch below closes in the other
  // case, so the descriptor is closed exactly once. A failing close counts as a failed write,
  // because some file systems report write errors only then.
  const bool ok = done == size && close(fd) == 0;
  if (!ok) {
    if (done != size) close(fd);
    unlink(path.c_str());
    return -1;
  }
  return 1;
}

int PLATlockFile(const std::string& path) {
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return 0;
  // LOCK_NB returns at once instead of waiting for the holder. The lock belongs to this one open
  // of the file, so a second call for the same path gets 0 even within the same process.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return 0;
  }
  return 1;  // the descriptor stays open: the lock lasts as long as the process
}

std::string PLATruntimeDir() {
  const char* dir = std::getenv("XDG_RUNTIME_DIR");
  if (dir && *dir) return dir;
  dir = std::getenv("TMPDIR");
  std::string base = (dir && *dir) ? dir : "/tmp";
  // The user id keeps users apart in a shared folder: user 1000 with neither variable set gets
  // /tmp/vlmr-1000. Only the name is built here; the folder is not created.
  return base + "/vlmr-" + std::to_string(getuid());
}

std::string PLATuserDataDir() {
  const char* dir = std::getenv("XDG_DATA_HOME");
  if (dir && dir[0] == '/') return dir;
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return std::string(home) + "/.local/share";
  return std::string();
}

#include <cstdio>
#include <mutex>

#include "platform/codepage.h"

void PLATstderrLine(std::string_view utf8) {
  std::string line;
  line.reserve(utf8.size() + 1);
  for (char c : utf8) {
    // Dropping '\r' lets a CR LF pair become one space instead of two.
    if (c == '\r') continue;
    line += (c == '\n' || c == '\t') ? ' ' : c;
  }
  while (!line.empty() && line.back() == ' ') line.pop_back();
  line += '\n';
  // Shared by all callers, so that lines from different threads are written and flushed one after
  // another.
  static std::mutex lock;
  std::lock_guard<std::mutex> hold(lock);
  std::fputs(line.c_str(), stderr);
  std::fflush(stderr);
}

const char* PLATmessageBoxAnswerName(int answer) {
  switch (answer) {
    case MSGBOX_ANS_OK: return "OK";
    case MSGBOX_ANS_CANCEL: return "Cancel";
    case MSGBOX_ANS_RETRY: return "Retry";
    case MSGBOX_ANS_YES: return "Yes";
    case MSGBOX_ANS_NO: return "No";
    default: return "none";
  }
}

void PLATreportMessageBox(std::string_view caption, std::string_view text, const char* answer) {
  std::string body = PLATsjisToUtf8(text);
  while (!body.empty() && (body.back() == '\n' || body.back() == '\r' || body.back() == ' ')) body.pop_back();
  PLATstderrLine("message box \"" + PLATsjisToUtf8(caption) + "\": " + body + " -> " + (answer ? answer : "not shown"));
}

int PLATmessageBoxButtons(MsgBoxKind kind, int answers[3]) {
  static const int kButtons[5][3] = {{MSGBOX_ANS_OK, 0, 0},
                                     {MSGBOX_ANS_RETRY, MSGBOX_ANS_CANCEL, 0},
                                     {MSGBOX_ANS_YES, MSGBOX_ANS_NO, 0},
                                     {MSGBOX_ANS_OK, MSGBOX_ANS_CANCEL, 0},
                                     {MSGBOX_ANS_YES, MSGBOX_ANS_NO, MSGBOX_ANS_CANCEL}};
  // A kind outside the enum is treated as a plain OK box, which also keeps the table index within
  // 0..4.
  const int k = (kind >= MSGBOX_OK && kind <= MSGBOX_YESNOCANCEL) ? kind : MSGBOX_OK;
  int n = 0;
  for (int b : kButtons[k]) {
    // Zeros only pad the rows. MSGBOX_YESNO stores 6 and 7 and returns 2, leaving answers[2]
    // unwritten.
    if (b) answers[n++] = b;
  }
  return n;
}

int PLATmessageBoxNegative(MsgBoxKind kind) {
  int answers[3];
  const int n = PLATmessageBoxButtons(kind, answers);
  // The outer loop sets the priority: for MSGBOX_YESNOCANCEL, Cancel wins although No stands
  // earlier in the row.
  for (int want : {MSGBOX_ANS_CANCEL, MSGBOX_ANS_NO}) {
    for (int i = 0; i < n; ++i) {
      if (answers[i] == want) return want;
    }
  }
  return MSGBOX_ANS_OK;
}

const char* PLATmessageBoxKindName(MsgBoxKind kind) {
  switch (kind) {
    case MSGBOX_RETRYCANCEL: return "retrycancel";
    case MSGBOX_YESNO: return "yesno";
    case MSGBOX_OKCANCEL: return "okcancel";
    case MSGBOX_YESNOCANCEL: return "yesnocancel";
    default: return "ok";
  }
}

const char* PLATmessageBoxIconName(MsgBoxIcon icon) {
  switch (icon) {
    case MSGBOX_ICON_INFORMATION: return "information";
    case MSGBOX_ICON_EXCLAMATION: return "exclamation";
    default: return "none";
  }
}
