// Path routines of the file layer: extension, file-name part, separators,
// drive kind and folder creation.
#include <string>

#include "common/sjis.h"
#include "fs/fs.h"
#include "fs/names.h"
#include "platform/codepage.h"
#include "platform/files.h"

namespace {

// Width of the character at p: 2 for a Shift-JIS pair, else 1.
int CharLen(const char* p) { return (SjisIsLead(*p) && p[1] != 0) ? 2 : 1; }
int CharLen(const char16_t* p) { return (*p >= 0xD800 && *p <= 0xDBFF && p[1] >= 0xDC00 && p[1] <= 0xDFFF) ? 2 : 1; }

template <class C>
const C* GetExt(const C* path) {
  const C* ext = nullptr;
  const C* part = path;  // start of the current name part
  const C* p = path;
  for (; *p; p += CharLen(p)) {
    if (*p == '.') ext = p + 1;
    if (*p == '\\' || *p == ':') {
      ext = nullptr;
      part = p + 1;
    }
  }
  if (ext == part + 1) return p;  // a name part that starts with its only dot
  return ext ? ext : p;
}

template <class C>
const C* GetFileName(const C* path) {
  const C* name = path;
  for (const C* p = path; *p; p += CharLen(p)) {
    if (*p == '\\' || *p == ':') name = p + 1;
  }
  return name;
}

template <class C>
const C* FindSep(const C* position, const C* start) {
  const C* found = start;
  const C* runEnd = nullptr;  // last separator of the current run
  for (const C* p = start; p < position && *p; p += CharLen(p)) {
    bool sep = *p == ':' || *p == '\\' || *p == '.';
    if (sep) {
      runEnd = p;
    } else if (runEnd) {
      found = runEnd;
      runEnd = nullptr;
    }
  }
  return found;
}

}  // namespace

const char* FSgetExtA(const char* path) { return GetExt(path); }
const char16_t* FSgetExtW(const char16_t* path) { return GetExt(path); }
const char* FSgetFileNameA(const char* path) { return GetFileName(path); }
const char16_t* FSgetFileNameW(const char16_t* path) { return GetFileName(path); }
const char* FSfindSepA(const char* position, const char* start) { return FindSep(position, start); }
const char16_t* FSfindSepW(const char16_t* position, const char16_t* start) { return FindSep(position, start); }

int FSgetDriveTypeA(const char* path) { return path ? PLATdriveKind(PLATsjisToUtf8(path)) : 0; }
int FSgetDriveTypeW(const char16_t* path) { return path ? PLATdriveKind(PLATutf16ToUtf8(path)) : 0; }

int FSmakeDirs(const char* path) {
  if (!path) return 0;
  std::string utf8 = PLATsjisToUtf8(path);
  size_t cut = utf8.find_last_of("\\/");
  if (cut == std::string::npos) return 1;  // a bare file name names no folder
  std::string folder = utf8.substr(0, cut);
  if (folder.find_first_not_of("\\/") == std::string::npos) return 0;  // the root
  return FsMapMakeDirs(folder, FSROOT_SAVES);
}
