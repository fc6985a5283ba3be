// File-system services shared by both backends, on POSIX calls.
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

struct PlatFile {
  int fd;
};

PlatFile* PLATfileOpenRead(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return nullptr;
  }
  return new PlatFile{fd};
}

int PLATfileReadAt(PlatFile* file, uint64_t offset, void* buffer, size_t n) {
  if (!file) return 0;
  auto* out = static_cast<unsigned char*>(buffer);
  while (n > 0) {
    ssize_t got = pread(file->fd, out, n, static_cast<off_t>(offset));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return 0;
    out += got;
    offset += static_cast<uint64_t>(got);
    n -= static_cast<size_t>(got);
  }
  return 1;
}

uint64_t PLATfileSize(PlatFile* file) {
  struct stat st;
  if (!file || fstat(file->fd, &st) != 0) return 0;
  return static_cast<uint64_t>(st.st_size);
}

void PLATfileClose(PlatFile* file) {
  if (!file) return;
  close(file->fd);
  delete file;
}

int PLATlistDir(const std::string& path, std::vector<PlatDirEntry>* out) {
  out->clear();
  DIR* dir = opendir(path.c_str());
  if (!dir) return 0;
  while (struct dirent* e = readdir(dir)) {
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    bool isDir = e->d_type == DT_DIR;
    if (e->d_type == DT_UNKNOWN || e->d_type == DT_LNK) {
      struct stat st;
      std::string full = path + "/" + e->d_name;
      isDir = stat(full.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    }
    out->push_back({e->d_name, isDir});
  }
  closedir(dir);
  return 1;
}

int PLATstat(const std::string& path, PlatStat* out) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return 0;
  out->isDir = S_ISDIR(st.st_mode);
  out->size = static_cast<uint64_t>(st.st_size);
  // Seconds between 1601-01-01 and 1970-01-01.
  const uint64_t kEpochGap = 11644473600ull;
  out->writeTime = (static_cast<uint64_t>(st.st_mtim.tv_sec) + kEpochGap) * 10000000ull +
                   static_cast<uint64_t>(st.st_mtim.tv_nsec) / 100;
  return 1;
}

int PLATmakeDir(const std::string& path) {
  if (mkdir(path.c_str(), 0777) == 0) return 1;
  struct stat st;
  return (errno == EEXIST && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) ? 1 : 0;
}

int PLATwriteFileReplace(const std::string& path, const void* data, size_t size) {
  size_t slash = path.rfind('/');
  std::string folder = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  std::string tmp = folder + "/." + base + ".XXXXXX";
  int fd = mkstemp(tmp.data());
  if (fd < 0) return 0;
  const auto* p = static_cast<const unsigned char*>(data);
  size_t left = size;
  bool ok = true;
  while (left > 0) {
    ssize_t put = write(fd, p, left);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      ok = false;
      break;
    }
    p += put;
    left -= static_cast<size_t>(put);
  }
  if (ok && fsync(fd) != 0) ok = false;
  fchmod(fd, 0644);
  if (close(fd) != 0) ok = false;
  if (ok && rename(tmp.c_str(), path.c_str()) != 0) ok = false;
  if (!ok) unlink(tmp.c_str());
  return ok ? 1 : 0;
}

int PLATreadFile(const std::string& path, std::vector<uint8_t>* out, uint64_t maxSize) {
  PlatFile* f = PLATfileOpenRead(path);
  if (!f) return 0;
  uint64_t size = PLATfileSize(f);
  int ok = size <= maxSize;
  if (ok) {
    out->resize(static_cast<size_t>(size));
    ok = size == 0 || PLATfileReadAt(f, 0, out->data(), static_cast<size_t>(size));
  }
  PLATfileClose(f);
  return ok;
}

namespace {
// The block device's removable flag from sysfs; a partition carries it on
// its parent device.
bool DeviceIsRemovable(dev_t dev) {
  char path[96];
  for (const char* tail : {"removable", "../removable"}) {
    std::snprintf(path, sizeof path, "/sys/dev/block/%u:%u/%s", major(dev), minor(dev), tail);
    std::ifstream in(path);
    int flag = 0;
    if (in >> flag) return flag == 1;
  }
  return false;
}
}  // namespace

int PLATdriveKind(const std::string& path) {
  struct statfs fs;
  struct stat st;
  if (statfs(path.c_str(), &fs) != 0 || stat(path.c_str(), &st) != 0) return DRIVE_UNKNOWN;
  switch (static_cast<unsigned long>(fs.f_type)) {
    case 0x6969:      // NFS
    case 0xFF534D42:  // CIFS
    case 0xFE534D42:  // SMB2
    case 0x517B:      // SMB
    case 0x65735546:  // FUSE (network mounts mostly)
    case 0x01021997:  // 9P
      return DRIVE_REMOTE;
    case 0x9660:      // ISO 9660
    case 0x15013346:  // UDF
      return DRIVE_CDROM;
    case 0x01021994:  // tmpfs
    case 0x858458F6:  // ramfs
      return DRIVE_RAMDISK;
    default:
      break;
  }
  return DeviceIsRemovable(st.st_dev) ? DRIVE_REMOVABLE : DRIVE_FIXED;
}
