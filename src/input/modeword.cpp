/*
 * Keeps the engine's mode word so that the bits derived from skip and auto agree with them.
 * ISkipSetBits changes the word and recomputes those bits; ModeStopRequests uses up a stop
 * request, clearing the mode and its key's action bits in the same call.
 */
#include "input/modeword.h"

#include "input/input.h"
#include "input/msgkeys.h"

uint32_t EngineModeWord = ENGINE_MODE_INITIAL;
int32_t ReplayTask = -1;

void ISkipSetBits(uint32_t bits, int operation) {
  uint32_t m = EngineModeWord;
  if (operation == SKIP_OP_SET) m |= bits;
  else if (operation == SKIP_OP_CLEAR) m &= ~bits;
  else m = bits;
  // MODE_SKIP_OR_AUTO is only added here, so it outlasts a cleared MODE_AUTO or MODE_SKIP.
  if (m & MODE_AUTO) m |= MODE_AUTO_IN_FORCE | MODE_SKIP_OR_AUTO;
  else m &= ~MODE_AUTO_IN_FORCE;
  if (m & MODE_SKIP) m |= MODE_TEXT_AT_ONCE | MODE_SKIP_OR_AUTO;
  else m &= ~MODE_TEXT_AT_ONCE;
  EngineModeWord = m;
}

namespace {

void clearActions(uint32_t mask) {
  ActionState.pressed &= ~mask;
  ActionState.released &= ~mask;
  ActionState.current &= ~mask;
  ActionState.repeat &= ~mask;
  ActionState.slowRepeat &= ~mask;
}

}  // namespace

void ModeStopRequests() {
  if (EngineModeWord & MODE_STOP_AUTO) {
    EngineModeWord &= ~(MODE_STOP_AUTO | MODE_AUTO_IN_FORCE | MODE_AUTO | MODE_SKIP_OR_AUTO);
    clearActions(MsgKeyMasks.kx);
  }
  if (EngineModeWord & MODE_STOP_SKIP) {
    EngineModeWord &= ~(MODE_STOP_SKIP | MODE_TEXT_AT_ONCE | MODE_SKIP | MODE_SKIP_OR_AUTO);
    clearActions(MsgKeyMasks.ks);
  }
}
