#pragma once
// QuickTime's process-wide start count: the first holder starts the layer
// (and QuickTime VR when it loads), the last one stops them. Only a holder
// whose start succeeded lets go, so a failed start never drives the count
// below zero.
#include <cstdint>

// Starts QuickTime or counts one more holder: false when it cannot start.
bool QuickTimeAddRef();
void QuickTimeRelease();
int32_t QuickTimeHolders();
bool IsQuickTimeVrAvailable();
// True the first time it is asked after each start.
bool IsFirstTaskSinceStart();

// The Program probes: 1 when QuickTime can be started (it is started and
// released again), and when QuickTime VR loads with all its entries.
int32_t IsQuickTimeInstalled();
int32_t IsQuickTimeVrInstalled();
