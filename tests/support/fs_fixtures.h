// Fixture builders for the file layer: a program folder in a temporary
// folder, FPK archive images, FBX containers and scrambled data, all made
// with the engine's own format code.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "support/tempdir.h"

std::vector<uint8_t> FsBytes(std::string_view text);

// A temporary folder made the program folder (the name cache and archive
// slots start empty, the scrambler is set up as at start-up); the previous
// program folder comes back when it ends.
class FsProgramFolder : public TempDir {
 public:
  FsProgramFolder();
  ~FsProgramFolder();

 private:
  std::string saved_;
};

struct FpkFixtureEntry {
  std::string name;  // up to 12 bytes
  std::vector<uint8_t> data;
  uint32_t flags = 0;
};
// An archive image with its index sorted as the engine expects.
std::vector<uint8_t> FpkImage(const std::string& prefix, const std::vector<FpkFixtureEntry>& entries);
// A packed container of the data.
std::vector<uint8_t> FbxImage(const std::vector<uint8_t>& data, const char* ext = "BIN");
// The data scrambled with the current read key, ready for a flagged entry.
std::vector<uint8_t> ScrambledImage(const std::vector<uint8_t>& data);
