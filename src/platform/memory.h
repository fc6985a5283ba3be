// Free-memory figures of the machine, for the image cache's byte budget.
#pragma once
#include <cstdint>

// The largest "available virtual" figure reported: a 32-bit process never
// had more address space free than this.
constexpr uint64_t PLAT_VIRTUAL_CAP = 2ull << 30;

// Available physical memory and available virtual address space, in bytes,
// as of now. 1 on success; on failure both are 0.
int PLATmemoryStatus(uint64_t* availPhysical, uint64_t* availVirtual);
