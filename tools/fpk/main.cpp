// fpk: builds, lists and reads FPK archives with the engine's own code.
//
//   fpk pack OUT.fpk DIR [--prefix P] [--scramble GLOB]
//   fpk list ARCHIVE
//   fpk extract PROGRAM_FOLDER NAME [OUT]
#include <fnmatch.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "fs/archive.h"
#include "fs/fs.h"
#include "fs/scramble.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "shell/probe.h"

namespace {

// Exit status 2 means a bad command line; Fail gives 1 for every other error.
int Usage() {
  std::fprintf(stderr,
               "usage: fpk pack OUT.fpk DIR [--prefix P] [--scramble GLOB]\n"
               "       fpk list ARCHIVE\n"
               "       fpk extract PROGRAM_FOLDER NAME [OUT]\n");
  return 2;
}

int Fail(const std::string& text) {
  std::fprintf(stderr, "fpk: %s\n", text.c_str());
  return 1;
}

// Makes a host folder the program folder of the engine's file layer.
void UseProgramFolder(const std::filesystem::path& folder) {
  // The path is made absolute and loses a trailing slash, except for the root "/", which would
  // otherwise become empty. The folder is set before the name cache is flushed and the scramble
  // startup runs.
  ProgramFolderNative = std::filesystem::absolute(folder).lexically_normal().string();
  if (ProgramFolderNative.size() > 1 && ProgramFolderNative.back() == '/') ProgramFolderNative.pop_back();
  WideNameMode = 1;
  FSflushNameCache();
  FSscrambleStartup();
}

// Folds only ASCII letters, without regard to the locale. Pack uses it to compare names and
// extensions.
std::string Lower(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

// Checks and loads all the files in memory first, then builds the image and writes it once, so an
// error on any file leaves OUT as it was.
int Pack(int argc, char** argv) {
  if (argc < 4) return Usage();
  std::string out = argv[2], dir = argv[3], prefix, glob;
  for (int i = 4; i < argc; ++i) {
    // An option that comes last, without its value, fails the i + 1 test and ends in the usage
    // text.
    if (!std::strcmp(argv[i], "--prefix") && i + 1 < argc) {
      prefix = argv[++i];
    } else if (!std::strcmp(argv[i], "--scramble") && i + 1 < argc) {
      glob = argv[++i];
    } else {
      return Usage();
    }
  }
  // "data/bg" becomes "data\bg\". This is done while the text is still UTF-8, since in Shift-JIS
  // the second byte of a character can equal a backslash and would fool the test on the last byte.
  std::replace(prefix.begin(), prefix.end(), '/', '\\');
  if (!prefix.empty() && prefix.back() != '\\') prefix += '\\';
  std::string sjisPrefix = PLATutf8ToSjis(prefix);
  FSscrambleStartup();

  std::error_code ec;
  std::vector<std::filesystem::path> files;
  // If the folder cannot be opened, the iterator is already at its end: the loop does nothing and
  // ec is reported below.
  for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
    if (e.is_directory()) return Fail(e.path().string() + ": subfolders are not packed (pack them as an archive)");
    if (e.is_regular_file()) files.push_back(e.path());
  }
  if (ec) return Fail(dir + ": " + ec.message());
  // Directory order is unspecified; sorting gives the same entry order for the same set of files.
  std::sort(files.begin(), files.end());

  std::vector<FpkSource> entries;
  std::set<std::string> seen;
  for (const auto& path : files) {
    std::string name = PLATutf8ToSjis(path.filename().string());
    // The limit counts Shift-JIS bytes after the conversion, so a double-byte character uses two
    // of the twelve.
    if (name.size() > 12) return Fail(path.string() + ": entry names hold at most 12 bytes");
    // insert reports false for a name already in the set: "A.BMP" and "a.bmp" both fold to
    // "a.bmp".
    if (!seen.insert(Lower(name)).second) return Fail(path.string() + ": another file has this name in another case");
    // The braces zero the entry, so a name shorter than its field is followed by zeros.
    FpkSource src{};
    std::memcpy(src.name, name.data(), name.size());
    if (!PLATreadFile(path.string(), &src.data, 0xFFFFFFF0u)) return Fail(path.string() + ": cannot be read");
    bool nested = Lower(FSgetExtA(name.c_str())) == "fpk";
    // The pattern is matched without regard to case against the host file name, not the converted
    // one.
    if (!glob.empty() && fnmatch(glob.c_str(), path.filename().c_str(), FNM_CASEFOLD) == 0) {
      if (nested) return Fail(path.string() + ": a nested archive cannot be scrambled");
      uint32_t size = static_cast<uint32_t>(src.data.size());
      // Scrambling works in place: the buffer first grows to the scrambled size, while size still
      // holds the plain length that is passed on. An empty buffer here counts as failure.
      src.data.resize(FSscrambledSize(size));
      if (src.data.empty() || !FSscramble(src.data.data(), static_cast<uint32_t>(src.data.size()), &size))
        return Fail(path.string() + ": too large to scramble");
      src.flags |= FPK_ENTRY_SCRAMBLED;
    }
    entries.push_back(std::move(src));
  }
  std::vector<uint8_t> image;
  if (!FPKbuild(sjisPrefix.c_str(), entries, &image)) return Fail("the prefix is too long or the archive passes 4 GiB");
  if (!PLATwriteFileReplace(out, image.data(), image.size())) return Fail(out + ": cannot be written");
  return 0;
}

int List(int argc, char** argv) {
  if (argc != 3) return Usage();
  std::filesystem::path archive = argv[2];
  // A bare file name has no parent path, so the current folder serves as the program folder and
  // the archive is opened by name alone.
  UseProgramFolder(archive.parent_path().empty() ? "." : archive.parent_path());
  std::string name = PLATutf8ToSjis(archive.filename().string());
  // FPKopen gives the number of slots, and zero means failure. One archive can fill several slots
  // through nested archives.
  int slots = FPKopen(name.c_str(), 0, 0);
  if (slots == 0) return Fail(archive.string() + ": not a readable FPK archive");
  for (int s = 0; s < slots; ++s) {
    ArchiveSlot slot;
    if (!FPKslotInfo(s, &slot)) continue;  // a nested archive without entries
    for (const FpkEntry& e : slot.entries) {
      std::string full = slot.prefix;
      // An entry name may fill its whole field without a closing zero, hence the bounded length.
      full.append(e.name, strnlen(e.name, sizeof e.name));
      std::printf("%2d %10u %10u %s %s\n", s, e.offset, e.size, (e.flags & FPK_ENTRY_SCRAMBLED) ? "S" : "-",
                  PLATsjisToUtf8(full).c_str());
    }
  }
  return 0;
}

int Extract(int argc, char** argv) {
  if (argc != 4 && argc != 5) return Usage();
  // The program folder must be set before the game archives are opened and the name is looked up.
  UseProgramFolder(argv[2]);
  FPKopenGameArchives();
  std::string name = PLATutf8ToSjis(argv[3]);
  uint32_t size = 0;
  void* data = FSload(name.c_str(), 1, 0, 0, &size);
  if (!data) return Fail(std::string(argv[3]) + ": not found, or damaged");
  int ok = 1;
  if (argc == 5) {
    ok = PLATwriteFileReplace(argv[4], data, size);
  } else {
    // Without OUT the raw bytes go to standard output; a short write counts as failure.
    ok = std::fwrite(data, 1, size, stdout) == size;
  }
  // The data is released only after either way of output has finished with it, and before the
  // result is reported.
  FSfree(data);
  FPKcloseAll();
  return ok ? 0 : Fail("the output cannot be written");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  if (!std::strcmp(argv[1], "pack")) return Pack(argc, argv);
  if (!std::strcmp(argv[1], "list")) return List(argc, argv);
  if (!std::strcmp(argv[1], "extract")) return Extract(argc, argv);
  return Usage();
}
