// Script commands of the sound effects, voices and system voices.
#pragma once

struct VMargs;

void cmdSndInit(VMargs* a);
void cmdConfig(VMargs* a);
void cmdPcmPlay(VMargs* a);
void cmdPcmLoad(VMargs* a);
void cmdPcmLPlay(VMargs* a);
void cmdPcmStop(VMargs* a);
void cmdPcmVol(VMargs* a);
void cmdPcmGetPos(VMargs* a);
void cmdSeMVol(VMargs* a);
void cmdVoiceMVol(VMargs* a);
void cmdSEKWaitSet(VMargs* a);
void cmdVoiceInit(VMargs* a);
void cmdVoiceChrSet(VMargs* a);
void cmdVoiceChrGet(VMargs* a);
void cmdSysVoice(VMargs* a);
// The movie command (sound/cmd_movie.cpp).
void cmdMovieS(VMargs* a);
