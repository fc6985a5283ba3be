// The file layer: every file the engine reads or writes goes through here.
//
// A name is looked for first in the archive slots (lowest slot first), then
// as a loose file under the program folder. Names are Windows names:
// Shift-JIS (or UTF-16 for the W forms), '\' separators, any letter case.
// They are matched case-insensitively against the real folder, and a name
// that would leave the program folder (a drive, a leading '\', an absolute
// path, a ".." part) is refused: the lookup fails.
//
// Every call returns its own open result, so that the main thread and the
// image loader thread never see each other's.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "fs/archive.h"

// Where an open found its data.
struct FsOpenInfo {
  int32_t fromArchive;  // 1 when read from an archive slot
  int32_t scrambled;    // 1 when that archive entry is flagged scrambled
};

// Last-write time: 100-nanosecond intervals since 1601-01-01 UTC.
struct FsFileTime {
  uint32_t low;
  uint32_t high;
};
static_assert(sizeof(FsFileTime) == 8);

// The largest unpacked size an FBX file may claim, and the largest load.
constexpr uint32_t FS_MAX_UNPACKED = 256u << 20;

// Path routines (the A forms step over Shift-JIS double-byte characters).
// The extension after the last '.' of the last name part, or the end.
const char* FSgetExtA(const char* path);
const char16_t* FSgetExtW(const char16_t* path);
// The part after the last ':' or '\'.
const char* FSgetFileNameA(const char* path);
const char16_t* FSgetFileNameW(const char16_t* path);
// From start up to position: the last character of the last run of
// separators (':', '\', '.') followed by another character; start if none.
const char* FSfindSepA(const char* position, const char* start);
const char16_t* FSfindSepW(const char16_t* position, const char16_t* start);
// Kind of the storage holding a path (a folder of this machine, such as the
// program folder): 0 unknown, 1 fixed, 2 network, 3 CD-ROM, 4 RAM disk,
// 5 removable.
int FSgetDriveTypeA(const char* path);
int FSgetDriveTypeW(const char16_t* path);
// The native folder that the save files live in: FSmakeDirs, FSwrite,
// FSreadPlain, FSrenameAside and FSdelete work under it. Empty (as at start):
// the program folder.
extern std::string SaveFolderNative;
// Creates every folder named before a '\' of the path (the last part is
// not created) under the save folder; 1 on success.
int FSmakeDirs(const char* path);

// An open file or archive entry; reads never pass the end of its data.
struct FsFile;
// Opens a name. attempts above 1 try that many times; 0 and 1 try once;
// below 0 the open is retried for as long as the player answers Retry in
// the "Cannot open file" box (shown then even without showBox). With
// showBox a failure asks Retry/Cancel; where no box can be shown the
// answer is Cancel. Returns null on failure.
FsFile* FSopenA(const char* name, int useArchives, int useAltFolder, int attempts, int showBox, uint32_t* size,
                FsOpenInfo* info);
FsFile* FSopenW(const char16_t* name, int useArchives, int useAltFolder, int attempts, int showBox,
                uint32_t* size, FsOpenInfo* info);
// Reads n bytes at the current position; 0 (nothing consumed) when fewer
// remain or the read fails.
int FSread(FsFile* file, void* buffer, uint32_t n);
// Moves to a position within the data (0 = its first byte).
int FSseek(FsFile* file, uint32_t position);
void FSclose(FsFile* file);

// 1 when the name opens (one attempt, no box).
int FSexistsA(const char* name, int useArchives, int useAltFolder, FsOpenInfo* info = nullptr);
int FSexistsW(const char16_t* name, int useArchives, int useAltFolder, FsOpenInfo* info = nullptr);
// The last-write time of the file that the name opens (an archive entry
// gives its archive's time).
int FSgetFileTime(FsFileTime* out, const char* name);

// Reads a name into a new zero-filled block: scrambled archive entries are
// unscrambled, files with the extension FBX unpacked, and then the window
// is taken: offset bytes skipped (an offset past the end fails), length
// bytes kept (0 = to the end). The block holds one zero byte after the
// data. An empty file gives a valid block of size 0. Free it with FSfree.
void* FSload(const char* name, int useArchives, int useAltFolder, int showBox, uint32_t* size, uint32_t offset = 0,
             uint32_t length = 0, FsOpenInfo* info = nullptr);
void FSfree(void* block);
// Resizes a block of FSload: a new block with the smaller of the two sizes
// copied over and the old one freed (no old block: a new one). MEM_ZERO
// clears the bytes added; MEM_IN_PLACE keeps the block where it is and
// fails unless it shrinks. On failure the old block stays valid and null
// is returned.
constexpr uint32_t MEM_ZERO = 0x08;
constexpr uint32_t MEM_IN_PLACE = 0x10;
void* MEMrealloc(void* old, uint32_t oldSize, uint32_t newSize, uint32_t flags);
// The same into the caller's buffer of capacity bytes; 1 on success, 0 when
// the load fails or the window does not fit. size is written only on
// success.
int FSloadInto(const char* name, int useArchives, int useAltFolder, int showBox, void* buffer, uint32_t capacity,
               uint32_t* size, uint32_t offset = 0, uint32_t length = 0);
// Writes a buffer to a file under the save folder, through a temporary
// file renamed over the old one; the folders must exist. 1 on success.
int FSwrite(const char* name, const void* buffer, uint32_t size);
// The same for a file of size bytes made piece by piece, so that no buffer of
// its size is needed: fill(offset, piece, n) writes the n bytes at offset
// into piece (pieceBytes at most), called for the last piece first and
// then toward the start; a fill that gives 0 abandons the write.
int FSwriteFromEnd(const char* name, uint64_t size, uint32_t pieceBytes,
                   const std::function<int(uint64_t offset, uint8_t* piece, uint32_t n)>& fill);
// Reads a plain file under the save folder whole (no archives); 0 when
// it is missing (*missing set), larger than maxSize or unreadable.
int FSreadPlain(const char* name, std::vector<uint8_t>* out, uint64_t maxSize, int* missing = nullptr);
// Renames a file under the save folder to its name plus a suffix,
// replacing an older file of that name; 1 on success.
int FSrenameAside(const char* name, const char* suffix);
// Deletes a file under the save folder; 1 on success.
int FSdelete(const char* name);
// The native path of a loose file under the program folder (no archives),
// for libraries that open files themselves; 1 when it exists.
int FSnativePath(const char* name, std::string* native);

// Forgets the cached folder listings (for files changed outside the engine).
void FSflushNameCache();
