// System services that both backends share: the executable's path, the
// current folder and temporary files.
#include <unistd.h>
#include <stdlib.h>

#include <cstdlib>
#include <string>

#include "platform/system.h"

std::string PLATexecutablePath() {
  std::string buf(4096, '\0');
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
  for (char c : prefix) path += (c == '/' ? '_' : c);
  path += "XXXXXX";
  int fd = mkstemp(path.data());
  if (fd < 0) return std::string();
  close(fd);
  return path;
}

#include <fcntl.h>
#include <sys/file.h>

int PLATlockFile(const std::string& path) {
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return 0;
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
  return base + "/vlmr-" + std::to_string(getuid());
}
