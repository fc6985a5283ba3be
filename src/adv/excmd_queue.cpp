// The button sets' words, the request queue and ExCmdCtrl.
#include <cstring>
#include <vector>

#include "adv/adv.h"
#include "adv/excmd.h"
#include "common/debuglog.h"
#include "gfx/cmd_args.h"
#include "script/interp.h"
#include "script/vm.h"

int32_t ExCmdSet[EXCMD_SETS][EXCMD_RECORDS * EXCMD_WORDS];
ExCmdQueueRec ExCmdQueue;

namespace {

// Queue positions of the requests of set s, in order (s < 0: all).
std::vector<int> Matches(int32_t s) {
  // The positions hold until the next insert or removal, so callers build the list anew for each
  // operation.
  std::vector<int> m;
  for (int i = 0; i < ExCmdQueue.count; ++i)
    if (s < 0 || ExReqSet(ExCmdQueue.words[i]) == s) m.push_back(i);
  return m;
}

// Requests of set s before queue position `at`.
int32_t CountBefore(const std::vector<int>& m, int at) {
  int32_t n = 0;
  for (int i : m) n += i < at ? 1 : 0;
  return n;
}

// The queue position of the set's p-th request (p at least the queue
// length: its last one), -1 when there is none.
int Target(const std::vector<int>& m, int32_t p) {
  // With five words queued, two of them the set's, p = 1 gives the second, p = 3 gives -1 and p =
  // 5 gives the last.
  if (p < 0) p = 0;
  if (p < static_cast<int32_t>(m.size())) return m[static_cast<size_t>(p)];
  if (p >= ExCmdQueue.count && !m.empty()) return m.back();
  return -1;
}

void RemoveAt(int at) {
  std::memmove(&ExCmdQueue.words[at], &ExCmdQueue.words[at + 1],
               static_cast<size_t>(ExCmdQueue.count - at - 1) * sizeof(int32_t));
  --ExCmdQueue.count;
}

// Chooses the request as Target does, but where Target gives -1 this returns the number of the
// set's requests.
int32_t Peek(int32_t s, int32_t p) {
  const std::vector<int> m = Matches(s);
  if (p < 0) p = 0;
  if (p >= ExCmdQueue.count) return m.empty() ? 0 : ExCmdQueue.words[m.back()];
  if (p < static_cast<int32_t>(m.size())) return ExCmdQueue.words[m[static_cast<size_t>(p)]];
  return static_cast<int32_t>(m.size());
}

}  // namespace

// Returns how many of the set's requests stand before the place of the new word.
int32_t ExQueueInsert(int32_t s, int32_t p, int32_t word, bool dropLast) {
  if (ExCmdQueue.count >= EXCMD_QUEUE && !dropLast) return -1;
  const std::vector<int> m = Matches(s);
  if (p < 0) p = 0;
  // The end of the queue serves a set without requests, and a p past the set's last request but
  // below the queue length. A p at or above the queue length goes right behind the set's last
  // request.
  int at = ExCmdQueue.count;
  if (p < static_cast<int32_t>(m.size())) at = m[static_cast<size_t>(p)];
  else if (p >= ExCmdQueue.count && !m.empty()) at = m.back() + 1;
  const int32_t before = CountBefore(m, at);
  if (at >= EXCMD_QUEUE) return before;  // a full queue keeps its words up to the last
  // In a full queue keep is 15: the last word is overwritten, by the shift or by the new word, and
  // the count stays 16.
  int keep = ExCmdQueue.count < EXCMD_QUEUE ? ExCmdQueue.count : EXCMD_QUEUE - 1;
  std::memmove(&ExCmdQueue.words[at + 1], &ExCmdQueue.words[at], static_cast<size_t>(keep - at) * sizeof(int32_t));
  ExCmdQueue.words[at] = word;
  ExCmdQueue.count = keep + 1;
  return before;
}

int32_t ExCmdCtrlCore(int op, int set, int index, int32_t* data) {
  switch (op) {
    case 0:
      std::memset(ExCmdSet, 0, sizeof ExCmdSet);
      ExCmdQueue = {};
      return 0;
    case 1:
      if (set < 0 || set >= EXCMD_SETS || index < 0 || index >= EXCMD_RECORDS || !data) return 0;
      // A whole record is copied, so data must hold 32 words.
      std::memcpy(&ExCmdSet[set][index * EXCMD_WORDS], data, EXCMD_WORDS * sizeof(int32_t));
      return 0;
    case 2: {
      const int32_t w = data ? *data : -1;
      if (set < 0 || set >= EXCMD_SETS || index < 0 || index >= EXCMD_RECORDS || w < 0 || w >= EXCMD_WORDS) return 0;
      return ExCmdSet[set][index * EXCMD_WORDS + w];
    }
    case 0x10: {
      // Compacts the queue in place, keeping the other sets' requests in order. A negative set
      // keeps nothing and so empties the queue.
      int n = 0;
      for (int i = 0; i < ExCmdQueue.count; ++i)
        if (set >= 0 && ExReqSet(ExCmdQueue.words[i]) != set) ExCmdQueue.words[n++] = ExCmdQueue.words[i];
      ExCmdQueue.count = n;
      return 0;
    }
    case 0x11:
      return static_cast<int32_t>(Matches(set).size());
    case 0x12:
      return Peek(set, index);
    case 0x13:
      return ExQueueInsert(set, index, data ? *data : 0, true);
    case 0x14:
    case 0x15: {
      // The positions are taken before the change, so the count returned still holds after
      // RemoveAt has shifted the queue.
      const std::vector<int> m = Matches(set);
      const int at = Target(m, index);
      if (at < 0) return static_cast<int32_t>(m.size());
      if (op == 0x14) ExCmdQueue.words[at] = data ? *data : 0;
      else RemoveAt(at);
      return CountBefore(m, at);
    }
    default:
      return 0;
  }
}

void cmdExCmdCtrl(VMargs* a) {
  const int32_t var = CmdInt(a, -1), sub = CmdInt(a, 0);
  int32_t set = -1, index = 0;
  int32_t data[EXCMD_WORDS] = {};
  switch (sub) {
    case 1:
      set = CmdInt(a, 0);
      index = CmdInt(a, 0);
      for (int32_t& w : data) w = CmdInt(a, 0);
      break;
    case 2:
    case 0x13:
    case 0x14:
      set = CmdInt(a, 0);
      index = CmdInt(a, 0);
      data[0] = CmdInt(a, 0);
      break;
    case 0x10:
    case 0x11:
      set = CmdInt(a, -1);
      break;
    case 0x12:
    case 0x15:
      set = CmdInt(a, -1);
      index = CmdInt(a, -1);
      break;
    default:
      break;
  }
  // The arguments are read before this guard, so a replay goes through them without touching the
  // sets, the queue or the variable.
  if (VMreplayGuard()) return;
  int32_t result = 0;
  // A script's insert into a full queue is refused with result 0, whereas the same operation
  // called from the engine drops the last word.
  if (sub == 0x13 && ExCmdQueue.count >= EXCMD_QUEUE) {
    DebugLogNop(0, LOG_SCRIPT, "ExCmdCtrl: request queue full, 0x%x refused\n", data[0]);
  } else if (sub == 0 || sub == 1 || sub == 2 || (sub >= 0x10 && sub <= 0x15)) {
    result = ExCmdCtrlCore(sub, set, index, data);
  }
  if (var >= 0 && var < VM_GLOBALS) VMvarSet(var, result);
}
