// Voice characters, system voices and their commands.
#include "sound/voice.h"

#include <cstring>

#include "common/sjis.h"
#include "script/args.h"
#include "script/interp.h"
#include "script/random.h"
#include "script/vm.h"
#include "sound/channel.h"
#include "sound/cmd_args.h"
#include "sound/cmd_snd.h"
#include "sound/sound.h"

// Fills the voice-character and system-voice tables from script commands and plays system voices
// out of them. A command reads its operands before it asks VMreplayGuard, and when that returns
// nonzero it changes no table, sets no variable and plays nothing. System voices go through
// SysVoiceSet into SysVoiceTable, from which PickVariant chooses a variant and SysVoicePlay starts
// its file. Column 0 of the table holds no voices: its `last` fields remember what was played, so
// that a later pick can ask for it.
int32_t VoiceSlotObject[4];
int32_t voiceFlag[VOICE_CHARACTERS];
int32_t namePlate[VOICE_CHARACTERS];
int32_t chrTextColour[VOICE_CHARACTERS];
int32_t chrShadowColour[VOICE_CHARACTERS];
int32_t chrNameColour[VOICE_CHARACTERS];
int32_t chrNameShadow[VOICE_CHARACTERS];
char SpeakerNames[VOICE_CHARACTERS][VOICE_NAMES][VOICE_NAME_BYTES];
SysVoiceEntry SysVoiceTable[256][16];

namespace {
// The two texts VoiceInit keeps (read by nothing).
char gVoiceInitText[2][260];
constexpr int kSysVoiceChannel = 7;

int32_t Int(VMargs* a, int32_t def) { return SndArgInt(a, def); }
// True when count globals starting at n exist; with count 8 the highest n accepted is VM_GLOBALS -
// 8.
bool IsVar(int32_t n, int32_t count = 1) { return n >= 0 && n + count <= VM_GLOBALS; }

// The variant to play for v: -1 a weighted random pick, -2 the event's last,
// -3 the last of any event, else v itself; 0 when none.
int PickVariant(int e, int v) {
  if (v == -2) return SysVoiceTable[e][0].last;
  // The number may come from another event: after event 3 played variant 5, -3 for event 7 gives
  // 5, which the caller looks up in row 7.
  if (v == -3) return SysVoiceTable[0][0].last;
  if (v != -1) return v;
  auto eligible = [e](int k) {
    const SysVoiceEntry& s = SysVoiceTable[e][k];
    return s.event >= 1 && s.variant >= 1 && s.weight > 0 && (s.flags & 1) && s.file[0] != 0;
  };
  // Summed in 64 bits because 15 large int32 weights would overflow 32. With no eligible variant
  // the total stays 0 and nothing plays.
  int64_t total = 0;
  for (int k = 1; k < 16; ++k)
    if (eligible(k)) total += SysVoiceTable[e][k].weight;
  if (total <= 0) return 0;
  int64_t r = RndNext(static_cast<uint32_t>(total > 0xFFFFFFFFll ? 0xFFFFFFFFll : total));
  // Takes weights off the draw until it goes negative. With weights 3 and 2 on variants 1 and 3, a
  // draw of 3 becomes 0, then -2, which gives variant 3. Both loops must apply the same test, or
  // the draw could outlast the weights.
  for (int k = 1; k < 16; ++k) {
    if (!eligible(k)) continue;
    r -= SysVoiceTable[e][k].weight;
    if (r < 0) return k;
  }
  return 0;
}
}  // namespace

void SndCopySjis(char* dst, size_t cap, const char* src) {
  size_t n = 0;
  while (src[n] != 0) {
    // A lead byte right before the terminator counts as one byte, so the walk cannot step over the
    // zero.
    const size_t len = SjisIsLead(src[n]) && src[n + 1] != 0 ? 2 : 1;
    // With cap 4, two double-byte characters keep just the first, as 2 + 2 exceeds 3. The cap must
    // be at least 1, since cap - 1 is unsigned.
    if (n + len > cap - 1) break;
    n += len;
  }
  std::memcpy(dst, src, n);
  dst[n] = 0;
}

// This also wipes the `last` fields, so variants -2 and -3 find nothing until a voice has played
// again.
void SysVoiceClear() { std::memset(SysVoiceTable, 0, sizeof SysVoiceTable); }

void SysVoiceSet(int event, int variant, int weight, int flags, const char* file) {
  if (event < 1 || event > 255 || variant < 1 || variant > 15) return;
  SysVoiceEntry& s = SysVoiceTable[event][variant];
  s.event = event;
  s.variant = variant;
  s.weight = weight;
  s.flags = flags;
  SndCopySjis(s.file, sizeof s.file, file ? file : "");
}

int SysVoicePlay(int channel, int e, int variant) {
  if (e < 1 || e > 255) return 0;
  const int v = PickVariant(e, variant);
  if (v < 1 || v > 15) return 0;
  if (SndPlay(SysVoiceTable[e][v].file, channel, -1, -1, 100, 100) == 0) return 0;
  // Reached after a successful start, so a failed one leaves -2 and -3 on the previous voice.
  SysVoiceTable[0][0].last = SysVoiceTable[e][0].last = SysVoiceTable[e][v].last = v;
  return v;
}

// The argument is ignored: the answer is about kSysVoiceChannel, and a failed status query counts
// as not busy.
int SysVoiceBusy(int) {
  uint32_t status = 0;
  return DSLgetStatus(kSysVoiceChannel, &status) && status ? 1 : 0;
}

void cmdVoiceInit(VMargs* a) {
  char t0[260] = {}, t1[260] = {};
  VMgetStr(a, t0, sizeof t0);
  VMgetStr(a, t1, sizeof t1);
  int32_t objects[4];
  for (int32_t& o : objects) o = Int(a, 0);
  if (VMreplayGuard()) return;
  std::memcpy(gVoiceInitText[0], t0, sizeof t0);
  std::memcpy(gVoiceInitText[1], t1, sizeof t1);
  std::memcpy(VoiceSlotObject, objects, sizeof objects);
}

void cmdVoiceChrSet(VMargs* a) {
  const int32_t c = Int(a, -1);
  int32_t words[6];
  for (int32_t& w : words) w = Int(a, 0);
  char names[VOICE_NAMES][260] = {};
  for (auto& n : names) VMgetStr(a, n, sizeof n);
  if (VMreplayGuard() || c < 0 || c >= VOICE_CHARACTERS) return;
  voiceFlag[c] = words[0];
  namePlate[c] = words[1];
  chrTextColour[c] = words[2];
  chrShadowColour[c] = words[3];
  chrNameColour[c] = words[4];
  chrNameShadow[c] = words[5];
  for (int k = 0; k < VOICE_NAMES; ++k) SndCopySjis(SpeakerNames[c][k], VOICE_NAME_BYTES, names[k]);
}

void cmdVoiceChrGet(VMargs* a) {
  const int32_t var = Int(a, -1), c = Int(a, -1), sub = Int(a, -1);
  if (VMreplayGuard() || c < 0 || c >= VOICE_CHARACTERS) return;
  const int32_t* words[6] = {voiceFlag, namePlate, chrTextColour, chrShadowColour, chrNameColour, chrNameShadow};
  if (sub >= 0 && sub <= 5) {
    if (IsVar(var)) VMvarSet(var, words[sub][c]);
  } else if (sub >= 16 && sub <= 23) {
    // A name is copied over eight consecutive globals, so the whole run must lie in the table, not
    // just its first.
    if (!IsVar(var, 8)) return;
    std::memset(&GlobalVars[var], 0, VOICE_NAME_BYTES);
    std::memcpy(&GlobalVars[var], SpeakerNames[c][sub - 16], VOICE_NAME_BYTES);
  }
}

void cmdSysVoice(VMargs* a) {
  const int32_t sub = Int(a, -1);
  if (sub == 1) {
    const int32_t e = Int(a, 0), v = Int(a, 0), weight = Int(a, 0), flags = Int(a, 0);
    char file[260] = {};
    VMgetStr(a, file, sizeof file);
    if (!VMreplayGuard()) SysVoiceSet(e, v, weight, flags, file);
  } else if (sub == 16) {
    const int32_t ch = Int(a, -1), e = Int(a, 0), v = Int(a, 0), var = Int(a, -1);
    if (VMreplayGuard() || ch < 0 || ch >= SND_CHANNELS) return;
    const int played = SysVoicePlay(ch, e, v);
    if (IsVar(var)) VMvarSet(var, played);
  } else if (sub == 17) {
    const int32_t var = Int(a, -1);
    Int(a, 0);
    if (!VMreplayGuard() && IsVar(var)) VMvarSet(var, SysVoiceBusy(kSysVoiceChannel));
  } else if (sub == 0) {
    if (!VMreplayGuard()) SysVoiceClear();
  }
}
