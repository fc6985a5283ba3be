// Headless control of the free-memory figures, so that the image cache's
// budget is the same on every machine.
#pragma once
#include <cstdint>

// Default figures: 512 MiB physical, 2 GiB virtual.
constexpr uint64_t HL_DEFAULT_PHYSICAL = 512ull << 20;
constexpr uint64_t HL_DEFAULT_VIRTUAL = 2ull << 30;

void HLsetMemoryStatus(uint64_t availPhysical, uint64_t availVirtual);
