// The reading-mode, registry-query, page and choice commands.
#pragma once
#include <cstdint>

struct VMargs;

// Registry queries over a condition mask and eight comparison values: a set
// bit 1<<k tests attribute k == value k, 0x100<<k !=, 0x10000<<k >= (signed),
// 0x1000000<<k (attribute k & value k) != 0. Mask 0 matches every used record.
int IFileCount(uint32_t mask, const int32_t values[8]);
// Position of the (k+1)-th matching used record in table order, or -1.
int IFileFind(uint32_t mask, const int32_t values[8], int32_t k);

void cmdISkipGet(VMargs* a);
void cmdISkipSet(VMargs* a);
void cmdIFileNum(VMargs* a);
void cmdIFileVal(VMargs* a);
void cmdIFileStr(VMargs* a);
