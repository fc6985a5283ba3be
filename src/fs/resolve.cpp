/*
 * Builds a list of possible file names from a resource name and a kind, and reports the first one
 * that exists. SplitPath cuts the name into parts, Candidates recombines them with the matching
 * rows of ResKindTable, and Resolve probes the results in order and writes one out through
 * PutPath, even on a miss. The code is templated on the character type, so Shift-JIS and UTF-16
 * names follow the same steps and differ only in the IsLead, Exists and PutPath overloads.
 * RESresolvePath picks between the two by WideNameMode.
 */
#include "fs/resolve.h"

#include <cstring>
#include <string>

#include "common/sjis.h"
#include "fs/fs.h"
#include "platform/codepage.h"
#include "shell/probe.h"

// The four sound kinds share one folder, and .WAV wins over .OGG when both exist.
#define RES_SOUND_ROWS(k)                                                                         \
  {k, "", nullptr}, {k, "Sound\\", nullptr}, {k, "Sound\\", ".WAV"}, {k, "Sound\\", ".OGG"}

// Row order within a kind decides which file wins when several exist, so a new extension belongs
// after those it must not override. ScrBin has no row with a null extension, so a name's own
// extension is tried only in the name as given. Loops stop at the null kind; the row of empty
// strings before it is a real one, matched by an empty kind.
const ResKindRow ResKindTable[] = {
    {"Script", "", nullptr},      {"Script", "Script\\", nullptr}, {"Script", "Script\\", ".FBX"},
    {"Script", "Script\\", ".TRS"}, {"Script", "Script\\", ".TRH"}, {"Script", "Script\\", ".TRI"},
    {"ScrBin", "ScrBin\\", ".FBX"}, {"ScrBin", "ScrBin\\", ".TRX"}, {"ScrBin", "ScrBin\\", ".IPT"},
    {"Graph", "", nullptr},       {"Graph", "Graph\\", nullptr},   {"Graph", "Graph\\", ".FBX"},
    {"Graph", "Graph\\", ".BMP"},   {"Graph", "Graph\\", ".PNG"},   {"Graph", "Graph\\", ".DDS"},
    RES_SOUND_ROWS("Sound"),      RES_SOUND_ROWS("BGM"),          RES_SOUND_ROWS("SE"),
    RES_SOUND_ROWS("Voice"),
    {"Movie", "", nullptr},       {"Movie", "Movie\\", nullptr},   {"Movie", "Movie\\", ".MPG"},
    {"Movie", "Movie\\", ".MPE"},   {"Movie", "Movie\\", ".MPA"},   {"Movie", "Movie\\", ".MPEG"},
    {"Movie", "Movie\\", ".AVI"},   {"Movie", "Movie\\", ".WMV"},
    {"Dat", "", nullptr},         {"Dat", "Dat\\", nullptr},       {"Dat", "Dat\\", ".FBX"},
    {"Dat", "Dat\\", ".DAT"},       {"Dat", "Dat\\", ".TXT"},       {"Dat", "Dat\\", ".CPD"},
    {"", "", nullptr},
    {nullptr, nullptr, nullptr},
};

namespace {

// The second byte of a Shift-JIS pair can have the value of '\' or of a letter, so scans must step
// over whole pairs. UTF-16 units have no such clash.
bool IsLead(char c) { return SjisIsLead(c); }
bool IsLead(char16_t) { return false; }

template <class C>
C Upper(C c) {
  return (c >= 'a' && c <= 'z') ? static_cast<C>(c - 32) : c;
}

// Kind names match without regard to the case of single-byte letters;
// double-byte characters match exactly.
template <class C>
bool SameKind(const char* row, const C* kind) {
  std::basic_string<C> r;
  for (const char* p = row; *p; ++p) r += static_cast<C>(static_cast<unsigned char>(*p));
  size_t i = 0;
  for (; r[i] && kind[i]; ++i) {
    // Folding the second byte of a pair could make two different characters compare equal.
    if (IsLead(kind[i]) && kind[i + 1]) {
      if (r[i] != kind[i] || r[i + 1] != kind[i + 1]) return false;
      ++i;
      continue;
    }
    if (Upper(r[i]) != Upper(kind[i])) return false;
  }
  // Both texts must end together, or a kind that merely begins like a row would match it.
  return r[i] == 0 && kind[i] == 0;
}

template <class C>
std::basic_string<C> Widen(const char* ascii) {
  std::basic_string<C> out;
  for (const char* p = ascii; p && *p; ++p) out += static_cast<C>(*p);
  return out;
}

// The four parts of a path: drive ("X:"), folder (through its last '\' or
// '/'), file name and extension (from its last '.').
template <class C>
struct Split {
  std::basic_string<C> drive, dir, fname, ext;
};

// "Graph\bg.01.png" gives the folder "Graph\", the file name "bg.01" and the extension ".png".
// Joining the four parts gives the path back unchanged.
template <class C>
Split<C> SplitPath(const std::basic_string<C>& path) {
  Split<C> s;
  size_t pos = 0;
  if (path.size() >= 2 && path[1] == ':' && !IsLead(path[0])) {
    s.drive = path.substr(0, 2);
    pos = 2;
  }
  size_t dirEnd = pos, dot = std::basic_string<C>::npos;
  for (size_t i = pos; i < path.size(); ++i) {
    if (IsLead(path[i]) && i + 1 < path.size()) {
      ++i;
      continue;
    }
    if (path[i] == '\\' || path[i] == '/') {
      dirEnd = i + 1;
      // A dot seen before a separator belongs to a folder: "a.b\c" has no extension.
      dot = std::basic_string<C>::npos;
    } else if (path[i] == '.') {
      dot = i;
    }
  }
  s.dir = path.substr(pos, dirEnd - pos);
  size_t nameEnd = dot == std::basic_string<C>::npos ? path.size() : dot;
  s.fname = path.substr(dirEnd, nameEnd - dirEnd);
  if (dot != std::basic_string<C>::npos) s.ext = path.substr(dot);
  return s;
}

template <class C>
struct Candidate {
  std::basic_string<C> name;
  bool byKind;
};

// The name as given; then, for each row of the kind, the name with the
// row's extension; then the same under each row's folder.
template <class C>
std::vector<Candidate<C>> Candidates(const Split<C>& s, const C* kind) {
  std::basic_string<C> base = s.dir + s.fname;
  // This entry comes first and is there for any kind, so the list is never empty.
  std::vector<Candidate<C>> out{{base + s.ext, false}};
  if (!kind) return out;
  // For "bg.bmp" of kind "Graph" pass 0 adds bg.bmp twice, then bg.FBX, bg.BMP, bg.PNG and bg.DDS;
  // pass 1 adds bg.bmp once more, Graph\bg.bmp, and the four extensions under Graph\. A folder in
  // the name stays behind the row's folder: "ev\bg" becomes "Graph\ev\bg".
  for (int pass = 0; pass < 2; ++pass) {
    for (const ResKindRow* r = ResKindTable; r->kind; ++r) {
      if (!SameKind(r->kind, kind)) continue;
      std::basic_string<C> folder = pass == 0 ? std::basic_string<C>() : Widen<C>(r->subfolder);
      out.push_back({folder + base + (r->ext ? Widen<C>(r->ext) : s.ext), true});
    }
  }
  return out;
}

int Exists(const char* name, int useArchives, FsOpenInfo* info) { return FSexistsA(name, useArchives, 0, info); }
int Exists(const char16_t* name, int useArchives, FsOpenInfo* info) {
  return FSexistsW(name, useArchives, 0, info);
}

// Copies a text into the out path, cut without splitting a character.
void PutPath(char* out, uint32_t outSize, const std::string& text) {
  size_t n = 0;
  while (n < text.size()) {
    size_t len = (SjisIsLead(text[n]) && n + 1 < text.size()) ? 2 : 1;
    // One byte is kept for the terminator, so outSize must be at least 1 or the subtraction wraps.
    // With outSize 4, two double-byte characters are cut to one, since 2 + 2 exceeds 3.
    if (n + len > outSize - 1) break;
    n += len;
  }
  std::memcpy(out, text.data(), n);
  out[n] = 0;
}

void PutPath(char16_t* out, uint32_t outSize, const std::u16string& text) {
  size_t n = text.size() < outSize - 1 ? text.size() : outSize - 1;
  // A cut right after a high surrogate would leave half a character, so that unit is dropped too.
  if (n > 0 && n < text.size() && text[n - 1] >= 0xD800 && text[n - 1] <= 0xDBFF) --n;
  std::memcpy(out, text.data(), n * sizeof(char16_t));
  out[n] = 0;
}

template <class C>
int Resolve(C* outPath, uint32_t outSize, uint32_t* info, const C* name, const C* kind, uint32_t flags) {
  // Cleared before the checks, so a failing call leaves 0 here as well.
  if (info) *info = 0;
  if (!name || !outPath || outSize < 1) return 0;
  std::basic_string<C> given(name);
  Split<C> s = SplitPath(given);
  if (!s.drive.empty() || (!s.dir.empty() && (s.dir[0] == '\\' || s.dir[0] == '/'))) {
    // Outside the program folder: the file layer refuses it.
    PutPath(outPath, outSize, given);
    return 0;
  }
  int useArchives = (flags & RES_USE_ARCHIVES) ? 1 : 0;
  std::vector<Candidate<C>> list = Candidates(s, kind);
  for (const Candidate<C>& c : list) {
    FsOpenInfo found{};
    if (!Exists(c.name.c_str(), useArchives, &found)) continue;
    PutPath(outPath, outSize, c.name);
    if (info) {
      *info = (found.fromArchive ? RES_IN_ARCHIVE : 0) | (found.scrambled ? RES_SCRAMBLED : 0) |
              (c.byKind ? RES_BY_KIND : 0);
    }
    return 1;
  }
  // "bg" of kind "Graph" leaves "Graph\bg.DDS" here.
  PutPath(outPath, outSize, list.back().name);
  return 0;
}

}  // namespace

// Probes no files. The name must not be null, as it goes straight into a std::string; the kind may
// be.
std::vector<ResCandidate> RESlistCandidates(const char* name, const char* kind) {
  std::vector<ResCandidate> out;
  for (const Candidate<char>& c : Candidates(SplitPath(std::string(name)), kind)) out.push_back({c.name, c.byKind});
  return out;
}

int RESresolvePathA(char* outPath, uint32_t outSize, uint32_t* info, const char* name, const char* kind,
                    uint32_t flags) {
  return Resolve(outPath, outSize, info, name, kind, flags);
}

int RESresolvePathW(char16_t* outPath, uint32_t outSize, uint32_t* info, const char16_t* name,
                    const char16_t* kind, uint32_t flags) {
  return Resolve(outPath, outSize, info, name, kind, flags);
}

int RESresolvePath(char* outPath, uint32_t outSize, uint32_t* info, const char* name, const char* kind,
                   uint32_t flags) {
  if (info) *info = 0;
  if (!name || !outPath || outSize < 1) return 0;
  if (WideNameMode != 1) return RESresolvePathA(outPath, outSize, info, name, kind, flags);
  // A null kind is passed on as null below, because an empty one would match the table's empty
  // row.
  std::u16string wideKind = kind ? PLATsjisToUtf16(kind) : std::u16string();
  std::u16string out(520, u'\0');
  int ok = RESresolvePathW(out.data(), static_cast<uint32_t>(out.size()), info, PLATsjisToUtf16(name).c_str(),
                           kind ? wideKind.c_str() : nullptr, flags);
  // The wide result is cut to 519 units first; outSize applies to the Shift-JIS bytes after
  // conversion.
  PutPath(outPath, outSize, PLATutf16ToSjis(out.c_str()));
  return ok;
}
