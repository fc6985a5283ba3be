// Handlers of the layout and appearance escapes of message text.
#pragma once

struct VMargs;

void escMs(VMargs* a);      // \ms
void escMsr(VMargs* a);     // \msr
void escMd(VMargs* a);      // \md
void escMdr(VMargs* a);     // \mdr
void escM(VMargs* a);       // \m
void escMr(VMargs* a);      // \mr
void escDollar(VMargs* a);  // \$
void escXp(VMargs* a);      // \xp
void escXi(VMargs* a);      // \xi
void escX(VMargs* a);       // \x

void escShadow(VMargs* a);   // \Shadow(
void escShadowR(VMargs* a);  // \ShadowR(
void escRA(VMargs* a);       // \RA(
void escColS(VMargs* a);     // \ColS(
void escColF(VMargs* a);     // \ColF(
void escR(VMargs* a);        // \R(
// \Efc(, \EfcR(, \DifTbl(, \DifCur(: the prologue and nothing else.
void escAccept(VMargs* a);

// A base text with its ruby above it at the pen, as \R( draws them; with
// `escape` both are drawn with "#" and "\" as themselves (measured as given).
void TxtDrawRuby(const char* base, const char* ruby, int escape);
