// The one list of engine pieces that are not real yet: command rows whose
// handler belongs to a module still to be built, and calls into modules that
// do not exist yet. Until a piece lands, it behaves as the engine behaves when
// that service is absent (a command consumes its operands and does nothing, a
// missing device reports failure). Each piece leaves this list when it is
// built; tests check that what the code treats as pending is listed here.
//
// X(name, module that will provide it)
#pragma once

// (empty: every piece is built)
#define VLMR_PENDING_PIECES(X)

// 1 when the named piece is still on the list.
int PendingIsListed(const char* name);
// Number of pieces on the list.
int PendingCount();
