// The font table: configuration by FontCtrl, the pick of faces, fallbacks
// and the fitting loops, on fake faces and on the installed IPA faces.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <variant>
#include <vector>

#include "platform/font.h"
#include "platform/headless/headless.h"
#include "script/args.h"
#include "script/vm.h"
#include "text/font.h"

namespace {

using Operand = std::variant<int32_t, std::string>;

// Runs FontCtrl as the interpreter would; texts go into the global
// variables from 1000 and are passed by their index.
void Ctrl(const std::vector<Operand>& operands) {
  VM.opTop = 0;
  int32_t nextText = 1000;
  for (const Operand& o : operands) {
    if (const auto* text = std::get_if<std::string>(&o)) {
      std::memcpy(reinterpret_cast<char*>(GlobalVars + nextText), text->c_str(), text->size() + 1);
      VMpushInt(nullptr, nextText);
      nextText += 64;
    } else {
      VMpushInt(nullptr, std::get<int32_t>(o));
    }
  }
  VMargs a = VMtakeArgs(static_cast<int>(operands.size()), 267, 0);
  cmdFontCtrl(&a);
}

// Fake faces measured in units of 1000 an em: cell = ascent + descent, the
// average width a half em, the widest character a full em.
const PFontFakeFace kFakes[] = {
    {{"Alpha Gothic", nullptr, nullptr, nullptr}, 1000, 800, 200, 500, 1000},
    {{"Beta Gothic", "Beta", nullptr, nullptr}, 1000, 800, 200, 500, 1000},
    {{"Gamma Mincho", nullptr, nullptr, nullptr}, 1000, 800, 200, 500, 1000},
};

class FontTableFake : public ::testing::Test {
 protected:
  void SetUp() override {
    std::memset(GlobalVars, 0, sizeof GlobalVars);
    PLATfontUseFake(kFakes, 3);
    Ctrl({0, 0x100});
    Ctrl({0, 0x121, 0, 24, 12, 400, 700});  // size 0: 24 x 12, weights 400 and 700
  }
  void TearDown() override {
    FontShutdown();
    PLATfontUseFake(nullptr, 0);
  }
};

}  // namespace

TEST_F(FontTableFake, FragmentsPickTheFirstMatchUnlessExcluded) {
  Ctrl({0, 0x111, 0, 1});
  Ctrl({0, 0x112, 0, std::string("Gothic")});
  FontBuildTable();
  EXPECT_EQ(FontTable[0][0].FontFaceIndex, 0);  // in two names: the first listed
  EXPECT_EQ(FontTable[0][0].FontFallbackPos, -1);
  EXPECT_NE(FontTable[0][0].normalFont, 0);
  EXPECT_NE(FontTable[0][0].doubleFont, 0);

  Ctrl({0, 0x113, 0, std::string("Alpha")});
  FontBuildTable();
  EXPECT_EQ(FontTable[0][0].FontFaceIndex, 1);
  // Any of a face's names matches; an empty fragment matches nothing.
  EXPECT_EQ(FontHasSubstr("Beta Gothic", "Goth"), 1);
  EXPECT_EQ(FontHasSubstr("Beta Gothic", "goth"), 0);
  EXPECT_EQ(FontHasSubstr("Beta Gothic", ""), 0);
  EXPECT_EQ(FontHasSubstr("", "a"), 0);
  Ctrl({0, 0x112, 0, std::string("Nothing"), std::string("Beta")});
  Ctrl({0, 0x113, 0});
  FontSpec desc{};
  EXPECT_EQ(FontPick(0, 0, &desc), 1);  // the second candidate, by the face's other name
  EXPECT_STREQ(desc.faceName, "Beta Gothic");
  EXPECT_EQ(desc.weight, 700);  // weight column of the candidate's position
  // A disabled set picks nothing.
  Ctrl({0, 0x111, 0, 0});
  EXPECT_EQ(FontPick(0, 0, &desc), -1);
}

TEST_F(FontTableFake, FallbackTakesPositionWeightAndAttributeByCandidate) {
  Ctrl({0, 0x111, 3, 1});
  Ctrl({0, 0x112, 3, std::string("Missing")});
  Ctrl({0, 0x115, 3, 4, 5, 6});
  Ctrl({0, 0x111, 4, 1});
  Ctrl({0, 0x112, 4, std::string("Also missing")});
  Ctrl({0, 0x111, 5, 1});
  Ctrl({0, 0x112, 5, std::string("None"), std::string("Mincho")});
  // Set 1's attribute word (italic) goes with candidate position 1; set 5's
  // own word is not read.
  Ctrl({0, 0x114, 1, 0x1000002});
  Ctrl({0, 0x114, 5, 0});
  FontBuildTable();
  EXPECT_EQ(FontTable[3][0].FontFaceIndex, 2);
  EXPECT_EQ(FontTable[3][0].FontFallbackPos, 1);
  EXPECT_NE(FontTable[3][0].normalFont, 0);
  FontSpec desc{};
  ASSERT_EQ(FontPick(5, 0, &desc), 2);
  EXPECT_EQ(desc.weight, 700);
  EXPECT_EQ(desc.italic, 1);
  EXPECT_EQ(desc.orientation, 1800);
  // A fallback walk ends at an entry outside 1-15.
  Ctrl({0, 0x115, 3, 4, 0, 5});
  FontBuildTable();
  EXPECT_EQ(FontTable[3][0].FontFaceIndex, -1);
  EXPECT_EQ(FontTable[3][0].normalFont, 0);
}

TEST_F(FontTableFake, SetsWithoutAFaceAreNamedOnTheDebuggerOutput) {
  Ctrl({0, 0x111, 0, 1});
  Ctrl({0, 0x112, 0, std::string("Gamma")});
  Ctrl({0, 0x111, 4, 1});
  Ctrl({0, 0x112, 4, std::string("Absent")});
  Ctrl({0, 0x111, 9, 1});
  FontBuildTable();
  ASSERT_FALSE(HLdebugOutput().empty());
  EXPECT_EQ(HLdebugOutput().back(), "FontBuildTable: no face for font sets 4 9\n");
}

TEST_F(FontTableFake, SizeRowsWithoutASizeMakeNoFonts) {
  Ctrl({0, 0x111, 0, 1});
  Ctrl({0, 0x112, 0, std::string("Gamma")});
  Ctrl({0, 0x121, 1, 0, 12});    // height 0: a face but no fonts
  Ctrl({0, 0x121, 2, 24, 12, -1});  // negative first weight: no face
  Ctrl({0, 0x121, 3, 1100, 12});   // beyond the largest height
  FontBuildTable();
  EXPECT_EQ(FontTable[0][1].FontFaceIndex, 2);
  EXPECT_EQ(FontTable[0][1].normalFont, 0);
  EXPECT_EQ(FontTable[0][1].doubleFont, 0);
  EXPECT_EQ(FontTable[0][2].FontFaceIndex, -1);
  EXPECT_EQ(FontTable[0][3].normalFont, 0);
  EXPECT_EQ(FontTable[0][3].doubleFont, 0);
  EXPECT_NE(FontTable[0][0].normalFont, 0);
}

TEST_F(FontTableFake, FittingVisitsWidthsFeedsHeightBackAndStops) {
  struct Case {
    PFontFakeFace face;
    int h, w;
    std::vector<PFontSizeRequest> visited;
  } cases[] = {
      // Fits when the request's width is the row's: 2w + 12 down by 2 to 2w,
      // then w + 6 down by 1 to w.
      {{{"F", nullptr, nullptr, nullptr}, 1000, 800, 200, 500, 1000},
       10, 4, {{20, 20}, {20, 18}, {20, 16}, {20, 14}, {20, 12}, {20, 10}, {20, 8}, {10, 10}, {10, 9}, {10, 8},
               {10, 7}, {10, 6}, {10, 5}, {10, 4}}},
      // A cell taller than asked: the measured height is fed back.
      {{{"F", nullptr, nullptr, nullptr}, 1000, 500, 500, 500, 1000},
       10, 6, {{20, 24}, {20, 22}, {20, 20}, {20, 18}, {20, 16}, {20, 14}, {20, 12}, {10, 12}, {10, 11}, {10, 10},
               {10, 9}, {10, 8}, {10, 7}, {10, 6}}},
      // Never narrow enough: the loops stop before a width below 1,
      // keeping the last font.
      {{{"F", nullptr, nullptr, nullptr}, 1000, 800, 200, 1, 1000}, 10, 1, {}},
      // 4w of 2048 or more: neither loop is entered.
      {{{"F", nullptr, nullptr, nullptr}, 1000, 800, 200, 500, 1000}, 100, 600, {}},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    Case& c = cases[i];
    PLATfontUseFake(&c.face, 1);
    Ctrl({0, 0x111, 0, 1});
    Ctrl({0, 0x112, 0, std::string("F")});
    Ctrl({0, 0x121, 0, c.h, c.w});
    FontBuildTable();
    // The table's own default font for styles without one comes last.
    std::vector<PFontSizeRequest> got = PLATfontFakeRequests();
    ASSERT_GE(got.size(), 2u);
    EXPECT_EQ(got[got.size() - 2].height, 16);
    EXPECT_EQ(got.back().width, 16);
    got.resize(got.size() - 2);
    if (i == 2) {
      // 14, 12, ... 2 for the double font, then 7, 6, ... 1.
      ASSERT_EQ(got.size(), 14u);
      EXPECT_EQ(got[6].width, 2);
      EXPECT_EQ(got[7].width, 7);
      EXPECT_EQ(got.back().width, 1);
      EXPECT_NE(FontTable[0][0].normalFont, 0);
      EXPECT_NE(FontTable[0][0].doubleFont, 0);
      continue;
    }
    ASSERT_EQ(got.size(), c.visited.size()) << i;
    for (size_t k = 0; k < got.size(); ++k) {
      EXPECT_EQ(got[k].height, c.visited[k].height) << i << " " << k;
      EXPECT_EQ(got[k].width, c.visited[k].width) << i << " " << k;
    }
    if (i == 3) {
      EXPECT_EQ(FontTable[0][0].FontFaceIndex, 0);
      EXPECT_EQ(FontTable[0][0].normalFont, 0);
      EXPECT_EQ(FontTable[0][0].doubleFont, 0);
    }
  }
}

TEST_F(FontTableFake, FontCtrlStoresNamesAndStyles) {
  Ctrl({0, 0x112, 2, std::string("a"), std::string("b"), std::string("c")});
  Ctrl({0, 0x112, 2, std::string("x"), std::string("y"), std::string("z")});
  EXPECT_STREQ(FontSetConfig[2].candidates[2], "z");
  std::strcpy(FontSetConfig[2].candidates[5], "stale");
  Ctrl({0, 0x112, 2, std::string("n1"), std::string("n2"), std::string("n3")});
  EXPECT_STREQ(FontSetConfig[2].candidates[0], "n1");
  EXPECT_STREQ(FontSetConfig[2].candidates[2], "n3");
  for (int k = 3; k < FONT_NAMES; ++k) EXPECT_EQ(FontSetConfig[2].candidates[k][0], 0) << k;
  // A fragment longer than its slot is cut on a character boundary.
  std::string longName = "a";
  for (int i = 0; i < 70; ++i) longName += "\x82\xA0";
  Ctrl({0, 0x113, 2, longName});
  EXPECT_EQ(std::strlen(FontSetConfig[2].excluded[0]), 127u);
  EXPECT_EQ(uint8_t(FontSetConfig[2].excluded[0][126]), 0xA0);
  Ctrl({0, 0x111, 16, 1});  // out of range: nothing
  Ctrl({0, 0x115, 2, 7});
  EXPECT_EQ(FontSetConfig[2].fallback[0], 7);
  EXPECT_EQ(FontSetConfig[2].fallback[1], -1);
  Ctrl({0, 0x114, 2});  // the value is required
  EXPECT_EQ(FontSetConfig[2].attribute, 0u);

  Ctrl({0, 0x131, 5, 1, 2});
  EXPECT_EQ(StyleFontMap[5].set, 1);
  EXPECT_EQ(StyleFontMap[5].size, 2);
  // From 62, four pairs: 62 and 63 are set, the last two pairs are read and dropped.
  Ctrl({0, 0x132, 62, 4, 1, 10, 2, 20, 3, 30, 4, 40, 0x131});
  EXPECT_EQ(StyleFontMap[62].size, 10);
  EXPECT_EQ(StyleFontMap[63].set, 2);
  EXPECT_EQ(StyleFontMap[63].size, 20);
  // Styles 0-31 to set 0 sizes 0-31, 32-63 to set 1.
  Ctrl({0, 0x133, 0, 64, 0, 1, 32, 2, 0, 1, 1, 32});
  for (int n = 0; n < 64; ++n) {
    EXPECT_EQ(StyleFontMap[n].set, n / 32) << n;
    EXPECT_EQ(StyleFontMap[n].size, n % 32) << n;
  }
  // A zero divisor or modulus does nothing.
  Ctrl({0, 0x133, 0, 64, 0, 0, 0, 1, 5, 0, 1, 32});
  Ctrl({0, 0x133, 0, 64, 0, 1, 1, 0, 0, 0, 1, 32});
  EXPECT_EQ(StyleFontMap[40].set, 1);
  EXPECT_EQ(StyleFontMap[40].size, 8);
  // Clearing: names, words and rows; every style selects no font.
  Ctrl({0, 0x100});
  EXPECT_EQ(FontSetConfig[2].candidates[0][0], 0);
  EXPECT_EQ(FontSetConfig[2].fallback[0], -1);
  EXPECT_EQ(FontSizeRow[0].height, 0);
  EXPECT_EQ(StyleFontMap[40].set, -1);
  EXPECT_EQ(FontOfStyle(40, 0), 0);
}

TEST_F(FontTableFake, RebuildReleaseAndStyleFonts) {
  Ctrl({0, 0x111, 0, 1});
  Ctrl({0, 0x112, 0, std::string("Beta")});
  Ctrl({0, 0x131, 7, 0, 0});
  Ctrl({0, 0});
  EXPECT_NE(FontOfStyle(7, 0), 0);
  EXPECT_NE(FontOfStyle(7, 1), FontOfStyle(7, 0));
  EXPECT_EQ(FontFaceList.size(), 3u);
  const std::string report = FontReport();
  EXPECT_NE(report.find("face 1 Beta Gothic\n"), std::string::npos);
  EXPECT_NE(report.find("font 0 0 1 -1 24 24 48 48\n"), std::string::npos);
  EXPECT_NE(report.find("style 7 0 0\n"), std::string::npos);
  Ctrl({0, 0xFFFF});
  EXPECT_EQ(FontOfStyle(7, 0), 0);
  EXPECT_TRUE(FontFaceList.empty());
}

TEST(FontTableInstalled, SystemFaceNamesFitTheIpaFaces) {
  std::memset(GlobalVars, 0, sizeof GlobalVars);
  Ctrl({0, 0x100});
  Ctrl({0, 0x111, 0, 1});
  Ctrl({0, 0x112, 0, std::string("\x82\x6c\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4e")});  // "ＭＳ ゴシック"
  Ctrl({0, 0x111, 1, 1});
  Ctrl({0, 0x112, 1, std::string("\x96\xbe\x92\xa9")});  // "明朝"
  Ctrl({0, 0x121, 0, 24, 12});
  FontBuildTable();
  ASSERT_EQ(FontFaceList.size(), 2u);
  EXPECT_STREQ(FontFaceList[0].names[1], "IPAGothic");
  for (int set = 0; set < 2; ++set) {
    EXPECT_EQ(FontTable[set][0].FontFaceIndex, set);
    PFontMetrics n{}, d{};
    ASSERT_EQ(PLATfontMetrics(FontTable[set][0].normalFont, &n), 1);
    ASSERT_EQ(PLATfontMetrics(FontTable[set][0].doubleFont, &d), 1);
    EXPECT_EQ(n.height, 24);
    EXPECT_EQ(n.maxWidth, 24);
    EXPECT_EQ(d.height, 48);
    EXPECT_EQ(d.maxWidth, 48);
  }
  FontShutdown();
}
