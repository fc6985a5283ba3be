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
  X("sound device, Ogg decoders, sounds, system voices (sound/absent.cpp)", "sound")    \
  X("movie player (sound/absent.cpp)", "sound")                                        \
  X("global save file: GlobalSaveRead, rewrite on change (adv/gblsave.cpp)", "adv")    \
  X("button layer, UI step, thumbnail, recent states, cursor files (adv/absent.cpp)", "adv") \
  X("character-picture step StandDraw (sim/absent.cpp)", "sim")                        \
  X("3-D view and chips (gfx/view3d_absent.cpp)", "gfx")                              \
  X("IMGfileKey: file keys of loaded pictures from the file registry", "adv") \
  X("Replay guard: engine mode word and replay task of a history replay", "adv") \
  X("ILoadExec: the state load the scheduler carries out", "adv") \
  X("VMinit, VMterm: font table, glyph sheet and fonts", "text") \
  X("RENdrawCursors: the wait cursor of the message windows", "text") \
  X("RENdrawCursors: the mouse cursor (MouseShown, MouseForced, cursor files, CursorApply)", "adv") \
  X("RENdrawObject: the movie slot's lock around a blit from a movie's surface", "sound") \
  X("Command rows, text: MsgOut { } \\Shadow( \\ShadowR( \\FontCol( \\R( \\RA( \\FaceInit( \\FaceConv( \\Face( \\Name( \\NameR( \\NameGet( \\Voice( \\Efc( \\EfcR( \\Col( \\ColS( \\ColF( \\DifTbl( \\DifCur( \\FaceMode( \\PageKind( \\WaitPos( \\TextWait( \\msr \\ms \\mdr \\md \\mr \\m \\$ \\xp \\xi \\x \\n \\p \\eh \\e \\ea \\w \\r \\vw \\va \\v \\tk \\t FontCtrl TSet MsgKeySet MsgKeySts MsgCSet MsgCReset MsgHideGet MsgHideSet MsgHideUpd MsgHideReset CurHideGet CurHideSet MsgSmooth MsgRect MsgFace MsgVoice HistoryCtrl", "text") \
  X("Command rows, graphics: SPrintf AxisMapCtrl PrmMapCtrl PalAlloc PalLoad PalFree PalGet PalSet PalSetGroup LTblAlloc LTblLoad LTblFree LTblSet LTblSet2 PDiv16Alloc PDiv16Free PDiv16Get PDiv16Set PDiv16Auto RstExAlloc RstExFree RstExGet RstExSet RstExAuto ChipMode ChipAlloc ChipPrm ChipDel ChipUpdate ScrSnap ColFilter BlurFilter", "gfx") \
  X("Command rows, sound: SndInit Config PcmPlay PcmLoad PcmLPlay PcmStop PcmVol PcmGetPos MLoad MLPlay MPlay MStop MVol MGetPos SeMVol VoiceMVol BgmMVol MovieS VoiceInit VoiceChrSet VoiceChrGet SysVoice SEKWaitSet", "sound") \
  X("Command rows, adventure: KeyJump KeyStsGet KeyStsSet KeyMouse KeyReset Mouse MPos MClip MouseReset CurCtrl GameEnd MsgBox WinMenu CfgCtrl ExCmdCtrl IFNameSet IFileChk ISaveGbl IGblFlgGet IGblFlgSet IGblFlgMsk IGblValGet IGblValSet ILoadGbl ISave ILoad ILoadCall ILoadReg IHistReset IHistCntGet IHistGet IPageInit IPageReset IMsgDisp IFileSet IFileNum IFileVal IFileStr IFileReset ISurfSet ISSurfSet ISurfReset ISSurfReset IChrSet ISChrSet IChrReset ISChrReset IHistRewind IHistChk IPageStart IPageEnd ISelStart ISelEnd ISelect ISelSet IGblSelSet IGblSelDel IGblPageMode ISkipGet ISkipSet IMPlay IMStop IQSaveCtrl IChgSaveReg MenuInit SetMenu Menu MenuCSet MenuCReset MenuStsGet MenuStsSet SetMenuRect SMenuInit SetSMenu SMenu SMenuCSet SMenuCReset SMenuStsGet SMenuStsSet MWBTSet MWBTUpdate GetAppInfo SetAppInfo MenuCtrl IMMCtrl", "adv") \
  X("Command rows, simulation: \\StandS( \\StandM( \\StandW( \\StandE( EvtCtrl FreeDBCtrl AutoDBCtrl SLGPrmCtrl", "sim")

// 1 when the named piece is still on the list.
int PendingIsListed(const char* name);
// Number of pieces on the list.
int PendingCount();
