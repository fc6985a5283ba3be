// fbx: packs and unpacks FBX files with the engine's own code.
//
//   fbx pack IN OUT [--ext EXT]
//   fbx unpack IN OUT
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "fs/fbx.h"
#include "fs/fs.h"
#include "platform/files.h"

namespace {

// Returns 2 for a malformed command line, while Fail returns 1 for work that went wrong.
int Usage() {
  std::fprintf(stderr, "usage: fbx pack IN OUT [--ext EXT]\n       fbx unpack IN OUT\n");
  return 2;
}

int Fail(const std::string& text) {
  std::fprintf(stderr, "fbx: %s\n", text.c_str());
  return 1;
}

int Pack(int argc, char** argv) {
  // argc counts the program and the command, so a plain pack has 4 arguments and one with --ext
  // EXT has 6.
  if (argc != 4 && !(argc == 6 && !std::strcmp(argv[4], "--ext"))) return Usage();
  std::string ext;
  if (argc == 6) {
    ext = argv[5];
  } else {
    // Without --ext the input's own extension is stored, less its dot and in ASCII capitals:
    // "sky.bmp" gives "BMP". An extension given with --ext is kept as typed.
    ext = std::filesystem::path(argv[2]).extension().string();
    if (!ext.empty()) ext.erase(0, 1);
    for (char& c : ext) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
  }
  // Checked before the input is read, so a bad extension costs no work and leaves OUT untouched.
  if (ext.size() > 3) return Fail("the extension holds at most three characters");
  std::vector<uint8_t> in, out;
  if (!PLATreadFile(argv[2], &in, FS_MAX_UNPACKED)) return Fail(std::string(argv[2]) + ": cannot be read (or over 256 MiB)");
  if (!FBXpack(in.data(), in.size(), ext.c_str(), &out)) return Fail("cannot be packed");
  if (!PLATwriteFileReplace(argv[3], out.data(), out.size())) return Fail(std::string(argv[3]) + ": cannot be written");
  return 0;
}

int Unpack(int argc, char** argv) {
  if (argc != 4) return Usage();
  std::vector<uint8_t> in;
  if (!PLATreadFile(argv[2], &in, 0xFFFFFFFFu)) return Fail(std::string(argv[2]) + ": cannot be read");
  uint32_t size = 0;
  // The unpacked size has to be known first, because it sets the length of the buffer that
  // FBXunpack fills. Nothing is written to OUT unless unpacking succeeds.
  if (!FBXgetSize(in.data(), in.size(), &size)) return Fail(std::string(argv[2]) + ": not an FBX file");
  std::vector<uint8_t> out(size);
  if (!FBXunpack(out.data(), size, in.data(), in.size())) return Fail(std::string(argv[2]) + ": damaged FBX data");
  if (!PLATwriteFileReplace(argv[3], out.data(), out.size())) return Fail(std::string(argv[3]) + ": cannot be written");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  if (!std::strcmp(argv[1], "pack")) return Pack(argc, argv);
  if (!std::strcmp(argv[1], "unpack")) return Unpack(argc, argv);
  return Usage();
}
