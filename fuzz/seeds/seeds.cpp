// Writes a seed corpus for every fuzz target into one folder per target,
// made with the engine's own writers and the tests' fixture builders, and
// the compiled forms of the project's own scripts.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "adv/gblsave.h"
#include "adv/pageindex.h"
#include "adv/slotsave.h"
#include "adv/stateblock.h"
#include "fs/archive.h"
#include "fs/scramble.h"
#include "script/cmdtable.h"
#include "script/compile_core.h"
#include "script/trx.h"
#include "support/fs_fixtures.h"
#include "support/pic_bmp.h"
#include "support/pic_png.h"
#include "support/trx_builder.h"
#include "support/movie_fixtures.h"
#include "support/ogg_fixtures.h"
#include "support/wav_fixtures.h"
#include "cursorwrite.h"

namespace fs = std::filesystem;

namespace {
// Writes seed files through put, which gives each target a folder under gRoot and counts the files
// in gCount. Each builder function makes its inputs in memory with fixture encoders or the
// engine's writers, and main calls them in turn. The scripts step also compiles what it gathers,
// so one source can seed both the compiler and the image reader. It writes script.dict straight
// into gRoot, which must exist by then; the folders made for earlier seeds see to that.
fs::path gRoot;
int gCount = 0;

// Creates the target's folder on demand and writes in binary mode, so newline bytes in a seed stay
// as they are. A second seed with the same target and name would replace the first, yet still be
// counted.
void put(const char* target, const std::string& name, const std::vector<uint8_t>& bytes) {
  const fs::path dir = gRoot / target;
  fs::create_directories(dir);
  std::ofstream out(dir / name, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  ++gCount;
}

// Repeats the first `period` characters of a 12-character literal, so period must lie in 1 to 12.
// With period 5 the bytes run "abcababcab"; with 12 each round ends in "XYZ" and a newline.
std::vector<uint8_t> pattern(size_t n, int period) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>("abcabcabXYZ\n"[i % period]);
  return v;
}

void archives() {
  put("fpk", "plain", FpkImage("", {{"a.txt", FsBytes("alpha")}, {"b.bin", pattern(40, 5)}}));
  put("fpk", "prefix", FpkImage("data\\", {{"x.txt", FsBytes("x")}, {"y.txt", FsBytes("yy")}}));
  put("fpk", "scrambled",
      FpkImage("", {{"s.txt", ScrambledImage(FsBytes("secret text")), FPK_ENTRY_SCRAMBLED}}));
  put("fpk", "packed", FpkImage("", {{"p.fbx", FbxImage(pattern(300, 12), "TXT")}}));
  // A whole archive becomes the contents of an entry in another, with a plain entry after it.
  const std::vector<uint8_t> inner = FpkImage("in\\", {{"c.txt", FsBytes("inner")}});
  put("fpk", "nested", FpkImage("", {{"inner.fpk", inner}, {"z.txt", FsBytes("z")}}));
  put("fpk", "empty", FpkImage("", {}));
}

void packed() {
  put("fbx", "text", FbxImage(pattern(500, 12)));
  // One byte value repeated 2000 times, the opposite extreme to the "mixed" seed below.
  put("fbx", "runs", FbxImage(std::vector<uint8_t>(2000, 7), "DAT"));
  put("fbx", "short", FbxImage(FsBytes("ab")));
  put("fbx", "empty", FbxImage({}));
  std::vector<uint8_t> mixed;
  // The cast keeps the low byte: for i = 100, 700 ^ 12 is 0x2B0, stored as 0xB0.
  for (int i = 0; i < 3000; ++i) mixed.push_back(static_cast<uint8_t>((i * 7) ^ (i >> 3)));
  put("fbx", "mixed", FbxImage(mixed));
}

void scrambled() {
  FSscrambleStartup();
  put("scramble", "text", ScrambledImage(FsBytes("scrambled words")));
  put("scramble", "odd", ScrambledImage(FsBytes("odd")));
  put("scramble", "empty", ScrambledImage({}));
  put("scramble", "long", ScrambledImage(pattern(256, 11)));
}

// The project's own script sources: the compiler's seeds, and their
// compiled images the reader's.
void scripts(const fs::path& source) {
  // Shared by the files of both folders and the snippets, so two scripts with the same stem still
  // get different seed names.
  int n = 0;
  for (const char* folder : {"tests", "demo"}) {
    for (const auto& e : fs::recursive_directory_iterator(source / folder)) {
      if (!e.is_regular_file() || e.path().extension() != ".trs") continue;
      std::ifstream in(e.path(), std::ios::binary);
      const std::vector<uint8_t> text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      const std::string name = std::to_string(n++) + "-" + e.path().stem().string();
      put("compile", name, text);
      // The compiler keeps its result and error count outside this function, so it is reset before
      // each source.
      ScrCompilerReset();
      ScrCompile(0, reinterpret_cast<const char*>(text.data()), static_cast<uint32_t>(text.size()));
      // A source that fails to compile remains a compiler seed but gives no image.
      if (ScrCompileErrors() == 0) put("trx", name, TRXwrite(ScrCompiled(), ScrStamp));
    }
  }
  const char* snippets[] = {
      ":start\n@0 = 1\nif @0 == 1\n@1 = 2\nelse\n@1 = 3\nendif\nWait 1\nJump \"start\"\n",
      ":a\nswitch @3\ncase 1\n@4 = \"text\"\ncase 2\n@5 = 1.5\nendswitch\n",
      ":loop\n$0 = $0 + 1\nWait 2\nJump \"loop\"\n",
  };
  for (const char* s : snippets) {
    const std::string text(s);
    put("compile", "snippet" + std::to_string(n++), std::vector<uint8_t>(text.begin(), text.end()));
  }

  // A statement of every command row with its least number of operands,
  // and the row names as a dictionary for the compiler's target.
  const fs::path dictPath = gRoot / "script.dict";
  // The stream does not create folders, so gRoot has to exist already; the put calls made before
  // this point have created it.
  std::ofstream dict(dictPath, std::ios::binary);
  for (int row = 0; row < SCR_ROW_COUNT; ++row) {
    const ScrCmdDef& d = ScrCmdTable[row];
    if (!d.name || !d.name[0]) continue;
    dict << "\"";
    for (const char* c = d.name; *c; ++c) {
      // Unsigned, because a plain char may be negative for bytes from 0x80 up, which would break
      // the range test and the two-digit escape.
      const auto u = static_cast<unsigned char>(*c);
      char esc[8];
      // Quotes, backslashes and bytes outside printable ASCII are written as hex escapes, so a
      // quote inside a name becomes \x22 and cannot end the entry early.
      if (u < 0x20 || u >= 0x7F || u == '"' || u == '\\') {
        std::snprintf(esc, sizeof esc, "\\x%02X", u);
        dict << esc;
      } else {
        dict << *c;
      }
    }
    dict << "\"\n";
    // The dictionary line is already written here, so a named row that is no statement or has no
    // handler still supplies a word.
    if (!(d.contexts & CTX_STATEMENT) || !d.handler) continue;
    std::string text = ":start\n" + std::string(d.name);
    // At most four operands are written. A row with minRight 2 gets its name followed by " 1, 2".
    const int args = d.minRight < 4 ? d.minRight : 4;
    for (int a = 0; a < args; ++a) text += (a ? ", " : " ") + std::to_string(a + 1);
    text += "\nWait 1\nJump \"start\"\n";
    ScrCompilerReset();
    ScrCompile(0, text.c_str(), static_cast<uint32_t>(text.size()));
    // Plain integers do not suit every command; a row that rejects them is left out of both
    // corpora.
    if (ScrCompileErrors() != 0) continue;
    const std::string name = "row" + std::to_string(row);
    put("compile", name, std::vector<uint8_t>(text.begin(), text.end()));
    put("trx", name, TRXwrite(ScrCompiled(), ScrStamp));
  }

  TrxBuilder b;
  b.Label("start").Int(1).Int(2).Cmd("Wait", 1).Str("start").Cmd("Jump", 1);
  // The chain relies on C++17 evaluation order: the first Block call is complete before b.Here()
  // is read for the second.
  b.Block(1, BLK_IF2, 0).Block(1, BLK_ENDIF, b.Here() - 8);
  put("trx", "built", b.Bytes());
}

void pictures() {
  PicPngDesc rgb{2, 2, PIC_RGB, 8, false, {255, 0, 0, 0, 255, 0, 0, 0, 255, 9, 9, 9}, {}, {}};
  put("png", "rgb", PicPngEncode(rgb));
  PicPngDesc rgba{2, 1, PIC_RGBA, 8, false, {1, 2, 3, 4, 5, 6, 7, 8}, {}, {}};
  put("png", "rgba", PicPngEncode(rgba));
  // Nine samples of 4 bits, each below 16, stored interlaced.
  PicPngDesc grey{3, 3, PIC_GREY, 4, true, {0, 1, 2, 3, 4, 5, 6, 7, 8}, {}, {}};
  put("png", "grey-interlaced", PicPngEncode(grey));
  // The indices 0 to 3 use the full 2-bit range. Only two alpha values are given for four colours;
  // PNG treats the remaining entries as opaque.
  PicPngDesc pal{2, 2, PIC_PALETTE, 2, false, {0, 1, 2, 3}, {0xFF0000, 0x00FF00, 0x0000FF, 0x123456}, {0, 128}};
  put("png", "palette", PicPngEncode(pal));
  // Samples are 16 bits wide here, so the values go up to 65535: two pixels of one grey and one
  // alpha sample each.
  PicPngDesc ga{1, 2, PIC_GREY_ALPHA, 16, false, {100, 65535, 65535, 0}, {}, {}};
  put("png", "grey-alpha16", PicPngEncode(ga));

  put("bmp", "24", PicBmpEncode({3, 2, 24, {}, std::vector<uint8_t>(18, 0x40)}));
  put("bmp", "32", PicBmpEncode({2, 2, 32, {}, std::vector<uint8_t>(16, 0x80)}));
  // Three little-endian pixels, 0x001F, 0x03E0 and 0x7C00, each filling one 5-bit field of a 5-5-5
  // layout.
  put("bmp", "16", PicBmpEncode({3, 1, 16, {}, {0x1F, 0x00, 0xE0, 0x03, 0x00, 0x7C}}));
  put("bmp", "8", PicBmpEncode({2, 2, 8, {0x000000FF, 0x0000FF00}, {0, 1, 1, 0}}));

  {
    const fs::path clip = fs::temp_directory_path() / "vlmr-seed-clip.mpg";
    if (WriteTestClip(clip, 12)) {
      std::ifstream in(clip, std::ios::binary);
      put("movie", "clip", std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {}));
    }
    // The reading stream has gone out of scope by now, so the file is closed before removal, which
    // Windows requires. If no clip was written, removing a missing file is harmless.
    fs::remove(clip);
  }
  put("wav", "stereo16", WavFile16(WavCountingFrames(16), 2, 44100));
  put("ogg", "stereo", OggEncode(OggTones(2000, 2, 44100), 2, 44100));
  put("ogg", "six", OggEncode(OggTones(500, 6, 48000), 6, 48000));
  // An unrelated LIST chunk sits between the format and the data, and both it and the data have an
  // odd length of 3, where RIFF calls for padding.
  put("wav", "mono8", WavChunks({{"fmt ", WavFmt(1, 1, 22050, 8, 1)}, {"LIST", {1, 2, 3}}, {"data", {0, 128, 255}}}));
  Picture small(4, 4, 0xFF336699u);
  // One differing pixel keeps the picture from being uniform, so the colour and mask parts have
  // something to encode.
  small.at(1, 1) = 0;
  const auto cur32 = CurEncode(small, 32, 1, 2);
  put("cursor", "cur32", cur32);
  put("cursor", "cur1", CurEncode(small, 1, 0, 0));
  put("cursor", "cur24", CurEncode(small, 24, 3, 3));
  put("cursor", "ico-png", CurEncodePng(small, 1, 0, 0));
  // The two frames use different encodings, the 32-bit cursor from above and a PNG one.
  put("cursor", "ani", AniEncode({cur32, CurEncodePng(small, 2, 1, 1)}, {3, 5}, {1, 0}, 4));
}

void lineTables() {
  // Mixes decimal, hex, negative and leading-zero numbers with a star, a comment and a blank line.
  // The last row holds 2^32 and one less than the smallest 32-bit integer.
  const std::string text = "1 2 3 4 5 6 7 8\n* 9, 0x10, -1, 010 // note \x82\xA0\n\n4294967296 -2147483649\n";
  put("ltbl", "rows", std::vector<uint8_t>(text.begin(), text.end()));
}

void plans() {
  auto text = [](const char* t) { return FsBytes(t); };
  put("plan", "holidays", text("// holidays\n0x800010, 2005, 1, 1, 6, 0, 0, 0, 0, 0, 0, 0, \"\x8C\xB3\x93\xFA\", \"\"\n"
                               "0xC00050, 2000, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, sub, \"\"\n"));
  put("plan", "spread", text("64, 2005,\r\n 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, \"a,b\\n\\q\" \"text\\T\"\n48 2006 12 31 7"));
  // The differences turn positions within a larger block into offsets in this seed: 0x794 is 1940
  // bytes in all, and the second byte set below is at 0x140, or 320.
  std::vector<uint8_t> slots(0x26DCC - 0x26638, 0);
  slots[0] = 1;
  slots[0x26778 - 0x26638] = 2;
  put("evtstate", "two", slots);
  // Only this byte differs from the seed just written; 200 no longer fits a signed byte.
  slots[0x26778 - 0x26638] = 200;
  put("evtstate", "count200", slots);
  put("plan", "numbers", text("4294967295 0x100800000 -1 077 0x80800000 1 1 1 1 1 1 1 x y\n0,, bad\n"));
}

// Record tables: the first byte picks the format and the shape.
void recordTables() {
  put("dbtable", "rows", FsBytes("\x01// pos\n1, 1.5\n*, 2e3\n0x10\n"));
  // The space ends the hex escape; without it the 7 would be taken as a third digit. It is also
  // part of the data.
  put("dbtable", "strings", FsBytes("\x42 7, \"a,\\\"b\", 0.5\nx, plain, *\n"));
}
// Stand slots: a move on the variables from 0 in mid-step, and a chain
// ending in a cross-fade.
void stands() {
  // Twenty slots of 140 bytes, twenty bindings of 8, twenty patterns of 68, then 64 variables. The
  // bindings stay zero, hence kind 0, which works on the variables.
  std::vector<uint8_t> bytes(2800 + 160 + 1360 + 64 * 4, 0);
  auto word = [&](size_t at, int32_t v) { std::memcpy(&bytes[at], &v, 4); };
  word(27 * 4, static_cast<int32_t>(0x80000000u));  // slot 0 in use: pattern 0 for 10 steps, at 4
  word(10 * 4, 10);
  word(18 * 4, 4);
  // Words 1 to 8 list a slot's patterns and -1 marks an unused place. Word 1 keeps its zero, which
  // names pattern 0.
  for (int k = 2; k <= 8; ++k) word(k * 4, -1);
  word(140 + 1 * 4, 1);                              // slot 1: patterns 1 then 0x1020 (2)
  word(140 + 2 * 4, 2);
  for (int k = 3; k <= 8; ++k) word(140 + k * 4, -1);
  word(140 + 11 * 4, 8);
  word(140 + 27 * 4, static_cast<int32_t>(0x80000003u));
  const size_t pat = 2800 + 160;
  word(pat + 0, 0x1010);
  word(pat + 8, 100);
  word(pat + 24, 100);
  word(pat + 68, 0x2011);
  word(pat + 68 + 8, 0x10);
  word(pat + 136, 0x1020);
  word(2800 + 160 + 1360 + 8 * 4, 100);              // the target's z
  put("stand", "moves", bytes);
}

// A block as a small game's page start leaves it: every saved object empty,
// the system frame pushed, no page open.
void stateBlocks() {
  StateBlock b{};
  for (StateObject& o : b.objects) o.obj.source = -1;
  std::strcpy(b.stacks[CALL_SYSTEM_STACK][0].file, "sys.trs");
  // The file name and offset match the script and task position that the state block target sets
  // up: 24 is three cells of 8 bytes.
  b.stacks[CALL_SYSTEM_STACK][0].offset = 24;
  b.depths[CALL_SYSTEM_STACK] = 1;
  b.openPageKey = -1;
  b.captureSurface = -1;
  const uint8_t* raw = reinterpret_cast<const uint8_t*>(&b);
  put("stateblock", "page", std::vector<uint8_t>(raw, raw + sizeof b));
  // Reuses the same block, so this seed differs from "page" only in its one layer.
  b.layerCount[0] = 1;
  b.layerKey[0][0] = 5;
  b.layerRec[0][0][0] = 0x00100002;
  b.layerRec[0][0][4] = 79;
  put("stateblock", "composite", std::vector<uint8_t>(raw, raw + sizeof b));
}

// Page index files for the fuzz target's script (page 1 at cell 0, page 2
// with flags 1 at cell 3): a true one, and a stale one whose offsets point
// between the pages and past the code.
void pageIndexes() {
  std::vector<uint8_t> bytes(PAGE_INFO_BYTES, 0);
  auto word = [&](size_t at, uint32_t v) { std::memcpy(bytes.data() + at, &v, 4); };
  // Three tables of PAGE_IDS words follow an 8-byte head, so page n has its key, offset and flags
  // at the same index in each.
  constexpr size_t keys = 8, offsets = keys + 4 * PAGE_IDS, flags = offsets + 4 * PAGE_IDS;
  word(0, 0x20261219);
  word(keys + 4 * 1, 1);
  word(keys + 4 * 2, 1);
  // Page 1 takes three cells in the target's script, so page 2 starts at cell 3. Page 1's own
  // offset stays zero.
  word(offsets + 4 * 2, 3 * sizeof(ScrCode));
  word(flags + 4 * 2, 1);
  put("pageinfo", "story", bytes);
  word(offsets + 4 * 1, 8);
  word(offsets + 4 * 2, 4096);
  // Marks the highest id as known too, so the target's loop makes a lookup at the very end of the
  // tables.
  word(keys + 4 * (PAGE_IDS - 1), 1);
  put("pageinfo", "stale", bytes);
}

void saves() {
  FSscrambleStartup();
  GlobalSaveRecord g{};
  std::memcpy(g.magic, "VLMRG100", 8);
  g.values[32] = 1;
  // FSscramble takes the length through a pointer, with the buffer's capacity given separately: 20
  // bytes of content with room for 28.
  uint32_t size = 20;
  FSscramble(reinterpret_cast<uint8_t*>(&g), 28, &size);
  const uint8_t* raw = reinterpret_cast<const uint8_t*>(&g);
  put("gblsave", "plain", std::vector<uint8_t>(raw, raw + sizeof g));
  std::vector<uint8_t> slot(sizeof(SlotSaveFile), 0);
  std::memcpy(slot.data() + 16, "VLMRS100", 8);
  // Set anew, since the earlier call may have changed it. Content stops at the trailer, while the
  // capacity covers the whole file and so leaves room for growth.
  size = offsetof(SlotSaveFile, trailer);
  FSscramble(slot.data(), static_cast<uint32_t>(slot.size()), &size);
  put("slotsave", "empty", slot);
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_seeds FOLDER\n");
    return 2;
  }
  gRoot = argv[1];
  archives();
  packed();
  scrambled();
  scripts(VLMR_SOURCE_DIR);
  pictures();
  lineTables();
  stateBlocks();
  plans();
  saves();
  pageIndexes();
  recordTables();
  stands();
  // The count leaves out script.dict, which is not written through put.
  std::printf("%d seeds written under %s\n", gCount, gRoot.string().c_str());
  return 0;
}
