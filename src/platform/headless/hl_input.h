// Headless input: tests and the headless runner inject keys, mouse, wheel,
// joysticks and text entry, either at once or stamped with the frame at
// which they happen.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// Immediate injection. Keys are key codes; buttons 0..4 are left, right,
// middle and the two extra buttons.
void HLkeyDown(int code);
void HLkeyUp(int code);
// Moves the pointer to the picture point (x, y), kept inside the picture.
void HLmouseMove(int x, int y);
// Moves the pointer anywhere, also outside the picture.
void HLmouseMoveOutside(int x, int y);
void HLmouseButton(int button, bool down);
// Wheel turned by delta (positive: away from the user, "up").
void HLmouseWheel(int delta);
// Movement of the mouse's fourth axis.
void HLmouseRx(int delta);
// The window's place on the desktop (for the pointer's desktop coordinates).
void HLsetWindowOrigin(int x, int y);
void HLsetFocus(bool focused);
void HLsetFullScreen(bool fullScreen);

// Availability: the device service as a whole, and single devices.
void HLsetInputService(bool available);
void HLsetDeviceAvailable(int device, bool available);
// The next n reads of a device's events fail as a lost device does (the
// device must be acquired again); n < 0 makes every read fail.
void HLfailDeviceReads(int device, int n);
// The next n state reads (keyboard or joystick) fail; n < 0: all of them.
void HLfailStateReads(int device, int n);
// The next n acquisitions of a device fail; n < 0 makes them all fail.
void HLfailDeviceAcquire(int device, int n);
// Number of acquisitions asked for a device so far.
int HLdeviceAcquireCount(int device);
int HLdeviceAcquired(int device);
int HLdeviceCreated(int device);

// Joysticks: attach returns the controller's instance id. Axes 0..3 are x, y,
// z and the fourth axis, in 0..65535; the default range is 0..65535 with 32
// buttons and 4 axes.
uint32_t HLjoyAttach(int axes = 4, int buttons = 32, uint32_t rangeMin = 0, uint32_t rangeMax = 65535);
void HLjoyDetach(uint32_t id);
int HLjoyCount();
// Controller by attachment order (0 = first attached).
void HLjoyAxis(int index, int axis, uint32_t value);
void HLjoyButton(int index, int button, bool down);
// The next n polled queries of controller index fail.
void HLjoyFailQueries(int index, int n);

// Frame-stamped injection. One event per line:
//   <frame> key <down|up> <code>
//   <frame> mouse <x> <y>            (kept inside the picture)
//   <frame> mouse-outside <x> <y>
//   <frame> button <0-4> <down|up>
//   <frame> wheel <delta>
//   <frame> joy-attach | joy-detach <index>
//   <frame> joy-axis <index> <axis> <value>
//   <frame> joy-button <index> <button> <down|up>
//   <frame> focus <0|1>
//   <frame> compose <text>           (the rest of the line, UTF-8: a composition of input)
//   <frame> text <text>              (committed text)
//   <frame> close                    (the window's close button)
// Numbers are decimal or 0x-hexadecimal; '#' starts a comment. Events are
// kept in frame order (lines of one frame in their order). Returns 1, or 0
// with *error naming the line when the text is not valid (nothing is queued).
int HLinputParse(std::string_view text, std::string* error);
// Carries out every queued event stamped at or before frame.
void HLinputRunFrame(uint32_t frame);
// Number of queued events not yet carried out.
int HLinputPending();
// Drops everything queued and returns the input to its start state.
void HLinputResetAll();

// ---- Input method --------------------------------------------------------------
// Whether the window has an input context (default yes), and whether
// compositions can be written back (default yes).
void HLimeSetAvailable(bool available);
void HLimeSetRewrite(bool possible);
// The user switches the input method (enable or open) behind the engine.
void HLimeUserSetEnabled(bool on);
void HLimeUserSetOpen(bool on);
// The user's composition: Shift-JIS text with one attribute per character,
// the reading (Shift-JIS) and the cursor in characters. Queues the start of
// a composition when none is under way, then the composition message.
void HLimeCompose(const std::string& sjis, const std::string& attrsPerChar, const std::string& readingSjis,
                  int cursor);
// Commits a result string; the composition ends.
void HLimeCommit(const std::string& sjis);
// Queues a message as the input method would send it.
void HLimeQueue(int kind, uint32_t wparam, uint32_t lparam);
// What the engine did: cancels, reverts, writes; the current composition.
int HLimeCancelCount();
int HLimeRevertCount();
int HLimeWriteCount();
std::string HLimeCompositionSjis();
std::string HLimeReadingSjis();
int HLimeRedrawCount();
int HLimeCandidateX();
int HLimeCandidateY();
uint32_t HLimeConversion();
uint32_t HLimeSentence();
// Hooks installed now.
int HLhooksInstalled();
void HLhookFailInstall(bool fail);
