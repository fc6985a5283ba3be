/*
 * Starts the engine services in order and stops them again, with gStarted recording which are up.
 * GameInit sets a flag once its service has started, and a failure goes through StopStarted, which
 * uses those flags. GameTerm is the regular shutdown: it captures the thumbnail and starts the
 * exit voice while everything still runs, then takes down scripts and display, and releases sound
 * only after the voice has had its time.
 */
#include "shell/game.h"

#include "adv/adv.h"
#include "adv/filereg.h"
#include "adv/cursor.h"
#include "adv/gblsave.h"
#include "adv/history.h"
#include "gfx/blit/blit.h"
#include "gfx/display.h"
#include "gfx/imgload.h"
#include "gfx/loader.h"
#include "gfx/surface.h"
#include "gfx/view3d.h"
#include "input/ime.h"
#include "input/input.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/window.h"
#include "script/interp.h"
#include "script/random.h"
#include "script/vm.h"
#include "shell/loop.h"
#include "shell/startfail.h"
#include "shell/window.h"
#include "sound/sound.h"
#include "text/font.h"
#include "text/glyph.h"

namespace {

// Which services GameInit brought up, so a failed start-up and the shutdown
// stop exactly those.
struct Started {
  bool sound, ogg, display, input, movie, ime, scripts;
} gStarted;

// Scripts stop first, and the loader stops before the display. The loader has no flag, so its
// shutdown is called even when the display never came up. Clearing the flags keeps a later call
// from releasing the flagged services twice.
void StopStarted() {
  if (gStarted.scripts) VMterm();
  if (gStarted.ime) IMEdetach();
  if (gStarted.movie) MovieRelease();
  DXGLloaderShutdown();
  if (gStarted.display) DXGLterm();
  if (gStarted.ogg) OGGsysTerm();
  if (gStarted.sound) DSLrelease();
  if (gStarted.input) INPrelease();
  gStarted = {};
}

}  // namespace

int GameInit(int skipScripts) {
  gStarted = {};
  GameInitFailure.clear();
  SoundReady = 0;
  // Sound is optional: if this fails, start-up goes on with SoundReady at 0, whereas a failed
  // display ends it.
  if (DSLcreate(0x800)) {
    SoundReady = 1;
    gStarted.sound = true;
  }
  OGGsysInit();
  gStarted.ogg = true;

  if (!DXGLinit(ScreenWidth, ScreenHeight, 32, FullScreen ? 0x304u : 0x300u)) {
    GameInitFailure = "the display could not be set up";
    StopStarted();
    return 0;
  }
  gStarted.display = true;
  DXGLsetFov(0.25f);
  const Vec3f eye{0, 0, 0}, angles{0.5235988f, 0.7853982f, 0};
  DXGLsetCamera(&eye, 20.0f, &angles);
  BLTinit();
  RENsetMouseCursor(CursorCollect);
  IMGsetFileKeyHook(IFileKeyOfPath);
  HistStateHooks();

  PLATwindowShow(1);
  WINfit(0);
  INPinit(nullptr);
  gStarted.input = true;
  CursorSetPos(ScreenWidth / 2, ScreenHeight / 2);
  MovieInit();
  gStarted.movie = true;
  IMEattach(nullptr);
  IMEresetWishes();
  gStarted.ime = true;

  if (!skipScripts) {
    // Registered ahead of VMinit, so that the hooks are in place when the script system starts.
    VMaddLifeHooks(FontBuildTable, FontShutdown);
    VMaddLifeHooks(nullptr, GlyphSurfRelease);
    VMinit();
    // Set before the system script is loaded, so that a failed load still leads to VMterm.
    gStarted.scripts = true;
    if (!VMloadSystemTask("system.trs")) {
      GameInitFailure = SHELLstartScriptReport("system.trs");
      StopStarted();
      return 0;
    }
    RndSeedClock();
    MTseedClock();
  }

  DXGLloadSurf(SURF_CURSOR_SHEET, "cur.fbx", 0, -1);
  DXGLloadSurf(SURF_CURSOR_SAVE, "cur.fbx", 0, -1);
  DXGLcreateSurfNo(SURF_SCREEN_COPY, 800, 600, 0);
  SndLoad("SEcmove", 31);
  SndLoad("SEok", 30);
  SndLoad("SEcancel", 29);
  for (int vk = 1; vk < 256; ++vk) PLATasyncKeyState(vk);  // forget keys pressed before start-up
  return 1;
}

void GameTerm(int keepScripts) {
  // The thumbnail is captured while the display is still up.
  if (VMvarGet(23) & 0x10000) {
    if (SaveCaptureThumb()) SnapshotPush();
  }
  if (ExitVoice != 0) {
    int id = ExitVoice;
    int mode = GblValGet(27);
    // With value 27 at 1 the sign of ExitVoice selects the mode: 12 plays voice 12 in mode -1, and
    // -12 plays voice 12 in mode -3. For other values both id and mode are passed on unchanged.
    if (mode == 1) {
      if (id > 0) {
        mode = -1;
      } else {
        mode = -3;
        id = -id;
      }
    }
    SysVoicePlay(7, id, mode);
  }
  if (!keepScripts && gStarted.scripts) {
    VMterm();
    gStarted.scripts = false;
  }
  if (gStarted.ime) IMEdetach();
  if (gStarted.movie) MovieRelease();
  DXGLloaderShutdown();
  if (gStarted.display) DXGLterm();
  // The sound and input flags stay set, because those services are released only after the wait
  // for the voice.
  gStarted.ime = gStarted.movie = gStarted.display = false;
  PLATwindowShow(0);
  // A negative value means bit 31 of variable 23 is set, a separate switch from the 0x10000 bit
  // tested above.
  if (VMvarGet(23) < 0) ISnapWrite();
  // The exit voice may finish; the wait is bounded so a stuck channel cannot
  // keep the process alive.
  for (int waited = 0; ExitVoice != 0 && SysVoiceBusy(7) && waited < GAME_EXIT_VOICE_WAIT_MS; waited += 8) PLATsleep(8);
  if (gStarted.ogg) OGGsysTerm();
  if (gStarted.sound) DSLrelease();
  if (gStarted.input) INPrelease();
  gStarted = {};
}

int GamePresent(const ScreenRect* rect) {
  if (!rect) return DXGLpresent(BackBufferIndex, nullptr, 1);
  // ScreenRect and SurfRect are separate types with the same four edges, so the coordinates carry
  // over unchanged.
  SurfRect r{rect->left, rect->top, rect->right, rect->bottom};
  return DXGLpresent(BackBufferIndex, &r, 1);
}
