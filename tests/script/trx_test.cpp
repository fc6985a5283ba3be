/*
 * Compares what the image writer lays out with what the reader gives back, and feeds both TRXread
 * and ScrLoadImage with damaged bytes. TrxBuilder supplies a valid image, and the tests spoil
 * header fields, records or cells in a copy of it. Damaged images that still load are executed,
 * which needs ScriptTestInit first and a trace hook that ends a run once its budget is spent.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "script/cmdtable.h"
#include "script/cobj.h"
#include "script/interp.h"
#include "script/slot.h"
#include "script/trx.h"
#include "script/vm.h"
#include "script_helpers.h"

namespace {
// Gives seven code cells, two labels and two blocks. Five cells of 8 bytes stand before "Next", so
// its target is 40.
TrxBuilder sample() {
  TrxBuilder b;
  b.Label("Start").Int(3).Cmd("Wait").Str("text").Int(1).Cmd("CAnime").Label("Next").Int(0).Cmd("Wait");
  b.Block(1, BLK_IF2, 0).Block(1, BLK_ENDIF, 16);
  return b;
}

void putU32(std::vector<uint8_t>& f, size_t at, uint32_t v) { std::memcpy(f.data() + at, &v, 4); }
uint32_t getU32(const std::vector<uint8_t>& f, size_t at) {
  uint32_t v;
  std::memcpy(&v, f.data() + at, 4);
  return v;
}
}  // namespace

TEST(Trx, WriterLaysOutSectionsInOrder) {
  TrxBuilder b = sample();
  const std::vector<uint8_t> f = b.Bytes();
  EXPECT_EQ(std::memcmp(f.data(), "GSX1", 4), 0);
  EXPECT_EQ(getU32(f, 4), ScrStamp);
  // From here the header holds four pairs of offset and size, for pool, labels, blocks and code,
  // so the pool starts at 8 + 4 * 8 = 40.
  EXPECT_EQ(getU32(f, 8), 40u);
  const uint32_t pool = getU32(f, 12);
  EXPECT_EQ(pool % 8, 0u);
  EXPECT_GE(pool, b.Sections().pool.size());
  EXPECT_EQ(getU32(f, 16), 40 + pool);
  EXPECT_EQ(getU32(f, 20), 2 * 16u);
  EXPECT_EQ(getU32(f, 24), 40 + pool + 32);
  EXPECT_EQ(getU32(f, 28), 2 * 8u);
  EXPECT_EQ(getU32(f, 32), 40 + pool + 32 + 16);
  EXPECT_EQ(getU32(f, 36), 7 * 8u);
  EXPECT_EQ(f.size(), 40 + pool + 32 + 16 + 56);

  TRXsections back;
  std::string why;
  ASSERT_EQ(TRXread(f.data(), f.size(), ScrStamp, &back, &why), 1) << why;
  ASSERT_EQ(back.code.size(), 7u);
  EXPECT_EQ(std::memcmp(back.code.data(), b.Sections().code.data(), 56), 0);
  EXPECT_EQ(back.labels[1].target, 40u);
  EXPECT_STREQ(back.pool.data() + back.labels[1].name, "Next");
}

TEST(Trx, MalformedImagesAreRefused) {
  const std::vector<uint8_t> good = sample().Bytes();
  const uint32_t code = getU32(good, 32);
  const uint32_t labels = getU32(good, 16);
  const uint32_t blocks = getU32(good, 24);
  // A table of one more row stamps files differently.
  std::vector<ScrCmdDef> longer(ScrCmdTable, ScrCmdTable + SCR_ROW_COUNT + 1);
  // The row copied from behind the last counted one becomes a repeat of row 407, and an empty row
  // follows it, since ScrCmdTableStamp is given a pointer but no count.
  longer.back() = longer[407];
  longer.push_back(ScrCmdDef{});
  const uint32_t otherStamp = ScrCmdTableStamp(longer.data());
  // Offsets aim at one check each. A label target of 4 is inside the code but no multiple of 8,
  // while 64 is a multiple and fails only because the code is 56 bytes long.
  struct Case {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> spoil;
  } cases[] = {
      {"magic", [](auto& f) { f[3] = '2'; }},
      {"stamp", [](auto& f) { putU32(f, 4, ScrStamp + 1); }},
      {"stamp of a longer table", [&](auto& f) { putU32(f, 4, otherStamp); }},
      {"header cut short", [](auto& f) { f.resize(39); }},
      {"code past the end", [](auto& f) { putU32(f, 36, getU32(f, 36) + 8); }},
      {"pool offset wrapping", [](auto& f) { putU32(f, 8, 0xFFFFFFF8u); }},
      {"label size not whole records", [](auto& f) { putU32(f, 20, 24); }},
      {"file cut inside the code", [](auto& f) { f.resize(f.size() - 4); }},
      {"label target not a cell", [&](auto& f) { putU32(f, labels + 12, 4); }},
      {"label target past the code end", [&](auto& f) { putU32(f, labels + 12, 64); }},
      {"label name past the pool", [&](auto& f) { putU32(f, labels + 4, 4096); }},
      {"block target past the code", [&](auto& f) { putU32(f, blocks + 4, 1000); }},
      {"opcode 9999", [&](auto& f) { f[code + 8 + 2] = 9999 & 0xFF; f[code + 8 + 3] = 9999 >> 8; }},
      {"argument count 200", [&](auto& f) { f[code + 8 + 1] = 200; }},
      {"string operand without pool", [&](auto& f) { f[code + 16] = 0; }},
      {"string operand past the pool", [&](auto& f) { putU32(f, code + 16 + 4, 0x7FFFFFFF); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> f = good;
    c.spoil(f);
    std::string why;
    EXPECT_EQ(TRXread(f.data(), f.size(), ScrStamp, nullptr, &why), 0);
    EXPECT_FALSE(why.empty());
    EXPECT_EQ(ScrLoadImage(-1, "bad", f.data(), f.size()), 0);
    EXPECT_EQ(ScrSlotFind(-1, "bad"), 0);  // the slot is left free
  }
  EXPECT_NE(ScrLoadImage(-1, "good", good.data(), good.size()), 0);
}

TEST(Trx, UnterminatedPoolAndArgumentLimits) {
  TrxBuilder b;
  b.Sections().pool = "abcdefgh";  // eight bytes, no terminator
  b.LabelRec(0, 0).Int(1).Cmd("Wait");
  std::vector<uint8_t> f = b.Bytes();
  EXPECT_EQ(TRXread(f.data(), f.size(), ScrStamp, nullptr, nullptr), 0);

  // 127 right operands are allowed on a statement; with a left operand the
  // cursor would overflow, so an operator is held to 126.
  TrxBuilder ok;
  ok.Row(TrxStatementRow("DebugPrintf"), 127);
  f = ok.Bytes();
  EXPECT_EQ(TRXread(f.data(), f.size(), ScrStamp, nullptr, nullptr), 1);
  TrxBuilder over;
  over.Row(34, 127);
  f = over.Bytes();
  EXPECT_EQ(TRXread(f.data(), f.size(), ScrStamp, nullptr, nullptr), 0);
  TrxBuilder none;
  // A label record with SCR_NONE for both name and target is accepted, not treated as out of
  // range.
  none.LabelRec(SCR_NONE, SCR_NONE).Int(1).Cmd("Wait");
  f = none.Bytes();
  EXPECT_EQ(TRXread(f.data(), f.size(), ScrStamp, nullptr, nullptr), 1);
}

namespace {
// A damaged image may well loop without yielding, which a script is free
// to do; the budget ends such a run as a stop would.
int gBudget = 0;
void budget(int32_t, const ScrCode*) {
  // The budget is shared by all steps of a round. Testing <= 0 instead of == 0 sets the flag again
  // on each further trace call, so later steps stop as well.
  if (--gBudget <= 0) VM.resultFlags |= VM_STOP;
}
}  // namespace

TEST(Trx, DamagedImagesNeverRunWildly) {
  ScriptTestInit();
  VMsetTrace(budget);
  TrxBuilder b;
  b.Label("Top").Int(1).Int(2).Row(19, 1).Int(3).Str("Top").Cmd("CAnime");
  b.Int(100).Int(-1).Cmd("CChk").Int(1).Cmd("Wait").Str("Top").Cmd("Jump").Block(1, BLK_IF2, 8);
  const std::vector<uint8_t> good = b.Bytes();
  CObjAlloc(3);
  uint32_t rng = 12345;
  auto next = [&rng] { return rng = rng * 1103515245u + 12345u; };
  int loaded = 0;
  for (int round = 0; round < 400; round++) {
    std::vector<uint8_t> f = good;
    const int flips = 1 + static_cast<int>(next() % 3);
    // The right side of an assignment is evaluated first since C++17, so the value is drawn before
    // the position. With the fixed seed, every run damages the same bytes.
    for (int k = 0; k < flips; k++) f[(next() >> 8) % f.size()] = static_cast<uint8_t>(next() >> 16);
    char name[16];
    std::snprintf(name, sizeof name, "m%d", round % 8);
    // Names repeat after eight rounds, and loading a name that is still in a slot would reuse the
    // old script without reading the new bytes. A name not found gives 0, which ScrSlotFree
    // ignores.
    ScrSlotFree(ScrSlotFind(-1, name));
    const int32_t slot = ScrLoadImage(-1, name, f.data(), f.size());
    if (slot == 0) continue;
    loaded++;
    CObj* sys = CObjGet(COBJ_SYSTEM);
    sys->taskSlot = slot;
    sys->taskPC = 0;
    gBudget = 10000;
    for (int step = 0; step < 3 && VMrunTasks() == 0; step++) {
    }
    CTaskStop(-1);
    // A slot that a task runs cannot be freed, so the system task must let go of it before its
    // name comes round again.
    sys->taskSlot = 0;
  }
  VMsetTrace(nullptr);
  // Without this the test would also pass if every image were refused and nothing ran.
  EXPECT_GT(loaded, 0);
}
