/*
 * Answers the device installed through SetOsCdAudio, or the platform's own while none is
 * installed.
 */
#include "media/os_cd_audio.h"

namespace {
COsCdAudio* g_installed = nullptr;
}

COsCdAudio* OsCdAudio() { return g_installed != nullptr ? g_installed : PlatformCdAudio(); }

COsCdAudio* SetOsCdAudio(COsCdAudio* cd) {
    COsCdAudio* previous = g_installed;
    g_installed = cd;
    return previous;
}
