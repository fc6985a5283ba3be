/*
 * Builds the paths of the save files from three name families, each with a folder, base name,
 * extension and 8-byte magic. The slot number picks the family, and SaveMakePath joins its parts.
 * Defaults are set during static initialisation; SaveSetFamily can replace one family after
 * checking its names.
 */
#include "adv/savenames.h"

#include <cstdio>
#include <cstring>

#include "fs/fs.h"

SaveFamily SaveFileNames[3];
SysTime SaveSlotInfo[256];

namespace {
void Fill(SaveFamily* f, const char* folder, const char* base, const char* ext, const char* magic) {
  *f = SaveFamily{};
  std::snprintf(f->folder, sizeof f->folder, "%s", folder);
  std::snprintf(f->base, sizeof f->base, "%s", base);
  std::snprintf(f->ext, sizeof f->ext, "%s", ext);
  // A shorter magic is padded with the zeros set above; one of 8 bytes has no terminator, so it
  // must not be read as a string.
  std::memcpy(f->magic, magic, std::strlen(magic) < 8 ? std::strlen(magic) : 8);
}

// Must stay below SaveFileNames, because objects in one source file are initialised in order of
// definition.
struct DefaultNames {
  DefaultNames() { SaveNamesReset(); }
} gDefaults;

// A relative name that stays below the program folder.
bool Contained(const char* name) {
  if (name[0] == '\\' || name[0] == '/') return false;
  if (std::strchr(name, ':')) return false;
  const char* p = name;
  while (*p) {
    const char* end = p;
    while (*end && *end != '\\' && *end != '/') ++end;
    // Compares whole path components: "a\..\b" is refused, "a..b" is accepted.
    if (end - p == 2 && p[0] == '.' && p[1] == '.') return false;
    p = *end ? end + 1 : end;
  }
  return true;
}
}  // namespace

void SaveNamesReset() {
  Fill(&SaveFileNames[SAVE_FAMILY_GLOBAL], "", "VLMR_gbl", "dat", "VLMRG100");
  Fill(&SaveFileNames[SAVE_FAMILY_SLOTS], "Save", "VLMR_s", "dat", "VLMRS100");
  Fill(&SaveFileNames[SAVE_FAMILY_RING], "", "", "", "");
}

int SaveFamilyOf(int32_t slot) {
  if (slot == -1) return SAVE_FAMILY_GLOBAL;
  return slot >= 0x10000 ? SAVE_FAMILY_RING : SAVE_FAMILY_SLOTS;
}

int SaveMakePath(std::string* path, uint8_t* magicOut, int32_t slot, int createFolders) {
  const SaveFamily& f = SaveFileNames[SaveFamilyOf(slot)];
  std::string out = f.folder;
  if (!out.empty() && out.back() != '\\' && out.back() != '/') out += '\\';
  out += f.base;
  if (slot != -1) {
    char digits[3];
    // Only the low eight bits are named: slot 26 gives "Save\VLMR_s1A.dat" by default, and ring
    // slot 0x10005 gives "05".
    std::snprintf(digits, sizeof digits, "%02X", static_cast<unsigned>(slot) & 0xFFu);
    out += digits;
  }
  // No dot without an extension: the unnamed ring file is "00".
  if (f.ext[0]) {
    out += '.';
    out += f.ext;
  }
  if (magicOut) std::memcpy(magicOut, f.magic, 8);
  *path = out;
  // The path is already stored when creating the folders fails and 0 is returned.
  if (createFolders && f.folder[0] && !FSmakeDirs(out.c_str())) return 0;
  return 1;
}

int SaveSetFamily(int family, const char* folder, const char* base, const char* ext, const char* magic,
                  std::string* why) {
  if (family < 0 || family > 2) {
    *why = "no family " + std::to_string(family);
    return 0;
  }
  // Lengths are checked before the unbounded copies below.
  if (std::strlen(folder) > SAVE_FOLDER_MAX || std::strlen(base) > SAVE_BASE_MAX || std::strlen(ext) > SAVE_EXT_MAX) {
    *why = "a name is too long (folder and base name 259, extension 3)";
    return 0;
  }
  if (!Contained(folder) || !Contained(base) || std::strchr(base, '\\') || std::strchr(base, '/') ||
      std::strchr(ext, '\\') || std::strchr(ext, '/') || std::strchr(ext, ':')) {
    *why = "the name leaves the program folder";
    return 0;
  }
  SaveFamily f{};
  std::memcpy(f.folder, folder, std::strlen(folder));
  std::memcpy(f.base, base, std::strlen(base));
  std::memcpy(f.ext, ext, std::strlen(ext));
  std::memcpy(f.magic, magic, std::strlen(magic) < 8 ? std::strlen(magic) : 8);
  // Assigned only after every check has passed, so a refused call leaves the family as it was.
  SaveFileNames[family] = f;
  return 1;
}

void SaveDateFields(const SysTime& t, uint16_t out[6]) {
  out[0] = t.year;
  out[1] = t.month;
  out[2] = t.day;
  out[3] = t.hour;
  out[4] = t.minute;
  out[5] = t.second;
}
