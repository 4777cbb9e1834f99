/*
 * Counts the holders of the QuickTime layer. The first AddRef registers the window class, starts
 * the layer and tries VR; the last Release unloads VR and stops the layer. The probes borrow a
 * reference, or load VR briefly, to answer 1 or 0.
 */
#include "media/quicktime_session.h"

#include "media/os_quicktime.h"

namespace {

int32_t g_holders = 0;
bool g_vrAvailable = false;
bool g_tasked = false;

}  // namespace

bool QuickTimeAddRef() {
    if (g_holders == 0) {
        COsQuickTime* qt = OsQuickTime();
        // A failure leaves the count at zero, so the next AddRef tries again; the class
        // registration is not undone.
        if (!qt->RegisterMovieWindowClass() || !qt->StartLayer()) return false;
        // A VR failure does not fail the layer; it only clears the flag.
        g_vrAvailable = qt->LoadVr();
        g_tasked = false;
    }
    ++g_holders;
    return true;
}

void QuickTimeRelease() {
    // An unbalanced Release is ignored rather than driving the count negative.
    if (g_holders == 0) return;
    if (--g_holders != 0) return;
    COsQuickTime* qt = OsQuickTime();
    if (g_vrAvailable) qt->UnloadVr();
    g_vrAvailable = false;
    qt->StopLayer();
}

int32_t QuickTimeHolders() { return g_holders; }

// True exactly once after each start, because AddRef clears the flag when the count leaves zero.
bool IsFirstTaskSinceStart() {
    const bool first = !g_tasked;
    g_tasked = true;
    return first;
}
bool IsQuickTimeVrAvailable() { return g_holders != 0 && g_vrAvailable; }

int32_t IsQuickTimeInstalled() {
    if (!QuickTimeAddRef()) return 0;
    QuickTimeRelease();
    return 1;
}

// Loads VR on its own, without starting the layer or touching the holder count.
int32_t IsQuickTimeVrInstalled() {
    COsQuickTime* qt = OsQuickTime();
    if (!qt->LoadVr()) return 0;
    qt->UnloadVr();
    return 1;
}
