// Free memory of a Linux machine: "MemAvailable" of /proc/meminfo for the
// physical figure; the address space left under the process's limit, capped
// at 2 GiB, for the virtual one.
#include "platform/memory.h"

#include <sys/resource.h>

#include <cstdio>
#include <cstring>

namespace {

// A "Name: value kB" line of a /proc file, in bytes; 0 when absent.
uint64_t ProcKiB(const char* file, const char* key) {
  FILE* f = std::fopen(file, "r");
  if (!f) return 0;
  char line[256];
  uint64_t value = 0;
  size_t n = std::strlen(key);
  while (std::fgets(line, sizeof line, f)) {
    if (std::strncmp(line, key, n) == 0 && line[n] == ':') {
      unsigned long long kib = 0;
      if (std::sscanf(line + n + 1, "%llu", &kib) == 1) value = static_cast<uint64_t>(kib) * 1024;
      break;
    }
  }
  std::fclose(f);
  return value;
}

}  // namespace

int PLATmemoryStatus(uint64_t* availPhysical, uint64_t* availVirtual) {
  uint64_t phys = ProcKiB("/proc/meminfo", "MemAvailable");
  uint64_t virt = PLAT_VIRTUAL_CAP;
  rlimit lim{};
  if (getrlimit(RLIMIT_AS, &lim) == 0 && lim.rlim_cur != RLIM_INFINITY) {
    uint64_t used = ProcKiB("/proc/self/status", "VmSize");
    uint64_t room = lim.rlim_cur > used ? lim.rlim_cur - used : 0;
    if (room < virt) virt = room;
  }
  if (availPhysical) *availPhysical = phys;
  if (availVirtual) *availVirtual = phys ? virt : 0;
  return phys != 0;
}
