// The polled joystick fallback inside the input module: a poll thread every
// 10 ms whose readings reach the main thread through a lock.
#pragma once

// Sets the fallback up and starts its poll thread (INPcreateJoysticks).
void LegacyJoyStart();
// Stops and joins the poll thread (INPreleaseJoysticks).
void LegacyJoyStop();
