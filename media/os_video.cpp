/*
 * Picks the video layer: the one a test installed when set, otherwise the platform's.
 */
#include "media/os_video.h"

namespace {
COsVideo* g_installed = nullptr;
}

COsVideo* OsVideo() { return g_installed != nullptr ? g_installed : PlatformVideo(); }

COsVideo* SetOsVideo(COsVideo* video) {
    COsVideo* previous = g_installed;
    g_installed = video;
    return previous;
}
