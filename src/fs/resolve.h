// The resource path resolver: turns a loose resource name and a kind into
// the name of a file that exists, trying the name as given, then the kind's
// extensions, then the kind's folder; each candidate first in the archive
// slots and then in the program folder.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct ResKindRow {
  const char* kind;
  const char* subfolder;  // with its trailing '\', or ""
  const char* ext;        // with its leading '.', or null: the name keeps its own
};
// The kind table in lookup order, ended by a row with a null kind.
extern const ResKindRow ResKindTable[];

// Lookup flags and result bits.
constexpr uint32_t RES_USE_ARCHIVES = 0x100;
constexpr uint32_t RES_FLAGS_DEFAULT = 0x1010100;  // what every caller passes
constexpr uint32_t RES_IN_ARCHIVE = 0x100;
constexpr uint32_t RES_SCRAMBLED = 0x200;
constexpr uint32_t RES_BY_KIND = 0x10000;

// 1 when a file was found: outPath names it (relative to the program
// folder) and info gets the result bits. 0 when none was found (info 0;
// outPath gets the last candidate tried). outPath is cut to outSize - 1
// bytes without splitting a character and terminated. A name with a drive
// or a leading '\' leaves the program folder and is never found.
int RESresolvePath(char* outPath, uint32_t outSize, uint32_t* info, const char* name, const char* kind,
                   uint32_t flags);
int RESresolvePathA(char* outPath, uint32_t outSize, uint32_t* info, const char* name, const char* kind,
                    uint32_t flags);
int RESresolvePathW(char16_t* outPath, uint32_t outSize, uint32_t* info, const char16_t* name,
                    const char16_t* kind, uint32_t flags);

// The candidates for a relative name in the order they are tried, with
// whether each comes from a row of the kind (repeats included).
struct ResCandidate {
  std::string name;
  bool byKind;
};
std::vector<ResCandidate> RESlistCandidates(const char* name, const char* kind);
