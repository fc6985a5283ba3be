#include "input/modeword.h"

uint32_t EngineModeWord = ENGINE_MODE_INITIAL;

void ISkipSetBits(uint32_t bits, int operation) {
  uint32_t m = EngineModeWord;
  if (operation == SKIP_OP_SET) m |= bits;
  else if (operation == SKIP_OP_CLEAR) m &= ~bits;
  else m = bits;
  if (m & MODE_AUTO) m |= MODE_AUTO_IN_FORCE | MODE_SKIP_OR_AUTO;
  else m &= ~MODE_AUTO_IN_FORCE;
  if (m & MODE_SKIP) m |= MODE_TEXT_AT_ONCE | MODE_SKIP_OR_AUTO;
  else m &= ~MODE_TEXT_AT_ONCE;
  EngineModeWord = m;
}
