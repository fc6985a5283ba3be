// The effect and voice commands through the headless runner: a game whose
// start-up script plays constant-level sounds, captured with --audio; the
// level of the last output frame shows what plays at the end and how loud.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/tempdir.h"
#include "support/wav_fixtures.h"

namespace {

const std::string kTools = std::string(VLMR_BINARY_DIR) + "/tools";

std::string Shell(const std::string& command, int* status) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return out;
  std::array<char, 512> buf;
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
  const int raw = pclose(p);
  *status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return out;
}

struct GameRun {
  std::vector<int16_t> capture;  // interleaved left, right
  std::string vars;
  int16_t lastLeft() const { return capture.size() >= 2 ? capture[capture.size() - 2] : -1; }
  int16_t lastRight() const { return capture.size() >= 2 ? capture.back() : -1; }
};

// A game whose system.trs runs `body`, then idles; constant-level sounds
// (10000 on both sides, 0.1 s) under Sound\: SEtone, setwo, vox, bgm1,
// and onlymid as a MID file only.
GameRun RunGame(const std::string& body, int frames = 40, const std::string& vars = "300-309") {
  TempDir dir;
  const auto tone = WavFile16(std::vector<int16_t>(2 * 4410, 10000), 2, 44100);
  dir.Write("game/Sound/SEtone.wav", tone);
  dir.Write("game/Sound/setwo.wav", tone);
  dir.Write("game/Sound/vox.wav", tone);
  dir.Write("game/Sound/onlymid.MID", "MThd");
  dir.Write("game/Sound/bgm1.wav", tone);
  auto src = dir.Write("src/system.trs", ":start\n" + body + "\n:idle\nWait 1\nJump \"idle\"\n");
  std::filesystem::create_directories(dir.path() / "game/ScrBin");
  int status = -1;
  std::string out = Shell(kTools + "/trc/trc -o " + (dir.path() / "game/ScrBin/system.trx").string() + " " +
                              src.string() + " 2>&1",
                          &status);
  EXPECT_EQ(status, 0) << out;
  const auto wav = dir.path() / "out.wav";
  GameRun r;
  r.vars = Shell(kTools + "/vlmr-run/vlmr-run --frames " + std::to_string(frames) + " --vars " + vars +
                     " --audio " + wav.string() + " " + (dir.path() / "game").string(),
                 &status);
  EXPECT_EQ(status, 0) << r.vars;
  std::ifstream in(wav, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() > 44) {
    r.capture.resize((bytes.size() - 44) / 2);
    std::memcpy(r.capture.data(), bytes.data() + 44, r.capture.size() * 2);
  }
  return r;
}

// Gains of the volume scale: each percent below 100 is one decibel.
constexpr int k0dB = 10000, kMinus10dB = 3162, kMinus50dB = 31;

}  // namespace

TEST(SoundScripts, ClassesMastersAndVolumes) {
  struct Case {
    const char* script;
    int left, right;
  } cases[] = {
      {"PcmPlay 0, \"SEtone\", 0, 0, 100, 100", k0dB, k0dB},
      {"SeMVol 90, 90\nPcmPlay 0, \"SEtone\", 0, 0, 100, 100", kMinus10dB, kMinus10dB},
      {"SeMVol 90, 90\nPcmPlay 0, \"setwo\", 0, 0, 100, 100", kMinus10dB, kMinus10dB},  // "se" is an effect too
      {"SeMVol 90, 90\nPcmPlay 0, \"vox\", 0, 0, 100, 100", k0dB, k0dB},                // a voice: not the effect master
      {"SeMVol 90, 90\nPcmPlay 0, \"Sound\\\\SEtone\", 0, 0, 100, 100", kMinus10dB, kMinus10dB},
      {"VoiceMVol 100, 90\nPcmPlay 0, \"vox.wav\", 0, 0, 100, 100", k0dB, kMinus10dB},
      // Masters x volumes / 100: left 50, right 90: volume 90, pan +40.
      {"SeMVol 50, 100\nPcmPlay 0, \"SEtone\", 0, 0, 100, 90", kMinus50dB, kMinus10dB},
      // A master set while it plays applies at once.
      {"PcmPlay 0, \"SEtone\", 0, 0, 100, 100\nWait 5\nSeMVol 90, 90", kMinus10dB, kMinus10dB},
      {"PcmPlay 0, \"vox\", 0, 0, 100, 100\nWait 5\nSeMVol 90, 90", k0dB, k0dB},
      {"PcmPlay 0, \"SEtone\", 0, 0, 90, 90\nWait 5\nPcmVol 0, 100, 100, 1", kMinus10dB, kMinus10dB},
      // PcmVol relative and stored (bit 31): the stored volumes become 90.
      {"PcmPlay 0, \"SEtone\", 0, 0, 100, 100\nWait 3\nPcmVol 0, 90, 90, 0x80000001\nWait 3\nPcmVol 0, 100, 100, 1",
       kMinus10dB, kMinus10dB},
      // Relative for now only: the stored 100 comes back.
      {"PcmPlay 0, \"SEtone\", 0, 0, 100, 100\nWait 3\nPcmVol 0, 90, 90, 1\nWait 3\nPcmVol 0, 100, 100, 1", k0dB, k0dB},
      {"PcmPlay 0, \"SEtone\", 0, 0, 100, 100\nWait 3\nPcmVol 0, 90, 90, 0", kMinus10dB, kMinus10dB},
      // Effect mode 0 finds the sound and plays nothing.
      {"@300 = 4\n@301 = 0\n@302 = 4\nConfig 1, 0, 300, 301, 302\nPcmPlay 0, \"SEtone\", 0, 0, 100, 100", 0, 0},
      {"PcmPlay 0, \"onlymid\", 0, 0, 100, 100", 0, 0},
      {"PcmPlay 0, \"none\", 0, 0, 100, 100", 0, 0},
      {"PcmPlay 32, \"SEtone\", 0, 0, 100, 100", 0, 0},
      // SndInit re-creates the device: what played is gone, later plays work.
      {"PcmPlay 0, \"SEtone\", 0, 0, 100, 100\nWait 3\nSndInit", 0, 0},
      {"PcmPlay 0, \"SEtone\", 0, 0, 100, 100\nSndInit\nPcmPlay 1, \"vox\", 0, 0, 90, 90", kMinus10dB, kMinus10dB},
  };
  for (const Case& c : cases) {
    GameRun r = RunGame(c.script);
    ASSERT_FALSE(r.capture.empty()) << c.script;
    EXPECT_NEAR(r.lastLeft(), c.left, 1) << c.script;
    EXPECT_NEAR(r.lastRight(), c.right, 1) << c.script;
  }
}

TEST(SoundScripts, StopCodes) {
  const std::string two = "PcmPlay 0, \"SEtone\", 0, 0, 100, 100\nPcmPlay 1, \"vox\", 0, 0, 90, 90\nWait 3\n";
  struct Case {
    const char* stop;
    int left;
  } cases[] = {
      {"", k0dB + kMinus10dB}, {"PcmStop 0", kMinus10dB}, {"PcmStop 1", k0dB},
      {"PcmStop -1", 0},       {"PcmStop -2", k0dB},      {"PcmStop -3", kMinus10dB},
      {"PcmStop -40", k0dB + kMinus10dB},
  };
  for (const Case& c : cases) {
    GameRun r = RunGame(two + c.stop);
    EXPECT_NEAR(r.lastLeft(), c.left, 1) << c.stop;
  }
}

TEST(SoundScripts, PositionsAndModes) {
  // The first frame runs the start-up's burst of logic steps at one time;
  // after it, a one-shot of 0.1 s has ended: -1; the looping one reports its cursor;
  // nothing recorded: -1; Config 0 reads the modes (all 4 at start).
  GameRun r = RunGame(
      "PcmPlay 0, \"SEtone\", -1, -1, 100, 100\nPcmPlay 1, \"vox\", 0, 0, 100, 100\nWait 100\n"
      "PcmGetPos 0, 300\nPcmGetPos 1, 301\nPcmGetPos 2, 302\nPcmGetPos 40, 303\n@304 = 7\nPcmGetPos 1, -1\n"
      "Config 0, 0, 305, 306, 307\n",
      150);
  EXPECT_NE(r.vars.find("300 -1\n"), std::string::npos) << r.vars;
  EXPECT_EQ(r.vars.find("301 -1\n"), std::string::npos) << r.vars;
  EXPECT_NE(r.vars.find("302 -1\n"), std::string::npos) << r.vars;
  EXPECT_NE(r.vars.find("303 0\n"), std::string::npos) << r.vars;
  EXPECT_NE(r.vars.find("305 4\n306 4\n307 4\n"), std::string::npos) << r.vars;
}

TEST(SoundScripts, ConfigReplaysTheLoopingEffect) {
  // The looping record: "SEtone" without extension on channel 3, 90 / 90.
  const std::string record =
      "@40 = 0x6F744553\n@41 = 0x656E\n@45 = 3\n@46 = 0\n@47 = 0\n@48 = 90\n@49 = 90\n@300 = 4\n@301 = 4\n@302 = 4\n";
  struct Case {
    const char* then;
    int left;
  } cases[] = {
      // Mode 0 stops the recorded effect (also without an extension).
      {"PcmPlay 3, 40, 0, 0, 90, 90\nWait 3\n@301 = 0\nConfig 1, 0, 300, 301, 302", 0},
      // Back to 4: it plays again.
      {"@301 = 0\nConfig 1, 0, 300, 301, 302\nWait 3\n@301 = 4\nConfig 1, 0, 300, 301, 302", kMinus10dB},
      // Op 2 with unchanged modes replays it; op 1 unchanged does not.
      {"Config 2, 0, 300, 301, 302", kMinus10dB},
      {"Config 1, 0, 300, 301, 302", 0},
  };
  for (const Case& c : cases) {
    GameRun r = RunGame(record + c.then);
    EXPECT_NEAR(r.lastLeft(), c.left, 1) << c.then;
  }
}

TEST(SoundScripts, CapturesAreTheSameOnEveryRun) {
  const std::string script =
      "PcmPlay 0, \"SEtone\", 1000, 3000, 100, 80\nPcmPlay 1, \"vox\", -1, -1, 70, 100\nWait 7\n"
      "PcmVol 0, 60, 60, 0\nWait 4\nPcmStop 1\nPcmPlay 1, \"setwo\", 0, 0, 100, 100\n";
  GameRun a = RunGame(script, 60), b = RunGame(script, 60);
  ASSERT_FALSE(a.capture.empty());
  EXPECT_EQ(a.capture, b.capture);
}

TEST(SoundScripts, VoiceCharactersKeepTheirWordsAndNames) {
  const std::string n31(31, 'a'), n40(40, 'b');
  GameRun r = RunGame("VoiceChrSet 5, 12, 0x83, 1, 2, 3, 4, \"" + n31 + "\", \"" + n40 +
                          "\", \"c\", \"d\", \"e\", \"f\", \"g\", \"h\"\n"
                          "VoiceChrGet 300, 5, 5\nVoiceChrGet 301, 5, 1\nVoiceChrGet 302, 5, 0\n"
                          "VoiceChrGet 303, 200, 0\nVoiceChrGet 310, 5, 16\nVoiceChrGet 320, 5, 17\n"
                          "VoiceChrGet 4995, 5, 17\nVoiceChrGet 304, 5, 9\n",
                      10, "300-327");
  EXPECT_NE(r.vars.find("300 4\n301 131\n302 12\n303 0\n304 0\n"), std::string::npos) << r.vars;
  // Both names hold 31 bytes and the terminator: "aaaa" is 0x61616161.
  EXPECT_NE(r.vars.find("310 1633771873\n"), std::string::npos) << r.vars;
  EXPECT_NE(r.vars.find("317 6381921\n"), std::string::npos) << r.vars;   // "aaa\0"
  EXPECT_NE(r.vars.find("327 6447714\n"), std::string::npos) << r.vars;   // "bbb\0"
}

TEST(SoundScripts, MusicLevels) {
  struct Case {
    const char* script;
    int left, right;
  } cases[] = {
      {"MPlay 0, \"bgm1\", 0, 0, 100, 100", k0dB, k0dB},
      {"MPlay 0, \"bgm1\", 0, 0, 100, 100\nWait 3\nMStop 0", 0, 0},
      // Master 90 / 100 times 90: left 81, right 90: volume -10 dB, left 9 dB lower.
      {"MPlay 0, \"bgm1\", 0, 0, 90, 90\nWait 3\nBgmMVol 90, 100", 1121, kMinus10dB},
      {"MPlay 0, \"bgm1\", 0, 0, 100, 100\nWait 3\nBgmMVol 90, 90\nWait 3\nBgmMVol 100, 100", k0dB, k0dB},
      // The effect master leaves the music alone; the music master leaves effects.
      {"MPlay 0, \"bgm1\", 0, 0, 100, 100\nSeMVol 90, 90", k0dB, k0dB},
      {"PcmPlay 1, \"SEtone\", 0, 0, 100, 100\nBgmMVol 90, 90", k0dB, k0dB},
      {"MPlay 0, \"bgm1\", 0, 0, 100, 100\nWait 3\nMVol 0, 90, 90, 0x80000001\nWait 3\nMVol 0, 100, 100, 1",
       kMinus10dB, kMinus10dB},
      // The same music again: nothing restarts, the new volumes are only recorded.
      {"MPlay 0, \"bgm1\", 0, 0, 100, 100\nWait 3\nMPlay 0, \"bgm1\", 0, 0, 90, 90", k0dB, k0dB},
      {"MPlay 0, \"bgm1\", 0, 0, 100, 100\nWait 3\nMPlay 0, \"bgm1\", 0, 0, 90, 90\nMVol 0, 100, 100, 1",
       kMinus10dB, kMinus10dB},
      // PcmStop -1 stops the music through the music's own stop.
      {"MPlay 0, \"bgm1\", 0, 0, 100, 100\nPcmPlay 1, \"SEtone\", 0, 0, 90, 90\nWait 3\nPcmStop -1", 0, 0},
      {"MPlay 0, \"bgm1\", 0, 0, 100, 100\nPcmPlay 1, \"SEtone\", 0, 0, 90, 90\nWait 3\nPcmStop -3", kMinus10dB,
       kMinus10dB},
      // Music mode 4 to 3 and back: the music plays again from its record.
      {"@300 = 4\n@301 = 4\n@302 = 3\nMPlay 0, \"bgm1\", 0, 0, 90, 90\nWait 3\nConfig 1, 0, 300, 301, 302", kMinus10dB,
       kMinus10dB},
      {"@300 = 4\n@301 = 4\n@302 = 3\nMPlay 0, \"bgm1\", 0, 0, 90, 90\nWait 3\nConfig 1, 0, 300, 301, 302\nWait 3\n"
       "@302 = 4\nConfig 1, 0, 300, 301, 302",
       kMinus10dB, kMinus10dB},
      {"@300 = 4\n@301 = 4\n@302 = 0\nMPlay 0, \"bgm1\", 0, 0, 90, 90\nWait 3\nConfig 1, 0, 300, 301, 302", 0, 0},
      // MLoad then MLPlay plays what was loaded.
      {"MLoad 2, \"bgm1\"\nWait 3\nMLPlay 2, \"bgm1\", 0, 0, 100, 90", k0dB, kMinus10dB},
  };
  for (const Case& c : cases) {
    GameRun r = RunGame(c.script);
    ASSERT_FALSE(r.capture.empty()) << c.script;
    EXPECT_NEAR(r.lastLeft(), c.left, 1) << c.script;
    EXPECT_NEAR(r.lastRight(), c.right, 1) << c.script;
  }
}

TEST(SoundScripts, MusicPositions) {
  // Looping: a position within the sound; once: -1 after its end; none: -1.
  GameRun r = RunGame(
      "MPlay 0, \"bgm1\", 0, 0, 100, 100\nWait 100\nMGetPos 0, 300\nMStop 0\nMGetPos 0, 301\n"
      "MPlay 3, \"bgm1\", -1, -1, 100, 100\nWait 30\nMGetPos 3, 302\nMGetPos 3, -1\n",
      200);
  EXPECT_EQ(r.vars.find("300 -1\n"), std::string::npos) << r.vars;
  EXPECT_EQ(r.vars.find("300 0\n"), std::string::npos) << r.vars;
  EXPECT_NE(r.vars.find("301 -1\n"), std::string::npos) << r.vars;
  EXPECT_NE(r.vars.find("302 -1\n"), std::string::npos) << r.vars;
}
