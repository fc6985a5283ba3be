// Effects and voices on the channels: resolution of a name over the kinds a
// class's mode allows, play, load, stop, volumes scaled by the masters.
#include "sound/snd.h"

#include <algorithm>
#include <cstring>
#include <strings.h>
#include <string>

#include "common/debuglog.h"
#include "common/sjis.h"
#include "fs/fs.h"
#include "script/vm.h"
#include "sound/bgm.h"
#include "sound/ogg.h"
#include "sound/sound.h"

// A name is turned into a path and a kind, the sound is put into a channel's buffer, and the
// outcome goes to SndChannelState, which the stop and volume calls read back. Start serves play,
// load and play-loaded: it tries a decoded Ogg first, then a WAV, and on failure steps down to
// kind 0. Records keep the volumes as given, without the masters, so that SetMaster can re-apply
// them under new ones. SndPlayLoaded relies on an earlier SndLoad on the same channel.
int32_t SndSourceMode[3] = {4, 4, 4};
int32_t SndMasterVolume[3][2] = {{100, 100}, {100, 100}, {100, 100}};
SndChannelRec SndChannelState[SND_CHANNELS];
int32_t VoiceChannels[4] = {0, 0, 0, 0};
int32_t voiceWaitBits = 0;
int32_t PageReadState = 0;

namespace {

bool Valid(int ch) { return ch >= 0 && ch < SND_CHANNELS; }

// Copies a text into a buffer of cap bytes, cut and terminated.
void CopyText(char* dst, size_t cap, const char* src) {
  const size_t n = strnlen(src, cap - 1);
  std::memcpy(dst, src, n);
  dst[n] = 0;
}

// Where the file-name part begins (after the last ':' or '\\' that starts a
// character: a Shift-JIS trail byte 0x5C is no separator).
size_t NamePart(const std::string& s) {
  const long sep = std::max(SjisFindLast(s.data(), s.size(), ':'), SjisFindLast(s.data(), s.size(), '\\'));
  return sep < 0 ? 0 : static_cast<size_t>(sep) + 1;
}

int KindOfExtension(const char* ext) {
  static const char* const names[] = {nullptr, "DA", "MID", "WAV", "ogg"};
  for (int k = 1; k <= 4; ++k)
    if (strcasecmp(ext, names[k]) == 0) return k;
  return 0;
}

// Replaces the text after the extension's '.' of a resolved path.
void SetExtension(char* path, const char* ext) {
  std::string s(path);
  const size_t dot = s.rfind('.');
  // A dot in a directory name is no extension, and the path is then left unchanged. An empty ext
  // keeps the dot: Sound\SE01.MID becomes "Sound\SE01.".
  if (dot == std::string::npos || dot < NamePart(s)) return;
  s = s.substr(0, dot + 1) + ext;
  CopyText(path, 260, s.c_str());
}

// One candidate: as it is when it has an extension, then with each
// extension the mode allows.
int TryCandidate(std::string cand, int mode, char* path, int* kind) {
  const size_t dot = cand.rfind('.');
  const bool hasExt = dot != std::string::npos && dot >= NamePart(cand);
  // A file named with its extension is taken whatever the mode. An extension that KindOfExtension
  // does not list still ends the search, with kind 0.
  if (hasExt && FSexistsA(cand.c_str(), 1, 0)) {
    *kind = KindOfExtension(cand.c_str() + dot + 1);
    CopyText(path, 260, cand.c_str());
    return 1;
  }
  const std::string base = hasExt ? cand.substr(0, dot + 1) : cand + ".";
  // Mode 3 tries WAV and MID but not ogg; mode 0 tries all three.
  const auto allows = [mode](int k) { return mode == 0 || mode >= k; };
  std::string found;
  if (allows(4) && OGGexists((base + "ogg").c_str())) {
    found = base + "ogg";
  } else if (allows(3) && FSexistsA((base + "WAV").c_str(), 1, 0)) {
    found = base + "WAV";
  } else if (allows(2) && FSexistsA((base + "MID").c_str(), 1, 0)) {
    found = base + "MID";
  }  // "DA" is recognised but never looked for
  // path holds 260 bytes with the terminator, so a longer result counts as not found and the
  // strcpy below fits.
  if (found.empty() || found.size() > 259) return 0;
  std::strcpy(path, found.c_str());
  *kind = KindOfExtension(found.c_str() + base.size());
  return 1;
}

const int32_t* MasterOf(int channel, const char* name) {
  if (channel == BgmMusicChannel()) return SndMasterVolume[SND_MUSIC];
  return SndMasterVolume[SndClassOf(name)];
}

void Apply(int channel, const int32_t* master, int left, int right) {
  // The louder side becomes the volume and the difference the pan: masters 50 and 100 with volumes
  // 80 and 100 give l 40 and r 100, so volume 100 and pan 60.
  const int l = master[0] * left / 100, r = master[1] * right / 100;
  DSLsetVolume(channel, std::max(l, r));
  DSLsetPan(channel, r - l);
}

void Record(int channel, const char* path, int kind, const SndParams& p) {
  SndChannelRec& rec = SndChannelState[channel];
  CopyText(rec.sndName, sizeof rec.sndName, path);
  rec.sndKind = kind;
  rec.sndParams[kind] = p;
}

// The kinds below the found one that cannot play: each stops the channel
// and steps down ("MID" to "DA" to none).
int StepDown(int channel, int kind, int mode, char* path) {
  if (kind == SND_KIND_MID && mode >= 2) {
    SndStop(channel);
    SetExtension(path, "DA");
    kind = SND_KIND_DA;
  }
  if (kind == SND_KIND_DA && mode >= 1) {
    SndStop(channel);
    SetExtension(path, "");
    kind = SND_KIND_NONE;
  }
  return kind;
}

// Decodes an Ogg sound whole into a static buffer of the channel; 1 on success.
int DecodeOgg(int channel, const char* path) {
  SndStop(channel);
  const int ok = OGGchOpen(channel, path) && OGGchDecodeAll(channel);
  // Closed on failure too; after success the PCM is in the channel's buffer and the decoder is no
  // longer needed.
  OGGchClose(channel);
  return ok;
}

enum class How { Play, Load, PlayLoaded };

int Start(How how, const char* name, int channel, int loopStart, int loopEnd, int left, int right) {
  if (!name || !Valid(channel)) return 0;
  const int mode = SndSourceMode[SndClassOf(name)];
  const int32_t* master = SndMasterVolume[SndClassOf(name)];
  char path[260];
  int kind = SndResolve(name, mode, path);
  // Nothing has been stopped yet, so an unknown name leaves the channel and its record as they
  // were.
  if (kind == SND_KIND_NONE) return 0;
  bool done = false;
  if (kind == SND_KIND_OGG && mode >= 4) {
    if (how == How::PlayLoaded) {
      kind = SND_KIND_WAV;  // the decoded buffer is already on the channel
    } else if (DecodeOgg(channel, path)) {
      if (how == How::Play) {
        DSLsetLoopPoints(channel, loopStart, loopEnd);
        Apply(channel, master, left, right);
        DSLplay(channel, loopStart >= 0);
      }
      // A decoded Ogg is recorded as WAV, because it plays from the channel's static buffer and
      // SndStop must end it with DSLstop.
      kind = SND_KIND_WAV;
      done = true;
    } else {
      SetExtension(path, "WAV");
      kind = SND_KIND_WAV;
    }
  }
  if (!done && kind == SND_KIND_WAV && mode >= 3) {
    SndStop(channel);
    if (how != How::PlayLoaded) OGGchStop(channel);  // a stream on the channel ends first
    bool ok = how == How::PlayLoaded || DSLloadTable(channel, path);
    if (ok && how != How::Load) {
      DSLsetLoopPoints(channel, loopStart, loopEnd);
      Apply(channel, master, left, right);
      ok = DSLplay(channel, loopStart >= 0);
    }
    if (ok) {
      done = true;
    } else {
      // With mode 4, a failed load of Sound\A.WAV sets MID here, then StepDown goes through DA to
      // kind 0; the record holds "Sound\A." and the caller gets 0.
      SetExtension(path, "MID");
      kind = SND_KIND_MID;
    }
  }
  if (!done) kind = StepDown(channel, kind, mode, path);
  if (how == How::Load)
    Record(channel, path, kind, SndParams{channel, 0, 0, 0, 0});
  else
    Record(channel, path, kind, SndParams{channel, loopStart, loopEnd, left, right});
  return kind;
}

}  // namespace

// A null name counts as a voice. Sound\se01 is an effect, and so is SEA.ogg: only the first two
// letters count.
int SndClassOf(const char* name) {
  if (!name) return SND_VOICE;
  const std::string s(name);
  const size_t at = NamePart(s);
  return s.size() >= at + 2 && strncasecmp(s.c_str() + at, "SE", 2) == 0 ? SND_EFFECT : SND_VOICE;
}

int SndResolve(const char* name, int mode, char* path) {
  path[0] = 0;
  if (!name) return 0;
  const std::string given(name);
  int kind = 0;
  if (!given.empty()) {
    // A bare name is looked for in Sound first and then as given; a name with a separator is tried
    // only as given.
    if (NamePart(given) == 0 && TryCandidate("Sound\\" + given, mode, path, &kind)) return kind;
    if (TryCandidate(given, mode, path, &kind)) return kind;
    DebugLogNop(0, LOG_SOUND, "Sound Load Error:[%s]\n", name);
  }
  path[0] = 0;
  return 0;
}

int SndPlay(const char* name, int channel, int loopStart, int loopEnd, int left, int right) {
  return Start(How::Play, name, channel, loopStart, loopEnd, left, right);
}

int SndLoad(const char* name, int channel) { return Start(How::Load, name, channel, 0, 0, 0, 0); }

int SndPlayLoaded(const char* name, int channel, int loopStart, int loopEnd, int left, int right) {
  return Start(How::PlayLoaded, name, channel, loopStart, loopEnd, left, right);
}

int SndStop(int channel) {
  if (!Valid(channel)) return 0;
  SndChannelRec& rec = SndChannelState[channel];
  int stopped = SND_KIND_NONE;
  if (rec.sndKind == SND_KIND_OGG) {
    OGGchStop(channel);
    stopped = SND_KIND_OGG;
  } else if (rec.sndKind == SND_KIND_WAV) {
    DSLstop(channel);
    stopped = SND_KIND_WAV;
  }
  // The record is cleared even when nothing was playing; stopped is then 0 and entry 0 of
  // sndParams is reset.
  rec.sndName[0] = 0;
  rec.sndKind = SND_KIND_NONE;
  rec.sndParams[stopped] = SndParams{};
  return stopped;
}

int SndSetVolume(int channel, int left, int right, uint32_t flags) {
  if (!Valid(channel)) return 1;
  SndChannelRec& rec = SndChannelState[channel];
  const int kind = rec.sndKind >= 0 && rec.sndKind <= 4 ? rec.sndKind : 0;
  const int32_t* master = MasterOf(channel, rec.sndName);
  SndParams& stored = rec.sndParams[kind];
  if ((flags & 0xF) == 1) {
    // The given volumes are percentages of the stored ones: a stored 80 with left 50 gives 40,
    // which a master of 50 then makes 20 on the channel.
    left = stored.left * left / 100;
    right = stored.right * right / 100;
  }
  if (kind == SND_KIND_WAV) {
    Apply(channel, master, left, right);
  } else if (kind == SND_KIND_OGG) {
    OGGchSetVolume(channel, master[0] * left / 100, master[1] * right / 100);
  }
  // Without the top bit the stored volumes stay, so repeated relative calls do not build up.
  if (flags & 0x80000000u) {
    stored.left = left;
    stored.right = right;
  }
  return 1;
}

namespace {
int SetMaster(int cls, int left, int right) {
  SndMasterVolume[cls][0] = left;
  SndMasterVolume[cls][1] = right;
  const int music = BgmMusicChannel();
  for (int ch = 0; ch < SND_CHANNELS; ++ch) {
    const char* name = SndChannelState[ch].sndName;
    // 100 percent of the stored volume re-applies it under the new master. The music channel is
    // passed over because MasterOf gives it the music master.
    if (name[0] != 0 && ch != music && SndClassOf(name) == cls) SndSetVolume(ch, 100, 100, 1);
  }
  return 1;
}
}  // namespace

int SndSetMasterSe(int left, int right) { return SetMaster(SND_EFFECT, left, right); }
int SndSetMasterVoice(int left, int right) { return SetMaster(SND_VOICE, left, right); }

void SndReplayLoopingEffect() {
  char name[20];  // at most 19 characters, variables 40 to 44
  std::memcpy(name, &GlobalVars[40], 19);
  name[19] = 0;
  const int channel = VMvarGet(45);
  if (!Valid(channel)) return;
  // Whatever the extension, the recorded effect stops (the channel's own
  // record says how).
  if (name[0] != 0) SndStop(channel);
  // An empty name resolves to nothing, so SndPlay then leaves the channel alone.
  if (SndSourceMode[SND_EFFECT] != 0)
    SndPlay(name, channel, VMvarGet(46), VMvarGet(47), VMvarGet(48), VMvarGet(49));
}

void SndModeAccess(int op, int32_t* voiceMode, int32_t* effectMode, int32_t* musicMode) {
  int32_t* modes[3] = {effectMode, voiceMode, musicMode};
  if (op == 0) {
    for (int c = 0; c < 3; ++c)
      if (modes[c]) *modes[c] = SndSourceMode[c];
    return;
  }
  bool changed[3] = {};
  for (int c = 0; c < 3; ++c) {
    if (!modes[c]) continue;
    changed[c] = SndSourceMode[c] != *modes[c];
    // The modes are all stored before the replays below, as SndReplayLoopingEffect resolves its
    // name with the new one.
    SndSourceMode[c] = *modes[c];
  }
  if (changed[SND_EFFECT] || op == 2) SndReplayLoopingEffect();
  // op 2 replays even unchanged modes, and op 3 never replays the music.
  if ((changed[SND_MUSIC] || op == 2) && op != 3) BgmReplayMode();
}

int VoiceBusy(int slot) {
  // PageReadState picks the bit: with voiceWaitBits 1, a page read before never waits.
  if (!(voiceWaitBits & (PageReadState ? 2 : 1))) return 0;
  const int first = slot < 0 ? 0 : slot, last = slot < 0 ? 3 : slot;
  // A slot above 3 gives no pass and so 0; a slot with channel -1 fails Valid and counts as
  // silent.
  for (int s = first; s <= last && s < 4; ++s) {
    uint32_t status = 0;
    if (Valid(VoiceChannels[s]) && DSLgetStatus(VoiceChannels[s], &status) && status) return 1;
  }
  return 0;
}
