// The one list of engine pieces that are not real yet: command rows whose
// handler belongs to a module still to be built, and calls into modules that
// do not exist yet. Until a piece lands, it behaves as the engine behaves when
// that service is absent (a command consumes its operands and does nothing, a
// missing device reports failure). Each piece leaves this list when it is
// built; tests check that what the code treats as pending is listed here.
//
// X(name, module that will provide it)
#pragma once

#define VLMR_PENDING_PIECES(X)                                                       \
  X("FSopen: application title as the caption of the Cannot open file box", "shell") \
  X("sound device, Ogg decoders, sounds, system voices (sound/absent.cpp)", "sound")    \
  X("movie player (sound/absent.cpp)", "sound")                                        \
  X("global save file: GlobalSaveRead, rewrite on change (adv/gblsave.cpp)", "adv")    \
  X("button layer, UI step, thumbnail, recent states, cursor files (adv/absent.cpp)", "adv") \
  X("character-picture step StandDraw (sim/absent.cpp)", "sim")                        \
  X("3-D view and chips (gfx/view3d_absent.cpp)", "gfx")                              \
  X("DXGLblitRect/DXGLblit: blit-mode rows 0 and 1", "gfx/blit")                      \
  X("DXGLapplyCell: cell objects", "script")                                            \
  X("CClipAdd/CClip: the object's clipIndex and the command row", "script")            \
  X("display: image cache set up and emptied with the device", "gfx")                  \
  X("display switch: image loader paused around it", "gfx")                          \
  X("Hot keys: script variable 150 from the global variables", "script")

// 1 when the named piece is still on the list.
int PendingIsListed(const char* name);
// Number of pieces on the list.
int PendingCount();
