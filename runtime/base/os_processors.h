#pragma once
// The processors the system lets this process run on.
#include <cstdint>

// How many processors the calling thread (and a thread it starts) may run
// on: its affinity where the system has one, else the processors online;
// at least 1. One means a second thread can only take turns with this one.
int32_t OsUsableProcessorCount();
