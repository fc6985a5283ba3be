/*
 * Keeps the file records in a fixed table that is searched from the start, with key 0 marking a
 * free one. Adding takes the first free record, and removing clears just its key and name.
 * Attributes and strings therefore outlive a removal, and cmdIFileSet overwrites those its
 * arguments supply. An id may be added twice; lookups then give the first match.
 */
#include "adv/filereg.h"

#include <cstring>

#include "script/flow_task.h"
#include "adv/cmd_state.h"
#include "gfx/cmd_args.h"
#include "gfx/imgload.h"
#include "script/interp.h"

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
    // The scan goes on after a match, since several records can hold the same id.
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

// IFileSet id, name, up to 8 attributes, up to 4 strings: what is left out
// keeps the record's earlier value. It also runs during a replay.
void cmdIFileSet(VMargs* a) {
  const int32_t id = CmdInt(a, 0);
  char name[260] = {};
  VMgetStr(a, name, sizeof name);
  const int index = IFileAdd(id, name);
  if (index < 0) return;
  IFileRec& r = IFileTable[index];
  for (int32_t& v : r.attr) VMgetInt(a, &v);
  for (auto& s : r.str) VMgetStr(a, s, sizeof s);
}

void cmdIFileReset(VMargs* a) {
  const int32_t id = CmdInt(a, -1);
  if (VMreplayGuard()) return;
  IFileRemove(id);
}
