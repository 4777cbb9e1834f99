/*
 * Answers the installed sound layer or else the platform's; setting returns nothing.
 */
#include "media/os_sound.h"

namespace {
COsSound* g_installed = nullptr;
}

COsSound* GetOsSound() { return g_installed ? g_installed : PlatformOsSound(); }

void SetOsSound(COsSound* sound) { g_installed = sound; }
