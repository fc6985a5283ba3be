#include "adv/filereg.h"

#include <cstring>

#include "script/flow_task.h"
#include "gfx/imgload.h"

IFileRec IFileTable[IFILE_RECORDS];
int32_t IFileUsed = 0;

const char* IFileName(uint32_t key) {
  if (key == 0) return nullptr;
  for (const IFileRec& r : IFileTable)
    if (r.key == key) return r.name;
  return nullptr;
}

int IFileAdd(int32_t id, const char* name) {
  for (int i = 0; i < IFILE_RECORDS; ++i) {
    IFileRec& r = IFileTable[i];
    if (r.key != 0) continue;
    r.key = static_cast<uint32_t>(id) + 1;
    FlowCopyName32(r.name, name ? name : "");
    ++IFileUsed;
    return i;
  }
  return -1;
}

void IFileRemove(int32_t id) {
  for (IFileRec& r : IFileTable) {
    if (r.key == 0 || (id != -1 && r.key != static_cast<uint32_t>(id) + 1)) continue;
    r.key = 0;
    std::memset(r.name, 0, sizeof r.name);
    --IFileUsed;
  }
}

uint32_t IFileKeyOfPath(const char* path) {
  if (!path || !*path) return 0;
  for (const IFileRec& r : IFileTable)
    if (r.key != 0 && IMGnameMatches(r.name, path)) return r.key;
  return 0;
}
