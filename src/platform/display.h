// The desktop as the platform reports it.
#pragma once

// Size of the desktop in pixels; 1 on success.
int PLATdesktopSize(int* width, int* height);
