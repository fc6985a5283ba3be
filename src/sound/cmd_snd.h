// Script commands of the sound effects and voices.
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
