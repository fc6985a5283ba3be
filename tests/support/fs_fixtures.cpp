/*
 * Redirects the engine to a temporary program folder and builds archive, container and scrambled
 * images through the engine's own format code. The folder fixture changes globals, so nested ones
 * must end in reverse order to restore the right folder. The image builders throw when the
 * engine's code refuses the input.
 */
#include "support/fs_fixtures.h"

#include <cstring>
#include <stdexcept>

#include "fs/fbx.h"
#include "fs/fs.h"
#include "fs/scramble.h"
#include "shell/probe.h"

std::vector<uint8_t> FsBytes(std::string_view text) { return std::vector<uint8_t>(text.begin(), text.end()); }

FsProgramFolder::FsProgramFolder() : saved_(ProgramFolderNative) {
  ProgramFolderNative = path().string();
  WideNameMode = 1;
  FPKcloseAll();
  FSflushNameCache();
  FSscrambleStartup();
}

// Archives are closed here because the base destructor, which deletes the folder and its files,
// runs after this body.
FsProgramFolder::~FsProgramFolder() {
  FPKcloseAll();
  FSflushNameCache();
  ProgramFolderNative = saved_;
}

std::vector<uint8_t> FpkImage(const std::string& prefix, const std::vector<FpkFixtureEntry>& entries) {
  std::vector<FpkSource> sources;
  for (const FpkFixtureEntry& e : entries) {
    if (e.name.size() > 12) throw std::invalid_argument("entry name longer than 12 bytes");
    FpkSource s{};
    std::memcpy(s.name, e.name.data(), e.name.size());
    s.flags = e.flags;
    s.data = e.data;
    sources.push_back(std::move(s));
  }
  std::vector<uint8_t> out;
  if (!FPKbuild(prefix.c_str(), sources, &out)) throw std::invalid_argument("archive cannot be built");
  return out;
}

std::vector<uint8_t> FbxImage(const std::vector<uint8_t>& data, const char* ext) {
  std::vector<uint8_t> out;
  if (!FBXpack(data.data(), data.size(), ext, &out)) throw std::invalid_argument("data cannot be packed");
  return out;
}

std::vector<uint8_t> ScrambledImage(const std::vector<uint8_t>& data) {
  std::vector<uint8_t> buf(data);
  uint32_t size = static_cast<uint32_t>(data.size());
  // FSscramble works in place, so the buffer is grown first, while size still carries the unpadded
  // input length.
  buf.resize(FSscrambledSize(size));
  if (!FSscramble(buf.data(), static_cast<uint32_t>(buf.size()), &size)) throw std::runtime_error("scramble failed");
  return buf;
}
