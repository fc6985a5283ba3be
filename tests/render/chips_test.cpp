/*
 * Runs the chip particle system against the real object table. A leader owns a range of cell
 * objects, spawns members during each update, and every member draws through one object it takes
 * from that range. When a member dies or is deleted its object must go with it, so the helpers
 * compare members and live objects from both sides. Tests drive this through the CHIP functions or
 * through the script commands, and several write odd words into the records to see that updates
 * stay inside the tables.
 */
#include "gfx/chips.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <set>
#include <vector>

#include "gfx/blit/cext.h"
#include "gfx/cmd_chips.h"
#include "gfx/view3d.h"
#include "render_fixture.h"
#include "script/random.h"

namespace {

// The surface number given to the presets that draw a picture; the trail preset gets 0 instead.
constexpr int kSprite = 40;

class Chips : public testing::Test {
 protected:
  // The size matters to later checks: a 16x12 picture gives a source width of 16 and an anchor of
  // 12 / 2 = 6. The fixed random state makes each run draw the same numbers.
  void SetUp() override {
    ASSERT_TRUE(OpenDisplay());
    MakeSolid(kSprite, 16, 12, 0xFFFFFFFFu);
    RndState = 12345;
  }
};

// The members of a leader with their objects.
std::vector<ChipRec*> Members(int32_t leader) {
  // Chip numbers start at 1, and the result is in rising order of number. The leader itself is
  // skipped even if its record carries its own group.
  std::vector<ChipRec*> out;
  for (int32_t n = 1; n <= CHIP_COUNT; ++n)
    if (ChipRec* r = CHIPget(n); r && r->group == leader && n != leader) out.push_back(r);
  return out;
}

int LiveObjects(int first, int end) {
  int count = 0;
  for (int i = first; i < end; ++i) count += CObjGet(i) ? 1 : 0;
  return count;
}

// Every member on its own live object inside [first, end).
void ExpectOneObjectEach(int32_t leader, int first, int end, size_t count) {
  // The set finds two members sharing an object; the final live count finds objects left behind
  // without a member.
  const std::vector<ChipRec*> members = Members(leader);
  ASSERT_EQ(members.size(), count);
  std::set<int32_t> objects;
  for (const ChipRec* m : members) {
    EXPECT_GE(m->curObject, first);
    EXPECT_LT(m->curObject, end);
    EXPECT_NE(CObjGet(m->curObject), nullptr);
    objects.insert(m->curObject);
  }
  EXPECT_EQ(objects.size(), count);
  EXPECT_EQ(LiveObjects(first, end), static_cast<int>(count));
}

TEST_F(Chips, TrailBurstFillsItsTenObjectsAndNoMore) {
  // The operands are preset, first object, step, end, source surface and scale. The end is
  // exclusive, so 100 to 110 holds ten objects.
  const int32_t l = CHIPmakePreset(1, 100, 1, 110, 0, 0);
  ASSERT_EQ(l, 1);
  CHIPupdateAll();  // 32 spawns asked for, 10 objects to give
  ExpectOneObjectEach(l, 100, 110, 10);
  // Ten members and their leader.
  EXPECT_EQ(ChipTable.activeChips, 11);
  // A trail draws as a polyline whose newest point is the object's place
  // (members spawned in a step move in that step too).
  const ChipRec* m = Members(l)[0];
  const CObj* o = CObjGet(m->curObject);
  EXPECT_EQ(o->effectKind, 7);
  const CExtRec* e = CExtGet(o->effectHandle);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->values[1], 0xFFFFF);
  EXPECT_EQ(e->values[4], o->x);
  EXPECT_EQ(e->values[5], o->y);
  const int32_t prevX = o->x;
  CHIPupdateAll();
  ExpectOneObjectEach(l, 100, 110, 10);
  EXPECT_EQ(ChipTable.activeChips, 11);
  EXPECT_EQ(e->values[4], o->x);
  // The older point has moved from word 4 to word 13, nine words on, to make room for the new one.
  EXPECT_EQ(e->values[13], prevX);
}

TEST_F(Chips, NextObjectWalksByTheStepAndWrapsOnce) {
  const int32_t l = CHIPalloc(0);
  ChipRec* r = CHIPget(l);
  r->objFirst = 10;
  r->objStep = 3;
  r->objEnd = 20;  // 10, 13, 16, 19
  // Object 13 is taken beforehand, so the walk has to step over it. Each number handed out counts
  // as taken until it is freed, which is why the fourth call finds nothing.
  CObjAlloc(13);
  EXPECT_EQ(CHIPnextObject(l), 10);
  EXPECT_EQ(CHIPnextObject(l), 16);
  EXPECT_EQ(CHIPnextObject(l), 19);
  EXPECT_EQ(CHIPnextObject(l), -1);
  CObjFree(10);
  EXPECT_EQ(CHIPnextObject(l), 10);  // from 19 round to the first
  EXPECT_EQ(CHIPnextObject(9999), -1);
  EXPECT_EQ(CHIPnextObject(2), -1);  // not in use
}

TEST_F(Chips, AMemberPastTheWorldBoxDiesWithItsObjectInThatUpdate) {
  // The range holds a single object, so there is exactly one member to follow.
  const int32_t l = CHIPmakePreset(0, 200, 1, 201, kSprite, 65536);
  CHIPupdateAll();
  const std::vector<ChipRec*> members = Members(l);
  ASSERT_EQ(members.size(), 1u);
  ChipRec* m = members[0];
  const int32_t n = CHIPindex(m);
  ASSERT_EQ(m->curObject, 200);
  const CObj* o = CObjGet(200);
  EXPECT_EQ(o->source, kSprite);
  EXPECT_EQ(o->srcW, 16);
  EXPECT_EQ(o->anchorY, 6);
  EXPECT_EQ(o->alphaMode, 2);

  // Still inside on the edge: y max 1536 is inclusive.
  m->vel[1] = 0;
  m->posJitter[1] = 0;
  m->posDirFlags = 0;
  m->pos[1] = 1536;
  CHIPupdateAll();
  ASSERT_EQ(CHIPget(n), m);
  EXPECT_NE(CObjGet(200), nullptr);
  m->vel[1] = 1;
  CHIPupdateAll();
  EXPECT_EQ(CHIPget(n), nullptr);
  EXPECT_EQ(CObjGet(200), nullptr);
  EXPECT_EQ(ChipTable.activeChips, 1);
  // The search position may not stay beyond the freed number, or the next search would start past
  // it.
  EXPECT_LE(ChipTable.nextFree, n);
}

TEST_F(Chips, DeleteFreesAGroupOrOneMember) {
  // The two ranges touch at 320, so an object freed or taken across the border would show up in
  // the other group's count.
  const int32_t a = CHIPmakePreset(0, 300, 1, 320, kSprite, 65536);
  const int32_t b = CHIPmakePreset(2, 320, 2, 340, kSprite, 65536);
  RunCmd(cmdChipUpdate, {3});
  ExpectOneObjectEach(a, 300, 320, 6);
  ExpectOneObjectEach(b, 320, 340, 6);

  // The number of a member deletes that member alone, the number of a leader its whole group, and
  // 0 everything.
  ChipRec* one = Members(a)[2];
  const int32_t obj = one->curObject;
  RunCmd(cmdChipDel, {CHIPindex(one)});
  EXPECT_EQ(CObjGet(obj), nullptr);
  ExpectOneObjectEach(a, 300, 320, 5);
  ExpectOneObjectEach(b, 320, 340, 6);

  RunCmd(cmdChipDel, {b});
  EXPECT_EQ(CHIPget(b), nullptr);
  EXPECT_EQ(LiveObjects(320, 340), 0);
  ExpectOneObjectEach(a, 300, 320, 5);

  RunCmd(cmdChipDel, {0});
  EXPECT_EQ(ChipTable.activeChips, 0);
  EXPECT_EQ(ChipTable.nextFree, 1);
  EXPECT_EQ(LiveObjects(0, 1500), 1 - 1);  // the sprite surface is no object
  // There is nothing left to compare here; these numbers only have to be survived.
  for (int32_t bad : {-1, 4097, INT_MIN}) RunCmd(cmdChipDel, {bad});
}

TEST_F(Chips, UpdateCommandRunsCountUpdates) {
  // The first operand names the variable that receives the leader's number.
  RunCmd(cmdChipAlloc, {240, 0, 400, 1, 450, kSprite, 65536});
  const int32_t l = VMvarGet(240);
  ASSERT_EQ(l, 1);
  // A count of zero or below runs no update, so the leader is still alone.
  RunCmd(cmdChipUpdate, {0});
  RunCmd(cmdChipUpdate, {-3});
  EXPECT_EQ(ChipTable.activeChips, 1);
  RunCmd(cmdChipUpdate, {5});
  ExpectOneObjectEach(l, 400, 450, 10);  // two a step
}

TEST_F(Chips, ModeOneKeepsEveryChipObjectHidden) {
  RunCmd(cmdChipMode, {1});
  EXPECT_EQ(ChipTable.chipMode, 1);
  const int32_t a = CHIPmakePreset(0, 500, 1, 520, kSprite, 65536);
  const int32_t b = CHIPmakePreset(1, 520, 1, 530, 0, 0);
  for (int step = 0; step < 12; ++step) {
    CHIPupdateAll();
    for (int32_t l : {a, b})
      for (const ChipRec* m : Members(l)) {
        const CObj* o = CObjGet(m->curObject);
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->shown, 0);
        // A depth of at least 1 means a shown state was saved, and three is as many as an object
        // keeps.
        EXPECT_GE(o->showDepth, 1);
        EXPECT_LE(o->showDepth, 3);
      }
  }
  // Without any members the loop above would have checked nothing.
  EXPECT_FALSE(Members(a).empty());
}

TEST_F(Chips, APointAtTheEyeLandsOnTheViewportCentre) {
  CHIPsetCamera();  // 90 degrees, far 5000
  const Vec3f eye{2, -1, 4}, angles{0.2f, 0.5f, 0};
  DXGLsetCamera(&eye, 20, &angles);
  const int32_t n = CHIPalloc(0);
  ChipRec* r = CHIPget(n);
  r->objFirst = 600;
  r->objEnd = 602;
  r->zMid = 70;
  r->zFar = 45;
  r->zNear = 95;
  // The depth works out as 20, the camera distance, so a scale of 20 divided by it gives a size of
  // 1.0.
  r->sizeScale = 20 * 65536;
  EXPECT_EQ(CHIPproject(r), CHIP_NO_DEPTH);  // no object yet
  CObjAlloc(600);
  CObjAlloc(601);
  // World positions are in units of 1/256, so these words are the eye point 2, -1, 4.
  r->worldPos[0] = 2 * 256;
  r->worldPos[1] = -256;
  r->worldPos[2] = 4 * 256;
  // With near 1, far 5000 and depth 20 this is about 0.9502. The z below becomes 70 + int(-25 *
  // 0.9502) = 70 - 23 = 47, where -25 is zFar less zMid.
  const double vz = 5000.0 / 4999 * (1 - 1.0 / 20);
  EXPECT_NEAR(CHIPproject(r), vz * 65536, 2);
  // The leader has no object of its own, so the result goes to both objects of its range.
  for (int i : {600, 601}) {
    const CObj* o = CObjGet(i);
    EXPECT_NEAR(o->x, 400, 1);  // truncated: a rounding below gives 399
    EXPECT_NEAR(o->y, 300, 1);
    EXPECT_EQ(o->z, 70 + static_cast<int>(-25 * vz));
    EXPECT_NEAR(o->scaleX, 1.0f, 1e-4);
    EXPECT_EQ(o->shown, 1);
  }
  // Behind the camera, and a camera that is no number, hide the objects.
  r->worldPos[2] = -200 * 256;
  EXPECT_EQ(CHIPproject(r), CHIP_NO_DEPTH);
  EXPECT_EQ(CObjGet(600)->shown, 0);
  const Vec3f nan{NAN, 0, 0};
  DXGLsetCamera(&nan, 20, &angles);
  r->worldPos[2] = 4 * 256;
  CHIPproject(r);
  EXPECT_EQ(CObjGet(601)->shown, 0);
}

TEST_F(Chips, PrmOperatesOnOneWord) {
  const int32_t l = CHIPalloc(0);
  ChipRec* r = CHIPget(l);
  struct Case {
    int32_t start, value, op, want;
  };
  // Adding, subtracting and multiplying wrap around. Operations 19 and 20 are signed and cut
  // toward zero, so -7 by 2 gives -3 and remainder -1, while 35 divides unsigned: -8 is
  // 0xFFFFFFF8, and half of that is 0x7FFFFFFC. Dividing by zero keeps the word, and INT_MIN by -1
  // gives INT_MIN with remainder 0.
  const Case cases[] = {
      {5, 9, 0, 9},        {0x0F, 0xF0, 1, 0xFF},  {0xFF, 0x0F, 2, 0xF0},    {0xFF, 0x0F, 3, 0x0F},
      {0xFF, 0x0F, 4, 0xF0}, {INT_MAX, 1, 16, INT_MIN}, {INT_MIN, 1, 17, INT_MAX}, {-7, 3, 18, -21},
      {-7, 3, 34, -21},    {-7, 2, 19, -3},        {-7, 2, 20, -1},          {-8, 2, 35, 0x7FFFFFFC},
      {INT_MIN, -1, 19, INT_MIN}, {INT_MIN, -1, 20, 0}, {42, 0, 19, 42},    {42, 0, 20, 42},
      {42, 0, 35, 42},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << " op " << c.op << " " << c.value);
    r->spawnTimer = c.start;
    RunCmd(cmdChipPrm, {l, 4, c.value, c.op});
    EXPECT_EQ(r->spawnTimer, c.want);
  }
  // Every other operation reads the word into the variable named by value.
  r->zMid = 77;
  for (int32_t op = 0; op <= 255; ++op) {
    if (op <= 4 || (op >= 16 && op <= 20) || op == 34 || op == 35) continue;
    // Cleared each time, so a value from the operation before cannot pass for this one.
    VMvarSet(100, 0);
    RunCmd(cmdChipPrm, {l, 15, 100, op});
    EXPECT_EQ(VMvarGet(100), 77) << op;
    EXPECT_EQ(r->zMid, 77);
  }
  // Words, chips and variables outside their tables are left alone.
  const ChipRec before = *r;
  for (const std::vector<int32_t>& ops : std::vector<std::vector<int32_t>>{
           {l, 102, 1, 0}, {l, -1, 1, 0}, {l, 102, 100, 255}, {0, 4, 1, 0}, {4097, 4, 1, 0}, {2, 4, 1, 0},
           {l, 15, 5000, 255}, {l, 15, -1, 255}}) {
    VMvarSet(100, 0);
    RunCmd(cmdChipPrm, ops);
    EXPECT_EQ(VMvarGet(100), 0);
  }
  EXPECT_EQ(std::memcmp(&before, r, sizeof before), 0);
  EXPECT_EQ(CHIPget(2), nullptr);
  // Word 101 is the last one accepted; 102 was refused above.
  RunCmd(cmdChipPrm, {l, 101, 1234, 0});
  EXPECT_EQ(r->sizeScale, 1234);
}

TEST_F(Chips, WordsFromScriptsNeverReachOutsideTheTables) {
  const int32_t fountain = CHIPmakePreset(0, 700, 1, 720, kSprite, 65536);
  CHIPupdateAll();
  const std::vector<ChipRec*> two = Members(fountain);
  ASSERT_EQ(two.size(), 2u);
  // Kinds outside the tables run nothing; a member of no leader moves alone.
  RunCmd(cmdChipPrm, {CHIPindex(two[0]), 1, 9999, 0});
  RunCmd(cmdChipPrm, {CHIPindex(two[1]), 9, 7, 0});
  RunCmd(cmdChipPrm, {fountain, 2, -1, 0});
  RunCmd(cmdChipPrm, {fountain, 8, 7, 0});
  const int32_t liveBefore = ChipTable.activeChips;
  for (int i = 0; i < 5; ++i) CHIPupdateAll();
  EXPECT_EQ(ChipTable.activeChips, liveBefore);  // the leader spawns nothing
  // Spawning is switched on again first, otherwise the failing preparation would never be reached.
  RunCmd(cmdChipPrm, {fountain, 2, 1, 0});
  RunCmd(cmdChipPrm, {fountain, 7, -1, 0});  // preparation kind -1: every spawn fails
  CHIPupdateAll();
  EXPECT_EQ(ChipTable.activeChips, liveBefore);
  // A preparation that spawns again nests only so deep, then gives up.
  RunCmd(cmdChipPrm, {fountain, 7, 1, 0});
  CHIPupdateAll();
  EXPECT_EQ(ChipTable.activeChips, liveBefore);

  // Ranges outside the cell objects give no object; a range reaching into
  // them gives only objects 0..1499.
  const int32_t far = CHIPmakePreset(0, 5000, 1, 5100, kSprite, 65536);
  const int32_t edge = CHIPmakePreset(2, 1498, 1, 1600, kSprite, 65536);
  // The walk is -10, -6, -2, 2, and only object 2 exists, so this leader gets one member.
  const int32_t below = CHIPmakePreset(2, -10, 4, 3, kSprite, 65536);
  const int32_t still = CHIPmakePreset(1, 800, 0, 810, 0, 0);
  const int32_t huge = CHIPmakePreset(1, INT_MIN, 1, INT_MAX, 0, 0);
  ASSERT_NE(huge, 0);
  // One spawn per update, which makes three members after the three updates below.
  RunCmd(cmdChipPrm, {huge, 5, 1, 0});
  for (int i = 0; i < 3; ++i) CHIPupdateAll();
  EXPECT_TRUE(Members(far).empty());
  EXPECT_EQ(Members(edge).size(), 2u);
  EXPECT_NE(CObjGet(1499), nullptr);
  // The range runs on to 1600, yet the system entry must not be taken.
  EXPECT_EQ(CObjGet(COBJ_SYSTEM), nullptr);
  EXPECT_EQ(Members(below).size(), 1u);
  EXPECT_NE(CObjGet(2), nullptr);
  EXPECT_EQ(Members(still).size(), 1u);  // step 0: only the first object
  EXPECT_EQ(Members(huge).size(), 3u);
  RunCmd(cmdChipDel, {0});
  EXPECT_EQ(ChipTable.activeChips, 0);
  EXPECT_EQ(LiveObjects(0, COBJ_COUNT), 0);

  // Bad presets only allocate; a full table gives 0.
  RunCmd(cmdChipAlloc, {241, 7, 0, 1, 10, 0, 0});
  ChipRec* plain = CHIPget(VMvarGet(241));
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->spawnKind, 0);
  while (CHIPalloc(0)) {
  }
  EXPECT_EQ(ChipTable.activeChips, CHIP_COUNT);
  RunCmd(cmdChipAlloc, {242, 0, 0, 1, 10, kSprite, 65536});
  EXPECT_EQ(VMvarGet(242), 0);
}

TEST_F(Chips, TheFirstLeaderIsCopiedAndRecreatedWithItsWarmup) {
  ChipRec saved;
  EXPECT_EQ(CHIPcopyFirstLeader(&saved), 0);
  EXPECT_EQ(saved.group, 0);
  // Allocated and freed again, so that the next leader starts from a used slot.
  CHIPalloc(0);  // a leader without kinds
  CHIPfree(1);
  const int32_t spare = CHIPmakePreset(1, 900, 1, 910, 0, 0);
  const int32_t fountain = CHIPmakePreset(0, 910, 1, 930, kSprite, 65536);
  CHIPupdateAll();
  ASSERT_EQ(CHIPcopyFirstLeader(&saved), 1);
  // The copy is of the lowest numbered leader, byte for byte.
  EXPECT_EQ(std::memcmp(&saved, CHIPget(spare), sizeof saved), 0);

  ChipRec fromFountain = *CHIPget(fountain);
  // Five warmup steps at two spawns each give the ten members expected below.
  fromFountain.warmupSteps = 5;
  // A different view is set so that the later checks can tell that recreating the leader put the
  // chip camera back.
  DXGLsetView(0.25f, 0, 0.5f, 1, 100);
  const int32_t n = CHIPrecreateLeader(&fromFountain);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(CHIPget(spare), CHIPleader(1));  // the old groups are gone: 1 is the new leader
  EXPECT_EQ(CHIPget(n)->objFirst, 910);
  EXPECT_EQ(LiveObjects(900, 910), 0);
  ExpectOneObjectEach(n, 910, 930, 10);
  EXPECT_EQ(DXGLviewParams.viewPx[2], 800);
  EXPECT_EQ(DXGLviewParams.nearHalf, 1.0f);

  // Saved words from outside are only used where they are checked.
  fromFountain.warmupSteps = INT_MAX;
  fromFountain.objFirst = 1490;
  fromFountain.objEnd = 1600;
  fromFountain.spawnCount = INT_MAX;
  EXPECT_EQ(CHIPrecreateLeader(&fromFountain), 1);
  EXPECT_EQ(LiveObjects(1490, COBJ_COUNT), 10);
  // A record without a group is refused, but the existing chips are cleared all the same.
  fromFountain.group = 0;
  EXPECT_EQ(CHIPrecreateLeader(&fromFountain), 0);
  EXPECT_EQ(ChipTable.activeChips, 0);
}

}  // namespace
