// Handlers of the effect and voice commands: each first applies the replay
// guard; channels outside 0..31 (beyond PcmStop's codes) do nothing and a
// result variable outside the bank is not written.
#include "sound/cmd_snd.h"

#include "sound/cmd_args.h"

#include "gfx/cmd_fx.h"
#include "script/args.h"
#include "script/interp.h"
#include "script/vm.h"
#include "sound/bgm.h"
#include "sound/ogg.h"
#include "sound/snd.h"
#include "sound/sound.h"

namespace {

// Reads the operands of the sound commands from the script and passes them on to the effect,
// voice, music and movie functions. The operands are consumed before the replay guard is asked, so
// a replay drops the effect of a command but not the reading. A left-out channel or variable
// number reads as -1 in most handlers and so fails the range check; PcmStop instead defaults to
// channel 0.
int32_t Int(VMargs* a, int32_t def) { return SndArgInt(a, def); }
bool Valid(int ch) { return SndValidChannel(ch); }
bool IsVar(int32_t n) { return n >= 0 && n < VM_GLOBALS; }
int32_t* Var(int32_t n) { return IsVar(n) ? &GlobalVars[n] : nullptr; }

}  // namespace

void cmdSndInit(VMargs*) {
  if (VMreplayGuard()) return;
  // Movies and the OGG system go down before the device and come up after it. Both are started
  // even when DSLcreate fails; SoundReady records that result.
  MovieRelease();
  OGGsysTerm();
  DSLrelease();
  SoundReady = DSLcreate(0x800) ? 1 : 0;
  OGGsysInit();
  MovieInit();
}

void cmdConfig(VMargs* a) {
  const int32_t op = Int(a, 0);
  Int(a, -1);  // var1 is not used
  const int32_t voice = Int(a, -1), effect = Int(a, -1), music = Int(a, -1);
  if (VMreplayGuard()) return;
  SndModeAccess(op, Var(voice), Var(effect), Var(music));
}

void cmdPcmPlay(VMargs* a) { SndPlayCommand<SndPlay>(a); }
void cmdPcmLPlay(VMargs* a) { SndPlayCommand<SndPlayLoaded>(a); }

void cmdPcmLoad(VMargs* a) {
  const int32_t ch = Int(a, -1);
  char name[260] = {};
  VMgetStr(a, name, sizeof name);
  if (VMreplayGuard() || !Valid(ch)) return;
  SndLoad(name, ch);
}

void cmdPcmStop(VMargs* a) {
  const int32_t ch = Int(a, 0);
  if (VMreplayGuard()) return;
  if (ch >= 0) {
    if (Valid(ch)) SndStop(ch);
    return;
  }
  // Example: -2 keeps channel 0, -5 keeps channel 3 and -33 keeps channel 31; from -34 down
  // nothing is stopped.
  const int32_t keep = -ch - 2;  // -1: none kept
  if (keep >= SND_CHANNELS) return;
  // The music's channel is stopped through BgmStop, which knows the music's state. With no music
  // the answer is -1, which matches no channel.
  const int music = BgmMusicChannel();
  for (int c = 0; c < SND_CHANNELS; ++c) {
    if (c == keep) continue;
    if (c == music)
      BgmStop(0);
    else
      SndStop(c);
  }
}

void cmdPcmVol(VMargs* a) {
  const int32_t ch = Int(a, -1), left = Int(a, 100), right = Int(a, 100), flags = Int(a, 0);
  if (VMreplayGuard() || !Valid(ch)) return;
  SndSetVolume(ch, left, right, static_cast<uint32_t>(flags));
}

void cmdPcmGetPos(VMargs* a) {
  const int32_t ch = Int(a, -1), var = Int(a, -1);
  if (VMreplayGuard() || !Valid(ch) || !IsVar(var)) return;
  switch (SndChannelState[ch].sndKind) {
    case SND_KIND_NONE: VMvarSet(var, -1); break;
    case SND_KIND_WAV: VMvarSet(var, DSLgetPos(ch)); break;
    case SND_KIND_OGG: VMvarSet(var, OGGchGetPos(ch)); break;
    default: break;
  }
}

void cmdSeMVol(VMargs* a) {
  const int32_t left = Int(a, 100), right = Int(a, 100);
  if (VMreplayGuard()) return;
  SndSetMasterSe(left, right);
}

void cmdVoiceMVol(VMargs* a) {
  const int32_t left = Int(a, 100), right = Int(a, 100);
  if (VMreplayGuard()) return;
  SndSetMasterVoice(left, right);
}

void cmdSEKWaitSet(VMargs* a) {
  const int32_t op = Int(a, 0), value = Int(a, 0);
  int32_t channels[4];
  for (int32_t& c : channels) c = Int(a, -1);
  if (VMreplayGuard()) return;
  // When FXapplyOp returns 0 for the operation, value is taken as the number of a variable that
  // receives the bits. The four channels are replaced in either case, with -1 for those left out.
  if (!FXapplyOp(&voiceWaitBits, value, op) && value >= 0) VMvarSet(value, voiceWaitBits);
  for (int s = 0; s < 4; ++s) VoiceChannels[s] = channels[s];
}
