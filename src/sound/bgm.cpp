// Background music: one music at a time on a channel the script chooses,
// streamed in Ogg form or a looping static buffer in WAV form, with its own
// master volume, the music half of a change of source modes and the music
// commands.
#include "sound/bgm.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "common/debuglog.h"
#include "fs/fs.h"
#include "script/args.h"
#include "script/interp.h"
#include "script/vm.h"
#include "sound/cmd_args.h"
#include "sound/cmd_snd.h"
#include "sound/ogg.h"
#include "sound/snd.h"
#include "sound/sound.h"

// Keeps one music record in BgmState and drives two back ends from it, OGGch for streams and DSL
// for static buffers. The three start calls meet in Start, which resolves the name and tries the
// forms from Ogg downwards as the source mode allows; Record then notes what came of it. Stopping,
// volume changes and BgmReplayMode work from that record, so code that changes the sound has to
// keep it in step. The commands for loading, stopping and volume go through the same calls.
BgmStateRec BgmState;

namespace {

bool Valid(int ch) { return ch >= 0 && ch < SND_CHANNELS; }

void CopyPath(char* dst, const char* src) {
  // Cuts at 259 bytes and adds the ending zero, so dst needs room for 260.
  const size_t n = strnlen(src, 259);
  std::memcpy(dst, src, n);
  dst[n] = 0;
}

// Replaces the text after the last '.' (the extension) of a resolved path.
void SetExt(char* path, const char* ext) {
  std::string s(path);
  const size_t dot = s.rfind('.');
  if (dot == std::string::npos) return;
  CopyPath(path, (s.substr(0, dot + 1) + ext).c_str());
}

int KindOfName(const char* name) {
  const char* dot = std::strrchr(name, '.');
  if (!dot) return SND_KIND_NONE;
  if (strcasecmp(dot + 1, "ogg") == 0) return SND_KIND_OGG;
  if (strcasecmp(dot + 1, "WAV") == 0) return SND_KIND_WAV;
  if (strcasecmp(dot + 1, "MID") == 0) return SND_KIND_MID;
  if (strcasecmp(dot + 1, "DA") == 0) return SND_KIND_DA;
  return SND_KIND_NONE;
}

// Effective volumes: the music master times the given percentages.
void Effective(const int32_t* master, int left, int right, int* l, int* r) {
  *l = master[0] * left / 100;
  *r = master[1] * right / 100;
}

void ApplyWav(int ch, int l, int r) {
  // The buffer takes one volume and a pan, so the louder side sets the volume: 80 left and 50
  // right give volume 80 and pan -30.
  DSLsetVolume(ch, std::max(l, r));
  DSLsetPan(ch, r - l);
}

// The WAV form: a static buffer on the channel (loaded unless `loaded`)
// that plays with the loop points; 1 on success.
int PlayWav(int ch, const char* path, bool loaded, const SndParams& p, int l, int r) {
  if (!loaded && !DSLloadTable(ch, path)) return 0;
  DSLsetLoopPoints(ch, p.loopStart, p.loopEnd);
  ApplyWav(ch, l, r);
  return DSLplay(ch, p.loopStart >= 0);
}

void Record(const char* path, int kind, const SndParams& p, bool channelOnly) {
  CopyPath(BgmState.bgmName, path);
  BgmState.bgmKind = kind;
  // A load brings no loop points or volumes, so those already stored for this kind stay.
  if (channelOnly)
    BgmState.bgmParams[kind].channel = p.channel;
  else
    BgmState.bgmParams[kind] = p;
  // The file registry's key of the music, kept with the play parameters.
  BgmState.file.id = BgmRegistryKey(path);
  BgmState.file.kind = BgmState.file.id ? kind : 0;
  BgmState.file.params = BgmState.file.id ? p : SndParams{};
}

enum class How { Play, Load, PlayLoaded };

int Start(How how, const char* name, int ch, const SndParams& p) {
  if (!name || !Valid(ch)) return 0;
  const int m = SndSourceMode[SND_MUSIC];
  char path[260];
  int kind = SndResolve(name, m, path);
  if (kind == SND_KIND_NONE) return 0;
  int l, r;
  Effective(SndMasterVolume[SND_MUSIC], p.left, p.right, &l, &r);
  // The music already playing: nothing stops or starts, the state is recorded.
  auto same = [&] {
    return how == How::Play && BgmState.bgmKind == kind && strcasecmp(BgmState.bgmName, path) == 0;
  };
  bool done = false;
  if (kind == SND_KIND_OGG && m >= 4) {
    if (same()) {
      done = true;
    } else {
      BgmStop(0);
      if (how == How::Load) {
        done = OGGchOpen(ch, path) != 0;
      } else {
        const bool open = how == How::PlayLoaded || OGGchOpen(ch, path);
        done = open && OGGchPlay(ch, path, p.loopStart, p.loopEnd, l, r);
      }
      if (!done) {
        // A form that fails hands the name on with the next extension: in mode 4, music.ogg
        // becomes music.WAV, then music.MID, music.DA and at last "music." with kind 0.
        SetExt(path, "WAV");
        kind = SND_KIND_WAV;
      }
    }
  }
  if (!done && kind == SND_KIND_WAV && m >= 3) {
    if (same()) {
      done = true;
    } else {
      BgmStop(0);
      if (how != How::PlayLoaded) OGGchStop(ch);  // a stream on the channel ends first
      done = how == How::Load ? DSLloadTable(ch, path) != 0 : PlayWav(ch, path, how == How::PlayLoaded, p, l, r) != 0;
      if (!done) {
        SetExt(path, "MID");
        kind = SND_KIND_MID;
      }
    }
  }
  const char* lower[] = {"", "", "DA", ""};  // after MID comes DA, after DA nothing
  // Neither form is started here: each turn stops the old music and lowers the kind by one. When
  // the mode is below the kind, the kind stays and is recorded as it is.
  for (int k = SND_KIND_MID; !done && k >= SND_KIND_DA; --k) {
    if (kind != k || m < k) continue;
    if (same()) {
      done = true;
      break;
    }
    BgmStop(0);
    SetExt(path, lower[k]);
    kind = k - 1;
  }
  Record(path, kind, p, how == How::Load);
  return kind;
}

}  // namespace

// The test is on the name, so a start that ended with kind 0 still reports the channel it was
// given.
int BgmMusicChannel() { return BgmState.bgmName[0] ? BgmState.bgmParams[BgmState.bgmKind].channel : -1; }

int BgmPlay(const char* name, int ch, int loopStart, int loopEnd, int left, int right) {
  return Start(How::Play, name, ch, SndParams{ch, loopStart, loopEnd, left, right});
}

int BgmPlayLoaded(const char* name, int ch, int loopStart, int loopEnd, int left, int right) {
  return Start(How::PlayLoaded, name, ch, SndParams{ch, loopStart, loopEnd, left, right});
}

int BgmLoad(const char* name, int ch) { return Start(How::Load, name, ch, SndParams{ch, 0, 0, 0, 0}); }

int BgmStop(int) {
  // Kind and channel are read before the record is cleared, since both come from it.
  const int kind = KindOfName(BgmState.bgmName);
  if (kind == SND_KIND_OGG) OGGchStop(BgmState.bgmParams[SND_KIND_OGG].channel);
  if (kind == SND_KIND_WAV) DSLstop(BgmState.bgmParams[SND_KIND_WAV].channel);
  BgmState.bgmName[0] = 0;
  BgmState.bgmKind = 0;
  BgmState.bgmParams[kind] = SndParams{};
  BgmState.file = BgmFileTriple{};
  return kind;
}

void BgmForget() {
  BgmState.bgmName[0] = 0;
  // Drops the record without stopping the sound. bgmKind is the index here, so it is zeroed after
  // the parameters.
  BgmState.bgmParams[BgmState.bgmKind] = SndParams{};
  BgmState.bgmKind = 0;
  BgmState.file = BgmFileTriple{};
}

int BgmSetVolume(int ch, int left, int right, uint32_t flags) {
  const int kind = BgmState.bgmKind >= 0 && BgmState.bgmKind <= 4 ? BgmState.bgmKind : 0;
  SndParams& stored = BgmState.bgmParams[kind];
  const int32_t* master =
      ch == stored.channel ? SndMasterVolume[SND_MUSIC] : SndMasterVolume[SndClassOf(BgmState.bgmName)];
  if ((flags & 0xF) == 1) {
    // Relative form: stored 80 and an operand of 50 give 40, and a master of 50 then makes it 20
    // in effect.
    left = stored.left * left / 100;
    right = stored.right * right / 100;
  }
  int l, r;
  Effective(master, left, right, &l, &r);
  if (kind == SND_KIND_WAV) ApplyWav(BgmState.bgmParams[SND_KIND_WAV].channel, l, r);
  if (kind == SND_KIND_OGG) OGGchSetVolume(BgmState.bgmParams[SND_KIND_OGG].channel, l, r);
  if (flags & 0x80000000u) {
    // Stored without the master, so that a later change of master is not counted twice. Repeated
    // relative changes do build up: 80, 40, 20.
    stored.left = left;
    stored.right = right;
    if (BgmState.file.id != 0) {
      BgmState.file.params.left = left;
      BgmState.file.params.right = right;
    }
  }
  return 1;
}

int SndSetMasterBgm(int left, int right) {
  SndMasterVolume[SND_MUSIC][0] = left;
  SndMasterVolume[SND_MUSIC][1] = right;
  // Asks for 100 percent of the stored volumes without storing them again, so only the new master
  // makes a difference.
  if (BgmState.bgmName[0]) BgmSetVolume(BgmState.bgmParams[BgmState.bgmKind].channel, 100, 100, 1);
  return 1;
}

void BgmReplayMode() {
  if (BgmState.bgmName[0] == 0) return;
  // The record that played gives the channel, the loop points and volumes.
  const SndParams rec = BgmState.bgmParams[BgmState.bgmKind];
  const int oldKind = KindOfName(BgmState.bgmName);
  if (oldKind == SND_KIND_OGG) OGGchStop(rec.channel);
  if (oldKind == SND_KIND_WAV) DSLstop(rec.channel);
  char path[260];
  CopyPath(path, BgmState.bgmName);
  // SetExt leaves a path without a dot alone, so one is added for it to write after.
  if (!std::strrchr(path, '.')) CopyPath(path, (std::string(path) + ".").c_str());
  const int m = SndSourceMode[SND_MUSIC];
  int l, r;
  Effective(SndMasterVolume[SND_MUSIC], rec.left, rec.right, &l, &r);
  int kind = SND_KIND_NONE;
  if (m >= 4) {
    SetExt(path, "ogg");
    if (OGGexists(path) && OGGchOpen(rec.channel, path) &&
        OGGchPlay(rec.channel, path, rec.loopStart, rec.loopEnd, l, r))
      kind = SND_KIND_OGG;
  }
  if (kind == SND_KIND_NONE && m >= 3) {
    SetExt(path, "WAV");
    if (FSexistsA(path, 1, 0) && DSLloadTable(rec.channel, path)) {
      DSLsetLoopPoints(rec.channel, rec.loopStart, rec.loopEnd);
      ApplyWav(rec.channel, l, r);
      if (DSLplay(rec.channel, 1)) kind = SND_KIND_WAV;
    }
  }
  if (kind == SND_KIND_NONE) {
    // Leaves "music." as the name, so a later change of mode can still put an extension on it.
    SetExt(path, "");
    if (m != 0) DebugLogNop(0, LOG_SOUND, "Sound Load Error:[%s]\n", BgmState.bgmName);
  }
  CopyPath(BgmState.bgmName, path);
  BgmState.bgmKind = kind;
  // Stored under the new kind, 0 included, so channel, loop points and volumes are found again at
  // the next change of mode even when nothing plays now.
  BgmState.bgmParams[kind] = rec;
}

namespace {
int32_t Int(VMargs* a, int32_t def) { return SndArgInt(a, def); }
}  // namespace

void cmdMLoad(VMargs* a) {
  const int32_t ch = Int(a, -1);
  char name[260] = {};
  VMgetStr(a, name, sizeof name);
  // An absent loop operand is -2, which acts as -1.
  const int32_t loopStart = Int(a, -2), loopEnd = Int(a, -2);
  if (VMreplayGuard() || !Valid(ch)) return;
  // BgmLoad may end in another form; the loop points are handed on only for an Ogg stream.
  if (BgmLoad(name, ch) == SND_KIND_OGG) OGGchSetLoop(ch, loopStart, loopEnd);
}

void cmdMLPlay(VMargs* a) { SndPlayCommand<BgmPlayLoaded>(a); }
void cmdMPlay(VMargs* a) { SndPlayCommand<BgmPlay>(a); }

void cmdMStop(VMargs* a) {
  Int(a, 0);  // the channel is not used
  if (VMreplayGuard()) return;
  BgmStop(0);
}

void cmdMVol(VMargs* a) {
  // The initialisers run from left to right, which takes the operands in script order; as
  // arguments of one call their order would be unspecified.
  const int32_t ch = Int(a, -1), left = Int(a, 100), right = Int(a, 100), flags = Int(a, 0);
  if (VMreplayGuard() || !Valid(ch)) return;
  BgmSetVolume(ch, left, right, static_cast<uint32_t>(flags));
}

void cmdMGetPos(VMargs* a) {
  const int32_t ch = Int(a, -1), var = Int(a, -1);
  if (VMreplayGuard() || !Valid(ch) || var < 0 || var >= VM_GLOBALS) return;
  // No music gives -1. For the kinds MID and DA none of the three lines applies and the variable
  // keeps its value.
  if (BgmState.bgmKind == SND_KIND_NONE) VMvarSet(var, -1);
  if (BgmState.bgmKind == SND_KIND_WAV) VMvarSet(var, DSLgetPos(ch));
  if (BgmState.bgmKind == SND_KIND_OGG) VMvarSet(var, OGGchGetPos(ch));
}

void cmdBgmMVol(VMargs* a) {
  // A side left out counts as 100, not as its present volume.
  const int32_t left = Int(a, 100), right = Int(a, 100);
  if (VMreplayGuard()) return;
  SndSetMasterBgm(left, right);
}
