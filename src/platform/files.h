// File-system services of the platform layer. Paths here are native paths
// (UTF-8 on Linux, '/' separators); the file layer maps the engine's own
// Windows-style names onto them.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct PlatFile;  // an open file, read-only

// Opens an existing regular file for reading; null on failure.
PlatFile* PLATfileOpenRead(const std::string& path);
// Reads exactly n bytes at the absolute offset; 1 on success, 0 on a short
// read or an error.
int PLATfileReadAt(PlatFile* file, uint64_t offset, void* buffer, size_t n);
uint64_t PLATfileSize(PlatFile* file);
void PLATfileClose(PlatFile* file);

struct PlatDirEntry {
  std::string name;
  bool isDir;
};
// Lists a directory's entries without "." and ".."; 1 on success.
int PLATlistDir(const std::string& path, std::vector<PlatDirEntry>* out);

struct PlatStat {
  bool isDir;
  uint64_t size;
  // Last write time in 100-nanosecond intervals since 1601-01-01 UTC, the
  // form the engine keeps file times in.
  uint64_t writeTime;
};
// 1 when the path exists, with its kind, size and time.
int PLATstat(const std::string& path, PlatStat* out);
// Creates one directory; 1 on success or when it already exists as one.
int PLATmakeDir(const std::string& path);
// Creates a directory and every missing one above it; 1 on success or when
// it already exists.
int PLATmakeDirs(const std::string& path);
// 1 when this process may create and replace files in the folder.
int PLATfolderWritable(const std::string& path);
// Writes the whole buffer to a temporary file in the same folder, flushes
// it, renames it over the path and flushes the folder, so that a failed
// write or a crash leaves the old file in place; 1 on success, 0 with the
// reason in PLATlastFileError.
int PLATwriteFileReplace(const std::string& path, const void* data, size_t size);
// The same replace written piece by piece, at any offsets, so that a large
// file needs no buffer of its size: begin, write the pieces, then commit
// (flush, rename over the path, flush the folder) or abandon (the temporary
// is removed). Commit and abandon end the replace; a failed piece leaves it
// to be abandoned. The test seam counts the bytes of every piece.
struct PlatReplace;
PlatReplace* PLATreplaceBegin(const std::string& path);
int PLATreplaceWriteAt(PlatReplace* r, uint64_t offset, const void* data, size_t size);
int PLATreplaceCommit(PlatReplace* r);
void PLATreplaceAbandon(PlatReplace* r);
// Renames a file (also over an existing one) and flushes the folder; 1 on
// success.
int PLATrenameFile(const std::string& from, const std::string& to);
// Deletes a file; 1 on success.
int PLATdeleteFile(const std::string& path);
// The reason of the last failed replace, rename or delete of this thread.
const std::string& PLATlastFileError();

// Test seam: the next replace fails at a stage (after afterBytes bytes of
// the temporary file for REPLACE_FAIL_WRITE), then faults are off again.
enum PlatReplaceFault { REPLACE_NO_FAULT = 0, REPLACE_FAIL_WRITE = 1, REPLACE_FAIL_SYNC = 2, REPLACE_FAIL_RENAME = 3 };
void PLATfailNextReplace(int stage, size_t afterBytes = 0);
// Replaces attempted since the start, for tests that count writes.
uint64_t PLATreplaceCount();

// Reads a whole file (at most maxSize bytes, else it fails); 1 on success.
int PLATreadFile(const std::string& path, std::vector<uint8_t>* out, uint64_t maxSize);

// Kind of the storage that holds the path: 0 unknown or missing, 1 fixed
// disk, 2 network, 3 optical disc, 4 memory, 5 removable.
enum PlatDriveKind { DRIVE_UNKNOWN = 0, DRIVE_FIXED = 1, DRIVE_REMOTE = 2, DRIVE_CDROM = 3, DRIVE_RAMDISK = 4, DRIVE_REMOVABLE = 5 };
int PLATdriveKind(const std::string& path);
