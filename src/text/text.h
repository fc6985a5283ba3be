// Message-window and text settings shared with the other modules.
#pragma once
#include <cstdint>

// The text-size setting (configuration; global value 31 at start): the
// style that a new message takes as CurrentStyle.
extern int32_t TextSizeSetting;
// 1: message text is drawn without smoothing (configuration; from global
// value 32 at start).
extern int32_t SmoothOffSetting;
// The smoothing flag of the message being shown (0: text in a smoothed
// window is drawn at twice its size for the half-size row to reduce), and
// one saved copy.
extern int32_t SmoothOffNow;
extern int32_t SmoothOffSaved;
// The engine-wide style that negative (relative) styles count from.
extern int32_t CurrentStyle;

// Reading settings by PageReadState (0: page not read before, 1: read;
// kept with the voices, which read it too). The voice-wait bits live with
// the voices.
struct ReadSettingsRec {
  int32_t textWait[2];  // per-character wait, ms
  int32_t autoWait[2];  // auto mode's wait at a page end, ms
};
extern ReadSettingsRec ReadSettings;
extern int32_t PageReadState;
