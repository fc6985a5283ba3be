// Handlers of the face, speaker and voice escapes of message text.
#pragma once

struct VMargs;

void escFaceInit(VMargs* a);  // \FaceInit(
void escFaceConv(VMargs* a);  // \FaceConv(
void escFace(VMargs* a);      // \Face(
void escFaceMode(VMargs* a);  // \FaceMode(
void escPageKind(VMargs* a);  // \PageKind(
void escName(VMargs* a);      // \Name(
void escNameR(VMargs* a);     // \NameR(
void escNameGet(VMargs* a);   // \NameGet(
void escVoice(VMargs* a);     // \Voice(
