// \Voice( starts a speaker's voice on a voice slot's channel, unless auto
// mode reads without waits, skip shows text at once, or the speaker's voices
// are switched off; the page keeps the first voice it started.
#include <cstdio>

#include "adv/gblsave.h"
#include "input/modeword.h"
#include "script/args.h"
#include "script/cobj.h"
#include "script/interp.h"
#include "sound/snd.h"
#include "sound/sound.h"
#include "sound/voice.h"
#include "text/msgwin.h"
#include "text/speaker.h"
#include "text/speakeresc.h"
#include "text/text.h"
#include "text/txtout.h"

namespace {

constexpr int kVoiceSlots = 4;

void TakePageVoice(const PageVoiceRec& v) {
  if (PageVoiceTaken) return;
  PageVoice = v;
  PageVoiceTaken = 1;
}

// Auto mode whose reading state has no waits and no wait for voices: the
// pages turn at once, so no voice starts.
bool AutoWithoutWaits() {
  if (!(EngineModeWord & MODE_AUTO_IN_FORCE)) return false;
  const int state = PageReadState ? 1 : 0;
  return ReadSettings.textWait[state] < 1 && ReadSettings.autoWait[state] < 1 && !(voiceWaitBits & (1 << state));
}

}  // namespace

void escVoice(VMargs* a) {
  PageVoiceRec v{};
  VMgetInt(VMgetInt(VMgetInt(VMgetInt(a, &v.slot), &v.character), &v.number), &v.volume);
  MsgTextPrologue();
  if (v.slot < 0 || v.slot >= kVoiceSlots || v.character < 0 || v.character >= VOICE_CHARACTERS) return;
  if (VMreplayGuard()) {
    TakePageVoice(v);
    return;
  }
  const int32_t channel = VoiceChannels[v.slot];
  const int32_t bound = VoiceSlotObject[v.slot];
  if (bound != 0 && CTaskListPos(bound) >= 0) {
    CTaskStop(bound);
    SndStop(channel);
  }
  if (AutoWithoutWaits() || (EngineModeWord & MODE_TEXT_AT_ONCE)) return;
  if (!GblFlagTest(voiceFlag[v.character])) {
    SndStop(channel);
    return;
  }
  char name[32];
  std::snprintf(name, sizeof name, "%02d_%05d", static_cast<int>(v.character), static_cast<int>(v.number));
  SndPlay(name, channel, -1, -1, v.volume, v.volume);
  TakePageVoice(v);
}
