// Linked objects of the message windows: the list commands and the hide
// and show sequences.
#include <gtest/gtest.h>

#include <vector>

#include "input/msgkeys.h"
#include "script/args.h"
#include "script/cobj.h"
#include "script/vm.h"
#include "text/msghide.h"

namespace {

void Cmd(void (*handler)(VMargs*), const std::vector<int32_t>& ops = {}) {
  VM.opTop = 0;
  for (int32_t v : ops) VMpushInt(nullptr, v);
  VMargs a = VMtakeArgs(static_cast<int>(ops.size()), 0, 0);
  handler(&a);
}

class MsgHide : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int n : {70, 71, 72}) CObjAlloc(n)->shown = 1;
    Cmd(cmdMsgHideReset);
  }
  void TearDown() override {
    Cmd(cmdMsgHideReset);
    for (int n : {70, 71, 72}) CObjFree(n);
  }
};

}  // namespace

TEST_F(MsgHide, ListKeepsOrderAndFirstMode) {
  Cmd(cmdMsgCSet, {70, 0});
  Cmd(cmdMsgCSet, {71});
  Cmd(cmdMsgCSet, {72, 1});
  Cmd(cmdMsgCSet, {70, 1});  // already listed: keeps mode 0
  ASSERT_EQ(MsgLinkList.count, 3);
  EXPECT_EQ(MsgLinkList.entry[0].mode, 0);
  EXPECT_EQ(MsgLinkList.entry[1].mode, -1);
  Cmd(cmdMsgCReset, {71});
  Cmd(cmdMsgCReset, {900});  // not listed: nothing
  ASSERT_EQ(MsgLinkList.count, 2);
  EXPECT_EQ(MsgLinkList.entry[1].object, 72);
  for (int i = 0; i < 40; ++i) Cmd(cmdMsgCSet, {100 + i});
  EXPECT_EQ(MsgLinkList.count, MSGLINK_MAX);
  Cmd(cmdMsgCReset, {-1});
  EXPECT_EQ(MsgLinkList.count, 0);
}

TEST_F(MsgHide, HideAndShowSequences) {
  Cmd(cmdMsgCSet, {70, 0});
  Cmd(cmdMsgCSet, {71});
  Cmd(cmdMsgCSet, {72, 1});
  CObj* a = CObjGet(70);
  CObj* b = CObjGet(71);
  CObj* c = CObjGet(72);
  Cmd(cmdMsgHideUpd);  // nothing pending
  EXPECT_EQ(MsgHidden, 0);
  Cmd(cmdMsgHideSet, {5});
  Cmd(cmdMsgHideUpd);
  EXPECT_EQ(MsgHidden, 1);
  EXPECT_EQ(a->shown + b->shown + c->shown, 0);
  EXPECT_EQ(b->showDepth, 1);
  Cmd(cmdMsgHideSet, {129});
  Cmd(cmdMsgHideUpd);  // hidden, only a hide pending: nothing
  EXPECT_EQ(MsgHidden, 1);
  Cmd(cmdMsgHideSet, {0});
  Cmd(cmdMsgHideUpd);
  EXPECT_EQ(MsgHidden, 0);
  EXPECT_EQ(a->shown, 0);  // mode 0 stays hidden
  EXPECT_EQ(b->shown, 1);  // restored
  EXPECT_EQ(c->shown, 1);  // mode 1 shows
  EXPECT_EQ(b->showDepth, 0);
  // The pending 129 hides without remembering.
  Cmd(cmdMsgHideUpd);
  EXPECT_EQ(MsgHidden, 2);
  EXPECT_EQ(b->showDepth, 0);
  // A full stack is not pushed further.
  b->showDepth = 3;
  Cmd(cmdMsgHideSet, {128});
  Cmd(cmdMsgHideUpd);  // show without restoring
  EXPECT_EQ(b->showDepth, 3);
  Cmd(cmdMsgHideSet, {1});
  Cmd(cmdMsgHideUpd);
  EXPECT_EQ(b->showDepth, 3);
  EXPECT_EQ(b->shown, 0);
}

TEST_F(MsgHide, ReadsCheckTheirVariable) {
  CurHideWord = 0x10203, MsgHidden = 2;
  GlobalVars[10] = GlobalVars[11] = 0;
  Cmd(cmdMsgHideGet, {10});
  Cmd(cmdCurHideGet, {11});
  EXPECT_EQ(GlobalVars[10], 2);
  EXPECT_EQ(GlobalVars[11], 0x10203);
  Cmd(cmdMsgHideGet, {5000});  // outside the variables: skipped
  Cmd(cmdCurHideGet, {-1});
  Cmd(cmdCurHideSet, {0x100});
  EXPECT_EQ(CurHideWord, 0x100u);
  Cmd(cmdMsgHideReset);
  EXPECT_EQ(CurHideWord, 0u);
  EXPECT_EQ(MsgHidden, 0);
}
