// Cell tables declared in script code: a label with one CellI line per cell
// and a closing CellI, called by CellTSet.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gfx/cmd_surf.h"
#include "render_fixture.h"
#include "script/cmdtable.h"
#include "script/compile_core.h"
#include "script/interp.h"
#include "script/slot.h"
#include "script/trx.h"

namespace {

// The source goes through the compiler and a written image before it is loaded. A failing ASSERT
// leaves only this helper, so the calling test would still run on.
void RunSystemScript(const std::string& source, int steps) {
  ScrCompile(0, source.data(), static_cast<uint32_t>(source.size()));
  ASSERT_EQ(ScrCompileErrors(), 0);
  const std::vector<uint8_t> bytes = TRXwrite(ScrCompiled(), ScrStamp);
  ASSERT_NE(ScrLoadImage(-1, "cells", bytes.data(), bytes.size()), 0);
  EngineActive = 1;
  VMinit();
  ASSERT_EQ(VMloadSystemTask("cells"), 1);
  for (int i = 0; i < steps; ++i)
    if (VMrunTasks()) break;
}

TEST(CellTables, DeclaredInScriptCodeAndUsedByNumber) {
  ASSERT_EQ(DXGLcreateSurfNo(10, 64, 64, SURF_HEAP), 1);
  // The idle loop keeps the task from running on into the lines under the table label. It also
  // never ends by itself, which is why the run is limited to three steps.
  RunSystemScript(R"(:start
CellTSet 10, "table"
@40 = 7
CMake 1, 10
CCell 1, 2
@41 = 1
:idle
Wait 1
Jump "idle"
:table
CellI 0, 0, 8, 8, 0, 0
CellI 8, 0, 8, 8, 4, 4
CellI 16, 0, 16, 8, 2, 1
CellI 0, 0, 0, 0, 0, 0
)",
                  3);
  EXPECT_EQ(GlobalVars[40], 7);  // the script went on after CellTSet
  EXPECT_EQ(GlobalVars[41], 1);
  // The all-zero fourth line only closes the table, so cell 2 is the third line.
  ASSERT_EQ(SurfTable[10]->cellCount, 3);
  const CObj* o = CObjGet(1);
  ASSERT_NE(o, nullptr);
  EXPECT_EQ((std::vector<int32_t>{o->srcX, o->srcY, o->srcW, o->srcH, o->anchorX, o->anchorY}),
            (std::vector<int32_t>{16, 0, 16, 8, 2, 1}));
  EXPECT_EQ(CellListCount(), 0);
}

}  // namespace
