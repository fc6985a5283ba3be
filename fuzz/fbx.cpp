// FBX unpacking of arbitrary bytes: the size check, then the unpacker into
// an output of exactly the claimed size and into one a byte short. Data
// the packer makes must always unpack to itself.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fs/fbx.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  uint32_t unpacked = 0;
  if (FBXgetSize(data, size, &unpacked) && unpacked <= (16u << 20)) {
    std::vector<uint8_t> out(unpacked + 1);
    FBXunpack(out.data(), unpacked, data, size);
    if (unpacked > 0) FBXunpack(out.data(), unpacked - 1, data, size);
  }

  // The round trip over the input as plain data.
  std::vector<uint8_t> packed;
  if (size <= (1u << 16) && FBXpack(data, size, "BIN", &packed, 1u << 10)) {
    uint32_t n = 0;
    if (!FBXgetSize(packed.data(), packed.size(), &n) || n != size) std::abort();
    std::vector<uint8_t> back(size + 1);
    if (!FBXunpack(back.data(), static_cast<uint32_t>(size), packed.data(), packed.size())) std::abort();
    if (size && std::memcmp(back.data(), data, size) != 0) std::abort();
  }
  return 0;
}
