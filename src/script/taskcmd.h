// The commands that start, test and stop object tasks.
#pragma once

struct VMargs;

void cmdCInit(VMargs* a);     // CInit(): free every object 0-1499
void cmdCChk(VMargs* a);      // CChk(var, n)
void cmdCAChk(VMargs* a);     // CAChk(var, n)
void cmdCAnime(VMargs* a);    // CAnime(n, label)
void cmdCExtAnime(VMargs* a); // CExtAnime(n, file, label)
void cmdCAStop(VMargs* a);    // CAStop([n = -1], [end = -1])
