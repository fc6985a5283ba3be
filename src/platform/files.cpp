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

// Owns its descriptor; PLATfileClose closes it and frees the object.
struct PlatFile {
  int fd;
};

PlatFile* PLATfileOpenRead(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st;
  // Opening a folder for reading succeeds on POSIX, so the type is checked. Asking the descriptor
  // and not the path makes sure it is the opened file that is judged.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return nullptr;
  }
  return new PlatFile{fd};
}

// All or nothing: reaching the end of the file early returns 0, though the buffer may already be
// partly filled. pread leaves the descriptor's own position alone, so reads at different offsets
// do not disturb each other.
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
  // A failure also gives 0, so the result alone does not tell it from an empty file.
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
    // Some file systems do not report a type, and links have to be followed: a link to a folder
    // counts as a folder, a dangling one does not.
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
  // Counts 100-nanosecond steps from 1601, so the Unix epoch itself comes out as
  // 116444736000000000.
  out->writeTime = (static_cast<uint64_t>(st.st_mtim.tv_sec) + kEpochGap) * 10000000ull +
                   static_cast<uint64_t>(st.st_mtim.tv_nsec) / 100;
  return 1;
}

int PLATmakeDir(const std::string& path) {
  if (mkdir(path.c_str(), 0777) == 0) return 1;
  struct stat st;
  // errno is tested first, before stat can overwrite it. A folder that already exists counts as
  // success, a file of that name does not.
  return (errno == EEXIST && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) ? 1 : 0;
}

int PLATmakeDirs(const std::string& path) {
  if (path.empty()) return 0;
  // The search starts at 1 to pass over a leading slash: for "/a/b/c" it makes "/a" and "/a/b",
  // and the last call makes the full path.
  for (size_t cut = path.find('/', 1); cut != std::string::npos; cut = path.find('/', cut + 1))
    if (!PLATmakeDir(path.substr(0, cut))) return 0;
  return PLATmakeDir(path);
}

int PLATfolderWritable(const std::string& path) {
  struct stat st;
  // Creating entries in a folder takes both write and search permission.
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && access(path.c_str(), W_OK | X_OK) == 0 ? 1 : 0;
}

namespace {
// The fault a test asked for on the next replace, and its reason text.
int gFaultStage = REPLACE_NO_FAULT;
size_t gFaultBytes = 0;
uint64_t gReplaceCount = 0;
thread_local std::string gLastFileError;

// Call it while errno still belongs to the failed call. Returning 0 lets callers record the error
// and fail in one statement; a later success does not clear the text.
int Fail(const char* what) {
  gLastFileError = std::string(what) + ": " + std::strerror(errno);
  return 0;
}

// Makes a finished rename durable: the folder's entry is flushed too.
int SyncFolder(const std::string& folder) {
  int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return Fail("open folder");
  int ok = fsync(fd) == 0 ? 1 : Fail("fsync folder");
  close(fd);
  return ok;
}

// Writes at an offset, stopping with a full-disk error once the test
// seam's byte budget (SIZE_MAX: none) is spent.
int WriteAllAt(int fd, uint64_t offset, const unsigned char* p, size_t left, size_t* budget) {
  while (left > 0) {
    size_t chunk = left;
    // With a budget of 100 and 250 bytes to write, 100 really reach the file and the next turn
    // fails, as on a disk that fills up midway.
    if (*budget != SIZE_MAX && chunk > *budget) chunk = *budget;
    if (chunk == 0) {
      errno = ENOSPC;
      return Fail("write (test fault)");
    }
    ssize_t put = pwrite(fd, p, chunk, static_cast<off_t>(offset));
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      if (put == 0) errno = ENOSPC;
      return Fail("write");
    }
    p += put;
    offset += static_cast<uint64_t>(put);
    left -= static_cast<size_t>(put);
    if (*budget != SIZE_MAX) *budget -= static_cast<size_t>(put);
  }
  return 1;
}
}  // namespace

void PLATfailNextReplace(int stage, size_t afterBytes) {
  // Armed for one replacement only: the next PLATreplaceBegin takes the stage over and resets it.
  gFaultStage = stage;
  gFaultBytes = afterBytes;
}

uint64_t PLATreplaceCount() { return gReplaceCount; }

const std::string& PLATlastFileError() { return gLastFileError; }

// A replacement in progress. PLATreplaceCommit and PLATreplaceAbandon both free it, so it must not
// be used after either.
struct PlatReplace {
  std::string path, folder, tmp;
  int fd;
  int fault;
  size_t budget;  // bytes the test seam lets through
};

PlatReplace* PLATreplaceBegin(const std::string& path) {
  const int fault = gFaultStage;
  gFaultStage = REPLACE_NO_FAULT;
  ++gReplaceCount;
  size_t slash = path.rfind('/');
  // "d/a" gives "d", "/a" gives "/" and "a" gives ".". The temporary file is made in the target's
  // own folder because rename cannot cross file systems.
  std::string folder = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  std::string tmp = folder + "/." + base + ".XXXXXX";
  // mkstemp replaces the X's in place, so tmp then holds the real name.
  int fd = mkstemp(tmp.data());
  if (fd < 0) {
    Fail("create temporary file");
    return nullptr;
  }
  return new PlatReplace{path, folder, tmp, fd, fault, fault == REPLACE_FAIL_WRITE ? gFaultBytes : SIZE_MAX};
}

int PLATreplaceWriteAt(PlatReplace* r, uint64_t offset, const void* data, size_t size) {
  // A failed write does not free r; the caller still has to abandon it.
  return r ? WriteAllAt(r->fd, offset, static_cast<const unsigned char*>(data), size, &r->budget) : 0;
}

void PLATreplaceAbandon(PlatReplace* r) {
  if (!r) return;
  if (r->fd >= 0) close(r->fd);
  unlink(r->tmp.c_str());
  delete r;
}

int PLATreplaceCommit(PlatReplace* r) {
  if (!r) return 0;
  int ok = 1;
  if (r->fault == REPLACE_FAIL_SYNC) {
    errno = EIO;
    ok = Fail("fsync (test fault)");
  }
  // The data must be on disk before the rename. Otherwise a crash could leave the final name
  // pointing at incomplete content.
  if (ok && fsync(r->fd) != 0) ok = Fail("fsync");
  // mkstemp creates the file readable by its owner only; this gives it ordinary permissions before
  // it takes the final name.
  fchmod(r->fd, 0644);
  if (close(r->fd) != 0 && ok) ok = Fail("close");
  // Keeps PLATreplaceAbandon from closing the number again, which another thread may have been
  // given since.
  r->fd = -1;
  if (ok && r->fault == REPLACE_FAIL_RENAME) {
    errno = EIO;
    ok = Fail("rename (test fault)");
  }
  // The rename swaps the file in one step, so readers of the path see either the old content or
  // the new.
  if (ok && rename(r->tmp.c_str(), r->path.c_str()) != 0) ok = Fail("rename");
  if (!ok) {
    PLATreplaceAbandon(r);
    return 0;
  }
  const std::string folder = r->folder;
  delete r;
  // A 0 from here means the new file is already in place but its folder entry may not survive a
  // crash.
  return SyncFolder(folder);
}

int PLATwriteFileReplace(const std::string& path, const void* data, size_t size) {
  PlatReplace* r = PLATreplaceBegin(path);
  if (!r) return 0;
  if (!PLATreplaceWriteAt(r, 0, data, size)) {
    PLATreplaceAbandon(r);
    return 0;
  }
  return PLATreplaceCommit(r);
}

int PLATrenameFile(const std::string& from, const std::string& to) {
  if (rename(from.c_str(), to.c_str()) != 0) return Fail("rename");
  size_t slash = to.rfind('/');
  return SyncFolder(slash == std::string::npos ? "." : to.substr(0, slash == 0 ? 1 : slash));
}

int PLATdeleteFile(const std::string& path) { return unlink(path.c_str()) == 0 ? 1 : Fail("delete"); }

int PLATreadFile(const std::string& path, std::vector<uint8_t>* out, uint64_t maxSize) {
  PlatFile* f = PLATfileOpenRead(path);
  if (!f) return 0;
  uint64_t size = PLATfileSize(f);
  // Too large a file is refused before anything is allocated, and out keeps its content; after a
  // failed read it has already been resized.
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
    // A missing file makes the extraction fail, and the loop goes on to the parent's flag.
    if (in >> flag) return flag == 1;
  }
  return false;
}
}  // namespace

int PLATdriveKind(const std::string& path) {
  struct statfs fs;
  struct stat st;
  // Both answers are needed: the file-system type decides first, and the device number serves
  // types not listed below.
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
  // A device without a removable flag in sysfs is reported as fixed.
  return DeviceIsRemovable(st.st_dev) ? DRIVE_REMOVABLE : DRIVE_FIXED;
}
